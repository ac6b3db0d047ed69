#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <limits>

// Decimal numbers in text from the node, far stations and the settings, read
// one way for the whole program. Each caller picks the policy its field has
// always had: how a number that does not fit is taken, and whether anything
// may follow it.
namespace DecimalReader {

struct Reading {
    qint64 value = 0; // saturated at the 64-bit limits
    bool hasDigits = false;
    int end = 0; // index just past the last digit (or the sign or blanks read)
};

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As the C library's atoi reads: white space, an optional sign, then the
// digits up to the first other character.
inline Reading readLeading(const char* text, int length)
{
    Reading r;
    int i = 0;
    while (i < length && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        r.value = r.value > (Max - digit) / 10 ? Max : r.value * 10 + digit;
        r.hasDigits = true;
    }
    r.end = i;
    if (negative)
        r.value = -r.value;
    return r;
}

// What a number beyond int's range gives.
enum class OutOfRange {
    Clamp, // INT_MAX or INT_MIN: the port field of a host entry, the port list
    Zero,  // 0: the listen port, which must be a real one
};

// The leading number as an int; no digits give 0.
inline int leadingInt(const char* text, int length, OutOfRange policy)
{
    const qint64 value = readLeading(text, length).value;
    constexpr qint64 Low = std::numeric_limits<int>::min();
    constexpr qint64 High = std::numeric_limits<int>::max();
    if (value >= Low && value <= High)
        return int(value);
    if (policy == OutOfRange::Zero)
        return 0;
    return value < Low ? int(Low) : int(High);
}

inline int leadingInt(const QByteArray& text, OutOfRange policy)
{
    return leadingInt(text.constData(), text.size(), policy);
}

// A field that is a number and nothing else, as YAPP stations write sizes
// and offsets: blanks around it (some pad with spaces), an optional sign, at
// least one digit. False for anything else; values beyond 64 bits saturate
// so that they still compare as too large.
inline bool wholeField(const QByteArray& field, qint64* value)
{
    const QByteArray text = field.trimmed();
    const Reading r = readLeading(text.constData(), text.size());
    if (!r.hasDigits || r.end != text.size())
        return false;
    *value = r.value;
    return true;
}

} // namespace DecimalReader
