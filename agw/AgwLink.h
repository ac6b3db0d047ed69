#pragma once

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"
#include "session/ReconnectBackoff.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class AgwPeer;
class QTcpSocket;
class QTimer;

// One TCP connection to one AGWPE server (Direwolf and the like), shared by
// every tab and inbound session of that host: it asks the version and the
// radio ports, registers the operator's call, keeps monitoring on while
// anyone wants it, and hands each connected-mode frame to the AgwPeer of its
// two calls. Monitor frames and incoming calls go out as signals; so does
// every frame, for whoever watches the channel. No widgets.
class AgwLink : public QObject {
    Q_OBJECT

public:
    struct Server {
        QString address;
        quint16 port = 8000;
        QByteArray call;        // the operator's call, registered with X
        QByteArray user;        // for P, sent only with a password
        QByteArray password;    // empty: no login
        bool reconnect = false; // connect again by itself after the link ends
    };
    enum class State { Down, Connecting, Up };

    explicit AgwLink(QObject* parent = nullptr);
    ~AgwLink() override;

    // Where to connect; takes effect at the next open().
    void setServer(const Server& server);
    const Server& server() const { return where; }
    // Connects unless connected or connecting.
    void open();
    // Ends the connection (and a pending reconnect); every peer is told.
    void close();
    State state() const { return linkState; }
    bool isUp() const { return linkState == State::Up; }
    // X answered 1 for the operator's call.
    bool isRegistered() const { return registered; }
    // The radio ports as G named them, in order.
    QStringList ports() const { return portNames; }
    // Why the last connection ended, or failed; empty while none did.
    QString endReason() const { return lastReason; }

    // Monitoring is on while at least one wants it: each true is matched by
    // one false.
    void wantMonitor(bool on);
    int monitorWanted() const { return monitorCount; }

    // Frames to the server; nothing while the link is down. Returns whether
    // it was written.
    bool send(const AgwFrame& frame);
    // A UI frame from `from` to `to` on radio `port`, through up to 7
    // digipeaters (M without them, V with them).
    bool sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via, const QByteArray& text, quint8 pid);
    // Connect (C, or v through digipeaters) and disconnect (d) requests.
    bool sendConnect(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via);
    // The radio ports of a G answer's text "N;first;second;": the count is
    // trusted, entries past it are not ports, missing ones are named "Port n".
    static QStringList portList(const QByteArray& text);
    // The digipeater list as V and v frames carry it.
    static QByteArray viaField(const QList<QByteArray>& via);

    // Connected-mode links carried here. Not owned; detach before deleting.
    void attach(AgwPeer* peer);
    void detach(AgwPeer* peer);
    bool hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const;

    // Time before an open connection that answers nothing is given up.
    void setAnswerTimeout(int milliseconds);
    static constexpr int DefaultAnswerTimeoutMs = 10000;
    // The wait before reconnecting, in ms, from ReconnectBackoff's seconds;
    // tests shorten it.
    void setReconnectScale(int msPerSecond) { reconnectMsPerSecond = msPerSecond; }
    // Whether a reconnect waits for its time: after the server went away
    // unasked, never after close().
    bool reconnectPending() const;

signals:
    void stateChanged();
    void portsChanged();
    // X answered: registered or not, with the message to show when not.
    void registration(bool ok, const QString& message);
    // A U, I, S or T frame while monitoring.
    void monitorFrame(const AgwFrame& frame);
    // A station connected to the operator's call: the C frame, CallFrom
    // being the caller. No peer has the pair yet.
    void incomingCall(const AgwFrame& frame);
    // Every frame received, before it is handled.
    void frameReceived(const AgwFrame& frame);
    // The connection ended or failed, with a message for the operator.
    void linkEnded(const QString& reason);

private:
    void connected();
    void readyRead();
    void handle(const AgwFrame& frame);
    void ended(const QString& reason);
    void socketError();
    AgwPeer* peerOf(const AgwFrame& frame) const;
    void parsePorts(const QByteArray& text);

    Server where;
    QTcpSocket* socket;
    QTimer* answerTimer;
    QTimer* reconnectTimer;
    ReconnectBackoff backoff;
    AgwFrameReader reader;
    State linkState = State::Down;
    bool registered = false;
    bool answered = false; // the server answered since the connection came up
    bool closing = false;  // close() asked for the end
    int monitorCount = 0;
    int reconnectMsPerSecond = 1000;
    QStringList portNames;
    QString lastReason;
    QList<AgwPeer*> peers;
};
