/*
 * Stamps the moments of a transfer as its reads and pauses are reported, and derives durations
 * from them. A milestone of 0 means not reached yet, so each is set once and stays until arm()
 * resets the object. beforeRead() and afterRead() must bracket each read, since the second uses
 * the arrival time and engine state kept by the first. Once end is set, further reads are ignored.
 */
#include "TransferTimeline.h"

#include "SocketTap.h"

#include "yapp/YappEngine.h"

#include <QFileInfo>

void TransferTimeline::arm(Direction d, const QString& path)
{
    *this = TransferTimeline{};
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

void TransferTimeline::sendStarted()
{
    if (isArmed && direction == Direction::Send && start > 0 && beginSendNs == 0)
        beginSendNs = SocketTap::now() - start;
}

qint64 TransferTimeline::ownNs() const
{
    qint64 total = beginSendNs;
    for (const Read& read : spans)
        total += read.handledNs - read.arrivedNs;
    return total;
}

void TransferTimeline::beforeRead(const YappEngine& engine)
{
    if (!isArmed || end > 0)
        return;
    readArrived = SocketTap::now();
    wasActive = engine.transferActive();
    if (start == 0 && !wasActive)
        return; // the read that brings 05 01 is known only after it is handled
    ++readCount;
    if (direction == Direction::Receive) {
        if (ackReady > 0 && header == 0)
            header = readArrived;
        else if (saved > 0 && endOfTransfer == 0)
            endOfTransfer = readArrived;
    }
}

void TransferTimeline::afterRead(const YappEngine& engine, qint64 consumed)
{
    if (!isArmed || end > 0)
        return;
    const bool active = engine.transferActive();
    if (direction == Direction::Receive && start == 0) {
        if (!active)
            return;
        start = readArrived; // this read brought the send request
        // beforeRead() leaves out a read that finds no start and an idle engine, so it is counted
        // here.
        ++readCount;
        if (ackReady == 0)
            ackReady = SocketTap::now(); // no pause was asked for
    }
    // The save is noticed by looking for the file after a read, so one already there when the
    // transfer begins would count as saved at once.
    if (direction == Direction::Receive && saved == 0 && QFileInfo::exists(savedPath))
        saved = SocketTap::now();
    const qint64 handled = SocketTap::now();
    byteCount += consumed;
    spans.append({readArrived, handled, consumed});
    if (wasActive && !active)
        end = handled;
}

qint64 TransferTimeline::heldNs() const
{
    return direction == Direction::Receive && header > 0 && ackReady > 0 ? header - ackReady : 0;
}

qint64 TransferTimeline::standInNs() const
{
    return direction == Direction::Receive && endOfTransfer > 0 && saved > 0 ? endOfTransfer - saved
                                                                             : 0;
}
