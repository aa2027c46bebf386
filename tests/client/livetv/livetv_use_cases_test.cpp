/*
 * Checks how the catalogue, slot and favourite use cases wrap a live-TV repository: what they ask
 * of it, what they log, what they report and which errors they let out. A test scripts the fake
 * repository through its public fields, runs a use case with `blockingWait`, then compares the
 * recorded calls, the new log lines and the submitted reports. The three use cases share one
 * repository and one logger, so records build up in call order within a test. Reading the new
 * lines also moves a mark, so a test has to read them after one step to judge the next step alone.
 */
#include "client/account_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/app/ReportingLogger.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/reporting/ErrorReporting.h"
#include "client/usecases/LiveTVUseCases.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::Task;
using VantrelNetwork::NetworkError;
using UUID = boost::uuids::uuid;


// The id ends in `10 + n`, which must have two digits to fill the last UUID group: `country(1)`
// ends in 11, and `n` may run from 0 to 89. Different numbers give countries that compare as
// different.
LiveTVCountry country(int n) { return decode<LiveTVCountry>(countryObject("00000000-0000-0000-0000-0000000000" + std::to_string(10 + n))); }
LiveTVChannel channel() { return decode<LiveTVChannel>(channelObject()); }
LiveTVSlot slot(std::int64_t number) { return decode<LiveTVSlot>(slotObject(number)); }
LiveTVFavoriteChannel favorite() { return LiveTVFavoriteChannel(channelID, std::nullopt, channel()); }

/// Answers every operation from fixtures, or fails with `failure`; records each call. Country
/// pages come from `countryPages` by page number (the last one repeats), or fail where
/// `failingPage` says.
class ScriptedLiveTV final : public LiveTVRepository {
public:
    // Takes effect in the operations that go through `answer()`. The country, category,
    // channel-list and event fetches and the slot stream do not read it.
    std::exception_ptr failure;
    // Must hold at least one page, since the lookup subtracts one from its size.
    std::vector<LiveTVCountryPage> countryPages{LiveTVCountryPage({country(1)}, LiveTVPageMetadata(1, 50, 1, false))};
    // A 1-based page number, compared with the page asked for; a request without a page does not
    // match it.
    std::optional<std::int64_t> failingPage;
    // Differs from the slot numbers the tests ask for, so a log line shows whether it took its
    // number from the request or from the reply.
    std::int64_t slotNumberAnswered = 7;
    // Differs from the five ids the reorder test sends, for the same reason.
    std::size_t favoritesAnswered = 4;

    // Hands out a copy made under the lock, so the caller can read it while later calls are being
    // recorded.
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    Task<LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t> page, std::optional<std::int64_t> per) override
    {
        // Missing arguments are written as 0, while page 2 with 10 per page becomes "countries 2
        // 10". Recording comes before the failure check, so a failed page still counts as a call.
        record("countries " + std::to_string(page.value_or(0)) + " " + std::to_string(per.value_or(0)));
        if (failingPage && page == failingPage) {
            throw NetworkError::badStatus(500, std::nullopt);
        }
        // Pages count from 1 and the index from 0: page 3 of three entries gives index 2, and page
        // 200 with one entry is held at index 0. Page 0 would wrap to a huge unsigned value and so
        // land on the last entry.
        const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(page.value_or(1) - 1), countryPages.size() - 1);
        co_return countryPages[index];
    }
    Task<std::vector<LiveTVCategory>> fetchCategories() override
    {
        record("categories");
        co_return std::vector<LiveTVCategory>(2, decode<LiveTVCategory>(categoryObject()));
    }
    Task<std::vector<LiveTVChannel>> fetchChannels(LiveTVChannelQuery query) override
    {
        // Comparing with a default query shows whether the use case passed a filter on, without
        // recording the filter itself.
        record(query == LiveTVChannelQuery() ? "channels" : "channels filtered");
        co_return std::vector<LiveTVChannel>(3, channel());
    }
    Task<LiveTVCountryCategoryPage> fetchCountryCategories(UUID, std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                           std::optional<std::string> search) override
    {
        // A missing search is recorded as "-", which keeps it apart from an empty one.
        record("country categories " + search.value_or("-"));
        co_return LiveTVCountryCategoryPage({LiveTVCountryCategoryBucket("news", "News", 2, std::nullopt)},
                                            LiveTVPageMetadata(1, 50, 1, false));
    }
    Task<LiveTVChannelPage> fetchCountryCategoryChannels(UUID, std::string key, std::optional<std::int64_t>,
                                                         std::optional<std::int64_t>, std::optional<std::string>) override
    {
        record("country category channels " + key);
        co_return LiveTVChannelPage({channel(), channel()}, LiveTVPageMetadata(1, 50, 2, false));
    }
    Task<std::vector<LiveTVChannel>> fetchEvents(LiveTVChannelQuery query) override
    {
        record(query == LiveTVChannelQuery() ? "events" : "events filtered");
        co_return std::vector<LiveTVChannel>(1, channel());
    }
    Task<LiveTVChannel> fetchChannel(UUID) override { co_return answer("channel", channel()); }
    Task<std::vector<LiveTVFavoriteChannel>> fetchFavorites() override
    {
        co_return answer("favorites", std::vector<LiveTVFavoriteChannel>(2, favorite()));
    }
    Task<LiveTVFavoriteChannel> addFavorite(UUID) override { co_return answer("add favorite", favorite()); }
    Task<void> removeFavorite(UUID) override
    {
        // `answer` needs some value to hand back; the 0 is thrown away and only the recording and
        // the scripted failure count.
        answer("remove favorite", 0);
        co_return;
    }
    Task<std::vector<LiveTVFavoriteChannel>> reorderFavorites(std::vector<UUID> ids) override
    {
        // Records how many ids came in but answers with `favoritesAnswered` items, so the two
        // counts can be told apart.
        co_return answer("reorder " + std::to_string(ids.size()),
                         std::vector<LiveTVFavoriteChannel>(favoritesAnswered, favorite()));
    }
    Task<std::vector<LiveTVSlot>> fetchSlots() override { co_return answer("slots", std::vector<LiveTVSlot>{slot(1)}); }
    Task<LiveTVSlot> fetchSlot(std::int64_t) override { co_return answer("slot", slot(slotNumberAnswered)); }
    Task<LiveTVSlot> joinSlot(std::int64_t) override { co_return answer("join", slot(slotNumberAnswered)); }
    Task<LiveTVSlot> leaveSlot(std::int64_t) override { co_return answer("leave", slot(slotNumberAnswered)); }
    Task<LiveTVSlot> heartbeatSlot(std::int64_t) override { co_return answer("heartbeat", slot(slotNumberAnswered)); }
    Task<LiveTVSlot> switchSlotChannel(std::int64_t, UUID) override { co_return answer("switch", slot(slotNumberAnswered)); }
    Task<Architecture::AsyncStream<LiveTVSlotEvent>> streamSlotEvents(std::int64_t) override
    {
        record("stream");
        auto [stream, continuation] = Architecture::AsyncStream<LiveTVSlotEvent>::make();
        // The stream is finished with an error before it is returned. Opening it therefore
        // succeeds, and the 401 shows up only when someone reads from it.
        continuation.finish(std::make_exception_ptr(NetworkError::badStatus(401, std::nullopt)));
        co_return stream;
    }
    Task<LiveTVChannelAvailability> fetchChannelAvailability(UUID) override
    {
        co_return answer("availability", decode<LiveTVChannelAvailability>(LiveTVTesting::object(
                                             R"({"channelID":"00000000-0000-0000-0000-0000000000ab","availabilityState":"offline",)"
                                             R"("isActive":false,"playbackRetryAdvice":)" + adviceJSON + "}")));
    }

private:
    void record(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    template <class T>
    T answer(std::string call, T value)
    {
        // Recorded before the failure is thrown, so `calls()` also lists attempts that failed.
        record(std::move(call));
        if (failure) {
            std::rethrow_exception(failure);
        }
        return value;
    }

    // Mutable because `calls()` is const and still has to lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

/// Keeps the reports it is given.
class RecordingReporter final : public ErrorReporting {
public:
    void submit(ClientErrorReport report, std::optional<UUID>) override
    {
        std::lock_guard lock(mutex_);
        // A report without a message is kept as an empty string, so the size of the list equals
        // the number of submitted reports.
        messages_.push_back(report.message().value_or(""));
    }
    // Does nothing and records nothing, so the tests count only what arrives through `submit`.
    // Declaring it would hide other base overloads of the same name, which the using-declaration
    // after it brings back.
    Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    Task<void> flush() override { co_return; }
    std::vector<std::string> messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// The test framework builds a new fixture for each test, so scripted failures, recorded calls and
// the line mark do not carry over from one test to another.
class LiveTVUseCasesTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedLiveTV> repository = std::make_shared<ScriptedLiveTV>();
    std::shared_ptr<AccountTesting::RecordingLogger> lines = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    // Members are initialised in the order they are declared, so `lines` and `reporter` have to
    // stand above the logger, and the logger and repository above the use cases that receive them.
    std::shared_ptr<ReportingLogger> logger = std::make_shared<ReportingLogger>(
        lines, reporter, [] { return std::optional<std::string>("linux"); },
        [] { return std::optional<std::string>("PC"); }, [] { return std::optional<UUID>(); },
        [] { return std::optional<std::string>("1.0"); });
    LiveTVCatalogUseCase catalog{repository, logger};
    LiveTVSlotsUseCase slots{repository, logger};
    LiveTVFavoritesUseCase favorites{repository, logger};

    /// The lines written since the last call.
    std::vector<std::string> newLines()
    {
        std::vector<std::string> all = lines->lines();
        // Skips the lines already handed out: with six lines in total and a mark of four, it
        // returns the last two and moves the mark to six. This relies on the recording logger only
        // adding to its list.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    std::size_t seen_ = 0;
};

TEST_F(LiveTVUseCasesTest, EveryOperationLogsItsStartAndItsSuccess)
{
    // Upper case, although `channelID` was parsed from lower-case text: the log lines are expected
    // to print ids in upper case.
    const std::string id = "00000000-0000-0000-0000-0000000000AB";
    // Hides the `country(int)` helper inside this test.
    const std::string country = "0000000C-0000-0000-0000-00000000000A";
    struct Case {
        std::function<void()> call;
        std::vector<std::string> lines;
    };
    // The order matters, because the checks after the loop look up recorded calls by position; add
    // new cases at the end. Slot cases ask for 3 and expect 7 in the success line, and the reorder
    // case sends 5 ids and expects 4, which proves that success lines are written from the reply.
    const std::vector<Case> cases = {
        {[&] { blockingWait(catalog.fetchCountriesPage(2, 10)); },
         {"INFO Fetching live TV countries", "INFO Fetched 1 live TV countries"}},
        {[&] { blockingWait(catalog.fetchCategories()); },
         {"INFO Fetching live TV categories", "INFO Fetched 2 live TV categories"}},
        {[&] { blockingWait(catalog.fetchChannels()); }, {"INFO Fetching live TV channels", "INFO Fetched 3 live TV channels"}},
        {[&] { blockingWait(catalog.fetchEvents()); }, {"INFO Fetching live TV events", "INFO Fetched 1 live TV events"}},
        {[&] { blockingWait(catalog.fetchCountryCategories(countryID, 1, 50, "x")); },
         {"INFO Fetching live TV country categories for countryID=" + country,
          "INFO Fetched 1 live TV country categories for countryID=" + country}},
        {[&] { blockingWait(catalog.fetchCountryCategoryChannels(countryID, "news", 1, 50, std::nullopt)); },
         {"INFO Fetching live TV country category channels for countryID=" + country + " categoryKey=news",
          "INFO Fetched 2 live TV country category channels for countryID=" + country + " categoryKey=news"}},
        {[&] { blockingWait(catalog.fetchChannel(channelID)); },
         {"INFO Fetching live TV channel id=" + id, "INFO Fetched live TV channel id=" + id}},
        {[&] { blockingWait(catalog.fetchAvailability(channelID)); },
         {"INFO Fetching live TV availability channelID=" + id, "INFO Fetched live TV availability channelID=" + id}},
        {[&] { blockingWait(slots.fetchSlots()); }, {"INFO Fetching live TV slots", "INFO Fetched 1 live TV slots"}},
        {[&] { blockingWait(slots.fetchSlot(3)); },
         {"INFO Fetching live TV slot number=3", "INFO Fetched live TV slot number=7"}},
        {[&] { blockingWait(slots.joinSlot(3)); }, {"INFO Joining live TV slot number=3", "INFO Joined live TV slot number=7"}},
        {[&] { blockingWait(slots.leaveSlot(3)); }, {"INFO Leaving live TV slot number=3", "INFO Left live TV slot number=7"}},
        {[&] { blockingWait(slots.heartbeatSlot(3)); },
         {"INFO Sending live TV heartbeat slot=3", "INFO Heartbeat acknowledged for live TV slot=7"}},
        {[&] { blockingWait(slots.switchSlotChannel(3, channelID)); },
         {"INFO Switching live TV slot number=3 channelID=" + id, "INFO Switched live TV slot number=7 channelID=" + id}},
        {[&] { blockingWait(favorites.fetchFavorites()); },
         {"INFO Fetching live TV favorites", "INFO Fetched 2 live TV favorites"}},
        {[&] { blockingWait(favorites.addFavorite(channelID)); },
         {"INFO Adding live TV favorite channelID=" + id, "INFO Added live TV favorite channelID=" + id}},
        {[&] { blockingWait(favorites.removeFavorite(channelID)); },
         {"INFO Removing live TV favorite channelID=" + id, "INFO Removed live TV favorite channelID=" + id}},
        {[&] { blockingWait(favorites.reorderFavorites(std::vector<UUID>(5, channelID))); },
         {"INFO Reordering live TV favorites count=5", "INFO Reordered live TV favorites count=4"}},
    };
    for (const Case& c : cases) {
        c.call();
        // Compares the whole list, so an extra line fails as well as a missing one. It also moves
        // the mark, leaving the next case with only its own lines.
        EXPECT_EQ(newLines(), c.lines);
    }
    // Index 2 is the third case. The plain "channels" shows that a fetch without arguments reaches
    // the repository with a default query.
    EXPECT_EQ(repository->calls().at(2), "channels");
    EXPECT_EQ(repository->calls().at(3), "events");
    EXPECT_TRUE(reporter->messages().empty());

    LiveTVChannelQuery query;
    query.search = "news";
    // Calling the catalogue object itself with a query has to reach the same channel fetch, this
    // time with the filter intact.
    EXPECT_EQ(blockingWait(catalog(query)).size(), 3u);
    EXPECT_EQ(repository->calls().back(), "channels filtered");
}

TEST_F(LiveTVUseCasesTest, FailuresBecomeAppErrorsWithOneReportAndOnlyTheTaskCancellationPassesAsItCame)
{
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::function<void()> call;
        std::string line;
        bool reported;
    };
    // Its reason, "Channel is offline", is the text expected in the log line of the refused
    // switch.
    const LiveTVSlotActionError refusal = decode<LiveTVSlotActionError>(slotActionErrorObject());
    // Each operation used here goes through `answer()`, which is what makes the scripted failure
    // reach it. A new case has to pick such an operation too, or nothing is thrown and the
    // assertion in the loop stops the test.
    const std::vector<Case> cases = {
        {"cancelled slots", std::make_exception_ptr(Architecture::CancellationError()),
         [&] { blockingWait(slots.fetchSlots()); }, "INFO Cancelled fetching live TV slots", false},
        {"unreachable favourite", std::make_exception_ptr(NetworkError::badStatus(503, std::nullopt)),
         [&] { blockingWait(favorites.addFavorite(channelID)); },
         "ERROR Failed adding live TV favorite: Network error: HTTP 503",
         true},
        {"refused switch", std::make_exception_ptr(LiveTVRepositoryError::slotAction(refusal)),
         [&] { blockingWait(slots.switchSlotChannel(3, channelID)); },
         "ERROR Failed switching live TV slot channel: Network error: Channel is offline", true},
        {"anything else", std::make_exception_ptr(std::runtime_error("odd")),
         [&] { blockingWait(catalog.fetchChannel(channelID)); }, "ERROR Failed fetching live TV channel: odd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        repository->failure = c.failure;
        // The reporter keeps its reports from case to case, so the check below works on the
        // difference and not on the total.
        const std::size_t reportsBefore = reporter->messages().size();
        std::exception_ptr thrown;
        try {
            c.call();
        } catch (...) {
            thrown = std::current_exception();
        }
        // Stops the test here if nothing was thrown, because a null pointer must not be rethrown
        // further down.
        ASSERT_TRUE(thrown);
        const std::vector<std::string> written = newLines();
        // One start line and one outcome line. This is an assertion and not an expectation because
        // the next check indexes the second line.
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[1], c.line);
        EXPECT_EQ(reporter->messages().size(), reportsBefore + (c.reported ? 1 : 0));
        // Sorts the error by type: a cancellation has to belong to the unreported case and an
        // `AppError` to a reported one. An exception of another type matches neither handler,
        // leaves the test body and fails the test.
        try {
            std::rethrow_exception(thrown);
        } catch (const Architecture::CancellationError&) {
            EXPECT_FALSE(c.reported);
        } catch (const AppError& error) {
            EXPECT_TRUE(c.reported);
            // Cuts the line after its first ": ". For the 503 case this leaves "Network error:
            // HTTP 503", which must equal the description of the error the caller receives, so log
            // and caller see the same text.
            EXPECT_EQ(written[1].substr(written[1].find(": ") + 2), error.description());
        }
    }
}

TEST_F(LiveTVUseCasesTest, AHeartbeatRefusedWith409RethrowsTheNetworkErrorAndOtherRefusalsBecomeAppErrors)
{
    // Gives the second 409 case a decoded error body, so the rule is checked for a bare status and
    // for an API error alike.
    VantrelNetwork::APIErrorPayload payload;
    payload.error = true;
    payload.reason = "Not a member";
    struct Case {
        NetworkError error;
        bool stale;
    };
    // Only 409 counts as stale membership. 404 and 410 are there to show that nearby client errors
    // take the ordinary failure path.
    const Case cases[] = {{NetworkError::badStatus(409, std::nullopt), true},
                          {NetworkError::api(409, payload), true},
                          {NetworkError::badStatus(404, std::nullopt), false},
                          {NetworkError::badStatus(410, std::nullopt), false}};
    for (const Case& c : cases) {
        // Reading the status this way needs an error that carries one, as these four do.
        SCOPED_TRACE(*c.error.statusCode());
        repository->failure = std::make_exception_ptr(c.error);
        const std::size_t reportsBefore = reporter->messages().size();
        try {
            blockingWait(slots.heartbeatSlot(4));
            // Records the failure without throwing, so the report count below is still checked.
            ADD_FAILURE() << "the heartbeat succeeded";
        } catch (const NetworkError& error) {
            EXPECT_TRUE(c.stale);
            EXPECT_EQ(error.statusCode(), 409);
            // The error must keep its kind as well as its status, which shows that an API error is
            // not turned into a bare status on the way out.
            EXPECT_EQ(error.isAPI(), c.error.isAPI());
            // Stale membership is logged at INFO level and not as an error, and the line tells the
            // reader that the slot has to be joined again.
            EXPECT_EQ(newLines(), (std::vector<std::string>{"INFO Sending live TV heartbeat slot=4",
                                                            "INFO Live TV heartbeat found stale membership slot=4; rejoin required"}));
        } catch (const AppError& error) {
            EXPECT_FALSE(c.stale);
            // Only the last line is compared, but the call still consumes the start line, so the
            // next case begins with a clean mark.
            EXPECT_EQ(newLines().back(), "ERROR Failed sending live TV heartbeat: " + error.description());
        }
        // A stale heartbeat adds no report, while the other refusals add exactly one.
        EXPECT_EQ(reporter->messages().size(), reportsBefore + (c.stale ? 0 : 1));
    }
}

TEST_F(LiveTVUseCasesTest, AllCountriesArePagedInUntilTheServerSaysNoMore)
{
    // The middle page is empty but says there is more, so an empty page must not end the loop. The
    // total of 4 also disagrees with the three countries sent, which shows that `hasMore` decides
    // the end and not a count.
    repository->countryPages = {LiveTVCountryPage({country(1), country(2)}, LiveTVPageMetadata(1, 50, 4, true)),
                                LiveTVCountryPage({}, LiveTVPageMetadata(2, 50, 4, true)),
                                LiveTVCountryPage({country(3)}, LiveTVPageMetadata(3, 50, 4, false))};
    const std::vector<LiveTVCountry> all = blockingWait(catalog.fetchCountries());
    EXPECT_EQ(all, (std::vector<LiveTVCountry>{country(1), country(2), country(3)}));
    // Paging starts at 1 and asks for 50 at a time; after page 3 says there is no more, no fourth
    // request may follow.
    EXPECT_EQ(repository->calls(), (std::vector<std::string>{"countries 1 50", "countries 2 50", "countries 3 50"}));
    // Six lines for three pages, in keeping with the start and success pair that a single page
    // writes. Reading them here also clears the way for the failure check below.
    EXPECT_EQ(newLines().size(), 6u);

    // Page 1 still answers and page 2 fails, so the whole fetch has to throw and the countries
    // already collected are not returned as a partial list.
    repository->failingPage = 2;
    EXPECT_THROW(blockingWait(catalog.fetchCountries()), AppError);
    // Searching backwards from position 0 is a test for the start of the string; the error text
    // after the colon is left open.
    EXPECT_EQ(newLines().back().rfind("ERROR Failed fetching live TV countries: ", 0), 0u);

    repository->failingPage.reset();
    // A single empty page that ends the list is a normal answer and gives an empty result, not an
    // error.
    repository->countryPages = {LiveTVCountryPage({}, LiveTVPageMetadata(1, 50, 0, false))};
    EXPECT_TRUE(blockingWait(catalog.fetchCountries()).empty());
}

TEST_F(LiveTVUseCasesTest, AServerThatNeverEndsItsCountryPagesIsAskedForTwoHundred)
{
    // The fake repeats its last entry, so this one page answers every request and keeps saying
    // there is more.
    repository->countryPages = {LiveTVCountryPage({country(1)}, LiveTVPageMetadata(1, 50, 1, true))};
    try {
        blockingWait(catalog.fetchCountries());
        ADD_FAILURE() << "the pages ended";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::unknown("Live TV country pages did not end"));
    }
    // The limit counts requests: page 200 is the last one asked for, and the error comes without a
    // request for page 201.
    EXPECT_EQ(repository->calls().size(), 200u);
    EXPECT_EQ(repository->calls().back(), "countries 200 50");
    EXPECT_EQ(newLines().back(), "ERROR Failed fetching live TV countries: " +
                                     AppError::unknown("Live TV country pages did not end").description());
    // One report for the whole run, not one for each page fetched.
    EXPECT_EQ(reporter->messages().size(), 1u);
}

TEST_F(LiveTVUseCasesTest, TheSlotEventStreamPassesThroughUntouched)
{
    // Opening the stream succeeds and writes only its start line, even though the stream already
    // holds an error.
    const auto stream = blockingWait(slots.streamSlotEvents(5));
    EXPECT_EQ(newLines(), std::vector<std::string>{"INFO Streaming live TV slot events number=5"});
    // The error comes out of the first read as the original `NetworkError`, not as an `AppError`,
    // and the check after it shows that the use case logs nothing once the stream is handed over.
    EXPECT_THROW(blockingWait(stream.next()), NetworkError);
    EXPECT_TRUE(newLines().empty());
}

} // namespace
} // namespace Vantrel
