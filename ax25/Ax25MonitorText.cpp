#include "ax25/Ax25MonitorText.h"

#include <QStringList>

namespace {

using Kind = Ax25Frame::Kind;

QString hex(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// "P=1" or "F=0": which depends on command or response. A frame of an AX.25 v1
// station says neither; it shows as a command.
QString pollFinal(const Ax25Frame& frame)
{
    const QChar letter =
        frame.role() == Ax25Frame::Role::Response ? QLatin1Char('F') : QLatin1Char('P');
    return QString(letter) + QLatin1Char('=') + QLatin1Char(frame.pollFinal ? '1' : '0');
}

QString brackets(const Ax25Frame& frame)
{
    const QString name = Ax25Frame::kindName(frame.kind);
    const QString length = QStringLiteral("Len=") + QString::number(frame.info.size());
    switch (frame.kind) {
    case Kind::I:
        return QStringLiteral("<I S%1 R%2 pid=0x%3 %4 %5 >")
            .arg(frame.ns)
            .arg(frame.nr)
            .arg(hex(frame.pid), length, pollFinal(frame));
    case Kind::UI:
        return QStringLiteral("<UI pid=%1 %2 %3 >").arg(hex(frame.pid), length, pollFinal(frame));
    case Kind::RR:
    case Kind::RNR:
    case Kind::REJ:
        return QStringLiteral("<%1 R%2 %3 >").arg(name).arg(frame.nr).arg(pollFinal(frame));
    case Kind::SREJ:
        return QStringLiteral("<SREJ R%1 %2 %3 >").arg(frame.nr).arg(pollFinal(frame), length);
    case Kind::XID:
    case Kind::TEST:
        return QStringLiteral("<%1 %2 %3 >").arg(name, pollFinal(frame), length);
    case Kind::SABM:
    case Kind::SABME:
    case Kind::DISC:
    case Kind::DM:
    case Kind::UA:
    case Kind::FRMR:
        break;
    }
    return QStringLiteral("<%1 %2 >").arg(name, pollFinal(frame));
}

} // namespace

QString Ax25MonitorText::header(int kissPort, const Ax25Frame& frame, const QTime& time)
{
    QString line = QString::number(kissPort + 1).rightJustified(2, QLatin1Char(' '));
    line += QStringLiteral(":Fm ") + QString::fromLatin1(frame.source.text()) +
            QStringLiteral(" To ") + QString::fromLatin1(frame.destination.text());
    if (!frame.digipeaters.isEmpty()) {
        const int repeated = frame.lastRepeated();
        QStringList path;
        for (int i = 0; i < frame.digipeaters.size(); ++i)
            path << QString::fromLatin1(frame.digipeaters.at(i).text()) +
                        (i == repeated ? QStringLiteral("*") : QString());
        line += QStringLiteral(" Via ") + path.join(QLatin1Char(','));
    }
    line += QLatin1Char(' ') + brackets(frame) + QLatin1Char('[') +
            time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']');
    return line;
}

QByteArray Ax25MonitorText::text(int kissPort, const Ax25Frame& frame, const QTime& time)
{
    QByteArray out = header(kissPort, frame, time).toLatin1();
    out.append('\r');
    if (!frame.info.isEmpty()) {
        out.append(frame.info);
        out.append('\r');
    }
    return out;
}

char Ax25MonitorText::agwKind(const Ax25Frame& frame)
{
    if (frame.kind == Kind::I)
        return 'I';
    return frame.kind == Kind::UI ? 'U' : 'S';
}
