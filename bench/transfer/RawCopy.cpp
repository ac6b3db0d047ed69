/*
 * Sets up a loopback socket pair and times bytes going through it. The handlers connected in
 * open() add to received and answered as the event loop runs; copy() and roundTrip() zero the
 * counters they wait on, write, and wait until the count reaches the size sent. open() must have
 * succeeded first.
 */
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
                // Both ends are checked because the client can report connected before the server
                // has queued its side, and nextPendingConnection() would then return null.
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
        for (qint64 got; (got = receiver->read(scratch.data(), ReadChunk)) > 0;) {
            received += got;
            if (echo)
                receiver->write(scratch.constData(), got);
        }
    });
    QObject::connect(&sender, &QIODevice::readyRead, &sender,
                     [this] { answered += sender.readAll().size(); });
    return true;
}

qint64 RawCopy::roundTrip()
{
    static const QByteArray frame("\x06\x01", 2);
    received = 0;
    answered = 0;
    echo = true;
    const qint64 start = SocketTap::now();
    sender.write(frame);
    const bool back = EventWait::until([&] { return answered >= frame.size(); }, TimeoutMs);
    // Left on, echo would make a later copy() pay for sending its bytes back as well.
    echo = false;
    return back ? SocketTap::now() - start : -1;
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
