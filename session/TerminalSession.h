#pragma once

#include "monitor/MonitorFlags.h"
#include "session/CommandHistory.h"
#include "session/EnterTypedLine.h"
#include "session/Session.h"
#include "session/SessionLog.h"
#include "session/SessionObserver.h"
#include "session/TransferWatch.h"
#include "stream/LineDecoder.h"
#include "yapp/YappEngine.h"
#include "yapp/YappHost.h"

#include <QList>
#include <functional>

class IdleBell;
class QTimer;
class SettingsStore;

// What every session with a terminal pane does alike, whatever carries its
// bytes: the two panes' line decoders and logs, the far end's text and the
// program's own text around it (echoes and messages that never cut the far
// end's unfinished line), the lines typed while the link is not up yet, the
// lines held while a file goes, and the YAPP engine with its transfer watch.
// A kind of session adds how it connects and how a typed line goes out.
class TerminalSession : public Session, protected YappHost {
    Q_OBJECT

public:
    // The program's own messages wait while the far end's line is still
    // growing, so as never to cut it: they follow the line once that ends,
    // or once no bytes came for this long.
    static constexpr int LineQuietMs = 500;
    // The echo of a typed line waits longer: a slow link leaves gaps of
    // seconds inside one of the far end's lines. Behind an unfinished line
    // that ends like a prompt it shows at once; behind any other it waits
    // for the line's CR, or until no bytes came for this long.
    static constexpr int EchoQuietMs = 5000;
    static constexpr int TransferTickMs = TransferWatch::TickMs;
    // After a cancel, this long without frames ends the wait for the far
    // station's frames still on their way.
    static constexpr int DrainQuietMs = TransferWatch::DrainQuietMs;

    // The far end's unfinished line ends like a prompt ("SIM} ", "=>",
    // "Cmd:", "#", "Continue? "): its last byte, trailing spaces passed
    // over, is one of > } : # ?. A line ending in a space after a word is
    // text cut at a word's end, not a prompt.
    static bool endsLikePrompt(const QByteArray& line);

    ~TerminalSession() override;

    // Session
    void setView(SessionObserver* view) override;
    int host() const override { return hostIndex; }
    QString hostName() const override;
    // The port this session's host entry names.
    quint16 hostPort() const override;
    // The host entry's character set applies from the next byte on, the
    // line waiting to be completed too.
    void hostEdited() override;
    CommandHistory& history() override { return inputHistory; }
    // Never glued onto the far end's prompt or a line still on its way.
    void showLocalLine(const QString& text, quint32 colour) override;
    bool transferRunning() const override { return yapp.transferActive(); }
    QString transferStatus() const override;
    YappEngine::Progress transferProgress() const override;
    // "Cancel Transfer", Escape: the far station is told, nothing is kept,
    // held lines are dropped.
    void cancelTransfer() override;
    YappEngine& yappEngine() override { return yapp; }
    MonitorFlags& monitorFlags() override { return flags; }
    void writeAsReceived(const char* data, int length) override { farText(data, length); }

    // Milliseconds of a steady clock, for the transfer's rate, its stall
    // timeout, the quiet of the far end's line and the reconnect countdown;
    // tests move it by hand.
    void setClock(std::function<qint64()> clock) { msClock = std::move(clock); }
    // The local time the session logs stamp and date their lines with.
    void setLogClock(std::function<QDateTime()> clock);
    // Shows what waited, when the far end's line has fallen quiet. A timer
    // calls it; tests call it after moving the clock.
    void ownTextTick();
    // One turn of the transfer's timer: the next data frames, the stall
    // check, the rate.
    void transferTick() { watch->tick(); }
    // Bytes of the far end's line that has not ended yet (a prompt, a line
    // still arriving).
    int pendingLineBytes() const { return terminalDecoder.PendingLength(); }

protected:
    // `monitorColour`: whether the monitor pane reads colour codes (the
    // flags' EnableColour when null). Neither reference is owned.
    TerminalSession(SettingsStore& settings, IdleBell& idleBell, int host,
                    const qint32* monitorColour = nullptr, QObject* parent = nullptr);

    // ---- What a kind of session says ----
    // One typed line (with its CR) to the far end.
    virtual void sendTyped(const QByteArray& line) = 0;
    // After sendLines() wrote its lines: what the wire keeps goes now.
    virtual void typedLinesSent() {}
    // Bytes written but not yet taken by the far end.
    virtual qint64 unsentBytes() const = 0;
    // A sent line as the pane shows it.
    virtual QString echoOf(const QString& line) const { return line; }
    // Who took the bytes a send counts, for the status and the summary.
    virtual QString transferReceiver() const { return QStringLiteral("the node"); }
    // A transfer started or ended.
    virtual void transferStateChanged() { view->stateChanged(); }
    // The folder of the logs under the logs' root.
    virtual QString logFolder() const;
    // Who wrote the program's own text, for the log (SessionLog::add).
    virtual QString ownMark() const { return QString(); }

    // ---- The far end's text ----
    // Session text for the terminal pane; `mark` names its writer in the log.
    void farText(const char* data, int length, const QString& mark = QString());

    // ---- The program's own text ----
    // Shown now, after what waits, or, while the far end's line grows,
    // queued to be shown in order. `echo`: what the operator typed; `said`:
    // read out (a change of state the view says itself is not).
    void showOwn(std::function<void(TextRuns&)> show, bool echo = false, bool said = true);
    // `text` in `colour`, as the echo of what the operator typed.
    void showEcho(const QString& text, quint32 colour);
    // The program's line for a change of state (a reconnect, a failure): not
    // read out, since the view says the state with its reason.
    void showStateLine(const QString& text, quint32 colour);
    // What waits, at once: the far end's line will not go on.
    void showWaitingOwn();
    // What the panes are given goes to the view and, with KeepLogs, to the
    // pane's log; a log that fails says so in the terminal pane.
    void reportTerminal(const TextRuns& runs, bool echo = false);
    void reportMonitor(const TextRuns& runs);

    // ---- Typed lines ----
    // A transfer runs: the typed text is filed and held until it ends.
    bool holdWhileTransferring(const QByteArray& text);
    // Where EnterTypedLine sends a line and its echo; `echo` false: the
    // message of a line not sent is no echo.
    TypedLineEnds typedLineEnds(bool echo = true);
    // Lines typed before the link is up, sent by sendLines(waitingLines)
    // once it is: kept and echoed as waiting.
    void waitForLink(const QByteArray& text);
    // Sends and echoes `lines` in order while connected, and empties it.
    void sendLines(QList<QByteArray>& lines);
    void dropWaitingLines(const QString& why);

    // YappHost
    // Read like the far end's text, but on a line of its own.
    void showMessage(const QByteArray& text) override;
    QByteArray yappPath() const override;
    qint64 receiveLimit() const override;

    SettingsStore& settings;
    IdleBell& idleBell;
    int hostIndex;
    NullSessionObserver nullView;
    SessionObserver* view = &nullView;
    MonitorFlags flags;
    CommandHistory inputHistory;
    LineDecoder terminalDecoder;
    LineDecoder monitorDecoder;
    SessionLog terminalLog;
    SessionLog monitorLog;
    YappEngine yapp;
    std::function<qint64()> msClock;
    TransferWatch* watch;
    QList<QByteArray> waitingLines; // typed before the link was up, sent once it is

private:
    struct OwnText {
        std::function<void(TextRuns&)> show;
        bool echo = false;
        bool said = true;
    };
    void logRuns(SessionLog& log, const QString& name, const TextRuns& runs, const QString& mark);
    // `own` may not be shown yet: the far end's line it would cut is unfinished.
    bool ownTextWaits(const OwnText& own) const;
    // Shows what waits, in order, up to the first that must wait on.
    void showOwnThatMayGo();
    void armOwnTimer();

    QList<OwnText> waitingOwn; // the program's text waiting for the far end's line
    QTimer* ownTextTimer;
    qint64 lastFarTextMs = -1; // when the far end's text last arrived
};
