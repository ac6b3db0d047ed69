#include "SocketTap.h"

#include <QTcpSocket>
#include <chrono>

SocketTap::SocketTap(QTcpSocket* socket, QObject* window, const char* slot)
    : QObject(window), socket(socket), window(window)
{
    const int index = window->metaObject()->indexOfSlot(slot);
    if (index < 0)
        return;
    target = window->metaObject()->method(index);
    QObject::disconnect(socket, SIGNAL(readyRead()), window, nullptr);
    connect(socket, &QIODevice::readyRead, this, &SocketTap::onReadyRead);
}

qint64 SocketTap::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SocketTap::onReadyRead()
{
    lastRead = now();
    ++readCount;
    byteCount += socket->bytesAvailable();
    if (beforeRead)
        beforeRead(*socket);
    target.invoke(window, Qt::DirectConnection);
    if (afterRead)
        afterRead();
}
