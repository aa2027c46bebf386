/*
 * Checks the pure presentation rules behind the browse pages: greeting titles, continue-watching
 * cards, route mapping, the pagination footer, carousel movement and library figures. Each test
 * passes plain values to free functions and compares the returned values, so no page or view model
 * is built and the tests share no mutable state and can run in any order. Two helper builders
 * supply the continue-watching entries. The title, episode and footer rules are driven by tables,
 * so a new edge case there is usually one more row.
 */
#include "desktop/screens/BrowsePageRules.h"

#include "client/account_test_support.h"
#include "client/domain/entities/admin/LibraryStatus.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/entities/show/show_test_support.h"
#include "client/presentation/home/HomeNavigationRoute.h"
#include "client/presentation/movies/MoviesViewModel.h"
#include "client/presentation/shows/ShowsViewModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace BrowsePageRulesTests {

using namespace Vantrel;
using namespace Vantrel::BrowsePages;
using AccountTesting::uuidOf;
using Name = std::optional<std::string>;

// One row gives the two name sources and the expected full and compact titles. An empty expected
// full title is a marker rather than an expectation: the loop then derives both titles from
// displayName, so such a row must have a displayName.
struct TitleCase {
    Name displayName;
    Name email;
    std::string full;
    std::string compact;
};

TEST(BrowsePageRulesTest, RecommendationTitlesNameTheUserAndShortenLongNames)
{
    // These names sit on either side of the 24-character limit for compact titles. At 24 the whole
    // name stays; above that only the first word is kept, and if that word is itself over 24 the
    // name is dropped and the bare title remains.
    const std::string name24 = "Abcdefghijklmnopqrstuvwx";          // 24 characters
    const std::string name25 = "Abcdefghij Klmnopqrstuvwxy";        // 26, first word 10
    const std::string word25 = "Abcdefghijklmnopqrstuvwxy Smith";   // first word 25
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character
    const std::vector<TitleCase> cases{
        {"Ada", "ada@example.com", "Recommended Movies for Ada", "Recommended Movies for Ada"},
        {"  Ada Lovelace \n", std::nullopt, "Recommended Movies for Ada Lovelace", "Recommended Movies for Ada Lovelace"},
        {"   ", "grace@example.com", "Recommended Movies for grace", "Recommended Movies for grace"},
        {std::nullopt, "@x", "Recommended Movies for x", "Recommended Movies for x"},
        {std::nullopt, "@@", "Recommended Movies", "Recommended Movies"},
        {std::nullopt, std::nullopt, "Recommended Movies", "Recommended Movies"},
        {name24, std::nullopt, "Recommended Movies for " + name24, "Recommended Movies for " + name24},
        {name25, std::nullopt, "Recommended Movies for " + name25, "Recommended Movies for Abcdefghij"},
        {word25, std::nullopt, "Recommended Movies for " + word25, "Recommended Movies"},
        // 23 family emoji and a space count 25: the first word is 23 characters.
        {[&] {
             // Length has to be counted in visible characters. One family emoji is five code
             // points and 18 bytes in UTF-8, so counting either of those would put the 23-emoji
             // first word far over the limit and lose the name.
             std::string text;
             for (int i = 0; i < 23; ++i) {
                 text += family;
             }
             return text + " x";
         }(),
         std::nullopt, "", ""},
        {family + "\u00A0Ann", std::nullopt, "Recommended Movies for " + family + "\u00A0Ann",
         "Recommended Movies for " + family + "\u00A0Ann"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.displayName.value_or("<none>") + " / " + c.email.value_or("<none>"));
        const std::string full = recommendationTitle(true, c.displayName, c.email).text();
        const std::string compact = compactRecommendationTitle(true, c.displayName, c.email).text();
        if (c.full.empty()) {
            // The emoji name: full title with the whole name, compact with its first word.
            EXPECT_EQ(full, "Recommended Movies for " + *c.displayName);
            // Dropping the last two bytes removes the ASCII " x" and leaves exactly the 23 emoji;
            // cutting by bytes is fine here because both removed characters are one byte long.
            EXPECT_EQ(compact, "Recommended Movies for " + c.displayName->substr(0, c.displayName->size() - 2));
            continue;
        }
        EXPECT_EQ(full, c.full);
        EXPECT_EQ(compact, c.compact);
    }
    // Comparing the struct instead of its text shows how the title is stored: without a name it is
    // a finished string and no argument, with a name it is a "%1" pattern plus the name, which
    // text() joins.
    EXPECT_EQ(recommendationTitle(false, std::nullopt, std::nullopt), (RecommendationTitle{"Recommended Shows", std::nullopt}));
    EXPECT_EQ(compactRecommendationTitle(false, word25, std::nullopt), (RecommendationTitle{"Recommended Shows", std::nullopt}));
    EXPECT_EQ(compactRecommendationTitle(false, name25, std::nullopt),
              (RecommendationTitle{"Recommended Shows for %1", std::string("Abcdefghij")}));
}

// The id is fixed at uuidOf(1), the same id the movie test gives its continue-watching entry, so
// the card's titleID check holds whichever of the two is read.
MovieListItem titledMovie(Name title, std::optional<ImageGroup> images = std::nullopt)
{
    return MovieListItem(uuidOf(1), std::move(title), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                         std::nullopt, std::nullopt, std::nullopt, std::move(images), {});
}

// Show and episode get different ids, 7 and 8, so that a card opening the episode instead of the
// show is caught. The title is overwritten even when null, which is how the fallback title is
// reached.
UnifiedContinueWatchingItem showEntry(std::int64_t season, std::int64_t episode, std::int64_t minutes, Name title)
{
    ShowListItem show = ShowTesting::minimalShowItem();
    show.title = std::move(title);
    return UnifiedContinueWatchingItem::show(ShowContinueWatchingItem(
        uuidOf(7), uuidOf(8), minutes, std::nullopt, std::nullopt,
        ShowEpisodeSummary(uuidOf(8), season, episode, std::nullopt, std::nullopt), show));
}

TEST(BrowsePageRulesTest, ContinueWatchingCardsOpenTheirTitleWithRuntimeAndEpisodeTexts)
{
    // 125 minutes is 2 * 60 + 5, hence "2h 5m". All three image paths differ, so taking the poster
    // in place of the backdrop would fail.
    const auto movie = continueWatchingCard(UnifiedContinueWatchingItem::movie(ContinueWatchingItem(
        uuidOf(1), 125, std::nullopt, std::nullopt,
        titledMovie("Heat", ImageGroup("/poster.jpg", "/backdrop.jpg", "/logo.png")))));
    EXPECT_TRUE(movie.isMovie);
    EXPECT_EQ(movie.titleID, uuidOf(1));
    EXPECT_EQ(movie.title, "Heat");
    EXPECT_FALSE(movie.isTitleFallback);
    EXPECT_EQ(movie.backdropPath, "/backdrop.jpg");
    EXPECT_EQ(movie.logoPath, "/logo.png");
    EXPECT_EQ(movie.detail, "2h 5m");
    EXPECT_EQ(movie.secondaryDetail, "");

    struct EpisodeCase {
        std::int64_t season, episode, minutes;
        std::string detail, secondary;
    };
    // Season and episode are padded to two digits, and negative numbers become zero: season -1
    // reads "S00" and -5 minutes reads "0m". A full hour drops its minutes part, so 60 gives "1h".
    for (const EpisodeCase& c : std::vector<EpisodeCase>{{-1, 3, 45, "S00 \u00B7 E03", "45m"},
                                                         {2, 11, 60, "S02 \u00B7 E11", "1h"},
                                                         {12, -4, -5, "S12 \u00B7 E00", "0m"}}) {
        const auto card = continueWatchingCard(showEntry(c.season, c.episode, c.minutes, std::nullopt));
        EXPECT_FALSE(card.isMovie);
        EXPECT_EQ(card.titleID, uuidOf(7)) << "the show, not the episode";
        EXPECT_EQ(card.title, "Show");
        EXPECT_TRUE(card.isTitleFallback);
        EXPECT_FALSE(card.backdropPath.has_value());
        EXPECT_EQ(card.detail, c.detail);
        EXPECT_EQ(card.secondaryDetail, c.secondary);
    }
}

TEST(BrowsePageRulesTest, ModelRoutesBecomeWindowRoutes)
{
    // The boolean carried by the model route has no counterpart in the window route, and a play
    // route opens the same movie page as a plain one.
    EXPECT_EQ(windowRoute(HomeNavigationRoute::movie(uuidOf(1), true)), MacContentRoute::movie(uuidOf(1)));
    EXPECT_EQ(windowRoute(HomeNavigationRoute::playMovie(uuidOf(2), false)), MacContentRoute::movie(uuidOf(2)));
    EXPECT_EQ(windowRoute(HomeNavigationRoute::show(uuidOf(3), true)), MacContentRoute::show(uuidOf(3)));
    EXPECT_EQ(windowRoute(HomeNavigationRoute::tmdbMovie(11)), MacContentRoute::tmdbMovie(11));
    EXPECT_EQ(windowRoute(HomeNavigationRoute::tmdbShow(12)), MacContentRoute::tmdbShow(12));

    EXPECT_EQ(windowRoute(MoviesNavigationRoute::movie(uuidOf(4), true)), MacContentRoute::movie(uuidOf(4)));
    EXPECT_EQ(windowRoute(MoviesNavigationRoute::genre("Science Fiction")), MacContentRoute::movieGenre("Science Fiction"));
    EXPECT_EQ(windowRoute(MoviesNavigationRoute::library("all-movies-a-z")),
              MacContentRoute::movieCollection(MovieGenreLibraryList::allAlphabetical));
    // An id that matches no movie collection gives no route at all, so callers must handle an
    // empty result.
    EXPECT_EQ(windowRoute(MoviesNavigationRoute::library("top-shows")), std::nullopt);
    EXPECT_EQ(windowRoute(MoviesNavigationRoute::library("Top-Movies")), std::nullopt);

    // Show routes return a route together with a flag, because live TV has no content route of its
    // own: it sets the flag and leaves the route empty. An unknown library id yields the default
    // effect, with neither.
    EXPECT_EQ(windowRoute(ShowsNavigationRoute::show(uuidOf(5), true)), (ShowsRouteEffect{MacContentRoute::show(uuidOf(5)), false}));
    EXPECT_EQ(windowRoute(ShowsNavigationRoute::genre("Sci-Fi & Fantasy")),
              (ShowsRouteEffect{MacContentRoute::showGenre("Sci-Fi & Fantasy"), false}));
    EXPECT_EQ(windowRoute(ShowsNavigationRoute::library("most-binge-watched-shows")),
              (ShowsRouteEffect{MacContentRoute::showCollection(ShowGenreLibraryList::mostBingeWatched), false}));
    EXPECT_EQ(windowRoute(ShowsNavigationRoute::library("unknown")), ShowsRouteEffect{});
    EXPECT_EQ(windowRoute(ShowsNavigationRoute::liveTV()), (ShowsRouteEffect{std::nullopt, true}));
}

// Inputs and expected footer for one state. The expected text doubles as the visibility
// expectation, so rows with empty text also expect the indicator none.
struct FooterCase {
    bool isLoading;
    bool hasMore;
    std::int64_t itemCount;
    bool hasError;
    std::optional<std::int64_t> total;
    FooterIndicator indicator;
    std::string text; // empty: hidden
};

TEST(BrowsePageRulesTest, PaginationFooterShowsMessageAndCountByItsTable)
{
    using enum FooterIndicator;
    // Loading takes precedence over the finished state, so row two shows progress although hasMore
    // is false. The checkmark needs both flags false, which is why 40 of 40 with hasMore still set
    // shows only the count. A total of 30 against 40 loaded titles is discarded, and with no
    // message left the row is hidden.
    const std::vector<FooterCase> cases{
        {true, true, 10, false, std::nullopt, progress, "Loading more titles\u2026"},
        {true, false, 40, false, 95, progress, "Loading more titles\u2026 \u00B7 40 of 95 titles loaded"},
        {false, true, 10, false, std::nullopt, none, ""},
        {false, true, 40, false, 95, none, "40 of 95 titles loaded"},
        {false, false, 10, false, std::nullopt, checkmark, "All titles loaded"},
        {false, false, 12, false, 12, checkmark, "All titles loaded \u00B7 12 of 12 titles loaded"},
        // Nothing before the first title, after an error, or with a total below the count.
        {true, true, 0, false, 95, none, ""},
        {false, false, 40, true, 40, none, ""},
        {false, true, 40, false, 30, none, ""},
        {false, true, 40, false, 40, none, "40 of 40 titles loaded"},
        {false, true, -1, false, 5, none, ""},
    };
    for (const FooterCase& c : cases) {
        const CatalogPaginationRow row = catalogPagination(c.isLoading, c.hasMore, c.itemCount, c.hasError, c.total);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(row.isShown, !c.text.empty());
        EXPECT_EQ(row.indicator, c.indicator);
        // Text is read only from a visible row; a hidden one is compared as empty.
        EXPECT_EQ(row.isShown ? row.text() : "", c.text);
    }
}

TEST(BrowsePageRulesTest, TrendingCarouselClampsMovesAndStopsAtTheEnds)
{
    // Indexes are held within 0 to count - 1, and an empty list gives 0 instead of -1.
    EXPECT_EQ(clampedTrendingIndex(5, 0), 0);
    EXPECT_EQ(clampedTrendingIndex(5, 1), 0);
    EXPECT_EQ(clampedTrendingIndex(-2, 4), 0);
    EXPECT_EQ(clampedTrendingIndex(9, 4), 3);

    EXPECT_EQ(trendingArrowVisibility(0, 1), (TrendingArrows{false, false}));
    EXPECT_EQ(trendingArrowVisibility(0, 3), (TrendingArrows{false, true}));
    EXPECT_EQ(trendingArrowVisibility(1, 3), (TrendingArrows{true, true}));
    // Index 7 of 3 is treated as the last position, so only the backward arrow shows.
    EXPECT_EQ(trendingArrowVisibility(7, 3), (TrendingArrows{true, false}));

    // A move holds the target index and a direction, -1 backward or 1 forward.
    EXPECT_EQ(moveTrendingTo(2, 0, 5), (TrendingMove{0, -1}));
    EXPECT_EQ(moveTrendingTo(0, 3, 5), (TrendingMove{3, 1}));
    EXPECT_EQ(moveTrendingTo(3, 3, 5), std::nullopt) << "the selected dot moves nothing";
    EXPECT_EQ(moveTrendingTo(0, 2, 0), std::nullopt);
    EXPECT_EQ(moveTrendingTo(0, 9, 1), std::nullopt) << "one movie: nothing moves";
    // Only the target is clamped before the comparison: 9 becomes 2, while the stored 7 stays.
    // Clamping both would make them equal and leave the carousel on an index that no longer
    // exists.
    EXPECT_EQ(moveTrendingTo(7, 9, 3), (TrendingMove{2, -1})) << "a stored index past the list";

    // Stepping past either end returns no move; the carousel doesn't wrap around.
    EXPECT_EQ(moveTrendingBy(0, -1, 5), std::nullopt);
    EXPECT_EQ(moveTrendingBy(4, 1, 5), std::nullopt);
    // A fractional step doesn't round up: 1.9 from index 1 lands on 2, not 3.
    EXPECT_EQ(moveTrendingBy(1, 1.9, 5), (TrendingMove{2, 1}));
    EXPECT_EQ(moveTrendingBy(3, -1, 5), (TrendingMove{2, -1}));
    EXPECT_EQ(moveTrendingBy(0, 1, 1), std::nullopt);

    EXPECT_EQ(trendingIndexAfterCountChange(4, 3), 2) << "five then three selects the third";
    EXPECT_EQ(trendingIndexAfterCountChange(4, 7), 4) << "seven keeps the fifth";
    EXPECT_EQ(trendingIndexAfterCountChange(-3, 7), 0);
    EXPECT_EQ(trendingIndexAfterCountChange(2, 0), 0);
}

TEST(BrowsePageRulesTest, LibraryFiguresListEveryCountOnceThereIsAStatus)
{
    EXPECT_TRUE(movieLibraryMetrics(std::nullopt).empty());
    EXPECT_TRUE(showLibraryMetrics(std::nullopt).empty());
    // The first eleven counts are all different, so a tile reading the wrong field shows a wrong
    // number; the final zero serves the last check.
    const LibraryStatus status(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0);
    const std::vector<LibraryMetric> movies = movieLibraryMetrics(status);
    // This must stop the test on a mismatch, since front() and back() on an empty vector are
    // undefined behaviour.
    ASSERT_EQ(movies.size(), 5U);
    EXPECT_EQ(movies.front(), (LibraryMetric{"movies", "Movies available", 1}));
    EXPECT_EQ(movies.back(), (LibraryMetric{"movies-4k", "Movies with 4K", 8}));
    const std::vector<LibraryMetric> shows = showLibraryMetrics(status);
    ASSERT_EQ(shows.size(), 7U);
    std::vector<std::string> ids;
    for (const LibraryMetric& metric : shows) {
        ids.push_back(metric.id);
    }
    // Comparing the whole vector fixes the order of the tiles as well as their ids.
    EXPECT_EQ(ids, (std::vector<std::string>{"shows", "seasons", "episodes", "episodes-atmos", "episodes-dolby-vision",
                                             "episodes-hdr", "episodes-4k"}));
    EXPECT_EQ(shows.back().value, 0) << "a zero count is still a tile";
}

} // namespace BrowsePageRulesTests
