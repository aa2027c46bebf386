/*
 * Checks where network log lines end up. The relay sends failure lines to the logger passed to
 * install() while there is one and to its base logger otherwise, and ordinary lines to the base
 * throughout. Messages are passed as callables, which lets a test observe when and how often one
 * is built. RecordingLogger keeps the lines and records that the tests compare.
 */
#include "client/networking/NetworkDiagnosticsRelay.h"

#include "client/account_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using AccountTesting::RecordingLogger;

// The relay is built from base, so base has to stay declared before it: members are initialized in
// declaration order.
struct Loggers {
    std::shared_ptr<RecordingLogger> base = std::make_shared<RecordingLogger>();
    std::shared_ptr<RecordingLogger> terminal = std::make_shared<RecordingLogger>();
    NetworkDiagnosticsRelay relay{base};
};

TEST(NetworkDiagnosticsRelay, FailureLinesFollowTheInstalledTerminalLoggerAndOrdinaryLinesStayOnTheBase)
{
    Loggers loggers;
    auto& relay = loggers.relay;
    relay.logError([] { return "before install"; });
    relay.install(loggers.terminal);
    relay.logError([] { return "while installed"; });
    relay.log([] { return "ordinary"; });
    EXPECT_TRUE(relay.uninstall());
    // The result tells whether a logger was there to remove, so a second call in a row returns
    // false.
    EXPECT_FALSE(relay.uninstall());
    relay.logError([] { return "after uninstall"; });

    EXPECT_EQ(loggers.base->lines(),
              (std::vector<std::string>{"ERROR before install", "INFO ordinary", "ERROR after uninstall"}));
    EXPECT_EQ(loggers.terminal->lines(), std::vector<std::string>{"ERROR while installed"});
    // Lines that reach the base carry no subsystem, category, trace context or metadata, and their
    // source function is a constant text chosen by level.
    for (const auto& record : loggers.base->records()) {
        EXPECT_FALSE(record.subsystem || record.category || record.traceContext);
        EXPECT_TRUE(record.metadata.empty());
        EXPECT_EQ(std::string(record.source.function),
                  record.level == Architecture::LogLevel::info ? "log(_:)" : "log(error:)");
    }
}

TEST(NetworkDiagnosticsRelay, ASecondInstallReplacesTheFirstLogger)
{
    Loggers loggers;
    auto second = std::make_shared<RecordingLogger>();
    loggers.relay.install(loggers.terminal);
    loggers.relay.install(second);
    loggers.relay.logError([] { return "failed"; });
    // Loggers do not stack: the first one gets nothing once the second is installed.
    EXPECT_TRUE(loggers.terminal->lines().empty());
    EXPECT_EQ(second->lines(), std::vector<std::string>{"ERROR failed"});
}

TEST(NetworkDiagnosticsRelay, BuildsAFailureMessageOnceBeforeTakingTheLock)
{
    Loggers loggers;
    loggers.relay.install(loggers.terminal);
    int evaluations = 0;
    // Uninstalling from inside the message would deadlock if the message ran under the lock.
    loggers.relay.logError([&] {
        ++evaluations;
        loggers.relay.uninstall();
        return std::string("costly");
    });
    EXPECT_EQ(evaluations, 1);
    // The message removes the terminal logger while it is being built, and the line then goes to
    // the base. The destination is therefore chosen after the message is built, not before.
    EXPECT_EQ(loggers.base->lines(), std::vector<std::string>{"ERROR costly"});
    EXPECT_TRUE(loggers.terminal->lines().empty());
}

TEST(AppNetworkLogger, WritesOrdinaryLinesAtInfoAndFailuresAtError)
{
    auto logger = std::make_shared<RecordingLogger>();
    const AppNetworkLogger network(logger);
    network.log([] { return "sent"; });
    network.logError([] { return "failed"; });
    EXPECT_EQ(logger->lines(), (std::vector<std::string>{"INFO sent", "ERROR failed"}));
}

} // namespace
} // namespace Vantrel
