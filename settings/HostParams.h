#pragma once

#include <QByteArray>
#include <array>

// One entry of the host table: where a node is and how to log in to it.
// Text fields hold UTF-8 bytes and never exceed the limits below; an entry
// whose HostName is empty is free.
struct HostParams {
    QByteArray HostName;
    qint32 Port = 0; // used as an unsigned 16-bit port when connecting
    QByteArray User;
    QByteArray Password;
    QByteArray MonitorField; // the host's monitor flags as text, see monitor/MonitorFlags.h

    bool isFree() const { return HostName.isEmpty(); }
};

namespace HostLimits {
constexpr int HostCount = 16;
constexpr int HostName = 99;
constexpr int User = 79;
constexpr int Password = 79;
constexpr int MonitorField = 79;
// The operator's own name for an entry, such as "Home node".
constexpr int EntryName = 60;
constexpr int YAPPPath = 255;
} // namespace HostLimits

using HostTableArray = std::array<HostParams, HostLimits::HostCount>;
