#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/admin/LibraryStatus.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/MovieListPage.h"
#include "client/domain/entities/movie/PersonDetail.h"
#include "client/domain/entities/movie/PersonFilmographyPage.h"
#include "client/domain/entities/movie/SearchResult.h"
#include "client/domain/entities/movie/TMDBMovieDetail.h"
#include "client/domain/entities/show/RecentEpisodes.h"
#include "client/domain/entities/show/Show.h"
#include "client/domain/entities/show/ShowListItem.h"
#include "client/domain/entities/show/TMDBShowDetail.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The orders of the movie library; the raw values are the path segments of the server's
/// library lists.
enum class MovieLibrarySort { all, top, libraryPopular, highestGrossing, mostVoted, byRuntime };
/// The orders of the show library.
enum class ShowLibrarySort { all, top, libraryPopular, mostBingeWatched, mostVoted, byRuntime };
/// How the complete movie list is ordered; carried by `fetchAllMovies`, never sent.
enum class AllMoviesSortMode { default_, spanish };

/// "all", "top", "library-popular", "highest-grossing", "most-voted", "by-runtime".
std::string_view rawValue(MovieLibrarySort sort) noexcept;
/// "all", "top", "library-popular", "most-binge-watched", "most-voted", "by-runtime".
std::string_view rawValue(ShowLibrarySort sort) noexcept;
/// "default", "spanish".
std::string_view rawValue(AllMoviesSortMode mode) noexcept;

/// The case whose raw value is exactly `text` (letter case included), or none.
std::optional<MovieLibrarySort> movieLibrarySortFromRawValue(std::string_view text) noexcept;
std::optional<ShowLibrarySort> showLibrarySortFromRawValue(std::string_view text) noexcept;
std::optional<AllMoviesSortMode> allMoviesSortModeFromRawValue(std::string_view text) noexcept;

/// Every case in declaration order.
inline constexpr std::array<MovieLibrarySort, 6> allMovieLibrarySorts{
    MovieLibrarySort::all,      MovieLibrarySort::top,       MovieLibrarySort::libraryPopular,
    MovieLibrarySort::highestGrossing, MovieLibrarySort::mostVoted, MovieLibrarySort::byRuntime};
inline constexpr std::array<ShowLibrarySort, 6> allShowLibrarySorts{
    ShowLibrarySort::all,       ShowLibrarySort::top,      ShowLibrarySort::libraryPopular,
    ShowLibrarySort::mostBingeWatched, ShowLibrarySort::mostVoted, ShowLibrarySort::byRuntime};

/// The one contract through which the client reads the catalogue: library movies and shows in
/// several orders, details, people and their credits, movie-database details, trending movies,
/// recent episodes, search and the library's counts.
///
/// Every operation is entered on the main executor and suspends there while its request is in
/// flight; calls may overlap. Page, per and ids are passed on unchecked; a locale is a locale
/// identifier. An implementation's failures (network, decoding, cancellation) reach the caller
/// unchanged.
///
/// The operations that are not pure have defaults for implementations that do not serve them:
/// the sorted movie list serves `all` and `top` through `fetchAllMovies` and `fetchTopMovies`
/// and fails with `AppError::notFound()` for every other order; the sorted show list, people,
/// credits and movie-database details fail with `AppError::notFound()`.
class CatalogRepository {
public:
    using Locale = std::optional<std::string>;

    virtual ~CatalogRepository() = default;

    virtual Architecture::Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale) = 0;
    virtual Architecture::Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                          MovieLibrarySort sort);
    virtual Architecture::Task<MovieListPage> fetchMovies(std::string genre, std::int64_t page, std::int64_t per,
                                                          Locale locale) = 0;
    virtual Architecture::Task<MovieListPage> fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale) = 0;
    virtual Architecture::Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                             std::optional<AllMoviesSortMode> mode) = 0;
    virtual Architecture::Task<MovieListPage> fetchRecentMovies(std::int64_t page, std::int64_t per,
                                                                Locale locale) = 0;
    virtual Architecture::Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t page, std::int64_t per,
                                                                       Locale locale) = 0;
    virtual Architecture::Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) = 0;
    virtual Architecture::Task<PersonDetail> fetchPerson(std::int64_t tmdbPersonID, Locale locale);
    virtual Architecture::Task<PersonFilmographyPage> fetchPersonMovieCredits(std::int64_t tmdbPersonID,
                                                                              std::int64_t page, std::int64_t per,
                                                                              Locale locale);
    virtual Architecture::Task<PersonFilmographyPage> fetchPersonShowCredits(std::int64_t tmdbPersonID,
                                                                             std::int64_t page, std::int64_t per,
                                                                             Locale locale);
    virtual Architecture::Task<TMDBMovieDetail> fetchTMDBMovieDetail(std::int64_t tmdbID, Locale locale);
    virtual Architecture::Task<MovieListPage> fetchTrendingMovies(std::int64_t page, Locale locale) = 0;
    virtual Architecture::Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale) = 0;
    virtual Architecture::Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale,
                                                        ShowLibrarySort sort);
    virtual Architecture::Task<ShowListPage> fetchShows(std::string genre, std::int64_t page, std::int64_t per,
                                                        Locale locale) = 0;
    virtual Architecture::Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t> page,
                                                                       std::optional<std::int64_t> per,
                                                                       std::optional<std::int64_t> limit,
                                                                       std::optional<std::int64_t> episodes,
                                                                       Locale locale) = 0;
    virtual Architecture::Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) = 0;
    virtual Architecture::Task<TMDBShowDetail> fetchTMDBShowDetail(std::int64_t tmdbID, Locale locale);
    virtual Architecture::Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit,
                                                      Locale locale, std::vector<SearchMediaType> types) = 0;
    virtual Architecture::Task<LibraryStatus> fetchLibraryStatus() = 0;

    /// `fetchAllMovies` with no mode.
    Architecture::Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale);
};

} // namespace Vantrel
