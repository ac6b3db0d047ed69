#pragma once

#include "SegmentTimer.h"

#include <QTimer>

// The proxy's real segment timer: a precise single-shot QTimer, since a
// coarse one may be off by 5% and the rate would drift with it.
class QtSegmentTimer : public SegmentTimer {
public:
    QtSegmentTimer();

    void start(int delayMs, std::function<void()> due) override;
    void stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};
