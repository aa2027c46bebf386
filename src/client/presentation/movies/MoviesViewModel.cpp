/*
 * Handles the actions of the movies page. Selections become navigation routes, while loading
 * actions fill the latest releases and the library status, which views read from the members. A
 * full refresh goes through `refreshFlight_`, but the next page is loaded directly on the list.
 */
#include "client/presentation/movies/MoviesViewModel.h"

#include "architecture/presentation/MainThread.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;

// The page closure reads the page size and locale through `this` on each fetch, so it must not
// outlive the view model.
MoviesViewModel::MoviesViewModel(std::optional<std::string> locale, std::optional<std::int64_t> latestReleasePageSize)
    : locale_(std::move(locale)),
      latestReleasePageSize_(latestReleasePageSize.value_or(defaultLatestReleasePageSize)),
      latestReleases_(PageNumberedListRules{.cancellationLine = "Latest release movies request cancelled",
                                            .failurePrefix = "Failed loading latest release movies: "},
                      logger_(), errorMessage, [this](std::int64_t page) {
                          return moviesUseCase_().fetchLatestReleases(page, latestReleasePageSize_, locale_);
                      })
{
}

bool MoviesViewModel::shouldLoadNextLatestReleasePage(std::int64_t index)
{
    Architecture::presentation::requireMainThread(typeName, "shouldLoadNextLatestReleasePage");
    return latestReleases_.shouldLoadNextPage(index);
}

// The action is taken by value, so it lives in the coroutine frame and the `get_if` pointers stay
// valid across suspension. Each branch ends in an empty side effect, since results travel through
// routes and members.
Task<MoviesViewModel::SideEffect> MoviesViewModel::handleAction(MoviesAction action)
{
    if (const auto* movie = std::get_if<MoviesAction::MovieSelected>(&action.value)) {
        emitRoute(MoviesNavigationRoute::movie(movie->id, false));
    } else if (const auto* genre = std::get_if<MoviesAction::GenreSelected>(&action.value)) {
        emitRoute(MoviesNavigationRoute::genre(genre->name));
    } else if (const auto* list = std::get_if<MoviesAction::LibraryListSelected>(&action.value)) {
        emitRoute(MoviesNavigationRoute::library(std::string(cardID(list->list))));
    } else if (const auto* featured = std::get_if<MoviesAction::FeaturedCollectionSelected>(&action.value)) {
        // A featured card carries a plain string, so it is looked up first; an id that matches no
        // library list emits no route.
        if (movieGenreLibraryList(featured->cardID)) {
            emitRoute(MoviesNavigationRoute::library(featured->cardID));
        }
    } else if (std::holds_alternative<MoviesAction::Load>(action.value) ||
               std::holds_alternative<MoviesAction::Refresh>(action.value)) {
        co_await refreshMovies(true);
    } else if (std::holds_alternative<MoviesAction::Appear>(action.value)) {
        co_await refreshMovies(false);
    } else if (std::holds_alternative<MoviesAction::LoadNextLatestReleasePage>(action.value)) {
        co_await latestReleases_.load(false, false, weak_from_this());
    }
    co_return SideEffect::none();
}

Task<void> MoviesViewModel::refreshMovies(bool force)
{
    // Nothing shown yet: neither a latest release nor the counts.
    const bool needsInitialLoad = latestReleases_.items->empty() && !libraryStatus_.status.get();
    // Appearing again reloads only when both parts are missing. With no releases but a loaded
    // status, `needsInitialLoad` is false and nothing is fetched, whereas Load and Refresh pass
    // `force` and go on.
    if (!force && !needsInitialLoad) {
        co_return;
    }
    co_await refreshFlight_.run(weak_from_this(), [this]() -> Task<void> {
        // Cleared before the loads, because `latestReleases_` was given `errorMessage` at
        // construction; clearing it afterwards could wipe a failure just reported.
        errorMessage.set(std::nullopt);
        latestReleases_.clearPendingReload();
        co_await latestReleases_.load(true, false, weak_from_this());
        // Starts only after the releases load has finished, as the two are awaited in turn.
        co_await libraryStatus_.load(libraryStatusUseCase_(), *logger_());
    });
}

void MoviesViewModel::emitRoute(MoviesNavigationRoute route)
{
    // Every route of this class passes here, so one queue policy covers them all.
    navigate(std::move(route), Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::MoviesViewModel, Vantrel::MoviesAction>;
