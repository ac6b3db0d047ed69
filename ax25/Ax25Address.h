#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// One address of an AX.25 frame: a call of one to six letters or digits and
// an SSID of 0 to 15, as seven bytes on the air: the call characters shifted
// left one bit, space-padded, then the SSID byte `C RR SSID E`. Its top bit is
// the C bit in the destination and source (command or response, see
// Ax25Frame::role()) and the H bit in a digipeater ("has been repeated"); E,
// the end mark, is set on the last address of the frame.
//
// A plain value; any thread.
struct Ax25Address {
    static constexpr int WireSize = 7;
    static constexpr int MaxCallLength = 6;
    static constexpr int MaxSsid = 15;

    QByteArray call;                // upper case, without the SSID: "G4ABC"
    quint8 ssid = 0;                // 0-15
    bool commandOrRepeated = false; // the top bit: C, or H in a digipeater
    bool endMark = false;           // the last address of the frame
    quint8 reservedBits = 3;        // the two bits between, 11 unless a station uses them

    // "G4ABC-7" or "g4abc" as an operator types it (settings/Ax25Call's
    // rule), nothing when it is no call. The bits are left clear.
    static std::optional<Ax25Address> fromText(const QByteArray& text);
    // The seven bytes from the air; nothing when the characters are no call
    // (anything but A-Z, 0-9 and trailing spaces, or a bit 0 set among them).
    static std::optional<Ax25Address> fromWire(const char* sevenBytes);

    // "G4ABC-7", or "G4ABC" for SSID 0, as the monitor shows it.
    QByteArray text() const;
    // Whether this can go on the air: call and SSID within their rules.
    bool valid() const;
    // The seven bytes, with this address's own bits; only for a valid() one.
    QByteArray wire() const;

    bool operator==(const Ax25Address& other) const;
    bool operator!=(const Ax25Address& other) const { return !(*this == other); }
};
