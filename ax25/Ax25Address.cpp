/*
 * Converts an AX.25 address between operator text, its seven wire bytes and the plain value that
 * holds it. Both readers return nothing on bad input instead of a partly filled address. Writing
 * expects an address that has passed valid(), which applies the same Ax25Call rule as reading
 * text.
 */
#include "ax25/Ax25Address.h"

#include "settings/Ax25Call.h"

namespace {
constexpr quint8 TopBit = 0x80;
constexpr quint8 EndBit = 0x01;
constexpr int ReservedShift = 5;
constexpr int SsidShift = 1;
} // namespace

std::optional<Ax25Address> Ax25Address::fromText(const QByteArray& text)
{
    const QByteArray call = Ax25Call::normalised(text);
    if (!Ax25Call::valid(call))
        return std::nullopt;
    Ax25Address address;
    const int dash = call.indexOf('-');
    address.call = dash < 0 ? call : call.left(dash);
    address.ssid = dash < 0 ? 0 : quint8(call.mid(dash + 1).toInt());
    return address;
}

std::optional<Ax25Address> Ax25Address::fromWire(const char* sevenBytes)
{
    Ax25Address address;
    bool padding = false;
    for (int i = 0; i < MaxCallLength; ++i) {
        const quint8 b = quint8(sevenBytes[i]);
        // Bit 0 is the end mark and belongs in the SSID byte alone; set here, the address field
        // would stop inside a call.
        if (b & 0x01)
            return std::nullopt;
        const char c = char(b >> 1);
        if (c == ' ') {
            // Spaces may only trail: "G4ABC " passes, while "G4 ABC" fails at the A.
            padding = true;
            continue;
        }
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!allowed || padding)
            return std::nullopt; // a character after the padding, or none allowed
        address.call.append(c);
    }
    if (address.call.isEmpty())
        return std::nullopt;
    // For example 0x6F gives SSID 7, top bit clear, reserved bits 3 and the end mark set.
    const quint8 s = quint8(sevenBytes[MaxCallLength]);
    address.ssid = (s >> SsidShift) & 0x0F;
    address.commandOrRepeated = (s & TopBit) != 0;
    address.endMark = (s & EndBit) != 0;
    address.reservedBits = (s >> ReservedShift) & 0x03;
    return address;
}

QByteArray Ax25Address::text() const
{
    return ssid == 0 ? call : call + '-' + QByteArray::number(ssid);
}

bool Ax25Address::valid() const
{
    // The dash test comes first because a call of "G4ABC-1" with SSID 0 would otherwise read as a
    // good address in text().
    return !call.contains('-') && ssid <= MaxSsid && Ax25Call::valid(text());
}

QByteArray Ax25Address::wire() const
{
    Q_ASSERT(valid());
    // Starting with six shifted spaces (0x40) means a short call needs no padding step; the
    // seventh byte is overwritten below.
    QByteArray out(WireSize, char(' ' << 1));
    const QByteArray upper = call.toUpper();
    for (int i = 0; i < MaxCallLength && i < upper.size(); ++i)
        out[i] = char(quint8(upper.at(i)) << 1);
    out[MaxCallLength] =
        char((commandOrRepeated ? TopBit : 0) | ((reservedBits & 0x03) << ReservedShift) |
             ((ssid & 0x0F) << SsidShift) | (endMark ? EndBit : 0));
    return out;
}

bool Ax25Address::operator==(const Ax25Address& other) const
{
    // The flag bits count too, so the same station heard with a different C or H bit compares
    // unequal.
    return call == other.call && ssid == other.ssid &&
           commandOrRepeated == other.commandOrRepeated && endMark == other.endMark &&
           reservedBits == other.reservedBits;
}
