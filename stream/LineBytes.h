#pragma once

#include <cstring>

// Byte helpers shared by the pane writers: the line's control bytes, the
// lines of a text, and where a line may be cut without splitting a UTF-8
// character.
namespace LineBytes {

constexpr char Cr = '\r';
constexpr char Esc = '\x1b';
constexpr char Bel = '\x07';

// Start of the last character of `length` (> 0) bytes: its UTF-8 lead byte
// when one is found within the longest sequence, else the last byte.
inline int lastCharacterStart(const char* data, int length)
{
    constexpr int LongestSequence = 4;
    for (int i = length - 1; i >= 0 && i >= length - LongestSequence; --i) {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        if ((byte & 0xC0) != 0x80)
            return (byte & 0xC0) == 0xC0 ? i : length - 1;
    }
    return length - 1;
}

// Calls `show(line, length)` for each line of `text` ended by a CR (the CR
// included), in order. Returns where the incomplete rest begins (`size` when
// the text ends with a CR).
template <typename Show> inline int forEachLine(const char* text, int size, Show&& show)
{
    int pos = 0;
    while (pos < size) {
        const void* cr = std::memchr(text + pos, Cr, size_t(size - pos));
        if (!cr)
            break;
        const int end = int(static_cast<const char*>(cr) - text) + 1;
        show(text + pos, end - pos);
        pos = end;
    }
    return pos;
}

} // namespace LineBytes
