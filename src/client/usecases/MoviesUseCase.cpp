/*
 * Fetches movie lists, single movies and library totals from the catalogue repository, with log
 * text for each outcome. The methods are plain functions, not coroutines: each packs its arguments
 * into lambdas and returns the task made by the shared `run` shape, or delegates to a sibling that
 * does. Because a method returns while its task may still be pending, the lambdas capture by copy;
 * references to parameters or locals would dangle. Paging values are passed on without range
 * checks.
 */
#include "client/usecases/MoviesUseCase.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;
using CatalogUseCaseShape::localeText;
using std::to_string;

namespace {

std::string countText(std::size_t count) { return to_string(count); }

} // namespace

// The repository must not be null, since the fetch lambdas dereference it without a check.
MoviesUseCase::MoviesUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

// The count in the success line is the number of items on the returned page, not a total: page 3
// with `per` 20 and 7 items left logs "Fetched 7 movies". The lambda holds its own shared pointer
// to the repository, so it does not depend on this object for it.
Task<MovieListPage> MoviesUseCase::fetchList(std::int64_t page, std::int64_t per, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchList(page:per:locale:)",
        [=] { return "Fetching movies page=" + to_string(page) + " per=" + to_string(per) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchMovies(page, per, locale); },
        [](const MovieListPage& result) { return "Fetched " + countText(result.items.size()) + " movies"; },
        "Fetching movies cancelled", [] { return std::string("Failed fetching movies: "); });
}

// The ID appears only in the start line, while success logs the returned title and the failure
// text names neither. Matching a failure to its movie therefore needs the preceding start line.
Task<Movie> MoviesUseCase::fetchDetail(boost::uuids::uuid id, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchDetail(id:locale:)",
        [=] { return "Fetching movie detail for id: " + AccountCoding::uuidText(id) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchMovie(id, locale); },
        [](const Movie& movie) { return "Fetched movie detail for: " + movie.title; }, "Fetching movie detail cancelled",
        [] { return std::string("Failed fetching movie detail: "); });
}

// Takes an integer TMDB ID, not the UUID used by `fetchDetail`, and returns a different detail
// type, so the two are not interchangeable.
Task<TMDBMovieDetail> MoviesUseCase::fetchTMDBDetail(std::int64_t tmdbID, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchTMDBDetail(tmdbID:locale:)",
        [=] { return "Fetching TMDB movie detail for tmdbID: " + to_string(tmdbID) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchTMDBMovieDetail(tmdbID, locale); },
        [](const TMDBMovieDetail& detail) { return "Fetched TMDB movie detail for: " + detail.title; },
        "Fetching TMDB movie detail cancelled", [] { return std::string("Failed fetching TMDB movie detail: "); });
}

Task<MovieListPage> MoviesUseCase::fetchRecent(std::int64_t page, std::int64_t per, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchRecent(page:per:locale:)",
        [=] {
            return "Fetching recent movies page=" + to_string(page) + " per=" + to_string(per) + " locale=" +
                   localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchRecentMovies(page, per, locale); },
        [](const MovieListPage& result) { return "Fetched " + countText(result.items.size()) + " recent movies"; },
        "Fetching recent movies cancelled", [] { return std::string("Failed fetching recent movies: "); });
}

// The sort is named in all four log texts, including cancellation and failure, because several
// listings can run through this method. That is why those two are lambdas here and not fixed text.
Task<MovieListPage> MoviesUseCase::fetchLibrary(std::int64_t page, std::int64_t per, Locale locale,
                                                MovieLibrarySort sort) const
{
    // The lambdas copy this view, not its characters, so `rawValue` must return text that outlives
    // the task. It is turned into a `std::string` wherever it is joined, as `+` does not accept a
    // string and a view before C++26.
    const std::string_view sortText = rawValue(sort);
    return CatalogUseCaseShape::run(
        log_, "fetchLibrary(page:per:locale:sort:)",
        [=] {
            return "Fetching movie library sort=" + std::string(sortText) + " page=" + to_string(page) +
                   " per=" + to_string(per) + " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchMovies(page, per, locale, sort); },
        [=](const MovieListPage& result) {
            return "Fetched " + countText(result.items.size()) + " movie library items for sort " + std::string(sortText);
        },
        [=] { return "Fetching movie library sort " + std::string(sortText) + " cancelled"; },
        [=] { return "Failed fetching movie library sort " + std::string(sortText) + ": "; });
}

// Runs through `fetchLibrary`, so its log lines carry that function's name and the sort value;
// searching the log for "fetchTop" finds nothing from here.
Task<MovieListPage> MoviesUseCase::fetchTop(std::int64_t page, std::int64_t per, Locale locale) const
{
    return fetchLibrary(page, per, std::move(locale), MovieLibrarySort::top);
}

Task<MovieListPage> MoviesUseCase::fetchAll(std::int64_t page, std::int64_t per, Locale locale,
                                            std::optional<AllMoviesSortMode> mode) const
{
    // An absent mode is written as "-", so the start line keeps its `mode=` field. The text is an
    // owned string, so the lambda's copy does not depend on this local.
    const std::string modeText = mode ? std::string(rawValue(*mode)) : "-";
    return CatalogUseCaseShape::run(
        log_, "fetchAll(page:per:locale:mode:)",
        [=] {
            return "Fetching all movies page=" + to_string(page) + " per=" + to_string(per) + " locale=" +
                   localeText(locale) + " mode=" + modeText;
        },
        [=, repository = repository_] { return repository->fetchMovies(page, per, locale, MovieLibrarySort::all); },
        [](const MovieListPage& result) { return "Fetched " + countText(result.items.size()) + " all movies"; },
        "Fetching all movies cancelled", [] { return std::string("Failed fetching all movies: "); });
}

// The explicit `std::nullopt` selects the four-argument overload, so this does not call itself;
// the start line then ends in "mode=-".
Task<MovieListPage> MoviesUseCase::fetchAll(std::int64_t page, std::int64_t per, Locale locale) const
{
    return fetchAll(page, per, std::move(locale), std::nullopt);
}

Task<MovieListPage> MoviesUseCase::fetchLatestReleases(std::int64_t page, std::int64_t per, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchLatestReleases(page:per:locale:)",
        [=] {
            return "Fetching latest release movies page=" + to_string(page) + " per=" + to_string(per) +
                   " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchLatestReleaseMovies(page, per, locale); },
        [](const MovieListPage& result) {
            return "Fetched " + countText(result.items.size()) + " latest release movies";
        },
        "Fetching latest release movies cancelled", [] { return std::string("Failed fetching latest release movies: "); });
}

// Takes no page size, so the number of items per page is left to the repository.
Task<MovieListPage> MoviesUseCase::fetchTrending(std::int64_t page, Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchTrending(page:locale:)",
        [=] { return "Fetching trending movies page=" + to_string(page) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchTrendingMovies(page, locale); },
        [](const MovieListPage& result) { return "Fetched " + countText(result.items.size()) + " trending movies"; },
        "Fetching trending movies cancelled", [] { return std::string("Failed fetching trending movies: "); });
}

// Each lambda that names the genre holds its own copy of the string, since they are invoked
// separately. Passing a string first selects the genre overload of `fetchMovies`; `fetchLibrary`
// reaches another four-argument overload by passing the page first and a sort last. An empty genre
// is forwarded as it is.
Task<MovieListPage> MoviesUseCase::fetchGenre(std::string genre, std::int64_t page, std::int64_t per,
                                              Locale locale) const
{
    return CatalogUseCaseShape::run(
        log_, "fetchGenre(_:page:per:locale:)",
        [=] {
            return "Fetching movies for genre=" + genre + " page=" + to_string(page) + " per=" + to_string(per) +
                   " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchMovies(genre, page, per, locale); },
        [=](const MovieListPage& result) {
            return "Fetched " + countText(result.items.size()) + " movies for genre " + genre;
        },
        [=] { return "Fetching movies for genre " + genre + " cancelled"; },
        [=] { return "Failed fetching movies for genre " + genre + ": "; });
}

// Calls made through the generic interface are logged as `fetchList`. `input` is owned by this
// call, so its locale can be moved out.
Task<MovieListPage> MoviesUseCase::callAsFunction(ListInput input)
{
    return fetchList(input.page, input.per, std::move(input.locale));
}

LibraryStatusUseCase::LibraryStatusUseCase(std::shared_ptr<CatalogRepository> repository,
                                           std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

// Names `Cancellation::converted` explicitly, whereas the movie methods leave that argument at the
// default of `run`; keep this in mind before copying a call from one class to the other. The
// success line reports both totals, for example "Fetched library status movies=120 shows=35".
Task<LibraryStatus> LibraryStatusUseCase::fetchLibraryStatus() const
{
    return CatalogUseCaseShape::run(
        log_, "fetchLibraryStatus()", "Fetching library status", [=, repository = repository_] { return repository->fetchLibraryStatus(); },
        [](const LibraryStatus& status) {
            return "Fetched library status movies=" + to_string(status.movies) + " shows=" + to_string(status.shows);
        },
        "", [] { return std::string("Failed fetching library status: "); },
        CatalogUseCaseShape::Cancellation::converted);
}

// The empty tuple stands for "no input" in the generic interface and is ignored.
Task<LibraryStatus> LibraryStatusUseCase::callAsFunction(std::tuple<>) { return fetchLibraryStatus(); }

} // namespace Vantrel
