#pragma once

#include "ax25/Ax25Frame.h"

#include <QByteArray>
#include <optional>

// The parameters an AX.25 v2.2 XID frame carries (the info field of an XID
// command or response): what a station offers for a link, or, in the
// answer, what the two ends agreed. Each parameter may be absent; an absent
// one is not negotiated. A plain value; any thread.
//
// On the air: format indicator 0x82, group identifier 0x80, the group's
// length in two bytes, then parameters as PI (identifier), PL (length in
// bytes) and PV (value, most significant byte first):
//   PI 2  classes of procedures (2 bytes): bit 0 balanced ABM, bit 5 half
//         duplex, bit 6 full duplex
//   PI 3  HDLC optional functions (3 bytes): bit 1 REJ, bit 2 SREJ, bit 7
//         extended address, bit 10 modulo 8, bit 11 modulo 128, bit 13 TEST,
//         bit 15 16-bit FCS, bit 17 synchronous transmit, bit 21 SREJ of
//         several frames; bits 7, 13, 15 and 17 are always set by AX.25
//   PI 6  I field length receive, in bits (N1 x 8)
//   PI 8  window size receive (k)
//   PI 9  acknowledge timer T1, ms
//   PI 10 retries N2
struct Ax25Xid {
    static constexpr quint8 FormatIndicator = 0x82;
    static constexpr quint8 GroupIdentifier = 0x80;

    enum class Duplex { Half, Full };
    struct Functions {
        bool rej = true;
        bool srej = false;
        bool srejMultiframe = false;
        Ax25Modulo modulo = Ax25Modulo::OneTwentyEight;
        bool operator==(const Functions& o) const
        {
            return rej == o.rej && srej == o.srej && srejMultiframe == o.srejMultiframe &&
                   modulo == o.modulo;
        }
    };

    std::optional<Duplex> duplex;
    std::optional<Functions> functions;
    std::optional<int> rxInfoBits; // N1 x 8
    std::optional<int> rxWindow;   // k
    std::optional<int> ackTimerMs; // T1
    std::optional<int> retries;    // N2

    // The v2.2 defaults: half duplex, REJ, N1 256, k 4 (modulo 8) or 32, T1
    // 3 s, N2 10.
    static Ax25Xid defaults(Ax25Modulo modulo);

    // The info field of an XID frame with the parameters present.
    QByteArray encode() const;
    // The parameters of an info field; nothing when it is no XID parameter
    // field (another format or group, or too short to hold its header).
    // Unknown parameters are skipped; a parameter whose length runs past
    // the end ends the reading with what came before it. Never reads past
    // the bytes.
    static std::optional<Ax25Xid> decode(const QByteArray& info);

    // What the answer to `theirs` carries when we offered `ours`: half
    // duplex if either end is, SREJ only when both offer it on modulo 128,
    // the smaller N1 and k, the larger T1 and N2; a parameter the far end
    // left out stays ours. The modulo is ours: the link is already set up.
    static Ax25Xid negotiate(const Ax25Xid& ours, const Ax25Xid& theirs);

    bool operator==(const Ax25Xid& o) const
    {
        return duplex == o.duplex && functions == o.functions && rxInfoBits == o.rxInfoBits &&
               rxWindow == o.rxWindow && ackTimerMs == o.ackTimerMs && retries == o.retries;
    }
    bool operator!=(const Ax25Xid& o) const { return !(*this == o); }
};
