#pragma once

#include "stream/LineDecoder.h"

#include <QByteArray>

// The line state of one terminal pane: its decoder, which holds the
// incomplete last line the pane shows (a prompt without CR) so that the rest
// can replace it when it arrives. One per pane.
struct PendingLine {
    static constexpr int Keep = LineDecoder::PendingKeep;

    LineDecoder decoder{LineDecoder::Kind::Terminal};

    // Bytes of the incomplete line shown; 0: nothing pending.
    int PendingLength() const { return decoder.PendingLength(); }
    const QByteArray& PendingBuffer() const { return decoder.pendingBytes(); }
    // A new connection: what the pane shows stays, and is no longer replaced.
    void drop() { decoder.dropPending(); }
};
