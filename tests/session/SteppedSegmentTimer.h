#pragma once

#include "tools/slowlink/SegmentTimer.h"

#include <QObject>
#include <QTimer>
#include <functional>

// A segment timer a test turns by hand: the lane's next segment goes
// through only when the test calls step(), so a test decides exactly where
// the stream is cut and what happens in the cut. With `passAtOnce` it lets
// each segment through on the next turn of the event loop instead.
class SteppedSegmentTimer : public SegmentTimer {
public:
    explicit SteppedSegmentTimer(bool passAtOnce = false) : m_passAtOnce(passAtOnce) {}

    void start(int, std::function<void()> due) override
    {
        m_due = std::move(due);
        if (m_passAtOnce)
            QTimer::singleShot(0, &m_context, [this] { step(); });
    }
    void stop() override { m_due = nullptr; }

    // A segment is waiting to go through.
    bool armed() const { return bool(m_due); }
    void step()
    {
        if (!m_due)
            return;
        const std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        due();
    }

private:
    bool m_passAtOnce;
    std::function<void()> m_due;
    QObject m_context; // dies with the timer, so a gone lane is never called
};
