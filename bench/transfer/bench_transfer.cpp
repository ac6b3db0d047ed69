// Transfer benchmark: Morvane receives and sends a 100,000-byte file by YAPP
// over loopback against the node simulator, side by side in one run with a
// raw loopback copy of the same bytes. Prints the median time of each with
// the fixed pauses taken out, its ratio to the raw copy, and the memory.

#include "BenchEnvironment.h"
#include "EventWait.h"
#include "NodeSimProcess.h"
#include "ProcessMemory.h"
#include "RawCopy.h"
#include "SocketTap.h"
#include "TransferSeries.h"
#include "TransferTimeline.h"

#include "app/Morvane.h"
#include "monitor/MonitorFlags.h"
#include "tools/nodesim/SampleFile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int FileSize = 100000;
constexpr int DefaultRounds = 11;
constexpr int WarmUpRounds = 1;
constexpr int LoginTimeoutMs = 10000;
constexpr int TransferTimeoutMs = 20000;
constexpr int ReportTimeoutMs = 10000;
// Longer than any hold of the simulator (50 ms around a write that must be a
// read of its own), so no measurement starts while one is pending.
constexpr int IdleMs = 200;
constexpr double TargetRatio = 2.0;
constexpr quint32 SimulatorSeed = 1; // the simulator's default: the same file bytes
const char FileName[] = "BENCH.BIN";
// The simulator's own monitor traffic would only add reads between rounds.
const char QuietMonitorMs[] = "3600000";

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<qint64> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

void printRow(const char* name, const char* what, const std::vector<qint64>& values, double raw)
{
    if (values.empty()) {
        std::printf("%-24s %-9s %10s\n", name, what, "none");
        return;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double m = median(values);
    std::printf("%-24s %-9s %10.3f %9.3f %9.3f", name, what, ms(qint64(m)), ms(*low), ms(*high));
    if (raw > 0)
        std::printf(" %9.1fx", m / raw);
    std::printf("\n");
}

QList<TransferTimeline::Read> relativeReads(const TransferTimeline& timeline)
{
    QList<TransferTimeline::Read> reads = timeline.readSpans();
    for (TransferTimeline::Read& read : reads) {
        read.arrivedNs -= timeline.startNs();
        read.handledNs -= timeline.startNs();
    }
    return reads;
}

// The reads of the round whose net time is the median: where the time of a
// typical transfer goes.
void printMedianRound(const char* name, const TransferSeries& series)
{
    if (series.net.empty())
        return;
    std::vector<size_t> order(series.net.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return series.net[a] < series.net[b]; });
    const size_t round = order[order.size() / 2];
    std::printf("%s, median round (net %.3f ms): reads as they arrived, from the start\n", name,
                ms(series.net[round]));
    for (const TransferTimeline::Read& read : series.readLog[round])
        std::printf("    in at %8.3f ms  %6lld bytes  handled by %8.3f ms (%.3f ms)\n",
                    ms(read.arrivedNs), static_cast<long long>(read.bytes), ms(read.handledNs),
                    ms(read.handledNs - read.arrivedNs));
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    int rounds = DefaultRounds;
    // What-if: the node connection with Nagle's algorithm off, as a change in
    // the program would make it. Off by default: the figures are the program's.
    const bool noDelay = arguments.contains(QStringLiteral("--nodelay"));
    // What-if: the node socket flushed as each read has been handled, so the
    // engine's answers leave before the window repaints.
    const bool flushAfterRead = arguments.contains(QStringLiteral("--flush"));
    if (const int at = arguments.indexOf(QStringLiteral("--rounds")); at >= 0) {
        rounds = qMax(1, arguments.value(at + 1).toInt());
    }

    const QString problem = BenchEnvironment::problem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "bench_transfer: not in private surroundings: %s (use run.sh)\n",
                     qPrintable(problem));
        return 2;
    }
    QTemporaryDir work;
    const QString receiveDirectory = work.filePath(QStringLiteral("received"));
    const QString sendPath = work.filePath(QStringLiteral("send/") + FileName);
    const QString receivedPath = receiveDirectory + '/' + FileName;
    QDir().mkpath(receiveDirectory);
    QDir().mkpath(QFileInfo(sendPath).path());

    // The bytes the simulator sends for "YSEND BENCH.BIN SIZE 100000 BINARY",
    // from its own generator; the same bytes are the file Morvane sends.
    SampleFile sample;
    QString error;
    if (!SampleFile::resolve(QString(), FileName, FileSize, true, SimulatorSeed, &sample, &error)) {
        std::fprintf(stderr, "bench_transfer: %s\n", qPrintable(error));
        return 2;
    }
    const QByteArray bytes = sample.data;
    const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    {
        QFile file(sendPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_transfer: cannot write %s\n", qPrintable(sendPath));
            return 2;
        }
    }

    NodeSimProcess simulator;
    const QString simulatorPath =
        NodeSimProcess::programPath(arguments, QStringLiteral(MORVANE_NODESIM_PATH));
    if (!simulator.start(simulatorPath, {QStringLiteral("--monitor-interval"), QuietMonitorMs},
                         &error) ||
        !BenchEnvironment::writeSettings(simulator.port(), "BENCH", receiveDirectory, &error)) {
        std::fprintf(stderr, "bench_transfer: %s\n", qPrintable(error));
        return 2;
    }

    TransferTimeline timeline;
    Morvane window;
    window.setPause([&timeline](int requested) { timeline.pauseAsked(requested); });
    window.show();
    QPlainTextEdit* terminal = window.terminalPaneWidget();
    YappEngine& engine = window.yappEngine();

    SocketTap tap(window.clientSocket(), &window, "readyRead()");
    if (!tap.valid()) {
        std::fprintf(stderr, "bench_transfer: the window has no readyRead() slot\n");
        return 2;
    }
    tap.setBefore([&](QTcpSocket&) { timeline.beforeRead(engine); });
    tap.setAfter([&](qint64 consumed) {
        if (flushAfterRead)
            window.nodeSession().SocketFlush();
        timeline.afterRead(engine, consumed);
    });

    auto waitIdle = [&] {
        EventWait::until(
            [&] { return SocketTap::now() - tap.lastReadAt() >= qint64(IdleMs) * 1000000; },
            IdleMs * 20);
    };
    // Terminal text added since `mark` characters.
    auto textSince = [&](int mark) { return terminal->toPlainText().mid(mark); };
    auto textMark = [&] { return terminal->document()->characterCount() - 1; };
    auto type = [&](const QString& line) {
        window.inputLineWidget()->setText(line);
        QMetaObject::invokeMethod(&window, "returnPressed", Qt::DirectConnection);
    };

    QMetaObject::invokeMethod(&window, "Connect", Qt::DirectConnection, Q_ARG(int, 0));
    if (!EventWait::until([&] { return textSince(0).contains(QStringLiteral("} ")); },
                          LoginTimeoutMs)) {
        std::fprintf(stderr, "bench_transfer: no prompt from the simulator after the login\n");
        return 1;
    }
    if (noDelay)
        window.clientSocket()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    waitIdle();

    RawCopy raw;
    if (!raw.open(&error)) {
        std::fprintf(stderr, "bench_transfer: %s\n", qPrintable(error));
        return 2;
    }

    std::printf("Transfer benchmark: %d bytes over 127.0.0.1 with morvane-nodesim (port %u), "
                "%d rounds after %d warm-up, median of each%s\n",
                FileSize, unsigned(simulator.port()), rounds, WarmUpRounds,
                noDelay ? "\nWHAT-IF RUN: Nagle's algorithm switched off on the node connection"
                        : "");
    if (flushAfterRead)
        std::printf("WHAT-IF RUN: the node socket flushed after every read and after "
                    "BeginYAPPSend\n");
    const ProcessMemory before = ProcessMemory::read();

    auto receive = [&](const QString& mode, TransferSeries& series, bool counted) {
        QFile::remove(receivedPath);
        const int mark = textMark();
        timeline.arm(TransferTimeline::Direction::Receive, receivedPath);
        type(QStringLiteral("YSEND %1 %2 SIZE %3 BINARY")
                 .arg(QLatin1String(FileName), mode)
                 .arg(FileSize));
        const bool ended = EventWait::until([&] { return timeline.finished(); }, TransferTimeoutMs);
        const bool reported = EventWait::until(
            [&] { return textSince(mark).contains(QStringLiteral("YAPP send complete: ")); },
            ReportTimeoutMs);
        QFile file(receivedPath);
        const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
        waitIdle();
        if (!counted)
            return;
        if (!ended || !reported || !same) {
            ++series.failures;
            std::printf("  receive %s failed: %s%s%s\n", qPrintable(mode),
                        ended ? "" : "did not end; ", reported ? "" : "no report from the node; ",
                        same ? "" : "file missing or different");
            return;
        }
        series.wall.push_back(timeline.wallNs());
        series.held.push_back(timeline.heldNs());
        series.standIn.push_back(timeline.standInNs());
        series.net.push_back(timeline.netNs());
        series.saved.push_back(timeline.savedNs());
        series.own.push_back(timeline.ownNs());
        series.reads.push_back(timeline.reads());
        series.readLog.push_back(relativeReads(timeline));
        series.pauses += timeline.pauses();
    };

    auto send = [&](const QString& mode, TransferSeries& series, bool counted) {
        int mark = textMark();
        type(QStringLiteral("YRECV %1").arg(mode));
        EventWait::until(
            [&] { return textSince(mark).contains(QStringLiteral("will be accepted")); },
            ReportTimeoutMs);
        // What doYAPPSend sends before its file dialog opens.
        window.nodeSession().SocketWrite(MonitorOffCommand());
        waitIdle();
        mark = textMark();
        timeline.arm(TransferTimeline::Direction::Send, QString());
        timeline.sendStarting();
        const bool started = engine.BeginYAPPSend(sendPath.toUtf8());
        if (flushAfterRead)
            window.nodeSession().SocketFlush();
        timeline.sendStarted();
        const bool ended =
            started && EventWait::until([&] { return timeline.finished(); }, TransferTimeoutMs);
        const QString expectedReport = QStringLiteral("YAPP receive complete: %1, %2 bytes")
                                           .arg(QLatin1String(FileName))
                                           .arg(FileSize);
        const bool reported = EventWait::until(
            [&] {
                const QString text = textSince(mark);
                return text.contains(expectedReport) && text.contains(QLatin1String(sha1));
            },
            ReportTimeoutMs);
        waitIdle();
        if (!counted)
            return;
        if (!ended || !reported) {
            ++series.failures;
            std::printf("  send %s failed: %s%s\n", qPrintable(mode), ended ? "" : "did not end; ",
                        reported ? "" : "the node did not report the same bytes");
            return;
        }
        series.wall.push_back(timeline.wallNs());
        series.net.push_back(timeline.netNs());
        series.own.push_back(timeline.ownNs());
        series.reads.push_back(timeline.reads());
        series.readLog.push_back(relativeReads(timeline));
        series.pauses += timeline.pauses();
    };

    std::vector<qint64> rawCopies;
    std::vector<qint64> roundTrips;
    TransferSeries receivePlain, receiveChecksums, sendPlain, sendChecksums;
    for (int round = 0; round < WarmUpRounds + rounds; ++round) {
        const bool counted = round >= WarmUpRounds;
        const qint64 copy = raw.copy(bytes);
        const qint64 trip = raw.roundTrip();
        if (counted && copy > 0)
            rawCopies.push_back(copy);
        if (counted && trip > 0)
            roundTrips.push_back(trip);
        receive(QStringLiteral("PLAIN"), receivePlain, counted);
        receive(QStringLiteral("YAPPC"), receiveChecksums, counted);
        send(QStringLiteral("PLAIN"), sendPlain, counted);
        send(QStringLiteral("YAPPC"), sendChecksums, counted);
    }
    const ProcessMemory after = ProcessMemory::read();

    // The end of every transfer sends the monitor command, which saves the
    // settings file; timed alone, the same call.
    std::vector<qint64> saves;
    for (int i = 0; i < rounds; ++i) {
        const qint64 t = SocketTap::now();
        window.settingsStore().SaveSettings();
        saves.push_back(SocketTap::now() - t);
    }

    const double rawMedian = median(rawCopies);
    std::printf("\n%-24s %-9s %10s %9s %9s %10s\n", "", "", "median ms", "min ms", "max ms",
                "vs raw");
    printRow("raw loopback copy", "", rawCopies, -1);
    printRow("raw round trip 2+2 bytes", "", roundTrips, -1);
    struct Kind {
        const char* name;
        const TransferSeries* series;
        bool receive;
    };
    const Kind kinds[] = {{"YAPP receive, plain", &receivePlain, true},
                          {"YAPP receive, YAPPC", &receiveChecksums, true},
                          {"YAPP send, plain", &sendPlain, false},
                          {"YAPP send, YAPPC", &sendChecksums, false}};
    for (const Kind& kind : kinds) {
        if (kind.receive) {
            printRow(kind.name, "wall", kind.series->wall, rawMedian);
            printRow("", "held", kind.series->held, -1);
            printRow("", "stand-in", kind.series->standIn, -1);
            printRow("", "saved at", kind.series->saved, -1);
            printRow("", "net", kind.series->net, rawMedian);
        } else {
            printRow(kind.name, "net", kind.series->net, rawMedian);
        }
        printRow("", "own", kind.series->own, rawMedian);
    }

    printRow("SaveSettings alone", "", saves, rawMedian);

    std::printf("\nwall: from 05 01 to the end of the transfer as the clock ran. held: the "
                "simulator's 50 ms hold\nafter its send request (06 01 out to the header in), "
                "taken out; stand-in: the simulator's\nunheld answer time in the same transfer "
                "(06 03 out to 04 01 in), put back. saved at: 05 01 to\nthe file saved. net = "
                "wall - held + stand-in. A send has no hold on its path: net = wall. own: the part "
                "of\nnet spent in Morvane (handling the transfer's reads; BeginYAPPSend); the rest "
                "is the wire and\nthe simulator. YAPP has four handshakes (05 01, header, end of "
                "file, end of transfer).\n");
    for (const Kind& kind : kinds) {
        QList<int> distinct = kind.series->pauses;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        QStringList shown;
        for (const int p : distinct)
            shown << QString::number(p);
        std::printf("%-20s engine pauses asked and skipped: %d (of %s ms), reads per transfer "
                    "%.0f, failures %d\n",
                    kind.name, int(kind.series->pauses.size()),
                    shown.isEmpty() ? "-" : qPrintable(shown.join('/')),
                    kind.series->reads.empty() ? 0.0 : median(kind.series->reads),
                    kind.series->failures);
    }
    std::printf("\n");
    for (const Kind& kind : kinds)
        printMedianRound(kind.name, *kind.series);
    std::printf("\nMemory: VmHWM %.1f MiB before the rounds, %.1f MiB after (%+.1f MiB); VmRSS "
                "%.1f -> %.1f MiB\n",
                ProcessMemory::mebibytes(before.peakKiB), ProcessMemory::mebibytes(after.peakKiB),
                ProcessMemory::mebibytes(after.peakKiB - before.peakKiB),
                ProcessMemory::mebibytes(before.currentKiB),
                ProcessMemory::mebibytes(after.currentKiB));

    bool allMet = true;
    std::printf("Target, net within %.0fx the raw copy:", TargetRatio);
    for (const Kind& kind : kinds) {
        const double ratio = median(kind.series->net) / rawMedian;
        const bool met = !kind.series->net.empty() && ratio <= TargetRatio;
        allMet = allMet && met && kind.series->failures == 0;
        std::printf(" %s %s (%.1fx);", kind.name + 5, met ? "met" : "MISSED", ratio);
    }
    std::printf("\nRESULT: %s\n", allMet ? "pass" : "target missed or failures");
    return allMet ? 0 : 1;
}
