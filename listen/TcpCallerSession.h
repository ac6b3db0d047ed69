#pragma once

#include "session/CommandHistory.h"
#include "session/Session.h"
#include "session/SessionLog.h"
#include "session/SessionObserver.h"
#include "stream/PendingLine.h"
#include "yapp/YappHost.h"

#include <QByteArray>
#include <QDateTime>
#include <array>

class QTcpSocket;
class QTimer;
class SettingsStore;
class TerminalOutput;

// One caller that reached the listen port over TCP: its connection, the wait
// for its call (the first data it sends), the call, the decoder of what it
// sends, its log and its command history. No widgets: what is to be shown
// goes to the view (SessionObserver), the caller's text as terminalRuns, the
// echo of typed lines and the program's own lines as echoRuns.
//
// The session is made for one connection and never given another: once its
// caller has left, it keeps the call and the address for the window that
// still shows what was said.
class TcpCallerSession : public Session, private YappHost {
    Q_OBJECT

public:
    static constexpr int TitleLimit = 127; // bytes of a composed window title
    // At most this many CR or LF bytes end the call data: the caller's line end.
    static constexpr int CallLineEndBytes = 2;
    // What an inbound log line starts with for the program's own side.
    static constexpr char OursMark[] = "ours";

    // Takes `socket`, connected, as its child; `output` gives the clock,
    // the bell flags and the idle bell. Neither is owned.
    TcpCallerSession(QTcpSocket* socket, SettingsStore& settings, TerminalOutput& output,
                     QObject* parent = nullptr);
    ~TcpCallerSession() override;

    // Starts the wait for the call: the first data ends it early; otherwise
    // the call is whatever has come when `milliseconds` have passed.
    void awaitCall(int milliseconds);

    // The call in a caller's first data: without the line end (up to
    // CallLineEndBytes CR or LF bytes, in any order) and up to its first NUL.
    static QByteArray callFromFirstData(QByteArray data);
    // The caller's address as the operator knows it: the server listens on
    // IPv6 and IPv4 at once, so an IPv4 caller arrives IPv4-mapped.
    static QByteArray addressOf(const QTcpSocket& socket);

    // The connection; null once the caller has left.
    QTcpSocket* socket() const { return clientSocket; }
    // Bytes shown as if the caller had sent them.
    void writeAsReceived(const char* data, int length) override
    {
        showReceived(QByteArray(data, length));
    }
    bool awaitingCall() const { return waiting; }
    // The wait ended with nothing from the caller: its first data, when it
    // comes before the operator sends a line, is its call.
    bool callStillToCome() const { return stillToCome; }
    // The call as it came (empty while awaited, or when the caller sent
    // none), "<address>:<port>", the time it connected, the port of ours it
    // came in on.
    QString call() const { return callText; }
    QString peer() const { return peerText; }
    QDateTime since() const { return arrived; }
    int listenPort() const { return port; }
    bool hasLeft() const { return left; }
    // The call, or the address when it sent none.
    QString callerName() const { return callText.isEmpty() ? peerText : callText; }
    // The window's title: "Inward Connect from <address>:<port> Call <call>"
    // while connected (the call cut to TitleLimit bytes), "<caller> (left)"
    // once it has gone.
    QString title() const;
    // The pane's log: it takes the runs the view was given.
    SessionLog& log() { return paneLog; }

    // Session
    void setView(SessionObserver* observer) override;
    // A caller uses no host entry of ours.
    int host() const override { return -1; }
    bool isConnected() const override;
    bool isActive() const override { return clientSocket != nullptr; }
    QString hostName() const override { return peerText; }
    quint16 hostPort() const override { return quint16(port); }
    QString peerName() const override { return callerName(); }
    QString statusText() const override;
    void hostEdited() override {}
    // The typed lines go to the caller; an inbound caller cannot be called
    // back, so while it is not connected the line just says so.
    void returnPressed(const QByteArray& text) override;
    void Disconnect() override;
    CommandHistory& history() override { return inputHistory; }
    void showLocalLine(const QString& text, quint32 colour) override;
    // A TCP caller sends no files by YAPP.
    bool transferRunning() const override { return false; }
    QString transferStatus() const override { return {}; }
    YappEngine::Progress transferProgress() const override { return {}; }
    void cancelTransfer() override {}
    void beginFileChoice() override {}
    void fileChosen(const QByteArray&) override {}
    YappEngine& yappEngine() override { return yapp; }
    MonitorFlags& monitorFlags() override { return flags; }
    void monitorFlagsChanged() override {}
    const PortItem& portItem(int index) const override { return ports[size_t(index & 31)]; }

signals:
    // The wait ended and the caller is named by `known`: its call, or its
    // address when it sent nothing in time.
    void callTaken(const QString& known);
    // A caller known by its address sent its call after all.
    void namedLate(const QString& known);
    // The connection ended; the session stays, without it.
    void callerLeft();
    // The call was taken or the caller left: lists and titles read it anew.
    void changed();

private:
    void readyRead();
    void stateChanged(int socketState);
    void endCallWait();
    // `data`, the caller's first, names it: title and log.
    void takeCall(const QByteArray& data, bool late);
    void end();
    void showReceived(const QByteArray& data);
    // `echo`: the program's own text (typed lines, messages), in the log as ours.
    void report(const TextRuns& runs, bool echo, const QString& mark);

    // YappHost: never used, no transfer runs.
    int write(const char*, int) override { return 0; }
    bool flush() override { return false; }
    void showMessage(const QByteArray&) override {}
    void sendMonitorCommand() override {}
    void sendMonitorOff() override {}
    void pause(int) override {}
    QByteArray yappPath() const override { return {}; }

    SettingsStore& settings;
    TerminalOutput& output;
    QTcpSocket* clientSocket;
    QTimer* callTimer;
    bool waiting = false;
    bool stillToCome = false;
    bool left = false;
    QByteArray titleCall;
    QString callText;
    QString peerText; // the caller's address and port
    QDateTime arrived;
    int port = 0;
    NullSessionObserver nullView;
    SessionObserver* view = &nullView;
    CommandHistory inputHistory;
    PendingLine pending;
    SessionLog paneLog;
    MonitorFlags flags;
    std::array<PortItem, MonitorLimits::PortCount> ports{};
    YappEngine yapp;
};
