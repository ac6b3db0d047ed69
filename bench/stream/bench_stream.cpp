// The received stream's path from the socket to the panes, against a plain
// QTextEdit fed the same bytes: throughput, CPU per MB, per-line cost and
// memory of a node stream; a resize of a window whose panes hold a full
// scrollback; a line without CR in 8-byte reads against lines in 8-byte
// reads; memory per tab with full panes; and the CPU and read-to-screen
// latency of a steady trickle of frames.
//
// bench_stream [MEGABYTES] [stream] [resize] [pending] [longline] [tabs]
// [trickle]: all when none is named; MEGABYTES (default 20) is the size of
// the node stream. Every figure is also printed as a "figure" line (name,
// value, unit, target), which run.sh sets beside the same figure of
// bench_stream_before: the same benchmark on the earlier tree's pane code.

#include "PipelineSink.h"
#include "stream/PaneAppender.h"
#include "stream/PaneBatch.h"
#include "stream/PaneWriter.h"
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
#include <QTextEdit>
#include <QTextStream>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <malloc.h>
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
constexpr int ScrollbackLines = 50000;    // a full pane
constexpr int OneTrim = 5000;             // lines a full pane removes at a time
constexpr int SmallReadBytes = 8;         // a slow link's reads
constexpr int SmallReadTotal = 200 * 1024;
constexpr int MemoryTabs = 4;
constexpr int ResizeWidths[] = {1100, 770, 1300, 900, 1200, 770};

// One figure for run.sh to set beside its value before: tab-separated
// name, value, unit and target.
void figure(QTextStream& out, const QString& name, double value, const char* unit,
            const char* target = "")
{
    out << "figure\t" << name << '\t' << QString::number(value, 'f', 2) << '\t' << unit << '\t'
        << target << '\n';
    out.flush();
}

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

template <typename Pane = BenchPane> Pane* makePane()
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
double perLineMicroseconds(BenchPane* pane, PipelineSink& sink, int lines, int* number)
{
    QElapsedTimer timer;
    timer.start();
    for (int done = 0; done < lines; done += LinesPerBatch) {
        QByteArray read;
        for (int i = 0; i < LinesPerBatch; ++i)
            read += "\x1b\x22"
                    "line " +
                    QByteArray::number((*number)++) + " of the scrollback cost measurement\r";
        sink.sessionText(read.constData(), read.size());
        PaneAppender::settle(pane);
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed() / 1e3 / lines;
}

void fill(BenchPane* pane, PipelineSink& sink, int lines, int* number)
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
    double pipelineCpu = 0;
    qint64 pipelinePeakKb = 0;
    QList<qint64> pipelineRss;
    QList<double> pipelineSplits;
    QList<double> baselineSplits;
    {
        BenchPane* terminalPane = makePane();
        BenchPane* monitorPane = makePane();
        PipelineSink sink(terminalPane, monitorPane);
        ReceiveDemux demux(sink);
        const Run run =
            throughLoopback(stream, [&](QTcpSocket& socket) { return demux.drain(socket); });
        pipelineSeconds = run.seconds;
        pipelineCpu = run.cpu;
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
        BenchPane* pane = makePane();
        BenchPane* unused = makePane();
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
        perLineMicroseconds(pane, sink, ScrollbackLines + OneTrim, &number);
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
                             ScrollbackLines, fullCost);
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
    figure(out, QStringLiteral("bulk stream: CPU per MB"), pipelineCpu / streamMegabytes * 1000,
           "ms");
    figure(out, QStringLiteral("bulk stream: throughput"), pipelineRate, "MB/s");
    figure(out, QStringLiteral("bulk stream: peak memory"), pipelinePeakKb / 1024.0, "MB");
    figure(out, QStringLiteral("per-line cost, full scrollback"), fullCost, "us");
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
    BenchPane* terminalPane = makePane();
    BenchPane* monitorPane = makePane();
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
    figure(out, QStringLiteral("10 MB without a CR / lines, CPU"), longLine / lines, "x");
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
    auto* monitorPane = new BenchPane;
    auto* terminalPane = new BenchPane;
    for (BenchPane* pane : {monitorPane, terminalPane}) {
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


// A session line as a node sends it, every seventh long enough to wrap in a
// pane of PaneWidth.
QByteArray scrollbackLine(int number)
{
    QByteArray line = "\x1b\x22" + QByteArray::number(number) + " G8ABC de GB7XYZ: mail for you";
    if (number % 7 == 0)
        line += ", and a longer text that goes on past the width of the pane so that it wraps "
                "into a second line and then into a third one in a narrow window";
    return line + '\r';
}

// Fills both panes of `sink` with ScrollbackLines lines in reads of
// LinesPerBatch lines, settled as they would be between reads; returns the
// milliseconds of the terminal pane's share.
double fillBoth(BenchPane* terminalPane, BenchPane* monitorPane, PipelineSink& sink)
{
    QElapsedTimer timer;
    double terminalMs = 0;
    for (int line = 0; line < ScrollbackLines; line += LinesPerBatch) {
        QByteArray session;
        QByteArray monitor;
        for (int i = line; i < line + LinesPerBatch && i < ScrollbackLines; ++i) {
            session += scrollbackLine(i);
            monitor += "\x1b\x11"
                       "1:Fm G8ABC-" +
                       QByteArray::number(i % 16) + " To G8XYZ <I C S" +
                       QByteArray::number(i % 8) + "> [12:34:56] frame " + QByteArray::number(i) +
                       '\r';
        }
        timer.start();
        sink.sessionText(session.constData(), session.size());
        PaneAppender::settle(terminalPane);
        terminalMs += timer.nsecsElapsed() / 1e6;
        sink.monitorText(monitor.constData(), monitor.size());
        PaneAppender::settle(monitorPane);
        QCoreApplication::processEvents();
    }
    return terminalMs;
}

// A window of two panes, as a session view holds them.
struct PaneWindow {
    QWidget window;
    BenchPane* monitorPane = new BenchPane;
    BenchPane* terminalPane = new BenchPane;
    PaneWindow(QWidget* parent = nullptr) : window(parent)
    {
        auto* layout = new QVBoxLayout(&window);
        for (BenchPane* pane : {monitorPane, terminalPane}) {
            pane->setReadOnly(true);
            layout->addWidget(pane);
        }
    }
};

// Waits until the window's events, paints included, have been handled.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void benchResize(QTextStream& out)
{
    PaneWindow panes;
    panes.window.resize(PaneWidth, 2 * PaneHeight);
    panes.window.show();
    drain();
    PipelineSink sink(panes.terminalPane, panes.monitorPane);
    const double fillMs = fillBoth(panes.terminalPane, panes.monitorPane, sink);
    drain();
    out << "resize: panes of " << panes.terminalPane->document()->blockCount() << " and "
        << panes.monitorPane->document()->blockCount() << " paragraphs\n";
    figure(out, QStringLiteral("fill of 50,000 lines (one pane)"), fillMs, "ms");

    double worst = 0;
    double total = 0;
    double cpu = 0;
    for (const int width : ResizeWidths) {
        QElapsedTimer timer;
        const double cpuStart = cpuSeconds();
        timer.start();
        panes.window.resize(width, 2 * PaneHeight + (width % 3) * 20);
        drain();
        // Painted with the new layout before the clock stops.
        panes.window.repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        cpu += cpuSeconds() - cpuStart;
        worst = qMax(worst, ms);
        total += ms;
    }
    const int count = int(sizeof ResizeWidths / sizeof *ResizeWidths);
    out << QString::asprintf("resize with 2 x %d lines: mean %.1f ms, worst %.1f ms, %.1f ms CPU "
                             "each (target < 50)\n",
                             ScrollbackLines, total / count, worst, cpu * 1000 / count);
    figure(out, QStringLiteral("re-layout on resize, 2 x 50,000 lines: worst"), worst, "ms",
           "< 50");
    figure(out, QStringLiteral("re-layout on resize, 2 x 50,000 lines: CPU"), cpu * 1000 / count,
           "ms");
}

// Microseconds per read of `text` fed in SmallReadBytes reads into a shown
// terminal pane; the event loop runs between reads, as it does between a
// slow link's reads.
double smallReads(const QByteArray& text)
{
    PaneWindow panes;
    panes.window.resize(PaneWidth, 2 * PaneHeight);
    panes.window.show();
    drain();
    PipelineSink sink(panes.terminalPane, panes.monitorPane);
    QElapsedTimer timer;
    timer.start();
    int reads = 0;
    for (int at = 0; at < text.size(); at += SmallReadBytes, ++reads) {
        sink.sessionText(text.constData() + at, qMin(SmallReadBytes, int(text.size()) - at));
        QCoreApplication::processEvents();
    }
    PaneAppender::settle(panes.terminalPane);
    return timer.nsecsElapsed() / 1e3 / reads;
}

void benchPending(QTextStream& out)
{
    const QByteArray lines = ordinaryLines(SmallReadTotal);
    const QByteArray withoutCr = textWithoutLineEnds(SmallReadTotal);
    double linesCost = 0;
    double withoutCost = 0;
    for (int repeat = 0; repeat < CostRepeats; ++repeat) {
        const double l = smallReads(lines);
        const double w = smallReads(withoutCr);
        linesCost = repeat == 0 ? l : qMin(linesCost, l);
        withoutCost = repeat == 0 ? w : qMin(withoutCost, w);
    }
    out << QString::asprintf("%d KiB in %d-byte reads: lines %.1f us per read, without a CR "
                             "%.1f us per read, ratio %.2f (target <= 1.5)\n",
                             SmallReadTotal / 1024, SmallReadBytes, linesCost, withoutCost,
                             withoutCost / linesCost);
    figure(out, QStringLiteral("8-byte reads of lines: per read"), linesCost, "us");
    figure(out, QStringLiteral("8-byte reads without a CR: per read"), withoutCost, "us");
    figure(out, QStringLiteral("8-byte reads without a CR / lines"), withoutCost / linesCost, "x",
           "<= 1.5");
}

// Resident memory once the allocator has handed back what it can.
double residentMegabytes()
{
    malloc_trim(0);
    return statusKb("VmRSS") / 1024.0;
}

void benchTabs(QTextStream& out)
{
    QTabWidget tabs;
    tabs.resize(PaneWidth + 20, 2 * PaneHeight + 40);
    tabs.show();
    drain();
    const double idle = residentMegabytes();
    QList<PaneWindow*> windows;
    QList<PipelineSink*> sinks;
    out << "tabs: resident memory (MB) with an empty window " << QString::number(idle, 'f', 1);
    double last = idle;
    for (int tab = 0; tab < MemoryTabs; ++tab) {
        auto* panes = new PaneWindow;
        windows << panes;
        tabs.addTab(&panes->window, QStringLiteral("tab %1").arg(tab + 1));
        tabs.setCurrentIndex(tab);
        drain();
        auto* sink = new PipelineSink(panes->terminalPane, panes->monitorPane);
        sinks << sink;
        fillBoth(panes->terminalPane, panes->monitorPane, *sink);
        drain();
        last = residentMegabytes();
        out << ", " << tab + 1 << " full: " << QString::number(last, 'f', 1);
    }
    out << '\n';
    figure(out, QStringLiteral("memory per full tab (2 x 50,000 lines)"),
           (last - idle) / MemoryTabs, "MB", "<= half of before");
    figure(out, QStringLiteral("memory, window with 4 full tabs"), last, "MB");
    qDeleteAll(sinks);
    for (PaneWindow* panes : windows)
        tabs.removeTab(tabs.indexOf(&panes->window));
    qDeleteAll(windows);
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
        figure(out, QStringLiteral("trickle %1 frames/s: CPU against the plain pane").arg(rate),
               pipeline.cpuPercent() / baseline.cpuPercent(), "x",
               rate >= 200 ? "<= 0.35" : "<= 1.14");
        figure(out, QStringLiteral("trickle %1 frames/s: worst read to screen").arg(rate),
               pipeline.worstMs, "ms", "<= 50");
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
        modes = QStringList{"stream", "resize", "pending", "longline", "tabs", "trickle"};
    if (modes.contains("stream"))
        benchStream(out, megabytes);
    if (modes.contains("resize"))
        benchResize(out);
    if (modes.contains("pending"))
        benchPending(out);
    if (modes.contains("tabs"))
        benchTabs(out);
    if (modes.contains("longline"))
        benchLongLine(out);
    if (modes.contains("trickle"))
        benchTrickle(out);
    return 0;
}
