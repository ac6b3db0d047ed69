#pragma once

#include "settings/HostParams.h"

#include <QByteArray>

class QTcpSocket;

// The one connection to the node: connecting to a host entry, the login block,
// the keepalive and the guarded writes every other part sends through.
// The socket belongs to the main window; this only uses it.
class NodeSession {
public:
    static constexpr int KeepaliveTicks = 55;   // ticks of 10 s without session text
    static constexpr int TimerInterval = 10000; // ms

    explicit NodeSession(QTcpSocket* socket);

    bool isConnected() const;

    // Write only while connected; otherwise write nothing and return 0 / false.
    int SocketWrite(const char* data, int length);
    int SocketWrite(const QByteArray& data) { return SocketWrite(data.constData(), data.size()); }
    bool SocketFlush();

    // Ends any connection or attempt at once, then connects to the entry.
    void connectTo(const HostParams& host);

    // "%s\r%s\rKESTRALINK\r": user, password and the application tag.
    static QByteArray LoginBlock(const QByteArray& user, const QByteArray& password);

    // One tick of the keepalive timer. Counts only while connected in chat
    // mode; on the 55th tick sends one NUL byte. Returns true when it did.
    bool keepaliveTick(bool chatMode);

    int KeepaliveCount = 0;

private:
    QTcpSocket* socket;
};
