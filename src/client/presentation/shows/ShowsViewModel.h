#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/entities/show/RecentEpisodes.h"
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

/// Where the shows tab leads: a library show, a genre grid, a library-list grid (by the
/// list's card id) or the live-TV destination.
struct ShowsNavigationRoute {
    using Show = BrowseTitleRoute;
    using Genre = BrowseGenreRoute;
    using Library = BrowseLibraryRoute;
    using LiveTV = BrowseLiveTVRoute;
    std::variant<Show, Genre, Library, LiveTV> value;

    static ShowsNavigationRoute show(boost::uuids::uuid id, bool isInWatchlist) { return {Show{id, isInWatchlist}}; }
    static ShowsNavigationRoute genre(std::string name) { return {Genre{std::move(name)}}; }
    static ShowsNavigationRoute library(std::string cardID) { return {Library{std::move(cardID)}}; }
    static ShowsNavigationRoute liveTV() { return {LiveTV{}}; }

    friend bool operator==(const ShowsNavigationRoute&, const ShowsNavigationRoute&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::ShowsNavigationRoute> {
    std::size_t operator()(const Vantrel::ShowsNavigationRoute& route) const noexcept { return Vantrel::hashBrowseRoute(route.value); }
};

namespace Vantrel {

/// What the shows tab asks of its screen model.
struct ShowsAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct ShowSelected {
        boost::uuids::uuid id;
        bool operator==(const ShowSelected&) const = default;
    };
    using GenreSelected = BrowseGenreSelected;
    struct LibraryListSelected {
        ShowGenreLibraryList list;
        bool operator==(const LibraryListSelected&) const = default;
    };
    using FeaturedCollectionSelected = BrowseFeaturedCollectionSelected;
    using Refresh = BrowseRefresh;
    struct LoadNextRecentPage {
        bool operator==(const LoadNextRecentPage&) const = default;
    };
    struct LiveTVSelected {
        bool operator==(const LiveTVSelected&) const = default;
    };
    std::variant<ShowSelected, GenreSelected, LibraryListSelected, FeaturedCollectionSelected, Load, Appear, Refresh,
                 LoadNextRecentPage, LiveTVSelected, Disappear>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 10> caseNames{
        "showSelected", "genreSelected", "libraryListSelected", "featuredCollectionSelected", "load",
        "appear",       "refresh",       "loadNextRecentPage",  "liveTVSelected",             "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static ShowsAction showSelected(boost::uuids::uuid id) { return {ShowSelected{id}}; }
    static ShowsAction genreSelected(std::string name) { return {GenreSelected{std::move(name)}}; }
    static ShowsAction libraryListSelected(ShowGenreLibraryList list) { return {LibraryListSelected{list}}; }
    static ShowsAction featuredCollectionSelected(std::string cardID)
    {
        return {FeaturedCollectionSelected{std::move(cardID)}};
    }
    static ShowsAction load() { return {Load{}}; }
    static ShowsAction appear() { return {Appear{}}; }
    static ShowsAction refresh() { return {Refresh{}}; }
    static ShowsAction loadNextRecentPage() { return {LoadNextRecentPage{}}; }
    static ShowsAction liveTVSelected() { return {LiveTVSelected{}}; }
    static ShowsAction disappear() { return {Disappear{}}; }

    bool operator==(const ShowsAction&) const = default;
};

/// The screen model of the shows tab: the library's counts, a paged rail of recently updated
/// shows with their newest episodes, and routes for the chosen poster, genre, library list or
/// live TV.
///
/// A refresh requests the first recent-shows page and the counts at the same time and ends
/// when both have; `load` and `refresh` always refresh, `appear` until both have loaded once
/// (an empty first page counts; a failed count does not, so the next `appear` refreshes again).
/// A failed page shows its description and keeps paging; a failed count is logged only. Every
/// route is emitted with `dropIfRouteMatchesTail`, and a chosen poster always says it is not in
/// the watchlist. Main thread only; hold it through `std::shared_ptr`.
class ShowsViewModel final : public Architecture::ViewModel<ShowsViewModel, ShowsAction>,
                             public Architecture::NavigationEventHandling<ShowsViewModel, ShowsNavigationRoute> {
public:
    static constexpr std::string_view typeName = "ShowsViewModel";
    static constexpr std::int64_t defaultRecentShowsPerPage = 10;
    static constexpr std::int64_t defaultRecentEpisodesPerShow = 3;

    /// Reads the shows and library-status use cases and the logger from the dependency values
    /// in force. No counts give 10 shows a page with 3 episodes each.
    explicit ShowsViewModel(std::optional<std::string> locale = std::nullopt,
                            std::optional<std::int64_t> recentShowsPerPage = std::nullopt,
                            std::optional<std::int64_t> recentEpisodesPerShow = std::nullopt);

    /// The last recent-shows failure's description.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const Architecture::Observable<std::vector<RecentEpisodesItem>>& recentShows() const noexcept
    {
        return recentShows_.items;
    }
    const Architecture::Observable<bool>& isLoadingRecentShows() const noexcept { return recentShows_.isLoading; }
    const Architecture::Observable<bool>& isLoadingLibraryStatus() const noexcept { return libraryStatus_.isLoading; }
    const Architecture::Observable<std::optional<LibraryStatus>>& libraryStatus() const noexcept
    {
        return libraryStatus_.status;
    }

    /// Whether the recent-show item at `index` coming into view makes the next page due;
    /// grants each page once until its load has ended.
    bool shouldLoadNextRecentPage(std::int64_t index);

    std::int64_t recentCurrentPage() const noexcept { return recentShows_.currentPage(); }
    bool recentHasMorePages() const noexcept { return recentShows_.hasMorePages(); }
    bool hasCompletedRecentShowsLoad() const noexcept { return hasCompletedRecentShowsLoad_; }
    bool hasCompletedLibraryStatusLoad() const noexcept { return libraryStatus_.hasCompletedLoad; }

    Architecture::Task<SideEffect> handleAction(ShowsAction action) override;

private:
    Architecture::Task<void> refreshShows(bool force);
    void emitRoute(ShowsNavigationRoute route);

    Architecture::DependencySnapshot<ShowsUseCaseKey> showsUseCase_;
    Architecture::DependencySnapshot<LibraryStatusUseCaseKey> libraryStatusUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    std::int64_t recentShowsPerPage_;
    std::int64_t recentEpisodesPerShow_;
    bool hasCompletedRecentShowsLoad_ = false;
    BrowseRefreshFlight refreshFlight_;
    LibraryStatusLoading libraryStatus_;
    PageNumberedList<RecentEpisodesItem> recentShows_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::ShowsViewModel, Vantrel::ShowsAction>;
