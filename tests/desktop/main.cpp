// The desktop tests run on the GUI thread of one offscreen application (a test that draws video
// runs again alone on a virtual display), with the Qt main executor installed as the main
// executor. A QML warning or error a test did not expect fails it.

#include "desktop/playback/MpvVideoItem.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "display_run.h"
#include "support/quick/QmlMessageCheck.h"
#include "support/quick/QuickHarness.h"

#include <QtGui/QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QuickTest::prepareEnvironment();
    if (Vantrel::Desktop::Testing::onDisplay()) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1); // a run of one test on a virtual display
    }
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        // The build lists the tests (ctest's discovery) outside any test session: no application,
        // which would make a runtime folder in the machine's /tmp.
        return RUN_ALL_TESTS();
    }
    QuickTest::installQmlMessageCheck();
    QGuiApplication application(argc, argv);
    QuickTest::prepareApplication();
    Vantrel::Desktop::MpvVideoItem::prepareApplication();
    // Never destroyed, and reachable from here to the end: a task a test left on the pool (a
    // session stream ending as its storage goes, a reporter's flush) may still resume on the
    // main executor after the last test, and the ended executor refuses it.
    static Vantrel::Desktop::QtMainExecutor* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    int result = RUN_ALL_TESTS();
    QuickTest::pumpEvents();
    if (QuickTest::reportQmlMessagesOutsideTests() > 0) {
        result = 1;
    }
    executor->end();
    return result;
}
