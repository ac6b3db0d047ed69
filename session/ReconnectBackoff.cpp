#include "session/ReconnectBackoff.h"

int ReconnectBackoff::next()
{
    const int wait = comingSeconds;
    comingSeconds = qMin(comingSeconds * 2, LimitSeconds);
    return wait;
}

void ReconnectBackoff::linkHeld(qint64 heldMs)
{
    // A link that dropped at once (a node that takes the call and hangs up)
    // is part of the same outage and keeps the waits growing.
    if (heldMs >= SteadyLinkMs)
        reset();
}
