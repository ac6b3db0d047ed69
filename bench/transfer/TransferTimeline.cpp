#include "TransferTimeline.h"

#include "SocketTap.h"

#include "yapp/YappEngine.h"

#include <QFileInfo>
#include <QTcpSocket>

void TransferTimeline::arm(Direction d, const QString& path)
{
    QTcpSocket* const keptSocket = socket;
    *this = TransferTimeline{};
    socket = keptSocket;
    direction = d;
    savedPath = path;
    isArmed = true;
}

void TransferTimeline::pauseAsked(int ms)
{
    if (!isArmed)
        return;
    askedPauses.append(ms);
    // The first pause of a receive is the one before 06 01, which goes out
    // as the pause returns.
    if (direction == Direction::Receive && ackReady == 0)
        ackReady = SocketTap::now();
}

void TransferTimeline::sendStarting()
{
    if (isArmed && direction == Direction::Send && start == 0) {
        start = SocketTap::now();
        wasActive = true;
    }
}

void TransferTimeline::beforeRead(const YappEngine& engine)
{
    if (!isArmed || end > 0)
        return;
    readArrived = SocketTap::now();
    pendingBytes = socket ? socket->bytesAvailable() : 0;
    wasActive = engine.transferActive();
    if (start == 0 && !wasActive)
        return; // the read that brings 05 01 is known only after it is handled
    ++readCount;
    byteCount += pendingBytes;
    if (direction == Direction::Receive) {
        if (ackReady > 0 && header == 0)
            header = readArrived;
        else if (saved > 0 && endOfTransfer == 0)
            endOfTransfer = readArrived;
    }
}

void TransferTimeline::afterRead(const YappEngine& engine)
{
    if (!isArmed || end > 0)
        return;
    const bool active = engine.transferActive();
    if (direction == Direction::Receive && start == 0) {
        if (!active)
            return;
        start = readArrived; // this read brought the send request
        ++readCount;
        byteCount += pendingBytes;
        if (ackReady == 0)
            ackReady = SocketTap::now(); // no pause was asked for
    }
    if (direction == Direction::Receive && saved == 0 && QFileInfo::exists(savedPath))
        saved = SocketTap::now();
    const qint64 handled = SocketTap::now();
    spans.append({readArrived, handled, pendingBytes});
    if (wasActive && !active)
        end = handled;
}

qint64 TransferTimeline::heldNs() const
{
    return direction == Direction::Receive && header > 0 && ackReady > 0 ? header - ackReady : 0;
}

qint64 TransferTimeline::standInNs() const
{
    return direction == Direction::Receive && endOfTransfer > 0 && saved > 0
               ? endOfTransfer - saved
               : 0;
}
