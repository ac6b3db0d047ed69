/*
 * Decides from the time since the last activity whether arriving text rings.
 */
#include "stream/IdleBell.h"

#include <QDateTime>

qint64 IdleBell::now() const
{
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

bool IdleBell::textArrived()
{
    const qint64 time = now();
    // 300 quiet seconds stay silent, 301 ring.
    const bool ring =
        IdleBellSeconds != 0 && time - LastActivityTime > IdleBellSeconds && IdleBellEnabled;
    LastActivityTime = time;
    return ring;
}
