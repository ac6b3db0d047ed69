#include "stream/TerminalOutput.h"

#include "stream/LineBytes.h"
#include "stream/PaneAppender.h"

#include <QApplication>
#include <QDateTime>
#include <QTextEdit>
#include <array>
#include <cstring>

namespace {

constexpr int PaletteSize = 256;
constexpr int FirstCode = 10;
constexpr int LastCode = 127;
constexpr int CubeFirstCode = 11;
constexpr int CubeLastCode = 110;
constexpr quint32 PureBlue = 0xFF0000FF;
constexpr int PureBlueCode = 34;

// Entry k serves code k + 10: a 5 x 5 x 4 colour cube after black, then black.
std::array<quint32, PaletteSize> makePalette()
{
    static constexpr int RedGreen[] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
    static constexpr int Blue[] = {0x00, 0x80, 0xC0, 0xFF};
    std::array<quint32, PaletteSize> palette{};
    for (int code = CubeFirstCode; code <= CubeLastCode; ++code) {
        const int n = code - CubeFirstCode;
        const quint32 red = quint32(RedGreen[n / 20]);
        const quint32 green = quint32(RedGreen[n / 4 % 5]);
        const quint32 blue = quint32(Blue[n % 4]);
        palette[size_t(code - FirstCode)] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
    palette[size_t(PureBlueCode - FirstCode)] = PureBlue;
    return palette;
}

const std::array<quint32, PaletteSize>& terminalPalette()
{
    static const std::array<quint32, PaletteSize> palette = makePalette();
    return palette;
}

// Where a line stands between the parts it is shown in: whether its start is
// shown (a continued line has no colour code of its own), whether a NUL ended
// what is shown of it, and whether its last byte so far is an ESC that waits
// for its code byte.
struct LineState {
    bool continued = false;
    bool hidden = false;
    bool escape = false;
};

// Shows one line, or the start or the pending rest of one, and updates the
// pane's colour and the line's state. ESC and the code byte after it colour
// the text that follows, wherever they are in the line, and are not shown.
// Returns the characters added to the pane.
int showLine(PaneAppender& out, const char* data, int length, LineState* line, QColor* textColour,
             bool colourOn)
{
    auto applyCode = [&](char code) {
        if (colourOn)
            *textColour = TerminalOutput::paletteColour(static_cast<unsigned char>(code));
    };
    if (!line->continued) {
        line->continued = true;
        // A line that starts with text and not with a code is in the default colour.
        if (!(length > 0 && data[0] == LineBytes::Esc))
            *textColour = QColor::fromRgba(TerminalOutput::DefaultColour);
    }
    int added = 0;
    int pos = 0;
    if (line->escape && length > 0 && !line->hidden) {
        applyCode(data[0]);
        line->escape = false;
        pos = 1;
    }
    while (pos < length && !line->hidden) {
        const int end = LineBytes::nextControl(data, pos, length);
        if (end > pos)
            added += out.insert(QString::fromUtf8(data + pos, end - pos), *textColour);
        if (end == length)
            break;
        if (data[end] == 0) {
            line->hidden = true;
        } else if (end + 1 < length) {
            applyCode(data[end + 1]);
            pos = end + 2;
        } else {
            // Its code byte comes with the next part of the line.
            line->escape = true;
            pos = length;
        }
    }
    return added;
}

} // namespace

TerminalOutput::TerminalOutput(const int* bells, const qint32* enableColour)
    : bells(bells), enableColour(enableColour)
{
    // Reserved once, so that emptying it keeps the room for the next call.
    work.reserve(PendingLine::Keep + MaxCall + 1);
}

void TerminalOutput::setClock(Clock c)
{
    clock = std::move(c);
}

void TerminalOutput::setBeep(Beep b)
{
    beeper = std::move(b);
}

qint64 TerminalOutput::now() const
{
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void TerminalOutput::beep()
{
    if (beeper)
        beeper();
    else
        QApplication::beep();
}

void TerminalOutput::touch()
{
    LastActivityTime = now();
}

QColor TerminalOutput::paletteColour(unsigned char code)
{
    if (code < FirstCode || code > LastCode)
        return QColor::fromRgba(DefaultColour);
    // The alpha byte is not applied: entry 0 and the unused entries are black.
    return QColor::fromRgb(terminalPalette()[size_t(code - FirstCode)] | 0xFF000000u);
}

void TerminalOutput::WriteTerminalText(const char* data, int length, QTextEdit* pane,
                                       PendingLine* pending)
{
    const qint64 time = now();
    if (IdleBellSeconds != 0 && time - LastActivityTime > IdleBellSeconds && IdleBellEnabled)
        beep();
    LastActivityTime = time;

    if (!pane || !pending || length < 0)
        return;
    int done = 0;
    do {
        const int piece = qMin(length - done, MaxCall);
        writePiece(data + done, piece, pane, pending);
        done += piece;
    } while (done < length);
}

void TerminalOutput::writePiece(const char* data, int length, QTextEdit* pane, PendingLine* pending)
{
    PaneAppender out(pane);
    // Taken from this pane on every call, a completing one too: the operator
    // may have scrolled back since the pending line was shown, and the flag
    // of another pane says nothing about this one.
    const bool bottom = out.atBottom();
    TerminalAtBottom = bottom;

    LineState line;
    work.resize(0);
    if (pending->PendingLength > 0) {
        out.removeLastCharacters(pending->ShownLength);
        work.append(pending->PendingBuffer.constData(),
                    qMin(pending->PendingLength, int(pending->PendingBuffer.size())));
        line.continued = pending->Continued;
        line.hidden = pending->Hidden;
        line.escape = pending->Escape;
        pending->TextColour = pending->StartColour;
    }
    work.append(data, length);
    endPending(pending);

    char* text = work.data();
    const int size = work.size();
    const bool colourOn = *enableColour != 0;
    const bool bellsOn = *bells != 0;
    auto ringBells = [this](char* from, int count) {
        for (char* bel = static_cast<char*>(std::memchr(from, LineBytes::Bel, size_t(count))); bel;
             bel = static_cast<char*>(
                 std::memchr(bel + 1, LineBytes::Bel, size_t(from + count - bel - 1)))) {
            *bel = ' ';
            beep();
        }
    };
    if (bellsOn && std::memchr(text, LineBytes::Cr, size_t(size)))
        ringBells(text, size);

    int pos = LineBytes::forEachLine(text, size, [&](const char* begin, int length) {
        showLine(out, begin, length, &line, &pending->TextColour, colourOn);
        line = LineState();
    });

    if (pos < size) {
        int rest = size - pos;
        if (rest > PendingLine::Keep) {
            // Too long to keep for replacing: its start is shown for good, as
            // it would be once complete, and only its last character waits.
            const int head = LineBytes::lastCharacterStart(text + pos, rest);
            if (bellsOn)
                ringBells(text + pos, head);
            showLine(out, text + pos, head, &line, &pending->TextColour, colourOn);
            pos += head;
            rest -= head;
        }
        pending->PendingBuffer = QByteArray(text + pos, rest);
        pending->PendingLength = rest;
        // The pending bytes are shown again from the line state before them.
        pending->Continued = line.continued;
        pending->Hidden = line.hidden;
        pending->Escape = line.escape;
        pending->StartColour = pending->TextColour;
        pending->ShownLength =
            showLine(out, text + pos, rest, &line, &pending->TextColour, colourOn);
    }
    out.finish(bottom);
}

void TerminalOutput::endPending(PendingLine* pending)
{
    pending->PendingLength = 0;
    pending->PendingBuffer.clear();
    pending->ShownLength = 0;
    pending->Continued = false;
    pending->Hidden = false;
    pending->Escape = false;
}

void TerminalOutput::insertLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                                     const QColor& colour)
{
    addLocalText(pane, pending, text, colour, false);
}

void TerminalOutput::appendLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                                     const QColor& colour)
{
    addLocalText(pane, pending, text, colour, true);
}

void TerminalOutput::addLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                                  const QColor& colour, bool newParagraph)
{
    if (!pane)
        return;
    PaneAppender out(pane);
    const bool bottom = out.atBottom();
    // What the pane shows of a pending line stays as it is: the text added
    // now (the echo of a typed line) completes it on screen.
    if (pending) {
        endPending(pending);
        pending->TextColour = colour;
    }
    if (newParagraph)
        out.appendParagraph(text, colour);
    else
        out.insert(text, colour);
    out.finish(bottom);
}
