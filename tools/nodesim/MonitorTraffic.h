#pragma once

#include "MonitorRequest.h"

#include <QByteArray>
#include <QVector>
#include <random>

// Makes up the radio traffic the simulated node monitors: I frames, UI
// beacons, NODES broadcasts, supervisory frames and link set-up frames on its
// ports, heard and sent, filtered by the flags of the last monitor command.
// The same seed gives the same traffic.
class MonitorTraffic {
public:
    static constexpr int MinIntervalMs = 1000;
    static constexpr int MaxIntervalMs = 2000;
    static constexpr int MaxFramesPerTick = 3;
    // Candidates tried per tick before giving up, so a mask that lets little
    // through still ends the tick quickly.
    static constexpr int MaxAttemptsPerTick = 24;

    enum class Kind { Information, Supervisory, Beacon, NodesBroadcast, LinkControl };

    struct Frame {
        int port = 1;
        bool sent = false; // transmitted by this node
        Kind kind = Kind::Information;
        QVector<QByteArray> lines; // header line first, then any info lines
    };

    explicit MonitorTraffic(quint32 seed);

    // The monitor lines of one tick, each ESC, code, text, CR (no ESC and code
    // when the request turns colour off). Empty when the flags let nothing
    // through this time.
    QByteArray nextTick(const MonitorRequest& request);

    // Milliseconds until the next tick.
    int nextIntervalMs();

    // Whether the request lets a frame through.
    static bool passes(const Frame& frame, const MonitorRequest& request);

    // One candidate frame; the clock advances with each.
    Frame nextFrame();

private:
    int pick(int count);
    QByteArray timeStamp(bool sent) const;

    std::mt19937 m_random;
    int m_clockSeconds;
};
