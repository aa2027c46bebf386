/*
 * Checks how log calls travel from the entry points named after levels, past a logger's threshold,
 * to its output. The test loggers append to a shared Journal instead of printing, and a test then
 * compares the collected entries in order. BasicLogger receives records through the interface's
 * default routing while RecordLogger takes them itself, so the kind stored in an entry tells which
 * way a call came. Counters inside the message lambdas show whether, and how often, a message was
 * built.
 */
#include "architecture/logging/CompositeLogger.h"
#include "architecture/logging/Logger.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Sleep.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Architecture;

namespace {

struct Call {
    std::string logger;
    std::string kind; // "info", "error" or "record"
    std::string text;
    std::string file;
    std::uint64_t line = 0;
};

// Loggers keep only a reference to the journal, so it has to be declared before them and outlive
// them. The lock covers appending; the tests read the calls without it, after the logging or the
// blocking wait has returned.
struct Journal {
    std::mutex mutex;
    std::vector<Call> calls;
    void add(Call call)
    {
        std::lock_guard guard(mutex);
        calls.push_back(std::move(call));
    }
};

/// Implements only what every logger must (info and error) plus a level threshold, so the
/// interface's default `log` does the routing.
class BasicLogger : public Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    // The default minimum is the lowest level, so a logger made without one accepts them all.
    BasicLogger(std::string name, Journal& journal, LogLevel minimum = LogLevel::trace)
        : name_(std::move(name)), journal_(journal), minimum_(minimum)
    {
    }
    // The threshold is inclusive: with a minimum of error, both error and fault pass while warning
    // does not.
    bool isEnabled(LogLevel level) const override { return level >= minimum_; }
    // Calls the message without looking at the threshold, so a disabled level has to be stopped
    // before it gets here. The third parameter is not recorded.
    void info(LogMessage message, const char* file, const char*, std::uint64_t line) override
    {
        journal_.add({name_, "info", message(), file, line});
    }
    void error(LogMessage message, const char* file, const char*, std::uint64_t line) override
    {
        journal_.add({name_, "error", message(), file, line});
    }

protected:
    std::string name_;
    Journal& journal_;
    LogLevel minimum_;
};

/// Also takes records itself, as the console logger does.
class RecordLogger final : public BasicLogger {
public:
    using BasicLogger::BasicLogger;
    using Logger::log;
    void log(Deferred<LogRecord> record) override
    {
        // The record is built once and kept, because its text, file and line are all read from it.
        // Passing true reveals private values, which the default routing keeps hidden.
        LogRecord built = record();
        journal_.add({name_, "record", built.renderedMessage(true), built.source.file, built.source.line});
    }
};

TEST(LoggerTest, DefaultLogRoutesByLevelWithPrivateValuesHidden)
{
    Journal journal;
    BasicLogger logger("l", journal);
    // A private value makes the rendering visible: if the default routing revealed it, the text
    // would end in k=secret.
    const LogFields fields{.subsystem = "s", .metadata = {{"k", LogMetadataValue::private_("secret")}}};
    logger.notice("n", fields);
    logger.warning("w", fields);
    logger.error("e", fields);
    logger.fault("f", fields);
    logger.log(LogLevel::debug, "d", fields);

    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& call : journal.calls) {
        seen.emplace_back(call.kind, call.text);
    }
    // Five levels end up in two kinds: notice, warning and debug arrive through info, error and
    // fault through error. The subsystem comes first in brackets and the metadata last.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"info", "[s] n k=<redacted>"},  {"info", "[s] w k=<redacted>"}, {"error", "[s] e k=<redacted>"},
        {"error", "[s] f k=<redacted>"}, {"info", "[s] d k=<redacted>"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(LoggerTest, EntryPointsRecordTheCallSite)
{
    Journal journal;
    BasicLogger logger("l", journal);
    // This has to stay directly above the logging call, since the expected number is simply the
    // next source line.
    const std::uint64_t line = __LINE__ + 1;
    logger.warning("here");
    ASSERT_EQ(journal.calls.size(), 1u);
    EXPECT_EQ(journal.calls[0].line, line);
    EXPECT_NE(journal.calls[0].file.find("logging_logger_test.cpp"), std::string::npos);
}

TEST(LoggerTest, DisabledLevelsNeverBuildTheMessage)
{
    Journal journal;
    BasicLogger logger("l", journal, LogLevel::error);
    int built = 0;
    // The counter goes up only when a logger really calls the lambda, so it measures building and
    // not passing.
    auto message = [&] {
        ++built;
        return std::string("m");
    };
    logger.trace(message);
    logger.debug(message);
    logger.info(message);
    logger.notice(message);
    logger.warning(message);
    logger.log(LogLevel::info, message);
    EXPECT_EQ(built, 0);
    // Reaching one here also proves that the zero above was not caused by a lambda that fails to
    // count.
    logger.error(message);
    EXPECT_EQ(built, 1);
}

TEST(NoopLoggerTest, KeepsNothingAndBuildsNothing)
{
    NoopLogger logger;
    int built = 0;
    auto message = [&] {
        ++built;
        return std::string("m");
    };
    for (LogLevel level : allLogLevels) {
        EXPECT_FALSE(logger.isEnabled(level));
        logger.log(level, message);
    }
    // These overloads take the call site directly and do not go through a level, so the no-op
    // logger itself has to leave the message alone.
    logger.info(message, "f", "g", 1);
    logger.error(message, "f", "g", 1);
    logger.log([&] {
        ++built;
        return LogRecord{};
    });
    EXPECT_EQ(built, 0);
    blockingWait(logger.flush());
}

TEST(CompositeLoggerTest, EmptyCompositeBuildsOnlyTheRecord)
{
    CompositeLogger logger({});
    int messages = 0;
    int records = 0;
    for (LogLevel level : allLogLevels) {
        EXPECT_FALSE(logger.isEnabled(level));
    }
    // The comma operator counts first and then returns the string, which keeps the lambda to one
    // expression.
    logger.info([&] { return ++messages, std::string("m"); }, "f", "g", 1);
    logger.error([&] { return ++messages, std::string("m"); }, "f", "g", 1);
    logger.log([&] { return ++records, LogRecord{}; });
    EXPECT_EQ(messages, 0);
    // A record passed directly is built once even with no logger to receive it, whereas the no-op
    // logger leaves its record unbuilt. Code with costly records cannot rely on an empty composite
    // to skip them.
    EXPECT_EQ(records, 1);
    blockingWait(logger.flush());
}

TEST(CompositeLoggerTest, ForwardsToEnabledLoggersInOrderBuildingOnce)
{
    Journal journal;
    auto infoLogger = std::make_shared<RecordLogger>("info", journal, LogLevel::info);
    auto debugLogger = std::make_shared<RecordLogger>("debug", journal, LogLevel::debug);
    CompositeLogger logger({infoLogger, debugLogger});
    int built = 0;
    auto message = [&] {
        ++built;
        // The build number becomes part of the text, so two loggers showing the same number must
        // have shared one build.
        return std::string("m") + std::to_string(built);
    };

    EXPECT_TRUE(logger.isEnabled(LogLevel::debug));
    logger.debug(message);
    logger.info(message);
    logger.info(message, "F.cpp", "fn", 7); // the requirement, not the entry point
    EXPECT_EQ(built, 3);

    std::vector<std::string> seen;
    for (const auto& call : journal.calls) {
        seen.push_back(call.logger + " " + call.kind + " " + call.text);
    }
    // The debug call reaches only the second logger as m1. The next call reaches both as m2, in
    // constructor order. The last one calls info on the composite directly, so both loggers get it
    // through info and not as a record.
    const std::vector<std::string> expected{
        "debug record m1", "info record m2", "debug record m2", "info info m3", "debug info m3",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(journal.calls.back().file, "F.cpp");
    EXPECT_EQ(journal.calls.back().line, 7u);
}

TEST(CompositeLoggerTest, AllDisabledNeverBuildsTheMessage)
{
    Journal journal;
    CompositeLogger logger({std::make_shared<BasicLogger>("a", journal, LogLevel::fault),
                            std::make_shared<BasicLogger>("b", journal, LogLevel::fault)});
    int built = 0;
    // Both ways in are tried: the call with an explicit site and the entry point that fills it in.
    logger.error([&] { return ++built, std::string("m"); }, "f", "g", 1);
    logger.error([&] { return ++built, std::string("m"); });
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(journal.calls.empty());
}

/// A flush that takes a while and notes when it starts and ends.
class SlowFlushLogger final : public BasicLogger {
public:
    SlowFlushLogger(std::string name, Journal& journal) : BasicLogger(std::move(name), journal) {}
    Task<void> flush() override
    {
        journal_.add({name_, "flush started", "", "", 0});
        // The pause leaves time for a second flush to start, so overlapping flushes would show up
        // in the journal.
        co_await sleepFor(std::chrono::milliseconds(20));
        journal_.add({name_, "flush ended", "", "", 0});
    }
};

TEST(CompositeLoggerTest, FlushesOneAfterAnother)
{
    Journal journal;
    CompositeLogger logger({std::make_shared<SlowFlushLogger>("a", journal),
                            std::make_shared<SlowFlushLogger>("b", journal)});
    blockingWait(logger.flush());
    std::vector<std::string> seen;
    for (const auto& call : journal.calls) {
        seen.push_back(call.logger + " " + call.kind);
    }
    // Flushes run at the same time would put "b flush started" before "a flush ended".
    EXPECT_EQ(seen, (std::vector<std::string>{"a flush started", "a flush ended", "b flush started", "b flush ended"}));
}

} // namespace
