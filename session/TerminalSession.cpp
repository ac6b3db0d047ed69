/*
 * Merges two streams into one terminal pane: bytes from the far end and text of the program's own.
 * farText() decodes the first and stamps lastFarTextMs; showOwn() queues the second in waitingOwn,
 * where it stays until the unfinished line ends, falls quiet or, for an echo, looks like a prompt.
 * ownTextTimer covers the quiet case. Both streams go to the view and then to the log. The
 * transfer watch reaches the session through callbacks set in the constructor.
 */
#include "session/TerminalSession.h"

#include "session/TypedLines.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDateTime>
#include <QTimer>
#include <cstring>

namespace {

constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Grey = 0xFF808080;

} // namespace

// The host index is clamped, -1 to 0 and too large a value to the last entry, because hostName()
// and others index settings.Hosts with it unchecked. `settings` and `idleBell` are kept by
// reference and must outlive the session.
TerminalSession::TerminalSession(SettingsStore& settings, IdleBell& idleBell, int host,
                                 const qint32* monitorColour, QObject* parent)
    : Session(parent), settings(settings), idleBell(idleBell),
      hostIndex(qBound(0, host, HostLimits::HostCount - 1)),
      terminalDecoder(LineDecoder::Kind::Terminal, &settings.Bells, &flags.EnableColour, &idleBell),
      monitorDecoder(LineDecoder::Kind::Monitor, &settings.Bells,
                     monitorColour ? monitorColour : &flags.EnableColour),
      yapp(*this), msClock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      ownTextTimer(new QTimer(this))
{
    ownTextTimer->setSingleShot(true);
    connect(ownTextTimer, &QTimer::timeout, this, &TerminalSession::ownTextTick);
    // The watch calls back only once the session is whole: the kind's own
    // answers are there by then.
    TransferWatch::Ends ends;
    // Goes through msClock at each call, so a clock given later to setClock() reaches the watch
    // too.
    ends.clock = [this] { return msClock(); };
    // Inside the lambda a bare `settings` would name the constructor's parameter, which is not
    // captured.
    ends.timeout = [this] { return this->settings.YAPPTimeout; };
    ends.unsent = [this] { return unsentBytes(); };
    ends.line = [this](const QString& text, quint32 colour, bool ownLine) {
        if (ownLine) {
            showLocalLine(text, colour);
            return;
        }
        showOwn([this, text, colour](TextRuns& runs) {
            terminalDecoder.localText(text, colour, false, runs);
        });
    };
    ends.echo = [this](const QString& text, quint32 colour) { showEcho(text, colour); };
    ends.sendLines = [this](QList<QByteArray>& lines) { sendLines(lines); };
    ends.connected = [this] { return isConnected(); };
    ends.receiver = [this] { return transferReceiver(); };
    ends.finished = [this](const QString& name, bool ended) {
        view->transferFinished(name, ended);
    };
    ends.stateChanged = [this] { transferStateChanged(); };
    watch = new TransferWatch(yapp, std::move(ends), this);
}

TerminalSession::~TerminalSession() = default;

void TerminalSession::setView(SessionObserver* v)
{
    view = v ? v : &nullView;
}

QString TerminalSession::hostName() const
{
    return QString::fromUtf8(settings.Hosts[hostIndex].params.HostName);
}

quint16 TerminalSession::hostPort() const
{
    return quint16(settings.Hosts[hostIndex].params.Port);
}

void TerminalSession::hostEdited()
{
    terminalDecoder.setFallbackCharset(settings.Hosts[hostIndex].charset);
    monitorDecoder.setFallbackCharset(settings.Hosts[hostIndex].charset);
}

void TerminalSession::setLogClock(std::function<QDateTime()> clock)
{
    // The first log takes a copy; moving here already would leave the second without the clock.
    terminalLog.setClock(clock);
    monitorLog.setClock(std::move(clock));
}

// ---- Transfers ----

YappEngine::Progress TerminalSession::transferProgress() const
{
    return watch->progress();
}

QString TerminalSession::transferStatus() const
{
    return watch->statusText();
}

void TerminalSession::cancelTransfer()
{
    watch->cancel();
}

QByteArray TerminalSession::yappPath() const
{
    return settings.YAPPPath;
}

qint64 TerminalSession::receiveLimit() const
{
    return settings.YAPPMaxReceive;
}

// ---- Typed lines ----

bool TerminalSession::holdWhileTransferring(const QByteArray& text)
{
    if (!transferRunning() || !isConnected())
        return false;
    inputHistory.file(text);
    idleBell.touch();
    watch->hold(TypedLines(text));
    return true;
}

TypedLineEnds TerminalSession::typedLineEnds(bool echo)
{
    // The lines go out at once; their echo may wait for the far end's line.
    return {[this] { idleBell.touch(); }, [this](const QByteArray& line) { sendTyped(line); },
            [this, echo](const QString& shown, quint32 colour) {
                // Text in SentLineColour is a sent line and goes through echoOf(); other text is
                // shown as it is. With `echo` false the text gets the shorter wait of the
                // program's messages.
                if (echo)
                    showEcho(colour == SentLineColour ? echoOf(shown) : shown, colour);
                else
                    showOwn([this, shown, colour](TextRuns& runs) {
                        terminalDecoder.localText(shown, colour, false, runs);
                    });
            }};
}

void TerminalSession::waitForLink(const QByteArray& text)
{
    for (const QByteArray& line : TypedLines(text)) {
        // "hello\r" is shown as "hello  (sent once connected)\r"; the queued copy keeps its CR for
        // sendTyped().
        waitingLines.append(line);
        QString shown = QString::fromUtf8(line);
        shown.chop(1); // its CR
        showEcho(shown + tr("  (sent once connected)\r"), Grey);
    }
}

void TerminalSession::sendLines(QList<QByteArray>& lines)
{
    // Without a connection the list stays as it was, so its lines can still go later.
    if (lines.isEmpty() || !isConnected())
        return;
    for (const QByteArray& line : qAsConst(lines)) {
        sendTyped(line);
        showEcho(echoOf(QString::fromUtf8(line)), SentLineColour);
    }
    lines.clear();
    typedLinesSent();
}

void TerminalSession::dropWaitingLines(const QString& why)
{
    if (waitingLines.isEmpty())
        return;
    //: %1: why the lines could not go (lowercase, "the connection failed")
    const QString dropped =
        tr("%n typed line(s) not sent: %1\r", "", int(waitingLines.size())).arg(why);
    // Emptied after the count is taken and before the report, since the view may call the session
    // again from inside it.
    waitingLines.clear();
    showLocalLine(dropped, Red);
}

// ---- The far end's text ----

void TerminalSession::farText(const char* data, int length, const QString& mark)
{
    lastFarTextMs = msClock();
    TextRuns runs;
    if (!waitingOwn.isEmpty() && length > 0) {
        // The line the program's own text waited for ends here: that text
        // follows it, before what comes after.
        const void* cr = std::memchr(data, '\r', size_t(length));
        // With "ok\rnext", head is 3: "ok\r" is shown, then the whole queue, then the remaining 4
        // bytes.
        if (cr) {
            const int head = int(static_cast<const char*>(cr) - data) + 1;
            terminalDecoder.decode(data, head, runs);
            view->terminalRuns(runs);
            logRuns(terminalLog, QStringLiteral("session"), runs, mark);
            runs.clear();
            showWaitingOwn();
            data += head;
            length -= head;
        }
    }
    if (length > 0)
        terminalDecoder.decode(data, length, runs);
    view->terminalRuns(runs);
    logRuns(terminalLog, QStringLiteral("session"), runs, mark);
    if (waitingOwn.isEmpty())
        return;
    // A line that now ends like a prompt takes the echo after it.
    showOwnThatMayGo();
    if (!waitingOwn.isEmpty())
        armOwnTimer();
}

// ---- The program's own text ----

bool TerminalSession::endsLikePrompt(const QByteArray& line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1) == ' ')
        --end;
    static const char promptEnds[] = {'>', '}', ':', '#', '?'};
    // An empty or all-space line leaves `end` at 0 and is no prompt; the test also keeps the index
    // from being -1. The array has no closing NUL, so sizeof is the number of bytes to search.
    return end > 0 && std::memchr(promptEnds, line.at(end - 1), sizeof promptEnds) != nullptr;
}

// The false given to localText() asks for no new line, so the echo lands right behind the prompt
// it answers.
void TerminalSession::showEcho(const QString& text, quint32 colour)
{
    showOwn([this, text,
             colour](TextRuns& runs) { terminalDecoder.localText(text, colour, false, runs); },
            true);
}

void TerminalSession::showStateLine(const QString& text, quint32 colour)
{
    showOwn(
        [this, text, colour](TextRuns& runs) {
            // lineOpen() is asked when the text is shown, not when it is queued: the far end's
            // line may have ended in between.
            terminalDecoder.localText(text, colour, terminalDecoder.lineOpen(), runs);
        },
        false, false);
}

void TerminalSession::showLocalLine(const QString& text, quint32 colour)
{
    showOwn([this, text, colour](TextRuns& runs) {
        terminalDecoder.localText(text, colour, terminalDecoder.lineOpen(), runs);
    });
}

void TerminalSession::showMessage(const QByteArray& text)
{
    showOwn([this, text](TextRuns& runs) {
        if (terminalDecoder.lineOpen())
            terminalDecoder.localText(QString(), TextRun::NoColour, true, runs);
        terminalDecoder.decode(text.constData(), text.size(), runs);
    });
}

bool TerminalSession::ownTextWaits(const OwnText& own) const
{
    if (terminalDecoder.PendingLength() == 0 || lastFarTextMs < 0)
        return false;
    // After 600 ms of quiet behind "hello wor" a message may go, as 600 is past 500, but an echo
    // waits on towards 5000. A prompt frees the echo at once, while a message still sits out its
    // 500 ms.
    const qint64 quiet = msClock() - lastFarTextMs;
    if (own.echo)
        return !endsLikePrompt(terminalDecoder.pendingBytes()) && quiet < EchoQuietMs;
    return quiet < LineQuietMs;
}

void TerminalSession::showOwn(std::function<void(TextRuns&)> show, bool echo, bool said)
{
    // Behind whatever waits already: the program's text keeps its order.
    waitingOwn.append({std::move(show), echo, said});
    showOwnThatMayGo();
    if (!waitingOwn.isEmpty())
        armOwnTimer();
}

void TerminalSession::showWaitingOwn()
{
    // The queue is taken over first, so text added by a view reacting to these reports starts a
    // new queue and leaves this loop undisturbed. ownTextWaits() is not asked: nothing here is
    // held back.
    const QList<OwnText> waiting = std::move(waitingOwn);
    waitingOwn.clear();
    for (const OwnText& own : waiting) {
        TextRuns runs;
        own.show(runs);
        // A line not to be read out takes the echo's way to the view.
        reportTerminal(runs, own.echo || !own.said);
    }
}

void TerminalSession::showOwnThatMayGo()
{
    // Stops at the first entry that must wait, even if a later one could go: a message behind a
    // waiting echo waits with it.
    while (!waitingOwn.isEmpty() && !ownTextWaits(waitingOwn.constFirst())) {
        const OwnText own = waitingOwn.takeFirst();
        TextRuns runs;
        own.show(runs);
        reportTerminal(runs, own.echo || !own.said);
    }
}

void TerminalSession::armOwnTimer()
{
    // The queue must not be empty here; its first entry sets the wait, since nothing behind it can
    // go earlier.
    const int hold = waitingOwn.constFirst().echo ? EchoQuietMs : LineQuietMs;
    // An echo whose last far-end bytes came 1200 ms ago gets 5000 - 1200 = 3800 ms. The bounds
    // give an overdue entry 1 ms and keep a clock that stepped back from stretching the wait
    // beyond `hold`.
    const qint64 left = hold - (msClock() - lastFarTextMs);
    ownTextTimer->start(int(qBound(qint64(1), left, qint64(hold))));
}

void TerminalSession::ownTextTick()
{
    // Entries can remain: a message that goes after 500 ms may leave an echo that needs 5000, and
    // a coarse timer may fire slightly early.
    showOwnThatMayGo();
    if (!waitingOwn.isEmpty())
        armOwnTimer();
}

// ---- Output ----

void TerminalSession::reportTerminal(const TextRuns& runs, bool echo)
{
    if (echo)
        view->echoRuns(runs);
    else
        view->terminalRuns(runs);
    logRuns(terminalLog, QStringLiteral("session"), runs, ownMark());
}

void TerminalSession::reportMonitor(const TextRuns& runs)
{
    view->monitorRuns(runs);
    logRuns(monitorLog, QStringLiteral("monitor"), runs, QString());
}

QString TerminalSession::logFolder() const
{
    // One folder per host entry and port: two servers on one machine keep apart.
    return SessionLog::hostFolder(hostName(), hostPort());
}

// A failing log can lead back here through showLocalLine() and reportTerminal(); the nesting ends
// because SessionLog notes the failed day before it returns the message. A monitor log's failure
// goes to the terminal log.
void TerminalSession::logRuns(SessionLog& log, const QString& name, const TextRuns& runs,
                              const QString& mark)
{
    const QString failed = log.addUnder(logFolder(), name, runs, settings.KeepLogs != 0, mark);
    // The message is logged too, which is dropped for the rest of the day
    // rather than reported again.
    if (!failed.isEmpty())
        showLocalLine(failed, Red);
}
