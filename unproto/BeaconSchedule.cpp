/*
 * Derives the next beacon time on demand from the link state, interval and last send.
 */
#include "BeaconSchedule.h"

#include <algorithm>

void BeaconSchedule::setIntervalMinutes(int value)
{
    minutes = value <= 0 ? 0 : std::max(value, MinIntervalMinutes);
}

void BeaconSchedule::linkUp(qint64 nowMs)
{
    up = true;
    upSinceMs = nowMs;
}

void BeaconSchedule::linkDown()
{
    up = false;
}

qint64 BeaconSchedule::nextAtMs() const
{
    if (!up || !enabled())
        return -1;
    if (lastSentMs < 0)
        return upSinceMs;
    // With 10 minutes, a beacon at 0 and the link back at 120000, the next is due at 600000.
    return std::max(upSinceMs, lastSentMs + intervalMs());
}

bool BeaconSchedule::due(qint64 nowMs) const
{
    const qint64 next = nextAtMs();
    return next >= 0 && nowMs >= next;
}

void BeaconSchedule::sent(qint64 nowMs)
{
    lastSentMs = nowMs;
}
