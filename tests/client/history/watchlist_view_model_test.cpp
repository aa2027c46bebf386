#include "client/history/history_test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace WatchlistViewModelTests {

using namespace HistoryTesting;
using Harness = ListsHarness<WatchlistViewModel>;

std::vector<std::int64_t> ratings(const std::vector<WatchlistItem>& items)
{
    std::vector<std::int64_t> result;
    for (const WatchlistItem& item : items) {
        result.push_back(item.myRating.value_or(0));
    }
    return result;
}

/// A filled model: movies 1, 2 and 1 again (cursor "m2"), show 7 (cursor "s2").
void fill(Harness& world)
{
    world.start(WatchlistAction::load());
    world.release("moviePage", page(std::vector{watchlistItem(1), watchlistItem(2), watchlistItem(1, 5)}, "m2", true));
    world.release("showPage", page(std::vector{showWatchlistItem(7)}, "s2", true));
}

TEST(WatchlistViewModel, AFullLoadAsksForBothFirstPagesAtOnce)
{
    Harness world(-3);
    EXPECT_EQ(world.model->pageSize(), 1);
    world.start(WatchlistAction::appear());
    ASSERT_TRUE(world.held("moviePage") && world.held("showPage"));
    EXPECT_EQ(world.board->heldArguments("moviePage"), std::vector<std::string>{"cursor=- limit=1 locale=en"});
    EXPECT_TRUE(*world.model->isLoading);
    world.release("showPage", page(std::vector{showWatchlistItem(7)}));
    EXPECT_TRUE(world.model->showWatchlist->empty()); // applied with the movies, after them
    world.release("moviePage", page<WatchlistItem>({}));
    EXPECT_EQ(world.model->showWatchlist->size(), 1u);
    EXPECT_FALSE(*world.model->isLoading);
    EXPECT_TRUE(world.lines().empty()); // no line on success
}

TEST(WatchlistViewModel, EachListTakesItsOwnFirstPageOutcome)
{
    checkFirstPageOutcomes<WatchlistViewModel>(
        [] { return page(std::vector{watchlistItem(1)}, "m2", true); },
        [] { return page(std::vector{watchlistItem(1), watchlistItem(2), watchlistItem(3)}); },
        [] { return page(std::vector{showWatchlistItem(7)}, "s2", true); },
        [] { return page(std::vector{showWatchlistItem(7), showWatchlistItem(8)}); },
        [](const WatchlistViewModel& model) {
            return std::pair(model.watchlist->size(), model.showWatchlist->size());
        },
        "Failed refreshing watchlist: ", [](std::size_t, std::size_t) { return std::optional<std::string>(); });
}

TEST(WatchlistViewModel, OnlyALoadOfTheSameKindHoldsALoadBack)
{
    Harness world;
    fill(world);
    // A next page and a full load may run together; a second next page of that list may not.
    world.start(WatchlistAction::loadNextMoviesPage());
    world.start(WatchlistAction::loadNextMoviesPage());
    world.start(WatchlistAction::refresh());
    world.start(WatchlistAction::refresh());
    world.start(WatchlistAction::loadNextShowsPage());
    EXPECT_EQ(world.board->heldArguments("moviePage"),
              (std::vector<std::string>{"cursor=m2 limit=2 locale=en", "cursor=- limit=2 locale=en"}));
    EXPECT_EQ(world.board->heldArguments("showPage"),
              (std::vector<std::string>{"cursor=- limit=2 locale=en", "cursor=s2 limit=2 locale=en"}));
    // Each applies its page as it comes; whichever ends last sets the list's cursor. The movies'
    // next page ends before the full load, which replaces what it appended; the shows' next page
    // ends after it, and appends to the full load's page.
    world.release("moviePage", page(std::vector{watchlistItem(3)}, std::nullopt, true));
    EXPECT_EQ(world.model->watchlist->back(), watchlistItem(3));
    EXPECT_FALSE(world.model->moviePaging().hasMore);
    world.release("moviePage", page(std::vector{watchlistItem(4)}, "n2", true));
    world.release("showPage", page(std::vector{showWatchlistItem(8)}, "n2", true));
    world.release("showPage", page(std::vector{showWatchlistItem(9)}, std::nullopt, false));
    EXPECT_EQ(*world.model->watchlist, std::vector{watchlistItem(4)});
    EXPECT_EQ(*world.model->showWatchlist, (std::vector{showWatchlistItem(8), showWatchlistItem(9)}));
    EXPECT_EQ(world.model->moviePaging().nextCursor, "n2");
    EXPECT_FALSE(world.model->showPaging().hasMore);
}

TEST(WatchlistViewModel, NextPagesDropRepeatsAndStopWithoutACursor)
{
    Harness world;
    fill(world);
    world.start(WatchlistAction::loadNextMoviesPage());
    world.release("moviePage", page(std::vector{watchlistItem(2, 9), watchlistItem(3)}, std::nullopt, true));
    // The first page's own repeat goes with the walk over the whole list; earlier copies stay.
    EXPECT_EQ(ratings(*world.model->watchlist), (std::vector<std::int64_t>{1, 1, 1}));
    EXPECT_EQ(world.model->watchlist->back().movieID, AccountTesting::uuidOf(3));
    world.start(WatchlistAction::loadNextShowsPage());
    world.release("showPage", page(std::vector{showWatchlistItem(7, 9), showWatchlistItem(8)}, "s3", false));
    EXPECT_EQ(world.model->showWatchlist->size(), 2u);
    EXPECT_EQ(world.model->showWatchlist->front().myRating, 1);
    world.send(WatchlistAction::loadNextMoviesPage());
    world.send(WatchlistAction::loadNextShowsPage());
    EXPECT_EQ(world.board->heldCount(), 0u);

    // A failed next page is shown without a log line; a later success does not clear it.
    Harness failing;
    fill(failing);
    failing.start(WatchlistAction::loadNextMoviesPage());
    failing.fail("moviePage", offline());
    failing.start(WatchlistAction::loadNextShowsPage());
    failing.fail("showPage", cancelled());
    failing.start(WatchlistAction::loadNextShowsPage());
    failing.release("showPage", page(std::vector{showWatchlistItem(8)}));
    EXPECT_EQ(*failing.model->errorMessage, "offline");
    EXPECT_EQ(failing.lines(), std::vector<std::string>{"INFO Show watchlist page load cancelled"});
}

TEST(WatchlistViewModel, ARemovalWaitsForTheServerThenTakesEveryCopy)
{
    Harness world;
    fill(world);
    world.start(WatchlistAction::remove(watchlistItem(1)));
    EXPECT_EQ(world.board->heldArguments("removeMovie"), std::vector<std::string>{AccountCoding::uuidText(AccountTesting::uuidOf(1))});
    EXPECT_EQ(world.model->watchlist->size(), 3u); // still shown while the request runs
    world.release("removeMovie", true);
    EXPECT_EQ(*world.model->watchlist, std::vector{watchlistItem(2)});
    EXPECT_EQ(world.model->moviePaging().nextCursor, "m2");

    struct Case {
        std::exception_ptr error;
        const char* shown;
    };
    for (const Case& row : {Case{offline(), "offline"}, Case{cancelled(), "Operation cancelled: CancellationError()"}}) {
        world.start(WatchlistAction::removeShow(showWatchlistItem(7)));
        world.fail("removeShow", row.error);
        EXPECT_EQ(*world.model->errorMessage, row.shown);
        EXPECT_EQ(world.lines().back(), std::string("ERROR Failed removing show watchlist item: ") + row.shown);
        EXPECT_EQ(world.model->showWatchlist->size(), 1u);
    }
    world.start(WatchlistAction::remove(watchlistItem(2)));
    world.fail("removeMovie", offline());
    EXPECT_EQ(world.lines().back(), "ERROR Failed removing watchlist item: offline");
    // A later removal that succeeds leaves the message.
    world.start(WatchlistAction::removeShow(showWatchlistItem(7)));
    world.release("removeShow", true);
    EXPECT_TRUE(world.model->showWatchlist->empty());
    EXPECT_EQ(*world.model->errorMessage, "offline");
    EXPECT_EQ(world.model->showPaging().nextCursor, "s2");
}

} // namespace WatchlistViewModelTests
} // namespace Vantrel
