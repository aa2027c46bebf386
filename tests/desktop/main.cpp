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
    Vantrel::Desktop::QtMainExecutor executor;
    Architecture::ScopedMainExecutor installed(executor);
    const int result = RUN_ALL_TESTS();
    QuickTest::pumpEvents();
    return result;
}
