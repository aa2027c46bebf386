// The desktop tests run on the GUI thread of one offscreen application, with the Qt main
// executor installed as the main executor.

#include "desktop/runtime/QtMainExecutor.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QGuiApplication>

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    testing::InitGoogleMock(&argc, argv);
    QGuiApplication application(argc, argv);
    QuickTest::prepareApplication();
    Vantrel::Desktop::QtMainExecutor executor;
    Architecture::ScopedMainExecutor installed(executor);
    const int result = RUN_ALL_TESTS();
    // Work a test started on the pool (a session stream ending as its storage goes, a reporter's
    // flush) may still resume on the main executor; let it land while the executor lives.
    for (int round = 0; round < 50; ++round) {
        QuickTest::pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
}
