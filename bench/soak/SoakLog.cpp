/*
 * Decides when a soak run is due a sample, keeps the samples and prints them. The caller asks
 * due() and then passes the sample to add(), which moves the regular threshold on.
 */
#include "SoakLog.h"

#include "ProcessMemory.h"

#include <cstdio>

SoakLog::SoakLog(qint64 every, QList<qint64> marks)
    : every(every), marks(std::move(marks)), nextRegular(every)
{
}

bool SoakLog::due(qint64 lines) const
{
    if (lines >= nextRegular)
        return true;
    // A mark is met once a sample has reached it, so one sample can serve several marks.
    for (const qint64 mark : marks) {
        if (lines >= mark && !at(mark))
            return true;
    }
    return false;
}

void SoakLog::add(const Sample& sample)
{
    taken.append(sample);
    // Skips multiples already passed: with `every` 1000, a sample at 2500 moves the threshold from
    // 1000 to 3000. `every` must be positive, or this loop would not end.
    while (nextRegular <= sample.lines)
        nextRegular += every;
}

const SoakLog::Sample* SoakLog::at(qint64 lines) const
{
    for (const Sample& sample : taken) {
        if (sample.lines >= lines)
            return &sample;
    }
    return nullptr;
}

void SoakLog::printTable() const
{
    std::printf("%10s %10s %10s %11s %11s %10s %10s %12s\n", "lines", "elapsed s", "lines/s",
                "VmRSS MiB", "VmHWM MiB", "term par.", "mon par.", "backlog MiB");
    for (const Sample& s : taken) {
        std::printf("%10lld %10.2f %10.0f %11.1f %11.1f %10d %10d %12.1f\n",
                    static_cast<long long>(s.lines), s.seconds,
                    s.seconds > 0 ? double(s.lines) / s.seconds : 0.0,
                    ProcessMemory::mebibytes(s.rssKiB), ProcessMemory::mebibytes(s.peakKiB),
                    s.terminalParagraphs, s.monitorParagraphs, double(s.backlogBytes) / 1048576.0);
    }
}
