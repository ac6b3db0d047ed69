#include "YappWire.h"

#include "YappFrames.h"

#include <algorithm>

namespace {
// A clean exchange of a 100000-byte file needs a few dozen turns; this only
// stops a loop that would never end.
constexpr int TurnLimit = 100000;
} // namespace

YappWire::YappWire()
{
    senderHost.onWrite = [this](const QByteArray& bytes) { toReceiver.append(bytes); };
    receiverHost.onWrite = [this](const QByteArray& bytes) { toSender.append(bytes); };
}

bool YappWire::run(int readSize)
{
    for (int turn = 0; turn < TurnLimit; ++turn) {
        const bool a = deliver(receiver, toReceiver, receiverText, readSize);
        const bool b = deliver(sender, toSender, senderText, readSize);
        if (!a && !b)
            return true;
    }
    return false;
}

bool YappWire::deliver(YappEngine& engine, QList<QByteArray>& queue, QByteArray& text, int readSize)
{
    if (queue.isEmpty())
        return false;
    if (!engine.transferActive()) {
        // Outside a transfer the node's stream is framed: only a read that is
        // exactly a send request starts a receive.
        const QByteArray read = queue.takeFirst();
        if (read == YappFrames::sendRequest())
            engine.StartYAPPReceive();
        else
            text.append(read);
        return true;
    }
    QByteArray pending;
    while (!queue.isEmpty())
        pending.append(queue.takeFirst());
    int at = 0;
    while (at < pending.size() && engine.transferActive()) {
        const int n = std::min(readSize, int(pending.size()) - at);
        engine.FeedYAPP(pending.constData() + at, n);
        at += n;
    }
    text.append(pending.mid(at));
    return true;
}
