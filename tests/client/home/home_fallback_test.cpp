// The home model without the versioned contract: seven section loads applied in row order,
// their failures, and the paging of recently added movies.

#include "client/home/home_test_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace HomeTesting;

/// A model whose server lacks the versioned contract and that keeps no snapshot.
struct FallbackHarness : HomeHarness {
    // Both answers are set up before a test can send an action, so the first run already ends in
    // the fallback. The contract error stands for later runs too: a refresh on the same harness
    // falls back again. Without a page size the recent movies are asked for 20 at a time.
    explicit FallbackHarness(std::optional<std::string> locale = std::string("en-US"),
                             std::optional<std::int64_t> recentPageSize = std::nullopt)
        : HomeHarness(std::move(locale), recentPageSize)
    {
        noSnapshot();
        board->answerWithError("homePrimary", unsupportedContract());
    }
    /// Answers the seven sections with filled rows, in row order.
    void answerAll(MovieListPage recent = moviePage(movieItems({3}), 1, 3))
    {
        // The second item has no id and must not reach the row, so a test using this helper sees
        // one trending movie, not two.
        release("trending", moviePage({movieItem(1), movieItem(std::nullopt, "No id")}));
        release("continueWatching", std::vector<UnifiedContinueWatchingItem>{continueWatchingMovie(2)});
        release("recent", std::move(recent));
        release("watchlist", std::vector<WatchlistItem>{watchlistEntry(4)});
        release("showWatchlist", std::vector<ShowWatchlistItem>{showWatchlistEntry(5)});
        release("recommendedMovies", movieRecommendations({recommendedMovie(1, 6)}));
        release("recommendedShows", showRecommendations({recommendedShow(1, 7)}));
    }
    // Waits until all seven requests are held at the same time. Tests call it before the first
    // reply, so they can answer in an order of their own and know that no section waits for
    // another one to be requested.
    bool allSectionsAsked()
    {
        return until([&] {
            for (const char* name : {"trending", "continueWatching", "recent", "watchlist", "showWatchlist",
                                     "recommendedMovies", "recommendedShows"}) {
                if (board->heldCount(name) == 0) {
                    return false;
                }
            }
            return true;
        });
    }
};

// Also fixes the request texts. Recommendations are asked for ten items with refresh=0 even though
// the action is a load, which forces the bootstrap requests.
TEST(HomeFallback, LoadsEverySectionWithItsOwnRequest)
{
    FallbackHarness h;
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.allSectionsAsked());
    h.answerAll();
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(*h.model->trendingMovies, movieItems({1})) << "items without an id are left out";
    EXPECT_EQ(h.model->continueWatching->size(), 1u);
    EXPECT_EQ(*h.model->recentMovies, movieItems({3}));
    EXPECT_EQ(h.model->watchlist->size(), 1u);
    EXPECT_EQ(h.model->showWatchlist->size(), 1u);
    EXPECT_EQ(h.model->recommendedMovies->size(), 1u);
    EXPECT_EQ(h.model->recommendedShows->size(), 1u);
    EXPECT_FALSE(*h.model->isLoading);
    EXPECT_EQ(h.board->calls("trending"), std::vector<std::string>{"trending page=1 locale=en-US"});
    EXPECT_EQ(h.board->calls("recent"), std::vector<std::string>{"recent page=1 per=20 locale=en-US"});
    EXPECT_EQ(h.board->calls("recommendedMovies"),
              std::vector<std::string>{"recommendedMovies limit=10 locale=en-US includeReasons=0 refresh=0"});
    EXPECT_EQ(h.board->calls("recommendedShows"),
              std::vector<std::string>{"recommendedShows limit=10 locale=en-US includeReasons=0 refresh=0"});
    EXPECT_TRUE(h.modelLines().empty());
}

// Requests run side by side but their results are applied strictly by row. A finished section is
// kept back until the rows above it are done, so five early answers change nothing, trending then
// releases itself alone, and continue watching releases the remaining six rows in one go.
TEST(HomeFallback, AppliesSectionsInRowOrderWhateverOrderTheyFinishIn)
{
    FallbackHarness h;
    std::vector<std::string> applied;
    std::vector<Architecture::Subscription> watching;
    // Each observer adds its row's name when the row changes. Observing does not report the
    // present value, or the list would not be empty before trending is answered.
    watching.push_back(h.model->trendingMovies.observe([&](const auto&) { applied.push_back("trending"); }));
    watching.push_back(h.model->continueWatching.observe([&](const auto&) { applied.push_back("continueWatching"); }));
    watching.push_back(h.model->recentMovies.observe([&](const auto&) { applied.push_back("recentMovies"); }));
    watching.push_back(h.model->watchlist.observe([&](const auto&) { applied.push_back("watchlist"); }));
    watching.push_back(h.model->showWatchlist.observe([&](const auto&) { applied.push_back("showWatchlist"); }));
    watching.push_back(h.model->recommendedMovies.observe([&](const auto&) { applied.push_back("recommendedMovies"); }));
    watching.push_back(h.model->recommendedShows.observe([&](const auto&) { applied.push_back("recommendedShows"); }));
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.allSectionsAsked());

    h.release("recommendedShows", showRecommendations({recommendedShow(1, 7)}));
    h.release("recent", moviePage(movieItems({3})));
    h.release("showWatchlist", std::vector<ShowWatchlistItem>{showWatchlistEntry(5)});
    h.release("watchlist", std::vector<WatchlistItem>{watchlistEntry(4)});
    h.release("recommendedMovies", movieRecommendations({recommendedMovie(1, 6)}));
    h.quiesce();
    EXPECT_TRUE(applied.empty()) << "nothing before trending, recent movies included";
    h.release("trending", moviePage(movieItems({1})));
    // The sections come back through the pool, which a loaded machine can hold up for longer
    // than the harness's quiet rounds.
    ASSERT_TRUE(h.until([&] { return !applied.empty(); }));
    // The wait above ends at the first applied row. This extra quiet time would reveal a second
    // row applied out of turn.
    h.quiesce();
    EXPECT_EQ(applied, std::vector<std::string>{"trending"}) << "recent movies wait for continue watching";
    EXPECT_TRUE(*h.model->isLoadingRecentMovies) << "until its row is applied";
    h.release("continueWatching", std::vector<UnifiedContinueWatchingItem>{continueWatchingMovie(2)});
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(applied, (std::vector<std::string>{"trending", "continueWatching", "recentMovies", "watchlist",
                                                 "showWatchlist", "recommendedMovies", "recommendedShows"}));
    EXPECT_FALSE(*h.model->isLoadingRecentMovies);
}

// Trending is the section the load cannot do without. Its failure reaches the screen, discards
// answers that have already arrived but wait for their turn, and cancels the four requests still
// held. One line is logged for the whole load, not one per section.
TEST(HomeFallback, TrendingFailureStopsTheRest)
{
    FallbackHarness h;
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.allSectionsAsked());
    EXPECT_TRUE(*h.model->isLoading);
    h.release("recent", moviePage(movieItems({3})));
    h.release("watchlist", std::vector<WatchlistItem>{watchlistEntry(4)});
    h.fail("trending", networkFailure("trending down"));
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(*h.model->errorMessage, "Network error: trending down");
    EXPECT_TRUE(h.model->watchlist->empty()) << "later sections are dropped";
    EXPECT_TRUE(h.model->recentMovies->empty()) << "recent movies are dropped with the rest";
    EXPECT_FALSE(*h.model->isLoading);
    EXPECT_FALSE(*h.model->isLoadingRecentMovies) << "the dropped page load has ended";
    EXPECT_EQ(h.board->heldCount(), 0u) << "the sections still running were cancelled";
    EXPECT_EQ(h.modelLines(), std::vector<std::string>{"ERROR Home load failed: Network error: trending down"});
}

// A failing section other than trending does not stop the ones after it, and the screen-level
// error stays empty. Four of the failures are logged as INFO with no message for the user. The
// recommendation failure is logged as ERROR and fills its row's own message. The different letters
// tie each line to its section.
TEST(HomeFallback, OptionalSectionFailuresAreLoggedByLabelAndOnlyRecommendationsShowThem)
{
    FallbackHarness h;
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.allSectionsAsked());
    h.release("trending", moviePage(movieItems({1})));
    h.fail("continueWatching", networkFailure("a"));
    h.fail("recent", networkFailure("b"));
    h.fail("watchlist", networkFailure("c"));
    h.fail("showWatchlist", networkFailure("d"));
    h.fail("recommendedMovies", networkFailure("e"));
    h.release("recommendedShows", showRecommendations({recommendedShow(1, 7)}));
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(h.modelLines(), (std::vector<std::string>{
                                  "INFO Home section 'continue watching' unavailable: Network error: a",
                                  "INFO Home section 'recent movies' unavailable: Network error: b",
                                  "INFO Home section 'watchlist' unavailable: Network error: c",
                                  "INFO Home section 'show watchlist' unavailable: Network error: d",
                                  "ERROR Home section 'recommended movies' unavailable: Network error: e",
                              })) << "in row order";
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    EXPECT_EQ(*h.model->recommendedMoviesErrorMessage, "Network error: e");
    EXPECT_EQ(*h.model->recommendedShowsErrorMessage, std::nullopt);
    EXPECT_EQ(h.model->recommendedShows->size(), 1u);
    EXPECT_EQ(*h.model->trendingMovies, movieItems({1}));
}

// Unlike a failure, a cancellation in an optional section ends the whole load instead of moving on
// to the next row, and it shows no error.
TEST(HomeFallback, CancelledSectionStopsTheLoadQuietly)
{
    FallbackHarness h;
    auto load = h.start(HomeAction::load());
    ASSERT_TRUE(h.allSectionsAsked());
    h.release("trending", moviePage(movieItems({1})));
    h.fail("continueWatching", cancellation());
    ASSERT_TRUE(h.until([&] { return load.isFinished(); }));
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    const auto lines = h.modelLines();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "INFO Home data load cancelled");
}

// Paging of recently added movies.

struct PagingHarness : FallbackHarness {
    using FallbackHarness::FallbackHarness;
    /// Loads the first page: `count` movies numbered from 1, `pageCount` pages.
    void loadFirstPage(unsigned char count, std::int64_t pageCount)
    {
        // The ASSERT macros need a function returning void, and a failing one leaves this helper
        // but not the test that called it.
        auto load = start(HomeAction::load());
        ASSERT_TRUE(allSectionsAsked());
        std::vector<MovieListItem> items;
        // The counter is an unsigned char, so count must stay below 255 for the loop to end.
        for (unsigned char id = 1; id <= count; ++id) {
            items.push_back(movieItem(id));
        }
        answerAll(moviePage(std::move(items), 1, pageCount));
        ASSERT_TRUE(until([&] { return load.isFinished(); }));
    }
    // Gives count movies numbered upwards from the first id: page(5, 4) holds 5, 6, 7 and 8. The
    // sum of both arguments must not exceed 255, the largest value the counter can hold.
    std::vector<MovieListItem> page(unsigned char from, unsigned char count)
    {
        std::vector<MovieListItem> items;
        for (unsigned char id = from; id < from + count; ++id) {
            items.push_back(movieItem(id));
        }
        return items;
    }
};

TEST(HomeRecentMovies, PagesOnUntilTheLastPage)
{
    PagingHarness h;
    h.loadFirstPage(4, 2);
    std::size_t notifications = 0;
    // Subscribed after the first page is in place, so the count covers the append alone. One
    // notification means that the four items are added in a single change.
    auto watching = h.model->recentMovies.observe([&](const auto&) { ++notifications; });
    auto next = h.start(HomeAction::loadNextRecentMoviePage());
    ASSERT_TRUE(h.held("recent"));
    EXPECT_TRUE(*h.model->isLoadingRecentMovies);
    // Repeats ids 1 to 4 to show that paging does not remove duplicates: 4 and 4 make 8.
    h.release("recent", moviePage(h.page(1, 4), 2, 2));
    ASSERT_TRUE(h.until([&] { return next.isFinished(); }));
    EXPECT_EQ(h.model->recentMovies->size(), 8u) << "page 2 appends (even equal items)";
    EXPECT_EQ(notifications, 1u);
    EXPECT_EQ(h.model->recentMoviesCurrentPage(), 3);
    // The next page would be 3 and the server counts 2, so paging is over and a further action
    // must send no request.
    EXPECT_FALSE(h.model->recentMoviesHasMorePages());
    EXPECT_EQ(h.board->calls("recent").back(), "recent page=2 per=20 locale=en-US");
    const std::size_t requests = h.board->calls("recent").size();
    h.send(HomeAction::loadNextRecentMoviePage());
    EXPECT_EQ(h.board->calls("recent").size(), requests);
}

// A page count of 0 ends the paging even though the first page brought four movies, and the last
// card, index 3, asks for nothing.
TEST(HomeRecentMovies, NoSecondPageWhenTheFirstCountsNoPages)
{
    PagingHarness h;
    h.loadFirstPage(4, 0);
    EXPECT_FALSE(h.model->recentMoviesHasMorePages());
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(3));
}

// A failed page must stay reachable. The next page remains 2 and the promise made for it is
// withdrawn, so the same card can ask again. The second attempt succeeds, removes the message and
// brings the row to 5 + 5 movies.
TEST(HomeRecentMovies, FailedPageIsShownAndPromisedAgain)
{
    PagingHarness h("en-US", 5);
    h.loadFirstPage(5, 3);
    // The fallback uses the configured page size as it is, where the bootstrap would raise 5 to
    // 20.
    EXPECT_EQ(h.board->calls("recent").front(), "recent page=1 per=5 locale=en-US");
    ASSERT_TRUE(h.model->shouldLoadNextRecentMoviePage(4));
    auto next = h.start(HomeAction::loadNextRecentMoviePage());
    h.fail("recent", networkFailure("page down"));
    ASSERT_TRUE(h.until([&] { return next.isFinished(); }));
    EXPECT_EQ(*h.model->errorMessage, "Network error: page down");
    EXPECT_EQ(h.model->recentMoviesCurrentPage(), 2);
    EXPECT_EQ(h.model->recentMoviesPrefetchPage(), std::nullopt);
    EXPECT_TRUE(h.model->shouldLoadNextRecentMoviePage(4)) << "the same page is promised again";
    EXPECT_EQ(h.modelLines().back(), "ERROR Failed loading recent home movies: Network error: page down");

    auto again = h.start(HomeAction::loadNextRecentMoviePage());
    h.release("recent", moviePage(h.page(6, 5), 2, 3));
    ASSERT_TRUE(h.until([&] { return again.isFinished(); }));
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
    EXPECT_EQ(h.model->recentMovies->size(), 10u);
}

// Pages 1 and 2 give eight movies and page 3 is held when the refresh arrives. The forced load
// does not send a second request beside the running one. It waits, page 3 is thrown away on
// arrival, and only then is page 1 requested.
TEST(HomeRecentMovies, ForcedFirstPageWhilePageThreeLoadsDropsItAndReloads)
{
    PagingHarness h;
    h.loadFirstPage(4, 5);
    auto second = h.start(HomeAction::loadNextRecentMoviePage());
    h.release("recent", moviePage(h.page(5, 4), 2, 5));
    ASSERT_TRUE(h.until([&] { return second.isFinished(); }));
    auto third = h.start(HomeAction::loadNextRecentMoviePage());
    ASSERT_TRUE(h.held("recent"));

    // A refresh's fallback forces the first page while page 3 is loading.
    auto refresh = h.start(HomeAction::refresh());
    // A held trending request shows that the refresh has reached its fallback, so the forced first
    // page has been asked for by now.
    ASSERT_TRUE(h.held("trending"));
    h.quiesce();
    EXPECT_EQ(h.board->heldCount("recent"), 1u) << "the forced load waits for the running page";
    h.release("recent", moviePage(h.page(9, 4), 3, 5));
    EXPECT_EQ(h.model->recentMovies->size(), 8u) << "page 3 was dropped";
    ASSERT_TRUE(h.held("recent"));
    EXPECT_EQ(h.board->heldArguments("recent"), std::vector<std::string>{"page=1 per=20 locale=en-US"});
    h.release("recent", moviePage(h.page(30, 2), 1, 5));
    // The reloaded page replaces the eight movies although the refresh's trending request is still
    // held, so this reload does not wait for the row order.
    EXPECT_EQ(*h.model->recentMovies, h.page(30, 2));
    EXPECT_EQ(h.model->recentMoviesCurrentPage(), 2);
    // The refresh is not waited for, because its other sections are still unanswered.
    ASSERT_TRUE(h.until([&] { return third.isFinished(); }));
}

// The call both decides and records: a true result notes the page as promised, and later cards
// then get false for it. The trigger is the fourth card from the end, with indexes counted from 0.
// Ten movies give index 6, twenty give 16.
TEST(HomeRecentMovies, AppearingCardsPromiseEachPageOnce)
{
    PagingHarness h;
    h.loadFirstPage(10, 5);
    // Move to page 2 without a promise, so the trigger starts from "current page 2".
    ASSERT_EQ(h.model->recentMoviesCurrentPage(), 2);
    // One card too early. A false result records no promise, so the next card can still trigger.
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(5));
    EXPECT_TRUE(h.model->shouldLoadNextRecentMoviePage(6));
    EXPECT_EQ(h.model->recentMoviesPrefetchPage(), 2);
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(9)) << "page 2 was promised already";

    auto next = h.start(HomeAction::loadNextRecentMoviePage());
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(9)) << "nothing while a page loads";
    h.release("recent", moviePage(h.page(11, 10), 2, 5));
    ASSERT_TRUE(h.until([&] { return next.isFinished(); }));
    EXPECT_EQ(h.model->recentMoviesCurrentPage(), 3);
    // Index 6 triggered with ten movies but lies far from the end of twenty, and 15 is again one
    // card too early.
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(6));
    EXPECT_FALSE(h.model->shouldLoadNextRecentMoviePage(15));
    EXPECT_TRUE(h.model->shouldLoadNextRecentMoviePage(16)) << "the fourth card from the end, for page 3";
    EXPECT_EQ(h.model->recentMoviesPrefetchPage(), 3);
}

} // namespace
} // namespace Vantrel
