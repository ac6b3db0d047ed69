#pragma once

#include <QtGlobal>

// A clock the test moves by hand: seconds since the epoch.
struct ManualClock {
    qint64 seconds = 1700000000;
    qint64 operator()() const { return seconds; }
    void advance(qint64 by) { seconds += by; }
};
