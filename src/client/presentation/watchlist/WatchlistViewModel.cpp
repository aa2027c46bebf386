/*
 * Keeps the movie and show watchlists in step with the server. `handleAction` sends each action to
 * a full load, a next-page load or a removal, and all of these report failures through the same
 * `errorMessage`. The two lists have separate cursor states, which every applied page updates,
 * while `isFetching_` covers the full load of both. The next-page and removal pairs are mirror
 * images, so a change to one usually belongs in the other.
 */
#include "client/presentation/watchlist/WatchlistViewModel.h"

#include "architecture/core/AppError.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

constexpr CursorPagedLists::FullLoadTexts watchlistLoadTexts{"Failed refreshing watchlist: ", "Watchlist load cancelled"};

// These two give the shared templates the identity of an item, so that repeats and removals are
// matched by title id and not by comparing whole items.
boost::uuids::uuid watchlistMovieID(const WatchlistItem& item) { return item.movieID; }
boost::uuids::uuid watchlistShowID(const ShowWatchlistItem& item) { return item.showID; }

/// Sends one removal; on success takes every item of that title off `list`. Any failure, a
/// cancellation included, is logged after `failurePrefix` and shown; the list stays.
template <class Item, class IdOf>
Task<void> removeConfirmed(Task<void> request, Architecture::Observable<std::vector<Item>>& list,
                           boost::uuids::uuid id, IdOf idOf,
                           Architecture::Observable<std::optional<std::string>>& errorMessage,
                           Architecture::Logger& logger, std::string_view failurePrefix)
{
    // The handler only stores the exception; logging and showing it happen after the `catch` has
    // ended. The list, the error and the logger are held by reference across the wait, so their
    // owner must outlive this task.
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger.error([&] { return std::string(failurePrefix) + description; });
        errorMessage.set(description);
        co_return;
    }
    // Edits the list as it stands after the reply, not a copy taken before the request, so items
    // that arrived during the wait are kept.
    list.modify([&](std::vector<Item>& items) {
        std::erase_if(items, [&](const Item& item) { return idOf(item) == id; });
    });
}

} // namespace

WatchlistViewModel::WatchlistViewModel(std::optional<std::string> locale, std::int64_t pageSize)
    : locale_(std::move(locale)), pageSize_(std::max<std::int64_t>(pageSize, 1))
{
}

Task<WatchlistViewModel::SideEffect> WatchlistViewModel::handleAction(WatchlistAction action)
{
    // The pointer is deliberately not const: the item is moved out of the action, which is not
    // read again on this path.
    if (auto* remove = std::get_if<WatchlistAction::Remove>(&action.value)) {
        co_await removeItem(std::move(remove->item));
    } else if (auto* removeShow = std::get_if<WatchlistAction::RemoveShow>(&action.value)) {
        co_await removeShowItem(std::move(removeShow->item));
    } else if (std::holds_alternative<WatchlistAction::Load>(action.value) ||
               std::holds_alternative<WatchlistAction::Refresh>(action.value)) {
        co_await loadWatchlist(true);
    } else if (std::holds_alternative<WatchlistAction::Appear>(action.value)) {
        co_await loadWatchlist(false);
    } else if (std::holds_alternative<WatchlistAction::LoadNextMoviesPage>(action.value)) {
        co_await loadNextMoviesPage();
    } else if (std::holds_alternative<WatchlistAction::LoadNextShowsPage>(action.value)) {
        co_await loadNextShowsPage();
    }
    co_return SideEffect::none();
}

Task<void> WatchlistViewModel::loadWatchlist(bool force)
{
    // One filled list is enough to make this false, so an `appear` with movies but no shows loads
    // nothing.
    const bool needsInitialLoad = watchlist->empty() && showWatchlist->empty();
    // Unlike the history rails, a running next-page load does not hold a full load back.
    if ((!force && !needsInitialLoad) || isFetching_) {
        co_return;
    }
    // Set before the first `co_await`. On the main thread no second full load can slip in between
    // the check above and this line.
    isFetching_ = true;
    if (needsInitialLoad) {
        isLoading.set(true);
    }
    const WatchlistUseCase& useCase = watchlistUseCase_();
    try {
        // Both requests pass no cursor, which asks for the first page. The two callbacks then
        // replace the lists, so pages appended earlier are gone after a full load.
        co_await CursorPagedLists::runFullLoad(
            useCase.fetchPage(locale_, pageSize_, std::nullopt), useCase.fetchShowPage(locale_, pageSize_, std::nullopt),
            [this](UserCollectionPage<WatchlistItem> page) -> Task<void> {
                // The items are moved out before `take` sees the page, so `take` must not depend
                // on `page.items`. The same order holds wherever a page is applied in this file.
                watchlist.set(std::move(page.items));
                movies_.take(page);
                co_return;
            },
            [this](UserCollectionPage<ShowWatchlistItem> page) -> Task<void> {
                showWatchlist.set(std::move(page.items));
                shows_.take(page);
                co_return;
            },
            errorMessage, *logger_(), watchlistLoadTexts, [] {});
    } catch (...) {
        // The load itself never fails; whatever escapes still ends it below.
    }
    // Uses the value from the start of the load. By now the lists may be filled, and testing them
    // again would leave `isLoading` stuck at true.
    if (needsInitialLoad) {
        isLoading.set(false);
    }
    isFetching_ = false;
}

// Does nothing while the cursor state refuses a page. The check comes before `runNextPageLoad`, so
// a refused call touches neither the list nor the error.
Task<void> WatchlistViewModel::loadNextMoviesPage()
{
    if (!movies_.canLoadNextPage()) {
        co_return;
    }
    co_await CursorPagedLists::runNextPageLoad(
        movies_,
        [this]() -> Task<void> {
            // The cursor is read when the request is made. If the fetch throws, the two lines
            // below are skipped, so the list is not extended and no new cursor is taken.
            UserCollectionPage<WatchlistItem> page =
                co_await watchlistUseCase_().fetchPage(locale_, pageSize_, movies_.nextCursor);
            CursorPagedLists::appendWithoutRepeats(watchlist, std::move(page.items), watchlistMovieID);
            movies_.take(page);
        },
        errorMessage, *logger_(), "Movie watchlist page load cancelled");
}

// The show counterpart of `loadNextMoviesPage`, gated by its own cursor state, so the two lists
// can page at the same time.
Task<void> WatchlistViewModel::loadNextShowsPage()
{
    if (!shows_.canLoadNextPage()) {
        co_return;
    }
    co_await CursorPagedLists::runNextPageLoad(
        shows_,
        [this]() -> Task<void> {
            UserCollectionPage<ShowWatchlistItem> page =
                co_await watchlistUseCase_().fetchShowPage(locale_, pageSize_, shows_.nextCursor);
            CursorPagedLists::appendWithoutRepeats(showWatchlist, std::move(page.items), watchlistShowID);
            shows_.take(page);
        },
        errorMessage, *logger_(), "Show watchlist page load cancelled");
}

// Only the id of the item counts: it names the title to the server and picks what to erase. The
// other fields may be out of date without harm to the match.
Task<void> WatchlistViewModel::removeItem(WatchlistItem item)
{
    co_await removeConfirmed(watchlistUseCase_().removeMovie(item.movieID), watchlist, item.movieID, watchlistMovieID,
                             errorMessage, *logger_(), "Failed removing watchlist item: ");
}

Task<void> WatchlistViewModel::removeShowItem(ShowWatchlistItem item)
{
    co_await removeConfirmed(watchlistUseCase_().removeShow(item.showID), showWatchlist, item.showID, watchlistShowID,
                             errorMessage, *logger_(), "Failed removing show watchlist item: ");
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::WatchlistViewModel, Vantrel::WatchlistAction>;
