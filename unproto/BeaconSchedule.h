#pragma once

#include <QtGlobal>

// When a host's beacon goes out: while the link is up, first when it comes
// up and then every interval, never more often than the interval even when
// the link drops and comes back. Times are milliseconds of a steady clock
// the caller owns.
class BeaconSchedule {
public:
    static constexpr int MinIntervalMinutes = 10;

    // 0: no beacon. Other values below the minimum are raised to it.
    void setIntervalMinutes(int minutes);
    int intervalMinutes() const { return minutes; }
    bool enabled() const { return minutes > 0; }

    void linkUp(qint64 nowMs);
    void linkDown();
    // A beacon is due now.
    bool due(qint64 nowMs) const;
    // It went out at `nowMs`.
    void sent(qint64 nowMs);
    // When the next one goes out; -1 when none will (off, or the link down).
    qint64 nextAtMs() const;

private:
    qint64 intervalMs() const { return qint64(minutes) * 60 * 1000; }

    int minutes = 0;
    bool up = false;
    qint64 upSinceMs = 0;
    qint64 lastSentMs = -1;
};
