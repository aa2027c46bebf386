/*
 * Checks a logger that passes records to a base logger and turns errors and faults into reports
 * for an `ErrorReporting` target. Each test builds a `Fixture`, logs through its
 * `ReportingLogger`, and compares the journal that both fakes share, so it sees what was written,
 * what was reported and in which order. The reporter also keeps the reports themselves with their
 * owners, for tests that look at the fields.
 */
#include "client/app/ReportingLogger.h"

#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <boost/uuid/uuid_io.hpp>

#include <mutex>
#include <string>
#include <vector>

using namespace Vantrel;
using namespace Architecture;

namespace ReportingLoggerTests {

namespace {

/// What the base logger and the reporter did, in order.
struct Journal {
    // Locked because both fakes write to the same journal.
    void add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> all()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<std::string> entries;
};

/// Writes "line <LEVEL> <message>" for every record it keeps.
class CapturingLogger final : public Logger {
public:
    // Only `isEnabled` looks at `minimum`; the writing methods record whatever reaches them. An
    // empty journal thus shows that the level was checked before the call.
    CapturingLogger(std::shared_ptr<Journal> journal, LogLevel minimum) : journal_(std::move(journal)), minimum_(minimum)
    {
    }
    using Logger::error;
    using Logger::info;
    using Logger::log;

    bool isEnabled(LogLevel level) const override { return level >= minimum_; }
    void log(Deferred<LogRecord> record) override
    {
        // The record is deferred: its message is built only by this call, so a record that never
        // gets here costs no evaluation.
        LogRecord built = record();
        journal_->add("line " + std::string(label(built.level)) + " " + built.renderedMessage(false));
    }
    // This and the `error` override below take a bare message, so their lines carry no subsystem,
    // category or metadata.
    void info(LogMessage message, const char*, const char*, std::uint64_t) override
    {
        journal_->add("line INFO " + message());
    }
    void error(LogMessage message, const char*, const char*, std::uint64_t) override
    {
        journal_->add("line ERROR " + message());
    }
    Task<void> flush() override
    {
        journal_->add("flush base");
        co_return;
    }

private:
    std::shared_ptr<Journal> journal_;
    LogLevel minimum_;
};

/// Keeps each submitted report with its owner, synchronously.
class RecordingReporter final : public ErrorReporting {
public:
    explicit RecordingReporter(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

    // Overridden to record at once on the calling thread, so tests can read the result straight
    // after logging without waiting for a task.
    void submit(ClientErrorReport report, std::optional<boost::uuids::uuid> owner) override
    {
        journal_->add("report " + report.message().value_or(""));
        std::lock_guard lock(mutex_);
        submitted_.emplace_back(std::move(report), owner);
    }
    Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    Task<void> flush() override
    {
        journal_->add("flush reporter");
        co_return;
    }

    // Copies under the lock; the caller's list does not change with later submissions.
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> submitted()
    {
        std::lock_guard lock(mutex_);
        return submitted_;
    }

private:
    std::shared_ptr<Journal> journal_;
    std::mutex mutex_;
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> submitted_;
};

// Wires a `ReportingLogger` to both fakes, with providers that return fixed platform, device and
// version texts. The owner defaults to none, as when nobody is signed in.
struct Fixture {
    explicit Fixture(LogLevel minimum = LogLevel::info,
                     std::optional<boost::uuids::uuid> owner = std::nullopt)
        : base(std::make_shared<CapturingLogger>(journal, minimum)),
          reporter(std::make_shared<RecordingReporter>(journal)),
          logger(base, reporter, [] { return std::optional<std::string>("macos"); },
                 [] { return std::optional<std::string>("Laptop 14 · Linux 6.1.0"); }, [owner] { return owner; },
                 [] { return std::optional<std::string>("2.4.0 (118)"); })
    {
    }
    // Has to stay the first member. Members are initialised in the order of declaration, and
    // `base` and `reporter` copy this pointer in the constructor's initialiser list; declared
    // below them, it would not exist yet. `logger` comes last for the same reason.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<CapturingLogger> base;
    std::shared_ptr<RecordingReporter> reporter;
    ReportingLogger logger;
};

boost::uuids::uuid uuidOf(unsigned char last)
{
    boost::uuids::uuid id{};
    // Gives the identifier letters as hex digits, so that its text form can show upper or lower
    // case.
    id.data[0] = 0xAB;
    id.data[15] = last;
    return id;
}

} // namespace

TEST(ReportingLoggerTest, WritesEveryKeptRecordAndReportsOnlyErrorsAndFaultsWorthReporting)
{
    struct Case {
        const char* name;
        LogLevel minimum;
        LogLevel level;
        std::string message;
        std::vector<std::string> journal;
    };
    // A blank message and a cancellation are still written as lines but not reported. With the
    // base at fault level an error leaves no trace at all: what the base does not keep is not
    // reported either.
    const std::vector<Case> cases = {
        {"warning", LogLevel::info, LogLevel::warning, "Disk is slow", {"line WARNING Disk is slow"}},
        {"error", LogLevel::info, LogLevel::error, "Load failed: HTTP 500",
         {"line ERROR Load failed: HTTP 500", "report Load failed: HTTP 500"}},
        {"fault", LogLevel::info, LogLevel::fault, "Store corrupted", {"line FAULT Store corrupted", "report Store corrupted"}},
        {"blank", LogLevel::info, LogLevel::error, " \n\t ", {"line ERROR  \n\t "}},
        {"cancellation", LogLevel::info, LogLevel::error, "Operation cancelled: load movies",
         {"line ERROR Operation cancelled: load movies"}},
        {"base above error", LogLevel::fault, LogLevel::error, "Load failed", {}},
        {"info", LogLevel::info, LogLevel::info, "Loaded", {"line INFO Loaded"}},
    };
    for (const Case& c : cases) {
        Fixture fixture(c.minimum);
        fixture.logger.log(c.level, [&] { return c.message; });
        EXPECT_EQ(fixture.journal->all(), c.journal) << c.name;
    }
}

TEST(ReportingLoggerTest, AReportCarriesTheMessageSourceAndProvidersButNotTheRecordsDecoration)
{
    Fixture fixture;
    // The subsystem, category and metadata appear in the written line, while the report gets the
    // plain message. The path is there to check that only the file name is passed on.
    fixture.logger.error("Request failed status=503",
                         {.subsystem = "net", .category = "catalog",
                          .metadata = {{"movie", LogMetadataValue::public_("42")}}},
                         LogSource("/home/dev/src/client/usecases/MoviesUseCase.cpp", "fetchMovie(id:)", 77));

    EXPECT_EQ(fixture.journal->all(),
              (std::vector<std::string>{"line ERROR [net] [catalog] Request failed status=503 movie=42",
                                        "report Request failed status=503"}));
    const auto submitted = fixture.reporter->submitted();
    ASSERT_EQ(submitted.size(), 1u);
    const auto& [report, owner] = submitted[0];
    EXPECT_EQ(owner, std::nullopt) << "no one signed in: submitted without an owner";
    // No status is passed separately; 503 comes from `status=503` in the message text.
    EXPECT_EQ(report.statusCode(), 503);
    EXPECT_EQ(report.platform(), "macos");
    EXPECT_EQ(report.appVersion(), "2.4.0 (118)");
    EXPECT_EQ(report.deviceLabel(), "Laptop 14 · Linux 6.1.0");
    ASSERT_TRUE(report.details());
    EXPECT_EQ(report.details()->at("sourceFile"), "MoviesUseCase.cpp");
    EXPECT_EQ(report.details()->at("sourceFunction"), "fetchMovie(id:)");
    EXPECT_EQ(report.details()->at("sourceLine"), "77");
    // Logged outside any operation, so the key is left out rather than present with an empty
    // value.
    EXPECT_FALSE(report.details()->contains("operationID"));
    EXPECT_EQ(report.userID(), std::nullopt);
}

TEST(ReportingLoggerTest, TheErrorEntryPointEvaluatesItsMessageOnceAndInfoNeverReports)
{
    Fixture fixture(LogLevel::info, uuidOf(7));
    int evaluations = 0;
    // The line and the report both need the text, yet the lambda may run only once: a second run
    // could have side effects or give a different text.
    fixture.logger.error([&] { ++evaluations; return std::string("Sync failed"); }, "Sync.cpp", "sync()", 12);
    fixture.logger.info([&] { return std::string("Sync failed again"); }, "Sync.cpp", "sync()", 13);

    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(fixture.journal->all(),
              (std::vector<std::string>{"line ERROR Sync failed", "report Sync failed", "line INFO Sync failed again"}));
    const auto submitted = fixture.reporter->submitted();
    ASSERT_EQ(submitted.size(), 1u);
    // The owner is the one the provider returned, handed over beside the report.
    EXPECT_EQ(submitted[0].second, uuidOf(7));

    // The error is below this base's minimum, so the lambda must not run at all.
    Fixture quiet(LogLevel::fault);
    int quietEvaluations = 0;
    quiet.logger.error([&] { ++quietEvaluations; return std::string("Sync failed"); }, "Sync.cpp", "sync()", 12);
    EXPECT_EQ(quietEvaluations, 0);
    EXPECT_TRUE(quiet.journal->all().empty());
}

TEST(ReportingLoggerTest, AReportMadeInsideAnOperationCarriesItsIdentifierInLowerCase)
{
    Fixture fixture;
    const boost::uuids::uuid operation = uuidOf(0xEF);
    // The identifier is in effect for the log call made inside the lambda, although the call
    // itself does not mention it.
    ClientErrorOperation::withIDSync(operation, [&] { fixture.logger.error("Playback failed"); });

    const auto submitted = fixture.reporter->submitted();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].first.details()->at("operationID"), boost::uuids::to_string(operation));
    // Pins the text form that the line above compares against, so that comparison also proves
    // lower case.
    EXPECT_EQ(boost::uuids::to_string(operation), "ab000000-0000-0000-0000-0000000000ef");
}

TEST(ReportingLoggerTest, FlushAwaitsTheBaseLoggerThenTheReporter)
{
    Fixture fixture;
    // The base comes first, so the lines already written are flushed before the reporter starts on
    // its own flush.
    blockingWait(fixture.logger.flush());
    EXPECT_EQ(fixture.journal->all(), (std::vector<std::string>{"flush base", "flush reporter"}));
}

} // namespace ReportingLoggerTests
