#pragma once

#include "RecordingYappHost.h"
#include "yapp/YappEngine.h"

#include <QByteArray>
#include <QList>

// Two engines back to back through an in-memory node: what one side writes is
// queued and later handed to the other the way the demultiplexer would, a lone
// 05 01 outside a transfer starting a receive and everything during a transfer
// going to FeedYAPP in reads of at most `readSize` bytes. Nothing is delivered
// from inside a write, so no engine is re-entered.
class YappWire {
public:
    YappWire();

    // Delivers until nothing is in flight. False when it never settles.
    bool run(int readSize = 4095);

    RecordingYappHost senderHost;
    RecordingYappHost receiverHost;
    YappEngine sender{senderHost};
    YappEngine receiver{receiverHost};
    // Bytes that arrived while no transfer ran and were not a send request:
    // the node would show them as session text.
    QByteArray senderText;
    QByteArray receiverText;

private:
    bool deliver(YappEngine& engine, QList<QByteArray>& queue, QByteArray& text, int readSize);

    QList<QByteArray> toSender;
    QList<QByteArray> toReceiver;
};
