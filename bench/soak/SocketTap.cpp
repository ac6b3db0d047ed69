/*
 * Steps in between a socket and the window slot that reads it, to time and count each read. Both
 * ways into a read, readyRead and a queued call to the window, go through around().
 */
#include "SocketTap.h"

#include <QEvent>
#include <QTcpSocket>
#include <chrono>

SocketTap::SocketTap(QTcpSocket* socket, QObject* window, const char* slot)
    : QObject(window), socket(socket), window(window)
{
    const int index = window->metaObject()->indexOfSlot(slot);
    // With an unknown slot nothing is rewired, and the window keeps its own connection.
    if (index < 0)
        return;
    target = window->metaObject()->method(index);
    QObject::disconnect(socket, SIGNAL(readyRead()), window, nullptr);
    connect(socket, &QIODevice::readyRead, this, &SocketTap::onReadyRead);
    window->installEventFilter(this);
}

qint64 SocketTap::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SocketTap::around(const std::function<void()>& take)
{
    inside = true;
    lastRead = now();
    ++readCount;
    const qint64 waiting = socket->bytesAvailable();
    if (beforeRead)
        beforeRead(*socket);
    take();
    // Bytes arriving during the read can leave more waiting than before, hence the floor of 0.
    const qint64 consumed = qMax<qint64>(0, waiting - socket->bytesAvailable());
    byteCount += consumed;
    inside = false;
    if (afterRead)
        afterRead(consumed);
}

void SocketTap::onReadyRead()
{
    around([this] { target.invoke(window, Qt::DirectConnection); });
}

bool SocketTap::eventFilter(QObject* watched, QEvent* event)
{
    // A queued call to the window while bytes wait is its next turn of reading.
    if (watched != window || event->type() != QEvent::MetaCall || inside ||
        socket->bytesAvailable() == 0)
        return false;
    ++continuedCount;
    // Delivered here by hand, so the filter returns true to keep Qt from delivering it twice.
    around([watched, event] { watched->event(event); });
    return true;
}
