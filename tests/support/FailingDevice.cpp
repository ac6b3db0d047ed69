#include "FailingDevice.h"

FailingDevice::FailingDevice(qint64 capacity, QObject* parent)
    : QIODevice(parent), capacity(capacity)
{
}

qint64 FailingDevice::readData(char*, qint64)
{
    return -1;
}

qint64 FailingDevice::writeData(const char* data, qint64 size)
{
    const qint64 room = capacity - written.size();
    if (room <= 0)
        return -1;
    const qint64 taken = qMin(room, size);
    written.append(data, int(taken));
    return taken;
}
