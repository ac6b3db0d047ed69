#pragma once

#include <QByteArray>
#include <QMetaType>

// One message of the AGWPE interface, either way: a 36-byte header (radio
// port, data kind, PID, the two calls, the data's length) and its data.
struct AgwFrame {
    static constexpr int HeaderSize = 36;
    static constexpr int CallSize = 10; // NUL-padded, as the header holds them
    static constexpr quint8 TextPid = 0xF0;

    quint8 port = 0; // radio port, 0 = the first
    char kind = 0;   // the data kind, one ASCII letter
    quint8 pid = 0;
    QByteArray from; // without the padding
    QByteArray to;
    QByteArray data;

    // Header and data as they go on the wire; calls longer than a field are
    // cut to it.
    QByteArray encode() const;
    // The call in a header field: up to the first NUL, or all ten bytes
    // when it has none.
    static QByteArray callField(const char* field);
    // A 10-byte call field.
    static QByteArray paddedCall(const QByteArray& call);
};

Q_DECLARE_METATYPE(AgwFrame)
