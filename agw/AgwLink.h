#pragma once

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"
#include "agw/Ax25Carrier.h"
#include "session/ReconnectBackoff.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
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
class AgwLink : public Ax25Carrier {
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
    explicit AgwLink(QObject* parent = nullptr);
    ~AgwLink() override;

    // Where to connect; takes effect at the next open().
    void setServer(const Server& server);
    const Server& server() const { return where; }
    // Ax25Carrier. configure() takes the entry's address, AGWPE port, call,
    // password and reconnect switch; open() connects to the server; the call
    // is registered when X answers 1; the ports are those G named.
    void configure(const SettingsStore& settings, int host) override;
    void open() override;
    void close() override;
    State state() const override { return linkState; }
    bool isRegistered() const override { return registered; }
    QStringList ports() const override { return portNames; }
    QString endReason() const override { return lastReason; }
    bool endedUnreached() const override { return lastUnreached; }
    bool reconnectPending() const override;
    int reconnectSecondsLeft() const override { return reconnectLeft; }
    void wantMonitor(bool on) override;
    int monitorWanted() const override { return monitorCount; }
    // Any frame to the server; nothing while the link is down. Returns
    // whether it was written.
    bool send(const AgwFrame& frame) override;
    // M without digipeaters, V with them.
    bool sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via, const QByteArray& text, quint8 pid) override;
    // C, or v through digipeaters.
    bool sendConnect(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via) override;
    // The radio ports of a G answer's text "N;first;second;": the count is
    // trusted, entries past it are not ports, missing ones are named "Port n".
    static QStringList portList(const QByteArray& text);
    // The digipeater list as V and v frames carry it.
    static QByteArray viaField(const QList<QByteArray>& via);

    void attach(AgwPeer* peer) override;
    void detach(AgwPeer* peer) override;
    bool hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const override;

    // Time before an open connection that answers nothing is given up.
    void setAnswerTimeout(int milliseconds);
    static constexpr int DefaultAnswerTimeoutMs = 10000;
    // The length of a second of the reconnect countdown, in ms; tests
    // shorten it.
    void setReconnectScale(int msPerSecond) { reconnectMsPerSecond = msPerSecond; }

signals:
    // Every frame received, before it is handled.
    void frameReceived(const AgwFrame& frame);

private:
    void connected();
    void readyRead();
    void handle(const AgwFrame& frame);
    void ended(const QString& reason, bool unreached = false);
    void socketError();
    AgwPeer* peerOf(const AgwFrame& frame) const;
    void parsePorts(const QByteArray& text);

    Server where;
    QTcpSocket* socket;
    QTimer* answerTimer;
    QTimer* reconnectTimer; // a tick for each second of the countdown
    QElapsedTimer upTime;   // since the link came up
    ReconnectBackoff backoff;
    AgwFrameReader reader;
    State linkState = State::Down;
    bool registered = false;
    bool answered = false; // the server answered since the connection came up
    bool closing = false;  // close() asked for the end
    int monitorCount = 0;
    int reconnectMsPerSecond = 1000;
    int reconnectLeft = 0; // seconds before the next attempt; 0: none waits
    bool returning = false; // the link went unasked and is being made again
    QStringList portNames;
    QString lastReason;
    bool lastUnreached = false;
    QList<AgwPeer*> peers;
};
