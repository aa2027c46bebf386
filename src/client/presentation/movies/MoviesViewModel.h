#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/entities/movie/MovieListPage.h"
#include "client/presentation/browse/BrowseRefreshFlight.h"
#include "client/presentation/browse/BrowseTabCases.h"
#include "client/presentation/browse/GenreLibraryList.h"
#include "client/presentation/browse/LibraryStatusLoading.h"
#include "client/presentation/browse/PageNumberedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// Where the movies tab leads: a library movie, a genre grid or a library-list grid (by the
/// list's card id).
struct MoviesNavigationRoute {
    using Movie = BrowseTitleRoute;
    using Genre = BrowseGenreRoute;
    using Library = BrowseLibraryRoute;
    std::variant<Movie, Genre, Library> value;

    static MoviesNavigationRoute movie(boost::uuids::uuid id, bool isInWatchlist) { return {Movie{id, isInWatchlist}}; }
    static MoviesNavigationRoute genre(std::string name) { return {Genre{std::move(name)}}; }
    static MoviesNavigationRoute library(std::string cardID) { return {Library{std::move(cardID)}}; }

    friend bool operator==(const MoviesNavigationRoute&, const MoviesNavigationRoute&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MoviesNavigationRoute> {
    std::size_t operator()(const Vantrel::MoviesNavigationRoute& route) const noexcept { return Vantrel::hashBrowseRoute(route.value); }
};

namespace Vantrel {

/// What the movies tab asks of its screen model.
struct MoviesAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct MovieSelected {
        boost::uuids::uuid id;
        bool operator==(const MovieSelected&) const = default;
    };
    using GenreSelected = BrowseGenreSelected;
    struct LibraryListSelected {
        MovieGenreLibraryList list;
        bool operator==(const LibraryListSelected&) const = default;
    };
    using FeaturedCollectionSelected = BrowseFeaturedCollectionSelected;
    using Refresh = BrowseRefresh;
    struct LoadNextLatestReleasePage {
        bool operator==(const LoadNextLatestReleasePage&) const = default;
    };
    std::variant<MovieSelected, GenreSelected, LibraryListSelected, FeaturedCollectionSelected, Load, Appear, Refresh,
                 LoadNextLatestReleasePage, Disappear>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 9> caseNames{
        "movieSelected", "genreSelected", "libraryListSelected",       "featuredCollectionSelected", "load",
        "appear",        "refresh",       "loadNextLatestReleasePage", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static MoviesAction movieSelected(boost::uuids::uuid id) { return {MovieSelected{id}}; }
    static MoviesAction genreSelected(std::string name) { return {GenreSelected{std::move(name)}}; }
    static MoviesAction libraryListSelected(MovieGenreLibraryList list) { return {LibraryListSelected{list}}; }
    static MoviesAction featuredCollectionSelected(std::string cardID)
    {
        return {FeaturedCollectionSelected{std::move(cardID)}};
    }
    static MoviesAction load() { return {Load{}}; }
    static MoviesAction appear() { return {Appear{}}; }
    static MoviesAction refresh() { return {Refresh{}}; }
    static MoviesAction loadNextLatestReleasePage() { return {LoadNextLatestReleasePage{}}; }
    static MoviesAction disappear() { return {Disappear{}}; }

    bool operator==(const MoviesAction&) const = default;
};

/// The screen model of the movies tab: the library's counts, a paged rail of the latest
/// releases, and routes for the chosen poster, genre or library list.
///
/// A refresh loads the first latest-release page and then the counts, one after the other;
/// `load` and `refresh` always refresh, `appear` only while neither has anything. A failed
/// page shows its description and keeps paging (the next trigger asks for it again); a failed
/// count is logged only. Every route is emitted with `dropIfRouteMatchesTail`, and a chosen
/// poster always says it is not in the watchlist. Main thread only; hold it through
/// `std::shared_ptr`.
class MoviesViewModel final : public Architecture::ViewModel<MoviesViewModel, MoviesAction>,
                              public Architecture::NavigationEventHandling<MoviesViewModel, MoviesNavigationRoute> {
public:
    static constexpr std::string_view typeName = "MoviesViewModel";
    static constexpr std::int64_t defaultLatestReleasePageSize = 20;

    /// Reads the movies and library-status use cases and the logger from the dependency
    /// values in force. No page size gives 20.
    explicit MoviesViewModel(std::optional<std::string> locale = std::nullopt,
                             std::optional<std::int64_t> latestReleasePageSize = std::nullopt);

    /// The last latest-release failure's description.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const Architecture::Observable<std::vector<MovieListItem>>& latestReleaseMovies() const noexcept
    {
        return latestReleases_.items;
    }
    const Architecture::Observable<bool>& isLoadingLatestReleaseMovies() const noexcept
    {
        return latestReleases_.isLoading;
    }
    const Architecture::Observable<bool>& isLoadingLibraryStatus() const noexcept { return libraryStatus_.isLoading; }
    const Architecture::Observable<std::optional<LibraryStatus>>& libraryStatus() const noexcept
    {
        return libraryStatus_.status;
    }

    /// Whether the latest-release item at `index` coming into view makes the next page due;
    /// grants each page once until its load has ended.
    bool shouldLoadNextLatestReleasePage(std::int64_t index);

    std::int64_t latestReleaseCurrentPage() const noexcept { return latestReleases_.currentPage(); }
    bool latestReleaseHasMorePages() const noexcept { return latestReleases_.hasMorePages(); }

    Architecture::Task<SideEffect> handleAction(MoviesAction action) override;

private:
    Architecture::Task<void> refreshMovies(bool force);
    void emitRoute(MoviesNavigationRoute route);

    Architecture::DependencySnapshot<MoviesUseCaseKey> moviesUseCase_;
    Architecture::DependencySnapshot<LibraryStatusUseCaseKey> libraryStatusUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    std::int64_t latestReleasePageSize_;
    BrowseRefreshFlight refreshFlight_;
    LibraryStatusLoading libraryStatus_;
    PageNumberedList<MovieListItem> latestReleases_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::MoviesViewModel, Vantrel::MoviesAction>;
