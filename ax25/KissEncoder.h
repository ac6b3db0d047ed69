#pragma once

#include "ax25/KissFrame.h"

#include <QByteArray>

// The bytes to write to a KISS TNC: FEND, the type byte, the escaped data,
// FEND. Each frame starts with a FEND too, which ends any noise the TNC may
// hold. No type byte 0xFF ever comes out of these, except from leaveKiss().
//
// Stateless; any thread. A port outside 0-15 gives an empty array, and so
// does a command outside 0-6: nothing is written for a caller's mistake.
class KissEncoder {
public:
    // An AX.25 frame (without FCS: the TNC adds it) for radio port `port`.
    static QByteArray dataFrame(int port, const QByteArray& ax25);

    // The TNC parameters of one radio port.
    static QByteArray txDelay(int port, quint8 tensOfMilliseconds);
    static QByteArray persistence(int port, quint8 p);
    static QByteArray slotTime(int port, quint8 tensOfMilliseconds);
    static QByteArray txTail(int port, quint8 tensOfMilliseconds);
    static QByteArray fullDuplex(int port, bool on);

    // Any frame of `command` (KissFrame::Command, 0-6) for `port`.
    static QByteArray frame(int port, int command, const QByteArray& payload);

    // C0 FF C0: takes the TNC out of KISS mode, into its command mode (on
    // TNCs that have one). Only for an operator who asked for exactly that.
    static QByteArray leaveKiss();

    // `data` with every 0xC0 and 0xDB escaped, no FENDs added.
    static QByteArray escaped(const QByteArray& data);
};
