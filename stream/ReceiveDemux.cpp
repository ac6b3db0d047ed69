#include "stream/ReceiveDemux.h"

#include <QIODevice>
#include <cstring>

namespace {

constexpr char MonitorStart = char(0xFF);
constexpr char MonitorEnd = char(0xFE);
constexpr char Filler = 0x00;
constexpr char Enq = 0x05;
constexpr char YappSendRequest = 0x01;
constexpr char PortSeparator = '|';
constexpr int PortCount = 32;
constexpr int MaxPortLabelText = 10; // the label field holds "Port " and 10 more

const char* find(const char* from, const char* end, char byte)
{
    return static_cast<const char*>(std::memchr(from, byte, size_t(end - from)));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal number at the start of [from, end) as atoi reads it: leading
// white space, an optional sign, digits; none gives 0. Saturates instead of
// overflowing.
qint64 leadingNumber(const char* from, const char* end)
{
    constexpr qint64 Ceiling = qint64(1) << 40;
    while (from < end && isSpace(*from))
        ++from;
    bool negative = false;
    if (from < end && (*from == '-' || *from == '+'))
        negative = *from++ == '-';
    qint64 value = 0;
    for (; from < end && *from >= '0' && *from <= '9'; ++from)
        value = qMin(Ceiling, value * 10 + (*from - '0'));
    return negative ? -value : value;
}

} // namespace

ReceiveDemux::ReceiveDemux(ReceiveSink& sink) : sink(sink)
{
    readBuffer[0] = 0;
}

qint64 ReceiveDemux::drain(QIODevice& device, qint64 budget)
{
    qint64 total = 0;
    while (total < budget) {
        const qint64 got = device.read(readBuffer, MaxRead);
        if (got <= 0)
            break;
        readBuffer[got] = 0;
        ProcessReceivedData(readBuffer, int(got));
        total += got;
    }
    return total;
}

void ReceiveDemux::ProcessReceivedData(const char* data, int length)
{
    if (length <= 0)
        return;
    if (sink.transferActive()) {
        sink.yappBytes(data, length);
        return;
    }
    const char* p = data;
    const char* const end = data + length;

    if (InMonitorSection) {
        const char* close = find(p, end, MonitorEnd);
        if (!close) {
            sink.monitorText(p, int(end - p));
            return;
        }
        InMonitorSection = false;
        sink.monitorText(p, int(close - p));
        p = close + 1;
        if (p == end)
            return;
    }

    for (;;) {
        const char* open = find(p, end, MonitorStart);
        if (!open)
            break;
        if (open > p) {
            if (open - p == 1 && *p == Filler)
                sink.filler();
            else
                sink.sessionText(p, int(open - p));
        }
        if (open + 1 < end && open[1] == MonitorStart) {
            HandlePortList(open + 2, int(end - open - 2), sink);
            return;
        }
        InMonitorSection = true;
        const char* text = open + 1;
        const char* close = find(text, end, MonitorEnd);
        if (!close) {
            sink.monitorText(text, int(end - text));
            return;
        }
        InMonitorSection = false;
        sink.monitorText(text, int(close - text));
        p = close + 1;
        if (p == end)
            return;
    }

    const int rest = int(end - p);
    if (rest == 1 && *p == Filler) {
        sink.filler();
        return;
    }
    if (rest == 2 && p[0] == Enq && p[1] == YappSendRequest) {
        sink.startYappReceive();
        return;
    }
    sink.sessionText(p, rest);
    sink.sessionActivity();
}

void HandlePortList(const char* text, int length, ReceiveSink& sink)
{
    // The message is text: it ends at the end of the read or at a NUL.
    const char* const end = text + qstrnlen(text, uint(qMax(0, length)));
    qint64 count = leadingNumber(text, end);

    for (int i = 0; i < PortCount; ++i)
        sink.setPortAction(i, QByteArray(), false, false);

    const quint32 mask = sink.portMask();
    const char* p = text;
    bool first = true;
    while (p < end) {
        while (p < end && *p == PortSeparator)
            ++p;
        if (p == end)
            break;
        const char* tokenEnd = find(p, end, PortSeparator);
        if (!tokenEnd)
            tokenEnd = end;
        if (first) {
            first = false; // the count
        } else {
            if (count == 0)
                break;
            if (count > 0)
                --count;
            const qint64 port = leadingNumber(p, tokenEnd);
            if (port >= 0 && port < PortCount) {
                const int bit = port == 0 ? PortCount - 1 : int(port) - 1;
                const bool checked = (mask >> bit) & 1u;
                QByteArray label("Port ");
                label.append(p, int(qMin<qint64>(tokenEnd - p, MaxPortLabelText)));
                sink.setPortAction(int(port), label, true, checked);
            }
        }
        p = tokenEnd;
    }
}
