#include "ax25/Ax25Frame.h"

Ax25Frame::Role Ax25Frame::role() const
{
    if (destination.commandOrRepeated == source.commandOrRepeated)
        return Role::Unmarked;
    return destination.commandOrRepeated ? Role::Command : Role::Response;
}

void Ax25Frame::setRole(Role role)
{
    destination.commandOrRepeated = role == Role::Command;
    source.commandOrRepeated = role == Role::Response;
}

bool Ax25Frame::isSupervisory() const
{
    return kind == Kind::RR || kind == Kind::RNR || kind == Kind::REJ || kind == Kind::SREJ;
}

int Ax25Frame::lastRepeated() const
{
    for (int i = int(digipeaters.size()) - 1; i >= 0; --i)
        if (digipeaters.at(i).commandOrRepeated)
            return i;
    return -1;
}

QString Ax25Frame::kindName(Kind kind)
{
    switch (kind) {
    case Kind::I:
        return QStringLiteral("I");
    case Kind::RR:
        return QStringLiteral("RR");
    case Kind::RNR:
        return QStringLiteral("RNR");
    case Kind::REJ:
        return QStringLiteral("REJ");
    case Kind::SREJ:
        return QStringLiteral("SREJ");
    case Kind::SABM:
        return QStringLiteral("SABM");
    case Kind::SABME:
        return QStringLiteral("SABME");
    case Kind::DISC:
        return QStringLiteral("DISC");
    case Kind::DM:
        return QStringLiteral("DM");
    case Kind::UA:
        return QStringLiteral("UA");
    case Kind::FRMR:
        return QStringLiteral("FRMR");
    case Kind::UI:
        return QStringLiteral("UI");
    case Kind::XID:
        return QStringLiteral("XID");
    case Kind::TEST:
        return QStringLiteral("TEST");
    }
    return QString();
}

namespace {
// The end mark is where the address stands, which the codec writes itself.
bool sameAddress(Ax25Address a, Ax25Address b)
{
    a.endMark = b.endMark = false;
    return a == b;
}
} // namespace

bool Ax25Frame::operator==(const Ax25Frame& other) const
{
    if (!sameAddress(destination, other.destination) || !sameAddress(source, other.source) ||
        digipeaters.size() != other.digipeaters.size())
        return false;
    for (int i = 0; i < digipeaters.size(); ++i)
        if (!sameAddress(digipeaters.at(i), other.digipeaters.at(i)))
            return false;
    return kind == other.kind && ns == other.ns && nr == other.nr && pollFinal == other.pollFinal &&
           pid == other.pid && info == other.info;
}
