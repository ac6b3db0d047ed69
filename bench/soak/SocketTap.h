#pragma once

#include <QMetaMethod>
#include <QObject>
#include <functional>

class QEvent;
class QTcpSocket;

// Sits between the client socket's readyRead and the main window's readyRead
// slot, so a benchmark can look at each read before the window takes it and
// at the window's state after: it counts and times the reads without changing
// what the window receives or the order it receives it in.
//
// The window may leave bytes in the socket and take them on a later turn of
// the event loop through a queued call of its own; such a call, made while
// bytes wait in the socket, is taken as a read too.
class SocketTap : public QObject {
    Q_OBJECT
public:
    // Before the window takes a read; the bytes are still in the socket.
    using Before = std::function<void(QTcpSocket& socket)>;
    // After it; `consumed` is how many bytes it took from the socket.
    using After = std::function<void(qint64 consumed)>;

    // `slot` is the window's slot signature, e.g. "readyRead()". Returns with
    // valid() false when the window has no such slot.
    SocketTap(QTcpSocket* socket, QObject* window, const char* slot);

    bool valid() const { return target.isValid(); }
    void setBefore(Before before) { beforeRead = std::move(before); }
    void setAfter(After after) { afterRead = std::move(after); }

    // Reads seen: readyRead signals and the window's own later turns.
    qint64 reads() const { return readCount; }
    qint64 continuedReads() const { return continuedCount; }
    qint64 bytes() const { return byteCount; }
    // Nanoseconds on the steady clock when the last read was started.
    qint64 lastReadAt() const { return lastRead; }

    static qint64 now();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onReadyRead();
    void around(const std::function<void()>& take);

    QTcpSocket* socket;
    QObject* window;
    QMetaMethod target;
    Before beforeRead;
    After afterRead;
    bool inside = false;
    qint64 readCount = 0;
    qint64 continuedCount = 0;
    qint64 byteCount = 0;
    qint64 lastRead = 0;
};
