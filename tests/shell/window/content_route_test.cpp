/*
 * Checks how different sources of navigation end in one route type. Detail values, search values,
 * app links and share answers are converted to content routes, and equal targets must give equal
 * routes whatever their source. Routes also serve as hash keys and decide the telemetry screen and
 * the administrator requirement. Most of the tests are tables, so a new kind of route needs a row
 * in the distinctness and telemetry tables.
 */
#include "client/presentation/detail/DetailNavigationRoute.h"
#include "client/presentation/search/SearchRoute.h"
#include "shell/model/MacContentRoute.h"
#include "shell/window/MacIncomingURLRouting.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <unordered_set>

namespace Vantrel {
namespace {

// One id serves for movies and shows alike, so the routes can differ by kind alone.
const boost::uuids::uuid movieID = boost::uuids::string_generator()("6F9619FF-8B86-D011-B42D-00C04FC964FF");

TEST(MacContentRouteTest, DetailAndSearchValuesBecomeTheSameRoutes)
{
    // The two values differ in their flag, which the route drops. Otherwise the same movie could
    // be two separate destinations.
    const MacContentRoute watched = MacContentRoute::detail({DetailNavigationRoute::Movie{movieID, true}});
    const MacContentRoute unwatched = MacContentRoute::detail({DetailNavigationRoute::Movie{movieID, false}});
    EXPECT_EQ(watched, MacContentRoute::movie(movieID));
    EXPECT_EQ(watched, unwatched);
    // Equal routes must hash alike, or an unordered container would hold the same page twice.
    EXPECT_EQ(std::hash<MacContentRoute>()(watched), std::hash<MacContentRoute>()(unwatched));

    EXPECT_EQ(MacContentRoute::search({SearchRoute::Person{42}}), MacContentRoute::person(42));
    EXPECT_EQ(MacContentRoute::detail({DetailNavigationRoute::Person{42}}), MacContentRoute::person(42));
    EXPECT_EQ(MacContentRoute::search({SearchRoute::Show{movieID}}), MacContentRoute::show(movieID));
    EXPECT_EQ(MacContentRoute::search({SearchRoute::TMDBMovie{7}}), MacContentRoute::tmdbMovie(7));
    EXPECT_EQ(MacContentRoute::detail({DetailNavigationRoute::TMDBShow{9}}), MacContentRoute::tmdbShow(9));
}

TEST(MacContentRouteTest, RoutesDifferByCaseAndExactPayload)
{
    // Neighbours differ in as little as possible: the same id as movie and show, the number 1
    // under three kinds, and "Drama" against "drama", which shows that genre names keep their
    // case.
    const std::vector<MacContentRoute> distinct = {
        MacContentRoute::movie(movieID),
        MacContentRoute::show(movieID),
        MacContentRoute::tmdbMovie(1),
        MacContentRoute::tmdbShow(1),
        MacContentRoute::person(1),
        MacContentRoute::movieGenre("Drama"),
        MacContentRoute::movieGenre("drama"),
        MacContentRoute::showGenre("Drama"),
        MacContentRoute::movieCollection(MovieGenreLibraryList::top),
        MacContentRoute::showCollection(ShowGenreLibraryList::top),
        MacContentRoute::downloads(),
        MacContentRoute::profile(),
        MacContentRoute::preferences(),
        MacContentRoute::requests(),
        MacContentRoute::admin(),
    };
    // The set drops routes that compare equal, so keeping its full size of 15 tests the hash and
    // the equality together.
    const std::unordered_set<MacContentRoute> set(distinct.begin(), distinct.end());
    EXPECT_EQ(set.size(), distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        // Going through both orders and the diagonal also checks that equality is symmetric and
        // that a route equals itself.
        for (std::size_t j = 0; j < distinct.size(); ++j) {
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " " << j;
        }
    }
}

TEST(MacContentRouteTest, TelemetryScreensAndAdministratorRule)
{
    struct Case {
        MacContentRoute route;
        SessionTelemetryScreen screen;
    };
    // Genres and collections share a screen: a movie collection reports movieGenre and a show
    // collection showGenre, so telemetry does not tell the two apart.
    const std::vector<Case> cases = {
        {MacContentRoute::movie(movieID), SessionTelemetryScreen::movieDetail},
        {MacContentRoute::show(movieID), SessionTelemetryScreen::showDetail},
        {MacContentRoute::person(3), SessionTelemetryScreen::personDetail},
        {MacContentRoute::tmdbMovie(3), SessionTelemetryScreen::tmdbMovieDetail},
        {MacContentRoute::tmdbShow(3), SessionTelemetryScreen::tmdbShowDetail},
        {MacContentRoute::movieGenre("Drama"), SessionTelemetryScreen::movieGenre},
        {MacContentRoute::movieCollection(MovieGenreLibraryList::byRuntime), SessionTelemetryScreen::movieGenre},
        {MacContentRoute::showGenre("Drama"), SessionTelemetryScreen::showGenre},
        {MacContentRoute::showCollection(ShowGenreLibraryList::mostVoted), SessionTelemetryScreen::showGenre},
        {MacContentRoute::downloads(), SessionTelemetryScreen::downloads},
        {MacContentRoute::profile(), SessionTelemetryScreen::profile},
        {MacContentRoute::preferences(), SessionTelemetryScreen::recommendationPreferences},
        {MacContentRoute::requests(), SessionTelemetryScreen::requests},
        {MacContentRoute::admin(), SessionTelemetryScreen::admin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.route.telemetryScreen(), c.screen) << kindName(c.route.kind());
        // Admin is the one kind that needs an administrator. The other rows must answer false, so
        // the rule cannot widen unnoticed.
        EXPECT_EQ(c.route.requiresAdministrator(), c.route.kind() == MacContentRoute::Kind::admin);
    }
}

TEST(MacIncomingURLRoutingTest, LibraryRoutesOfAppSchemeURLs)
{
    // The lower-case spelling of movieID; both must parse to the same value.
    const std::string id = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    const std::optional<MacContentRoute> movie = MacContentRoute::movie(movieID);
    const std::optional<MacContentRoute> show = MacContentRoute::show(movieID);
    const std::optional<MacContentRoute> none;
    // The id has to be the last segment, and the segment right before it names the kind:
    // movie/show/ID opens the show and library/movie/ID the movie. It makes no difference whether
    // the kind stands in the host or in the path. Scheme and kind ignore case, and the query and
    // fragment are dropped. An id one digit short, the number 603, a further segment, another
    // scheme or none at all gives no route.
    const std::vector<std::pair<std::string, std::optional<MacContentRoute>>> cases = {
        {"vantrel2://movie/" + id, movie},
        {"VANTREL2://MOVIE/" + id, movie},
        {"vantrel2://show/6F9619FF-8B86-D011-B42D-00C04FC964FF?x=1#y", show},
        {"vantrel2://person/" + id, none},
        {"vantrel2://library/movie/" + id, movie},
        {"vantrel2:movie/" + id, movie},
        {"vantrel2:///Show/" + id, show},
        {"vantrel2://movie/show/" + id, show},
        {"vantrel2://movie/6f9619ff-8b86-d011-b42d-00c04fc964f", none},
        {"vantrel2://movie/" + id + "/extra", none},
        {"vantrel2://library/movie/603", none},
        {"vantrel2:" + id, none},
        {"vantrel2://movie", none},
        {"https://movie/" + id, none},
        {"movie/" + id, none},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(MacIncomingURLRouting::libraryRoute(url), expected) << url;
    }
}

TEST(MacIncomingURLRoutingTest, ShareResolutionsOpenTheLibraryPageOnlyWhenTheAnswerNamesIt)
{
    struct Case {
        ShareResolution resolution;
        MacContentRoute route;
    };
    // The library page needs both the flag and an id. With the flag false the id is ignored and
    // movie 603 opens by its TMDB number; with the flag true but no id, show 1399 does the same.
    const std::vector<Case> cases = {
        {{ShareMediaType::movie, 603, true, movieID, ""}, MacContentRoute::movie(movieID)},
        {{ShareMediaType::show, 1399, true, movieID, ""}, MacContentRoute::show(movieID)},
        {{ShareMediaType::movie, 603, false, movieID, ""}, MacContentRoute::tmdbMovie(603)},
        {{ShareMediaType::show, 1399, true, std::nullopt, ""}, MacContentRoute::tmdbShow(1399)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacIncomingURLRouting::route(c.resolution), c.route);
    }
    // The content type of a share link and the media type of its answer are separate enums, so the
    // conversion between them is checked as well.
    EXPECT_EQ(MacIncomingURLRouting::shareMediaType(ShareContentType::show), ShareMediaType::show);
}

} // namespace
} // namespace Vantrel
