#pragma once

#include "support/quick/EventWait.h"

#include <QtCore/QCoreApplication>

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
        return QuickTest::waitOnEvents(condition, timeout);
    }
};
