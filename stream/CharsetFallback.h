#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// Reads text by character rather than by line: valid UTF-8 as UTF-8, bytes
// that are not valid UTF-8 in an 8-bit fallback character set (Windows-1252,
// CP437), so that a UTF-8 line with one Latin-1 byte keeps its UTF-8
// characters. The unit is a run of 8-bit bytes between ASCII characters (a
// word, a stretch of box drawing): one with a byte that is not UTF-8 is read
// in the fallback whole, since 8-bit text forms valid-looking UTF-8 pairs by
// chance (CP437's "─┐" is the UTF-8 of "Ŀ"). Without a fallback such bytes
// show as replacement marks.
class CharsetFallback {
public:
    // `name` is "windows-1252" or "IBM437" (case does not matter); "UTF-8"
    // means no fallback, any other name gives `defaultName`.
    CharsetFallback(const QByteArray& name, const char* defaultName);

    // The fallback's name, "UTF-8" when there is none.
    QByteArray name() const { return charsetName; }
    bool none() const { return charsetName.isEmpty(); }

    // Appends the text of `length` bytes to `out`. `complete` false: the
    // bytes may go on in a later call, so a UTF-8 character cut off at their
    // very end shows as one replacement mark until it is read whole.
    void decode(const char* data, int length, bool complete, QString& out) const;

private:
    // One run of bytes from 0x80 up; `open`: it may go on in a later call.
    void decodeUpper(const uchar* bytes, int length, bool open, QString& out) const;

    QByteArray charsetName;
    std::array<QChar, 128> upperHalf; // bytes 0x80 to 0xFF in the fallback
};
