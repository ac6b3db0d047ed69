#pragma once

#include <QtGlobal>

// The memory of this process as the kernel counts it: the peak resident set
// (VmHWM) and the current one (VmRSS), read from /proc/self/status.
class ProcessMemory {
public:
    qint64 peakKiB = -1;
    qint64 currentKiB = -1;

    static ProcessMemory read();

    static double mebibytes(qint64 kib) { return double(kib) / 1024.0; }
};
