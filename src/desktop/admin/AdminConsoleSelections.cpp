/*
 * Turns a choice in a console list into an opened detail page. Most functions first write the
 * chosen row into the presentation store under its id and then navigate to the route with the same
 * id, and that order matters because the route carries only the id, not the row. A store that is
 * gone or retired stops both steps, so neither a row is written nor a page opened. The selection
 * refers to its store weakly and so does not keep it alive.
 */
#include "desktop/admin/AdminConsoleSelections.h"

#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

/// The store rows may be written to now: there, and not retired.
std::shared_ptr<MacAdminPresentationStore> writableSelectionStore(const AdminConsoleSelection& selection)
{
    // The returned pointer keeps the store alive while the caller writes and navigates, even if
    // its other owners let go meanwhile.
    std::shared_ptr<MacAdminPresentationStore> store = selection.store.lock();
    return store && !*store->isRetired ? store : nullptr;
}

void openSelection(const AdminConsoleSelection& selection, const AdminNavigationRoute& route)
{
    // The navigator may be empty. A row written before this call then stays in the store and no
    // page opens.
    if (selection.navigate) {
        selection.navigate(route);
    }
}

/// Writes `value` under `key` into the store's `dictionary` (replacing an entry), then opens `route`.
template <class Key, class Value>
void rememberAndOpen(const AdminConsoleSelection& selection,
                     Architecture::Observable<std::map<Key, Value>> MacAdminPresentationStore::*dictionary,
                     const Key& key, Value value, const AdminNavigationRoute& route)
{
    // The store pointer is held until navigation returns. An existing row is replaced, so choosing
    // the same id twice leaves one row with the later value.
    if (const std::shared_ptr<MacAdminPresentationStore> store = writableSelectionStore(selection)) {
        ((*store).*dictionary).modify([&](std::map<Key, Value>& rows) { rows.insert_or_assign(key, std::move(value)); });
        openSelection(selection, route);
    }
}

} // namespace

AdminConsoleSelection adminConsoleSelection(AdminConsoleScreen& console)
{
    // Takes the console's store as it is at this call. If the console moves to another store
    // later, this selection still refers to the earlier one and stops working once that one
    // retires.
    return {console.store(), adminConsoleNavigator(console)};
}

void selectRequest(const AdminConsoleSelection& selection, const MediaRequestSummary& request)
{
    // The id is read once and used for both the row and the route, so the two agree.
    const std::string identity = request.id();
    rememberAndOpen(selection, &MacAdminPresentationStore::requestsByID, identity, request,
                    AdminNavigationRoute::requestDetail(identity));
}

void selectRelease(const AdminConsoleSelection& selection, const RorAravItem& release)
{
    // The release is copied into the row, so the detail does not depend on the list item that was
    // clicked staying alive.
    rememberAndOpen(selection, &MacAdminPresentationStore::releases, release.id, release,
                    AdminNavigationRoute::rorAravItemDetail(release.id));
}

// Keyed by the show's id, separately from the episode pairs that selectMissingEpisode() writes.
void selectMissingShow(const AdminConsoleSelection& selection, const AdminMissingReleasedEpisodesShow& show)
{
    rememberAndOpen(selection, &MacAdminPresentationStore::missingShows, show.showID, show,
                    AdminNavigationRoute::missingShow(show.showID));
}

void selectMissingEpisode(const AdminConsoleSelection& selection, const AdminMissingReleasedEpisodesShow& show,
                          const AdminMissingReleasedEpisode& episode)
{
    // The row holds the show together with the episode, because the route names only the episode's
    // id and the show could not be told from it. Choosing the episode again replaces the whole
    // pair.
    rememberAndOpen(selection, &MacAdminPresentationStore::missingEpisodePairs, episode.episodeID,
                    std::make_pair(show, episode), AdminNavigationRoute::missingEpisode(episode.episodeID));
}

void selectDownload(const AdminConsoleSelection& selection, const TorrentDownload& download)
{
    // The row is a copy of the download as it was when chosen; choosing it again overwrites it
    // with the newer state.
    rememberAndOpen(selection, &MacAdminPresentationStore::selectedDownloads, download.id, download,
                    AdminNavigationRoute::downloaderDetail(download.id));
}

// Writes two dictionaries, which rememberAndOpen() cannot do in one call. Both rows use the
// episode's id and are in place before the page opens.
void selectContentEpisode(const AdminConsoleSelection& selection, const AdminAnalyticsShowDetailViewModel& show,
                          const AdminContentEpisodeListItem& episode)
{
    if (const std::shared_ptr<MacAdminPresentationStore> store = writableSelectionStore(selection)) {
        const std::optional<AdminContentShowListItem>& loaded = *show.title;
        store->episodes.modify([&](auto& rows) { rows.insert_or_assign(episode.id, episode); });
        store->episodeContexts.modify([&](auto& rows) {
            // The show's id is known even while its details are not loaded, so the context is
            // written either way. Until then the show's title is simply absent, and the episode
            // still opens.
            rows.insert_or_assign(episode.id, MacAdminEpisodeContext{show.titleID(), loaded ? loaded->title : std::nullopt});
        });
        openSelection(selection, AdminNavigationRoute::analyticsEpisodeDetail(episode.id));
    }
}

void selectActivity(const AdminConsoleSelection& selection, const AdminActivityItem& activity)
{
    // The activity's own id serves as key and route id, so a repeated choice refreshes the same
    // row.
    rememberAndOpen(selection, &MacAdminPresentationStore::activities, activity.id, activity,
                    AdminNavigationRoute::analyticsActivityDetail(activity.id));
}

void selectRun(const AdminConsoleSelection& selection, const AdminClientAppSessionSummary& run)
{
    // Only the run's summary is stored; the route passes on its id.
    rememberAndOpen(selection, &MacAdminPresentationStore::runs, run.id, run,
                    AdminNavigationRoute::analyticsSessionRunDetail(run.id));
}

void selectEvent(const AdminConsoleSelection& selection, const AdminUserSessionTimelineEvent& event)
{
    // The event is stored by itself, without the run it belongs to, and is found again by its own
    // id.
    rememberAndOpen(selection, &MacAdminPresentationStore::events, event.id, event,
                    AdminNavigationRoute::analyticsSessionEventDetail(event.id));
}

void selectPerson(const AdminConsoleSelection& selection, const boost::uuids::uuid& userID)
{
    // No row is written, since the user's id in the route is all that is passed on. The store is
    // still checked, so a selection left over from a retired store opens nothing.
    if (writableSelectionStore(selection)) {
        openSelection(selection, AdminNavigationRoute::analyticsUserDetail(userID));
    }
}

void showDownloadHistory(const AdminConsoleSelection& selection)
{
    // The route has no id and needs no row; the check only keeps an outdated selection from
    // navigating.
    if (writableSelectionStore(selection)) {
        openSelection(selection, AdminNavigationRoute::downloadHistory());
    }
}

} // namespace Vantrel::Desktop
