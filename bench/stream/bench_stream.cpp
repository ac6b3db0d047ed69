// Throughput, per-line cost and memory of the received stream's path from the
// socket to the panes, against a plain QTextEdit fed the same bytes.

#include "PipelineSink.h"
#include "stream/PaneAppender.h"
#include "stream/ReceiveDemux.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <cstdio>
#include <functional>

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

QTextEdit* makePane()
{
    auto* pane = new QTextEdit;
    pane->setReadOnly(true);
    pane->resize(PaneWidth, PaneHeight);
    pane->show();
    return pane;
}

struct Run {
    double seconds = 0;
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
    timer.start();
    node->write(stream);
    loop.exec();
    // The output of the last turn settles in the event loop too.
    QCoreApplication::processEvents();
    run.seconds = timer.nsecsElapsed() / 1e9;
    delete node;
    return run;
}

// Microseconds per line written in reads of LinesPerBatch lines through the
// terminal output, with a paint chance after every read.
double perLineMicroseconds(QTextEdit* pane, PipelineSink& sink, int lines, int* number)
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
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed() / 1e3 / lines;
}

void fill(QTextEdit* pane, PipelineSink& sink, int lines, int* number)
{
    while (pane->document()->blockCount() < lines)
        perLineMicroseconds(pane, sink, LinesPerBatch, number);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 megabytesWanted =
        argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : DefaultStreamMegabytes;

    const QByteArray stream = nodeStream(megabytesWanted * 1024 * 1024);
    out << "stream: " << stream.size() << " bytes, " << SessionShare << "% session text\n";

    // The program's path: demultiplexer, terminal and monitor output.
    double pipelineSeconds = 0;
    qint64 pipelinePeakKb = 0;
    QList<qint64> pipelineRss;
    QList<double> pipelineSplits;
    QList<double> baselineSplits;
    {
        QTextEdit* terminalPane = makePane();
        QTextEdit* monitorPane = makePane();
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
        QTextEdit* pane = makePane();
        QTextEdit* unused = makePane();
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
        QTextEdit* pane = makePane();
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

    const double megabytes = stream.size() / 1048576.0;
    const double pipelineRate = megabytes / pipelineSeconds;
    const double baselineRate = megabytes / baselineSeconds;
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
    return 0;
}
