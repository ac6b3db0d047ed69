#include "stream/CharsetFallback.h"

#include <QLatin1String>
#include <QTextCodec>

namespace {

constexpr int Utf8Mib = 106;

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
    QTextCodec* codec = QTextCodec::codecForName(name);
    if (!codec)
        codec = QTextCodec::codecForName(defaultName);
    if (codec && codec->mibEnum() == Utf8Mib)
        codec = nullptr;
    if (codec)
        codecName = codec->name();
    for (int i = 0; i < int(upperHalf.size()); ++i) {
        upperHalf[size_t(i)] = QChar::ReplacementCharacter;
        if (!codec)
            continue;
        const char byte = char(0x80 + i);
        const QString text = codec->toUnicode(&byte, 1);
        if (text.size() == 1)
            upperHalf[size_t(i)] = text.at(0);
    }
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
