#include "monitor/MonitorInfo.h"

#include "ax25/Ax25Xid.h"
#include "yapp/YappCodes.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

// The frame type in the header's brackets: "XID" of "<XID P=1 Len=23 >".
QByteArray bracketKind(const QByteArray& header)
{
    const int open = header.indexOf('<');
    if (open < 0)
        return QByteArray();
    int end = open + 1;
    while (end < header.size() && header.at(end) != ' ' && header.at(end) != '>')
        ++end;
    return header.mid(open + 1, end - open - 1);
}

// The Len= of the header, or -1 where it says none.
int headerLength(const QByteArray& header)
{
    static const QRegularExpression len(QStringLiteral("<[^>]*\\bLen=(\\d{1,6})\\b"));
    const QRegularExpressionMatch m = len.match(QString::fromLatin1(header));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString xidParameters(const Ax25Xid& xid)
{
    QStringList said;
    if (xid.duplex)
        said << (*xid.duplex == Ax25Xid::Duplex::Full ? QStringLiteral("full duplex")
                                                      : QStringLiteral("half duplex"));
    if (xid.functions) {
        const Ax25Xid::Functions& f = *xid.functions;
        if (f.srejMultiframe)
            said << QStringLiteral("SREJ of several frames");
        else if (f.srej)
            said << QStringLiteral("SREJ");
        if (f.rej)
            said << QStringLiteral("REJ");
        said << QStringLiteral("modulo %1").arg(int(f.modulo));
    }
    if (xid.rxInfoBits)
        said << QStringLiteral("N1 %1").arg(*xid.rxInfoBits / 8);
    if (xid.rxWindow)
        said << QStringLiteral("k %1").arg(*xid.rxWindow);
    if (xid.ackTimerMs)
        said << QStringLiteral("T1 %1 ms").arg(*xid.ackTimerMs);
    if (xid.retries)
        said << QStringLiteral("N2 %1").arg(*xid.retries);
    return said.join(QStringLiteral(", "));
}

} // namespace

bool MonitorInfo::isText(const QByteArray& info)
{
    int control = 0;
    for (const char c : info) {
        const uchar u = uchar(c);
        if ((u < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != '\a') || u == 0x7F)
            ++control;
    }
    return control * MaxControlShare <= info.size();
}

QByteArray MonitorInfo::shown(const QByteArray& header, const QByteArray& info)
{
    const QByteArray kind = bracketKind(header);
    const int said = headerLength(header);
    // A server that cut the field short still counts it whole in Len=.
    const int size = qMax(said, int(info.size()));
    // A byte of slack: the CR that ends the field in the monitor text may
    // be the field's own.
    const bool cutShort = said > info.size() + 1;
    if (kind == "XID") {
        // What the two ends offer for the link; binary by nature.
        const std::optional<Ax25Xid> xid =
            said > info.size() ? std::nullopt : Ax25Xid::decode(info);
        const QString parameters = xid ? xidParameters(*xid) : QString();
        return parameters.isEmpty()
                   ? QStringLiteral("<XID %1 bytes>").arg(size).toLatin1()
                   : QStringLiteral("<XID %1 bytes: %2>").arg(size).arg(parameters).toLatin1();
    }
    if (info.size() >= 2 && info.at(0) == YappCodes::STX) {
        // STX, the data length (0 for 256), the data and, in YAPPC, a
        // checksum byte: text does not start so and come out that long.
        const int dataLength = uchar(info.at(1)) == 0 ? 256 : uchar(info.at(1));
        if (size == dataLength + 2 || size == dataLength + 3)
            return QStringLiteral("<YAPP data %1 bytes>").arg(size).toLatin1();
    }
    // Cut short, the field was binary: a server cuts its text at a NUL.
    if (!cutShort && isText(info))
        return info;
    return QStringLiteral("<%1 bytes of binary data>").arg(size).toLatin1();
}
