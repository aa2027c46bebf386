#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

/// A suite over the process's plain QCoreApplication, made by the first suite that needs it.
class CoreApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "desktop_runtime_tests";
            static char* argv[] = {name, nullptr};
            // Lives as long as the process, as the application object does.
            static QCoreApplication* application = new QCoreApplication(argc, argv);
            (void)application;
        }
    }

    /// Runs the event loop until `condition` holds, at most for `timeout`.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Wakes the wait at least this often, for a condition that turns true on another thread.
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.start(std::chrono::milliseconds(5));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Sleeps until an event arrives (the tick at the latest); the overload with a time
            // limit returns at once when nothing is pending, and the loop would spin.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
};
