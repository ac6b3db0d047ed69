#pragma once

#include "SlowLinkDirection.h"

#include <functional>
#include <memory>

// When the next segment of a lane is due. A lane owns its timer and calls
// start() at most once at a time: the lane waits for `due` before asking again,
// and stop() cancels a pending call. `due` runs from the event loop, never from
// inside start(). The proxy uses QtSegmentTimer; a test can fire at once and
// keep the delays it was asked for, so the pacing is checked without a clock.
class SegmentTimer {
public:
    virtual ~SegmentTimer() = default;
    virtual void start(int delayMs, std::function<void()> due) = 0;
    virtual void stop() = 0;
};

// Makes the timer of one lane of a new connection.
using SegmentTimerFactory = std::function<std::unique_ptr<SegmentTimer>(SlowLinkDirection)>;
