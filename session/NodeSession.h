#pragma once

#include "session/ReconnectBackoff.h"
#include "session/TerminalSession.h"
#include "stream/ReceiveDemux.h"
#include "stream/ReceiveSink.h"

#include <QAbstractSocket>
#include <QList>
#include <array>
#include <functional>

class IdleBell;
class QTcpSocket;
class QTimer;
class SettingsStore;

// One connection to a node and everything that belongs to it: the socket,
// the login, the keepalive, the received stream with its framing state, the
// YAPP engine, the two panes' line decoders, the monitor flags of its host
// and the monitor command, the port items, the command history and the
// automatic reconnect of hosts that ask for it. It shows
// nothing itself: it reports to its SessionObserver. Several can run at once;
// they share the settings store and the idle bell, nothing else.
class NodeSession : public TerminalSession, private ReceiveSink {
    Q_OBJECT

public:
    static constexpr int KeepaliveTicks = 55;   // ticks of 10 s without session text
    static constexpr int TimerInterval = 10000; // ms
    static constexpr int SendPathLimit = 256;   // a chosen path must be shorter than this

    // Neither is owned; both outlive the session.
    NodeSession(SettingsStore& settings, IdleBell& idleBell, QObject* parent = nullptr);
    ~NodeSession() override;

    bool isConnected() const override;
    // Connecting, connected, or waiting to connect again by itself.
    bool isActive() const override;
    // For the status bar: "HOST:PORT  connected for HH:MM", "...  connecting",
    // "...  disconnected: REASON", or "Not connected".
    QString statusText() const override;
    QString disconnectReason() const override;

    // Makes entry i this session's host (and CurrentHost), loads its monitor
    // flags, ends any connection and connects.
    bool Connect(int i) override;
    // The operator's Disconnect: ends the link or the attempt, stops a
    // pending reconnect, and none follows until the operator connects again.
    void Disconnect() override;

    // Automatic reconnect, for a host entry with reconnect set: after the
    // operator connected (Connect, or Return while not connected), a link
    // that ends or an attempt that fails is followed by another attempt
    // after ReconnectBackoff's waits, until Disconnect. Counted on the
    // session's clock (setClock).
    bool reconnectPending() const override { return reconnectAtMs >= 0; }
    // Whole seconds until the pending attempt, rounded up; 0 when none is.
    int reconnectSecondsLeft() const override;
    // One tick of the countdown: reports each new second, and starts the
    // attempt once its time has come. A timer calls it every ReconnectTickMs
    // while an attempt is pending; tests call it after moving the clock.
    void reconnectTick();
    static constexpr int ReconnectTickMs = 1000;
    // Return in the input line: files the line, sends it (each LF-separated
    // piece with a CR) and echoes it; while not connected, connects again
    // and keeps the lines, which go out after that connection's login and
    // monitor command (dropped, with a message, if it fails).
    void returnPressed(const QByteArray& text) override;
    // One tick of the keepalive timer: after KeepaliveTicks quiet ones, with
    // Chat Terminal Mode on, a NUL byte keeps the link alive.
    void keepaliveTick() override;
    // Ticks since session text last came or the last keepalive went.
    int quietTicks() const { return quietTickCount; }

    // Write only while connected; otherwise write nothing and return 0 / false.
    int SocketWrite(const char* data, int length);
    int SocketWrite(const QByteArray& data) { return SocketWrite(data.constData(), data.size()); }
    bool SocketFlush();
    bool flushQueued() override { return SocketFlush(); }
    // Flushed, disconnected and the socket closed at once.
    void endNow() override;
    bool monitorsNodeBroadcasts() const override { return true; }

    // Monitor control.
    void SendMonitorCommand();
    void LoadMonitorFlags(int host);
    // A monitor toggle changed a flag (or a port bit): resend the command.
    void monitorFlagsChanged() override { SendMonitorCommand(); }
    const PortItem& portItem(int index) const override { return ports[size_t(index)]; }

    // Send File: the monitor stream stops while the operator chooses; then
    // the chosen file (UTF-8 path, empty when none was chosen) is sent.
    void beginFileChoice() override;
    void fileChosen(const QByteArray& path) override;

    // The node's session text to the terminal pane.
    void WriteToTerminalPane(const char* data, int length);

    QTcpSocket* clientSocket() const override { return socket; }

    // The protocol's pauses hold the wire: what is sent meanwhile waits, and
    // received data is read after it. With an observer set (tests), it is
    // told each pause and the pause lasts no time.
    void setPause(std::function<void(int)> observer) override
    {
        pauseObserver = std::move(observer);
    }
    // How a pause is timed: called with its length and what ends it. The
    // default is a timer of that length.
    using PauseTimer = std::function<void(int milliseconds, std::function<void()> release)>;
    void setPauseTimer(PauseTimer timer) { pauseTimer = std::move(timer); }
    // What a sending transfer may leave unsent at the node at once.
    static constexpr int SendWindow = 2048;

    // "%s\r%s\rKESTRALINK\r": user, password and the application tag.
    static QByteArray LoginBlock(const QByteArray& user, const QByteArray& password);

private slots:
    void displayError(QAbstractSocket::SocketError socketError);

private:
    void connected();
    void disconnected();
    void readyRead();
    // The operator's own call (the host's user name) in the node's text.
    void noteMentions(const char* data, int length);
    void connectTo(int i);
    // The operator asked for a connection: a failure may be retried.
    void operatorConnects();
    // The socket has become unconnected after a link or an attempt.
    void linkEnded();
    void cancelReconnect();
    bool reconnectWanted() const;
    // The link ends (the node closed it, it broke, Disconnect, the tab or the
    // program closes): a running transfer ends with it, `reason` shown, and
    // a protocol pause that still holds the wire is over.
    void transferEndsWithLink(const QByteArray& reason);

    // ReceiveSink
    bool transferActive() const override { return yapp.takesBytes(); }
    int yappBytes(const char* data, int length) override;
    bool yappFrameBoundary() const override;
    void startYappReceive() override;
    void sessionText(const char* data, int length) override;
    void sessionActivity() override;
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override;
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;

    // YappHost
    int write(const char* data, int length) override;
    bool flush() override;
    void sendMonitorCommand() override;
    void sendMonitorOff() override;
    void pause(int milliseconds) override;
    int sendRoom() const override;

    // TerminalSession
    void sendTyped(const QByteArray& line) override { SocketWrite(line); }
    void typedLinesSent() override { SocketFlush(); }
    // Bytes written but not yet taken by the node.
    qint64 unsentBytes() const override;

    // Writes that the wire hold keeps back, in order; an empty entry with a
    // length is a further pause.
    struct HeldWrite {
        QByteArray bytes;
        int pauseMs = 0;
    };
    void holdWire(int milliseconds);
    void releaseWire();
    // Ends a hold and forgets what it kept back, for a link that is gone.
    void dropWireHold();
    int writeNow(const char* data, int length);
    // Why the link ended, as the socket tells it.
    QString reasonOf(QAbstractSocket::SocketError error) const;
    // The socket's error since the link came up, if any.
    QAbstractSocket::SocketError linkError = QAbstractSocket::UnknownSocketError;
    QTcpSocket* socket;
    ReceiveDemux demux;
    int quietTickCount = 0;
    std::array<PortItem, MonitorLimits::PortCount> ports{};
    std::function<void(int)> pauseObserver;
    PauseTimer pauseTimer;
    ReconnectBackoff backoff;
    QTimer* reconnectTimer = nullptr;
    qint64 reconnectAtMs = -1; // when the pending attempt starts; -1: none
    int shownSecondsLeft = 0;
    qint64 connectedAtMs = -1;    // when the link that is up came up; -1: none
    QString endReason;            // why the last connection ended; empty: none ended
    bool endedByOperator = false; // the last one ended by the operator's Disconnect
    QByteArray mentionTail;       // the end of the last session text, for a call cut between reads
    bool retryAllowed = false;    // the operator connected and has not disconnected since
    QList<HeldWrite> heldWrites;
    bool wireHeld = false;
    int wireHolds = 0;        // counts holds, so that a dropped hold's release ends no later one
    bool drainQueued = false; // a read of what the socket still holds is on its way
    bool draining = false;    // readyRead is reading from the socket
};
