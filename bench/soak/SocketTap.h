#pragma once

#include <QMetaMethod>
#include <QObject>
#include <functional>

class QTcpSocket;

// Sits between the client socket's readyRead and the main window's readyRead
// slot, so a benchmark can look at each read before the window takes it and
// at the window's state after: it counts and times the reads without changing
// what the window receives or the order it receives it in.
class SocketTap : public QObject {
    Q_OBJECT
public:
    // Before the slot runs; the bytes are still in the socket (peek them).
    using Before = std::function<void(QTcpSocket& socket)>;
    // After the slot has taken the bytes.
    using After = std::function<void()>;

    // `slot` is the window's slot signature, e.g. "readyRead()". Returns with
    // valid() false when the window has no such slot.
    SocketTap(QTcpSocket* socket, QObject* window, const char* slot);

    bool valid() const { return target.isValid(); }
    void setBefore(Before before) { beforeRead = std::move(before); }
    void setAfter(After after) { afterRead = std::move(after); }

    qint64 reads() const { return readCount; }
    qint64 bytes() const { return byteCount; }
    // Nanoseconds on the steady clock of the last read's arrival.
    qint64 lastReadAt() const { return lastRead; }

    static qint64 now();

private:
    void onReadyRead();

    QTcpSocket* socket;
    QObject* window;
    QMetaMethod target;
    Before beforeRead;
    After afterRead;
    qint64 readCount = 0;
    qint64 byteCount = 0;
    qint64 lastRead = 0;
};
