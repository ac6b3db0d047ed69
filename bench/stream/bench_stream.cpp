// The received stream's path from the socket to the panes, against a plain
// QTextEdit fed the same bytes: throughput, per-line cost and memory of a
// node stream; the cost of text without line ends against ordinary lines;
// and the CPU and read-to-screen latency of a steady trickle of frames.
//
// bench_stream [MEGABYTES] [stream] [longline] [trickle]: all three when
// none is named; MEGABYTES (default 20) is the size of the node stream.

#include "PipelineSink.h"
#include "stream/PaneAppender.h"
#include "stream/PaneBatch.h"
#include "stream/ReceiveDemux.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr qint64 DefaultStreamMegabytes = 20;
constexpr int SessionShare = 70; // percent of the stream's bytes
constexpr int PaneWidth = 770;
constexpr int PaneHeight = 300;
constexpr int ReadSize = 4095;
constexpr int LinesPerBatch = 60; // about one 4 KB read of lines
constexpr int CostSample = 10000; // lines; two trims at a full scrollback
constexpr int CostRepeats = 3;
constexpr int SmallScrollback = 1000;
constexpr qint64 MemoryCheckpoint = 2 * 1024 * 1024;
constexpr qint64 LongLineBytes = 10 * 1024 * 1024;
constexpr int OrdinaryLineBytes = 70;     // the CR included
constexpr int DefaultTrickleSeconds = 20; // BENCH_TRICKLE_SECONDS changes it
// The pipeline and the baseline take turns, so that the machine's other work
// weighs on both alike.
constexpr int TrickleRounds = 4;
constexpr int TrickleRates[] = {20, 200}; // frames a second

// CPU seconds the process has used, user and system.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray sessionLine(QRandomGenerator& random, int number)
{
    static const char* const words[] = {"G8ABC",   "node",    "BBS",  "Connected", "to",
                                        "port",    "2",       "mail", "for",       "you",
                                        "Welcome", "station", "QTH",  "Leeds",     "73"};
    QByteArray line;
    if (random.bounded(3) == 0) {
        line += '\x1b';
        line += char(11 + random.bounded(100));
    }
    line += QByteArray::number(number) + ' ';
    const int count = 4 + random.bounded(8);
    for (int i = 0; i < count; ++i)
        line += QByteArray(words[random.bounded(int(sizeof words / sizeof *words))]) + ' ';
    return line + '\r';
}

QByteArray monitorSection(QRandomGenerator& random, int number)
{
    QByteArray section("\xFF");
    const int frames = 1 + random.bounded(4);
    for (int i = 0; i < frames; ++i) {
        const bool sent = random.bounded(2) == 0;
        section += sent ? "\x1b\x11" : "\x1b\x10";
        section += "1:Fm G8ABC-" + QByteArray::number(random.bounded(16)) + " To G8XYZ <I C S" +
                   QByteArray::number(number % 8) + " R" + QByteArray::number(i) +
                   "> [12:" + QByteArray::number(10 + random.bounded(50)) + ":00]\r";
        if (random.bounded(2) == 0)
            section += "Info text of frame " + QByteArray::number(number) + " carried along\r";
    }
    return section + "\xFE";
}

// A node's stream of about StreamBytes: session lines with colour codes, and
// monitor sections of coloured frames, in the given share of the bytes.
QByteArray nodeStream(qint64 StreamBytes)
{
    QRandomGenerator random(20240611);
    QByteArray stream;
    stream.reserve(int(StreamBytes + 4096));
    qint64 session = 0;
    int number = 0;
    while (stream.size() < StreamBytes) {
        const bool wantSession = session * 100 < qint64(stream.size()) * SessionShare;
        const QByteArray piece =
            wantSession ? sessionLine(random, number) : monitorSection(random, number);
        if (wantSession)
            session += piece.size();
        stream += piece;
        ++number;
    }
    return stream;
}

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

template <typename Pane = QPlainTextEdit> Pane* makePane()
{
    auto* pane = new Pane;
    pane->setReadOnly(true);
    pane->resize(PaneWidth, PaneHeight);
    pane->show();
    return pane;
}

struct Run {
    double seconds = 0;
    double cpu = 0;
    QList<qint64> rssKb;      // at every MemoryCheckpoint of the stream
    QList<double> splitTimes; // seconds for each MemoryCheckpoint of the stream
};

// Sends `stream` from a loopback server and lets `onReadable` take it from
// the client socket on every readyRead, until all of it has been taken.
Run throughLoopback(const QByteArray& stream, const std::function<qint64(QTcpSocket&)>& onReadable)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen on 127.0.0.1");
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!server.waitForNewConnection(5000) || !client.waitForConnected(5000))
        qFatal("no loopback connection");
    QTcpSocket* node = server.nextPendingConnection();

    Run run;
    qint64 taken = 0;
    qint64 nextCheckpoint = MemoryCheckpoint;
    QEventLoop loop;
    QElapsedTimer timer;
    double lastSplit = 0;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        taken += onReadable(client);
        while (taken >= nextCheckpoint) {
            run.rssKb << statusKb("VmRSS");
            const double now = timer.nsecsElapsed() / 1e9;
            run.splitTimes << now - lastSplit;
            lastSplit = now;
            nextCheckpoint += MemoryCheckpoint;
        }
        if (taken >= stream.size())
            loop.quit();
    });
    const double cpuStart = cpuSeconds();
    timer.start();
    node->write(stream);
    loop.exec();
    // The output of the last reads settles in the event loop too.
    QTimer::singleShot(PaneBatch::SettleInterval * 2, &loop, &QEventLoop::quit);
    loop.exec();
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.cpu = cpuSeconds() - cpuStart;
    delete node;
    return run;
}

// Microseconds per line written in reads of LinesPerBatch lines through the
// terminal output, each read laid out, trimmed and painted before the next
// (as reads that come further apart than the settle interval are).
double perLineMicroseconds(QPlainTextEdit* pane, PipelineSink& sink, int lines, int* number)
{
    QElapsedTimer timer;
    timer.start();
    for (int done = 0; done < lines; done += LinesPerBatch) {
        QByteArray read;
        for (int i = 0; i < LinesPerBatch; ++i)
            read += "\x1b\x22"
                    "line " +
                    QByteArray::number((*number)++) + " of the scrollback cost measurement\r";
        sink.terminal().WriteTerminalText(read.constData(), read.size(), pane, &sink.pending);
        PaneAppender::settle(pane);
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed() / 1e3 / lines;
}

void fill(QPlainTextEdit* pane, PipelineSink& sink, int lines, int* number)
{
    while (pane->document()->blockCount() < lines)
        perLineMicroseconds(pane, sink, LinesPerBatch, number);
}

} // namespace

namespace {

void benchStream(QTextStream& out, qint64 megabytes)
{
    const QByteArray stream = nodeStream(megabytes * 1024 * 1024);
    out << "stream: " << stream.size() << " bytes, " << SessionShare << "% session text\n";

    // The program's path: demultiplexer, terminal and monitor output.
    double pipelineSeconds = 0;
    qint64 pipelinePeakKb = 0;
    QList<qint64> pipelineRss;
    QList<double> pipelineSplits;
    QList<double> baselineSplits;
    {
        QPlainTextEdit* terminalPane = makePane();
        QPlainTextEdit* monitorPane = makePane();
        PipelineSink sink(terminalPane, monitorPane);
        ReceiveDemux demux(sink);
        const Run run =
            throughLoopback(stream, [&](QTcpSocket& socket) { return demux.drain(socket); });
        pipelineSeconds = run.seconds;
        pipelineRss = run.rssKb;
        pipelineSplits = run.splitTimes;
        pipelinePeakKb = statusKb("VmHWM");
        out << "pipeline: terminal pane " << terminalPane->document()->blockCount()
            << " paragraphs, monitor pane " << monitorPane->document()->blockCount()
            << " paragraphs, " << run.seconds << " s" << Qt::endl;
        delete terminalPane;
        delete monitorPane;
    }

    // Per-line cost with a small and with a full scrollback; the least of
    // CostRepeats samples each, as the machine's other work only adds.
    double smallCost = 0;
    double fullCost = 0;
    {
        QPlainTextEdit* pane = makePane();
        QPlainTextEdit* unused = makePane();
        PipelineSink sink(pane, unused);
        int number = 0;
        for (int repeat = 0; repeat < CostRepeats; ++repeat) {
            double cost = 0;
            const int rounds = CostSample / SmallScrollback;
            for (int i = 0; i < rounds; ++i) {
                pane->clear();
                fill(pane, sink, SmallScrollback, &number);
                cost += perLineMicroseconds(pane, sink, SmallScrollback, &number) / rounds;
            }
            smallCost = repeat == 0 ? cost : qMin(smallCost, cost);
        }
        // Past the first trim: the pane holds between MaxLines - TrimBatch and
        // MaxLines paragraphs from now on, and the timed lines include the
        // trims they cause.
        perLineMicroseconds(pane, sink, PaneAppender::MaxLines + PaneAppender::TrimBatch, &number);
        for (int repeat = 0; repeat < CostRepeats; ++repeat) {
            const double cost = perLineMicroseconds(pane, sink, CostSample, &number);
            fullCost = repeat == 0 ? cost : qMin(fullCost, cost);
        }
        delete pane;
        delete unused;
    }

    // The baseline: each read of the same stream into one insertPlainText.
    double baselineSeconds = 0;
    {
        QTextEdit* pane = makePane<QTextEdit>();
        char buffer[ReadSize + 1];
        const Run run = throughLoopback(stream, [&](QTcpSocket& socket) {
            qint64 total = 0;
            for (qint64 got; (got = socket.read(buffer, ReadSize)) > 0; total += got)
                pane->insertPlainText(QString::fromUtf8(buffer, int(got)));
            return total;
        });
        baselineSeconds = run.seconds;
        baselineSplits = run.splitTimes;
        delete pane;
    }

    const double streamMegabytes = stream.size() / 1048576.0;
    const double pipelineRate = streamMegabytes / pipelineSeconds;
    const double baselineRate = streamMegabytes / baselineSeconds;
    out << QString::asprintf("pipeline throughput: %.2f MB/s (%.2f s)\n", pipelineRate,
                             pipelineSeconds);
    out << QString::asprintf("baseline throughput: %.2f MB/s (%.2f s)\n", baselineRate,
                             baselineSeconds);
    out << QString::asprintf("throughput ratio pipeline/baseline: %.2f (target >= 0.5)\n",
                             pipelineRate / baselineRate);
    out << QString::asprintf("per-line cost at %d lines of scrollback: %.2f us\n", SmallScrollback,
                             smallCost);
    out << QString::asprintf("per-line cost at %d lines of scrollback: %.2f us\n",
                             PaneAppender::MaxLines, fullCost);
    out << QString::asprintf("per-line cost ratio full/small: %.2f (target <= 1.5)\n",
                             fullCost / smallCost);
    out << "pipeline VmRSS every 2 MB of stream (kB):";
    for (qint64 kb : pipelineRss)
        out << ' ' << kb;
    out << '\n';
    out << "pipeline seconds for each 2 MB of stream:";
    for (double seconds : pipelineSplits)
        out << QString::asprintf(" %.2f", seconds);
    out << '\n';
    out << "baseline seconds for each 2 MB of stream:";
    for (double seconds : baselineSplits)
        out << QString::asprintf(" %.2f", seconds);
    out << '\n';
    out << "pipeline peak memory VmHWM: " << pipelinePeakKb << " kB\n";
    out << "peak memory VmHWM after the baseline: " << statusKb("VmHWM") << " kB\n";
}

// Session text of `bytes` without any CR, in words as a node would send them.
QByteArray textWithoutLineEnds(qint64 bytes)
{
    const QByteArray words("the quick brown fox jumps over the lazy dog 0123456789 ");
    QByteArray text;
    text.reserve(int(bytes));
    while (text.size() < bytes)
        text += words;
    text.truncate(int(bytes));
    return text;
}

// Session text of `bytes` in lines of OrdinaryLineBytes, their CR included.
QByteArray ordinaryLines(qint64 bytes)
{
    QByteArray text;
    text.reserve(int(bytes) + OrdinaryLineBytes);
    for (int number = 0; text.size() < bytes; ++number) {
        QByteArray line = "line " + QByteArray::number(number) + " ";
        while (line.size() < OrdinaryLineBytes - 1)
            line += "text ";
        line.truncate(OrdinaryLineBytes - 1);
        text += line + '\r';
    }
    return text;
}

// CPU seconds for `text` as session text over loopback into a shown
// terminal pane.
double sessionTextCpu(const QByteArray& text, int* paragraphs)
{
    QPlainTextEdit* terminalPane = makePane();
    QPlainTextEdit* monitorPane = makePane();
    PipelineSink sink(terminalPane, monitorPane);
    ReceiveDemux demux(sink);
    const Run run = throughLoopback(text, [&](QTcpSocket& socket) { return demux.drain(socket); });
    *paragraphs = terminalPane->document()->blockCount();
    delete terminalPane;
    delete monitorPane;
    return run.cpu;
}

void benchLongLine(QTextStream& out)
{
    int linesParagraphs = 0;
    int longParagraphs = 0;
    const QByteArray withLines = ordinaryLines(LongLineBytes);
    const QByteArray withoutLineEnds = textWithoutLineEnds(LongLineBytes);
    // The least of CostRepeats runs each, taking turns, as the machine's
    // other work only adds.
    double lines = 0;
    double longLine = 0;
    for (int repeat = 0; repeat < CostRepeats; ++repeat) {
        const double linesRun = sessionTextCpu(withLines, &linesParagraphs);
        const double longRun = sessionTextCpu(withoutLineEnds, &longParagraphs);
        lines = repeat == 0 ? linesRun : qMin(lines, linesRun);
        longLine = repeat == 0 ? longRun : qMin(longLine, longRun);
    }
    const double perMegabyte = 1048576.0 / LongLineBytes;
    out << QString::asprintf("%lld MB of %d-byte lines: %.2f s CPU (%.3f s per MB), pane "
                             "%d paragraphs\n",
                             LongLineBytes >> 20, OrdinaryLineBytes, lines, lines * perMegabyte,
                             linesParagraphs);
    out << QString::asprintf("%lld MB without a CR: %.2f s CPU (%.3f s per MB), pane %d "
                             "paragraphs\n",
                             LongLineBytes >> 20, longLine, longLine * perMegabyte, longParagraphs);
    out << QString::asprintf("CPU per byte without a CR / with lines: %.2f (target <= 1.5)\n",
                             longLine / lines);
    out.flush();
}

// One read of a node at a steady pace: a monitor section of one frame, and a
// session line with every second frame.
QByteArray trickleRead(int number)
{
    QByteArray read("\xFF");
    read += number % 2 ? "\x1b\x10" : "\x1b\x11";
    read += "1:Fm G8ABC-" + QByteArray::number(number % 16) + " To G8XYZ <I C S" +
            QByteArray::number(number % 8) + " R" + QByteArray::number(number % 8) +
            "> [12:34:56]\r";
    read += "\xFE";
    if (number % 2 == 0)
        read += "\x1b\x22"
                "G8XYZ: frame " +
                QByteArray::number(number) + " of the trickle, as a station types\r";
    return read;
}

// Time from a write into a pane to the first paint of the pane after its
// document has taken the text in (contentsChange is emitted when the pane's
// batch settles, at once for a plain insert).
class LatencyProbe : public QObject {
public:
    template <typename Pane> explicit LatencyProbe(Pane* pane)
    {
        pane->viewport()->installEventFilter(this);
        connect(pane->document(), &QTextDocument::contentsChange, this, [this] {
            if (clock.isValid())
                settled = true;
        });
    }
    void wrote()
    {
        if (!clock.isValid()) {
            clock.start();
            settled = false;
        }
    }
    double worstMs = 0;
    double totalMs = 0;
    int shown = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (clock.isValid() && settled) {
                const double ms = clock.nsecsElapsed() / 1e6;
                worstMs = qMax(worstMs, ms);
                totalMs += ms;
                ++shown;
                clock.invalidate();
            }
        }
        return false;
    }

private:
    QElapsedTimer clock; // since the oldest write not yet on screen
    bool settled = false;
};

struct Trickle {
    double cpu = 0; // seconds
    double seconds = 0;
    double worstMs = 0;
    double totalMs = 0;
    int shown = 0;
    int paints = 0; // of the busiest pane

    double cpuPercent() const { return 100 * cpu / seconds; }
    double meanMs() const { return shown ? totalMs / shown : 0; }
    double paintsPerSecond() const { return paints / seconds; }
    void add(const Trickle& round)
    {
        cpu += round.cpu;
        seconds += round.seconds;
        worstMs = qMax(worstMs, round.worstMs);
        totalMs += round.totalMs;
        shown += round.shown;
        paints += round.paints;
    }
};

// Reads at `rate` a second for one round, each handed to `feed`; the probes
// are told of each write by `feed`.
int trickleSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("BENCH_TRICKLE_SECONDS");
    return seconds > 0 ? seconds : DefaultTrickleSeconds;
}

Trickle runTrickle(int rate, const std::function<void(const QByteArray&)>& feed,
                   const QList<LatencyProbe*>& probes)
{
    // The window is shown and settled before the clock starts.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();

    int number = 0;
    QTimer reads;
    reads.setTimerType(Qt::PreciseTimer);
    reads.setInterval(1000 / rate);
    QObject::connect(&reads, &QTimer::timeout, [&] { feed(trickleRead(number++)); });
    QElapsedTimer wall;
    const double cpuStart = cpuSeconds();
    wall.start();
    reads.start();
    QTimer::singleShot(trickleSeconds() * 1000 / TrickleRounds, &loop, &QEventLoop::quit);
    loop.exec();
    reads.stop();
    Trickle result;
    result.seconds = wall.nsecsElapsed() / 1e9;
    result.cpu = cpuSeconds() - cpuStart;
    for (const LatencyProbe* probe : probes) {
        result.worstMs = qMax(result.worstMs, probe->worstMs);
        result.paints = qMax(result.paints, probe->paints);
        result.shown += probe->shown;
        result.totalMs += probe->totalMs;
    }
    return result;
}

// Morvane's two panes in one window, as the main window holds them.
Trickle trickleThroughPipeline(int rate)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* monitorPane = new QPlainTextEdit;
    auto* terminalPane = new QPlainTextEdit;
    for (QPlainTextEdit* pane : {monitorPane, terminalPane}) {
        pane->setReadOnly(true);
        pane->setMinimumSize(PaneWidth, PaneHeight);
        layout->addWidget(pane);
    }
    window.show();
    PipelineSink sink(terminalPane, monitorPane);
    ReceiveDemux demux(sink);
    LatencyProbe monitorProbe(monitorPane);
    LatencyProbe terminalProbe(terminalPane);
    QByteArray buffer;
    return runTrickle(rate,
                      [&](const QByteArray& read) {
                          monitorProbe.wrote();
                          if (read.contains("G8XYZ: frame"))
                              terminalProbe.wrote();
                          buffer = read;
                          buffer.append('\0');
                          demux.ProcessReceivedData(buffer.constData(), read.size());
                      },
                      {&monitorProbe, &terminalProbe});
}

// One plain pane that inserts each read as it comes and shows its end.
Trickle trickleThroughBaseline(int rate)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new QTextEdit;
    pane->setReadOnly(true);
    pane->setMinimumSize(PaneWidth, PaneHeight);
    layout->addWidget(pane);
    window.show();
    LatencyProbe probe(pane);
    return runTrickle(rate,
                      [&](const QByteArray& read) {
                          probe.wrote();
                          // At the end and shown, as a terminal pane must.
                          pane->moveCursor(QTextCursor::End);
                          pane->insertPlainText(QString::fromUtf8(read));
                          pane->moveCursor(QTextCursor::End);
                      },
                      {&probe});
}

void benchTrickle(QTextStream& out)
{
    for (const int rate : TrickleRates) {
        Trickle pipeline;
        Trickle baseline;
        for (int round = 0; round < TrickleRounds; ++round) {
            pipeline.add(trickleThroughPipeline(rate));
            baseline.add(trickleThroughBaseline(rate));
        }
        out << QString::asprintf(
            "trickle %d frames/s for %d s: pipeline %.2f %% CPU, baseline "
            "%.2f %% CPU, ratio %.2f (target <= %.1f)\n",
            rate, trickleSeconds(), pipeline.cpuPercent(), baseline.cpuPercent(),
            pipeline.cpuPercent() / baseline.cpuPercent(), rate >= 200 ? 0.3 : 0.5);
        out << QString::asprintf("trickle %d frames/s: read to screen worst %.1f ms, mean %.1f ms "
                                 "(target <= 50); paints a second of the busiest pane: pipeline "
                                 "%.0f, baseline %.0f\n",
                                 rate, pipeline.worstMs, pipeline.meanMs(),
                                 pipeline.paintsPerSecond(), baseline.paintsPerSecond());
        out.flush();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    qint64 megabytes = DefaultStreamMegabytes;
    QStringList modes;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        bool number = false;
        const int value = arg.toInt(&number);
        if (number)
            megabytes = qMax(1, value);
        else
            modes << QString::fromLatin1(arg);
    }
    if (modes.isEmpty())
        modes = QStringList{"stream", "longline", "trickle"};
    if (modes.contains("stream"))
        benchStream(out, megabytes);
    if (modes.contains("longline"))
        benchLongLine(out);
    if (modes.contains("trickle"))
        benchTrickle(out);
    return 0;
}
