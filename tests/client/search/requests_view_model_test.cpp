/*
 * Checks when RequestsViewModel fetches the "mine" list, how it polls, and which texts and routes
 * it gives. A test makes the model in a Harness world whose board plays the server: a call is
 * answered through answer or answerWith, or stays held until release or fail ends it. Actions go
 * in through send or start and advance moves the time; the outcome is read from the call count,
 * the published values and the log lines.
 */
#include "client/search/personal_models_test_world.h"

#include "architecture/presentation/Identifiers.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace RequestsViewModelTests {

using namespace PersonalModelsTesting;
using Harness = ModelsHarness<RequestsViewModel>;

// The title is built from the id, so two calls with the same id and status give equal summaries
// and the tests can compare whole lists.
MediaRequestSummary request(std::int64_t tmdbID, MediaRequestStatus status)
{
    MediaRequestSummary summary;
    summary.tmdbID = tmdbID;
    summary.title = "Request " + std::to_string(tmdbID);
    summary.status = status;
    return summary;
}
/// Still being acquired: the screen keeps polling.
MediaRequestSummary acquiring(std::int64_t tmdbID) { return request(tmdbID, MediaRequestStatus::downloading); }
MediaRequestSummary settled(std::int64_t tmdbID) { return request(tmdbID, MediaRequestStatus::available); }

// Each row runs in a fresh world that starts inactive. Load and appear fetch nothing while
// inactive, but becoming active then makes one fetch for both. Repeating appear or the same
// activity adds nothing, while refresh or a return from inactive to active fetches again.
TEST(RequestsViewModel, ActionSequencesDecideWhatIsFetched)
{
    using Action = RequestsAction;
    struct Case {
        const char* name;
        std::vector<Action> actions;
        std::size_t fetches;
    };
    const std::vector<Case> cases{
        {"appear while inactive", {Action::load(), Action::appear()}, 0},
        {"then active", {Action::load(), Action::appear(), Action::activityChanged(true)}, 1},
        {"active but not shown yet", {Action::activityChanged(true)}, 0},
        {"load when active", {Action::activityChanged(true), Action::load()}, 1},
        {"appear again", {Action::activityChanged(true), Action::appear(), Action::appear()}, 1},
        {"refresh", {Action::activityChanged(true), Action::appear(), Action::refresh()}, 2},
        {"the same activity again", {Action::appear(), Action::activityChanged(true), Action::activityChanged(true)}, 1},
        {"back to activity",
         {Action::appear(), Action::activityChanged(true), Action::activityChanged(false), Action::activityChanged(true)},
         2},
        {"inactive: refresh does nothing", {Action::appear(), Action::refresh(), Action::load()}, 0},
        {"hidden: activity loads nothing",
         {Action::appear(), Action::disappear(), Action::activityChanged(true)}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Harness world;
        world.board->answerWith("mine", std::vector{settled(1)});
        // The arguments are the locale, whether the model starts active, and whether it is in UI
        // test mode.
        world.make(std::optional<std::string>("en"), false, false);
        for (const Action& action : row.actions) {
            world.send(action);
        }
        EXPECT_EQ(world.callCount("mine"), row.fetches);
        if (row.fetches > 0) {
            EXPECT_EQ(world.board->calls("mine").front(), "mine locale=en");
        }
        EXPECT_FALSE(world.model->isPolling()); // nothing needs it
    }
}

// The board has no answer here, so start leaves each load held until release or fail. That gives a
// point in the middle of a load at which isLoading and the dropped refresh can be checked.
TEST(RequestsViewModel, OnlyAnEmptyListShowsLoadingAndAFailureKeepsTheList)
{
    Harness world;
    world.make(std::optional<std::string>(), true, false);
    world.start(RequestsAction::appear());
    EXPECT_TRUE(*world.model->isLoading);
    world.start(RequestsAction::refresh()); // dropped: one load at a time
    EXPECT_EQ(world.callCount("mine"), 1u);
    world.release("mine", std::vector{settled(1)});
    EXPECT_FALSE(*world.model->isLoading);

    // Watching starts once the list has an item. An empty record at the end proves that neither
    // refresh turned isLoading on even for a moment, which reading the value afterwards could not
    // show.
    std::vector<bool> loading;
    auto observation = world.model->isLoading.observe([&](bool value) { loading.push_back(value); });
    world.start(RequestsAction::refresh());
    world.fail("mine", offline());
    EXPECT_EQ(*world.model->requests, std::vector{settled(1)});
    EXPECT_EQ(*world.model->errorMessage, "offline");
    world.start(RequestsAction::refresh());
    EXPECT_EQ(*world.model->errorMessage, std::nullopt); // cleared as the next load starts
    world.fail("mine", cancelled());
    EXPECT_EQ(*world.model->requests, std::vector{settled(1)});
    EXPECT_TRUE(loading.empty());
    EXPECT_EQ(world.lines(), (std::vector<std::string>{"ERROR Failed loading requests: offline", "INFO Requests load cancelled"}));
}

TEST(RequestsViewModel, PollingBacksOffWhileNothingChangesAndStopsWhenNothingNeedsIt)
{
    Harness world;
    double jitter = 0.5;
    // The source reads jitter by reference, so a later assignment affects the next draw. The unit
    // scales the delay by 0.85 at 0, by 1 at 0.5 and by 1.15 at 1, which is why the first delays
    // are round.
    world.make(std::optional<std::string>(), true, false, RequestsViewModel::JitterSource([&] { return jitter; }));
    std::vector<MediaRequestSummary> answer{acquiring(1), settled(2)};
    // The reply is built from answer at each call, so changing the vector changes what the next
    // poll sees.
    world.board->answer("mine", [&](const std::string&) { return Switchboard::Reply(std::any(answer)); });
    world.send(RequestsAction::appear());
    ASSERT_TRUE(world.model->isPolling());

    // The next poll is due exactly `delay` seconds after the one before.
    const auto expectPollAfter = [&](int delaySeconds) {
        // For a delay of 5 it advances 4990 ms and expects no call, then 10 ms and expects one.
        // The whole delay is used up, so the next check starts at the moment of this poll.
        const std::size_t before = world.callCount("mine");
        world.advance(std::chrono::milliseconds(delaySeconds * 1000 - 10));
        EXPECT_EQ(world.callCount("mine"), before) << delaySeconds;
        world.advance(std::chrono::milliseconds(10));
        EXPECT_EQ(world.callCount("mine"), before + 1) << delaySeconds;
    };
    // The delay doubles from 5 while the list stays the same, and 80 is held to the cap of 60.
    for (int delay : {5, 10, 20, 40, 60, 60}) {
        expectPollAfter(delay);
    }
    answer.push_back(acquiring(3)); // a change: back to the fast interval
    // The wait of 60 was already set, so the change is noticed only when that poll returns. The
    // interval then restarts at 5 and doubles again.
    expectPollAfter(60);
    expectPollAfter(5);
    for (int delay : {10, 20, 40}) {
        expectPollAfter(delay);
    }
    // At the cap the jitter unit scales the delay: 0 gives 51 s, 1 gives 60 s (69 held to 60).
    jitter = 0;
    expectPollAfter(60); // drawn before the last poll, at 0.5
    // A new jitter value shows one poll late: the 51 below comes from the 0, and the 60 after it
    // from this 1.
    jitter = 1;
    expectPollAfter(51);
    expectPollAfter(60);

    // Once nothing needs polling, the loop ends after that poll.
    answer = {settled(1)};
    expectPollAfter(60);
    EXPECT_FALSE(world.model->isPolling());
    world.advance(seconds(120));
    // One load on appear, six polls, two around the change, three while backing off, three for
    // jitter and the final one make 16.
    EXPECT_EQ(world.callCount("mine"), 16u);
}

TEST(RequestsViewModel, PollingStopsWhenTheScreenGoesOrTurnsInactive)
{
    // Both ways of leaving must end the loop. The count of 2 is the first load and the poll at 5
    // seconds, and 120 seconds is twice the longest delay, so a loop still running would be seen.
    for (const RequestsAction& leave : {RequestsAction::disappear(), RequestsAction::activityChanged(false)}) {
        SCOPED_TRACE(std::string(leave.actionCase().name));
        Harness world;
        world.board->answerWith("mine", std::vector{acquiring(1)});
        world.make(std::optional<std::string>(), true, false, RequestsViewModel::JitterSource([] { return 0.5; }));
        world.send(RequestsAction::appear());
        world.advance(seconds(5));
        EXPECT_EQ(world.callCount("mine"), 2u);
        world.send(leave);
        EXPECT_FALSE(world.model->isPolling());
        world.advance(seconds(120));
        EXPECT_EQ(world.callCount("mine"), 2u);
    }
    // A poll whose fetch is still running when the screen goes is cancelled and changes nothing.
    Harness world;
    // This world has no set answer, so the first load is released by hand and the poll stays held
    // until disappear cancels it.
    world.make(std::optional<std::string>(), true, false, RequestsViewModel::JitterSource([] { return 0.5; }));
    world.start(RequestsAction::appear());
    world.release("mine", std::vector{acquiring(1)});
    world.advance(seconds(5));
    ASSERT_TRUE(world.held("mine"));
    world.send(RequestsAction::disappear());
    EXPECT_EQ(world.board->heldCount(), 0u);
    EXPECT_EQ(*world.model->requests, std::vector{acquiring(1)});
    EXPECT_EQ(world.lines(), std::vector<std::string>{"INFO Requests load cancelled"});
}

TEST(RequestsViewModel, TheUITestModeShowsItsTwoRequestsAndNeverCallsOrPolls)
{
    Harness world;
    world.make(std::optional<std::string>(), true, true);
    world.send(RequestsAction::appear());
    world.advance(seconds(120));
    ASSERT_EQ(world.model->requests->size(), 2u);
    const MediaRequestSummary& movie = world.model->requests->at(0);
    const MediaRequestSummary& show = world.model->requests->at(1);
    EXPECT_TRUE(movie.requiresAcquisitionPolling()); // and still never polled
    EXPECT_EQ(movie.acquisition->currentItem->title, movie.title);
    EXPECT_EQ(AccountCoding::uuidText(*show.libraryItemID), "00000000-0000-0000-0000-00000000B004");
    EXPECT_EQ(RequestsViewModel::requesterCountText(movie), "Requested by 3 users");
    EXPECT_EQ(RequestsDetailRoute::route(show), RequestsDetailRoute{RequestsDetailRoute::Show{*show.libraryItemID}});
    EXPECT_EQ(world.callCount("mine"), 0u);
    EXPECT_FALSE(world.model->isPolling());
}

TEST(RequestsViewModel, RowTextsPathsAndRoutes)
{
    const boost::uuids::uuid item = Architecture::presentation::newUUID();
    // The library item is the target only when the summary has its id and is either available or
    // marked as in the library. Otherwise the route falls back to the TMDB id, so the pending
    // movie in the last row goes to 7 although it carries an item id.
    struct RouteCase {
        MediaRequestMediaType type;
        MediaRequestStatus status;
        bool inLibrary;
        bool hasItem;
        RequestsDetailRoute route;
    };
    using Route = RequestsDetailRoute;
    for (const RouteCase& row : {
             RouteCase{MediaRequestMediaType::movie, MediaRequestStatus::available, false, true, Route{Route::Movie{item}}},
             RouteCase{MediaRequestMediaType::show, MediaRequestStatus::pending, true, true, Route{Route::Show{item}}},
             RouteCase{MediaRequestMediaType::show, MediaRequestStatus::available, false, false, Route{Route::TMDBShow{7}}},
             RouteCase{MediaRequestMediaType::movie, MediaRequestStatus::pending, false, true, Route{Route::TMDBMovie{7}}},
         }) {
        MediaRequestSummary summary = request(7, row.status);
        summary.mediaType = row.type;
        summary.inLibrary = row.inLibrary;
        summary.libraryItemID = row.hasItem ? std::optional(item) : std::nullopt;
        EXPECT_EQ(RequestsDetailRoute::route(summary), row.route);
        EXPECT_EQ(std::hash<Route>()(RequestsDetailRoute::route(summary)), std::hash<Route>()(row.route));
        EXPECT_EQ(RequestsViewModel::mediaTypeText(summary), row.type == MediaRequestMediaType::show ? "Show" : "Movie");
    }
    EXPECT_NE(std::hash<Route>()(Route{Route::TMDBShow{7}}), std::hash<Route>()(Route{Route::TMDBMovie{7}}));

    using Paths = std::vector<std::optional<std::string>>;
    // Paths holding only whitespace are skipped like missing ones, but the chosen path comes back
    // untrimmed, with its spaces.
    EXPECT_EQ(RequestsViewModel::firstNonEmptyPath(Paths{std::nullopt, " \n ", " /b.jpg "}), " /b.jpg ");
    EXPECT_EQ(RequestsViewModel::firstNonEmptyPath(Paths{"", std::nullopt}), std::nullopt);
    EXPECT_EQ(RequestsViewModel::firstNonEmptyPath(Paths{"/a.jpg", "/b.jpg"}), "/a.jpg");
    MediaRequestSummary summary = request(1, MediaRequestStatus::pending);
    summary.posterPath = "  ";
    summary.backdropPath = "/backdrop.jpg";
    EXPECT_EQ(RequestsViewModel::posterThumbnailPath(summary), "/backdrop.jpg");

    // The text appears only from two requesters up; 0 and 1 give none.
    for (const auto& [count, text] : std::vector<std::pair<std::int64_t, std::optional<std::string>>>{
             {0, std::nullopt}, {1, std::nullopt}, {2, "Requested by 2 users"}}) {
        summary.requesterCount = count;
        EXPECT_EQ(RequestsViewModel::requesterCountText(summary), text);
    }
}

} // namespace RequestsViewModelTests
} // namespace Vantrel
