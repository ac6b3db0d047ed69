#include "stream/ReceiveDemux.h"

#include "stream/DecimalReader.h"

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

// The port list's numbers: as atoi reads them, beyond int's range clamped.
qint64 leadingNumber(const char* from, const char* end)
{
    return DecimalReader::leadingInt(from, int(end - from), DecimalReader::OutOfRange::Clamp);
}

} // namespace

ReceiveDemux::ReceiveDemux(ReceiveSink& sink) : sink(sink)
{
    readBuffer[0] = 0;
    portList.reserve(PortListLimit);
}

void ReceiveDemux::reset()
{
    state = Framing::Text;
    portList.clear();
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
    if (!data || length <= 0)
        return;
    const char* p = data;
    const char* const end = data + length;
    while (p < end) {
        switch (state) {
        case Framing::Text:
            p = sink.transferActive() ? takeYapp(p, end) : takeText(p, end);
            break;
        case Framing::SectionStart:
            if (*p == MonitorStart) {
                beginPortList();
                ++p;
            } else {
                state = Framing::Section; // this byte is the section's first
            }
            break;
        case Framing::Section: {
            const char* close = find(p, end, MonitorEnd);
            sink.monitorText(p, int((close ? close : end) - p));
            if (!close)
                return;
            state = Framing::Text;
            p = close + 1;
            break;
        }
        case Framing::PortList:
            p = takePortList(p, end);
            break;
        case Framing::Enq:
            state = Framing::Text;
            // A transfer the operator started meanwhile owns the stream.
            if (*p == YappSendRequest && !sink.transferActive()) {
                ++p;
                sink.startYappReceive();
            } else {
                static const char enq = Enq;
                showText(&enq, 1);
            }
            break;
        }
    }
}

void ReceiveDemux::showText(const char* data, int length)
{
    sink.sessionText(data, length);
    sink.sessionActivity();
}

const char* ReceiveDemux::takeText(const char* p, const char* end)
{
    const char* q = p;
    while (q < end && *q != MonitorStart && *q != Enq && *q != Filler)
        ++q;
    if (q > p)
        showText(p, int(q - p));
    if (q == end)
        return end;
    switch (*q) {
    case MonitorStart:
        state = Framing::SectionStart;
        break;
    case Enq:
        state = Framing::Enq;
        break;
    default:
        // The node's filler: it shows nothing, wherever it falls.
        sink.filler();
        break;
    }
    return q + 1;
}

const char* ReceiveDemux::takeYapp(const char* p, const char* end)
{
    // Between two YAPP frames a 0xFF starts no frame: it is a monitor section
    // the node sent before it switched monitoring off.
    if (*p == MonitorStart && sink.yappFrameBoundary()) {
        state = Framing::SectionStart;
        return p + 1;
    }
    const int taken = sink.yappBytes(p, int(end - p));
    if (taken > 0)
        return p + qMin<qint64>(taken, end - p);
    if (!sink.transferActive() || (*p == MonitorStart && sink.yappFrameBoundary()))
        return p; // framed again on the next turn
    return end;   // an engine that takes nothing and goes on would never end
}

void ReceiveDemux::beginPortList()
{
    state = Framing::PortList;
    portList.clear();
    portTokens = 0;
    tokenStart = -1;
    portCount = -1;
}

const char* ReceiveDemux::takePortList(const char* p, const char* end)
{
    for (; p < end; ++p) {
        const uchar byte = uchar(*p);
        // A list whose last port lacks its "|" ends at the line end, NUL or
        // framing byte after it; that byte is read as usual.
        if (byte < 0x20 || byte == uchar(MonitorStart) || portList.size() >= PortListLimit) {
            endPortList();
            return p;
        }
        portList.append(char(byte));
        if (byte != uchar(PortSeparator)) {
            if (tokenStart < 0)
                tokenStart = portList.size() - 1;
            continue;
        }
        if (tokenStart < 0)
            continue; // a run of separators counts as one
        if (++portTokens == 1) {
            const char* token = portList.constData() + tokenStart;
            portCount = leadingNumber(token, portList.constData() + portList.size() - 1);
        }
        tokenStart = -1;
        if (portCount >= 0 && portTokens > portCount) {
            endPortList();
            return p + 1;
        }
    }
    return end;
}

void ReceiveDemux::endPortList()
{
    state = Framing::Text;
    HandlePortList(portList.constData(), portList.size(), sink);
    portList.clear();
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
