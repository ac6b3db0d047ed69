#pragma once

#include <QtGlobal>
#include <functional>

// The bell that rings when text arrives after more than 300 quiet seconds.
// One for the program: every terminal pane's text and every line the operator
// sends count as activity.
class IdleBell {
public:
    using Clock = std::function<qint64()>; // seconds since the epoch
    static constexpr qint64 IdleBellSeconds = 300;

    void setClock(Clock c) { clock = std::move(c); }
    qint64 now() const;

    // Text arrived: whether the bell rings for it. Activity either way.
    bool textArrived();
    // A line was sent: LastActivityTime = now.
    void touch() { LastActivityTime = now(); }

    // Far ahead of any clock: the first text after start never rings.
    qint64 LastActivityTime = 4294967295LL;
    bool IdleBellEnabled = true;

private:
    Clock clock;
};
