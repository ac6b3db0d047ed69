#include "ax25/KissEncoder.h"

QByteArray KissEncoder::escaped(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size() + data.size() / 8 + 2);
    for (char c : data) {
        const quint8 b = quint8(c);
        if (b == KissFrame::Fend) {
            out.append(char(KissFrame::Fesc));
            out.append(char(KissFrame::Tfend));
        } else if (b == KissFrame::Fesc) {
            out.append(char(KissFrame::Fesc));
            out.append(char(KissFrame::Tfesc));
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray KissEncoder::frame(int port, int command, const QByteArray& payload)
{
    if (port < 0 || port >= KissFrame::PortCount || command < KissFrame::Data ||
        command > KissFrame::SetHardware)
        return QByteArray();
    QByteArray out;
    out.reserve(payload.size() + payload.size() / 8 + 4);
    out.append(char(KissFrame::Fend));
    // Port 15 with a command of at most 6 is 0xF6 at most: never 0xFF.
    out.append(char(quint8(port << 4 | command)));
    out.append(escaped(payload));
    out.append(char(KissFrame::Fend));
    return out;
}

QByteArray KissEncoder::dataFrame(int port, const QByteArray& ax25)
{
    return frame(port, KissFrame::Data, ax25);
}

QByteArray KissEncoder::txDelay(int port, quint8 tensOfMilliseconds)
{
    return frame(port, KissFrame::TxDelay, QByteArray(1, char(tensOfMilliseconds)));
}

QByteArray KissEncoder::persistence(int port, quint8 p)
{
    return frame(port, KissFrame::Persistence, QByteArray(1, char(p)));
}

QByteArray KissEncoder::slotTime(int port, quint8 tensOfMilliseconds)
{
    return frame(port, KissFrame::SlotTime, QByteArray(1, char(tensOfMilliseconds)));
}

QByteArray KissEncoder::txTail(int port, quint8 tensOfMilliseconds)
{
    return frame(port, KissFrame::TxTail, QByteArray(1, char(tensOfMilliseconds)));
}

QByteArray KissEncoder::fullDuplex(int port, bool on)
{
    return frame(port, KissFrame::FullDuplex, QByteArray(1, char(on ? 1 : 0)));
}

QByteArray KissEncoder::leaveKiss()
{
    QByteArray out;
    out.append(char(KissFrame::Fend));
    out.append(char(KissFrame::LeaveKissByte));
    out.append(char(KissFrame::Fend));
    return out;
}
