#include "session/NodeSession.h"

#include <QTcpSocket>

NodeSession::NodeSession(QTcpSocket* socket) : socket(socket) {}

bool NodeSession::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

int NodeSession::SocketWrite(const char* data, int length)
{
    if (!isConnected())
        return 0;
    return int(socket->write(data, length));
}

bool NodeSession::SocketFlush()
{
    if (!isConnected())
        return false;
    return socket->flush();
}

void NodeSession::connectTo(const HostParams& host)
{
    socket->abort();
    socket->connectToHost(QString::fromUtf8(host.HostName), quint16(host.Port),
                          QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

QByteArray NodeSession::LoginBlock(const QByteArray& user, const QByteArray& password)
{
    return user + '\r' + password + "\rKESTRALINK\r";
}

bool NodeSession::keepaliveTick(bool chatMode)
{
    if (!isConnected() || !chatMode)
        return false;
    if (++KeepaliveCount < KeepaliveTicks)
        return false;
    KeepaliveCount = 0;
    const char keepalive = 0;
    SocketWrite(&keepalive, 1);
    return true;
}
