#pragma once

#include <QByteArray>
#include <QtGlobal>

// One KISS frame between the computer and a TNC: the radio port (0-15), the
// command (what the frame is, 0 for an AX.25 frame) and what follows the
// type byte, unescaped. The type byte on the wire is port << 4 | command.
struct KissFrame {
    // The byte values of KISS framing.
    static constexpr quint8 Fend = 0xC0;  // ends (and may start) a frame
    static constexpr quint8 Fesc = 0xDB;  // the next byte is TFEND or TFESC
    static constexpr quint8 Tfend = 0xDC; // FESC TFEND stands for a 0xC0 in the data
    static constexpr quint8 Tfesc = 0xDD; // FESC TFESC stands for a 0xDB in the data
    // The type byte that takes a TNC out of KISS mode; never a port and command.
    static constexpr quint8 LeaveKissByte = 0xFF;

    static constexpr int PortCount = 16;

    // The low nibble of the type byte.
    enum Command : quint8 {
        Data = 0,        // an AX.25 frame, without its FCS
        TxDelay = 1,     // keying delay, in 10 ms units
        Persistence = 2, // P of p-persistent CSMA, 0-255
        SlotTime = 3,    // in 10 ms units
        TxTail = 4,      // obsolete, still taken by some TNCs
        FullDuplex = 5,  // 0 half duplex, anything else full
        SetHardware = 6, // meaning depends on the TNC
    };

    quint8 port = 0;    // 0-15
    quint8 command = 0; // 0-15, one of Command for anything a TNC sends
    QByteArray payload; // after the type byte, unescaped

    bool operator==(const KissFrame& other) const
    {
        return port == other.port && command == other.command && payload == other.payload;
    }
    bool operator!=(const KissFrame& other) const { return !(*this == other); }
};
