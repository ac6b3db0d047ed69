#pragma once

#include "tools/slowlink/SegmentTimer.h"

#include <functional>

// A segment timer a test turns by hand: the lane's next segment goes
// through only when the test calls step(), so a test decides exactly where
// the stream is cut and what happens in the cut.
class SteppedSegmentTimer : public SegmentTimer {
public:
    void start(int, std::function<void()> due) override { m_due = std::move(due); }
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
    std::function<void()> m_due;
};
