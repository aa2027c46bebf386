// The desktop tests run on the GUI thread of one offscreen application, with the Qt main
// executor installed as the main executor.

#include "desktop/runtime/QtMainExecutor.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    testing::InitGoogleMock(&argc, argv);
    QGuiApplication application(argc, argv);
    QuickTest::prepareApplication();
    // Never destroyed, and reachable from here to the end: a task a test left on the pool (a
    // session stream ending as its storage goes, a reporter's flush) may still resume on the
    // main executor after the last test, and the ended executor refuses it.
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    const int result = RUN_ALL_TESTS();
    QuickTest::pumpEvents();
    executor->end();
    return result;
}
