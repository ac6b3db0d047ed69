#pragma once

#include <functional>

// Runs the event loop until a condition holds or a time has passed; the
// condition is checked after every batch of events, so no event waits on it.
class EventWait {
public:
    // Wakes the loop now and then so a timeout is seen even when nothing arrives.
    static constexpr int WakeIntervalMs = 20;

    // True when `condition` held before `timeoutMs` ran out.
    static bool until(const std::function<bool()>& condition, int timeoutMs);
    // Runs the loop for `ms` whatever happens.
    static void run(int ms);
};
