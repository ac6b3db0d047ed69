#include "UnprotoSplitter.h"

#include <algorithm>

namespace {
bool isContinuation(char byte)
{
    return (quint8(byte) & 0xC0) == 0x80;
}
} // namespace

QList<QByteArray> UnprotoSplitter::split(const QByteArray& line, int paclen)
{
    paclen = std::max(paclen, MinPaclen);
    const QByteArray text = line + '\r';
    QList<QByteArray> frames;
    int at = 0;
    while (at < text.size()) {
        int end = std::min<int>(at + paclen, text.size());
        // Step back to the start of a sequence cut in two, unless it fills
        // the whole frame (then the bytes were no UTF-8 anyway).
        if (end < text.size()) {
            int back = end;
            while (back > at && isContinuation(text[back]))
                --back;
            if (back > at)
                end = back;
        }
        frames << text.mid(at, end - at);
        at = end;
    }
    return frames;
}
