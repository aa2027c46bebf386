// The desktop tests' QML message check: a QML warning a test did not declare fails it, from
// whichever thread it was printed; a declared one and other programs' messages do not.

#include "support/ChildProcess.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/quick/QmlMessageCheck.h"
#include "support/quick/QuickHarness.h"

#include <QtCore/QLoggingCategory>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {
namespace {

/// Makes an object of a QML text whose binding reads a name that does not exist: the engine
/// prints a ReferenceError at line 3, column 5.
std::unique_ptr<QObject> makeObjectWithBrokenBinding(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem {\n    width: missingName.width\n}\n",
                      QUrl(QStringLiteral("qrc:/message-check/Deliberate.qml")));
    return std::unique_ptr<QObject>(component.create());
}

TEST(QmlMessageCheck, AQmlWarningTheTestDidNotDeclareFailsIt)
{
    QuickTest::QuickHarness harness;
    std::unique_ptr<QObject> object;
    EXPECT_NONFATAL_FAILURE(
        {
            object = makeObjectWithBrokenBinding(harness.engine());
            QuickTest::checkQmlMessages();
        },
        "Deliberate.qml:3:5: ReferenceError: missingName is not defined");
    ASSERT_NE(object, nullptr);

    // Printed on another thread (as the engine's loader threads do), reported on this one.
    EXPECT_NONFATAL_FAILURE(
        {
            std::thread([] { QMessageLogger("qrc:/message-check/Loader.qml", 7, nullptr).warning("Type Missing unavailable"); })
                .join();
            QuickTest::checkQmlMessages();
        },
        "Loader.qml:7: Type Missing unavailable");
}

// Run only by the test below, in a process of its own: the warning is left to the listener.
TEST(QmlMessageCheck, DISABLED_LeavesAWarningToTheListener)
{
    QuickTest::QuickHarness harness;
    const std::unique_ptr<QObject> object = makeObjectWithBrokenBinding(harness.engine());
}

TEST(QmlMessageCheck, TheListenerFailsATestThatLeftAWarning)
{
    // Alone in the child, whatever shard this process runs.
    const Vantrel::Testing::ScopedEnvironmentVariable shards("GTEST_TOTAL_SHARDS", std::nullopt);
    const Vantrel::Testing::ScopedEnvironmentVariable shard("GTEST_SHARD_INDEX", std::nullopt);
    Vantrel::Testing::ChildProcess child(std::filesystem::read_symlink("/proc/self/exe").string(),
                                {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=QmlMessageCheck.DISABLED_LeavesAWarningToTheListener"});
    std::vector<std::string> lines;
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired() &&
           std::none_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("[==========] 1 test"); })) {
        for (std::string& line : child.readLines(std::chrono::milliseconds(500))) {
            lines.push_back(std::move(line));
        }
    }
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("QML message the test did not expect: qrc:/message-check/Deliberate.qml:3:5: ReferenceError"));
    EXPECT_TRUE(has("[  FAILED  ] QmlMessageCheck.DISABLED_LeavesAWarningToTheListener"));
}

TEST(QmlMessageCheck, DeclaredMessagesAndOtherWarningsPass)
{
    QuickTest::QuickHarness harness;
    QuickTest::expectQmlMessage(QRegularExpression(QStringLiteral("ReferenceError: missingName")));
    const std::unique_ptr<QObject> object = makeObjectWithBrokenBinding(harness.engine());
    ASSERT_NE(object, nullptr);
    qWarning("a warning of the program's own C++ code, not of QML");
    // The listener checks again as the test ends; nothing is left for it.
    QuickTest::checkQmlMessages();
}

TEST(QmlMessageCheck, TellsTheEnginesMessagesFromOthers)
{
    struct Case {
        const char* name;
        QtMsgType type;
        const char* file;
        const char* category;
        const char* message;
        bool qml;
    };
    const Case cases[] = {
        {"a warning located in a QML file", QtWarningMsg, "qrc:/qt/qml/Vantrel/Desktop/qml/Page.qml", "default",
         "TypeError: Cannot read property 'x' of null", true},
        {"a QML error's text without a location", QtWarningMsg, nullptr, "default",
         "qrc:/qt/qml/Vantrel/Desktop/qml/Page.qml:4:5: QML Loader: Binding loop detected for property \"active\"", true},
        {"the component's own warning", QtWarningMsg, nullptr, "default", "QQmlComponent: Component is not ready", true},
        {"a script's console warning", QtWarningMsg, nullptr, "js", "something odd", true},
        {"an engine category", QtCriticalMsg, nullptr, "qt.qml.import", "module not found", true},
        {"a QML file's debug line", QtDebugMsg, "qrc:/x/Page.qml", "default", "shown", false},
        {"a C++ warning", QtWarningMsg, "src/desktop/bridge/ScreenAdapter.cpp", "default", "refused", false},
        {"another library's category", QtWarningMsg, nullptr, "qt.qpa.fonts", "no font", false},
    };
    for (const Case& c : cases) {
        const QMessageLogContext context(c.file, 1, nullptr, c.category);
        EXPECT_EQ(QuickTest::isQmlMessage(c.type, context, QString::fromLatin1(c.message)), c.qml) << c.name;
    }
}

} // namespace
} // namespace Vantrel::Desktop
