/*
 * Waits by running this thread's event loop, with a repeating timer that brings a quiet loop back
 * to its check.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

bool EventWait::until(const std::function<bool()>& condition, int timeoutMs)
{
    QTimer wake;
    wake.start(WakeIntervalMs);
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void EventWait::run(int ms)
{
    QElapsedTimer waited;
    waited.start();
    // The timeout is one wake interval longer, so normally the condition ends the wait.
    until([&] { return waited.elapsed() >= ms; }, ms + WakeIntervalMs);
}
