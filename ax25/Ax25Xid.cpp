#include "ax25/Ax25Xid.h"

#include <limits>

namespace {

enum : quint8 {
    PiClasses = 2,
    PiFunctions = 3,
    PiRxInfoLength = 6,
    PiRxWindow = 8,
    PiAckTimer = 9,
    PiRetries = 10,
};

// Classes of procedures.
constexpr quint32 ClassBalanced = 1u << 0;
constexpr quint32 ClassHalfDuplex = 1u << 5;
constexpr quint32 ClassFullDuplex = 1u << 6;

// HDLC optional functions.
constexpr quint32 FunctionRej = 1u << 1;
constexpr quint32 FunctionSrej = 1u << 2;
constexpr quint32 FunctionExtendedAddress = 1u << 7;
constexpr quint32 FunctionModulo8 = 1u << 10;
constexpr quint32 FunctionModulo128 = 1u << 11;
constexpr quint32 FunctionTest = 1u << 13;
constexpr quint32 FunctionFcs16 = 1u << 15;
constexpr quint32 FunctionSynchronous = 1u << 17;
constexpr quint32 FunctionSrejMultiframe = 1u << 21;
// What every AX.25 station has and says it has.
constexpr quint32 FunctionsAlways =
    FunctionExtendedAddress | FunctionTest | FunctionFcs16 | FunctionSynchronous;

void appendParameter(QByteArray& out, quint8 pi, quint32 value, int minBytes)
{
    int bytes = minBytes;
    while (bytes < 4 && (value >> (8 * bytes)) != 0)
        ++bytes;
    out.append(char(pi));
    out.append(char(bytes));
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

quint32 nonNegative(int v)
{
    return v < 0 ? 0u : quint32(v);
}

int toInt(quint32 v)
{
    return v > quint32(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(v);
}

quint32 reversedBytes(quint32 value, int bytes)
{
    quint32 out = 0;
    for (int i = 0; i < bytes; ++i)
        out = (out << 8) | ((value >> (8 * i)) & 0xFF);
    return out;
}

// A bit field that reads right only with its bytes the other way round is
// taken that way round: the bits every station sets tell which way it came.
quint32 orderedField(quint32 value, int bytes, quint32 alwaysSet)
{
    if ((value & alwaysSet) == alwaysSet)
        return value;
    const quint32 reversed = reversedBytes(value, bytes);
    return (reversed & alwaysSet) == alwaysSet ? reversed : value;
}

} // namespace

Ax25Xid Ax25Xid::defaults(Ax25Modulo modulo)
{
    Ax25Xid x;
    x.duplex = Duplex::Half;
    Functions f;
    f.modulo = modulo;
    x.functions = f;
    x.rxInfoBits = 256 * 8;
    x.rxWindow = modulo == Ax25Modulo::OneTwentyEight ? 32 : 4;
    x.ackTimerMs = 3000;
    x.retries = 10;
    return x;
}

QByteArray Ax25Xid::encode() const
{
    QByteArray group;
    if (duplex)
        appendParameter(
            group, PiClasses,
            ClassBalanced | (*duplex == Duplex::Full ? ClassFullDuplex : ClassHalfDuplex), 2);
    if (functions) {
        quint32 v = FunctionsAlways;
        if (functions->rej)
            v |= FunctionRej;
        if (functions->srej)
            v |= FunctionSrej;
        if (functions->srejMultiframe)
            v |= FunctionSrejMultiframe;
        v |= functions->modulo == Ax25Modulo::OneTwentyEight ? FunctionModulo128 : FunctionModulo8;
        appendParameter(group, PiFunctions, v, 3);
    }
    if (rxInfoBits)
        appendParameter(group, PiRxInfoLength, nonNegative(*rxInfoBits), 2);
    if (rxWindow)
        appendParameter(group, PiRxWindow, nonNegative(*rxWindow), 1);
    if (ackTimerMs)
        appendParameter(group, PiAckTimer, nonNegative(*ackTimerMs), 2);
    if (retries)
        appendParameter(group, PiRetries, nonNegative(*retries), 1);

    QByteArray out;
    out.append(char(FormatIndicator));
    out.append(char(GroupIdentifier));
    out.append(char((group.size() >> 8) & 0xFF));
    out.append(char(group.size() & 0xFF));
    out.append(group);
    return out;
}

std::optional<Ax25Xid> Ax25Xid::decode(const QByteArray& info)
{
    if (info.size() < 4 || quint8(info.at(0)) != FormatIndicator ||
        quint8(info.at(1)) != GroupIdentifier)
        return std::nullopt;
    const int groupLength = (quint8(info.at(2)) << 8) | quint8(info.at(3));
    // A group length that says more than came is taken as far as it goes.
    const int end = 4 + qMin(groupLength, int(info.size()) - 4);
    Ax25Xid x;
    int at = 4;
    while (at + 2 <= end) {
        const quint8 pi = quint8(info.at(at));
        const int pl = quint8(info.at(at + 1));
        at += 2;
        if (at + pl > end)
            break;
        const int start = at;
        at += pl;
        if (pl == 0 || pl > 4)
            continue; // no value any known parameter has
        quint32 v = 0;
        for (int i = start; i < start + pl; ++i)
            v = (v << 8) | quint8(info.at(i));
        switch (pi) {
        case PiClasses:
            v = orderedField(v, pl, ClassBalanced);
            // Half duplex wins when a station says both.
            x.duplex =
                (v & ClassFullDuplex) && !(v & ClassHalfDuplex) ? Duplex::Full : Duplex::Half;
            break;
        case PiFunctions: {
            v = orderedField(v, pl, FunctionExtendedAddress | FunctionSynchronous);
            Functions f;
            f.rej = (v & FunctionRej) != 0;
            f.srej = (v & FunctionSrej) != 0;
            f.srejMultiframe = (v & FunctionSrejMultiframe) != 0;
            f.modulo = (v & FunctionModulo128) ? Ax25Modulo::OneTwentyEight : Ax25Modulo::Eight;
            x.functions = f;
            break;
        }
        case PiRxInfoLength:
            x.rxInfoBits = toInt(v);
            break;
        case PiRxWindow:
            x.rxWindow = toInt(v);
            break;
        case PiAckTimer:
            x.ackTimerMs = toInt(v);
            break;
        case PiRetries:
            x.retries = toInt(v);
            break;
        default:
            break; // a parameter AX.25 does not use: skipped
        }
    }
    return x;
}

Ax25Xid Ax25Xid::negotiate(const Ax25Xid& ours, const Ax25Xid& theirs)
{
    Ax25Xid out = ours;
    if (ours.duplex && theirs.duplex)
        out.duplex = *ours.duplex == Duplex::Full && *theirs.duplex == Duplex::Full ? Duplex::Full
                                                                                    : Duplex::Half;
    if (ours.functions && theirs.functions) {
        Functions f = *ours.functions;
        // Erratum: modulo 8 links use REJ, never SREJ, whatever is offered.
        f.srej = f.srej && theirs.functions->srej && f.modulo == Ax25Modulo::OneTwentyEight;
        f.srejMultiframe = f.srej && f.srejMultiframe && theirs.functions->srejMultiframe;
        // Without SREJ, REJ it is: a station that offers neither still gets
        // its go-back.
        f.rej = true;
        out.functions = f;
    }
    if (ours.rxInfoBits && theirs.rxInfoBits)
        out.rxInfoBits = qMin(*ours.rxInfoBits, *theirs.rxInfoBits);
    if (ours.rxWindow && theirs.rxWindow)
        out.rxWindow = qMin(*ours.rxWindow, *theirs.rxWindow);
    if (ours.ackTimerMs && theirs.ackTimerMs)
        out.ackTimerMs = qMax(*ours.ackTimerMs, *theirs.ackTimerMs);
    if (ours.retries && theirs.retries)
        out.retries = qMax(*ours.retries, *theirs.retries);
    return out;
}
