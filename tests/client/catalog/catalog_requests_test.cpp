/*
 * Checks the catalog layer from sort names to outgoing requests and decoded status counts. A small
 * in-memory catalog records which operations the base class defaults forward to, and shows which
 * ones end in a not-found error. Tables of request cases are built against a base URL and compared
 * with the exact URL text, so a change in query order, escaping or omitted values shows up. No
 * server is contacted: requests are only built, and JSON comes from string literals.
 */
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteCatalogRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Vantrel {
namespace {

using Architecture::AppError;
using VantrelNetwork::URL;
using R = RemoteCatalogRepository;
using AccountTesting::uuidOf;

TEST(CatalogSorts, RawValuesAreExactAndEachSortHasItsOwn)
{
    // A raw value is looked up per sort type, so "highest-grossing" exists for movies but gives
    // nullopt for shows, and "most-binge-watched" is the reverse.
    EXPECT_EQ(movieLibrarySortFromRawValue("highest-grossing"), MovieLibrarySort::highestGrossing);
    EXPECT_EQ(showLibrarySortFromRawValue("highest-grossing"), std::nullopt);
    EXPECT_EQ(showLibrarySortFromRawValue("most-binge-watched"), ShowLibrarySort::mostBingeWatched);
    EXPECT_EQ(movieLibrarySortFromRawValue("most-binge-watched"), std::nullopt);
    // Matching is case-sensitive: "Top" is refused, and so is "Default" below.
    EXPECT_EQ(movieLibrarySortFromRawValue("Top"), std::nullopt);
    EXPECT_EQ(allMoviesSortModeFromRawValue("spanish"), AllMoviesSortMode::spanish);
    EXPECT_EQ(allMoviesSortModeFromRawValue("Default"), std::nullopt);
    // The enumerator ends in an underscore because `default` is a keyword; the raw value does not
    // carry it.
    EXPECT_EQ(rawValue(AllMoviesSortMode::default_), "default");

    // The round trip fails if two sorts share a raw value, since the lookup could return just one
    // of them.
    for (const auto sort : allMovieLibrarySorts) {
        EXPECT_EQ(movieLibrarySortFromRawValue(rawValue(sort)), sort);
    }
    for (const auto sort : allShowLibrarySorts) {
        EXPECT_EQ(showLibrarySortFromRawValue(rawValue(sort)), sort);
    }
    EXPECT_EQ(allMovieLibrarySorts.front(), MovieLibrarySort::all);
    EXPECT_EQ(allMovieLibrarySorts.back(), MovieLibrarySort::byRuntime);
    EXPECT_EQ(allShowLibrarySorts.back(), ShowLibrarySort::byRuntime);
}

/// A repository that serves only the pure operations, so the contract's defaults answer the rest.
class MinimalCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    // One line per forwarded call, in call order. Only `fetchTopMovies` and the four-argument
    // `fetchAllMovies` write to it, with "-" standing for an absent locale or mode.
    std::vector<std::string> calls;

    // With no co_await or co_return in its body this is a plain function, so it throws at the call
    // itself and not when a task is awaited. The other `throw unused()` overrides behave the same
    // way.
    Architecture::Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Architecture::Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw unused();
    }
    Architecture::Task<MovieListPage> fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return page1("top " + std::to_string(page) + " " + std::to_string(per) + " " + locale.value_or("-"));
    }
    Architecture::Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                     std::optional<AllMoviesSortMode> mode) override
    {
        co_return page1("all " + std::to_string(page) + " " + std::to_string(per) + " " + locale.value_or("-") + " " +
                        (mode ? std::string(rawValue(*mode)) : "-"));
    }
    Architecture::Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Architecture::Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override
    {
        throw unused();
    }
    Architecture::Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw unused(); }
    Architecture::Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw unused(); }
    Architecture::Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Architecture::Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw unused();
    }
    Architecture::Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                               std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                               Locale) override
    {
        throw unused();
    }
    Architecture::Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw unused(); }
    Architecture::Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale,
                                              std::vector<SearchMediaType>) override
    {
        throw unused();
    }
    Architecture::Task<LibraryStatus> fetchLibraryStatus() override { throw unused(); }

private:
    // Records the call and returns an empty page, since the tests look at the arguments and not at
    // the movies.
    MovieListPage page1(std::string call)
    {
        calls.push_back(std::move(call));
        return MovieListPage({}, PageMetadata(1, 0, 0, 0));
    }
    // A std::logic_error is not an AppError, so the not-found test below does not catch it, and a
    // default that forwards to an unexpected operation fails that test.
    static std::logic_error unused() { return std::logic_error("not called by the defaults"); }
};

TEST(CatalogRepositoryDefaults, SortedMoviesServeAllAndTopAndEverythingElseIsNotFound)
{
    CatalogTesting::MainLoop main;
    MinimalCatalog catalog;
    // The overload with a sort is not overridden, so the base class picks the target: `all` goes
    // to `fetchAllMovies` without a mode, hence "all 2 20 en -", and `top` goes to
    // `fetchTopMovies`.
    main.run(catalog.fetchMovies(2, 20, "en", MovieLibrarySort::all));
    main.run(catalog.fetchMovies(1, 30, std::nullopt, MovieLibrarySort::top));
    main.run(catalog.fetchAllMovies(3, 10, "es"));
    EXPECT_EQ(catalog.calls, (std::vector<std::string>{"all 2 20 en -", "top 1 30 -", "all 3 10 es -"}));

    // Wrapping each call in a Task<void> lets operations with different result types share one
    // array. The closures live in that array until the loop is over, which the coroutines need
    // because they read `catalog` through their closure.
    const std::function<Architecture::Task<void>()> notFound[] = {
        [&]() -> Architecture::Task<void> { co_await catalog.fetchMovies(1, 20, "en", MovieLibrarySort::mostVoted); },
        [&]() -> Architecture::Task<void> {
            co_await catalog.fetchMovies(1, 20, "en", MovieLibrarySort::highestGrossing);
        },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchShows(1, 20, "en", ShowLibrarySort::all); },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchPerson(1, "en"); },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchPersonMovieCredits(1, 1, 20, "en"); },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchPersonShowCredits(1, 1, 20, "en"); },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchTMDBMovieDetail(603, "en"); },
        [&]() -> Architecture::Task<void> { co_await catalog.fetchTMDBShowDetail(1399, "en"); },
    };
    for (std::size_t i = 0; i < std::size(notFound); ++i) {
        try {
            main.run(notFound[i]());
            // Reached only if the operation returns normally; without this line a missing error
            // would go unnoticed.
            ADD_FAILURE() << "case " << i << " succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::notFound()) << i;
            EXPECT_EQ(error.description(), "Resource not found");
        }
    }
    // Still the three calls from above, so none of the refused operations reached a recording
    // method first.
    EXPECT_EQ(catalog.calls.size(), 3u);
}

// One row of a request table. The request is built only when the loop passes in the base, so the
// same row type serves both base URLs below.
struct RequestCase {
    const char* name;
    std::function<VantrelNetwork::URLRequest(const URL& base)> build;
    /// Expected URL after the base.
    std::string url;
};

// Turns a request of any type that has `asURLRequest(base)` into the common function type of
// RequestCase. The request is captured by value, because the argument is a temporary that is gone
// before the table is read.
template <class Request>
std::function<VantrelNetwork::URLRequest(const URL&)> build(Request request)
{
    return [request](const URL& base) { return request.asURLRequest(base); };
}

TEST(CatalogRequests, BuildTheirPathsAndQueries)
{
    // The id ends in CD, a hexadecimal pair with letters, so the expected paths show that ids are
    // written in upper case.
    const auto id = uuidOf(0xCD);
    // Query items are expected in alphabetical order of their names, whatever the order of the
    // arguments. An empty locale is left out, while the list requests send a blank one as %20;
    // search trims first and so drops it. A genre is escaped into one path segment, so the slash
    // in "Action/Adventure" becomes %2F instead of starting a new segment. Search limits are held
    // to 1 through 50 (0 gives 1, 500 gives 50), repeated kinds are merged with movie before show,
    // and person never appears in `type`.
    const RequestCase cases[] = {
        {"movies", build(R::GetMoviesRequest(1, 24, "es-MX")), "/api/movies?locale=es-MX&page=1&per=24"},
        {"library without locale", build(R::GetMovieLibraryRequest(MovieLibrarySort::highestGrossing, 2, 30, {})),
         "/api/movies/highest-grossing?page=2&per=30"},
        {"empty locale not sent", build(R::GetMoviesRequest(1, 20, "")), "/api/movies?page=1&per=20"},
        {"blank locale sent", build(R::GetRecentMoviesRequest(1, 20, " ")), "/api/movies/recent?locale=%20&page=1&per=20"},
        {"latest", build(R::GetLatestReleaseMoviesRequest(3, 5, "en")), "/api/movies/latest-releases?locale=en&page=3&per=5"},
        {"trending has no per", build(R::GetTrendingMoviesRequest(2, "en")), "/api/movies/trending/week?locale=en&page=2"},
        {"movie in upper case, no query", build(R::GetMovieRequest(id, {})),
         "/api/movies/00000000-0000-0000-0000-0000000000CD"},
        {"show with locale", build(R::GetShowRequest(id, "en_US")),
         "/api/shows/00000000-0000-0000-0000-0000000000CD?locale=en_US"},
        {"movie detail via server", build(R::GetTMDBMovieDetailRequest(603, {})), "/api/movies/tmdb/603"},
        {"show detail via server", build(R::GetTMDBShowDetailRequest(1399, "es_MX")), "/api/shows/tmdb/1399?locale=es_MX"},
        {"person", build(R::GetPersonDetailRequest(287, "en")), "/api/people/tmdb/287?locale=en"},
        {"person movies", build(R::GetPersonMovieCreditsRequest(287, 1, 10, {})), "/api/people/tmdb/287/movies?page=1&per=10"},
        {"person shows", build(R::GetPersonShowCreditsRequest(287, 2, 10, {})), "/api/people/tmdb/287/shows?page=2&per=10"},
        {"shows", build(R::GetShowsRequest(1, 20, {})), "/api/shows?page=1&per=20"},
        {"show library", build(R::GetShowLibraryRequest(ShowLibrarySort::mostBingeWatched, 1, 20, {})),
         "/api/shows/most-binge-watched?page=1&per=20"},
        {"show genre", build(R::GetShowsByGenreRequest("Sci-Fi & Fantasy", 1, 20, {})),
         "/api/shows/genre/Sci-Fi%20%26%20Fantasy?page=1&per=20"},
        {"movie genre", build(R::GetMoviesByGenreRequest("Action/Adventure", 1, 20, {})),
         "/api/movies/genre/Action%2FAdventure?page=1&per=20"},
        {"genre keeps the path set", build(R::GetMoviesByGenreRequest("a.b~c?d#e%f;g", 1, 20, {})),
         "/api/movies/genre/a.b~c%3Fd%23e%25f%3Bg?page=1&per=20"},
        {"recent episodes: episodes only", build(R::GetRecentEpisodesRequest({}, {}, {}, 3, {})),
         "/api/shows/recent-episodes?episodes=3"},
        {"recent episodes: nothing", build(R::GetRecentEpisodesRequest({}, {}, {}, {}, {})), "/api/shows/recent-episodes"},
        {"recent episodes: all", build(R::GetRecentEpisodesRequest(1, 10, 5, 3, "en")),
         "/api/shows/recent-episodes?episodes=3&limit=5&locale=en&page=1&per=10"},
        {"search trims, clamps and merges kinds",
         build(R::SearchRequest(" dune\n", 0, "  ", {SearchMediaType::show, SearchMediaType::movie, SearchMediaType::show})),
         "/api/search?limit=1&query=dune&type=movie,show"},
        {"search limit 500", build(R::SearchRequest("dune", 500, " en ", {SearchMediaType::movie})),
         "/api/search?limit=50&locale=en&query=dune&type=movie"},
        {"search: people only, blank query", build(R::SearchRequest("   ", {}, {}, {SearchMediaType::person})),
         "/api/search?query="},
        {"search: shows", build(R::SearchRequest("x", {}, {}, {SearchMediaType::person, SearchMediaType::show})),
         "/api/search?query=x&type=show"},
        {"library status", build(R::GetLibraryStatusRequest()), "/api/library/status"},
    };
    // The base has a path of its own, yet the expected URLs begin with /api directly after the
    // port: these request paths replace /base instead of being appended to it.
    const URL base("http://127.0.0.1:8080/base");
    for (const auto& c : cases) {
        const auto request = c.build(base);
        EXPECT_EQ(request.url()->absoluteString(), "http://127.0.0.1:8080" + c.url) << c.name;
        EXPECT_EQ(request.httpMethod(), "GET") << c.name;
        EXPECT_EQ(request.headerValue("Accept"), "application/json") << c.name;
        // The content type is expected on every request here, even though they are all GETs.
        EXPECT_EQ(request.headerValue("Content-Type"), "application/json; charset=utf-8") << c.name;
    }
}

TEST(CatalogRequests, DirectMovieDatabaseRequestsStayBelowTheBasePath)
{
    // The API key and language are left out when absent or empty. Page numbers below 1 become 1,
    // so 0 and -3 both give page=1 while 4 is kept. Unlike the catalog search above, the person's
    // name is not trimmed: " Brad " is sent as %20Brad%20. The ampersand in "a&b" is escaped, as
    // it would otherwise begin a new query item.
    const RequestCase cases[] = {
        {"movie with key and language", build(R::GetDirectTMDBMovieDetailRequest(603, "k1", "es-MX")),
         "/3/movie/603?api_key=k1&append_to_response=credits,videos,images,release_dates&language=es-MX"},
        {"empty key, no language", build(R::GetDirectTMDBMovieDetailRequest(603, "", {})),
         "/3/movie/603?append_to_response=credits,videos,images,release_dates"},
        {"show without key", build(R::GetDirectTMDBShowDetailRequest(1399, {}, "en")),
         "/3/tv/1399?append_to_response=credits,videos,external_ids,images,content_ratings&language=en"},
        {"person search page 0", build(R::GetDirectTMDBPersonSearchRequest(" Brad ", 0, {}, {})),
         "/3/search/person?include_adult=false&page=1&query=%20Brad%20"},
        {"person search page -3", build(R::GetDirectTMDBPersonSearchRequest("a&b", -3, "k", "")),
         "/3/search/person?api_key=k&include_adult=false&page=1&query=a%26b"},
        {"person search page 4", build(R::GetDirectTMDBPersonSearchRequest("x", 4, {}, "fr")),
         "/3/search/person?include_adult=false&language=fr&page=4&query=x"},
    };
    // Here the base path is kept. The expected values already contain /3, so only the scheme and
    // host are put in front of them.
    const URL base("https://movies.example.invalid/3");
    for (const auto& c : cases) {
        EXPECT_EQ(c.build(base).url()->absoluteString(), "https://movies.example.invalid" + c.url) << c.name;
    }
}

TEST(CatalogRequests, GenresThatNameNoSegmentOfTheirOwnAreRefused)
{
    // The transport removes dot segments: "/api/movies/genre/.." would reach the server as
    // "/api/movies/", the whole library.
    const URL base("http://127.0.0.1:8080");
    // An empty genre has the same problem as the dots: it would leave the path with no genre
    // segment at all.
    for (const char* genre : {"", ".", ".."}) {
        EXPECT_THROW(R::GetMoviesByGenreRequest(genre, 1, 20, {}).asURLRequest(base), VantrelNetwork::NetworkError)
            << genre;
        EXPECT_THROW(R::GetShowsByGenreRequest(genre, 1, 20, {}).asURLRequest(base), VantrelNetwork::NetworkError)
            << genre;
    }
    // Three dots are an ordinary segment name with no special meaning in a path, so the check must
    // not refuse everything made of dots.
    EXPECT_EQ(R::GetMoviesByGenreRequest("...", 1, 20, {}).asURLRequest(base).url()->absoluteString(),
              "http://127.0.0.1:8080/api/movies/genre/...?page=1&per=20");
}

TEST(CatalogRequests, MovieDatabaseLanguageTrimsAndUsesHyphens)
{
    // Surrounding whitespace goes first, and a locale with nothing left gives no language. Every
    // underscore then becomes a hyphen, so " zh_Hant_TW " gives "zh-Hant-TW", while letter case is
    // left alone, as "EN" shows.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt}, {"  \n", std::nullopt}, {"es_MX", "es-MX"},
        {" zh_Hant_TW ", "zh-Hant-TW"}, {"EN", "EN"},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(R::movieDatabaseLanguage(locale), language) << locale.value_or("<none>");
    }
}

TEST(LibraryStatusValue, DecodesTwelveRequiredCountsAndEncodesThemAll)
{
    // The unknown key "extra" is there on purpose: decoding has to ignore it. The failing inputs
    // further down are cut from this same string.
    const std::string zeros =
        R"({"movies":0,"shows":0,"seasons":0,"episodes":0,"moviesWithAtmos":0,"moviesWithDolbyVision":0,)"
        R"("moviesWithHDR":0,"moviesWith4K":0,"episodesWithAtmos":0,"episodesWithDolbyVision":0,)"
        R"("episodesWithHDR":0,"episodesWith4K":0,"extra":"x"})";
    const LibraryStatus zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(AccountTesting::plainDecoder().decode<LibraryStatus>(zeros), zero);

    // Snake-case and field spellings are mixed in one object, and the decoder accepts both. Only
    // `movies` and `episodesWithDolbyVision` share a value, 10, so mixing up other fields changes
    // the result.
    const auto snake = AccountTesting::snakeCaseDecoder().decode<LibraryStatus>(
        R"({"movies":10,"shows":2,"seasons":3,"episodes":4,"movies_with_atmos":5,"movies_with_dolby_vision":6,)"
        R"("moviesWithHDR":70,"moviesWith4K":8,"episodes_with_atmos":9,"episodes_with_dolby_vision":10,)"
        R"("episodesWithHDR":11,"episodesWith4K":12})");
    EXPECT_EQ(snake, LibraryStatus(10, 2, 3, 4, 5, 6, 70, 8, 9, 10, 11, 12));
    // The plain decoder does no key conversion, so this also shows that encoding writes the keys
    // exactly as the fields are spelled.
    EXPECT_EQ(AccountTesting::plainDecoder().decode<LibraryStatus>(AccountTesting::encoded(snake)), snake);

    // Four ways to spoil one count: missing, null, a string and a fraction. The first cuts the
    // text before `episodesWith4K`, which drops "extra" as well, and closes the object again. The
    // others replace the first pair and keep everything from the first comma on, so `movies` is
    // the only wrong value.
    for (const std::string& bad : {
             zeros.substr(0, zeros.find(R"(,"episodesWith4K")")) + "}",
             std::string(R"({"movies":null)") + zeros.substr(zeros.find(',')),
             std::string(R"({"movies":"1")") + zeros.substr(zeros.find(',')),
             std::string(R"({"movies":1.5)") + zeros.substr(zeros.find(',')),
         }) {
        EXPECT_THROW(AccountTesting::plainDecoder().decode<LibraryStatus>(bad), VantrelNetwork::DecodingError) << bad;
    }
    // Keys that end in HDR or 4K are reached only when spelled as the field.
    EXPECT_THROW(AccountTesting::snakeCaseDecoder().decode<LibraryStatus>(
                     R"({"movies":1,"shows":2,"seasons":3,"episodes":4,"moviesWithAtmos":5,)"
                     R"("moviesWithDolbyVision":6,"movies_with_hdr":7,"moviesWith4K":8,"episodesWithAtmos":9,)"
                     R"("episodesWithDolbyVision":10,"episodesWithHDR":11,"episodesWith4K":12})"),
                 VantrelNetwork::DecodingError);
}

} // namespace
} // namespace Vantrel
