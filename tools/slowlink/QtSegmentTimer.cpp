#include "QtSegmentTimer.h"

QtSegmentTimer::QtSegmentTimer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Moved out first: `due` may start the timer again with a new callback.
        auto due = std::move(m_due);
        m_due = nullptr;
        if (due)
            due();
    });
}

void QtSegmentTimer::start(int delayMs, std::function<void()> due)
{
    m_due = std::move(due);
    m_timer.start(delayMs);
}

void QtSegmentTimer::stop()
{
    m_timer.stop();
    m_due = nullptr;
}
