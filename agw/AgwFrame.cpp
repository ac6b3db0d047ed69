#include "agw/AgwFrame.h"

#include <QtEndian>
#include <cstring>

QByteArray AgwFrame::callField(const char* field)
{
    const void* nul = std::memchr(field, 0, CallSize);
    return QByteArray(field, nul ? int(static_cast<const char*>(nul) - field) : CallSize);
}

QByteArray AgwFrame::paddedCall(const QByteArray& call)
{
    QByteArray field = call.left(CallSize);
    field.append(CallSize - field.size(), '\0');
    return field;
}

QByteArray AgwFrame::encode() const
{
    QByteArray out(HeaderSize, '\0');
    char* h = out.data();
    h[0] = char(port);
    h[4] = kind;
    h[6] = char(pid);
    std::memcpy(h + 8, paddedCall(from).constData(), CallSize);
    std::memcpy(h + 18, paddedCall(to).constData(), CallSize);
    qToLittleEndian<quint32>(quint32(data.size()), h + 28);
    out.append(data);
    return out;
}
