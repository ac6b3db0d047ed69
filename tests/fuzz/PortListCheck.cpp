/*
 * Checks the recorded port item calls against the text of the port list they came from. The calls
 * are taken as 32 resets followed by the shown items; the resets are compared one by one, and the
 * shown items are held to limits drawn from the text's tokens and leading number. LeadingNumber
 * also reports whether a number is short enough to be compared at all, so overlong digit runs do
 * not raise false alarms.
 */
#include "PortListCheck.h"

#include "FuzzCheck.h"

#include "monitor/MonitorFlags.h"

#include <QByteArray>
#include <QList>
#include <cctype>

namespace {

constexpr char Separator = '|';
const QByteArray LabelLead = "Port ";
// Numbers this short cannot overflow, whatever conversion the program uses.
constexpr int SafeDigits = 9;

// The leading number as atoi reads it, and whether it has few enough digits
// to mean the same to any conversion.
long long LeadingNumber(const QByteArray& text, bool* safe)
{
    // Text without digits gives 0 and counts as safe, as does an empty text.
    int p = 0;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    long long value = 0;
    int digits = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p, ++digits) {
        // The value stops growing after ten digits, which fit a long long, while `digits` goes on
        // counting so that the number is reported as unsafe.
        if (digits < SafeDigits + 1)
            value = value * 10 + (text[p] - '0');
    }
    *safe = digits <= SafeDigits;
    return negative ? -value : value;
}

} // namespace

void CheckPortCalls(const std::vector<PortCall>& calls, quint32 mask, const char* text, int length)
{
    // This has to come first, since the loop below indexes the first 32 calls and `shown` must not
    // become negative.
    FUZZ_CHECK(calls.size() >= size_t(PortListLimits::PortCount),
               "the port list did not reset all 32 port items");
    for (int i = 0; i < PortListLimits::PortCount; ++i) {
        const PortCall& call = calls[size_t(i)];
        FUZZ_CHECK(call.index == i && call.label.isEmpty() && !call.visible && !call.checked,
                   "the port items were not reset 0 to 31 in order, empty, hidden, unchecked");
    }

    const QByteArray whole(text, length);
    const QList<QByteArray> tokens = whole.split(Separator);
    QList<QByteArray> named;
    for (const QByteArray& token : tokens) {
        // Separators at the ends or side by side yield empty tokens, which name no port.
        if (!token.isEmpty())
            named.append(token);
    }
    const int shown = int(calls.size()) - PortListLimits::PortCount;
    // One token is set aside for the count: "2|1:A|2:B" has three tokens and allows two items. The
    // max keeps an empty text at 0 instead of -1.
    FUZZ_CHECK(shown <= std::max(0, int(named.size()) - 1),
               "more port items shown than the list has ports");
    bool countSafe = false;
    const long long count = LeadingNumber(whole, &countSafe);
    // A negative or overlong count sets no limit here, so only the number of tokens bounds the
    // list. A text that starts without a number counts as 0 and allows no items.
    if (countSafe && count >= 0) {
        FUZZ_CHECK(shown <= count, "more port items shown than the list's count");
    }

    for (size_t c = PortListLimits::PortCount; c < calls.size(); ++c) {
        const PortCall& call = calls[c];
        FUZZ_CHECK(call.index >= 0 && call.index < PortListLimits::PortCount,
                   "a port item outside 0..31");
        FUZZ_CHECK(call.visible, "a listed port item stays hidden");
        FUZZ_CHECK(call.label.startsWith(LabelLead), "a port label without \"Port \"");
        const QByteArray own = call.label.mid(LabelLead.size());
        FUZZ_CHECK(!own.isEmpty() && own.size() <= PortListLimits::LabelTextLimit,
                   "a port label's text is empty or longer than 10 bytes");
        FUZZ_CHECK(!own.contains(Separator), "a port label holds the separator");
        FUZZ_CHECK(call.checked == ((mask & PortBit(call.index)) != 0),
                   "a port item's check mark differs from PortMask");
        // A label cut to its limit may equal some other, shorter token; one
        // below the limit is a whole token and names its own item.
        bool safe = false;
        // For the whole token "7:AB" the number is 7, so the item's index must be 7 as well.
        if (own.size() < PortListLimits::LabelTextLimit && named.contains(own)) {
            const long long number = LeadingNumber(own, &safe);
            FUZZ_CHECK(!safe || number == call.index, "a port label on the wrong port item");
        }
    }
}
