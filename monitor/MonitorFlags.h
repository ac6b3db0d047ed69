#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the node copies into the monitor stream. One set for the whole program.
// A flag set from its menu item is 0 or 1; one loaded from a host entry keeps
// whatever number was stored, and the command carries it unchanged.
struct MonitorFlags {
    quint32 PortMask = 4; // bit n-1 is port n; port item 0 uses bit 31
    qint32 MonitorTX = 1;
    qint32 MonitorSupervisory = 1;
    qint32 MonitorNodes = 0;
    qint32 EnableColour = 1;
    qint32 MonitorUIOnly = 0;
};

namespace MonitorLimits {
constexpr int PortCount = 32;
constexpr int CommandBuffer = 80;
} // namespace MonitorLimits

// The bit of PortMask that stands for port item n (0..31).
inline quint32 PortBit(int n)
{
    return 1u << ((n - 1) & 31);
}

// "\\\\%x %x %x %x %x %x %x %x\r" from the flags, then the two fixed 1s.
QByteArray MonitorCommand(const MonitorFlags& flags);

// The same format with all eight numbers 0: stops the monitor stream.
QByteArray MonitorOffCommand();

// The monitor field stored in a host entry: the command without its four
// leading backslashes.
QByteArray MonitorFieldFromCommand(const QByteArray& command);

// Reads up to six hexadecimal numbers separated by white space into the flags,
// in command order; stops at the first text that is not a hexadecimal number
// and leaves the later flags as they are. Returns how many were read.
int LoadMonitorField(const QByteArray& field, MonitorFlags& flags);
