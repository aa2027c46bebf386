// The six collections of the person model.

#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"

#include <chrono>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

/// Calls `use` with the list of `collection`; every list gives the same result type.
template <class Model, class Use>
decltype(auto) withPersonCollection(Model& model, AdminPersonCollection collection, Use&& use)
{
    // The sessions case leaves the switch and shares the final return, so every path returns a
    // value. With no default branch, compilers can warn when a new enumerator is not handled.
    // `Model` may be const, which lets the const queries below use the same function.
    switch (collection) {
    case AdminPersonCollection::movieProgress:
        return use(model.movieProgress);
    case AdminPersonCollection::episodeProgress:
        return use(model.episodeProgress);
    case AdminPersonCollection::watchlistMovies:
        return use(model.watchlistMovies);
    case AdminPersonCollection::watchlistShows:
        return use(model.watchlistShows);
    case AdminPersonCollection::devices:
        return use(model.devices);
    case AdminPersonCollection::sessions:
        break;
    }
    return use(model.sessions);
}

/// The first page unless something is listed.
template <class List>
Task<void> loadPersonCollectionIfEmpty(List& list)
{
    // Looks at the rows, not at the metadata: a collection that was loaded but has no rows is
    // requested again on each call.
    if (list.items->empty()) {
        co_await list.load(1, true, false);
    }
}

} // namespace

// The lists share these rules and differ only in the prefix of their failure log, so a change here
// reaches all six.
AnalyticsPagedListRules AdminAnalyticsUserDetailViewModel::collectionRules(std::string failurePrefix)
{
    return {.failurePrefix = std::move(failurePrefix),
            .failureMemory = AnalyticsPagedListRules::FailureMemory::requestedKind,
            .resetClearing = AnalyticsPagedListRules::ResetClearing::metadataOfEmptyList,
            .refreshIndicator = false,
            .loadAheadNeedsFirstPage = false,
            .fixturesRaiseFlags = false};
}

bool AdminAnalyticsUserDetailViewModel::canLoadMore(AdminPersonCollection collection) const
{
    return withPersonCollection(*this, collection, [](const auto& list) { return list.hasMoreAfterListedRows(); });
}

// Metadata marks a loaded collection, even one whose page had no rows. revokeAllSessions relies on
// this when it empties the sessions but sets new metadata.
bool AdminAnalyticsUserDetailViewModel::hasLoaded(AdminPersonCollection collection) const
{
    return withPersonCollection(*this, collection, [](const auto& list) { return list.metadata->has_value(); });
}

Task<std::vector<UserSessionSummary>> AdminAnalyticsUserDetailViewModel::fixtureSessions()
{
    using std::chrono::seconds;
    // The times are offsets from the model's clock, so the rows keep the same relative age
    // whenever they are built: 86'400 seconds is one day back, 300 is five minutes back and
    // 604'800 is seven days ahead. The first row is the one marked as current.
    const Architecture::Date now = co_await clock_()->now();
    co_return std::vector<UserSessionSummary>{
        UserSessionSummary(std::string(uiTestCurrentSessionID), std::string("UI Test iPhone"), std::nullopt,
                           now - seconds(86'400), now - seconds(300), now + seconds(604'800), 2, true),
        UserSessionSummary(std::string("00000000-0000-0000-0000-00000000B002"), std::string("UI Test iPad"),
                           std::nullopt, now - seconds(172'800), now - seconds(7'200), now + seconds(259'200), 1,
                           false)};
}

// The result tells handleAction whether the action belonged to a collection. True means
// recognised, not that something was fetched: loading a collection that is already loaded also
// gives true.
Task<bool> AdminAnalyticsUserDetailViewModel::handleCollectionAction(Action action)
{
    // Returns the list's task without awaiting it; each caller below awaits it, so one helper
    // serves the different requests.
    const auto on = [&](AdminPersonCollection collection, auto use) {
        return withPersonCollection(*this, collection, std::move(use));
    };
    // A refresh asks again even when the collection has been loaded, unlike the load action below.
    if (const auto* refresh = std::get_if<Action::RefreshCollection>(&action.value)) {
        co_await on(refresh->collection, [](auto& list) { return list.requestPage(true); });
    } else if (const auto* load = std::get_if<Action::LoadCollection>(&action.value)) {
        // Skips the request once metadata exists, so returning to a collection does not fetch it
        // again.
        if (!hasLoaded(load->collection)) {
            co_await on(load->collection, [](auto& list) { return list.requestPage(true); });
        }
    } else if (const auto* more = std::get_if<Action::LoadMoreCollection>(&action.value)) {
        // Passes false where refresh and first load pass true, to go on from the listed rows
        // instead of starting over.
        co_await on(more->collection, [](auto& list) { return list.requestPage(false); });
    } else if (const auto* retry = std::get_if<Action::RetryCollection>(&action.value)) {
        co_await on(retry->collection, [](auto& list) { return list.retry(); });
    } else if (const auto* item = std::get_if<Action::LoadMovieProgressNextPage>(&action.value)) {
        // This and the next five branches hand over the ID of a row and leave it to the list
        // whether another page is needed. They name their list directly, because the action type
        // already fixes the collection.
        co_await movieProgress.loadNextPageIfNeeded(item->currentItemID);
    } else if (const auto* item = std::get_if<Action::LoadEpisodeProgressNextPage>(&action.value)) {
        co_await episodeProgress.loadNextPageIfNeeded(item->currentItemID);
    } else if (const auto* item = std::get_if<Action::LoadWatchlistMoviesNextPage>(&action.value)) {
        co_await watchlistMovies.loadNextPageIfNeeded(item->currentItemID);
    } else if (const auto* item = std::get_if<Action::LoadWatchlistShowsNextPage>(&action.value)) {
        co_await watchlistShows.loadNextPageIfNeeded(item->currentItemID);
    } else if (const auto* item = std::get_if<Action::LoadDevicesNextPage>(&action.value)) {
        co_await devices.loadNextPageIfNeeded(item->currentItemID);
    } else if (const auto* session = std::get_if<Action::LoadSessionsNextPage>(&action.value)) {
        co_await sessions.loadNextPageIfNeeded(session->sessionID);
    } else if (std::holds_alternative<Action::LoadMovieProgress>(action.value)) {
        // The six actions from here on check for rows, while LoadCollection checks for metadata.
        // After a loaded page without rows, these send a request and LoadCollection does not.
        co_await loadPersonCollectionIfEmpty(movieProgress);
    } else if (std::holds_alternative<Action::LoadEpisodeProgress>(action.value)) {
        co_await loadPersonCollectionIfEmpty(episodeProgress);
    } else if (std::holds_alternative<Action::LoadWatchlistMovies>(action.value)) {
        co_await loadPersonCollectionIfEmpty(watchlistMovies);
    } else if (std::holds_alternative<Action::LoadWatchlistShows>(action.value)) {
        co_await loadPersonCollectionIfEmpty(watchlistShows);
    } else if (std::holds_alternative<Action::LoadDevices>(action.value)) {
        co_await loadPersonCollectionIfEmpty(devices);
    } else if (std::holds_alternative<Action::LoadSessions>(action.value)) {
        co_await loadPersonCollectionIfEmpty(sessions);
    } else {
        // No collection action matched, so nothing was started and handleAction goes on with its
        // own branches.
        co_return false;
    }
    co_return true;
}

} // namespace Vantrel
