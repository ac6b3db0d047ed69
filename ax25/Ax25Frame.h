#pragma once

#include "ax25/Ax25Address.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Sequence numbers count modulo 8, or modulo 128 on a link set up with
// SABME. The frame alone does not tell which: the link does.
enum class Ax25Modulo { Eight = 8, OneTwentyEight = 128 };

// One AX.25 frame, decoded: the addresses, what the control field says, the
// PID of I and UI frames and the info field. Ax25Codec turns it into bytes
// and back; Ax25MonitorText into the monitor's text. A plain value; any thread.
struct Ax25Frame {
    static constexpr int MaxDigipeaters = 8;
    static constexpr quint8 PidNoLayer3 = 0xF0; // plain text

    enum class Kind {
        // Information
        I,
        // Supervisory
        RR,
        RNR,
        REJ,
        SREJ,
        // Unnumbered
        SABM,
        SABME,
        DISC,
        DM,
        UA,
        FRMR,
        UI,
        XID,
        TEST,
    };

    // What the C bits of destination and source say. Unmarked is both
    // alike: an AX.25 v1 station, which had no command and response.
    enum class Role { Command, Response, Unmarked };

    Ax25Address destination;
    Ax25Address source;
    QVector<Ax25Address> digipeaters; // in path order, at most MaxDigipeaters
    Kind kind = Kind::UI;
    int ns = 0;               // N(S), I frames only
    int nr = 0;               // N(R), I and S frames only
    bool pollFinal = false;   // P in a command, F in a response
    quint8 pid = PidNoLayer3; // I and UI frames only
    QByteArray info;          // I, UI, FRMR, XID, TEST (and whatever else carried one)

    // From the C bits of destination and source.
    Role role() const;
    // Sets the C bits: command is destination 1, source 0; response the
    // other way; unmarked both clear.
    void setRole(Role role);

    bool isInformation() const { return kind == Kind::I; }
    bool isSupervisory() const;
    bool isUnnumbered() const { return !isInformation() && !isSupervisory(); }
    // I and UI frames carry a PID.
    bool hasPid() const { return kind == Kind::I || kind == Kind::UI; }
    bool hasReceiveNumber() const { return isInformation() || isSupervisory(); }

    // The index of the last digipeater whose H bit is set, -1 if none: the
    // one the frame was heard from, when it was heard through the path.
    int lastRepeated() const;

    // "I", "RR", "SABME" ...: the name the monitor shows.
    static QString kindName(Kind kind);

    // The same frame on the air: every field, the addresses' bits but their
    // end marks (the codec puts those where they belong).
    bool operator==(const Ax25Frame& other) const;
    bool operator!=(const Ax25Frame& other) const { return !(*this == other); }
};
