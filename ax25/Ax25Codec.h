#pragma once

#include "ax25/Ax25Error.h"
#include "ax25/Ax25Frame.h"

#include <QByteArray>

// AX.25 frames to bytes and back: the bytes a KISS data frame carries (no
// flags, no FCS: the TNC adds and checks those). Decoding takes anything and
// answers with an error value for what is no frame; it never throws, asserts
// or reads past the bytes. Stateless; any thread.
//
// The control field (x = P/F):
//   modulo 8:   I  N(R) x N(S) 0;  S  N(R) x SS 01;  U  MMM x MM 11
//   modulo 128: I  N(S) 0, N(R) x; S  0000 SS 01, N(R) x  (two bytes);
//               U frames keep their one byte.
// SS: RR 00, RNR 01, REJ 10, SREJ 11.
class Ax25Codec {
public:
    struct Decoded {
        Ax25Frame frame; // meaningful only when ok()
        Ax25Error error = Ax25Error::None;
        bool ok() const { return error == Ax25Error::None; }
        QString errorText() const { return ax25ErrorText(error); }
    };

    // `bytes` as a frame of a link counting `modulo`. Addresses keep their
    // bits as received (C, H, end mark, reserved), so that encoding the
    // frame again gives the same bytes.
    static Decoded decode(const QByteArray& bytes, Ax25Modulo modulo = Ax25Modulo::Eight);

    // Why `frame` cannot go on the air counting `modulo`; None when it can.
    static Ax25Error encodeProblem(const Ax25Frame& frame, Ax25Modulo modulo = Ax25Modulo::Eight);
    // The bytes of `frame`, empty when encodeProblem() names a problem. The
    // end mark goes on the last address whatever the addresses say; the C
    // and H bits are written as they are (Ax25Frame::setRole()).
    static QByteArray encode(const Ax25Frame& frame, Ax25Modulo modulo = Ax25Modulo::Eight);
};
