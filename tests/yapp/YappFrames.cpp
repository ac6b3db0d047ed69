#include "YappFrames.h"
#include "yapp/YappCodes.h"

#include <QFile>

namespace YappFrames {

namespace {
QByteArray two(char a, char b)
{
    QByteArray f;
    f.append(a);
    f.append(b);
    return f;
}
} // namespace

QByteArray sendRequest()
{
    return two(YappCodes::ENQ, YappCodes::One);
}
QByteArray ack(char kind)
{
    return two(YappCodes::ACK, kind);
}
QByteArray endOfFile()
{
    return two(YappCodes::ETX, YappCodes::One);
}
QByteArray endOfTransfer()
{
    return two(YappCodes::EOT, YappCodes::One);
}

QByteArray textFrame(char type, const QByteArray& text)
{
    QByteArray f;
    f.append(type);
    f.append(char(text.size()));
    f.append(text);
    return f;
}

QByteArray header(const QByteArray& name, const QByteArray& size, const QByteArray& date)
{
    QByteArray body = name;
    body.append('\0');
    body.append(size);
    body.append('\0');
    if (!date.isEmpty()) {
        body.append(date);
        body.append('\0');
    }
    return textFrame(YappCodes::SOH, body);
}

QByteArray data(const QByteArray& bytes, bool checksum)
{
    QByteArray f;
    f.append(YappCodes::STX);
    f.append(char(bytes.size() & 0xFF));
    f.append(bytes);
    if (checksum) {
        int sum = 0;
        for (const char c : bytes)
            sum += uchar(c);
        f.append(char(sum & 0xFF));
    }
    return f;
}

QByteArray blocks(const QByteArray& file, int blockSize, bool checksum)
{
    QByteArray all;
    for (int i = 0; i < file.size(); i += blockSize)
        all.append(data(file.mid(i, blockSize), checksum));
    return all;
}

QByteArray refusal(const QByteArray& reason)
{
    return textFrame(YappCodes::NAK, reason);
}
QByteArray cancel(const QByteArray& reason)
{
    return textFrame(YappCodes::CAN, reason);
}

QByteArray resume(const QByteArray& count, bool checksum)
{
    QByteArray body("R");
    body.append('\0');
    body.append(count);
    body.append('\0');
    if (checksum) {
        body.append('C');
        body.append('\0');
    }
    return textFrame(YappCodes::NAK, body);
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 16);
    }
    return bytes;
}

QString writeLine(const QByteArray& bytes)
{
    return "write " + QString::fromLatin1(bytes.toHex(' '));
}

QString messageLine(const QByteArray& text)
{
    return "message " + QString::fromUtf8(text);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

} // namespace YappFrames
