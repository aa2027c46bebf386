#pragma once

// Waiting on this thread's Qt event loop for a condition, asleep between events. Qt Core alone,
// and header-only: suites without Qt Quick (the runtime's, under ThreadSanitizer too) use it
// without linking the Qt Quick harness.

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>

namespace QuickTest {

/// Runs this thread's events until `condition` holds or `timeout` passes; returns `condition()`.
/// `afterPass`, when given, runs after each pass over the events.
inline bool waitOnEvents(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                         const std::function<void()>& afterPass = {})
{
    const QDeadlineTimer deadline(timeout.count());
    // Wakes the wait at least this often: a condition can turn true with no event of this thread
    // (a server thread's request, a child process's file, the clock).
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(std::chrono::milliseconds(5));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return condition();
        }
        // Sleeps until an event arrives (the tick at the latest), then handles what is pending.
        // The overload with a time limit would not sleep: it drops `WaitForMoreEvents`, returns at
        // once when nothing is pending, and the loop would spin on the processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (afterPass) {
            afterPass();
        }
    }
    return true;
}

} // namespace QuickTest
