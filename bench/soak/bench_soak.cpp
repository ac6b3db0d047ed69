// Soak: the node simulator floods Morvane, running offscreen with its window
// shown, with a million lines of mixed session and monitor text. Prints the
// rate, the memory as the lines arrive, whether memory stops growing once the
// scrollback is full, and whether each pane ends with the last lines sent.

#include "BenchEnvironment.h"
#include "EventWait.h"
#include "FloodTail.h"
#include "NodeSimProcess.h"
#include "ProcessMemory.h"
#include "SoakLog.h"
#include "SocketTap.h"

#include "app/Morvane.h"
#include "stream/LineDecoder.h"
#include "stream/TerminalPalette.h"
#include "stream/PaneAppender.h"
#include "tools/nodesim/NodeIdentity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 DefaultLines = 1'000'000;
constexpr qint64 SampleEvery = 50'000;
constexpr qint64 FirstMark = 100'000;
constexpr int DefaultTimeoutSeconds = 900;
constexpr int LoginTimeoutMs = 10000;
constexpr int SettleMs = 300;
constexpr int AnswerTimeoutMs = 10000;
constexpr int TailLines = 5;
// Monitor traffic of its own would follow the flood into the monitor pane;
// the simulator's ticks are put off far beyond the run.
constexpr char QuietMonitorMs[] = "3600000";

qint64 argumentValue(const QStringList& arguments, const QString& name, qint64 fallback)
{
    const int at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    bool ok = false;
    const qint64 value = arguments.at(at + 1).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// The last `count` paragraphs of a pane, oldest first.
QList<QTextBlock> lastBlocks(const QPlainTextEdit* pane, int count)
{
    // Walks back from the end and prepends, so the cost depends on `count` and not on the size of
    // the scrollback. A pane with fewer paragraphs gives a shorter list, which the callers have to
    // allow for.
    QList<QTextBlock> blocks;
    for (QTextBlock block = pane->document()->lastBlock(); block.isValid() && blocks.size() < count;
         block = block.previous())
        blocks.prepend(block);
    return blocks;
}

// Judges a paragraph by its first fragment only; a colour change further along the line goes
// unseen. An empty paragraph has no fragment and gives an invalid colour.
QColor blockColour(const QTextBlock& block)
{
    const QTextBlock::iterator it = block.begin();
    return it.atEnd() ? QColor() : it.fragment().charFormat().foreground().color();
}

// The number of the last complete flood line of a pane. The last paragraph may
// be a line still arriving, or the prompt and "FLOOD DONE" after the flood.
qint64 lastFloodNumber(const QPlainTextEdit* pane)
{
    // The search starts one before the last paragraph, so a half-arrived line is never counted.
    // With the prompt last and "FLOOD DONE" before it, the first step finds no flood number and
    // the second reaches the last flood line. A result of 0 means that none of the three had a
    // number.
    constexpr int Lookback = 3;
    QTextBlock block = pane->document()->lastBlock().previous();
    for (int i = 0; i < Lookback && block.isValid(); ++i, block = block.previous()) {
        if (const qint64 number = FloodTail::lineNumber(block.text()))
            return number;
    }
    return 0;
}

// Matches part of a paragraph, and only near the end of the pane, so the wait conditions that call
// it stay cheap while the scrollback is full.
bool paneHoldsText(const QPlainTextEdit* pane, const QString& text, int lastParagraphs)
{
    for (const QTextBlock& block : lastBlocks(pane, lastParagraphs)) {
        if (block.text().contains(text))
            return true;
    }
    return false;
}

// Compares the shown lines with the generator's, text and colour; prints both
// when they differ. Returns true when all match.
bool compareTail(const char* paneName, const QList<QTextBlock>& shown,
                 const QList<FloodTail::Line>& sent, const std::function<QColor(char)>& colourOf)
{
    // A difference in length fails the comparison at once, yet the pairs that exist are still
    // printed: 4 paragraphs shown against 5 sent prints four rows and returns false.
    bool all = shown.size() == sent.size();
    for (int i = 0; i < shown.size() && i < sent.size(); ++i) {
        const QString expected = QString::fromUtf8(sent.at(i).text);
        const bool textOk = shown.at(i).text() == expected;
        const QColor wanted = colourOf(sent.at(i).code);
        // An invalid wanted colour means that colour is not to be judged. The rgba values are
        // compared because QColor's own equality also looks at the colour model and at 16-bit
        // components.
        const bool colourOk = !wanted.isValid() || blockColour(shown.at(i)).rgba() == wanted.rgba();
        all = all && textOk && colourOk;
        std::printf("  %-8s %s  \"%s\"%s\n", paneName, textOk && colourOk ? "same" : "DIFF",
                    qPrintable(shown.at(i).text()),
                    textOk ? (colourOk ? "" : "  (colour differs)")
                           : qPrintable(QStringLiteral("  (sent \"%1\")").arg(expected)));
    }
    return all;
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures show as they come
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 lineCount = argumentValue(arguments, QStringLiteral("--lines"), DefaultLines);
    // What-if: the node socket's read buffer bounded, as a change in the
    // program would bound it. 0 (the default) leaves the program as it is.
    const qint64 readBufferWhatIf = argumentValue(arguments, QStringLiteral("--read-buffer"), 0);
    const int timeoutSeconds =
        int(argumentValue(arguments, QStringLiteral("--timeout"), DefaultTimeoutSeconds));

    const QString problem = BenchEnvironment::problem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "bench_soak: not in private surroundings: %s (use run.sh)\n",
                     qPrintable(problem));
        // Exit code 2 stands for a run that could not be set up, 1 for one that started and failed
        // at the login, the flood or the final checks, and 0 for a pass.
        return 2;
    }
    // Declared before the window, as the simulator is, so both are destroyed after it: the
    // directory and the node outlast the program that uses them.
    QTemporaryDir receiveDirectory;
    NodeSimProcess simulator;
    QString error;
    const QString simulatorPath =
        NodeSimProcess::programPath(arguments, QStringLiteral(MORVANE_NODESIM_PATH));
    // The order matters: the settings need the port, which is asked for only once the simulator
    // has started, and they must be written before the window is built below.
    if (!simulator.start(simulatorPath, {QStringLiteral("--monitor-interval"), QuietMonitorMs},
                         &error) ||
        !BenchEnvironment::writeSettings(simulator.port(), "SOAK", receiveDirectory.path(),
                                         &error)) {
        std::fprintf(stderr, "bench_soak: %s\n", qPrintable(error));
        return 2;
    }

    std::printf("Soak: FLOOD %lld MIXED from morvane-nodesim (127.0.0.1:%u) to Morvane, offscreen, "
                "window shown\n",
                static_cast<long long>(lineCount), unsigned(simulator.port()));
    const FloodTail expected(lineCount, TailLines);

    // The window keeps a callback that refers to this list, so the list is declared first and
    // outlives it. The callback only notes the length asked for and returns at once.
    QList<int> pauses;
    Morvane window;
    window.setPause([&pauses](int ms) { pauses.append(ms); });
    window.show();
    QPlainTextEdit* terminal = window.terminalPaneWidget();
    QPlainTextEdit* monitor = window.monitorPaneWidget();
    QTcpSocket* socket = window.clientSocket();

    // Set before the connection is made, so the bound holds from the first byte. The printed
    // notice keeps such figures from being taken for those of the program as it is.
    if (readBufferWhatIf > 0) {
        socket->setReadBufferSize(readBufferWhatIf);
        std::printf("WHAT-IF RUN: the node socket's read buffer bounded to %lld bytes\n",
                    static_cast<long long>(readBufferWhatIf));
    }
    SocketTap tap(socket, &window, "readyRead()");
    if (!tap.valid()) {
        std::fprintf(stderr, "bench_soak: the window has no readyRead() slot\n");
        return 2;
    }

    // The slot is looked up by name at run time, so the string has to change along with the slot.
    // A direct connection runs it before the call returns; the login itself then proceeds in the
    // event loop of the wait below.
    QMetaObject::invokeMethod(&window, "Connect", Qt::DirectConnection, Q_ARG(int, 0));
    const QString prompt = QString::fromLatin1(NodeIdentity::Prompt);
    if (!EventWait::until([&] { return terminal->document()->lastBlock().text() == prompt; },
                          LoginTimeoutMs)) {
        std::fprintf(stderr, "bench_soak: no prompt from the simulator after the login\n");
        return 1;
    }
    EventWait::run(SettleMs); // the port list and its pause
    const ProcessMemory before = ProcessMemory::read();
    std::printf("Before the flood: VmRSS %.1f MiB, VmHWM %.1f MiB\n\n",
                ProcessMemory::mebibytes(before.currentKiB),
                ProcessMemory::mebibytes(before.peakKiB));

    // Lines are counted by the flood numbers the panes show: the last
    // complete paragraph of each pane names the last line it has taken.
    // Memory is sampled after every read and, within a long read, whenever a
    // pane is cut back to its scrollback (the document reports its paragraph
    // count then), so a read of millions of bytes still shows how memory goes.
    bool counting = false;
    qint64 lines = 0;
    qint64 bytes = 0;
    // -1 means that the pane has not been cut back yet; the first cut replaces it and later ones
    // leave it alone.
    qint64 terminalCutAt = -1;
    qint64 monitorCutAt = -1;
    qint64 longestReadNs = 0;
    qint64 readStarted = 0;
    QElapsedTimer clock;
    SoakLog log(SampleEvery, {FirstMark, lineCount / 2, lineCount});
    // The flood is spread over two panes, so the higher number tells how far it has got: terminal
    // at 812 and monitor at 815 gives 815.
    auto shownLines = [&] { return qMax(lastFloodNumber(terminal), lastFloodNumber(monitor)); };
    // Records `lines` as it stands, so progress() brings it up to date first. The backlog is what
    // has reached the socket object but has not been taken by the window.
    auto sample = [&] {
        const ProcessMemory memory = ProcessMemory::read();
        SoakLog::Sample s;
        s.lines = lines;
        s.seconds = double(clock.nsecsElapsed()) / 1e9;
        s.rssKiB = memory.currentKiB;
        s.peakKiB = memory.peakKiB;
        s.terminalParagraphs = terminal->document()->blockCount();
        s.monitorParagraphs = monitor->document()->blockCount();
        s.backlogBytes = socket->bytesAvailable();
        log.add(s);
    };
    // The count never goes back: shownLines() drops to 0 when the last paragraphs of both panes
    // hold no flood number, and the earlier maximum must survive that.
    auto progress = [&] {
        lines = qMax(lines, shownLines());
        if (log.due(lines))
            sample();
    };
    tap.setBefore([&](QTcpSocket&) { readStarted = SocketTap::now(); });
    // Reads outside the flood are left out through `counting`. The duration is taken before
    // progress(), so a memory sample made here is not charged to the read; a sample made by a
    // paragraph count changing during the read is.
    tap.setAfter([&](qint64 consumed) {
        if (!counting)
            return;
        bytes += consumed;
        longestReadNs = qMax(longestReadNs, SocketTap::now() - readStarted);
        progress();
    });
    int terminalBefore = 0;
    int monitorBefore = 0;
    // A falling count marks a cut: 50,000 followed by 45,000 would record the line reached at that
    // moment. `terminalBefore` starts at 0, so the first report cannot look like a fall, and it is
    // updated only after the comparison. shownLines() is asked again because `lines` may lag
    // within a long read.
    QObject::connect(terminal->document(), &QTextDocument::blockCountChanged, [&](int count) {
        if (counting && count < terminalBefore && terminalCutAt < 0)
            terminalCutAt = qMax(lines, shownLines());
        terminalBefore = count;
        if (counting)
            progress();
    });
    QObject::connect(monitor->document(), &QTextDocument::blockCountChanged, [&](int count) {
        if (counting && count < monitorBefore && monitorCutAt < 0)
            monitorCutAt = qMax(lines, shownLines());
        monitorBefore = count;
        if (counting)
            progress();
    });

    const QString done = QStringLiteral("FLOOD DONE %1").arg(lineCount);
    window.inputLineWidget()->setText(QStringLiteral("FLOOD %1 MIXED").arg(lineCount));
    // Counting and the clock start before the command goes out, so no part of the reply is missed
    // and the elapsed time includes the node's first response.
    counting = true;
    clock.start();
    QMetaObject::invokeMethod(&window, "returnPressed", Qt::DirectConnection);
    // A lost connection also ends the wait, so a crash of the node does not use up the whole
    // timeout; `finished` is then true and the missing end line marks the failure. Otherwise both
    // the last line number and the end line must have been seen.
    const bool finished = EventWait::until(
        [&] {
            return socket->state() != QAbstractSocket::ConnectedState ||
                   (lines >= lineCount && paneHoldsText(terminal, done, 3));
        },
        timeoutSeconds * 1000);
    // Read before the settling wait, which would otherwise lower the rates.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    counting = false;
    // Adds a closing sample unless the last one already stands at the final line. After a finished
    // flood the log is therefore never empty, which the later calls of last() rely on.
    if (finished && (log.samples().isEmpty() || log.samples().last().lines < lines))
        sample();
    EventWait::run(SettleMs); // paint once more before looking

    log.printTable();
    std::printf("\n");
    const bool connected = socket->state() == QAbstractSocket::ConnectedState;
    const bool sawDone = paneHoldsText(terminal, done, 3);
    std::printf("Lines shown: up to line %lld of %lld, then \"%s\"; %lld bytes in %lld reads "
                "(%lld of them the window's own later turns)\n",
                static_cast<long long>(lines), static_cast<long long>(lineCount),
                sawDone ? qPrintable(done) : "no end line", static_cast<long long>(bytes),
                static_cast<long long>(tap.reads()), static_cast<long long>(tap.continuedReads()));
    std::printf("Elapsed: %.2f s, %.0f lines/s, %.1f MB/s; longest read kept the event loop "
                "busy %.3f s\n",
                seconds, double(lines) / seconds, double(bytes) / seconds / 1e6,
                double(longestReadNs) / 1e9);
    if (!finished || !sawDone) {
        std::printf("RESULT: the flood did not finish (%s after %.0f s)\n",
                    connected ? "still connected" : "disconnected", seconds);
        return 1;
    }

    for (const qint64 mark : {FirstMark, lineCount / 2, lineCount}) {
        if (const SoakLog::Sample* s = log.at(mark))
            std::printf("Memory at %lld lines (sampled at %lld): VmHWM %.1f MiB, VmRSS %.1f MiB\n",
                        static_cast<long long>(mark), static_cast<long long>(s->lines),
                        ProcessMemory::mebibytes(s->peakKiB), ProcessMemory::mebibytes(s->rssKiB));
    }
    std::printf("Scrollback full: terminal pane first cut at %lld lines, monitor pane at %lld "
                "lines (limit %d paragraphs, cut %d at a time)\n",
                static_cast<long long>(terminalCutAt), static_cast<long long>(monitorCutAt),
                PaneAppender::maxLines(), PaneAppender::trimBatch());
    const qint64 fullFrom = qMax(terminalCutAt, monitorCutAt);
    const SoakLog::Sample* first = fullFrom >= 0 ? log.at(fullFrom) : nullptr;
    if (first) {
        qint64 low = first->rssKiB;
        qint64 high = first->rssKiB;
        // The range shows a swing that the first-to-last change hides: samples of 210, 240 and 212
        // MiB print as 210 to 240 with a change of +2.
        for (const SoakLog::Sample& s : log.samples()) {
            if (s.lines >= first->lines) {
                low = qMin(low, s.rssKiB);
                high = qMax(high, s.rssKiB);
            }
        }
        const SoakLog::Sample& last = log.samples().last();
        std::printf("After both were full (samples from %lld to %lld lines): VmRSS %.1f to %.1f "
                    "MiB, change first to last %+.1f MiB, VmHWM change %+.1f MiB\n",
                    static_cast<long long>(first->lines), static_cast<long long>(last.lines),
                    ProcessMemory::mebibytes(low), ProcessMemory::mebibytes(high),
                    ProcessMemory::mebibytes(last.rssKiB - first->rssKiB),
                    ProcessMemory::mebibytes(last.peakKiB - first->peakKiB));
    }
    // VmHWM is a high-water mark, so +0.0 here means that the second half needed no more memory
    // than the first had already reached.
    if (const SoakLog::Sample* half = log.at(lineCount / 2)) {
        const SoakLog::Sample& last = log.samples().last();
        std::printf("Second half (from %lld to %lld lines): VmHWM %+.1f MiB, VmRSS %+.1f MiB\n",
                    static_cast<long long>(half->lines), static_cast<long long>(last.lines),
                    ProcessMemory::mebibytes(last.peakKiB - half->peakKiB),
                    ProcessMemory::mebibytes(last.rssKiB - half->rssKiB));
    }
    std::printf("Paragraphs at the end: terminal %d, monitor %d\n",
                terminal->document()->blockCount(), monitor->document()->blockCount());
    if (!pauses.isEmpty())
        std::printf("YAPP pauses asked for during the soak: %d\n", int(pauses.size()));

    // The last lines shown against the last lines sent. The terminal pane
    // ends with the prompt the node sends after the flood, the monitor pane
    // with the empty paragraph after the last CR.
    std::printf("\nLast lines, shown against sent:\n");
    // One paragraph more than is compared: of six, the first five go to compareTail and the sixth
    // is checked on its own. Both tails are taken before PORTS is sent, since its answer adds
    // paragraphs to the terminal pane.
    const QList<QTextBlock> terminalTail = lastBlocks(terminal, TailLines + 1);
    const QList<QTextBlock> monitorTail = lastBlocks(monitor, TailLines + 1);
    const bool colourOn = window.monitorFlags().EnableColour != 0;
    const bool sessionSame = compareTail(
        "terminal", terminalTail.mid(0, TailLines), expected.sessionLines(), [colourOn](char code) {
            // The cast keeps codes above 127 from turning negative where char is signed. With
            // colour off, the invalid QColor makes compareTail judge the text alone.
            return colourOn ? QColor::fromRgba(TerminalPalette::colour(uchar(code))) : QColor();
        });
    const bool promptSame = !terminalTail.isEmpty() && terminalTail.last().text() == prompt;
    std::printf("  %-8s %s  \"%s\" (the prompt after the flood)\n", "terminal",
                promptSame ? "same" : "DIFF",
                terminalTail.isEmpty() ? "" : qPrintable(terminalTail.last().text()));
    const bool monitorSame = compareTail(
        "monitor", monitorTail.mid(0, TailLines), expected.monitorLines(), [colourOn](char code) {
            if (!colourOn)
                return QColor();
            return QColor::fromRgba(code == 0x11 ? LineDecoder::MonitorBlue
                                                 : LineDecoder::MonitorRed);
        });
    const bool monitorEndsEmpty = !monitorTail.isEmpty() && monitorTail.last().text().isEmpty();

    // Still alive and still serving: the node answers a command typed now.
    QElapsedTimer answer;
    answer.start();
    window.inputLineWidget()->setText(QStringLiteral("PORTS"));
    QMetaObject::invokeMethod(&window, "returnPressed", Qt::DirectConnection);
    // Goes through the same input line and slot as the flood command, so a pass shows that input,
    // socket and pane still work together after the load.
    const bool answered = EventWait::until(
        [&] { return paneHoldsText(terminal, QStringLiteral("144.950 MHz"), 8); }, AnswerTimeoutMs);
    std::printf("\nStill running: %s, window %s, PORTS answered %s",
                connected ? "connected" : "DISCONNECTED", window.isVisible() ? "shown" : "HIDDEN",
                answered ? "in" : "NOT AT ALL");
    if (answered)
        std::printf(" %.1f ms", double(answer.nsecsElapsed()) / 1e6);
    std::printf("\n");

    // Only the tails, the connection and the answer decide the result. Rates, memory and the
    // window's visibility are printed for the reader to judge.
    const bool ok =
        sessionSame && promptSame && monitorSame && monitorEndsEmpty && connected && answered;
    std::printf("RESULT: %s\n", ok ? "pass" : "FAIL");
    return ok ? 0 : 1;
}
