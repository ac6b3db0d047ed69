#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// The yardstick for the transfers: the same bytes copied from one plain
// QTcpSocket to another over loopback, in this process and its event loop,
// with nothing but the copy to do.
class RawCopy {
public:
    static constexpr int TimeoutMs = 10000;
    static constexpr int ReadChunk = 64 * 1024;

    // Connects the pair on 127.0.0.1 with a free port.
    bool open(QString* error);
    // Nanoseconds from writing `bytes` at one end until the last of them has
    // been read at the other; -1 when they did not all arrive.
    qint64 copy(const QByteArray& bytes);
    // Nanoseconds for a two-byte frame to go over and a two-byte answer to
    // come back (what each YAPP handshake costs at least); -1 on failure.
    qint64 roundTrip();

private:
    QTcpServer server;
    QTcpSocket sender;
    QTcpSocket* receiver = nullptr;
    qint64 received = 0;
    qint64 answered = 0;
    bool echo = false;
    QByteArray scratch;
};
