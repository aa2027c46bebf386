/*
 * Checks the movie, show, people, search and library status use cases against an in-memory
 * repository that records calls and a logger that records lines. A table of rows pairs one
 * use-case call with the repository call it must reach and the log texts it must leave. The main
 * test runs each row three times: with a canned answer, with a network error and with a
 * cancellation. Each run builds its own set of use cases, since calls, log records and the planted
 * failure stay in the shared fakes. Smaller tests cover application errors, blank queries,
 * disabled log levels and the default dependencies.
 */
#include "client/account_test_support.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/usecases/MoviesUseCase.h"
#include "client/usecases/SearchUseCase.h"
#include "client/usecases/ShowsUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include "client/data/stubs/StubCatalogRepository.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::LogLevel;
using Architecture::Task;
using AccountTesting::snakeCaseDecoder;

// Turns a JSON literal into a domain value, so the fakes can build results from the few fields a
// test cares about. T appears only in the return type, so callers have to name it.
template <class T>
T decoded(const std::string& json)
{
    return AccountTesting::plainDecoder().decode<T>(json);
}

// Builds a JSON array holding the same element count times: items(2, "{}") gives [{},{}], and a
// count of 0 gives [], which is still a valid list.
std::string items(int count, const std::string& item)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of each element but the first, so the array never ends in a
        // trailing comma.
        list += std::string(i ? "," : "") + item;
    }
    return "[" + list + "]";
}

// Builds a page with the given number of identical entries. The metadata total stays 0 whatever
// the count, so a log line such as "Fetched 2 movies" can match only if the use case counts the
// entries and not the reported total.
template <class Page>
Page pageOf(int count, const std::string& item)
{
    return decoded<Page>(R"({"items":)" + items(count, item) +
                         R"(,"metadata":{"page":1,"per":20,"total":0,"pageCount":0}})");
}

// The kind is pasted into the JSON without escaping, so it must be a plain word such as movie or
// show.
std::string hitJSON(const char* kind) { return std::string(R"({"mediaType":")") + kind + R"(","title":"t"})"; }

// Writes an absent number as a dash, which keeps "no limit" apart from a limit of 0 in the
// recorded calls.
std::string text(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "-"; }
// Present strings are quoted, so leftover blanks would be visible in a recorded call: an untrimmed
// locale would read " en_US " inside its quotes, and an empty one would differ from the dash of an
// absent one.
std::string text(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "-"; }

/// Answers every requirement with a fixed value, or fails with `failure` when set; records
/// each call as its requirement and arguments.
class RecordingCatalog final : public CatalogRepository {
public:
    // Grows by one entry per call, in call order, and is never cleared here; a test that compares
    // the whole list needs a fresh catalog.
    std::vector<std::string> calls;
    // Null by default, meaning success. Once set it stays set, so later calls fail too until it is
    // replaced.
    std::exception_ptr failure;

    // The recorded text starts with the full parameter list, because several overloads share the
    // name fetchMovies; without it a test could not tell which overload a use case picked. Page 1
    // with 20 per page and no locale is recorded as "fetchMovies(page:per:locale:) 1 20 -".
    Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        // The canned page is an argument, so it is decoded before answer runs, even when a failure
        // is planted. JSON that no longer decodes would therefore surface here in place of the
        // planted error.
        co_return answer("fetchMovies(page:per:locale:) " + args(page, per, locale), pageOf<MovieListPage>(2, "{}"));
    }
    Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale, MovieLibrarySort sort) override
    {
        // The sort is appended as its raw value, so the table's expected calls end in words such
        // as "highest-grossing" or "top".
        co_return answer("fetchMovies(page:per:locale:sort:) " + args(page, per, locale) + " " + std::string(rawValue(sort)),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<MovieListPage> fetchMovies(std::string genre, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchMovies(genre:page:per:locale:) " + genre + " " + args(page, per, locale),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<MovieListPage> fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchTopMovies(page:per:locale:) " + args(page, per, locale), pageOf<MovieListPage>(2, "{}"));
    }
    // The mode is left out of the recorded text. The table expects the all-movies operations to
    // reach the sorted fetchMovies overload, so a call that landed here would show up as a
    // mismatch.
    Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                       std::optional<AllMoviesSortMode>) override
    {
        co_return answer("fetchAllMovies(page:per:locale:mode:) " + args(page, per, locale),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchRecentMovies(page:per:locale:) " + args(page, per, locale),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchLatestReleaseMovies(page:per:locale:) " + args(page, per, locale),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override
    {
        // The title is what the success line of the movie detail row quotes, so changing it here
        // means changing "Fetched movie detail for: Heat" there.
        co_return answer("fetchMovie(id:locale:) " + AccountCoding::uuidText(id) + " " + text(locale),
                         decoded<Movie>(R"({"title":"Heat","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[]})"));
    }
    Task<PersonDetail> fetchPerson(std::int64_t tmdbPersonID, Locale locale) override
    {
        co_return answer("fetchPerson(tmdbPersonID:locale:) " + std::to_string(tmdbPersonID) + " " + text(locale),
                         decoded<PersonDetail>(R"({"tmdbPersonID":287,"name":"Brad"})"));
    }
    Task<PersonFilmographyPage> fetchPersonMovieCredits(std::int64_t id, std::int64_t page, std::int64_t per,
                                                        Locale locale) override
    {
        // Person credits come back as an empty page, so the two credits rows cover the zero case
        // and expect "Fetched 0 person movie credits" and its show counterpart.
        co_return answer("fetchPersonMovieCredits(tmdbPersonID:page:per:locale:) " + std::to_string(id) + " " +
                             args(page, per, locale),
                         pageOf<PersonFilmographyPage>(0, "{}"));
    }
    Task<PersonFilmographyPage> fetchPersonShowCredits(std::int64_t id, std::int64_t page, std::int64_t per,
                                                       Locale locale) override
    {
        co_return answer("fetchPersonShowCredits(tmdbPersonID:page:per:locale:) " + std::to_string(id) + " " +
                             args(page, per, locale),
                         pageOf<PersonFilmographyPage>(0, "{}"));
    }
    Task<TMDBMovieDetail> fetchTMDBMovieDetail(std::int64_t tmdbID, Locale locale) override
    {
        co_return answer("fetchTMDBMovieDetail(tmdbID:locale:) " + std::to_string(tmdbID) + " " + text(locale),
                         decoded<TMDBMovieDetail>(
                             R"({"tmdbID":603,"title":"The Matrix","genres":[],"credits":[],"videos":[]})"));
    }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t page, Locale locale) override
    {
        co_return answer("fetchTrendingMovies(page:locale:) " + std::to_string(page) + " " + text(locale),
                         pageOf<MovieListPage>(2, "{}"));
    }
    Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchShows(page:per:locale:) " + args(page, per, locale), showPage());
    }
    Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale, ShowLibrarySort sort) override
    {
        co_return answer("fetchShows(page:per:locale:sort:) " + args(page, per, locale) + " " + std::string(rawValue(sort)),
                         showPage());
    }
    Task<ShowListPage> fetchShows(std::string genre, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return answer("fetchShows(genre:page:per:locale:) " + genre + " " + args(page, per, locale), showPage());
    }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                                                 std::optional<std::int64_t> limit,
                                                 std::optional<std::int64_t> episodes, Locale locale) override
    {
        // Page, per, limit and episodes share one type and could be swapped without a compile
        // error. Writing all four in order catches that: the table expects "1 10 - 3 -", with the
        // 3 in the episodes place and the limit absent.
        co_return answer("fetchRecentEpisodes(page:per:limit:episodes:locale:) " + text(page) + " " + text(per) + " " +
                             text(limit) + " " + text(episodes) + " " + text(locale),
                         pageOf<RecentEpisodesPage>(4, R"({"show":{"genres":[],"videos":[]},"episodes":[]})"));
    }
    Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override
    {
        co_return answer("fetchShow(id:locale:) " + AccountCoding::uuidText(id) + " " + text(locale),
                         decoded<Show>(R"({"title":"Thrones","seasons":[],"episodes":[]})"));
    }
    Task<TMDBShowDetail> fetchTMDBShowDetail(std::int64_t tmdbID, Locale locale) override
    {
        co_return answer("fetchTMDBShowDetail(tmdbID:locale:) " + std::to_string(tmdbID) + " " + text(locale),
                         decoded<TMDBShowDetail>(
                             R"({"tmdbID":1399,"title":"Thrones TMDB","genres":[],"credits":[],"videos":[]})"));
    }
    // Records the query in quotes and the types in the order received, so both trimming and
    // ordering by the use case can be checked from one string.
    Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit, Locale locale,
                                std::vector<SearchMediaType> types) override
    {
        std::string kinds;
        for (const auto type : types) {
            // The separator depends on whether anything has been written yet, so person followed
            // by movie gives "person,movie" and an empty list gives an empty pair of brackets.
            kinds += std::string(kinds.empty() ? "" : ",") + rawValue(type);
        }
        // The three result lists differ in length, with 3 movies, 2 shows and 7 people, so a
        // summary that mixed up the lists would not match "Search returned 3 movies and 2 shows".
        co_return answer("search(query:limit:locale:types:) \"" + query + "\" " + text(limit) + " " + text(locale) +
                             " [" + kinds + "]",
                         decoded<SearchResponse>(R"({"movies":)" + items(3, hitJSON("movie")) + R"(,"shows":)" +
                                                 items(2, hitJSON("show")) + R"(,"people":)" +
                                                 items(7, R"({"mediaType":"person","title":"p","tmdbPersonID":1})") +
                                                 "}"));
    }
    Task<LibraryStatus> fetchLibraryStatus() override
    {
        // The first two numbers are the ones the success line reports as movies=12 and shows=5;
        // the rest are zero and do not appear in the expected texts.
        co_return answer("fetchLibraryStatus()", LibraryStatus(12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }

private:
    // Formats the three arguments that most list calls share, so the fake's entries and the
    // table's expected strings follow one layout, such as 2 30 "en".
    static std::string args(std::int64_t page, std::int64_t per, const Locale& locale)
    {
        return std::to_string(page) + " " + std::to_string(per) + " " + text(locale);
    }
    // Show pages hold 3 entries where movie pages hold 2, so the count in a log line also tells
    // which kind of page it came from.
    static ShowListPage showPage() { return pageOf<ShowListPage>(3, R"({"genres":[],"videos":[]})"); }
    // Common end of the fake's methods: it notes the call, then either rethrows the planted
    // failure or hands the value back. It runs inside the coroutine body, so the error reaches the
    // caller through the task.
    template <class T>
    T answer(std::string call, T value)
    {
        // Recording comes before the failure check, so a call that fails is still listed as having
        // reached the repository.
        calls.push_back(std::move(call));
        if (failure) {
            std::rethrow_exception(failure);
        }
        return value;
    }
};

// One set of use cases on a shared catalog and logger. Members are initialized in declaration
// order, so the catalog and the log must stay above the use cases that receive them. Tests keep
// access to both fakes to plant failures and read results.
struct UseCases {
    std::shared_ptr<RecordingCatalog> catalog = std::make_shared<RecordingCatalog>();
    std::shared_ptr<AccountTesting::RecordingLogger> log = std::make_shared<AccountTesting::RecordingLogger>();
    MoviesUseCase movies{catalog, log};
    ShowsUseCase shows{catalog, log};
    PeopleUseCase people{catalog, log};
    SearchUseCase search{catalog, log};
    LibraryStatusUseCase status{catalog, log};
};

// Awaits a task and drops its value, which gives operations with different result types the single
// type that Row::call needs. Errors are not caught, so they still reach the test. Taking the task
// by value keeps it alive in this coroutine's frame while it is awaited.
template <class T>
Task<void> discard(Task<T> task)
{
    co_await std::move(task);
}

// Must stay in step with upperID in rows(), which spells out the same identifier as expected text
// ending in AB.
const auto id = AccountTesting::uuidOf(0xAB);

// One table entry: an operation to run and the texts it must produce on success, failure and
// cancellation.
struct Row {
    const char* name;
    // The returned task may still use the UseCases it was given, so that object has to outlive it.
    // The tests wait for the task in the same scope that owns the object.
    std::function<Task<void>(UseCases&)> call;
    // Has to equal the text built by RecordingCatalog character for character, arguments included.
    std::string requirement;
    // The function name expected in the source location of the log records. It can differ from the
    // method the row calls: the top movies row expects fetchLibrary.
    const char* function;
    std::string start;
    std::string success;
    /// Empty: the operation converts a cancellation like any other failure.
    std::string cancelled;
    // The text before the error's own description; with a 404 the full line becomes "Failed
    // fetching movies: Resource not found".
    std::string failurePrefix;
};

// Builds the table of operations and expected texts. A new operation needs a row here to get the
// success, failure and cancellation checks.
std::vector<Row> rows()
{
    const std::string upperID = "00000000-0000-0000-0000-0000000000AB";
    // Values follow the field order of Row. Some rows pin a detour: fetchTop must reach the sorted
    // fetchMovies with "top" and not fetchTopMovies, and fetchAll must pass the sort "all", while
    // its mode shows up only in the log line, as in mode=spanish.
    return {
        {"movies list", [](UseCases& u) { return discard(u.movies.fetchList(1, 20, std::nullopt)); },
         "fetchMovies(page:per:locale:) 1 20 -", "fetchList(page:per:locale:)", "Fetching movies page=1 per=20 locale=-",
         "Fetched 2 movies", "Fetching movies cancelled", "Failed fetching movies: "},
        {"movies as a use case", [](UseCases& u) { return discard(u.movies(MoviesUseCase::ListInput(2, 30, "en"))); },
         "fetchMovies(page:per:locale:) 2 30 \"en\"", "fetchList(page:per:locale:)",
         "Fetching movies page=2 per=30 locale=en", "Fetched 2 movies", "Fetching movies cancelled",
         "Failed fetching movies: "},
        {"movie detail", [](UseCases& u) { return discard(u.movies.fetchDetail(id, "es")); },
         "fetchMovie(id:locale:) " + upperID + " \"es\"", "fetchDetail(id:locale:)",
         "Fetching movie detail for id: " + upperID + " locale=es", "Fetched movie detail for: Heat",
         "Fetching movie detail cancelled", "Failed fetching movie detail: "},
        {"movie database detail", [](UseCases& u) { return discard(u.movies.fetchTMDBDetail(603, std::nullopt)); },
         "fetchTMDBMovieDetail(tmdbID:locale:) 603 -", "fetchTMDBDetail(tmdbID:locale:)",
         "Fetching TMDB movie detail for tmdbID: 603 locale=-", "Fetched TMDB movie detail for: The Matrix",
         "Fetching TMDB movie detail cancelled", "Failed fetching TMDB movie detail: "},
        {"recent movies", [](UseCases& u) { return discard(u.movies.fetchRecent(1, 10, "en")); },
         "fetchRecentMovies(page:per:locale:) 1 10 \"en\"", "fetchRecent(page:per:locale:)",
         "Fetching recent movies page=1 per=10 locale=en", "Fetched 2 recent movies", "Fetching recent movies cancelled",
         "Failed fetching recent movies: "},
        {"movie library", [](UseCases& u) { return discard(u.movies.fetchLibrary(1, 20, "en", MovieLibrarySort::highestGrossing)); },
         "fetchMovies(page:per:locale:sort:) 1 20 \"en\" highest-grossing", "fetchLibrary(page:per:locale:sort:)",
         "Fetching movie library sort=highest-grossing page=1 per=20 locale=en",
         "Fetched 2 movie library items for sort highest-grossing", "Fetching movie library sort highest-grossing cancelled",
         "Failed fetching movie library sort highest-grossing: "},
        {"top movies", [](UseCases& u) { return discard(u.movies.fetchTop(1, 20, std::nullopt)); },
         "fetchMovies(page:per:locale:sort:) 1 20 - top", "fetchLibrary(page:per:locale:sort:)",
         "Fetching movie library sort=top page=1 per=20 locale=-", "Fetched 2 movie library items for sort top",
         "Fetching movie library sort top cancelled", "Failed fetching movie library sort top: "},
        {"all movies, spanish", [](UseCases& u) { return discard(u.movies.fetchAll(1, 20, "es", AllMoviesSortMode::spanish)); },
         "fetchMovies(page:per:locale:sort:) 1 20 \"es\" all", "fetchAll(page:per:locale:mode:)",
         "Fetching all movies page=1 per=20 locale=es mode=spanish", "Fetched 2 all movies", "Fetching all movies cancelled",
         "Failed fetching all movies: "},
        {"all movies", [](UseCases& u) { return discard(u.movies.fetchAll(3, 20, std::nullopt)); },
         "fetchMovies(page:per:locale:sort:) 3 20 - all", "fetchAll(page:per:locale:mode:)",
         "Fetching all movies page=3 per=20 locale=- mode=-", "Fetched 2 all movies", "Fetching all movies cancelled",
         "Failed fetching all movies: "},
        {"latest releases", [](UseCases& u) { return discard(u.movies.fetchLatestReleases(1, 20, std::nullopt)); },
         "fetchLatestReleaseMovies(page:per:locale:) 1 20 -", "fetchLatestReleases(page:per:locale:)",
         "Fetching latest release movies page=1 per=20 locale=-", "Fetched 2 latest release movies",
         "Fetching latest release movies cancelled", "Failed fetching latest release movies: "},
        {"trending", [](UseCases& u) { return discard(u.movies.fetchTrending(2, "en")); },
         "fetchTrendingMovies(page:locale:) 2 \"en\"", "fetchTrending(page:locale:)",
         "Fetching trending movies page=2 locale=en", "Fetched 2 trending movies", "Fetching trending movies cancelled",
         "Failed fetching trending movies: "},
        {"movie genre", [](UseCases& u) { return discard(u.movies.fetchGenre("Sci-Fi & Fantasy", 1, 20, std::nullopt)); },
         "fetchMovies(genre:page:per:locale:) Sci-Fi & Fantasy 1 20 -", "fetchGenre(_:page:per:locale:)",
         "Fetching movies for genre=Sci-Fi & Fantasy page=1 per=20 locale=-", "Fetched 2 movies for genre Sci-Fi & Fantasy",
         "Fetching movies for genre Sci-Fi & Fantasy cancelled", "Failed fetching movies for genre Sci-Fi & Fantasy: "},
        {"shows list", [](UseCases& u) { return discard(u.shows(ShowsUseCase::ListInput(1, 20, std::nullopt))); },
         "fetchShows(page:per:locale:) 1 20 -", "fetchList(page:per:locale:)", "Fetching shows page=1 per=20 locale=-",
         "Fetched 3 shows", "Fetching shows cancelled", "Failed fetching shows: "},
        {"show detail", [](UseCases& u) { return discard(u.shows.fetchDetail(id, std::nullopt)); },
         "fetchShow(id:locale:) " + upperID + " -", "fetchDetail(id:locale:)",
         "Fetching show detail id=" + upperID + " locale=-", "Fetched show detail for: Thrones",
         "Fetching show detail cancelled", "Failed fetching show detail: "},
        {"show database detail", [](UseCases& u) { return discard(u.shows.fetchTMDBDetail(1399, "en")); },
         "fetchTMDBShowDetail(tmdbID:locale:) 1399 \"en\"", "fetchTMDBDetail(tmdbID:locale:)",
         "Fetching TMDB show detail tmdbID=1399 locale=en", "Fetched TMDB show detail for: Thrones TMDB",
         "Fetching TMDB show detail cancelled", "Failed fetching TMDB show detail: "},
        {"recent episodes", [](UseCases& u) { return discard(u.shows.fetchRecentEpisodes(1, 10, 3, std::nullopt)); },
         "fetchRecentEpisodes(page:per:limit:episodes:locale:) 1 10 - 3 -", "fetchRecentEpisodes(page:per:episodes:locale:)",
         "Fetching recent episodes page=1 per=10 episodes=3 locale=-", "Fetched 4 recent shows",
         "Fetching recent episodes cancelled", "Failed fetching recent episodes: "},
        {"show library", [](UseCases& u) { return discard(u.shows.fetchLibrary(1, 20, "en", ShowLibrarySort::mostBingeWatched)); },
         "fetchShows(page:per:locale:sort:) 1 20 \"en\" most-binge-watched", "fetchLibrary(page:per:locale:sort:)",
         "Fetching show library sort=most-binge-watched page=1 per=20 locale=en",
         "Fetched 3 show library items for sort most-binge-watched", "Fetching show library sort most-binge-watched cancelled",
         "Failed fetching show library sort most-binge-watched: "},
        {"show genre", [](UseCases& u) { return discard(u.shows.fetchGenre("Drama", 2, 20, std::nullopt)); },
         "fetchShows(genre:page:per:locale:) Drama 2 20 -", "fetchGenre(_:page:per:locale:)",
         "Fetching shows for genre=Drama page=2 per=20 locale=-", "Fetched 3 shows for genre Drama",
         "Fetching shows for genre Drama cancelled", "Failed fetching shows for genre Drama: "},
        {"person", [](UseCases& u) { return discard(u.people(PeopleUseCase::Input(287, "en"))); },
         "fetchPerson(tmdbPersonID:locale:) 287 \"en\"", "fetchDetail(tmdbPersonID:locale:)",
         "Fetching person detail tmdbPersonID=287 locale=en", "Fetched person detail for: Brad",
         "Fetching person detail cancelled", "Failed fetching person detail: "},
        {"person movies", [](UseCases& u) { return discard(u.people.fetchMovieCredits(287, 1, 20, std::nullopt)); },
         "fetchPersonMovieCredits(tmdbPersonID:page:per:locale:) 287 1 20 -",
         "fetchMovieCredits(tmdbPersonID:page:per:locale:)",
         "Fetching person movie credits tmdbPersonID=287 page=1 per=20 locale=-", "Fetched 0 person movie credits",
         "Fetching person movie credits cancelled", "Failed fetching person movie credits: "},
        {"person shows", [](UseCases& u) { return discard(u.people.fetchShowCredits(287, 2, 5, "fr")); },
         "fetchPersonShowCredits(tmdbPersonID:page:per:locale:) 287 2 5 \"fr\"",
         "fetchShowCredits(tmdbPersonID:page:per:locale:)",
         "Fetching person show credits tmdbPersonID=287 page=2 per=5 locale=fr", "Fetched 0 person show credits",
         "Fetching person show credits cancelled", "Failed fetching person show credits: "},
        {"search",
         [](UseCases& u) {
             // The input carries stray whitespace on purpose of the check: " dune\n" must arrive
             // as "dune" and " en_US " as "en_US", while the limit of 500 and the order of the
             // types must pass through unchanged. The next row covers the other edge, where a
             // blank locale becomes absent but a limit of 0 stays 0.
             return discard(u.search(SearchInput(" dune\n", " en_US ", 500, {SearchMediaType::person, SearchMediaType::movie})));
         },
         "search(query:limit:locale:types:) \"dune\" 500 \"en_US\" [person,movie]", "search(query:locale:limit:types:)",
         "Searching catalog query=\"dune\" limit=500 locale=en_US types=person,movie",
         "Search returned 3 movies and 2 shows", "Search cancelled for query=\"dune\"", "Search failed: "},
        {"search with nothing but a query",
         [](UseCases& u) { return discard(u.search.search("dune", "  ", 0, {})); },
         "search(query:limit:locale:types:) \"dune\" 0 - []", "search(query:locale:limit:types:)",
         "Searching catalog query=\"dune\" limit=0 locale=- types=", "Search returned 3 movies and 2 shows",
         "Search cancelled for query=\"dune\"", "Search failed: "},
        {"search without limit", [](UseCases& u) { return discard(u.search.search("dune", std::nullopt, std::nullopt, {})); },
         "search(query:limit:locale:types:) \"dune\" - - []", "search(query:locale:limit:types:)",
         "Searching catalog query=\"dune\" limit=- locale=- types=", "Search returned 3 movies and 2 shows",
         "Search cancelled for query=\"dune\"", "Search failed: "},
        {"library status", [](UseCases& u) { return discard(u.status()); }, "fetchLibraryStatus()", "fetchLibraryStatus()",
         "Fetching library status", "Fetched library status movies=12 shows=5", "", "Failed fetching library status: "},
    };
}

// Compares one log record with its expected level, text and origin. The checks are non-fatal, so
// one run reports all the differences of a record, each tagged with the row's name.
void expectRecord(const Architecture::LogRecord& record, LogLevel level, const std::string& message,
                  const char* function, const std::string& row)
{
    EXPECT_EQ(record.level, level) << row << ": " << record.message;
    EXPECT_EQ(record.message, message) << row;
    // Compares the characters and not the pointers, since the two names are separate C strings.
    EXPECT_STREQ(record.source.function, function) << row;
    // A fragment of the path is enough to show that the record points at use-case code and not at
    // a shared logging helper elsewhere; the line number below is likewise only required to be
    // set.
    EXPECT_NE(std::string(record.source.file).find("usecases/"), std::string::npos) << row << ": " << record.source.file;
    EXPECT_GT(record.source.line, 0u) << row;
    // The remaining parts of the record must be left unset, so a use case that starts adding a
    // category, trace or metadata will fail here.
    EXPECT_EQ(record.subsystem, std::nullopt) << row;
    EXPECT_EQ(record.category, std::nullopt) << row;
    EXPECT_EQ(record.traceContext, std::nullopt) << row;
    EXPECT_TRUE(record.metadata.empty()) << row;
}

// Runs the whole table through success, failure and cancellation. The scopes are separate so that
// no call, record or planted failure carries over from one case to the next.
TEST(CatalogUseCases, EveryOperationCallsItsRequirementAndLogsItsLines)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // Success: the start and success lines, the requirement reached once.
        {
            UseCases u;
            blockingWait(row.call(u));
            // Comparing with a one-element list checks two things at once: the right call was
            // made, and it was made exactly once.
            EXPECT_EQ(u.catalog->calls, std::vector<std::string>{row.requirement});
            const auto records = u.log->records();
            // Fatal, because the lines below index into the records. It leaves the whole test, so
            // later rows do not run after a wrong count.
            ASSERT_EQ(records.size(), 2u);
            expectRecord(records[0], LogLevel::info, row.start, row.function, row.name);
            expectRecord(records[1], LogLevel::info, row.success, row.function, row.name);
        }
        // A failure is converted, logged once at error level and thrown as the application error.
        {
            UseCases u;
            // A network-level error is planted so that the conversion is exercised: status 404
            // must come out as AppError::notFound, whose text is "Resource not found".
            u.catalog->failure = std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(404, std::nullopt));
            try {
                blockingWait(row.call(u));
                // Without this a call that wrongly succeeded would skip the catch block and the
                // missing exception would go unreported.
                ADD_FAILURE() << "succeeded";
            } catch (const AppError& error) {
                EXPECT_EQ(error, AppError::notFound());
            }
            const auto records = u.log->records();
            // Two records again: the start line, whose text the success case has already checked,
            // and the error line.
            ASSERT_EQ(records.size(), 2u);
            expectRecord(records[1], LogLevel::error, row.failurePrefix + "Resource not found", row.function, row.name);
        }
        // A cancellation passes through after an info line, except where it is converted.
        {
            UseCases u;
            u.catalog->failure = std::make_exception_ptr(CancellationError());
            // The lambda lets the records be a constant although they are read after a try block
            // with two handlers. An exception of another type is not caught here and would end the
            // test.
            const auto records = [&] {
                try {
                    blockingWait(row.call(u));
                    ADD_FAILURE() << "succeeded";
                } catch (const CancellationError&) {
                    // Which exception is right depends on the row: a non-empty cancelled text
                    // means the cancellation must come through as it is, an empty one means it
                    // must arrive as an application error. The library status row is the one that
                    // leaves it empty.
                    EXPECT_FALSE(row.cancelled.empty()) << "a cancellation came through unconverted";
                } catch (const AppError& error) {
                    EXPECT_TRUE(row.cancelled.empty()) << "a cancellation was converted";
                    EXPECT_EQ(error, AppError::unknown("Operation cancelled: CancellationError()"));
                }
                return u.log->records();
            }();
            ASSERT_EQ(records.size(), 2u);
            if (row.cancelled.empty()) {
                // For a converted cancellation the log line is at error level and joins the row's
                // prefix with the same description that the thrown error carries.
                expectRecord(records[1], LogLevel::error, row.failurePrefix + "Operation cancelled: CancellationError()",
                             row.function, row.name);
            } else {
                expectRecord(records[1], LogLevel::info, row.cancelled, row.function, row.name);
            }
        }
    }
}

// An error that already is an application error must not be wrapped or converted again, in the
// exception or in the log.
TEST(CatalogUseCases, AnApplicationErrorIsLoggedAndThrownAsItCame)
{
    UseCases u;
    u.catalog->failure = std::make_exception_ptr(AppError::validation("Bad page"));
    // The inner catch checks the value and rethrows, so the macro can then check the type; without
    // the rethrow it would report that nothing was thrown. Commas in this statement have to stay
    // inside parentheses, or the preprocessor would split it into extra macro arguments.
    EXPECT_THROW(
        try { blockingWait(u.movies.fetchDetail(id, std::nullopt)); } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation("Bad page"));
            throw;
        },
        AppError);
    // Only the last line is compared, because the start line comes before it.
    EXPECT_EQ(u.log->lines().back(), "ERROR Failed fetching movie detail: Validation error: Bad page");
}

TEST(CatalogUseCases, ABlankQueryIsRefusedWithOneErrorLineAndNoCall)
{
    // Covers both an empty query and one that is blank only after trimming spaces, a newline and a
    // tab.
    for (const char* query : {"", "  \n\t"}) {
        UseCases u;
        try {
            blockingWait(u.search.search(query, "en", 5, {SearchMediaType::movie}));
            ADD_FAILURE() << "succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation("Query must not be empty"));
        }
        // An empty call list shows that the refusal happens before the repository is reached.
        EXPECT_TRUE(u.catalog->calls.empty());
        const auto records = u.log->records();
        // A single record means that no start line is written for a refused query; a normal
        // failing search leaves two.
        ASSERT_EQ(records.size(), 1u);
        expectRecord(records[0], LogLevel::error, "Search failed: Validation error: Query must not be empty",
                     "search(query:locale:limit:types:)", "blank query");
    }
}

/// Info disabled: counts the records it is asked to build.
class ErrorsOnlyLogger final : public Architecture::Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    // Counts the records passed to log; messages sent through the info and error overrides below
    // are dropped without being counted.
    std::atomic<int> built = 0;

    // Relies on the order of the levels, with error ranking above info.
    bool isEnabled(LogLevel level) const override { return level >= LogLevel::error; }
    // Evaluates the deferred record as a real logger would, so a use case that passes on a
    // disabled line raises the count and pays for building its text.
    void log(Architecture::Deferred<Architecture::LogRecord> record) override
    {
        ++built;
        (void)record();
    }
    void info(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
};

// Checks that use cases ask whether a level is enabled before they hand over a record, using three
// runs that log at info level and one that ends in an error.
TEST(CatalogUseCases, TextsOfDisabledLevelsAreNeverBuilt)
{
    auto catalog = std::make_shared<RecordingCatalog>();
    auto logger = std::make_shared<ErrorsOnlyLogger>();
    const MoviesUseCase movies(catalog, logger);
    const SearchUseCase search(catalog, logger);

    blockingWait(movies.fetchGenre("Drama", 1, 20, "en"));
    blockingWait(search.search("dune", std::nullopt, std::nullopt, {SearchMediaType::movie}));
    // Planted after the two successful calls, so that the cancellation line, also at info level,
    // is covered as well.
    catalog->failure = std::make_exception_ptr(CancellationError());
    EXPECT_THROW(blockingWait(movies.fetchDetail(id, std::nullopt)), CancellationError);
    // By the table above, these three calls have two info lines each, a start and an end. All six
    // must have been skipped.
    EXPECT_EQ(logger->built, 0);

    catalog->failure = std::make_exception_ptr(AppError::notFound());
    EXPECT_THROW(blockingWait(movies.fetchDetail(id, std::nullopt)), AppError);
    // The failing call adds exactly one: its start line is still skipped and its error line is
    // built.
    EXPECT_EQ(logger->built, 1);
}

// Checks how the default dependencies are wired: the five use cases must hold the very same
// repository object that the catalog key returns, compared by pointer.
TEST(CatalogDependencyKeys, UseCaseDefaultsShareTheCannedRepositoryDefault)
{
    Architecture::DependencyValues values;
    // Kept from before the write further down, so it can serve as the reference for both the old
    // and the new state.
    const auto repository = catalogRepository(values);
    EXPECT_EQ(moviesUseCase(values).repository(), repository);
    EXPECT_EQ(showsUseCase(values).repository(), repository);
    EXPECT_EQ(peopleUseCase(values).repository(), repository);
    EXPECT_EQ(searchUseCase(values).repository(), repository);
    EXPECT_EQ(libraryStatusUseCase(values).repository(), repository);

    // The cast gives null for any other type, so this pins the default to the stub repository.
    EXPECT_NE(std::dynamic_pointer_cast<StubCatalogRepository>(repository), nullptr);

    // Writing the repository leaves the use-case defaults on the default repository.
    setCatalogRepository(values, std::make_shared<RecordingCatalog>());
    EXPECT_NE(catalogRepository(values), repository);
    // Replacing the repository is therefore not enough to redirect a use case that comes from its
    // default; the test expects it to go on holding the first one.
    EXPECT_EQ(moviesUseCase(values).repository(), repository);
}

} // namespace
} // namespace Vantrel
