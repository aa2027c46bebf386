/*
 * Checks the rules that decide what the desktop's search, requests and My Vantrel pages show and
 * which route or action a card leads to. Small builders make input records in which mainly the
 * fields a rule reads vary, and the tests compare the returned value with an expected one, often
 * from a table whose row name is printed on failure. No window or page is created: the rules are
 * called directly. Most checks stand alone, but the activity report keeps state between calls, so
 * its expectations form one sequence and cannot be reordered.
 */
#include "client/home/home_test_world.h"
#include "desktop/components/MacManagementTileStyle.h"
#include "desktop/screens/MyVantrelPageRules.h"
#include "desktop/screens/RequestsPageRules.h"
#include "desktop/screens/SearchPageRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace PersonalPageRulesTests {

using namespace Vantrel;
using namespace Vantrel::HomeTesting;

// Title and poster are the same for each result, so only the two ids and the type can change the
// card. The byte goes through uuidOf, and an expected route built from the same number therefore
// names the same item.
SearchResult libraryResult(std::optional<unsigned char> resource, SearchMediaType type, std::optional<std::int64_t> person)
{
    return SearchResult(resource ? std::optional(uuidOf(*resource)) : std::nullopt, type, person, "Title", std::nullopt,
                        std::nullopt, std::string("/poster.jpg"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, {});
}

// The media type is left at its default, which is why the rail given to discoveryCard has to
// decide between a movie and a show.
MediaRequestSummary discovered(std::int64_t tmdbID)
{
    MediaRequestSummary summary;
    summary.tmdbID = tmdbID;
    summary.title = "Found";
    return summary;
}

// The type is independent of the titles passed in, so a test can supply both a movie and a show
// and see which of them a rule reads.
RecommendationQueryItem recommendation(RecommendationMediaType type, std::optional<MovieListItem> movie,
                                       std::optional<ShowListItem> show, std::vector<std::string> bullets = {},
                                       std::optional<std::string> headline = std::nullopt)
{
    return RecommendationQueryItem(1, 0.5, type, std::move(headline), std::move(bullets), std::nullopt, std::move(movie),
                                   std::move(show));
}

// Replaces the whole image group, so a missing poster leaves the movie with no image at all rather
// than with one from movieItem.
MovieListItem movieWith(unsigned char id, std::optional<std::string> overview, std::optional<std::string> poster)
{
    MovieListItem movie = movieItem(id, "Heat");
    movie.overview = std::move(overview);
    movie.images = ImageGroup(std::move(poster), std::nullopt, std::nullopt);
    return movie;
}

// The rule tries the person id first, then the library id by media type, and otherwise gives an
// empty card. For example, person 7 beats library id 1, while person 0 is passed over and library
// id 4 opens as a movie.
TEST(SearchPageRules, LibraryResultCardsPreferThePersonAndTreatIdsBelowOneAsAbsent)
{
    using Card = SearchPage::LibraryResultCard;
    struct Row {
        const char* name;
        SearchResult result;
        Card expected;
    };
    const std::vector<Row> rows = {
        {"person wins", libraryResult(1, SearchMediaType::movie, 7), Card{MacContentRoute::person(7), SearchAction::personSelected(7)}},
        {"movie", libraryResult(1, SearchMediaType::movie, std::nullopt),
         Card{MacContentRoute::movie(uuidOf(1)), SearchAction::movieSelected(uuidOf(1))}},
        {"show", libraryResult(2, SearchMediaType::show, std::nullopt),
         Card{MacContentRoute::show(uuidOf(2)), SearchAction::showSelected(uuidOf(2))}},
        {"person without its id opens the show route", libraryResult(3, SearchMediaType::person, std::nullopt),
         Card{MacContentRoute::show(uuidOf(3)), SearchAction::showSelected(uuidOf(3))}},
        {"person id 0 falls through", libraryResult(4, SearchMediaType::movie, 0),
         Card{MacContentRoute::movie(uuidOf(4)), SearchAction::movieSelected(uuidOf(4))}},
        {"negative person id alone", libraryResult(std::nullopt, SearchMediaType::person, -3), Card{}},
        {"neither", libraryResult(std::nullopt, SearchMediaType::movie, std::nullopt), Card{}},
    };
    for (const Row& row : rows) {
        const Card card = SearchPage::libraryResultCard(row.result);
        EXPECT_EQ(card, row.expected) << row.name;
        // An empty expected card has no action, so this also ties being enabled to having
        // something to send: a card with neither id must be disabled.
        EXPECT_EQ(card.isEnabled(), row.expected.action.has_value()) << row.name;
    }

    // Two summaries built alike reach different routes here, so the rail alone makes the choice.
    EXPECT_EQ(SearchPage::discoveryCard(discovered(5), SearchPage::DiscoveryRail::movies),
              (Card{MacContentRoute::tmdbMovie(5), SearchAction::tmdbMovieSelected(5)}));
    EXPECT_EQ(SearchPage::discoveryCard(discovered(1), SearchPage::DiscoveryRail::shows),
              (Card{MacContentRoute::tmdbShow(1), SearchAction::tmdbShowSelected(1)}));
    // The lowest id that opens anything is 1, as used just above; 0 and negative ids give a
    // disabled card.
    EXPECT_FALSE(SearchPage::discoveryCard(discovered(0), SearchPage::DiscoveryRail::movies).isEnabled());
    EXPECT_FALSE(SearchPage::discoveryCard(discovered(-2), SearchPage::DiscoveryRail::shows).isEnabled());
}

TEST(SearchPageRules, RecommendationCardsOpenAndTakeFeedbackOnlyForLibraryTitles)
{
    const RecommendationQueryItem movie = recommendation(RecommendationMediaType::movie, movieItem(1), showItemWith(2));
    const RecommendationQueryItem show = recommendation(RecommendationMediaType::show, movieItem(1), showItemWith(2));
    // The type says show but only a movie is present. The movie must not stand in for the missing
    // show, so neither opening nor feedback has a target and both answer nullopt.
    const RecommendationQueryItem outside = recommendation(RecommendationMediaType::show, movieItem(1), std::nullopt);

    EXPECT_EQ(SearchPage::recommendationOpenAction(movie), SearchAction::movieSelected(uuidOf(1)));
    EXPECT_EQ(SearchPage::recommendationOpenAction(show), SearchAction::showSelected(uuidOf(2)));
    EXPECT_EQ(SearchPage::recommendationOpenAction(outside), std::nullopt);
    // Feedback names both the recommendation's own id and the id of the title it was read from,
    // here show 2 and not movie 1.
    EXPECT_EQ(SearchPage::recommendationFeedbackAction(show, RecommendationFeedbackValue::alreadySeen),
              SearchAction::sendRecommendationFeedback(show.id(), RecommendationMediaType::show, uuidOf(2),
                                                       RecommendationFeedbackValue::alreadySeen));
    EXPECT_EQ(SearchPage::recommendationFeedbackAction(outside, RecommendationFeedbackValue::interested), std::nullopt);
}

TEST(SearchPageRules, NonemptyTrimsWhiteSpaceAndLineBreaks)
{
    EXPECT_EQ(SearchPage::nonempty(std::nullopt), std::nullopt);
    EXPECT_EQ(SearchPage::nonempty(std::string()), std::nullopt);
    // Includes a no-break space, which is two bytes in UTF-8, so a trim that tests single bytes
    // for ASCII white space would leave it behind. Text that is blank after trimming counts as
    // absent, not as an empty string.
    EXPECT_EQ(SearchPage::nonempty(std::string(" \n\t\u00A0 ")), std::nullopt);
    // Only the ends are trimmed; the spaces between the words stay.
    EXPECT_EQ(SearchPage::nonempty(std::string("  Dark and slow\n")), "Dark and slow");
}

TEST(SearchPageRules, RecommendationCardLines)
{
    // A show read from its show even with a movie present; three bullets give two untrimmed lines.
    ShowListItem darkShow = showItemWith(2, "Dark");
    darkShow.overview = "  Time travel.\n";
    darkShow.images = ImageGroup(std::string("/show.jpg"), std::nullopt, std::nullopt);
    const auto show = SearchPage::recommendationCard(recommendation(
        RecommendationMediaType::show, movieWith(1, "Heist.", "/movie.jpg"), darkShow, {" first ", "", "third"}, "  Because  "));
    EXPECT_TRUE(show.isShow);
    EXPECT_EQ(show.mediaTypeKey, "Show");
    EXPECT_EQ(show.mediaTypeSymbol, "tv");
    EXPECT_EQ(show.title, "Dark");
    // The headline loses its outer spaces, while the bullets below keep theirs.
    EXPECT_EQ(show.reasonHeadline, "Because");
    // Each line is the bullet sign, one space and the text as given, so " first " shows two spaces
    // after the sign. The empty second text still takes one of the two places, which is why
    // "third" does not move up.
    EXPECT_EQ(show.reasonLines, (std::vector<std::string>{"\u2022  first ", "\u2022 "}));
    EXPECT_EQ(show.overview, "Time travel.");
    EXPECT_EQ(show.posterPath, "/show.jpg");
    EXPECT_TRUE(show.isInLibrary);

    // A movie outside the library, without a title, a blank headline and a blank overview.
    MovieListItem untitled = movieWith(3, " \n ", "/movie.jpg");
    // Without an id the movie counts as outside the library. The show passed along with it does
    // have an id, so isInLibrary would come out true if the wrong title were read.
    untitled.id.reset();
    untitled.title.reset();
    const auto movie = SearchPage::recommendationCard(
        recommendation(RecommendationMediaType::movie, untitled, darkShow, {}, std::string(" \n")));
    EXPECT_EQ(movie.mediaTypeKey, "Movie");
    EXPECT_EQ(movie.mediaTypeSymbol, "film");
    // No fallback title is filled in here, unlike the history cards further down, which answer
    // "Movie" or "Show"; the caller has to handle the missing value.
    EXPECT_EQ(movie.title, std::nullopt);
    EXPECT_EQ(movie.reasonHeadline, std::nullopt);
    EXPECT_TRUE(movie.reasonLines.empty());
    EXPECT_EQ(movie.overview, std::nullopt);
    EXPECT_EQ(movie.posterPath, "/movie.jpg");
    EXPECT_FALSE(movie.isInLibrary);
}

// The defaults describe a movie outside the library with a usable movie-database id, so a row
// spells out little more than what it is about.
MediaRequestSummary requestWith(MediaRequestStatus status, std::int64_t tmdbID = 9, bool inLibrary = false,
                                std::optional<unsigned char> libraryItem = std::nullopt,
                                MediaRequestMediaType type = MediaRequestMediaType::movie)
{
    MediaRequestSummary request;
    request.status = status;
    request.tmdbID = tmdbID;
    request.inLibrary = inLibrary;
    request.mediaType = type;
    if (libraryItem) {
        request.libraryItemID = uuidOf(*libraryItem);
    }
    return request;
}

// A library route needs a library item id and, besides it, either the available status or the
// in-library flag. Otherwise the movie-database id is used if it is at least 1, and failing that
// there is no route.
TEST(RequestsPageRules, RoutesOfTheRows)
{
    using enum MediaRequestStatus;
    struct Row {
        const char* name;
        MediaRequestSummary request;
        std::optional<MacContentRoute> expected;
    };
    // Two rows miss one half of the library condition each: available without an item falls back
    // to movie-database id 9, and pending with item 3 but no flag falls back to 7.
    const std::vector<Row> rows = {
        {"available library movie", requestWith(available, 9, false, 1), MacContentRoute::movie(uuidOf(1))},
        {"in-library show", requestWith(pending, 9, true, 2, MediaRequestMediaType::show), MacContentRoute::show(uuidOf(2))},
        {"available without library item", requestWith(available, 9), MacContentRoute::tmdbMovie(9)},
        {"pending with a library item", requestWith(pending, 7, false, 3), MacContentRoute::tmdbMovie(7)},
        {"pending show", requestWith(pending, 8, false, std::nullopt, MediaRequestMediaType::show), MacContentRoute::tmdbShow(8)},
        {"movie-database id 0", requestWith(pending, 0), std::nullopt},
        {"negative movie-database id", requestWith(failed, -4, false, std::nullopt, MediaRequestMediaType::show), std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RequestsPage::detailRoute(row.request), row.expected) << row.name;
    }
}

TEST(RequestsPageRules, StatusColoursTakeTheFirstMatchingRule)
{
    using enum MediaRequestStatus;
    using Color = RequestsPage::StatusColor;
    // This request meets two rules at once: its status is available, which gives green, and it has
    // a download under way, which gives blue. The notice flag decides between them.
    MediaRequestSummary acquiringAvailable = requestWith(available);
    acquiringAvailable.acquisition = MediaRequestAcquisitionProgress();
    acquiringAvailable.acquisition->stage = AcquisitionStage::downloading;
    struct Row {
        const char* name;
        MediaRequestSummary request;
        bool notice;
        Color expected;
    };
    // The order matters in the first two rows: with a notice the available status wins, and
    // without one the running acquisition does. Partly available counts as available, and an
    // unknown status ends in the orange of pending, not the red of failed.
    const std::vector<Row> rows = {
        {"available with a notice", acquiringAvailable, true, Color::green},
        {"acquiring", acquiringAvailable, false, Color::blue},
        {"downloading", requestWith(downloading), false, Color::blue},
        {"available", requestWith(partiallyAvailable), false, Color::green},
        {"failed", requestWith(failed), false, Color::red},
        {"pending", requestWith(pending), false, Color::orange},
        {"unknown reads Failed in orange", requestWith(unknown), false, Color::orange},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RequestsPage::statusColor(row.request, row.notice), row.expected) << row.name;
    }
    EXPECT_EQ(RequestsPage::colorName(Color::orange), "orange");
}

TEST(RequestsPageRules, EmptyStateAndActivity)
{
    // The first condition must hold and either of the other two is enough to hide the empty state.
    EXPECT_TRUE(RequestsPage::showsEmptyState(true, false, false));
    EXPECT_FALSE(RequestsPage::showsEmptyState(true, true, false));
    EXPECT_FALSE(RequestsPage::showsEmptyState(true, false, true));
    EXPECT_FALSE(RequestsPage::showsEmptyState(false, false, false));
    // Counts through all eight combinations of the three conditions, one bit each. Only 7, with
    // every bit set, is active; 5, for instance, lacks the middle one.
    for (int bits = 0; bits < 8; ++bits) {
        EXPECT_EQ(RequestsPage::isActive(bits & 1, bits & 2, bits & 4), bits == 7) << bits;
    }

    // First report sends the current value even when false; then only changes.
    RequestsPage::ActivityReport report;
    // Each call returns the values to send, in order, and an empty list means there is nothing to
    // send. Until conditions has been called once, sleeping and waking stay silent.
    EXPECT_EQ(report.sleep(), std::vector<bool>{}) << "nothing before the page reported";
    EXPECT_EQ(report.wake(), std::vector<bool>{});
    EXPECT_EQ(report.conditions(true, false), std::vector<bool>{false});
    EXPECT_EQ(report.conditions(true, false), std::vector<bool>{});
    EXPECT_EQ(report.conditions(true, true), std::vector<bool>{true});
    // Sleep sends false at once, and again as the activity falls; waking sends the change.
    EXPECT_EQ(report.sleep(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(report.isAwake());
    // The conditions still hold, but sleep keeps the activity false, so nothing changes. They are
    // remembered, though, and the wake that follows sends true without being told them again.
    EXPECT_EQ(report.conditions(true, true), std::vector<bool>{});
    EXPECT_EQ(report.wake(), std::vector<bool>{true});
    // Waking while the window is inactive sends nothing.
    EXPECT_EQ(report.conditions(false, true), std::vector<bool>{false});
    // The activity was already false, so only the value that sleep sends at once is left; the
    // sleep further up started from true and therefore sent two.
    EXPECT_EQ(report.sleep(), std::vector<bool>{false});
    EXPECT_EQ(report.wake(), std::vector<bool>{});
}

TEST(MyVantrelPageRules, TilesAndTheirStyles)
{
    using enum MacManagementTileStyle;
    // The order of the list is checked too: the admin tile is added at the end and leaves the
    // others in place.
    EXPECT_EQ(MyVantrelPage::managementTiles(false), (std::vector<MacManagementTileStyle>{profile, requests, downloads}));
    EXPECT_EQ(MyVantrelPage::managementTiles(true), (std::vector<MacManagementTileStyle>{profile, requests, downloads, admin}));
    EXPECT_EQ(MyVantrelPage::tileRoute(requests), MacContentRoute::requests());
    EXPECT_EQ(MyVantrelPage::tileRoute(admin), MacContentRoute::admin());

    using MacManagementTiles::TileColor;
    struct Row {
        MacManagementTileStyle style;
        const char* title;
        const char* icon;
        int start[3];
        int end[3];
    };
    const Row rows[] = {
        {profile, "Profile", "person.crop.circle", {94, 92, 230}, {60, 45, 160}},
        {requests, "Requests", "tray", {237, 158, 15}, {179, 102, 12}},
        {downloads, "Downloads", "arrow.down.circle", {60, 153, 22}, {23, 97, 15}},
        {admin, "Admin", "gearshape.2", {202, 45, 11}, {151, 27, 7}},
    };
    for (const Row& row : rows) {
        const auto values = MacManagementTiles::values(row.style);
        EXPECT_EQ(values.title, row.title);
        EXPECT_EQ(values.iconName, row.icon);
        // The asset name and the route must stay the same string, so renaming one means renaming
        // the other.
        EXPECT_EQ(values.assetName, values.route);
        // The table holds channels from 0 to 255 and the tile colours are fractions, so 94 becomes
        // about 0.369. The divisor has to be 255.0, since integer division would turn each of
        // these channels into 0.
        EXPECT_EQ(values.start, (TileColor{row.start[0] / 255.0, row.start[1] / 255.0, row.start[2] / 255.0})) << row.title;
        EXPECT_EQ(values.end, (TileColor{row.end[0] / 255.0, row.end[1] / 255.0, row.end[2] / 255.0})) << row.title;
    }
}

TEST(MyVantrelPageRules, EmptyTextsAndPaging)
{
    EXPECT_TRUE(MyVantrelPage::showsEmptyText(true, false, false));
    EXPECT_FALSE(MyVantrelPage::showsEmptyText(true, true, false));
    EXPECT_FALSE(MyVantrelPage::showsEmptyText(true, false, true));
    EXPECT_FALSE(MyVantrelPage::showsEmptyText(false, false, false));
    std::vector<std::size_t> asking;
    // Positions count from zero and the last four ask for more: of 12 cards, the first to ask is
    // at 12 - 4 = 8.
    for (std::size_t position = 0; position < 12; ++position) {
        if (MyVantrelPage::wantsNextPage(position, 12)) {
            asking.push_back(position);
        }
    }
    EXPECT_EQ(asking, (std::vector<std::size_t>{8, 9, 10, 11})) << "cards 9 to 12 of 12";
    // With fewer than four cards all of them ask. Computing 3 - 4 in std::size_t would wrap to a
    // huge number and no card would ask, so a short list needs its own check.
    for (std::size_t position = 0; position < 3; ++position) {
        EXPECT_TRUE(MyVantrelPage::wantsNextPage(position, 3)) << position;
    }
}

// The title falls back from the show's to the episode's and then to a fixed word, whose flag is
// true. The picture falls back from backdrop to episode still to poster, and may be missing
// altogether.
TEST(MyVantrelPageRules, HistoryAndWatchlistCardsFallBack)
{
    using Card = MyVantrelPage::HistoryCard;
    using Title = MyVantrelPage::CardTitle;
    const auto images = [](std::optional<std::string> poster, std::optional<std::string> backdrop, std::optional<std::string> logo) {
        return ImageGroup(std::move(poster), std::move(backdrop), std::move(logo));
    };
    // The show has id 4 and the episode id 5, so the expected routes prove that a card opens the
    // show and not the episode.
    const auto showEntry = [](std::optional<std::string> showTitle, std::optional<ImageGroup> showImages,
                              std::optional<std::string> episodeTitle, std::optional<std::string> still, std::int64_t season,
                              std::int64_t number) {
        ShowListItem show = showItemWith(4);
        show.title = std::move(showTitle);
        show.images = std::move(showImages);
        return ShowHistoryEntry(uuidOf(4), uuidOf(5), 0, std::nullopt, std::nullopt,
                                ShowEpisodeSummary(uuidOf(5), season, number, std::move(episodeTitle), std::move(still)), show);
    };
    struct Row {
        const char* name;
        ShowHistoryEntry entry;
        Card expected;
    };
    // Season and episode are padded to at least two digits, never cut: 1 and 5 give "S01 · E05",
    // 12 and 110 give "S12 · E110". Negative numbers count as 0. In the second row the still wins
    // although a poster is present.
    const std::vector<Row> rows = {
        {"show's own", showEntry("Dark", images("/p", "/b", "/l"), "Pilot", "/s", 1, 5),
         Card{Title{"Dark", false}, "/b", "/l", "S01 · E05", MacContentRoute::show(uuidOf(4))}},
        {"episode title and still", showEntry(std::nullopt, images("/p", std::nullopt, std::nullopt), "Pilot", "/s", 12, 110),
         Card{Title{"Pilot", false}, "/s", std::nullopt, "S12 · E110", MacContentRoute::show(uuidOf(4))}},
        {"poster last, Show", showEntry(std::nullopt, images("/p", std::nullopt, std::nullopt), std::nullopt, std::nullopt, -1, 0),
         Card{Title{"Show", true}, "/p", std::nullopt, "S00 · E00", MacContentRoute::show(uuidOf(4))}},
        {"no images at all", showEntry(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, -3),
         Card{Title{"Show", true}, std::nullopt, std::nullopt, "S00 · E00", MacContentRoute::show(uuidOf(4))}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MyVantrelPage::historyCard(row.entry), row.expected) << row.name;
    }

    MovieListItem untitled = movieItem(6);
    untitled.title.reset();
    // All three images are set, so the cards below show which one each rule prefers: the history
    // card takes the backdrop and logo, the watchlist card the poster.
    untitled.images = images("/poster", "/backdrop", "/logo");
    const HistoryEntry movie(uuidOf(6), 0, std::nullopt, std::nullopt, untitled);
    EXPECT_EQ(MyVantrelPage::historyCard(movie),
              (Card{Title{"Movie", true}, "/backdrop", "/logo", std::nullopt, MacContentRoute::movie(uuidOf(6))}));
    const WatchlistItem saved(uuidOf(6), std::nullopt, std::nullopt, untitled);
    EXPECT_EQ(MyVantrelPage::watchlistCard(saved),
              (MyVantrelPage::WatchlistCard{Title{"Movie", true}, "/poster", MacContentRoute::movie(uuidOf(6))}));
    const ShowWatchlistItem savedShow = HomeTesting::showWatchlistEntry(7);
    // Only the route is compared, because the title and images of this entry come from the shared
    // helper and are not set here.
    EXPECT_EQ(MyVantrelPage::watchlistCard(savedShow).route, MacContentRoute::show(uuidOf(7)));
}

} // namespace PersonalPageRulesTests
