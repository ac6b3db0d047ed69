#pragma once

#include <QByteArray>
#include <QColor>

class QTextEdit;
class PaneAppender;

// Shows monitor text in the monitor pane: complete lines only, coloured by
// their ESC codes wherever they fall in a line (0x11 blue FF0000C0, others
// red FFC00000, black with colour off); a line without ESC keeps the colour
// last set. The incomplete last line
// waits in MonitorCarry until its CR arrives, across connections.
class MonitorOutput {
public:
    static constexpr quint32 Code11Colour = 0xFF0000C0;
    static constexpr quint32 OtherCodeColour = 0xFFC00000;
    // Bytes an incomplete line may wait with; beyond it the line's start is
    // shown at once and the rest follows in the same paragraph.
    static constexpr int CarryLimit = 2000;

    // `enableColour` is the live EnableColour flag; not owned.
    MonitorOutput(QTextEdit* pane, const qint32* enableColour);

    void WriteMonitorText(const char* data, int length);

    QByteArray MonitorCarry;

private:
    void showLine(PaneAppender& out, const char* data, int length);

    QTextEdit* pane;
    const qint32* enableColour;
    QColor textColour;   // the colour last set; invalid: the pane's own
    bool hidden = false; // a NUL in that start ended what is shown of the line
    bool escape = false; // that start ended with an ESC; its code byte comes next
    QByteArray work;
};
