#pragma once

#include "ax25/Ax25Frame.h"

#include <QByteArray>
#include <QString>
#include <QTime>

// The monitor's text of an AX.25 frame, in the form Direwolf 1.6 gives its
// AGWPE monitor frames, so that a frame heard over KISS looks in the monitor
// pane (and reads in the heard list, heard/MonitorHeaderParser) as one heard
// through an AGWPE server:
//
//    1:Fm G4ABC To CQ Via G8DIG*,G0RLY <UI pid=F0 Len=5 P=0 >[08:00:00]
//   hello
//
// The brackets hold, as Direwolf writes them (P= in a command, F= in a
// response; N(S) after S, N(R) after R):
//   <I S2 R3 pid=0xF0 Len=5 P=1 >     <RR R4 F=1 >  (RNR, REJ alike)
//   <SREJ R7 F=1 Len=0 >              <SABM P=1 >   (SABME, DISC, DM, UA, FRMR alike)
//   <UI pid=F0 Len=2 P=0 >            <XID P=1 Len=4 >  (TEST alike)
// One thing Direwolf leaves out is added: a `*` after the last digipeater
// that has repeated the frame, so that the heard list can tell a station
// heard direct from one heard through its path.
//
// Stateless; any thread. The time is the caller's (no clock is read here).
class Ax25MonitorText {
public:
    // The header line, without its CR. `kissPort` is the KISS port nibble,
    // 0-15; the line shows it counted from 1.
    static QString header(int kissPort, const Ax25Frame& frame, const QTime& time);

    // The whole text as an AGWPE monitor frame carries it (without the NUL
    // that ends that): the header, CR, and when the frame has an info field,
    // its bytes unchanged and another CR.
    static QByteArray text(int kissPort, const Ax25Frame& frame, const QTime& time);

    // The AGWPE monitor frame kind Direwolf would give it: 'I' for I frames,
    // 'U' for UI frames, 'S' for the rest (S frames and the other U frames).
    static char agwKind(const Ax25Frame& frame);
};
