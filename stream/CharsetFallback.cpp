#include "stream/CharsetFallback.h"

#include <QLatin1String>

namespace {

// The upper halves of the two 8-bit character sets, bytes 0x80 to 0xFF, as
// Qt's codecs of these names (ICU's tables) read them, so that the Qt 5 and
// the Qt 6 build read them alike without the Qt 5 codecs. Windows-1252's five
// unassigned bytes are the C1 controls of their value; CP437's 0xE6 is the
// Greek mu.
// clang-format off
constexpr char16_t Windows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // F8
};
// IBM437, bytes 0x80 to 0xFF.
constexpr char16_t Ibm437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x03BC, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};
// clang-format on

struct Table {
    const char* name;
    const char16_t* upperHalf; // null: UTF-8 only
};
constexpr Table Tables[] = {{"windows-1252", Windows1252}, {"IBM437", Ibm437}, {"UTF-8", nullptr}};

// The table of `name` (case does not matter), null when there is none.
const Table* tableNamed(const QByteArray& name)
{
    for (const Table& table : Tables)
        if (name.compare(table.name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Length of the valid UTF-8 sequence that starts with the byte at `p` (not
// ASCII), 0 when there is none. `cut` is set when the `n` bytes end inside a
// sequence that is valid so far. Overlong forms, surrogates and code points
// past U+10FFFF are not valid.
int sequenceAt(const uchar* p, int n, bool* cut)
{
    const uchar lead = p[0];
    int follow = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k <= follow; ++k) {
        if (k >= n) {
            *cut = true;
            return 0;
        }
        if (p[k] < low || p[k] > high)
            return 0;
        low = 0x80;
        high = 0xBF;
    }
    return follow + 1;
}

void appendCodePoint(const uchar* p, int length, QString& out)
{
    uint code = p[0] & (0x3Fu >> (length - 1));
    for (int k = 1; k < length; ++k)
        code = (code << 6) | (p[k] & 0x3Fu);
    if (QChar::requiresSurrogates(code)) {
        out.append(QChar(QChar::highSurrogate(code)));
        out.append(QChar(QChar::lowSurrogate(code)));
    } else {
        out.append(QChar(ushort(code)));
    }
}

} // namespace

CharsetFallback::CharsetFallback(const QByteArray& name, const char* defaultName)
{
    const Table* table = tableNamed(name);
    if (!table)
        table = tableNamed(defaultName);
    upperHalf.fill(QChar::ReplacementCharacter);
    if (!table || !table->upperHalf)
        return;
    charsetName = table->name;
    for (int i = 0; i < int(upperHalf.size()); ++i)
        upperHalf[size_t(i)] = QChar(table->upperHalf[i]);
}

void CharsetFallback::decode(const char* data, int length, bool complete, QString& out) const
{
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    int i = 0;
    while (i < length) {
        int from = i;
        while (i < length && bytes[i] < 0x80)
            ++i;
        out.append(QLatin1String(data + from, i - from));
        from = i;
        while (i < length && bytes[i] >= 0x80)
            ++i;
        if (i > from)
            decodeUpper(bytes + from, i - from, !complete && i == length, out);
    }
}

void CharsetFallback::decodeUpper(const uchar* bytes, int length, bool open, QString& out) const
{
    // First: is all of it UTF-8, but for a character that may go on later?
    bool valid = true;
    int cutAt = length; // where such a character begins
    for (int i = 0; i < length && valid;) {
        bool cut = false;
        const int sequence = sequenceAt(bytes + i, length - i, &cut);
        if (sequence > 0) {
            i += sequence;
        } else if (cut && open) {
            cutAt = i;
            break;
        } else {
            valid = false;
        }
    }
    if (!valid) {
        for (int i = 0; i < length; ++i)
            out.append(upperHalf[size_t(bytes[i] - 0x80)]);
        return;
    }
    for (int i = 0; i < cutAt;) {
        bool cut = false;
        const int sequence = sequenceAt(bytes + i, cutAt - i, &cut);
        appendCodePoint(bytes + i, sequence, out);
        i += sequence;
    }
    if (cutAt < length)
        out.append(QChar(QChar::ReplacementCharacter));
}
