/*
 * Messages flow from Qt's message handler into one shared list, which the gtest listener drains
 * when a test starts and again when it ends. Draining swaps the list out under the lock, so a
 * message is reported once and the failures are raised with the lock released. A message found at
 * a test's start was printed between tests and fails the test that is starting, with the previous
 * test's name in the text. Expected patterns last for one test. Whatever comes after the last test
 * is left for the final report to stderr.
 */
#include "support/quick/QmlMessageCheck.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QMessageLogContext>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace QuickTest {

namespace {

/// What the handler, the listener and the tests share. The handler runs on any thread (the QML
/// engine's loader and image threads print too), so the messages are kept under the lock and
/// reported on the test's thread.
struct MessageCheck {
    // Guards the messages and the expected patterns.
    std::mutex mutex;
    std::vector<QString> messages;
    std::vector<QRegularExpression> expected;
    // Read without the lock, so it is set once, at installation, before the tests run.
    QtMessageHandler previous = nullptr;
    std::string lastTest;

    static MessageCheck& shared()
    {
        static auto* check = new MessageCheck; // the handler may run during exit
        return *check;
    }

    std::vector<QString> take()
    {
        std::lock_guard lock(mutex);
        // Leaves an empty list behind, so the caller can walk its copy while other threads go on
        // recording.
        return std::exchange(messages, {});
    }
};

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    MessageCheck& check = MessageCheck::shared();
    if (isQmlMessage(type, context, message)) {
        QString text = message;
        if (context.file && !message.startsWith(QString::fromUtf8(context.file))) {
            text = QStringLiteral("%1:%2: %3").arg(QString::fromUtf8(context.file)).arg(context.line).arg(message);
        }
        // The lock ends with this block, so other threads do not wait for the previous handler's
        // output.
        std::lock_guard lock(check.mutex);
        check.messages.push_back(std::move(text));
    }
    if (check.previous) {
        check.previous(type, context, message);
    }
}

class MessageListener final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        MessageCheck& check = MessageCheck::shared();
        const std::vector<QString> between = check.take();
        for (const QString& message : between) {
            ADD_FAILURE() << "QML message printed after " << (check.lastTest.empty() ? "the program started" : check.lastTest)
                          << " ended: " << message.toStdString();
        }
        // Drops patterns declared before the test started, for example in SetUpTestSuite. Those
        // from the fixture's SetUp come later and count.
        std::lock_guard lock(check.mutex);
        check.expected.clear();
    }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        // Runs before the patterns are cleared, since it matches against them. The fixture is
        // already destroyed here, so messages from its teardown count against this test.
        checkQmlMessages();
        MessageCheck& check = MessageCheck::shared();
        std::lock_guard lock(check.mutex);
        check.expected.clear();
        check.lastTest = std::string(info.test_suite_name()) + "." + info.name();
    }
};

} // namespace

bool isQmlMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The types are named one by one because their values do not follow severity: QtInfoMsg has
    // the highest.
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) {
        return false;
    }
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == QLatin1StringView("qml") || category == QLatin1StringView("js") ||
        category.startsWith(QLatin1StringView("qt.qml"))) {
        return true;
    }
    const QLatin1StringView file(context.file ? context.file : "");
    for (const char* ending : {".qml", ".js", ".mjs"}) {
        if (file.endsWith(QLatin1StringView(ending))) {
            return true;
        }
    }
    // The engine's messages as printed: a QML error's text starts with its file's address.
    for (const char* start : {"qrc:", "file:", "<Unknown File>", "QQmlComponent:", "QQmlExpression:", "QQmlEngine:",
                              "QQmlContext:", "QML "}) {
        if (message.startsWith(QLatin1StringView(start))) {
            return true;
        }
    }
    return message.contains(QLatin1StringView("Binding loop detected"));
}

void installQmlMessageCheck()
{
    MessageCheck& check = MessageCheck::shared();
    // A second call would store recordMessage as its own previous handler, and it would then call
    // itself without end.
    check.previous = qInstallMessageHandler(&recordMessage);
    // gtest owns the listener. It calls end events in reverse order of appending, so the failures
    // are added before the default printer shows the test's result.
    testing::UnitTest::GetInstance()->listeners().Append(new MessageListener);
}

void expectQmlMessage(const QRegularExpression& pattern)
{
    MessageCheck& check = MessageCheck::shared();
    std::lock_guard lock(check.mutex);
    check.expected.push_back(pattern);
}

void checkQmlMessages()
{
    MessageCheck& check = MessageCheck::shared();
    std::vector<QString> messages;
    std::vector<QRegularExpression> expected;
    {
        std::lock_guard lock(check.mutex);
        messages = std::exchange(check.messages, {});
        // Copied, not taken: the patterns must still hold after a check made in the middle of a
        // test.
        expected = check.expected;
    }
    for (const QString& message : messages) {
        const bool declared = std::any_of(expected.begin(), expected.end(), [&](const QRegularExpression& pattern) {
            // An unanchored pattern matches anywhere in the text, location included, and one
            // pattern covers any number of messages.
            return pattern.match(message).hasMatch();
        });
        if (!declared) {
            ADD_FAILURE() << "QML message the test did not expect: " << message.toStdString();
        }
    }
}

int reportQmlMessagesOutsideTests()
{
    const std::vector<QString> messages = MessageCheck::shared().take();
    for (const QString& message : messages) {
        std::fprintf(stderr, "QML message printed after the last test ended: %s\n", message.toUtf8().constData());
    }
    return static_cast<int>(messages.size());
}

} // namespace QuickTest
