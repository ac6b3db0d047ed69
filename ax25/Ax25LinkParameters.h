#pragma once

#include "ax25/Ax25Frame.h"

#include <QtGlobal>

// The settings of one AX.25 connected-mode link (Ax25DataLink): what a
// connect asks for, the window, the retries and the timers. The defaults are
// the AX.25 v2.2 ones that stations on the air use: k 4 (modulo 8) or 32
// (modulo 128), N1 256, N2 10, T1 3 s per hop, T3 300 s. A plain value.
struct Ax25LinkParameters {
    // What a connect asks for first: modulo 128 is a SABME (AX.25 v2.2),
    // falling back to SABM (modulo 8, v2.0) when the far end will not take
    // it; modulo 8 asks with SABM straight away.
    Ax25Modulo modulo = Ax25Modulo::OneTwentyEight;
    // Only AX.25 v2.0: connect with SABM, and answer an incoming SABME with
    // DM (the caller then falls back to SABM).
    bool version20Only = false;
    // k, the I frames out unacknowledged at most; 0 takes the default for
    // the modulo of the link (4 or 32).
    int window = 0;
    // N1, the most info bytes of one I frame sent (PACLEN). Erratum: frames
    // received are taken whatever their length, as stations on the air do.
    int maxInfoBytes = 256;
    // N2, the retries after the first try: 10 means eleven tries in all.
    int retries = 10;
    // FRACK: T1 for a direct link; through digipeaters the first T1 is
    // FRACK x (2 x digipeaters + 1), then it follows the round trips seen.
    qint64 t1InitialMs = 3000;
    // The bounds of T1 as the round trips and the back-off move it.
    qint64 t1MinMs = 1000;
    qint64 t1MaxMs = 30000;
    // T3, the idle time after which the link polls the far end.
    qint64 t3Ms = 300000;
    // How long an I frame received waits for an I frame of ours to carry
    // its acknowledgement before an RR goes alone (T2).
    qint64 ackDelayMs = 1000;
    // Digipeaters in the path, for the first T1.
    int digipeaters = 0;
    // A link we called that comes up as v2.2 (SABME answered by UA) sends
    // an XID command with our N1, k, T1 and N2 and takes the far end's
    // answer; a v2.0 link never does.
    bool sendXid = true;
    // The XID command goes again after T1 this many times when nothing
    // answers it (three tries in all); then the link keeps its defaults.
    int xidRetries = 2;
    // Offer SREJ in XID; it is used on a modulo 128 link only when the far
    // end offers it too.
    bool selectiveReject = true;

    // k for a link counting `m`: within 1 to modulo - 1.
    int windowFor(Ax25Modulo m) const
    {
        const int fallback = m == Ax25Modulo::OneTwentyEight ? 32 : 4;
        const int k = window > 0 ? window : fallback;
        return qBound(1, k, int(m) - 1);
    }
    // The first T1 of a link, before any round trip is measured.
    qint64 initialT1Ms() const { return t1InitialMs * (2 * qMax(0, digipeaters) + 1); }
};
