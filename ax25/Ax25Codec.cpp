#include "ax25/Ax25Codec.h"

namespace {

using Kind = Ax25Frame::Kind;

constexpr quint8 PollFinalBit = 0x10;         // in a one-byte control field
constexpr quint8 ExtendedPollFinalBit = 0x01; // in the second byte of modulo 128
constexpr int MinAddressBytes = 2 * Ax25Address::WireSize;
constexpr int MaxAddresses = 2 + Ax25Frame::MaxDigipeaters;

struct UnnumberedCode {
    Kind kind;
    quint8 control; // without the P/F bit
};
// Read in both directions: by control value when decoding, by kind when encoding. The codes are
// stored with the P/F bit clear, so that bit has to be masked off before a lookup; SABM with poll
// set arrives as 0x3F and is found as 0x2F.
constexpr UnnumberedCode unnumberedCodes[] = {
    {Kind::SABM, 0x2F}, {Kind::SABME, 0x6F}, {Kind::DISC, 0x43},
    {Kind::DM, 0x0F},   {Kind::UA, 0x63},    {Kind::FRMR, 0x87},
    {Kind::UI, 0x03},   {Kind::XID, 0xAF},   {Kind::TEST, 0xE3},
};

int supervisoryCode(Kind kind)
{
    switch (kind) {
    case Kind::RR:
        return 0;
    case Kind::RNR:
        return 1;
    case Kind::REJ:
        return 2;
    case Kind::SREJ:
        return 3;
    default:
        return -1;
    }
}

// Indexed by the two SS bits, so the order must mirror supervisoryCode().
constexpr Kind supervisoryKinds[] = {Kind::RR, Kind::RNR, Kind::REJ, Kind::SREJ};

// Reads the control field at `at`; false when the bytes end inside it or no
// frame has it (`error` says which). Moves `at` past it.
bool readControl(const QByteArray& bytes, int& at, Ax25Modulo modulo, Ax25Frame& frame,
                 Ax25Error& error)
{
    if (at >= bytes.size()) {
        error = Ax25Error::NoControl;
        return false;
    }
    const quint8 first = quint8(bytes.at(at));
    const bool extended = modulo == Ax25Modulo::OneTwentyEight;
    // This test has to come before the I/S split: a U frame also has bit 0 set and would otherwise
    // be taken for a supervisory one.
    if ((first & 0x03) == 0x03) { // U: one byte in either modulo
        ++at;
        frame.pollFinal = (first & PollFinalBit) != 0;
        const quint8 code = first & quint8(~PollFinalBit);
        for (const UnnumberedCode& u : unnumberedCodes)
            if (u.control == code) {
                frame.kind = u.kind;
                return true;
            }
        error = Ax25Error::UnknownControl;
        return false;
    }
    const bool information = (first & 0x01) == 0;
    if (!extended) {
        ++at;
        frame.nr = first >> 5;
        frame.pollFinal = (first & PollFinalBit) != 0;
        if (information) {
            frame.kind = Kind::I;
            frame.ns = (first >> 1) & 0x07;
        } else {
            frame.kind = supervisoryKinds[(first >> 2) & 0x03];
        }
        return true;
    }
    if (at + 1 >= bytes.size()) {
        error = Ax25Error::NoControl;
        return false;
    }
    const quint8 second = quint8(bytes.at(at + 1));
    if (!information && (first & 0xF0) != 0) {
        error = Ax25Error::UnknownControl; // the reserved bits of an S frame
        return false;
    }
    at += 2;
    frame.nr = second >> 1;
    frame.pollFinal = (second & ExtendedPollFinalBit) != 0;
    if (information) {
        frame.kind = Kind::I;
        frame.ns = first >> 1;
    } else {
        frame.kind = supervisoryKinds[(first >> 2) & 0x03];
    }
    return true;
}

QByteArray control(const Ax25Frame& frame, Ax25Modulo modulo)
{
    const bool extended = modulo == Ax25Modulo::OneTwentyEight;
    QByteArray out;
    if (frame.isUnnumbered()) {
        quint8 code = 0;
        for (const UnnumberedCode& u : unnumberedCodes)
            if (u.kind == frame.kind)
                code = u.control;
        out.append(char(code | (frame.pollFinal ? PollFinalBit : 0)));
        return out;
    }
    // The low bits have the same layout in both modulos: N(S) above a 0 for I, SS above 01 for S,
    // so REJ gives 0x09. Modulo 8 merges N(R) and P/F into this byte, while modulo 128 puts them
    // in a second one.
    const quint8 low = frame.isInformation() ? quint8(frame.ns << 1)
                                             : quint8(supervisoryCode(frame.kind) << 2 | 0x01);
    if (!extended) {
        out.append(char(quint8(frame.nr << 5) | (frame.pollFinal ? PollFinalBit : 0) | low));
        return out;
    }
    out.append(char(low));
    out.append(char(quint8(frame.nr << 1) | (frame.pollFinal ? ExtendedPollFinalBit : 0)));
    return out;
}

} // namespace

Ax25Codec::Decoded Ax25Codec::decode(const QByteArray& bytes, Ax25Modulo modulo)
{
    Decoded result;
    if (bytes.size() < MinAddressBytes) {
        result.error = Ax25Error::TooShortForAddresses;
        return result;
    }
    // The address field runs to the first end mark.
    int addresses = 0;
    // Starts at byte 6, the first SSID byte, and steps from one SSID byte to the next. With two
    // addresses the mark is found at byte 13 and the control field begins at 14.
    for (int at = Ax25Address::WireSize - 1; at < bytes.size(); at += Ax25Address::WireSize) {
        ++addresses;
        if (bytes.at(at) & 0x01)
            break;
        // Stopping when no further SSID byte exists also guarantees that each counted address has
        // its full seven bytes, which fromWire() relies on.
        if (at + Ax25Address::WireSize >= bytes.size()) {
            result.error = Ax25Error::NoEndOfAddresses;
            return result;
        }
    }
    if (addresses < 2) {
        result.error = Ax25Error::TooShortForAddresses; // the end mark on the destination
        return result;
    }
    // Checked before any address is read, so an overlong path is reported as such even if it also
    // holds a bad call.
    if (addresses > MaxAddresses) {
        result.error = Ax25Error::TooManyDigipeaters;
        return result;
    }
    Ax25Frame& frame = result.frame;
    for (int i = 0; i < addresses; ++i) {
        const std::optional<Ax25Address> address =
            Ax25Address::fromWire(bytes.constData() + i * Ax25Address::WireSize);
        if (!address) {
            result.error = Ax25Error::BadCall;
            return result;
        }
        if (i == 0)
            frame.destination = *address;
        else if (i == 1)
            frame.source = *address;
        else
            frame.digipeaters.append(*address);
    }
    int at = addresses * Ax25Address::WireSize;
    if (!readControl(bytes, at, modulo, frame, result.error))
        return result;
    if (frame.hasPid()) {
        if (at >= bytes.size()) {
            result.error = Ax25Error::MissingPid;
            return result;
        }
        frame.pid = quint8(bytes.at(at++));
    }
    // A frame that ends here gets empty information, which is not an error.
    frame.info = bytes.mid(at);
    return result;
}

Ax25Error Ax25Codec::encodeProblem(const Ax25Frame& frame, Ax25Modulo modulo)
{
    if (frame.digipeaters.size() > Ax25Frame::MaxDigipeaters)
        return Ax25Error::TooManyDigipeaters;
    if (!frame.destination.valid() || !frame.source.valid())
        return Ax25Error::BadCall;
    for (const Ax25Address& digi : frame.digipeaters)
        if (!digi.valid())
            return Ax25Error::BadCall;
    // The enum's value serves as the limit itself: sequence numbers run from 0 to one below it. A
    // larger one would spill out of its bits in control().
    const int limit = int(modulo);
    const auto outside = [limit](int n) { return n < 0 || n >= limit; };
    if (frame.hasReceiveNumber() && outside(frame.nr))
        return Ax25Error::NumberBeyondModulo;
    if (frame.isInformation() && outside(frame.ns))
        return Ax25Error::NumberBeyondModulo;
    return Ax25Error::None;
}

QByteArray Ax25Codec::encode(const Ax25Frame& frame, Ax25Modulo modulo)
{
    // The check must come first: wire() asserts a valid address, and control() shifts the numbers
    // without testing their range.
    if (encodeProblem(frame, modulo) != Ax25Error::None)
        return QByteArray();
    QByteArray out;
    // The 3 covers the longest control field, two bytes, plus a PID.
    out.reserve((2 + frame.digipeaters.size()) * Ax25Address::WireSize + 3 + frame.info.size());
    // Index of the final address: 1, the source, without digipeaters, and 3 with two of them.
    const int last = 1 + int(frame.digipeaters.size());
    // Takes the address by value, so setting the end mark leaves the caller's frame untouched;
    // stale marks from a decoded frame are overwritten as well.
    const auto put = [&out, last](Ax25Address address, int index) {
        address.endMark = index == last;
        out.append(address.wire());
    };
    put(frame.destination, 0);
    put(frame.source, 1);
    for (int i = 0; i < frame.digipeaters.size(); ++i)
        put(frame.digipeaters.at(i), 2 + i);
    out.append(control(frame, modulo));
    if (frame.hasPid())
        out.append(char(frame.pid));
    out.append(frame.info);
    return out;
}
