/*
 * Runs RemoteCatalogRepository against two loopback HTTP servers, one playing the application's
 * own API and one the movie database, and checks both the requests they record and what the caller
 * gets back. A test scripts replies on the servers, takes a repository from the fixture, runs its
 * tasks to completion on the main loop, then reads the recorded requests. Those records grow for
 * the length of a test, so counts and indexes depend on the order of the calls. Expected errors go
 * through failure() and networkFailure(), which turn an unexpected success into a test failure.
 * The last test drives view models instead, with the same repository beneath their use cases.
 */
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "support/FakeServer.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/di/DependencyContext.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/presentation/movies/MovieGenreViewModel.h"
#include "client/presentation/movies/MoviesViewModel.h"
#include "client/presentation/shows/ShowGenreViewModel.h"
#include "client/presentation/shows/ShowsViewModel.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Testing::FakeServer;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URL;

/// Keeps every line of the HTTP layer, built.
class RecordingNetworkLogger final : public VantrelNetwork::Logger {
public:
    // The message is a callable that builds its text on demand. Calling it here forces the text
    // into being, so the key search at the end of the suite sees what a verbose log would hold.
    void log(VantrelNetwork::LogMessage message) const override { keep(message()); }
    void logError(VantrelNetwork::LogMessage message) const override { keep(message()); }
    // Returns a copy taken under the lock, so a test can loop over the lines while other threads
    // go on logging.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void keep(std::string line) const
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Mutable because the logger interface's methods are const, yet each call has to lock and
    // append.
    mutable std::mutex mutex_;
    mutable std::vector<std::string> lines_;
};

/// A reply held back until the test releases it (or five seconds pass).
class Stall {
public:
    ScriptedReply wait(ScriptedReply reply)
    {
        std::unique_lock lock(mutex_);
        // The wait gives up the lock while it sleeps, which lets release() take it. The predicate
        // covers both a spurious wake-up and a release that came before the wait: in the latter
        // case the call returns at once. After five seconds the reply goes out regardless, so a
        // failing test cannot hang the server.
        changed_.wait_for(lock, 5s, [&] { return released_; });
        return reply;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        // Set under the same mutex the waiter checks it with, so the notification cannot fall
        // between its check and its sleep. It is not reset, so one release opens the stall for
        // good.
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

// The JSON body is filler; the flag is what counts. Callers of such a route get a transport error,
// as FailuresReachTheCallerUnchanged expects.
ScriptedReply dropped()
{
    ScriptedReply reply = ScriptedReply::json("{}");
    reply.dropConnection = true;
    return reply;
}

ScriptedReply delayed(std::string body, std::chrono::milliseconds delay)
{
    ScriptedReply reply = ScriptedReply::json(std::move(body));
    reply.delay = delay;
    return reply;
}

// Serves page `page` of a made-up list M1 to M`total`. Page 3 of 45 items at 20 a page runs from
// 41 to min(60, 45), so five items, and page_count is (45 + 19) / 20 = 3. A total of 0 gives no
// items and a page_count of 0. `per` must not be 0, because it is the divisor.
std::string moviePageJSON(std::int64_t page, std::int64_t per, std::int64_t total)
{
    std::string items;
    for (std::int64_t n = (page - 1) * per + 1; n <= std::min(page * per, total); ++n) {
        items += std::string(items.empty() ? "" : ",") + R"({"title":"M)" + std::to_string(n) + R"("})";
    }
    return R"({"items":[)" + items + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":)" +
           std::to_string(per) + R"(,"total":)" + std::to_string(total) + R"(,"page_count":)" +
           std::to_string((total + per - 1) / per) + "}}";
}

// Holds no items, so the same body decodes as a page of movies, shows or episodes. Namespace-scope
// constants in one source file are initialized in order, and moviePageJSON needs none of those
// that follow.
const std::string emptyPage = moviePageJSON(1, 20, 0);
const std::string tmdbMovieJSON = R"({"id":603,"title":"The Matrix","genres":[]})";
const std::string tmdbShowJSON = R"({"id":1399,"name":"Thrones","genres":[]})";

// `n` has to be a single digit: it supplies the last of the twelve digits in the id's final group.
// With 10 the group would have thirteen and no longer form a UUID.
std::string hit(const std::string& kind, int n)
{
    return R"({"id":"00000000-0000-0000-0000-00000000000)" + std::to_string(n) + R"(","mediaType":")" + kind +
           R"(","title":")" + kind + std::to_string(n) + R"("})";
}

// Names are numbered P1, P2 and so on, so a test can tell from the first name and the size of the
// list which entries survived the limit.
std::string peopleJSON(int count)
{
    std::string results;
    for (int n = 1; n <= count; ++n) {
        results += std::string(results.empty() ? "" : ",") + R"({"id":)" + std::to_string(n) + R"(,"name":"P)" +
                   std::to_string(n) + R"(","known_for":[]})";
    }
    return R"({"page":1,"results":[)" + results + "]}";
}

// Gives the first value under that name. The marker for a parameter that was not sent differs from
// an empty value, and std::stoll throws on it, so handlers that parse the result work only for
// requests that carry the parameter.
std::string queryValue(const RecordedRequest& request, const std::string& name)
{
    for (const auto& [key, value] : request.query) {
        if (key == name) {
            return value;
        }
    }
    return "<absent>";
}

class RemoteCatalogRepositoryTest : public ::testing::Test {
protected:
    // A distinctive text, so that finding it in a log line or an error can mean nothing but the
    // key itself.
    static constexpr const char* apiKey = "canary-7f3e9b-key";

    FakeServer api;
    FakeServer movieDatabase;
    CatalogTesting::MainLoop main;
    std::shared_ptr<RecordingNetworkLogger> networkLog = std::make_shared<RecordingNetworkLogger>();
    std::shared_ptr<AccountTesting::RecordingLogger> appLog = std::make_shared<AccountTesting::RecordingLogger>();
    // Declared after the servers and the loggers because members are initialized in declaration
    // order, and makeFactory() reads the API's address and both loggers. Moving it up would have
    // it read members that do not exist yet.
    NetworkFactory factory = makeFactory();

    NetworkFactory makeFactory()
    {
        // The session and both session factories are loopback ones, so whichever of the three the
        // transport uses, requests stay with the test servers.
        auto transport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            [] { return std::make_shared<Testing::LoopbackSession>(); });
        NetworkFactory::Dependencies dependencies;
        dependencies.applicationTransport = transport;
        dependencies.logger = appLog;
        // These three fixed values are the ones the header test looks for in X-App-Version,
        // X-Platform and X-Device-Label.
        dependencies.appVersionProvider = [] { return std::optional<std::string>("2.4.1"); };
        dependencies.platformProvider = [] { return std::optional<std::string>("linux"); };
        dependencies.deviceLabelProvider = [] { return std::optional<std::string>("Den"); };
        dependencies.networkLogger = networkLog;
        return NetworkFactory(APIConfiguration(URL(api.baseURL())), std::move(dependencies));
    }

    TMDBConfiguration keyConfiguration() const
    {
        // The version segment belongs to the base address, which is why the movie database's
        // routes in these tests begin with /3.
        return TMDBConfiguration(URL(movieDatabase.baseURL() + "/3"), TMDBConfiguration::Authentication::apiKey(apiKey));
    }

    /// The repository as the composition root builds it; without a configuration, no
    /// movie-database client.
    std::shared_ptr<RemoteCatalogRepository> repository(std::optional<TMDBConfiguration> configuration)
    {
        // Reads the configuration before the next statement moves it into the repository; the two
        // statements cannot change places. An empty configuration gives a null client, the case in
        // which details come from the API and searches return no people.
        auto tmdbClient = configuration ? factory.makeTMDBClient(*configuration) : nullptr;
        return std::make_shared<RemoteCatalogRepository>(factory.makeUnauthenticatedClient(), std::move(tmdbClient),
                                                         std::move(configuration), AccountTesting::snakeCaseDecoder(),
                                                         AccountTesting::plainDecoder());
    }
    std::shared_ptr<RemoteCatalogRepository> repository() { return repository(keyConfiguration()); }

    /// The error the operation fails with; a test failure when it succeeds.
    template <class T>
    std::exception_ptr failure(Architecture::Task<T> operation)
    {
        // The exception pointer keeps the concrete type of the error, so callers can rethrow it
        // and catch what they expect.
        try {
            main.run(std::move(operation));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the operation succeeded";
        return nullptr;
    }
    // Builds on failure(): it rethrows the captured error and copies it out as a NetworkError. Any
    // other type falls through the empty handler to a recorded test failure, and the unknown error
    // returned then lets the caller's remaining checks run.
    template <class T>
    NetworkError networkFailure(Architecture::Task<T> operation)
    {
        try {
            std::rethrow_exception(failure(std::move(operation)));
        } catch (const NetworkError& error) {
            return error;
        } catch (...) {
        }
        ADD_FAILURE() << "not a network error";
        return NetworkError::unknown();
    }
};

TEST_F(RemoteCatalogRepositoryTest, PagesComeAsServedWithTheirMetadataAndTheApplicationHeaders)
{
    // The reply is computed from the page and size that were asked for, so a wrong parameter would
    // show up in the metadata compared below.
    api.onHandler("GET", "/api/movies", [](const RecordedRequest& request) {
        return ScriptedReply::json(
            moviePageJSON(std::stoll(queryValue(request, "page")), std::stoll(queryValue(request, "per")), 45));
    });
    auto catalog = repository();
    std::vector<std::string> titles;
    // Pages of 20, 20 and 5 items make up the 45 titles, and collecting them in order shows that
    // no page is skipped, repeated or reordered.
    for (std::int64_t page = 1; page <= 3; ++page) {
        const MovieListPage result = main.run(catalog->fetchMovies(page, 20, "en"));
        EXPECT_EQ(result.metadata, PageMetadata(page, 20, 45, 3));
        for (const auto& item : result.items) {
            titles.push_back(item.title.value_or(""));
        }
    }
    ASSERT_EQ(titles.size(), 45u);
    EXPECT_EQ(titles.front(), "M1");
    EXPECT_EQ(titles.back(), "M45");
    // Nothing is checked or adjusted on the way out.
    main.run(catalog->fetchMovies(0, -5, std::nullopt));

    const auto requests = api.requests();
    // Three pages and the call with page 0 and size -5. For that one the handler still produces a
    // valid empty page: its loop would start at 6 and end at 0.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].rawQuery, "locale=en&page=2&per=20");
    // A null locale leaves its parameter out altogether instead of sending it empty.
    EXPECT_EQ(requests[3].rawQuery, "page=0&per=-5");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("X-App-Version"), "2.4.1");
        EXPECT_EQ(request.header("X-Platform"), "linux");
        EXPECT_EQ(request.header("X-Device-Label"), "Den");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
}

TEST_F(RemoteCatalogRepositoryTest, EveryOperationReachesItsEndpoint)
{
    // The keys mix snake_case with camelCase that has capitals or digits at the end. Both
    // spellings have to reach their fields through the one decoder the repository is given.
    const std::string status = R"({"movies":3,"shows":2,"seasons":4,"episodes":40,"movies_with_atmos":1,)"
                               R"("movies_with_dolby_vision":1,"moviesWithHDR":2,"moviesWith4K":1,)"
                               R"("episodes_with_atmos":0,"episodes_with_dolby_vision":0,"episodesWithHDR":0,)"
                               R"("episodesWith4K":0})";
    for (const char* path : {"/api/movies/all", "/api/movies/top", "/api/movies/most-voted", "/api/movies/genre/Drama",
                             "/api/movies/recent", "/api/movies/latest-releases", "/api/movies/trending/week",
                             "/api/people/tmdb/287/movies", "/api/people/tmdb/287/shows", "/api/shows",
                             "/api/shows/most-binge-watched", "/api/shows/genre/Sci-Fi & Fantasy",
                             "/api/shows/recent-episodes"}) {
        api.on("GET", path, ScriptedReply::json(emptyPage));
    }
    api.on("GET", "/api/library/status", ScriptedReply::json(status));
    api.on("GET", "/api/people/tmdb/287", ScriptedReply::json(R"({"tmdbPersonID":287,"name":"Brad"})"));
    // Built without a movie database configuration, so person and status lookups are counted on
    // the API along with the lists.
    auto catalog = repository(std::nullopt);

    main.run(catalog->fetchAllMovies(1, 20, std::nullopt, AllMoviesSortMode::spanish));
    // Leaves out the sort mode. The queries of this call and the previous one are compared below,
    // so the Spanish mode must add nothing to the request.
    main.run(catalog->fetchAllMovies(1, 20, std::nullopt));
    main.run(catalog->fetchTopMovies(1, 20, std::nullopt));
    main.run(catalog->fetchMovies(1, 20, std::nullopt, MovieLibrarySort::mostVoted));
    // The explicit std::string selects the overload that takes a genre; the other fetchMovies
    // calls start with the page number.
    main.run(catalog->fetchMovies(std::string("Drama"), 1, 20, std::nullopt));
    main.run(catalog->fetchRecentMovies(1, 20, std::nullopt));
    main.run(catalog->fetchLatestReleaseMovies(1, 20, std::nullopt));
    main.run(catalog->fetchTrendingMovies(2, "en"));
    main.run(catalog->fetchPersonMovieCredits(287, 1, 20, std::nullopt));
    main.run(catalog->fetchPersonShowCredits(287, 1, 20, std::nullopt));
    main.run(catalog->fetchShows(1, 20, std::nullopt));
    main.run(catalog->fetchShows(1, 20, std::nullopt, ShowLibrarySort::mostBingeWatched));
    main.run(catalog->fetchShows(std::string("Sci-Fi & Fantasy"), 1, 20, std::nullopt));
    // The null arguments vanish from the request, leaving `episodes=3` as the whole query.
    main.run(catalog->fetchRecentEpisodes(std::nullopt, std::nullopt, std::nullopt, 3, std::nullopt));
    EXPECT_EQ(main.run(catalog->fetchPerson(287, std::nullopt)).name, "Brad");
    EXPECT_EQ(main.run(catalog->fetchLibraryStatus()), LibraryStatus(3, 2, 4, 40, 1, 1, 2, 1, 0, 0, 0, 0));

    const auto requests = api.requests();
    // Fourteen list calls, then the person and the status. The indexes below follow call order: 13
    // is the recent episodes and 15 the status.
    ASSERT_EQ(requests.size(), 16u);
    EXPECT_EQ(requests[0].path, "/api/movies/all");
    EXPECT_EQ(requests[0].rawQuery, requests[1].rawQuery);
    EXPECT_EQ(requests[1].path, "/api/movies/all");
    EXPECT_EQ(requests[2].rawQuery, "page=1&per=20");
    EXPECT_EQ(requests[13].rawQuery, "episodes=3");
    EXPECT_EQ(requests[15].rawQuery, "");
}

TEST_F(RemoteCatalogRepositoryTest, AnsweredEntityTagsAreNotRevalidatedAndAnUnaskedNotModifiedFails)
{
    ScriptedReply tagged = ScriptedReply::json(emptyPage);
    tagged.headers = {{"ETag", "\"v1\""}};
    // The replies are used up one per request, so the three calls below get the tagged page, a
    // plain page and the 304, in that order.
    api.onSequence("GET", "/api/movies",
                   {tagged,
                    ScriptedReply::json(emptyPage), ScriptedReply::withStatus(304)});
    auto catalog = repository();
    main.run(catalog->fetchMovies(1, 20, std::nullopt));
    main.run(catalog->fetchMovies(1, 20, std::nullopt));
    // The request carried no condition, so a 304 has no earlier content to refer to and surfaces
    // as a failure with its status code.
    const NetworkError notModified = networkFailure(catalog->fetchMovies(1, 20, std::nullopt));
    EXPECT_EQ(notModified.statusCode(), 304);

    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[1].hasHeader("If-None-Match"));
}

TEST_F(RemoteCatalogRepositoryTest, FailuresReachTheCallerUnchanged)
{
    api.on("GET", "/api/movies/recent", ScriptedReply::withStatus(404, R"({"error":true,"reason":"Not Found"})"));
    api.on("GET", "/api/movies/latest-releases", ScriptedReply::withStatus(500));
    // Items without the metadata object: well-formed JSON that still cannot become a page, which
    // is what makes the error a decoding one.
    api.on("GET", "/api/movies", ScriptedReply::json(R"({"items":[]})"));
    api.on("GET", "/api/shows", dropped());
    auto catalog = repository();

    // A genre of ".." would reach the server as the whole list; it is refused before sending.
    EXPECT_TRUE(networkFailure(catalog->fetchMovies(std::string(".."), 1, 20, std::nullopt)).isInvalidURL());
    EXPECT_TRUE(networkFailure(catalog->fetchShows(std::string(""), 1, 20, std::nullopt)).isInvalidURL());
    // Has to come before the calls below, since the server's record is not cleared between them.
    EXPECT_TRUE(api.requests().empty());

    const NetworkError missing = networkFailure(catalog->fetchRecentMovies(1, 20, std::nullopt));
    EXPECT_EQ(missing.statusCode(), 404);
    // The same error is carried on through the application's mapping, showing that the status
    // survives far enough to become the not-found case.
    EXPECT_EQ(convertToAppError(std::make_exception_ptr(missing)), Architecture::AppError::notFound());

    const NetworkError serverError = networkFailure(catalog->fetchLatestReleaseMovies(1, 20, std::nullopt));
    EXPECT_EQ(api.count("GET", "/api/movies/latest-releases"), 3u) << "one request and two retries";
    // The 500 must be reported as a server failure and not as a body that could not be decoded.
    EXPECT_FALSE(serverError.isDecoding());

    const NetworkError undecodable = networkFailure(catalog->fetchMovies(1, 20, std::nullopt));
    EXPECT_TRUE(undecodable.isDecoding());

    // From here on this variable hides the dropped() helper, so the route that uses the helper has
    // to be set up earlier in the test.
    const NetworkError dropped = networkFailure(catalog->fetchShows(1, 20, std::nullopt));
    EXPECT_TRUE(dropped.isTransport());
}

TEST_F(RemoteCatalogRepositoryTest, MovieDatabaseDetailsGoDirectWithTheNormalizedLanguage)
{
    movieDatabase.on("GET", "/3/movie/603", ScriptedReply::json(tmdbMovieJSON));
    movieDatabase.on("GET", "/3/tv/1399", ScriptedReply::json(tmdbShowJSON));
    auto catalog = repository();

    // The surrounding spaces go and the underscore becomes a hyphen, so ` es_MX ` is sent as
    // `es-MX`.
    EXPECT_EQ(main.run(catalog->fetchTMDBMovieDetail(603, " es_MX ")).title, "The Matrix");
    main.run(catalog->fetchTMDBShowDetail(1399, "  "));
    const auto requests = movieDatabase.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rawQuery,
              std::string("api_key=") + apiKey + "&append_to_response=credits,videos,images,release_dates&language=es-MX");
    // A language of nothing but spaces counts as none, so the parameter is left out.
    EXPECT_EQ(queryValue(requests[1], "language"), "<absent>");
    // The application's own headers are for its API and do not travel to the movie database.
    EXPECT_FALSE(requests[0].hasHeader("X-App-Version"));
    EXPECT_TRUE(api.requests().empty());

    // A bearer token travels in its header; no key is sent.
    auto bearer = repository(
        TMDBConfiguration(URL(movieDatabase.baseURL() + "/3"), TMDBConfiguration::Authentication::bearerToken("tok")));
    main.run(bearer->fetchTMDBMovieDetail(603, std::nullopt));
    // The last recorded request is the bearer one, because the earlier repository's calls have
    // already completed.
    const auto withToken = movieDatabase.requests().back();
    EXPECT_EQ(queryValue(withToken, "api_key"), "<absent>");
    EXPECT_EQ(withToken.header("Authorization"), "Bearer tok");
}

TEST_F(RemoteCatalogRepositoryTest, AFailedDirectDetailIsNotRetriedThroughTheServer)
{
    movieDatabase.on("GET", "/3/movie/603", ScriptedReply::withStatus(404));
    // This repository has both clients, so an empty API record proves that the 404 was passed on
    // and no second source was tried.
    auto catalog = repository();
    EXPECT_EQ(networkFailure(catalog->fetchTMDBMovieDetail(603, "en")).statusCode(), 404);
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(RemoteCatalogRepositoryTest, WithoutAMovieDatabaseClientDetailsComeFromTheServer)
{
    api.on("GET", "/api/shows/tmdb/1399",
           ScriptedReply::json(R"({"tmdb_i_d":1,"tmdbID":1399,"title":"Thrones","genres":[],"credits":[],"videos":[]})"));
    api.on("GET", "/api/movies/tmdb/603", ScriptedReply::withStatus(404));
    auto catalog = repository(std::nullopt);
    try {
        main.run(catalog->fetchTMDBShowDetail(1399, "es_MX"));
    } catch (...) {
        // The reply's shape is the show detail's business; the request is what counts here.
    }
    EXPECT_EQ(networkFailure(catalog->fetchTMDBMovieDetail(603, std::nullopt)).statusCode(), 404);
    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/shows/tmdb/1399");
    // The API gets the locale just as the caller wrote it, underscore included; the hyphenated
    // form is used for the movie database.
    EXPECT_EQ(requests[0].rawQuery, "locale=es_MX");
    EXPECT_EQ(requests[1].rawQuery, "");
    EXPECT_TRUE(movieDatabase.requests().empty());
}

TEST_F(RemoteCatalogRepositoryTest, SearchJoinsTheServersTitlesWithTheMovieDatabasesPeople)
{
    // The API's reply contains a person as well. The people checked below start with P1, so that
    // entry is ignored in favour of the movie database's.
    api.on("GET", "/api/search",
           ScriptedReply::json(R"({"movies":[)" + hit("movie", 1) + "," + hit("movie", 2) + R"(],"shows":[)" +
                               hit("show", 3) + R"(],"people":[)" + hit("person", 4) + "]}"));
    // Thirty people are offered, more than the 20 a search keeps, so the cut is visible.
    movieDatabase.on("GET", "/3/search/person", ScriptedReply::json(peopleJSON(30)));
    auto catalog = repository();
    using enum SearchMediaType;

    const SearchResponse all = main.run(catalog->search("dune", std::nullopt, "es_MX", {movie, show, person}));
    EXPECT_EQ(all.movies.size(), 2u);
    EXPECT_EQ(all.shows.size(), 1u);
    ASSERT_EQ(all.people.size(), 20u);
    EXPECT_EQ(all.people.front().title, "P1");
    ASSERT_EQ(api.requests().size(), 1u);
    // Person is taken out of the requested types before the API is asked, and without a limit no
    // such parameter is sent.
    EXPECT_EQ(api.requests()[0].rawQuery, "locale=es_MX&query=dune&type=movie,show");
    ASSERT_EQ(movieDatabase.requests().size(), 1u);
    EXPECT_EQ(movieDatabase.requests()[0].rawQuery,
              std::string("api_key=") + apiKey + "&include_adult=false&language=es-MX&page=1&query=dune");

    // The number of people is held between 1 and 20: 0 becomes 1, 50 becomes 20, 5 stays as it is,
    // and no limit means 20.
    const struct {
        std::optional<std::int64_t> limit;
        std::size_t people;
    } limits[] = {{5, 5}, {std::nullopt, 20}, {0, 1}, {50, 20}};
    for (const auto& c : limits) {
        EXPECT_EQ(main.run(catalog->search("dune", c.limit, std::nullopt, {person, movie})).people.size(), c.people)
            << c.limit.value_or(-1);
    }
    // The last case asked for 50. The API receives that number unchanged, though the people were
    // cut to 20.
    EXPECT_EQ(queryValue(api.requests().back(), "limit"), "50");

    // One kind only: one side is never asked.
    const auto apiBefore = api.requests().size();
    // Taken as a baseline, because the searches above have already added requests to both records.
    const auto peopleBefore = movieDatabase.requests().size();
    const SearchResponse peopleOnly = main.run(catalog->search("dune", 3, std::nullopt, {person}));
    EXPECT_TRUE(peopleOnly.movies.empty() && peopleOnly.shows.empty());
    EXPECT_EQ(peopleOnly.people.size(), 3u);
    EXPECT_EQ(api.requests().size(), apiBefore);
    const SearchResponse moviesOnly = main.run(catalog->search("dune", 3, std::nullopt, {movie}));
    EXPECT_TRUE(moviesOnly.people.empty());
    EXPECT_EQ(moviesOnly.movies.size(), 2u);
    // The one extra request belongs to the people-only search; the movies-only search added
    // nothing here.
    EXPECT_EQ(movieDatabase.requests().size(), peopleBefore + 1);

    // No movie-database client: no people, nothing sent there.
    EXPECT_TRUE(main.run(repository(std::nullopt)->search("dune", 3, std::nullopt, {person})).isEmpty());
    EXPECT_EQ(movieDatabase.requests().size(), peopleBefore + 1);
}

TEST_F(RemoteCatalogRepositoryTest, AFailedPeopleSearchLeavesThePeopleEmpty)
{
    api.on("GET", "/api/search", ScriptedReply::json(R"({"movies":[)" + hit("movie", 1) + "]}"));
    // Two ways to fail, one per attempt of the loop: a refused request, then a reply whose results
    // are not a list. Neither may cost the caller the titles.
    movieDatabase.onSequence("GET", "/3/search/person",
                             {ScriptedReply::withStatus(401), ScriptedReply::json(R"({"results":"x"})")});
    auto catalog = repository();
    using enum SearchMediaType;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SearchResponse response = main.run(catalog->search("dune", std::nullopt, std::nullopt, {movie, person}));
        EXPECT_EQ(response.movies.size(), 1u);
        EXPECT_TRUE(response.people.empty());
    }
}

TEST_F(RemoteCatalogRepositoryTest, AFailedCatalogueSearchFailsAtOnceAndEndsTheStalledPeopleSearch)
{
    // The handler keeps the stall alive for as long as the server may call it.
    auto stall = std::make_shared<Stall>();
    // Capturing the shared pointer by value gives the handler its own share in the stall, so it
    // outlives this test's local variable if need be.
    movieDatabase.onHandler("GET", "/3/search/person",
                            [stall](const RecordedRequest&) { return stall->wait(ScriptedReply::json(peopleJSON(2))); });
    // The catalogue fails only once the people search is in flight.
    api.onHandler("GET", "/api/search", [this](const RecordedRequest&) {
        // Holds the API's answer until the other server has recorded the people request, at most
        // five seconds. Without it the 404 could arrive before that search began, and there would
        // be nothing to cancel.
        movieDatabase.waitForRequests(1, 5s);
        return ScriptedReply::withStatus(404);
    });
    auto catalog = repository();
    using enum SearchMediaType;

    const auto started = std::chrono::steady_clock::now();
    const NetworkError error = networkFailure(catalog->search("dune", std::nullopt, std::nullopt, {movie, person}));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Done before the checks so that the waiting handler can return now instead of sitting out its
    // five seconds.
    stall->release();
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_EQ(movieDatabase.requests().size(), 1u);
    // Waiting for the stalled reply would take about five seconds. Three leaves slack for a slow
    // machine and still tells the two cases apart.
    EXPECT_LT(elapsed, 3s) << "the people search was waited for to its end instead of being cancelled";
}

TEST_F(RemoteCatalogRepositoryTest, ASlowPeopleSearchIsAwaitedBeforeTheSearchReturns)
{
    api.on("GET", "/api/search", ScriptedReply::json(R"({"shows":[)" + hit("show", 1) + "]}"));
    // The delay makes the titles arrive first. A search that returned with them would have no
    // people, so the count of 2 below shows that it waited.
    movieDatabase.on("GET", "/3/search/person", delayed(peopleJSON(2), 200ms));
    auto catalog = repository();
    using enum SearchMediaType;
    const SearchResponse response = main.run(catalog->search("dune", std::nullopt, std::nullopt, {show, person}));
    EXPECT_EQ(response.shows.size(), 1u);
    EXPECT_EQ(response.people.size(), 2u);
}

TEST_F(RemoteCatalogRepositoryTest, TheMovieDatabaseKeyAppearsInNoLogOrErrorText)
{
    // Four different failures, each with its own route to an error text: a status, a dropped
    // connection, an id of the wrong type and a server error.
    movieDatabase.on("GET", "/3/movie/1", ScriptedReply::withStatus(404));
    movieDatabase.on("GET", "/3/movie/2", dropped());
    movieDatabase.on("GET", "/3/movie/3", ScriptedReply::json(R"({"id":"x"})"));
    movieDatabase.on("GET", "/3/tv/4", ScriptedReply::withStatus(500));
    auto catalog = repository();

    std::vector<std::string> texts;
    // Stores two texts per failure: the error's own and that of the application error it maps to.
    // Handlers are tried in order, so what() is used for errors that are not an
    // Architecture::Error.
    const auto keep = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Architecture::Error& failure) {
            texts.push_back(failure.description());
        } catch (const std::exception& failure) {
            texts.push_back(failure.what());
        }
        texts.push_back(convertToAppError(error).description());
    };
    keep(failure(catalog->fetchTMDBMovieDetail(1, "en")));
    keep(failure(catalog->fetchTMDBMovieDetail(2, "en")));
    keep(failure(catalog->fetchTMDBMovieDetail(3, "en")));
    keep(failure(catalog->fetchTMDBShowDetail(4, "en")));
    for (const auto& line : networkLog->lines()) {
        texts.push_back(line);
    }
    for (const auto& record : appLog->records()) {
        texts.push_back(record.message);
    }
    // Four failures give eight texts, so a ninth proves that at least one log line was collected
    // and the search below is not over errors alone.
    EXPECT_GT(texts.size(), 8u);
    for (const auto& text : texts) {
        EXPECT_EQ(text.find(apiKey), std::string::npos) << text;
    }
    // One request for the 404, three for the dropped connection, one for the undecodable body and
    // three for the 500.
    EXPECT_EQ(movieDatabase.requests().size(), 8u) << "a dropped connection and a 500 are tried three times";
    // Shows that the key really was sent. Without this, its absence from the texts would prove
    // nothing.
    EXPECT_EQ(queryValue(movieDatabase.requests().front(), "api_key"), apiKey);
}

TEST_F(RemoteCatalogRepositoryTest, BrowseModelsAskForTheirPagesAsTheServerDocumentsThem)
{
    for (const char* path : {"/api/movies/latest-releases", "/api/shows/recent-episodes", "/api/movies/genre/Drama",
                              "/api/shows/most-binge-watched", "/api/movies/all"}) {
        // Echoes the requested page with a total of 0, so a model has nothing further to load
        // after its first page.
        api.onHandler("GET", path, [](const RecordedRequest& request) {
            return ScriptedReply::json(moviePageJSON(std::stoll(queryValue(request, "page")), 20, 0));
        });
    }
    auto catalog = repository();
    // The models below are given no repository. They find the use cases through this context, and
    // each use case shares the one repository, so the API's record covers all five models.
    const Architecture::DependencyContext window = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        setMoviesUseCase(values, MoviesUseCase(catalog, appLog));
        setShowsUseCase(values, ShowsUseCase(catalog, appLog));
        setLibraryStatusUseCase(values, LibraryStatusUseCase(catalog, appLog));
        values.set<Architecture::LoggerKey>(appLog);
    });
    // The models have to be constructed inside the scope, where the context's values are in force.
    // They come out as shared pointers and are used after it ends.
    auto [movies, shows, drama, binge, all] = window.scope([] {
        return std::tuple(std::make_shared<MoviesViewModel>("es"), std::make_shared<ShowsViewModel>("es"),
                          std::make_shared<MovieGenreViewModel>("Drama", "es"),
                          std::make_shared<ShowGenreViewModel>(ShowGenreLibraryList::mostBingeWatched, "es"),
                          std::make_shared<MovieGenreViewModel>(MovieGenreLibraryList::allAlphabetical, std::nullopt));
    });
    main.run(movies->submitActionAndWait(MoviesAction::load()));
    main.run(shows->submitActionAndWait(ShowsAction::load()));
    main.run(drama->submitActionAndWait(GenreGridAction::load()));
    main.run(binge->submitActionAndWait(GenreGridAction::load()));
    main.run(all->submitActionAndWait(GenreGridAction::load()));

    std::vector<std::string> sent;
    for (const RecordedRequest& request : api.requests()) {
        sent.push_back(request.path + "?" + request.rawQuery);
    }
    // Sorting removes any dependence on arrival order while keeping duplicates, so the two status
    // requests still have to be there.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "/api/library/status?",
                        "/api/library/status?",
                        "/api/movies/all?page=1&per=20",
                        "/api/movies/genre/Drama?locale=es&page=1&per=20",
                        "/api/movies/latest-releases?locale=es&page=1&per=20",
                        "/api/shows/most-binge-watched?locale=es&page=1&per=20",
                        "/api/shows/recent-episodes?episodes=3&locale=es&page=1&per=10",
                    }));
}

} // namespace
} // namespace Vantrel
