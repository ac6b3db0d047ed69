#pragma once

#include "ax25/Ax25Frame.h"

// Frames for the codec and monitor-text tables, built field by field.
namespace TestFrames {

// An address as typed, with its top bit (C, or H in a digipeater) as given.
inline Ax25Address address(const char* text, bool bit = false)
{
    Ax25Address a = *Ax25Address::fromText(text);
    a.commandOrRepeated = bit;
    return a;
}

// A frame of `kind` from `from` to `to`, its C bits set for `role`.
inline Ax25Frame frame(const char* to, const char* from, Ax25Frame::Kind kind,
                       Ax25Frame::Role role, bool pf, int ns, int nr, const QByteArray& info,
                       quint8 pid)
{
    Ax25Frame f;
    f.destination = address(to);
    f.source = address(from);
    f.setRole(role);
    f.kind = kind;
    f.pollFinal = pf;
    f.ns = ns;
    f.nr = nr;
    f.info = info;
    f.pid = pid;
    return f;
}

} // namespace TestFrames
