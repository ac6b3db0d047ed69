#include "stream/MonitorOutput.h"

#include "stream/LineBytes.h"
#include "stream/PaneAppender.h"

#include <QTextEdit>
#include <cstring>

namespace {
constexpr char BlueCode = 0x11;
constexpr int LargestRead = 4095; // what the demultiplexer hands on at most
} // namespace

MonitorOutput::MonitorOutput(QTextEdit* pane, const qint32* enableColour)
    : pane(pane), enableColour(enableColour)
{
    work.reserve(CarryLimit + LargestRead);
}

void MonitorOutput::showLine(PaneAppender& out, const char* data, int length)
{
    const char* shown = data;
    int count = length;
    if (!continued && length > 0 && data[0] == LineBytes::Esc) {
        if (*enableColour == 0)
            textColour = QColor(Qt::black);
        else if (length > 1 && data[1] == BlueCode)
            textColour = QColor::fromRgba(Code11Colour);
        else
            textColour = QColor::fromRgba(OtherCodeColour);
        shown = data + qMin(2, length);
        count = length - int(shown - data);
    }
    continued = true;
    if (hidden)
        return;
    const int visible = LineBytes::shownLength(shown, count);
    if (visible < count)
        hidden = true;
    out.insert(QString::fromUtf8(shown, visible), textColour);
}

void MonitorOutput::WriteMonitorText(const char* data, int length)
{
    if (!pane)
        return;
    PaneAppender out(pane);
    const bool bottom = out.atBottom();

    const char* text = data;
    int size = qMax(0, length);
    if (!MonitorCarry.isEmpty()) {
        work.resize(0);
        work.append(MonitorCarry);
        work.append(data, size);
        MonitorCarry.clear();
        text = work.constData();
        size = work.size();
    }

    int pos = LineBytes::forEachLine(text, size, [&](const char* line, int length) {
        showLine(out, line, length);
        continued = false;
        hidden = false;
    });
    if (pos < size) {
        int rest = size - pos;
        if (rest > CarryLimit) {
            // Holding more would lose bytes: the start is shown now, and the
            // last character waits for the rest of the line.
            const int head = LineBytes::lastCharacterStart(text + pos, rest);
            showLine(out, text + pos, head);
            pos += head;
            rest -= head;
        }
        MonitorCarry = QByteArray(text + pos, rest);
    }
    out.finish(bottom);
}
