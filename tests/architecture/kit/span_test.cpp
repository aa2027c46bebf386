/*
 * Checks the log records that a TraceSpan writes over its lifetime: one when it is created and one
 * when it finishes, or a cancelled finish when it is destroyed while still open. Each test gives
 * the span a recording logger, drives it through finish(), cancel() or destruction, and then
 * inspects the copied records in the order they were written. Several tests end the span's scope
 * before reading, because destruction itself can write a record.
 */
#include "architecture/logging/TraceSpan.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace Architecture;

namespace {

// Keeps the records it is enabled for.
class RecordingLogger final : public Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    explicit RecordingLogger(LogLevel minimum = LogLevel::trace) : minimum_(minimum) {}

    // log() below does not apply this check itself, so the threshold takes effect only if the
    // caller asks before it logs.
    bool isEnabled(LogLevel level) const override { return level >= minimum_; }
    void log(Deferred<LogRecord> record) override {
        // The record is built before the lock is taken. The mutex is not recursive, so a builder
        // that used this logger would otherwise deadlock.
        LogRecord built = record();
        std::lock_guard guard(mutex_);
        records_.push_back(std::move(built));
    }
    // These two overloads discard their message, so the stored records come solely from log().
    void info(LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(LogMessage, const char*, const char*, std::uint64_t) override {}

    std::vector<LogRecord> records() const {
        std::lock_guard guard(mutex_);
        // Returns a copy made under the lock, which a test can index freely while other threads go
        // on logging.
        return records_;
    }

private:
    LogLevel minimum_;
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

// Three different identifiers, so that a context with its trace, span and parent mixed up does not
// compare equal.
const auto kTrace = boost::uuids::string_generator()("11111111-1111-1111-1111-111111111111");
const auto kSpan = boost::uuids::string_generator()("22222222-2222-2222-2222-222222222222");
const auto kParent = boost::uuids::string_generator()("33333333-3333-3333-3333-333333333333");

// A missing key gives nullopt, so a comparison with the expected text fails cleanly, where at()
// would throw.
std::optional<std::string> metadataText(const LogRecord& record, const std::string& key) {
    auto found = record.metadata.find(key);
    if (found == record.metadata.end()) {
        return std::nullopt;
    }
    return found->second.rawValue();
}

} // namespace

TEST(TraceSpanTest, ReleasedOpenSpanWritesStartThenCancelledFinish) {
    auto logger = std::make_shared<RecordingLogger>();
    const LogTraceContext context{kTrace, kSpan, kParent};
    {
        // The inner block holds the sole reference to the span, so the closing brace destroys it
        // while it is still open and triggers the cancelled finish.
        auto span = std::make_shared<TraceSpan>(context, "load_home", std::string("net"), "catalog",
                                                LogMetadata{{"page", LogMetadataValue::public_("1")}}, logger);
        EXPECT_EQ(span->outcome(), std::nullopt);
    }
    const auto records = logger->records();
    // Has to be an ASSERT, since the lines below index both records.
    ASSERT_EQ(records.size(), 2u);

    const LogRecord& start = records[0];
    EXPECT_EQ(start.level, LogLevel::debug);
    EXPECT_EQ(start.message, "span_started");
    EXPECT_EQ(start.subsystem, "net");
    EXPECT_EQ(start.category, "catalog");
    EXPECT_EQ(start.traceContext, context);
    // The whole map is compared, so this also shows that the start record carries no outcome yet.
    EXPECT_EQ(start.metadata, (LogMetadata{{"page", LogMetadataValue::public_("1")},
                                           {"span_name", LogMetadataValue::public_("load_home")}}));

    const LogRecord& finish = records[1];
    EXPECT_EQ(finish.level, LogLevel::debug);
    EXPECT_EQ(finish.message, "span_finished");
    EXPECT_EQ(finish.traceContext, context);
    EXPECT_EQ(finish.metadata, (LogMetadata{{"page", LogMetadataValue::public_("1")},
                                            {"span_name", LogMetadataValue::public_("load_home")},
                                            {"outcome", LogMetadataValue::public_("cancelled")}}));
    // Checks that a source line was filled in without tying the test to a particular one.
    EXPECT_NE(start.source.line, 0u);
    EXPECT_NE(finish.source.line, 0u);
}

TEST(TraceSpanTest, FirstOutcomeWinsAndSetsTheLevel) {
    struct Case {
        TraceSpanOutcome outcome;
        LogLevel level;
        const char* label;
    };
    for (const Case& c : {Case{TraceSpanOutcome::success, LogLevel::debug, "success"},
                          Case{TraceSpanOutcome::failure, LogLevel::error, "failure"},
                          Case{TraceSpanOutcome::cancelled, LogLevel::debug, "cancelled"}}) {
        SCOPED_TRACE(c.label);
        auto logger = std::make_shared<RecordingLogger>();
        {
            TraceSpan span(kSpan, "op", std::nullopt, "cat", {}, logger);
            span.finish(c.outcome);
            // Neither this call nor the next may change anything. In the failure row the outcome
            // stays failure, and the size check of 2 below also rules out a third record from the
            // destructor.
            span.cancel();
            span.finish(TraceSpanOutcome::success);
            EXPECT_EQ(span.outcome(), c.outcome);
        }
        const auto records = logger->records();
        ASSERT_EQ(records.size(), 2u);
        // Failure is the one outcome that raises the finish record to error; a cancelled span
        // stays at debug.
        EXPECT_EQ(records[1].level, c.level);
        EXPECT_EQ(metadataText(records[1], "outcome"), c.label);
    }
}

TEST(TraceSpanTest, OwnEntriesReplaceCallerEntriesOfTheSameKey) {
    auto logger = std::make_shared<RecordingLogger>();
    TraceSpan span(kSpan, "real_name", std::nullopt, "cat",
                   {{"span_name", LogMetadataValue::private_("caller")},
                    {"outcome", LogMetadataValue::public_("caller outcome")},
                    {"other", LogMetadataValue::redacted()}},
                   logger);
    span.finish(TraceSpanOutcome::success);

    const auto records = logger->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].metadata.at("span_name"), LogMetadataValue::public_("real_name"));
    // An open span has no outcome of its own, so the caller's entry survives in the start record.
    // The finish record replaces it with "success", whereas span_name is replaced in both.
    EXPECT_EQ(records[0].metadata.at("outcome"), LogMetadataValue::public_("caller outcome"));
    EXPECT_EQ(records[0].metadata.at("other"), LogMetadataValue::redacted());
    EXPECT_EQ(records[1].metadata.at("span_name"), LogMetadataValue::public_("real_name"));
    EXPECT_EQ(records[1].metadata.at("outcome"), LogMetadataValue::public_("success"));
    EXPECT_EQ(records[1].metadata.at("other"), LogMetadataValue::redacted());
}

TEST(TraceSpanTest, RootSpanFromAnIdentifier) {
    auto logger = std::make_shared<RecordingLogger>();
    TraceSpan span(kSpan, "op", std::nullopt, "cat", {}, logger);
    EXPECT_EQ(span.id(), kSpan);
    // Built from a single identifier, the span uses it as both trace and span identifier and has
    // no parent.
    EXPECT_EQ(span.context(), (LogTraceContext{kSpan, kSpan, std::nullopt}));
    EXPECT_EQ(span.name(), "op");

    const auto records = logger->records();
    // The span is still open here, so the start record is the only one so far.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, std::nullopt);
    EXPECT_EQ(records[0].category, "cat");
}

TEST(TraceSpanTest, OnlyAFailedFinishPassesADebugFilter) {
    // With the minimum at info, both start records and the successful finish are dropped, because
    // they are logged at debug. Of four possible records, the failed finish is left.
    auto logger = std::make_shared<RecordingLogger>(LogLevel::info);
    // The temporary is destroyed at the end of the statement, after finish(), so it does not add a
    // cancelled record.
    TraceSpan(kSpan, "quiet", std::nullopt, "cat", {}, logger).finish(TraceSpanOutcome::success);
    TraceSpan(kSpan, "loud", std::nullopt, "cat", {}, logger).finish(TraceSpanOutcome::failure);

    const auto records = logger->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "span_finished");
    EXPECT_EQ(metadataText(records[0], "span_name"), "loud");
}

TEST(TraceSpanTest, ConcurrentFinishesWriteOneRecord) {
    auto logger = std::make_shared<RecordingLogger>();
    auto span = std::make_shared<TraceSpan>(kSpan, "race", std::nullopt, "cat", LogMetadata{}, logger);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // `i` is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, i] {
            // The threads spin until all eight have been created, which makes their finish() calls
            // overlap as much as possible.
            while (!go.load()) {
            }
            span->finish(i % 2 == 0 ? TraceSpanOutcome::success : TraceSpanOutcome::failure);
        });
    }
    go = true;
    // All threads must be joined before the records are read, or a finish could still be on its
    // way.
    for (auto& t : threads) {
        t.join();
    }
    const auto records = logger->records();
    ASSERT_EQ(records.size(), 2u);
    const auto outcome = span->outcome();
    ASSERT_TRUE(outcome.has_value());
    // Four threads ask for success and four for failure, and either side may win. What matters is
    // that the logged outcome is the same one the span kept.
    EXPECT_EQ(metadataText(records[1], "outcome"), *outcome == TraceSpanOutcome::success ? "success" : "failure");
}
