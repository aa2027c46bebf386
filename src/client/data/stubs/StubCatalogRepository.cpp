/*
 * Serves catalogue requests from values fixed at construction or assigned later by the owner. The
 * constructor turns a `Fixtures` into the public fields, filling absent titles with placeholders
 * and merging the sorted movie pages; after that the fetch operations only read. Most of them hand
 * the matching field to `copyOnMain`, which copies it once the main executor is reached, so an
 * assignment made before that moment shows in the answer. The two sorted lists look up a map
 * instead and fall back to an empty page. A returned task refers to the repository's own field, so
 * the repository has to outlive it.
 */
#include "client/data/stubs/StubCatalogRepository.h"

#include "client/data/stubs/StubCopies.h"

#include <boost/uuid/random_generator.hpp>

namespace Vantrel {

namespace {

using Architecture::Task;
using StubCopies::copyOnMain;

// The id is random on each call, but the constructor calls this at most once, so one repository
// keeps giving the same id while two repositories give different ones.
Movie placeholderCatalogMovie()
{
    return Movie(boost::uuids::random_generator()(), "Placeholder", 2024, 0, std::nullopt, std::nullopt, std::nullopt,
                 "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 {}, {}, {}, std::nullopt);
}

PersonDetail placeholderCatalogPerson()
{
    return PersonDetail(boost::uuids::random_generator()(), 1, "Placeholder Person", std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                        std::nullopt, std::nullopt);
}

Show placeholderCatalogShow()
{
    return Show(boost::uuids::random_generator()(), "Placeholder Show", std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, {}, {});
}

// Unlike the library titles, this one has a constant id, so placeholders from different
// repositories share it.
TMDBMovieDetail placeholderCatalogTMDBMovie()
{
    return TMDBMovieDetail(1, "Placeholder TMDB Movie", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, {},
                           {});
}

TMDBShowDetail placeholderCatalogTMDBShow()
{
    return TMDBShowDetail(1, "Placeholder TMDB Show", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt,
                          std::nullopt, std::nullopt, {}, {});
}

// Takes the given value out of the optional, or calls `make` when there is none. `make` runs only
// in the second case, so no random id is drawn for a title that was supplied. The optional stays
// engaged with a moved-from value and must not be read again.
template <class T, class Make>
T presentOr(std::optional<T>& given, Make make)
{
    return given ? std::move(*given) : make();
}

// Builds the map used by the sorted `fetchMovies`. With `allMovies` A, `topMovies` B and a given
// entry `top` → X, the result is `all` → A and `top` → X.
std::map<MovieLibrarySort, MovieListPage> derivedMovieLibraryPages(const StubCatalogRepository::Fixtures& fixtures)
{
    std::map<MovieLibrarySort, MovieListPage> pages{{MovieLibrarySort::all, fixtures.allMovies},
                                                    {MovieLibrarySort::top, fixtures.topMovies}};
    for (const auto& [sort, page] : fixtures.movieLibraryPages) {
        // A plain `insert` would leave the two starting entries in place and drop the given page
        // for the same order.
        pages.insert_or_assign(sort, page);
    }
    return pages;
}

} // namespace

// With default fixtures the movie map still holds two entries, both empty pages, while the show
// map holds none; callers get an empty page either way.
StubCatalogRepository::StubCatalogRepository() : StubCatalogRepository(Fixtures{}) {}

// Members are initialised in the order the class declares them, which puts `movieLibraryPages`
// after `topMovies` and `allMovies`. Those two are copied, not moved, because
// `derivedMovieLibraryPages` still reads them from `fixtures`. Only values that no later
// initialiser needs are moved out.
StubCatalogRepository::StubCatalogRepository(Fixtures fixtures)
    : movies(fixtures.movies), movie(presentOr(fixtures.movie, placeholderCatalogMovie)),
      person(presentOr(fixtures.person, placeholderCatalogPerson)), personMovieCredits(fixtures.personMovieCredits),
      personShowCredits(fixtures.personShowCredits),
      tmdbMovieDetail(presentOr(fixtures.tmdbMovieDetail, placeholderCatalogTMDBMovie)), shows(fixtures.shows),
      show(presentOr(fixtures.show, placeholderCatalogShow)),
      tmdbShowDetail(presentOr(fixtures.tmdbShowDetail, placeholderCatalogTMDBShow)), topMovies(fixtures.topMovies),
      allMovies(fixtures.allMovies), movieLibraryPages(derivedMovieLibraryPages(fixtures)),
      recentMovies(fixtures.recentMovies), latestReleaseMovies(fixtures.latestReleaseMovies),
      showLibraryPages(std::move(fixtures.showLibraryPages)), recentEpisodes(fixtures.recentEpisodes),
      searchResponse(std::move(fixtures.searchResponse)), libraryStatus(fixtures.libraryStatus)
{
}

// Not a coroutine itself: the unused arguments end with this call, and the task carries only a
// reference to the field.
Task<MovieListPage> StubCatalogRepository::fetchMovies(std::int64_t, std::int64_t, Locale) { return copyOnMain(movies); }

Task<MovieListPage> StubCatalogRepository::fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort sort)
{
    // The hop comes before the lookup so that the map is read on the executor where the owner may
    // change it.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto found = movieLibraryPages.find(sort);
    // The page is copied, so the stored entry survives repeated calls.
    co_return found != movieLibraryPages.end() ? found->second : emptyMovieListPage();
}

Task<MovieListPage> StubCatalogRepository::fetchMovies(std::string, std::int64_t, std::int64_t, Locale)
{
    return copyOnMain(movies);
}

// Reads the field, not the `top` entry of `movieLibraryPages`. That entry is a separate copy made
// at construction, so assigning `topMovies` later changes this answer but not the sorted list.
Task<MovieListPage> StubCatalogRepository::fetchTopMovies(std::int64_t, std::int64_t, Locale)
{
    return copyOnMain(topMovies);
}

Task<MovieListPage> StubCatalogRepository::fetchAllMovies(std::int64_t, std::int64_t, Locale,
                                                          std::optional<AllMoviesSortMode>)
{
    return copyOnMain(allMovies);
}

Task<MovieListPage> StubCatalogRepository::fetchRecentMovies(std::int64_t, std::int64_t, Locale)
{
    return copyOnMain(recentMovies);
}

Task<MovieListPage> StubCatalogRepository::fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale)
{
    return copyOnMain(latestReleaseMovies);
}

// The movie keeps its stored id, which need not equal the one asked for.
Task<Movie> StubCatalogRepository::fetchMovie(boost::uuids::uuid, Locale) { return copyOnMain(movie); }

Task<PersonDetail> StubCatalogRepository::fetchPerson(std::int64_t, Locale) { return copyOnMain(person); }

Task<PersonFilmographyPage> StubCatalogRepository::fetchPersonMovieCredits(std::int64_t, std::int64_t, std::int64_t,
                                                                           Locale)
{
    return copyOnMain(personMovieCredits);
}

Task<PersonFilmographyPage> StubCatalogRepository::fetchPersonShowCredits(std::int64_t, std::int64_t, std::int64_t,
                                                                          Locale)
{
    return copyOnMain(personShowCredits);
}

Task<TMDBMovieDetail> StubCatalogRepository::fetchTMDBMovieDetail(std::int64_t, Locale)
{
    return copyOnMain(tmdbMovieDetail);
}

Task<MovieListPage> StubCatalogRepository::fetchTrendingMovies(std::int64_t, Locale) { return copyOnMain(movies); }

Task<ShowListPage> StubCatalogRepository::fetchShows(std::int64_t, std::int64_t, Locale) { return copyOnMain(shows); }

Task<ShowListPage> StubCatalogRepository::fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort sort)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const auto found = showLibraryPages.find(sort);
    // No order has a built-in entry here, so one that the fixtures left out gives the empty page,
    // even when `shows` is filled.
    co_return found != showLibraryPages.end() ? found->second : emptyShowListPage();
}

Task<ShowListPage> StubCatalogRepository::fetchShows(std::string, std::int64_t, std::int64_t, Locale)
{
    return copyOnMain(shows);
}

Task<RecentEpisodesPage> StubCatalogRepository::fetchRecentEpisodes(std::optional<std::int64_t>,
                                                                    std::optional<std::int64_t>,
                                                                    std::optional<std::int64_t>,
                                                                    std::optional<std::int64_t>, Locale)
{
    return copyOnMain(recentEpisodes);
}

Task<Show> StubCatalogRepository::fetchShow(boost::uuids::uuid, Locale) { return copyOnMain(show); }

// Asking for id 42 without a given fixture still returns the placeholder with id 1.
Task<TMDBShowDetail> StubCatalogRepository::fetchTMDBShowDetail(std::int64_t, Locale)
{
    return copyOnMain(tmdbShowDetail);
}

Task<SearchResponse> StubCatalogRepository::search(std::string, std::optional<std::int64_t>, Locale,
                                                   std::vector<SearchMediaType>)
{
    return copyOnMain(searchResponse);
}

Task<LibraryStatus> StubCatalogRepository::fetchLibraryStatus() { return copyOnMain(libraryStatus); }

} // namespace Vantrel
