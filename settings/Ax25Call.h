#pragma once

#include <QByteArray>
#include <QString>

// An amateur station's AX.25 address as typed: one to six letters or
// digits, then optionally "-" and an SSID of 0 to 15 (G4ABC, G4ABC-7).
namespace Ax25Call {
// Empty when `call` is such an address, else what is wrong with it, for
// the operator.
QString problem(const QByteArray& call);
inline bool valid(const QByteArray& call)
{
    return problem(call).isEmpty();
}
// Upper case and without surrounding blanks, as it goes on the air.
QByteArray normalised(const QByteArray& call);
} // namespace Ax25Call
