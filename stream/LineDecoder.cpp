#include "stream/LineDecoder.h"

#include "stream/IdleBell.h"
#include "stream/LineBytes.h"
#include "stream/TerminalPalette.h"

#include <QStringList>
#include <cstring>

namespace {
constexpr char Nul = 0;
constexpr unsigned char MonitorBlueCode = 0x11;
// Where the first `length` bytes of a long incomplete line are cut, to show
// what comes before for good: before their last character, and never
// between an ESC and its code.
int headLength(const char* data, int length)
{
    const int cut = LineBytes::lastCharacterStart(data, length);
    int i = 0;
    while (i < cut)
        i += data[i] == LineBytes::Esc ? 2 : 1;
    return i == cut ? cut : cut - 1;
}
} // namespace

LineDecoder::LineDecoder(Kind kind, const int* bells, const qint32* enableColour,
                         IdleBell* idleBell)
    : kind(kind), bells(bells), enableColour(enableColour), idleBell(idleBell),
      fallback(DefaultCharset, DefaultCharset)
{
}

namespace {
const int BellsOn = 1;
const qint32 ColourOn = 1;
} // namespace

LineDecoder::LineDecoder(Kind kind) : LineDecoder(kind, &BellsOn, &ColourOn) {}

void LineDecoder::setFlags(const int* b, const qint32* colour, IdleBell* idle)
{
    bells = b;
    enableColour = colour;
    idleBell = idle;
}

void LineDecoder::setFallbackCharset(const QByteArray& name)
{
    fallback = CharsetFallback(name, DefaultCharset);
    // The pending line is read again whole in the new character set.
    pendingTail = -1;
}

QByteArray LineDecoder::fallbackCharset() const
{
    return fallback.none() ? QByteArrayLiteral("UTF-8") : fallback.name();
}

void LineDecoder::decode(const char* data, int length, TextRuns& out)
{
    if (kind == Kind::Terminal) {
        if (idleBell && idleBell->textArrived())
            out.append(TextRun::bell());
        decodeTerminal(data, qMax(0, length), out);
    } else {
        decodeMonitor(data, qMax(0, length), out);
    }
}

void LineDecoder::ringBells(char* data, int length, TextRuns& out)
{
    if (*bells == 0)
        return;
    for (char* bel = static_cast<char*>(std::memchr(data, LineBytes::Bel, size_t(length))); bel;
         bel = static_cast<char*>(
             std::memchr(bel + 1, LineBytes::Bel, size_t(data + length - bel - 1)))) {
        *bel = ' ';
        out.append(TextRun::bell());
    }
}

namespace {
// Whether `length` bytes leave every decision about the text before them as
// it was: no line end, colour code, NUL or bell among them.
bool plainText(const char* data, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        if (c == LineBytes::Cr || c == LineBytes::Esc || c == Nul || c == LineBytes::Bel)
            return false;
    }
    return true;
}
} // namespace

bool LineDecoder::extendPending(const char* data, int length, TextRuns& out)
{
    if (pendingTail < 0 || pendingColour != *enableColour ||
        pending.size() + length > PendingKeep || !plainText(data, length))
        return false;
    // What the pending line showed before its tail stays; the tail (bytes
    // from 0x80 up at its end, whose reading the new bytes can change) is
    // taken away and read again with them.
    const int tailChars = pendingTailChars;
    if (tailChars > line.paragraphLength)
        return false; // a paragraph ended inside the tail
    if (tailChars > 0) {
        out.append(TextRun::removeShown(tailChars));
        line.paragraphLength -= tailChars;
        shownLength -= tailChars;
    }
    const int from = pendingTail;
    pending.append(data, length);
    shownLength += showLine(pending.constData() + from, pending.size() - from, out, false);
    notePendingTail();
    return true;
}

void LineDecoder::notePendingTail()
{
    // The tail starts after the last byte below 0x80; a colour code right
    // before it is not text, and the tail then starts after the code.
    const int size = pending.size();
    int tail = size;
    while (tail > 0 && static_cast<unsigned char>(pending.at(tail - 1)) >= 0x80)
        --tail;
    if (tail > 0 && pending.at(tail - 1) == LineBytes::Esc) {
        pendingTail = -1; // its code is still to come, or is the tail's first byte
        return;
    }
    pendingTail = tail;
    pendingColour = *enableColour;
    pendingTailChars = 0;
    if (tail < size && !line.hidden) {
        QString text;
        fallback.decode(pending.constData() + tail, size - tail, false, text);
        pendingTailChars = text.size();
    }
}

void LineDecoder::decodeTerminal(const char* data, int length, TextRuns& out)
{
    if (length == 0)
        return;
    if (!pending.isEmpty() && extendPending(data, length, out))
        return;
    work.resize(0);
    if (!pending.isEmpty()) {
        // The pending line is shown again from where it began, with the rest.
        out.append(TextRun::removeShown(shownLength));
        line = beforePending;
        work.append(pending);
        pending.clear();
    }
    work.append(data, length);
    char* text = work.data();
    const int size = work.size();

    int pos = LineBytes::forEachLine(text, size, [&](const char* begin, int count) {
        // The line is complete: its bells ring now.
        ringBells(text + (begin - text), count, out); // the same bytes, writable
        showComplete(begin, count, PendingKeep, out);
    });
    if (pos == size)
        return;
    // Too long to keep for replacing: its start is shown for good, as it
    // would be once complete, and its bells ring.
    char* const tail = text + pos;
    pos += showHeads(tail, size - pos, PendingKeep, out,
                     [&](int at, int head) { ringBells(tail + at, head, out); });
    const int rest = size - pos;
    beforePending = line;
    pending = QByteArray(text + pos, rest);
    shownLength = showLine(text + pos, rest, out, false);
    notePendingTail();
}

void LineDecoder::decodeMonitor(const char* data, int length, TextRuns& out)
{
    const char* text = data;
    int size = length;
    if (!pending.isEmpty()) {
        work.resize(0);
        work.append(pending);
        work.append(data, length);
        pending.clear();
        text = work.constData();
        size = work.size();
    }
    int pos = LineBytes::forEachLine(text, size, [&](const char* begin, int count) {
        showComplete(begin, count, CarryLimit, out);
    });
    if (pos == size)
        return;
    // Holding more would lose bytes: the start is shown now, and the rest
    // waits.
    pos += showHeads(text + pos, size - pos, CarryLimit, out, [](int, int) {});
    pending = QByteArray(text + pos, size - pos);
}

void LineDecoder::showComplete(const char* data, int length, int headLimit, TextRuns& out)
{
    // A line too long to wait whole is shown in the heads it is cut into
    // when it comes in pieces, so that it reads the same when it comes in
    // one piece. Its CR is not counted: it ends the last head.
    const int pos = showHeads(data, length - 1, headLimit, out, [](int, int) {});
    showLine(data + pos, length - pos, out);
    endLine();
}

template <typename BeforeShow>
int LineDecoder::showHeads(const char* data, int length, int limit, TextRuns& out,
                           BeforeShow beforeShow)
{
    // Fixed heads from the line's start: the cuts fall at the same bytes
    // however the line arrived.
    int pos = 0;
    while (length - pos > limit) {
        const int head = headLength(data + pos, limit + 1);
        beforeShow(pos, head);
        showLine(data + pos, head, out);
        pos += head;
    }
    return pos;
}

void LineDecoder::endLine()
{
    line.continued = false;
    line.hidden = false;
}

void LineDecoder::setCode(unsigned char code)
{
    const bool colourOn = *enableColour != 0;
    if (kind == Kind::Terminal) {
        if (colourOn)
            line.colour = TerminalPalette::colour(code);
    } else if (!colourOn) {
        line.colour = Black;
    } else {
        line.colour = code == MonitorBlueCode ? MonitorBlue : MonitorRed;
    }
}

int LineDecoder::showLine(const char* data, int length, TextRuns& out, bool complete)
{
    if (!line.continued) {
        line.continued = true;
        // A terminal line without a code of its own is in the default colour.
        if (kind == Kind::Terminal && !(length > 0 && data[0] == LineBytes::Esc))
            line.colour = TerminalPalette::DefaultColour;
    }
    int shown = 0;
    int i = 0;
    while (i < length && !line.hidden) {
        int j = i;
        while (j < length && data[j] != LineBytes::Esc && data[j] != Nul &&
               data[j] != LineBytes::Cr)
            ++j;
        if (j > i)
            shown += showText(toText(data + i, j - i, complete || j < length), out);
        if (j == length)
            break;
        switch (data[j]) {
        case LineBytes::Esc:
            // The byte after ESC is its code, whatever it is (a CR too). An
            // ESC at the very end waits in the pending line for its code.
            if (j + 1 < length)
                setCode(static_cast<unsigned char>(data[j + 1]));
            i = j + 2;
            break;
        case Nul:
            line.hidden = true;
            break;
        default:
            shown += endParagraph(out);
            i = j + 1;
            break;
        }
    }
    return shown;
}

QString LineDecoder::toText(const char* data, int length, bool complete) const
{
    QString text;
    fallback.decode(data, length, complete, text);
    return text;
}

int LineDecoder::showText(const QString& text, TextRuns& out)
{
    int shown = 0;
    int from = 0;
    while (from < text.size()) {
        int room = MaxParagraph - line.paragraphLength;
        if (room <= 0) {
            shown += endParagraph(out);
            continue;
        }
        int take = qMin(room, text.size() - from);
        // Never between the two halves of a character outside the BMP: the
        // pair goes on in the next paragraph.
        if (from + take < text.size() && text.at(from + take).isLowSurrogate()) {
            if (take == 1) {
                shown += endParagraph(out);
                continue;
            }
            --take;
        }
        out.append(TextRun::textRun(text.mid(from, take), line.colour));
        line.paragraphLength += take;
        shown += take;
        from += take;
        paneEmpty = false;
    }
    return shown;
}

int LineDecoder::endParagraph(TextRuns& out)
{
    out.append(TextRun::paragraphEnd());
    line.paragraphLength = 0;
    paneEmpty = false;
    return 1;
}

void LineDecoder::localText(const QString& text, quint32 colour, bool newParagraph, TextRuns& out)
{
    dropPending();
    if (newParagraph && !paneEmpty)
        endParagraph(out);
    line.colour = colour;
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            endParagraph(out);
        showText(parts.at(i), out);
    }
    // Text from the node after it starts a line of its own.
    endLine();
}

void LineDecoder::dropPending()
{
    if (kind == Kind::Terminal) {
        // The bytes shown stay as they are; what follows is read on its own.
        pending.clear();
        pendingTail = -1;
    }
    shownLength = 0;
}
