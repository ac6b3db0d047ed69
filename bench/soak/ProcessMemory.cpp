/*
 * Reads two fields from the kernel's status text for this process, line by line. A field stays -1
 * when the file cannot be opened, its line is absent or its number does not parse, so -1 means
 * unknown and not zero.
 */
#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>

namespace {

// "VmHWM:\t  123456 kB" -> 123456
qint64 fieldKiB(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    QByteArray value = line.mid(colon + 1).trimmed();
    // The unit is cut off because toLongLong() rejects trailing text.
    const int space = value.indexOf(' ');
    if (space > 0)
        value.truncate(space);
    bool ok = false;
    const qint64 kib = value.toLongLong(&ok);
    return ok ? kib : -1;
}

} // namespace

ProcessMemory ProcessMemory::read()
{
    ProcessMemory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    // /proc files report size 0: read line by line until the end.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            memory.peakKiB = fieldKiB(line);
        else if (line.startsWith("VmRSS:"))
            memory.currentKiB = fieldKiB(line);
    }
    return memory;
}
