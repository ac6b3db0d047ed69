#include "RawCopy.h"

#include "EventWait.h"
#include "SocketTap.h"

bool RawCopy::open(QString* error)
{
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        *error = QStringLiteral("raw copy: cannot listen: %1").arg(server.errorString());
        return false;
    }
    sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!EventWait::until(
            [&] {
                return sender.state() == QAbstractSocket::ConnectedState &&
                       server.hasPendingConnections();
            },
            TimeoutMs)) {
        *error = QStringLiteral("raw copy: the pair did not connect");
        return false;
    }
    receiver = server.nextPendingConnection();
    scratch.resize(ReadChunk);
    QObject::connect(receiver, &QIODevice::readyRead, receiver, [this] {
        for (qint64 got; (got = receiver->read(scratch.data(), ReadChunk)) > 0;)
            received += got;
    });
    return true;
}

qint64 RawCopy::copy(const QByteArray& bytes)
{
    received = 0;
    const qint64 start = SocketTap::now();
    sender.write(bytes);
    if (!EventWait::until([&] { return received >= bytes.size(); }, TimeoutMs))
        return -1;
    return SocketTap::now() - start;
}
