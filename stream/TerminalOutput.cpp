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

// Shows one line, or the start or the pending rest of one, and updates the
// pane's colour and the line's state. A line continued from an earlier part
// has no colour code of its own; one after a NUL shows nothing.
int showLine(PaneAppender& out, const char* data, int length, bool* continued, bool* hidden,
             QColor* textColour, bool colourOn)
{
    const char* shown = data;
    int count = length;
    if (!*continued) {
        if (length > 0 && data[0] == LineBytes::Esc) {
            // The code byte of a lone ESC has not arrived yet: none is set.
            if (colourOn && length > 1)
                *textColour = TerminalOutput::paletteColour(static_cast<unsigned char>(data[1]));
            shown = data + qMin(2, length);
            count = length - int(shown - data);
        } else {
            *textColour = QColor::fromRgba(TerminalOutput::DefaultColour);
        }
    }
    *continued = true;
    if (*hidden)
        return 0;
    const int visible = LineBytes::shownLength(shown, count);
    if (visible < count)
        *hidden = true;
    const QString text = QString::fromUtf8(shown, visible);
    out.insert(text, *textColour);
    return text.size();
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
    // Measured on every call, a completing one too: the operator may have
    // scrolled back since the pending line was shown, and the flag of another
    // pane says nothing about this one.
    const bool bottom = out.atBottom();
    TerminalAtBottom = bottom;

    bool continued = false;
    bool hidden = false;
    work.resize(0);
    if (pending->PendingLength > 0) {
        out.removeLastCharacters(pending->ShownLength);
        work.append(pending->PendingBuffer.constData(),
                    qMin(pending->PendingLength, int(pending->PendingBuffer.size())));
        continued = pending->Continued;
        hidden = pending->Hidden;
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

    int pos = LineBytes::forEachLine(text, size, [&](const char* line, int length) {
        showLine(out, line, length, &continued, &hidden, &pending->TextColour, colourOn);
        continued = false;
        hidden = false;
    });

    if (pos < size) {
        int rest = size - pos;
        if (rest > PendingLine::Keep) {
            // Too long to keep for replacing: its start is shown for good, as
            // it would be once complete, and only its last character waits.
            const int head = LineBytes::lastCharacterStart(text + pos, rest);
            if (bellsOn)
                ringBells(text + pos, head);
            showLine(out, text + pos, head, &continued, &hidden, &pending->TextColour, colourOn);
            pos += head;
            rest -= head;
        }
        pending->PendingBuffer = QByteArray(text + pos, rest);
        pending->PendingLength = rest;
        // The pending bytes are shown again from the line state before them.
        pending->Continued = continued;
        pending->Hidden = hidden;
        pending->ShownLength =
            showLine(out, text + pos, rest, &continued, &hidden, &pending->TextColour, colourOn);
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
