/*
 * Supplies the values that the catalogue's dependency keys give when nothing has been registered
 * for them. They come in two parallel families: defaults stand on a fixture-backed stub, composed
 * fallbacks on a repository whose operations all refuse. The use-case keys don't create a
 * repository themselves; they take the instance shared for `CatalogRepositoryKey`, so the use
 * cases of one family work on the same object. A failure from the fallback family therefore starts
 * in the refusing repository and reaches the caller through the use case.
 */
#include "client/app/CatalogDependencyKeys.h"

#include "client/data/stubs/StubCatalogRepository.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/support/UnavailableDefault.h"


namespace Vantrel {

namespace {

using Architecture::Task;

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableCatalogRepository final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    // The using-declarations above matter here: an override hides the base overloads of the same
    // name, so an overload that isn't overridden would vanish for callers holding this class.
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { return refuse<MovieListPage>(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort) override
    {
        return refuse<MovieListPage>();
    }
    // Takes four arguments like the sorted overload, so the leading string is what tells the two
    // calls apart.
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override
    {
        return refuse<MovieListPage>();
    }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { return refuse<MovieListPage>(); }
    // An absent sort mode and a given one end in the same refusal.
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        return refuse<MovieListPage>();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override
    {
        return refuse<MovieListPage>();
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override
    {
        return refuse<MovieListPage>();
    }
    // The result type is spelled out in each call because `refuse` has no argument from which it
    // could be deduced.
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { return refuse<Movie>(); }
    Task<PersonDetail> fetchPerson(std::int64_t, Locale) override { return refuse<PersonDetail>(); }
    Task<PersonFilmographyPage> fetchPersonMovieCredits(std::int64_t, std::int64_t, std::int64_t, Locale) override
    {
        return refuse<PersonFilmographyPage>();
    }
    Task<PersonFilmographyPage> fetchPersonShowCredits(std::int64_t, std::int64_t, std::int64_t, Locale) override
    {
        return refuse<PersonFilmographyPage>();
    }
    Task<TMDBMovieDetail> fetchTMDBMovieDetail(std::int64_t, Locale) override { return refuse<TMDBMovieDetail>(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { return refuse<MovieListPage>(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { return refuse<ShowListPage>(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort) override
    {
        return refuse<ShowListPage>();
    }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override
    {
        return refuse<ShowListPage>();
    }
    // None of the optional numbers is checked, so a nonsensical combination gives the unavailable
    // error, not a validation error.
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        return refuse<RecentEpisodesPage>();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { return refuse<Show>(); }
    Task<TMDBShowDetail> fetchTMDBShowDetail(std::int64_t, Locale) override { return refuse<TMDBShowDetail>(); }
    // An empty query fails as well; it isn't answered with an empty response.
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale,
                                std::vector<SearchMediaType>) override
    {
        return refuse<SearchResponse>();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { return refuse<LibraryStatus>(); }

private:
    // The one place that holds the error text, so the operations can't drift apart in what they
    // report. A new override should return through here too.
    template <class T>
    static Task<T> refuse()
    {
        return refuseUnavailable<T>("Catalog repository is unavailable.");
    }
};

// Asks for the shared instance because `CatalogRepositoryKey::defaultValue()` makes a new stub at
// each call; calling that directly would give each use case a repository of its own.
std::shared_ptr<CatalogRepository> sharedCatalogDefault()
{
    return Architecture::detail::sharedDefaultValue<CatalogRepositoryKey>();
}

} // namespace

// Does no caching itself: two direct calls give two separate stubs. Sharing happens in the
// dependency container's helper.
CatalogRepositoryKey::Value CatalogRepositoryKey::defaultValue()
{
    return std::make_shared<StubCatalogRepository>();
}

// Also makes a new object per call, but the class has no state, so separate instances behave
// alike.
CatalogRepositoryKey::Value CatalogRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableCatalogRepository>();
}

MoviesUseCaseKey::Value MoviesUseCaseKey::defaultValue()
{
    return MoviesUseCase(sharedCatalogDefault(), makeUseCaseDefaultLogger());
}

// Must stay on the composed fallback of the repository key; taking `sharedCatalogDefault()` here
// would let a composed application show fixture movies as if they were real.
MoviesUseCaseKey::Value MoviesUseCaseKey::composedFallbackValue()
{
    return MoviesUseCase(Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>(), makeUseCaseDefaultLogger());
}

ShowsUseCaseKey::Value ShowsUseCaseKey::defaultValue()
{
    return ShowsUseCase(sharedCatalogDefault(), makeUseCaseDefaultLogger());
}

ShowsUseCaseKey::Value ShowsUseCaseKey::composedFallbackValue()
{
    return ShowsUseCase(Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>(), makeUseCaseDefaultLogger());
}

// People have no repository of their own: the person and credit calls belong to the catalogue
// repository, hence the same shared default.
PeopleUseCaseKey::Value PeopleUseCaseKey::defaultValue()
{
    return PeopleUseCase(sharedCatalogDefault(), makeUseCaseDefaultLogger());
}

PeopleUseCaseKey::Value PeopleUseCaseKey::composedFallbackValue()
{
    return PeopleUseCase(Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>(), makeUseCaseDefaultLogger());
}

SearchUseCaseKey::Value SearchUseCaseKey::defaultValue()
{
    return SearchUseCase(sharedCatalogDefault(), makeUseCaseDefaultLogger());
}

// A search made through this value fails with the catalogue's message, since the refusing
// repository knows nothing of which use case called it.
SearchUseCaseKey::Value SearchUseCaseKey::composedFallbackValue()
{
    return SearchUseCase(Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>(), makeUseCaseDefaultLogger());
}

LibraryStatusUseCaseKey::Value LibraryStatusUseCaseKey::defaultValue()
{
    return LibraryStatusUseCase(sharedCatalogDefault(), makeUseCaseDefaultLogger());
}

// Needs its own fallback although the repository key has one: without it, this key would have no
// value built over the refusing repository.
LibraryStatusUseCaseKey::Value LibraryStatusUseCaseKey::composedFallbackValue()
{
    return LibraryStatusUseCase(Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>(), makeUseCaseDefaultLogger());
}

} // namespace Vantrel
