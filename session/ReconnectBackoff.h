#pragma once

#include <QtGlobal>

// The waits between automatic reconnect attempts: 2 s before the first, then
// twice the last one, never more than five minutes, so a node that is down
// for long is not called every few seconds. A link that held for a minute
// ends the outage it followed: the waits start again from the first.
class ReconnectBackoff {
public:
    static constexpr int FirstSeconds = 2;
    static constexpr int LimitSeconds = 300;
    static constexpr qint64 SteadyLinkMs = 60000;

    // The wait before the coming attempt; the one after it is twice as long.
    int next();
    // The wait next() gives now.
    int coming() const { return comingSeconds; }
    void reset() { comingSeconds = FirstSeconds; }
    // A link came up and held for `heldMs` before it ended.
    void linkHeld(qint64 heldMs);

private:
    int comingSeconds = FirstSeconds;
};
