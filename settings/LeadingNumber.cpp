#include "settings/LeadingNumber.h"

#include <limits>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

int LeadingNumber(const QByteArray& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing once past int's range, so any
    // number of digits is safe.
    constexpr qint64 Bound = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        if (value <= Bound)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}
