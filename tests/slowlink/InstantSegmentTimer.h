#pragma once

#include "tools/slowlink/SegmentTimer.h"

#include <QList>
#include <QObject>
#include <QTimer>

// A segment timer for tests: it keeps the delay it was asked for and fires on
// the next turn of the event loop, so a test checks the pacing without
// waiting for it.
class InstantSegmentTimer : public SegmentTimer {
public:
    explicit InstantSegmentTimer(QList<int>* delays) : m_delays(delays) {}

    void start(int delayMs, std::function<void()> due) override
    {
        m_delays->append(delayMs);
        const quint64 generation = ++m_generation;
        // The context dies with the timer, so a lane that is gone is never called.
        QTimer::singleShot(0, &m_context, [this, generation, due = std::move(due)] {
            if (generation == m_generation)
                due();
        });
    }
    void stop() override { ++m_generation; }

private:
    QList<int>* m_delays;
    QObject m_context;
    quint64 m_generation = 0;
};
