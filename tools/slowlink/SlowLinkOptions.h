#pragma once

#include <QString>
#include <QtGlobal>

// What one run of the proxy was asked for on its command line.
struct SlowLinkOptions {
    // Sizes of segment the proxy will cut; the upper bound keeps a cut within
    // one read of any socket buffer.
    static constexpr int LargestSegment = 65535;

    quint16 listenPort = 0;
    QString targetHost;
    quint16 targetPort = 0;
    // Bytes per second towards the client (from the node) and towards the node.
    int downRate = 1200;
    int upRate = 1200;
    int minSegment = 1;
    int maxSegment = 64;
    quint32 seed = 1;
};
