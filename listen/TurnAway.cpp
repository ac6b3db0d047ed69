#include "listen/TurnAway.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {
// Our side says it has nothing more to send; the caller's side stays open
// until it closes it.
void shutDownSending(QTcpSocket* socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0 || ::shutdown(int(descriptor), SHUT_WR) != 0)
        socket->disconnectFromHost(); // at worst the close it would have had
}
} // namespace

void TurnAway::start(QTcpSocket* socket, const QByteArray& line, int limitMilliseconds)
{
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    QObject::connect(socket, &QIODevice::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            shutDownSending(socket);
    });
    QTimer::singleShot(limitMilliseconds, socket, [socket] { socket->abort(); });
    socket->readAll(); // what came before the connection was handed to us
    socket->write(line);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}
