#pragma once

#include <QByteArray>
#include <QtGlobal>

// The lines of one FLOOD command, made a batch at a time as the socket drains,
// so a flood of millions of lines never sits in memory at once. Session lines
// are coloured session text; monitor lines are each wrapped in a monitor
// section. The last line is always the session text "FLOOD DONE n", so a
// consumer knows where the flood ends.
class FloodSource {
public:
    enum class Mode { Session, Monitor, Mixed };

    static constexpr qint64 MaxLines = 100'000'000;
    // Of every ten lines of a mixed flood, these are monitor lines (30%).
    static constexpr int MixedPeriod = 10;

    FloodSource(qint64 lineCount, Mode mode);

    bool atEnd() const { return m_doneSent; }
    qint64 lineCount() const { return m_lineCount; }

    // Whole lines, about maxBytes of them (at least one line); after the last
    // line, the "FLOOD DONE n" line.
    QByteArray take(int maxBytes);

    static bool isMonitorLine(qint64 number, Mode mode);

private:
    QByteArray line(qint64 number) const;

    qint64 m_lineCount;
    Mode m_mode;
    qint64 m_next = 1;
    bool m_doneSent = false;
};
