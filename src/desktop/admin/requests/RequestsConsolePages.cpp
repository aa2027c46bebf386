/*
 * Registers the request, missing-episode and managed-show pages of the admin console, each as a
 * page address with a factory that builds the page's adapter from a route. Going deeper takes two
 * steps: a row's handler puts the chosen item into the presentation store, then navigates with the
 * item's id, and the factory of the next page uses that id to find the item. The store must
 * therefore be written before navigating. The factories hold the store strongly, the selection
 * handlers weakly. A detail factory that can't find its item returns null.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/requests/AdminManagedShowsScreen.h"
#include "desktop/admin/requests/AdminMissingEpisodesScreens.h"
#include "desktop/admin/requests/AdminRequestDetailScreen.h"
#include "desktop/admin/requests/AdminRequestsScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"

#include <QtCore/QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <string>

namespace Vantrel::Desktop {

namespace {

// Each registration below takes its key from here, so a page is filed under the name of its kind.
// The name is copied into a string of its own.
std::string requestsRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

/// Remembers the request a row opens, so its detail route still resolves once the list no
/// longer holds it, then opens that route.
std::function<void(const MediaRequestSummary&)> openRequestDetail(std::weak_ptr<MacAdminPresentationStore> weakStore,
                                                                  std::function<void(const AdminNavigationRoute&)> navigate)
{
    // Holding the store weakly means a handler kept by a screen doesn't prolong the store's life.
    return [weakStore = std::move(weakStore), navigate = std::move(navigate)](const MediaRequestSummary& request) {
        if (const auto store = weakStore.lock()) {
            // Replaces any copy remembered earlier under this id, so the detail page falls back on
            // the row as it was last opened.
            store->requestsByID.modify([&](auto& remembered) { remembered[request.id()] = request; });
        }
        // Stands outside the lock check, so the route opens even when the store is gone and
        // nothing could be remembered.
        navigate(AdminNavigationRoute::requestDetail(request.id()));
    };
}

/// The show under `id`: the current report's copy, else the one a row remembered.
std::optional<AdminMissingReleasedEpisodesShow> missingShowFor(const MacAdminPresentationStore& store,
                                                               const boost::uuids::uuid& id)
{
    // The report may not be loaded, or may no longer list the show after a reload; both cases go
    // on to the remembered copies. Asking the report first means fresh data wins over the copy
    // taken when the row was clicked.
    if (const auto& report = store.missingEpisodes->report.get()) {
        const auto found = std::ranges::find_if(report->items, [&](const auto& show) { return show.showID == id; });
        if (found != report->items.end()) {
            return *found;
        }
    }
    const auto& remembered = store.missingShows.get();
    const auto kept = remembered.find(id);
    // Returns a copy, so the caller's show stays valid when the report or the remembered map
    // changes later.
    return kept != remembered.end() ? std::optional(kept->second) : std::nullopt;
}

} // namespace

void addRequestsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    // The strong pointer is for the factories, which read the store directly; this weak one goes
    // into the handlers that screens keep.
    const std::weak_ptr<MacAdminPresentationStore> weakStore = store;
    const auto navigate = adminConsoleNavigator(console);
    const auto openContent = adminConsoleContentOpener(console);

    registry.add(requestsRowKey(MacAdminPageKind::requests), adminRequestsPageURL,
                 [store, weakStore, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // The browse state comes from the store by route, so the search text is not
                     // tied to the life of this adapter.
                     return std::make_unique<AdminRequestsScreen>(
                         store->requests, ModelOwnership::shared,
                         AdminRequestsScreen::Inputs{store->browseState(route), openRequestDetail(weakStore, navigate)});
                 });
    // The request, title and requesters routes: the request the console finds under the route's
    // id (the resolution shows the unavailable page when there is none).
    registry.add(requestsRowKey(MacAdminPageKind::requestDetail), adminRequestDetailPageURL,
                 [store, navigate, openContent](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // A route without text gives a null pointer, which is treated like an id that
                     // no request has.
                     const std::string* id = route.text();
                     std::optional<MediaRequestSummary> request = id ? adminRequest(*store, *id) : std::nullopt;
                     if (!request) {
                         return nullptr;
                     }
                     AdminRequestDetailScreen::Inputs inputs;
                     inputs.request = std::move(*request);
                     // One registration serves several route kinds that share the page, and this
                     // flag tells the screen which of them was opened.
                     inputs.showsRequesters = route.kind() == AdminNavigationRoute::Kind::requesters;
                     inputs.navigate = navigate;
                     inputs.openContent = openContent;
                     // The clock is taken from the store's context while the page is being built,
                     // and the screen receives it as an input.
                     inputs.clock = Architecture::DependencySnapshot<Architecture::ClockKey>(store->context())();
                     return std::make_unique<AdminRequestDetailScreen>(store->requests, ModelOwnership::shared,
                                                                       std::move(inputs));
                 });

    // The report, a show of it (the show is remembered before its route opens) and an episode of
    // that show (the pair is remembered likewise).
    registry.add(requestsRowKey(MacAdminPageKind::missingEpisodes), adminMissingEpisodesPageURL,
                 [store, weakStore, navigate](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     auto onSelect = [weakStore, navigate](const AdminMissingReleasedEpisodesShow& show) {
                         if (const auto kept = weakStore.lock()) {
                             // Filed under showID, the same id the route carries, which is how
                             // missingShowFor finds the show once the report has dropped it.
                             kept->missingShows.modify([&](auto& shows) { shows[show.showID] = show; });
                         }
                         navigate(AdminNavigationRoute::missingShow(show.showID));
                     };
                     return std::make_unique<AdminMissingEpisodesScreen>(store->missingEpisodes, ModelOwnership::shared,
                                                                         std::move(onSelect));
                 });
    registry.add(requestsRowKey(MacAdminPageKind::missingShow), adminMissingShowPageURL,
                 [store, weakStore, navigate, openContent](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const auto id = route.uuid();
                     // Without a valid id the store isn't searched at all, and the null check
                     // below covers both a bad id and an unknown show.
                     std::optional<AdminMissingReleasedEpisodesShow> show = id ? missingShowFor(*store, *id) : std::nullopt;
                     if (!show) {
                         return nullptr;
                     }
                     AdminMissingShowScreen::Inputs inputs;
                     // The handler takes its own copy of the show, because an episode is
                     // remembered together with its show. This capture has to come before the show
                     // is moved into the inputs below; after that it would copy a moved-from
                     // object.
                     inputs.onSelect = [weakStore, navigate, kept = *show](const AdminMissingReleasedEpisode& episode) {
                         if (const auto owner = weakStore.lock()) {
                             // Opening the same episode again replaces the older pair, so show and
                             // episode come from the same visit.
                             owner->missingEpisodePairs.modify(
                                 [&](auto& pairs) { pairs.insert_or_assign(episode.episodeID, std::pair(kept, episode)); });
                         }
                         navigate(AdminNavigationRoute::missingEpisode(episode.episodeID));
                     };
                     // The last use of the local show: it is moved from here on.
                     inputs.show = std::move(*show);
                     inputs.openContent = openContent;
                     return std::make_unique<AdminMissingShowScreen>(std::move(inputs));
                 });
    registry.add(requestsRowKey(MacAdminPageKind::missingEpisode), adminMissingEpisodePageURL,
                 [store, weakStore, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const auto id = route.uuid();
                     const auto& pairs = store->missingEpisodePairs.get();
                     // A route without an id gets the end iterator, so the single comparison below
                     // handles both a missing id and an episode nobody has opened.
                     const auto pair = id ? pairs.find(*id) : pairs.end();
                     if (pair == pairs.end()) {
                         return nullptr;
                     }
                     // The pair holds the show first and the episode second, in the order the show
                     // page's handler stored them.
                     AdminMissingEpisodeScreen::Inputs inputs{pair->second.first, pair->second.second, {}};
                     inputs.onSelectDownload = [weakStore, navigate](const TorrentDownload& job) {
                         if (const auto owner = weakStore.lock()) {
                             // The job is stored under the id that the route below carries, and
                             // before that route opens, as with shows and episodes.
                             owner->selectedDownloads.modify([&](auto& jobs) { jobs.insert_or_assign(job.id, job); });
                         }
                         navigate(AdminNavigationRoute::downloaderDetail(job.id));
                     };
                     return std::make_unique<AdminMissingEpisodeScreen>(store->missingEpisodes, ModelOwnership::shared,
                                                                        std::move(inputs));
                 });

    registry.add(requestsRowKey(MacAdminPageKind::managedShows), adminManagedShowsPageURL,
                 [store, openContent](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     // The route is not used and nothing is remembered: the screen needs just the
                     // shared model and the content opener.
                     return std::make_unique<AdminManagedShowsScreen>(store->managedShows, ModelOwnership::shared,
                                                                      openContent);
                 });
}

} // namespace Vantrel::Desktop
