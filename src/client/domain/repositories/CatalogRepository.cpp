/*
 * Translates the library's sort orders to and from their texts and supplies default bodies for the
 * catalogue reads an implementation may leave out. One table per enum serves both directions,
 * indexed by the enum's numeric value. Each default method hops to the main executor first; the
 * movie lists then forward to virtual methods the implementation provides, while the remaining
 * defaults fail with `AppError::notFound()`.
 */
#include "client/domain/repositories/CatalogRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// Entry i must be the text of the enumerator whose value is i, because both directions cast
// between index and enum. `highestGrossing` is declared fourth, so it has value 3 and reads
// "highest-grossing". Adding or moving a case in the header needs the same change here.
constexpr std::array<std::string_view, 6> movieSortTexts{"all",        "top",        "library-popular",
                                                         "highest-grossing", "most-voted", "by-runtime"};
// Differs from the movie table only at index 3, so a text such as "top" is valid for both enums
// and the function called decides which one results.
constexpr std::array<std::string_view, 6> showSortTexts{"all",          "top",        "library-popular",
                                                        "most-binge-watched", "most-voted", "by-runtime"};
constexpr std::array<std::string_view, 2> sortModeTexts{"default", "spanish"};

// `E` appears in no parameter, so callers must name it, while `N` is deduced from the table.
// "most-voted" matches at i = 4 and becomes the enumerator with value 4; a text that matches no
// entry gives none.
template <class E, std::size_t N>
std::optional<E> caseNamed(const std::array<std::string_view, N>& texts, std::string_view text) noexcept
{
    for (std::size_t i = 0; i < N; ++i) {
        if (texts[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace

// The index is unchecked: `sort` must hold a declared case, as a value of 6 or more would read
// past the table.
std::string_view rawValue(MovieLibrarySort sort) noexcept { return movieSortTexts[static_cast<std::size_t>(sort)]; }
std::string_view rawValue(ShowLibrarySort sort) noexcept { return showSortTexts[static_cast<std::size_t>(sort)]; }
std::string_view rawValue(AllMoviesSortMode mode) noexcept { return sortModeTexts[static_cast<std::size_t>(mode)]; }

std::optional<MovieLibrarySort> movieLibrarySortFromRawValue(std::string_view text) noexcept
{
    return caseNamed<MovieLibrarySort>(movieSortTexts, text);
}
std::optional<ShowLibrarySort> showLibrarySortFromRawValue(std::string_view text) noexcept
{
    return caseNamed<ShowLibrarySort>(showSortTexts, text);
}
std::optional<AllMoviesSortMode> allMoviesSortModeFromRawValue(std::string_view text) noexcept
{
    return caseNamed<AllMoviesSortMode>(sortModeTexts, text);
}

Task<MovieListPage> CatalogRepository::fetchMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                   MovieLibrarySort sort)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    switch (sort) {
    case MovieLibrarySort::all:
        co_return co_await fetchAllMovies(page, per, std::move(locale), std::nullopt);
    case MovieLibrarySort::top:
        co_return co_await fetchTopMovies(page, per, std::move(locale));
    // The four orders from `libraryPopular` on end here; an implementation that serves them
    // overrides this overload.
    default:
        throw AppError::notFound();
    }
}

Task<MovieListPage> CatalogRepository::fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The explicit `std::nullopt` selects the virtual four-argument overload; without it the call
    // would resolve to this method again and recurse without end.
    co_return co_await fetchAllMovies(page, per, std::move(locale), std::nullopt);
}

Task<PersonDetail> CatalogRepository::fetchPerson(std::int64_t, Locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The `co_await` above already makes this a coroutine, so the throw goes to the task's promise
    // and no `co_return` is needed.
    throw AppError::notFound();
}

Task<PersonFilmographyPage> CatalogRepository::fetchPersonMovieCredits(std::int64_t, std::int64_t, std::int64_t,
                                                                       Locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    throw AppError::notFound();
}

Task<PersonFilmographyPage> CatalogRepository::fetchPersonShowCredits(std::int64_t, std::int64_t, std::int64_t,
                                                                      Locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    throw AppError::notFound();
}

Task<TMDBMovieDetail> CatalogRepository::fetchTMDBMovieDetail(std::int64_t, Locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    throw AppError::notFound();
}

Task<ShowListPage> CatalogRepository::fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    throw AppError::notFound();
}

Task<TMDBShowDetail> CatalogRepository::fetchTMDBShowDetail(std::int64_t, Locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    throw AppError::notFound();
}

} // namespace Vantrel
