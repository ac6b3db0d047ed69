#pragma once

#include <QByteArray>

// The incomplete last line a text pane shows (a prompt without CR), kept so the
// rest of the line can replace it when it arrives. One per pane.
struct PendingLine {
    static constexpr int Keep = 8000;
    int PendingLength = 0; // 0: nothing pending
    QByteArray PendingBuffer;
};
