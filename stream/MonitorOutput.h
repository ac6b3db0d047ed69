#pragma once

#include <QByteArray>

class QTextEdit;

// Shows monitor text in the monitor pane: complete lines only, each coloured
// by its ESC code (0x11 blue FF0000C0, others red FFC00000, black with colour
// off); a line without ESC keeps the colour last set. The incomplete last line
// waits in MonitorCarry until its CR arrives, across connections.
class MonitorOutput {
public:
    static constexpr quint32 Code11Colour = 0xFF0000C0;
    static constexpr quint32 OtherCodeColour = 0xFFC00000;

    // `enableColour` is the live EnableColour flag; not owned.
    MonitorOutput(QTextEdit* pane, const qint32* enableColour);

    void WriteMonitorText(const char* data, int length);

    QByteArray MonitorCarry;

private:
    QTextEdit* pane;
    const qint32* enableColour;
};
