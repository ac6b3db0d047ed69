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
    auto applyCode = [this](char code) {
        if (*enableColour == 0)
            textColour = QColor(Qt::black);
        else if (code == BlueCode)
            textColour = QColor::fromRgba(Code11Colour);
        else
            textColour = QColor::fromRgba(OtherCodeColour);
    };
    int pos = 0;
    if (escape && length > 0 && !hidden) {
        applyCode(data[0]);
        escape = false;
        pos = 1;
    }
    while (pos < length && !hidden) {
        const int end = LineBytes::nextControl(data, pos, length);
        if (end > pos)
            out.insert(QString::fromUtf8(data + pos, end - pos), textColour);
        if (end == length)
            break;
        if (data[end] == 0) {
            hidden = true;
        } else if (end + 1 < length) {
            applyCode(data[end + 1]);
            pos = end + 2;
        } else {
            escape = true; // its code byte comes with the rest of the line
            pos = length;
        }
    }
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
        hidden = false;
        escape = false;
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
