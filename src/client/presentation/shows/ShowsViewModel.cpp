/*
 * Runs the shows tab: actions come in through `handleAction` and become either a navigation route
 * or a load. Loads fill two parts, the paged recent shows and the library counts, and
 * `refreshShows` starts both inside one refresh flight. Two completion flags, one for each part,
 * decide whether an `appear` still has work to do. Later pages bypass the flight and go straight
 * to the paged list.
 */
#include "client/presentation/shows/ShowsViewModel.h"

#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/TaskGroup.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;

// `recentShows_` is built from `logger_` and `errorMessage`, so both must stay declared before it
// in the class. Its callbacks capture `this` and read the locale and page sizes when a page is
// fetched.
ShowsViewModel::ShowsViewModel(std::optional<std::string> locale, std::optional<std::int64_t> recentShowsPerPage,
                               std::optional<std::int64_t> recentEpisodesPerShow)
    : locale_(std::move(locale)),
      recentShowsPerPage_(recentShowsPerPage.value_or(defaultRecentShowsPerPage)),
      recentEpisodesPerShow_(recentEpisodesPerShow.value_or(defaultRecentEpisodesPerShow)),
      recentShows_(PageNumberedListRules{.cancellationLine = "Recent shows request cancelled",
                                         .failurePrefix = "Failed loading recent shows: "},
                   logger_(), errorMessage,
                   [this](std::int64_t page) {
                       return showsUseCase_().fetchRecentEpisodes(page, recentShowsPerPage_, recentEpisodesPerShow_,
                                                                  locale_);
                   },
                   {.pageApplied = [this](const RecentEpisodesPage&) { hasCompletedRecentShowsLoad_ = true; }})
{
}

bool ShowsViewModel::shouldLoadNextRecentPage(std::int64_t index)
{
    Architecture::presentation::requireMainThread(typeName, "shouldLoadNextRecentPage");
    return recentShows_.shouldLoadNextPage(index);
}

// The result is `SideEffect::none()` in every case, since routes go out through `navigate`
// instead. `Disappear` matches no branch and so does nothing.
Task<ShowsViewModel::SideEffect> ShowsViewModel::handleAction(ShowsAction action)
{
    if (const auto* show = std::get_if<ShowsAction::ShowSelected>(&action.value)) {
        emitRoute(ShowsNavigationRoute::show(show->id, false));
    } else if (const auto* genre = std::get_if<ShowsAction::GenreSelected>(&action.value)) {
        emitRoute(ShowsNavigationRoute::genre(genre->name));
    } else if (const auto* list = std::get_if<ShowsAction::LibraryListSelected>(&action.value)) {
        emitRoute(ShowsNavigationRoute::library(std::string(cardID(list->list))));
    } else if (const auto* featured = std::get_if<ShowsAction::FeaturedCollectionSelected>(&action.value)) {
        // A featured card carries only an id string, so it is checked against the known library
        // lists first; an id that names none of them is dropped without a route.
        if (showGenreLibraryList(featured->cardID)) {
            emitRoute(ShowsNavigationRoute::library(featured->cardID));
        }
    } else if (std::holds_alternative<ShowsAction::LiveTVSelected>(action.value)) {
        emitRoute(ShowsNavigationRoute::liveTV());
    } else if (std::holds_alternative<ShowsAction::Load>(action.value) ||
               std::holds_alternative<ShowsAction::Refresh>(action.value)) {
        co_await refreshShows(true);
    } else if (std::holds_alternative<ShowsAction::Appear>(action.value)) {
        co_await refreshShows(false);
    } else if (std::holds_alternative<ShowsAction::LoadNextRecentPage>(action.value)) {
        // The first argument is false here and true in `refreshShows`, which is what separates a
        // next-page request from a reload of the first page.
        co_await recentShows_.load(false, false, weak_from_this());
    }
    co_return SideEffect::none();
}

Task<void> ShowsViewModel::refreshShows(bool force)
{
    // Loaded once means both: a recent-shows page applied and the counts received.
    const bool needsInitialLoad = !hasCompletedRecentShowsLoad_ || !libraryStatus_.hasCompletedLoad;
    if (!force && !needsInitialLoad) {
        co_return;
    }
    // The old error is cleared inside the flight's body, so an `appear` that returned above leaves
    // a shown error in place.
    co_await refreshFlight_.run(weak_from_this(), [this]() -> Task<void> {
        errorMessage.set(std::nullopt);
        recentShows_.clearPendingReload();
        // The counts load beside the first page, on the main executor; the refresh ends when both have.
        co_await Architecture::withTaskGroup<void>([this](Architecture::TaskGroup<void>& group) -> Task<void> {
            // The counts are added to the group before the page load is awaited; the other way
            // round they would start only after the page had ended.
            group.addTask(libraryStatus_.load(libraryStatusUseCase_(), *logger_()), &Architecture::mainExecutor());
            co_await recentShows_.load(true, false, weak_from_this());
        });
    });
}

// The single exit for routes, which keeps the queue policy the same for all of them. With it, a
// double tap on one poster does not queue the same route twice in a row.
void ShowsViewModel::emitRoute(ShowsNavigationRoute route)
{
    navigate(std::move(route), Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::ShowsViewModel, Vantrel::ShowsAction>;
