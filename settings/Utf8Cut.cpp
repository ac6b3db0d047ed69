#include "settings/Utf8Cut.h"

namespace {
// A UTF-8 character has at most three continuation bytes after its lead byte.
constexpr int MaxContinuationBytes = 3;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

QByteArray Utf8Cut(const QByteArray& text, int limit)
{
    if (limit <= 0)
        return QByteArray();
    if (text.size() <= limit)
        return text;
    // text[limit] is the first byte dropped; if it continues a character,
    // that character started before the limit and goes too.
    int cut = limit;
    int steps = 0;
    while (cut > 0 && steps <= MaxContinuationBytes && isContinuation(text[cut])) {
        --cut;
        ++steps;
    }
    if (steps > MaxContinuationBytes) // not UTF-8 here: no character to keep whole
        cut = limit;
    return text.left(cut);
}
