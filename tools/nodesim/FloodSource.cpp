/*
 * Produces numbered test lines on demand. line() builds the bytes for one number, and take()
 * strings consecutive numbers together until the batch is large enough, with m_next remembering
 * the position between calls. When the numbers run out, take() adds the closing line and sets
 * m_doneSent, which atEnd() reports; later calls return nothing.
 */
#include "FloodSource.h"

#include "NodeIdentity.h"

#include <iterator>

namespace {

const char SessionCodes[] = {NodeIdentity::Colour::Default, NodeIdentity::Colour::Black,
                             NodeIdentity::Colour::Green,   NodeIdentity::Colour::Teal,
                             NodeIdentity::Colour::Maroon,  NodeIdentity::Colour::Orange};

const char* const SessionTexts[] = {
    "The quick brown fox jumps over the lazy dog 0123456789",
    "GB7KNT-4 BBS: 12 new messages in the SALE and TECH areas",
    "Band conditions: 20m open to VK, 40m noisy after dark",
    "Node uptime 12 days, 3 circuits, 41 links, 187 routes",
};

const char* const MonitorTexts[] = {
    "G4ABC>G0XYZ Port=1 <I C P S3 R5>: Hello from Sevenoaks, 73",
    "G0SIM-1>G4ABC Port=2 <RR R F R4>",
    "GB7KNT-4>NODES Port=3 <UI C>: FF KNTNOD HILL:G8XYZ-7 qlty=192",
    "M0KTE-2>BEACON Port=1 <UI C>: APRS digi JO01ch",
};

} // namespace

FloodSource::FloodSource(qint64 lineCount, Mode mode)
    : m_lineCount(qBound<qint64>(0, lineCount, MaxLines)), m_mode(mode)
{
}

bool FloodSource::isMonitorLine(qint64 number, Mode mode)
{
    switch (mode) {
    case Mode::Session:
        return false;
    case Mode::Monitor:
        return true;
    case Mode::Mixed: {
        // The phase repeats every ten numbers: 13 gives 3, a monitor line, while 20 gives 0, a
        // session line.
        const qint64 phase = number % MixedPeriod;
        return phase == 3 || phase == 6 || phase == 9;
    }
    }
    return false;
}

QByteArray FloodSource::line(qint64 number) const
{
    const QByteArray counter =
        NodeIdentity::Format("FLOOD %07lld ", static_cast<long long>(number));
    if (isMonitorLine(number, m_mode)) {
        // One number in four counts as sent, so in a mixed flood 9 and 13 are sent while 3 and 6
        // are received.
        const bool sent = number % 4 == 1;
        QByteArray text;
        text.append(NodeIdentity::MonitorStart)
            .append(NodeIdentity::Esc)
            .append(sent ? NodeIdentity::MonitorSent : NodeIdentity::MonitorReceived)
            .append(counter)
            .append(MonitorTexts[number % qint64(std::size(MonitorTexts))])
            .append(NodeIdentity::Cr)
            .append(NodeIdentity::MonitorEnd);
        return text;
    }
    return NodeIdentity::ColourLine(SessionCodes[number % qint64(std::size(SessionCodes))],
                                    counter +
                                        SessionTexts[number % qint64(std::size(SessionTexts))]);
}

QByteArray FloodSource::take(int maxBytes)
{
    QByteArray out;
    if (m_doneSent)
        return out;
    // The size is tested before a line is added, so the last line may pass maxBytes; the extra 128
    // bytes leave room for it.
    out.reserve(maxBytes + 128);
    while (m_next <= m_lineCount && (out.isEmpty() || out.size() < maxBytes))
        out += line(m_next++);
    // A batch that is already full leaves the closing line to the next call. A count of 0 comes
    // here on the first call, because m_next starts at 1. maxBytes must be positive, or this line
    // is not reached with an empty batch.
    if (m_next > m_lineCount && out.size() < maxBytes) {
        out += NodeIdentity::ColourLine(NodeIdentity::Colour::Green,
                                        "FLOOD DONE " + QByteArray::number(m_lineCount));
        m_doneSent = true;
    }
    return out;
}
