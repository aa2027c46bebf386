// The home model's refresh flight and its versioned bootstrap: coalesced runs, the snapshot
// shown first, the waves, section states by freshness, retries and the screen-level error.

#include "client/home/home_test_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace HomeTesting;

const std::string primaryArguments = "sections=trendingMovies,continueWatching,recentMovies limit=20 ";
// The trailing space lets the limit test append "force=0 locale=en-US" and get the full text of a
// secondary request as the board logs it.
const std::string watchlistArguments = "sections=movieWatchlist,showWatchlist limit=20 ";
const std::string recommendationArguments = "sections=recommendedMovies,recommendedShows limit=20 ";

// Each row gets different ids, so a row filled from the wrong section would show. Trending holds
// two movies where the snapshot tests hold one, which lets a test see the live answer replace the
// snapshot ({1} becomes {1, 2}). The recent movies arrive as page 1 of 3, so more pages remain
// afterwards.
HomeBootstrapResponse fullPrimary()
{
    return homeResponse(primarySections(movieItems({1, 2}), {continueWatchingMovie(3)}, moviePage(movieItems({4}), 1, 3)));
}

/// Answers the two secondary waves of a run with filled rows.
void answerSecondaries(HomeHarness& h)
{
    // The secondary requests follow the primary, so a caller must have released or failed
    // homePrimary first. Both answers carry values and no error, so they leave no retry pending on
    // their own.
    h.release("homeWatchlists", homeResponse(watchlistSections({watchlistEntry(5)}, {showWatchlistEntry(6)})));
    h.release("homeRecommendations", homeResponse(recommendationSections({recommendedMovie(1, 7)}, {recommendedShow(1, 8)})));
}

// Settles one whole run, which is three requests. Tests call it once for each run they expect.
void answerRun(HomeHarness& h)
{
    h.release("homePrimary", fullPrimary());
    answerSecondaries(h);
}

// Refresh flight: what runs when a call arrives while another is running.
struct FlightCase {
    const char* name;
    HomeAction running;
    // Empty when the case makes a single call. The second flight test dereferences it without a
    // check, so its cases must set it.
    std::optional<HomeAction> arriving;
    /// The revalidation flag of each run, in order.
    std::vector<std::string> runs;
};

// A call can share the running flight when that flight does at least what the call needs. A forced
// run satisfies an arriving appear or refresh, so one request is seen. An unforced run does not
// satisfy a refresh, so a forced run follows it and the flags read force=0, then force=1.
TEST(HomeRefreshFlight, CoalescesCallsByWhatRunsAndWhatArrives)
{
    const std::vector<FlightCase> cases{
        {"appear on a new model", HomeAction::appear(), std::nullopt, {"force=0"}},
        {"load on a new model", HomeAction::load(), std::nullopt, {"force=1"}},
        {"refresh joins an appear run", HomeAction::appear(), HomeAction::refresh(), {"force=0", "force=1"}},
        {"appear joins a forced run", HomeAction::load(), HomeAction::appear(), {"force=1"}},
        {"refresh joins a forced run", HomeAction::load(), HomeAction::refresh(), {"force=1"}},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHarness h;
        h.noSnapshot();
        auto first = h.start(c.running);
        // The first run must be inside its primary request before the second call arrives, or the
        // case would not test a call meeting a running flight.
        ASSERT_TRUE(h.held("homePrimary"));
        std::optional<Architecture::TaskHandle<void>> second;
        if (c.arriving) {
            second = h.start(*c.arriving);
            // Quiescing gives the model its chance to send a second request, so a count of 1 means
            // that the call is waiting and not merely that it has not been run yet.
            h.quiesce();
            EXPECT_EQ(h.board->calls("homePrimary").size(), 1u) << "the arriving call waits";
        }
        // Answers as many runs as the case expects. For a refresh on an appear run that is two
        // rounds, the second for the forced run that starts once the first has ended.
        for (std::size_t run = 0; run < c.runs.size(); ++run) {
            answerRun(h);
        }
        ASSERT_TRUE(h.until([&] { return first.isFinished() && (!second || second->isFinished()); }));
        std::vector<std::string> flags;
        for (const std::string& call : h.board->calls("homePrimary")) {
            // Takes seven characters, the six of "force=" plus its digit. The logged text must
            // contain the flag: with find returning npos, substr would throw std::out_of_range.
            flags.push_back(call.substr(call.find("force="), 7));
        }
        EXPECT_EQ(flags, c.runs);
        EXPECT_FALSE(*h.model->isLoading);
    }
}

// A refresh or load made at this moment is not served by the answers already shown, so it gets a
// forced run of its own and two requests are logged. An appear finds filled rows and no pending
// retry, so it adds none.
TEST(HomeRefreshFlight, ACallMadeOnceARunHasShownItsAnswersDoesNotJoinIt)
{
    // The call is made as the run reports its end (`isLoading` turning false), before the
    // run's outcome has travelled back through the flight: the flight still holds the run.
    const std::vector<FlightCase> cases{
        {"refresh", HomeAction::load(), HomeAction::refresh(), {"force=1", "force=1"}},
        {"load", HomeAction::load(), HomeAction::load(), {"force=1", "force=1"}},
        {"appear on filled rows", HomeAction::load(), HomeAction::appear(), {"force=1"}},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHarness h;
        h.noSnapshot();
        std::optional<Architecture::TaskHandle<void>> second;
        // Starts the second call from inside the notification, while the first run is still
        // unwinding. The check on `second` limits this to the first turn to false: the second run
        // ends with the same change and would otherwise start a third call.
        Architecture::Subscription watch = h.model->isLoading.observe([&](const bool& loading) {
            if (!loading && !second) {
                second = Architecture::spawnImmediately(
                    h.model->processActionInCurrentPipeline(*c.arriving, Architecture::TelemetryActionOrigin::submitted),
                    &h.loop);
            }
        });
        auto first = h.start(c.running);
        answerRun(h);
        // The second handle does not exist until isLoading has turned false, so it is waited for
        // before anything asks whether it has finished.
        ASSERT_TRUE(h.until([&] { return second.has_value(); }));
        // The appear case expects one run, so it has no second set of requests to answer.
        if (c.runs.size() > 1) {
            answerRun(h);
        }
        ASSERT_TRUE(h.until([&] { return first.isFinished() && second->isFinished(); }));
        // Leaves time for an unexpected extra run to send its primary, which would then show in
        // the flags or in the held count.
        h.quiesce();
        std::vector<std::string> flags;
        for (const std::string& call : h.board->calls("homePrimary")) {
            flags.push_back(call.substr(call.find("force="), 7));
        }
        EXPECT_EQ(flags, c.runs);
        EXPECT_EQ(h.board->heldCount(), 0u);
    }
}

TEST(HomeRefreshFlight, AppearOnFilledRowsWithoutPendingRetryRequestsNothing)
{
    HomeHarness h;
    h.noSnapshot();
    auto load = h.start(HomeAction::load());
    answerRun(h);
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    // Counted over the whole board instead of one request name, so that a secondary or fallback
    // request would be noticed as well.
    const std::size_t callsBefore = h.board->calls().size();
    h.send(HomeAction::appear());
    EXPECT_EQ(h.board->calls().size(), callsBefore);
    EXPECT_FALSE(h.model->homeBootstrapNeedsRetry());
}

// One failed secondary wave is enough to leave a retry pending, even though the primary filled its
// rows. The next appear then runs a full bootstrap, and its complete answers clear the flag. That
// run sends force=1, where an appear on a new model sends force=0.
TEST(HomeRefreshFlight, AppearRunsAgainWhileABootstrapRetryIsPending)
{
    HomeHarness h;
    h.noSnapshot();
    auto load = h.start(HomeAction::load());
    h.release("homePrimary", fullPrimary());
    h.fail("homeWatchlists", networkFailure("offline"));
    h.release("homeRecommendations", homeResponse(recommendationSections({recommendedMovie(1, 7)}, {})));
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    ASSERT_TRUE(h.model->homeBootstrapNeedsRetry());

    auto appear = h.start(HomeAction::appear());
    answerRun(h);
    ASSERT_TRUE(h.until([&] { return appear.isFinished(); }));
    const auto primaries = h.board->calls("homePrimary");
    // Asserted rather than expected, because the next check indexes the second entry.
    ASSERT_EQ(primaries.size(), 2u);
    EXPECT_NE(primaries[1].find("force=1"), std::string::npos) << "rows shown: a pending retry revalidates";
    EXPECT_FALSE(h.model->homeBootstrapNeedsRetry());
}

// Nobody else waits on this flight, so cancelling the handle takes the run and its held request
// down with it. The run got no answers and therefore leaves a retry for the next appear. A
// cancellation is not reported as a failure, so there is no screen message and no log line.
TEST(HomeRefreshFlight, CancellingTheOnlyWaiterCancelsTheRun)
{
    HomeHarness h;
    h.noSnapshot();
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.held("homePrimary"));
    EXPECT_TRUE(*h.model->isLoading);
    // True together with isLoading because no snapshot has put rows on the screen. The snapshot
    // test sees false at the same point of its run.
    EXPECT_TRUE(*h.model->isInitialLoading);
    load.cancel();
    ASSERT_TRUE(h.until([&] { return load.isFinished() && !*h.model->isLoading; }));
    h.quiesce();
    EXPECT_EQ(h.board->heldCount(), 0u) << "the primary request was cancelled with the run";
    EXPECT_TRUE(h.board->calls("homeWatchlists").empty());
    EXPECT_FALSE(*h.model->isInitialLoading);
    EXPECT_TRUE(h.model->homeBootstrapNeedsRetry());
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    EXPECT_TRUE(h.modelLines().empty());
}

TEST(HomeBootstrap, ShowsTheSnapshotBeforeThePrimaryAnswers)
{
    HomeHarness h;
    HomeBootstrapSections sections = primarySections(movieItems({1}), {continueWatchingMovie(2)}, moviePage(movieItems({3})));
    // Adds the watchlist sections to the primary ones, so the snapshot covers more than the
    // primary wave asks for. Recommended movies are left out on purpose for the state check below.
    sections.merge(watchlistSections({watchlistEntry(4)}, {}));
    sections.recommendedShows = section<ShowRecommendationResponse>(std::nullopt, SectionState::unavailable);
    h.board->answerWith("snapshot", std::optional(homeResponse(sections)));
    auto load = h.start(HomeAction::load());
    // Once the primary is held, the snapshot has been applied and no live answer has arrived, so
    // the checks that follow see snapshot content alone.
    ASSERT_TRUE(h.held("homePrimary"));

    EXPECT_EQ(*h.model->trendingMovies, movieItems({1}));
    EXPECT_EQ(h.model->continueWatching->size(), 1u);
    EXPECT_EQ(*h.model->recentMovies, movieItems({3}));
    EXPECT_EQ(h.model->watchlist->size(), 1u);
    EXPECT_TRUE(*h.model->isLoading);
    EXPECT_FALSE(*h.model->isInitialLoading);
    // Six entries for seven rows. The show watchlist is an empty list but still a present section,
    // so it is recorded as fresh. Recommended movies were absent from the snapshot and get no
    // entry at all. Recommended shows keep their unavailable state, which also produces the row's
    // own message.
    const HomeViewModel::SectionStates expected{{SectionID::trendingMovies, SectionState::fresh},
                                                {SectionID::continueWatching, SectionState::fresh},
                                                {SectionID::recentMovies, SectionState::fresh},
                                                {SectionID::movieWatchlist, SectionState::fresh},
                                                {SectionID::showWatchlist, SectionState::fresh},
                                                {SectionID::recommendedShows, SectionState::unavailable}};
    EXPECT_EQ(*h.model->homeSectionStates, expected);
    EXPECT_EQ(*h.model->recommendedShowsErrorMessage, "Recommended shows are temporarily unavailable.");
    answerRun(h);
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(*h.model->trendingMovies, movieItems({1, 2}));
}

// A trending section whose window is fresh until +300 s and showable until +3,600 s, read
// at a time relative to those bounds.
struct FreshnessCase {
    const char* name;
    bool fromSnapshot;
    // Applied to the clock before the load starts, so the answer already has this age when the
    // model reads it.
    std::int64_t secondsLater;
    // The state written in the answer itself, which the model keeps or overrides depending on the
    // age.
    SectionState carried;
    /// None: dropped, no state recorded.
    std::optional<SectionState> recorded;
};

// Both bounds are inclusive. Up to 300 s the carried state is kept, even when it is unavailable.
// From 301 s the section is recorded as stale whatever it carried. The second bound matters for
// snapshots: at 3600 s the row is still shown as stale, at 3601 s it is dropped. A live answer is
// kept as stale even at 9999 s.
TEST(HomeBootstrap, RecordsSectionStatesByFreshness)
{
    const std::vector<FreshnessCase> cases{
        {"snapshot at its fresh bound", true, 300, SectionState::fresh, SectionState::fresh},
        {"snapshot past fresh", true, 301, SectionState::fresh, SectionState::stale},
        {"snapshot at its stale bound", true, 3600, SectionState::fresh, SectionState::stale},
        {"snapshot past stale", true, 3601, SectionState::fresh, std::nullopt},
        {"live at its fresh bound", false, 300, SectionState::unavailable, SectionState::unavailable},
        {"live past fresh, carried unavailable", false, 301, SectionState::unavailable, SectionState::stale},
        {"live past stale", false, 9999, SectionState::fresh, SectionState::stale},
    };
    for (const FreshnessCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHarness h;
        h.clock->advance(std::chrono::seconds(c.secondsLater));
        HomeBootstrapSections sections;
        sections.trendingMovies = section<MovieListPage>(moviePage(movieItems({1})), c.carried);
        const HomeBootstrapResponse response = homeResponse(sections);
        if (c.fromSnapshot) {
            h.board->answerWith("snapshot", std::optional(response));
        } else {
            h.noSnapshot();
        }
        auto load = h.start(HomeAction::load());
        if (!c.fromSnapshot) {
            h.release("homePrimary", response);
        }
        // The next request being held shows that the previous answer has been applied. After a
        // snapshot that is the primary; after a live primary it is the first secondary wave.
        ASSERT_TRUE(h.held(c.fromSnapshot ? "homePrimary" : "homeWatchlists"));
        const auto& states = *h.model->homeSectionStates;
        if (c.recorded) {
            // The answer held one section, so the whole map is compared: an entry for a section
            // that was not sent would fail here.
            EXPECT_EQ(states, (HomeViewModel::SectionStates{{SectionID::trendingMovies, *c.recorded}}));
            EXPECT_EQ(*h.model->trendingMovies, movieItems({1}));
        } else {
            EXPECT_TRUE(states.empty());
            EXPECT_TRUE(h.model->trendingMovies->empty());
            // A live response of the same run still fills the row.
            h.release("homePrimary", fullPrimary());
            EXPECT_EQ(*h.model->trendingMovies, movieItems({1, 2}));
        }
    }
}

// The primary limit is the larger of 20 and the configured page size: none, 5 and 10 give 20,
// while 30 gives 30. The secondary limit stays at 20 even with a page size of 30. Comparing whole
// vectors also fixes the number of requests at one per wave, with their section order, flag and
// locale.
TEST(HomeBootstrap, AsksThePrimaryWaveForAtLeastTwentyAndTheSecondaryWavesForTwenty)
{
    const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases{
        {std::nullopt, "limit=20"}, {5, "limit=20"}, {10, "limit=20"}, {30, "limit=30"}};
    for (const auto& [pageSize, primaryLimit] : cases) {
        SCOPED_TRACE(primaryLimit);
        HomeHarness h("en-US", pageSize);
        h.noSnapshot();
        auto appear = h.start(HomeAction::appear());
        answerRun(h);
        ASSERT_TRUE(h.until([&] { return appear.isFinished(); }));
        EXPECT_EQ(h.board->calls("homePrimary"),
                  std::vector<std::string>{"homePrimary sections=trendingMovies,continueWatching,recentMovies " +
                                           primaryLimit + " force=0 locale=en-US"});
        EXPECT_EQ(h.board->calls("homeWatchlists"),
                  std::vector<std::string>{"homeWatchlists " + watchlistArguments + "force=0 locale=en-US"});
        EXPECT_EQ(h.board->calls("homeRecommendations"),
                  std::vector<std::string>{"homeRecommendations " + recommendationArguments + "force=0 locale=en-US"});
    }
}

// An unsupported contract is not treated as a failed wave. The run moves on to the
// section-by-section load, leaves no bootstrap retry pending and logs nothing, although a plain
// primary failure would log an error and still send the secondary waves.
TEST(HomeBootstrap, UnsupportedContractHandsOverToTheFallbackWithoutSecondaryWaves)
{
    HomeHarness h;
    h.board->answerWith("snapshot", std::optional(homeResponse(primarySections(movieItems({1}), {}, moviePage({})))));
    auto load = h.start(HomeAction::load());
    h.fail("homePrimary", unsupportedContract());
    // Seeing the fallback's first request is what gives the empty checks below their meaning: the
    // run has by then passed the point where it chose between the two ways.
    ASSERT_TRUE(h.held("trending"));
    EXPECT_TRUE(h.board->calls("homeWatchlists").empty());
    EXPECT_TRUE(h.board->calls("homeRecommendations").empty());
    EXPECT_FALSE(h.model->homeBootstrapNeedsRetry());
    EXPECT_TRUE(h.modelLines().empty());
}

// Cancellation differs from the two other ways a primary can end. A network failure still lets the
// secondary waves go out and an unsupported contract starts the fallback, but a cancelled primary
// ends the run with neither.
TEST(HomeBootstrap, CancelledPrimaryAsksForARetryAndSendsNoSecondaryWave)
{
    HomeHarness h;
    h.noSnapshot();
    auto load = h.start(HomeAction::load());
    h.fail("homePrimary", cancellation());
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_TRUE(h.model->homeBootstrapNeedsRetry());
    EXPECT_TRUE(h.board->calls("homeWatchlists").empty());
    EXPECT_TRUE(h.board->calls("trending").empty());
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    EXPECT_TRUE(h.modelLines().empty());
}

// When a failure reaches the screen: only with nothing to show or without any secondary answer.
struct ErrorRuleCase {
    const char* name;
    std::optional<HomeBootstrapResponse> primary; // none: fails with "primary down"
    // Holds either the answer to release or the exception to fail the request with.
    std::variant<HomeBootstrapResponse, std::exception_ptr> watchlists;
    std::variant<HomeBootstrapResponse, std::exception_ptr> recommendations;
    // Decides which secondary reply arrives first, and with it which failure is the first one and
    // how the log lines are ordered.
    bool recommendationsFirst;
    std::optional<std::string> shown;
    std::vector<std::string> lines;
};

// With the primary down, one secondary answer with rows is enough to keep the screen free of an
// error, but an empty answer is not. With the primary answered, the error still shows when both
// secondaries fail. The message is that of the earliest failure: "recs down" wins over "lists
// down" because that case answers recommendations first. Cancelled waves count as unanswered but
// add no log line.
TEST(HomeBootstrap, ShowsTheFirstFailureOnlyWhenNothingIsShownOrNoSecondaryWaveAnswered)
{
    const HomeBootstrapResponse watchlists = homeResponse(watchlistSections({watchlistEntry(5)}, {}));
    const HomeBootstrapResponse recommendations = homeResponse(recommendationSections({recommendedMovie(1, 7)}, {}));
    const HomeBootstrapResponse empty = homeResponse({});
    const std::string primaryLine = "ERROR Primary Home bootstrap wave unavailable: Network error: primary down";
    const std::vector<ErrorRuleCase> cases{
        {"primary fails, both secondaries answer", std::nullopt, watchlists, recommendations, false, std::nullopt,
         {primaryLine}},
        {"primary fails, one empty answer, nothing shown", std::nullopt, empty, networkFailure("recs down"), false,
         "Network error: primary down",
         {primaryLine, "ERROR Secondary Home bootstrap wave unavailable: Network error: recs down"}},
        {"primary fails, one answer with rows", std::nullopt, watchlists, networkFailure("recs down"), false,
         std::nullopt, {primaryLine, "ERROR Secondary Home bootstrap wave unavailable: Network error: recs down"}},
        {"primary fails, both secondaries cancelled", std::nullopt, cancellation(), cancellation(), false,
         "Network error: primary down", {primaryLine}},
        {"primary answers, both secondaries fail", fullPrimary(), networkFailure("lists down"),
         networkFailure("recs down"), true, "Network error: recs down",
         {"ERROR Secondary Home bootstrap wave unavailable: Network error: recs down",
          "ERROR Secondary Home bootstrap wave unavailable: Network error: lists down"}},
        {"everything answers", fullPrimary(), watchlists, recommendations, false, std::nullopt, {}},
    };
    for (const ErrorRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHarness h;
        h.noSnapshot();
        auto load = h.start(HomeAction::load());
        if (c.primary) {
            h.release("homePrimary", *c.primary);
        } else {
            h.fail("homePrimary", networkFailure("primary down"));
        }
        auto answer = [&](const char* name, const std::variant<HomeBootstrapResponse, std::exception_ptr>& reply) {
            if (const auto* error = std::get_if<std::exception_ptr>(&reply)) {
                h.fail(name, *error);
            } else {
                h.release(name, std::get<HomeBootstrapResponse>(reply));
            }
        };
        // Both waves must be waiting together, which shows that neither depends on the other and
        // lets the case choose the order of the replies.
        ASSERT_TRUE(h.held("homeWatchlists") && h.held("homeRecommendations"));
        if (c.recommendationsFirst) {
            answer("homeRecommendations", c.recommendations);
            answer("homeWatchlists", c.watchlists);
        } else {
            answer("homeWatchlists", c.watchlists);
            answer("homeRecommendations", c.recommendations);
        }
        ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
        EXPECT_EQ(*h.model->errorMessage, c.shown);
        EXPECT_EQ(h.modelLines(), c.lines);
        // Any failed or cancelled wave leaves a retry pending, also when no error is shown. The
        // one exception is picked by its name, so renaming that case means changing this literal
        // too.
        EXPECT_EQ(h.model->homeBootstrapNeedsRetry(), std::string(c.name) != "everything answers");
    }
}

// A retry is due when a requested section is absent or its error is marked retryable. A missing
// value alone does not ask for one: with a "gone" error that is not retryable the row stays empty
// and the flag stays false. A stale section without an error counts as answered.
TEST(HomeBootstrap, RetriesSectionsThatAreMissingOrCarryARetryableError)
{
    struct Case {
        const char* name;
        std::function<void(HomeBootstrapSections&)> change;
        bool retry;
        std::size_t continueWatchingCount;
    };
    const std::vector<Case> cases{
        {"all present", [](HomeBootstrapSections&) {}, false, 1},
        {"continue watching missing", [](HomeBootstrapSections& s) { s.continueWatching.reset(); }, true, 0},
        {"retryable error",
         [](HomeBootstrapSections& s) {
             s.continueWatching = section<std::vector<UnifiedContinueWatchingItem>>(
                 std::nullopt, SectionState::unavailable, std::nullopt, HomeBootstrapFailure("busy", true));
         },
         true, 0},
        {"error not retryable, no value",
         [](HomeBootstrapSections& s) {
             s.continueWatching = section<std::vector<UnifiedContinueWatchingItem>>(
                 std::nullopt, SectionState::unavailable, std::nullopt, HomeBootstrapFailure("gone", false));
         },
         false, 0},
        {"stale without error", [](HomeBootstrapSections& s) { s.trendingMovies->state = SectionState::stale; }, false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHarness h;
        h.noSnapshot();
        // Built anew for each case, so that one case's change does not reach the next.
        HomeBootstrapSections sections = fullPrimary().sections;
        c.change(sections);
        auto load = h.start(HomeAction::load());
        h.release("homePrimary", homeResponse(sections));
        // The secondary waves are answered in full, so the retry flag depends on the altered
        // primary section alone.
        answerSecondaries(h);
        ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
        EXPECT_EQ(h.model->homeBootstrapNeedsRetry(), c.retry);
        EXPECT_EQ(h.model->continueWatching->size(), c.continueWatchingCount);
    }
}

// The first load fills both recommendation rows; the refresh then sends one section with a value
// and one without. A value replaces its row and leaves no message. A section without one sets the
// message but keeps the row, so the show from the first load is still there.
TEST(HomeBootstrap, AppliesRecommendationSectionsWithAndWithoutValues)
{
    HomeHarness h;
    h.noSnapshot();
    auto load = h.start(HomeAction::load());
    h.release("homePrimary", fullPrimary());
    h.release("homeWatchlists", homeResponse(watchlistSections({}, {})));
    h.release("homeRecommendations", homeResponse(recommendationSections({recommendedMovie(1, 7)}, {recommendedShow(1, 8)})));
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));

    auto refresh = h.start(HomeAction::refresh());
    h.release("homePrimary", fullPrimary());
    h.release("homeWatchlists", homeResponse(watchlistSections({}, {})));
    HomeBootstrapSections recommendations;
    recommendations.recommendedMovies =
        section(std::optional(movieRecommendations({recommendedMovie(1, 9), recommendedMovie(2, std::nullopt)})));
    recommendations.recommendedShows = section<ShowRecommendationResponse>(std::nullopt, SectionState::unavailable);
    h.release("homeRecommendations", homeResponse(recommendations));
    ASSERT_TRUE(h.until([&] { return refresh.isFinished(); }));

    EXPECT_EQ(*h.model->recommendedShowsErrorMessage, "Recommended shows are temporarily unavailable.");
    EXPECT_EQ(*h.model->recommendedShows, std::vector<ShowRecommendationItem>{recommendedShow(1, 8)});
    EXPECT_EQ(*h.model->recommendedMoviesErrorMessage, std::nullopt);
    // The item built with std::nullopt is counted too, so the row takes both items.
    EXPECT_EQ(h.model->recommendedMovies->size(), 2u);
}

// Installing a first page from the bootstrap starts a new generation of the row. A page request
// from the older generation is allowed to finish, but its items are not added.
TEST(HomeBootstrap, InstallsTheRecentMoviesPageAndDropsAPageRequestStillRunning)
{
    struct Case {
        std::int64_t pageCount;
        bool hasMore;
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.pageCount);
        HomeHarness h;
        h.noSnapshot();
        auto load = h.start(HomeAction::load());
        h.release("homePrimary",
                  homeResponse(primarySections(movieItems({1}), {}, moviePage(movieItems({10, 11, 12, 13, 14}), 1, 3))));
        answerSecondaries(h);
        ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
        // This is the page to ask for next, so it reads 2 once page 1 is in place.
        ASSERT_EQ(h.model->recentMoviesCurrentPage(), 2);

        // Page 2 is asked for; a refresh's bootstrap replaces the row while it runs.
        auto page = h.start(HomeAction::loadNextRecentMoviePage());
        ASSERT_TRUE(h.held("recent"));
        const std::uint64_t generation = h.model->recentMoviesRequestID();
        auto refresh = h.start(HomeAction::refresh());
        h.release("homePrimary",
                  homeResponse(primarySections(movieItems({1}), {}, moviePage(movieItems({20, 21}), 1, c.pageCount))));
        // The install raises the request id by exactly one while page 2 is still held, which sets
        // that request apart from the new row.
        EXPECT_EQ(h.model->recentMoviesRequestID(), generation + 1);
        // Released after the install on purpose. Were movie 99 appended, the row would hold three
        // items instead of 20 and 21.
        h.release("recent", moviePage(movieItems({99}), 2, 3));
        answerSecondaries(h);
        ASSERT_TRUE(h.until([&] { return refresh.isFinished() && page.isFinished(); }));
        EXPECT_EQ(*h.model->recentMovies, movieItems({20, 21})) << "the stale page was dropped";
        EXPECT_EQ(h.model->recentMoviesCurrentPage(), 2);
        // Follows the page count of the new answer: next page 2 is beyond a count of 1 but within
        // a count of 3. The dropped page's own count of 3 must not leak in.
        EXPECT_EQ(h.model->recentMoviesHasMorePages(), c.hasMore);
        EXPECT_FALSE(*h.model->isLoadingRecentMovies);
    }
}

} // namespace
} // namespace Vantrel
