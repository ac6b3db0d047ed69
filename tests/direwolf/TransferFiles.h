#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The files the rig's transfers move, for the tests and the link benchmark.
namespace TransferFiles {

// `size` bytes that differ from place to place and are not all text, so
// that a lost, doubled or shifted frame shows.
inline QByteArray content(quint32 seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char(seed >> 16);
    }
    return bytes;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TransferFiles
