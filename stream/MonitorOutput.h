#pragma once

#include "stream/LineDecoder.h"

class QPlainTextEdit;

// Shows monitor text in a monitor pane: complete lines only, coloured by
// their ESC codes; an incomplete last line waits for its CR. The pane's
// decoder turns the bytes into runs, the pane writer puts them in.
class MonitorOutput {
public:
    // `enableColour` is the live EnableColour flag; not owned.
    MonitorOutput(QPlainTextEdit* pane, const qint32* enableColour);

    void WriteMonitorText(const char* data, int length);

    // The bytes of the incomplete line that waits.
    const QByteArray& MonitorCarry() const { return decoder.pendingBytes(); }

private:
    QPlainTextEdit* pane;
    LineDecoder decoder;
};
