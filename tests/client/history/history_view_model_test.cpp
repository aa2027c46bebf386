#include "client/history/history_test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace HistoryViewModelTests {

using namespace HistoryTesting;
using Harness = ListsHarness<HistoryViewModel>;
using MoviePage = UserCollectionPage<HistoryEntry>;
using ShowPage = UserCollectionPage<ShowHistoryEntry>;

std::vector<std::int64_t> runtimes(const std::vector<HistoryEntry>& entries)
{
    std::vector<std::int64_t> result;
    for (const HistoryEntry& entry : entries) {
        result.push_back(entry.runtimeMinute);
    }
    return result;
}

/// A filled model: movies 1 and 2 (cursor "m2"), episode 1 of show 7 (cursor "s2").
void fill(Harness& world)
{
    world.start(HistoryAction::load());
    world.release("moviePage", page(std::vector{historyEntry(1), historyEntry(2)}, "m2", true));
    world.release("showPage", page(std::vector{showHistoryEntry(7, 1)}, "s2", true));
}

TEST(HistoryViewModel, AFullLoadAsksForBothFirstPagesAtOnceAndAppliesMoviesFirst)
{
    Harness world(0, std::string("de"));
    EXPECT_EQ(world.model->pageSize(), 1);
    auto load = world.start(HistoryAction::appear());
    // Both requests wait before either is answered.
    ASSERT_TRUE(world.held("moviePage") && world.held("showPage"));
    EXPECT_EQ(world.board->heldArguments("moviePage"), std::vector<std::string>{"cursor=- limit=1 locale=de"});
    EXPECT_EQ(world.board->heldArguments("showPage"), std::vector<std::string>{"cursor=- limit=1 locale=de"});
    EXPECT_TRUE(*world.model->isLoading);

    // The episodes answer first; nothing is applied before the movies are.
    std::vector<std::string> applied;
    auto movies = world.model->history.observe([&](const auto&) { applied.push_back("movies"); });
    auto shows = world.model->showHistory.observe([&](const auto&) { applied.push_back("shows"); });
    world.release("showPage", page(std::vector{showHistoryEntry(7, 1)}));
    EXPECT_TRUE(applied.empty());
    world.release("moviePage", page(std::vector{historyEntry(1), historyEntry(2, false)}));
    ASSERT_TRUE(load.isFinished());
    EXPECT_EQ(applied, (std::vector<std::string>{"movies", "shows"}));
    EXPECT_FALSE(*world.model->isLoading);
    EXPECT_EQ(world.model->history->size(), 2u);
    EXPECT_EQ(world.model->movieEntries(), std::vector{historyEntry(1)}); // the entry without its movie is kept, not shown
    EXPECT_EQ(world.lines(), std::vector<std::string>{"INFO HistoryViewModel loaded bounded cards movies=1 shows=1"});

    // Filled: `appear` loads nothing, `refresh` reloads without the spinner.
    world.send(HistoryAction::appear());
    EXPECT_EQ(world.board->heldCount(), 0u);
    auto refresh = world.start(HistoryAction::refresh());
    EXPECT_FALSE(*world.model->isLoading);
    world.release("moviePage", page<HistoryEntry>({}));
    world.release("showPage", page<ShowHistoryEntry>({}));
    // Both empty again: every `appear` loads again, with the spinner.
    world.start(HistoryAction::appear());
    EXPECT_TRUE(*world.model->isLoading);
}

TEST(HistoryViewModel, EachListTakesItsOwnFirstPageOutcome)
{
    checkFirstPageOutcomes<HistoryViewModel>(
        [] { return page(std::vector{historyEntry(1)}, "m2", true); },
        [] { return page(std::vector{historyEntry(1), historyEntry(2), historyEntry(3)}); },
        [] { return page(std::vector{showHistoryEntry(7, 1)}, "s2", true); },
        [] { return page(std::vector{showHistoryEntry(7, 1), showHistoryEntry(7, 2)}); },
        [](const HistoryViewModel& model) {
            return std::pair(model.movieEntries().size(), model.showEntries().size());
        },
        "Failed refreshing history: ", [](std::size_t movies, std::size_t shows) {
            return std::optional("INFO HistoryViewModel loaded bounded cards movies=" + std::to_string(movies) +
                                 " shows=" + std::to_string(shows));
        });
}

TEST(HistoryViewModel, ACancelledLoadStopsAndIsOnlyLogged)
{
    Harness world;
    auto load = world.start(HistoryAction::load());
    ASSERT_TRUE(world.held("moviePage") && world.held("showPage"));
    load.cancel();
    ASSERT_TRUE(world.until([&] { return load.isFinished(); }));
    world.quiesce();
    EXPECT_FALSE(*world.model->isLoading);
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_EQ(world.lines(), std::vector<std::string>{"INFO History load cancelled"});
    // The guard was let go: the next load starts.
    world.start(HistoryAction::load());
    EXPECT_TRUE(world.held("moviePage"));
}

TEST(HistoryViewModel, FullLoadsAndPageLoadsHoldEachOtherBack)
{
    Harness world;
    fill(world);
    // A next page runs: a full load is refused.
    world.start(HistoryAction::loadNextShowsPage());
    ASSERT_TRUE(world.held("showPage"));
    world.send(HistoryAction::refresh());
    EXPECT_EQ(world.board->heldCount(), 1u);
    world.release("showPage", page(std::vector{showHistoryEntry(7, 2)}, "s3", true));

    // A full load runs: next pages are refused.
    world.start(HistoryAction::refresh());
    ASSERT_TRUE(world.held("moviePage") && world.held("showPage"));
    world.start(HistoryAction::loadNextMoviesPage());
    world.start(HistoryAction::loadNextShowsPage());
    EXPECT_EQ(world.board->heldCount(), 2u);
}

TEST(HistoryViewModel, NextPagesFollowTheCursorDropRepeatsAndStopWithoutACursor)
{
    Harness world;
    fill(world);
    world.start(HistoryAction::loadNextMoviesPage());
    // The same list's next page waits for the one running; the other list's may go.
    world.start(HistoryAction::loadNextMoviesPage());
    world.start(HistoryAction::loadNextShowsPage());
    EXPECT_EQ(world.board->heldArguments("moviePage"), std::vector<std::string>{"cursor=m2 limit=2 locale=en"});
    EXPECT_EQ(world.board->heldArguments("showPage"), std::vector<std::string>{"cursor=s2 limit=2 locale=en"});
    // Movie 2 again (a later copy) and movie 3; `hasMore` without a cursor ends paging.
    world.release("moviePage", page(std::vector{historyEntry(2, true, 99), historyEntry(3)}, std::nullopt, true));
    EXPECT_EQ(runtimes(*world.model->history), (std::vector<std::int64_t>{10, 10, 10}));
    EXPECT_EQ(world.model->history->back().movieID, AccountTesting::uuidOf(3));
    // Another episode of the same show is a new entry; the same episode is a repeat.
    world.release("showPage", page(std::vector{showHistoryEntry(7, 2), showHistoryEntry(7, 1, true, 99)}, "s3", false));
    EXPECT_EQ(world.model->showEntries().size(), 2u);
    EXPECT_EQ(world.model->showHistory->front().runtimeMinute, 10);

    world.send(HistoryAction::loadNextMoviesPage());
    world.send(HistoryAction::loadNextShowsPage());
    EXPECT_EQ(world.board->heldCount(), 0u);
    EXPECT_EQ(world.board->calls("moviePage").size(), 2u);
}

TEST(HistoryViewModel, NextPageFailuresAreShownWithoutALogLineAndNeverCleared)
{
    Harness world;
    fill(world);
    world.start(HistoryAction::loadNextMoviesPage());
    world.fail("moviePage", offline());
    EXPECT_EQ(*world.model->errorMessage, "offline");
    world.start(HistoryAction::loadNextShowsPage());
    world.fail("showPage", cancelled());
    EXPECT_EQ(*world.model->errorMessage, "offline");
    world.start(HistoryAction::loadNextMoviesPage()); // the cursor is kept: asked again
    world.release("moviePage", page(std::vector{historyEntry(3)}, "m3", true));
    EXPECT_EQ(*world.model->errorMessage, "offline");
    EXPECT_EQ(world.model->movieEntries().size(), 3u);
    const std::vector<std::string> lines = world.lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              std::vector<std::string>{"INFO Show history page load cancelled"});
}

TEST(HistoryViewModel, LegacyPagesAreShownOnlyOnceEnriched)
{
    Harness world;
    const boost::uuids::uuid movieID = freshID();
    const boost::uuids::uuid showID = freshID();
    world.start(HistoryAction::load());
    world.release("moviePage", legacyPage(std::vector{historyEntry(movieID, false), historyEntry(movieID, false)}));
    world.release("showPage", page(std::vector{showHistoryEntry(showID, freshID(), false)}));
    // The page waits for its titles; a versioned page is never enriched.
    ASSERT_TRUE(world.held("movieDetail"));
    EXPECT_EQ(world.board->heldArguments("movieDetail"),
              std::vector<std::string>{AccountCoding::uuidText(movieID) + " locale=en"});
    EXPECT_TRUE(world.model->history->empty());
    EXPECT_TRUE(world.model->showHistory->empty());
    world.release("movieDetail", AccountTesting::plainDecoder().decode<Movie>(
                                     R"({"title":"Found","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[]})"));
    // The enriched page comes back through the pool, which a loaded machine can hold up for
    // longer than the harness's quiet rounds.
    ASSERT_TRUE(world.until([&] { return world.model->movieEntries().size() == 2u; }))
        << world.model->movieEntries().size() << " entries shown";
    EXPECT_EQ(world.model->movieEntries()[1].movie->title, "Found");
    EXPECT_EQ(world.model->showHistory->size(), 1u);
    EXPECT_TRUE(world.model->showEntries().empty());
    EXPECT_TRUE(world.board->calls("showDetail").empty());
}

TEST(HistoryViewModel, AnEnrichmentCancelledMidwayInstallsNothing)
{
    Harness world;
    fill(world);
    const boost::uuids::uuid first = freshID();
    const boost::uuids::uuid second = freshID();
    auto next = world.start(HistoryAction::loadNextMoviesPage());
    world.release("moviePage", legacyPage(std::vector{historyEntry(first, false), historyEntry(second, false)}, "m3", true));
    ASSERT_TRUE(world.held("movieDetail"));
    next.cancel();
    world.quiesce();
    // The enricher keeps going (its cancelled requests fail and are logged); nothing is shown.
    // Its requests come back through the pool, which a loaded machine can hold up for longer
    // than the harness's quiet rounds.
    ASSERT_TRUE(world.until([&] { return next.isFinished() && world.board->calls("movieDetail").size() == 2u; }))
        << world.board->calls("movieDetail").size() << " detail requests";
    EXPECT_EQ(world.model->history->size(), 2u);
    EXPECT_EQ(world.model->moviePaging().nextCursor, "m2");
    EXPECT_TRUE(world.model->moviePaging().hasMore);
    EXPECT_FALSE(world.model->moviePaging().isFetchingPage);
    EXPECT_EQ(world.lines().back(), "INFO Movie history page load cancelled");
}

TEST(HistoryViewModel, ALegacyPageThatShowsNothingNewFetchesOneMoreAtOnce)
{
    Harness world;
    fill(world);
    const boost::uuids::uuid lost = freshID();
    world.start(HistoryAction::loadNextMoviesPage());
    world.release("moviePage", legacyPage(std::vector{historyEntry(lost, false)}, "m3", true));
    world.fail("movieDetail", offline());
    // Nothing new to show: the following page at once, and no further one.
    EXPECT_EQ(world.board->heldArguments("moviePage"), std::vector<std::string>{"cursor=m3 limit=2 locale=en"});
    world.release("moviePage", legacyPage(std::vector{historyEntry(lost, false)}, "m4", true));
    world.fail("movieDetail", offline());
    EXPECT_EQ(world.board->heldCount(), 0u);
    EXPECT_EQ(world.model->history->size(), 3u); // the entry without its movie still counts
    EXPECT_EQ(world.model->moviePaging().nextCursor, "m4");
    EXPECT_EQ(world.lines().back(), "ERROR HistoryMovieEnricher failed movieID=" + AccountCoding::uuidText(lost) +
                                        " error=offline");
    // A versioned page that shows nothing new is left as it is.
    world.start(HistoryAction::loadNextMoviesPage());
    world.release("moviePage", page(std::vector{historyEntry(1)}, "m5", true));
    EXPECT_EQ(world.board->heldCount(), 0u);
}

} // namespace HistoryViewModelTests
} // namespace Vantrel
