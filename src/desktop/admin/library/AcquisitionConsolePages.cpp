/*
 * Registers the admin console's pages for download jobs and releases, each as a factory from a
 * route to a screen object. The jobs page and the history categories share one screen class and
 * differ in the model and hooks they are given. A single job is opened in two stages, first a
 * loader and then, once the job is known, a detail model cached under the job's id. The release
 * list and the release page work over the same model in the store. Screens get their models as
 * shared, because the store holds them as well.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/library/AdminAcquisition.h"
#include "desktop/admin/library/AdminDownloadDetailScreen.h"
#include "desktop/admin/library/AdminDownloadsScreen.h"
#include "desktop/admin/library/AdminReleasesScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QUrl>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

QUrl acquisitionConsolePageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

// The kind's name is copied into a string of its own, which serves as the page's key in the
// registry.
std::string acquisitionRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

using AcquisitionNavigate = std::function<void(const AdminNavigationRoute&)>;


/// The cache key of a job's page model: "download-detail:" and the id's upper-case text.
std::string acquisitionDetailKey(const boost::uuids::uuid& downloadID)
{
    // Only the id takes part, so a job whose status or other fields have changed still leads to
    // the same cached model.
    return "download-detail:" + AccountCoding::uuidText(downloadID);
}


/// The release a detail route names: the copy kept when it was opened, else the listed one.
std::optional<RorAravItem> acquisitionRelease(const MacAdminPresentationStore& store, const boost::uuids::uuid& id)
{
    const auto& kept = *store.releases;
    // The kept copy goes first, so an opened release can still be shown after the feed's list has
    // dropped it.
    if (const auto found = kept.find(id); found != kept.end()) {
        return found->second;
    }
    const auto& listed = *store.rorArav->items;
    const auto found = std::ranges::find_if(listed, [&](const RorAravItem& item) { return item.id == id; });
    // Returns a copy, which stays valid when the list is later replaced; an id found in neither
    // place gives none.
    return found == listed.end() ? std::nullopt : std::optional<RorAravItem>(*found);
}

} // namespace

void addAcquisitionConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const AcquisitionNavigate navigate = adminConsoleNavigator(console);
    // The detail models cached by the store hold an update callback that refers back to the store.
    // A shared pointer there would form a cycle, store to model to callback to store, and neither
    // would ever be freed.
    const std::weak_ptr<MacAdminPresentationStore> weakStore = store;
    const AdminConsoleSelection selection = adminConsoleSelection(console);
    const auto openJob = [selection](const TorrentDownload& job) { selectDownload(selection, job); };

    // The jobs page, and each history category over the store's list of its status.
    registry.add(acquisitionRowKey(MacAdminPageKind::downloads), acquisitionConsolePageURL("MacAdminDownloadsPage.qml"),
                 [store, selection, openJob](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const MacAdminRouteResolution resolution = resolveAdminRoute(route, *store);
                     // Opening a job works the same in both cases; the other two inputs stay empty
                     // until the route's kind is known.
                     AdminDownloadsScreen::Inputs inputs{.onSelect = openJob, .onHistory = {}, .historyCategory = std::nullopt};
                     std::shared_ptr<DownloaderStatusViewModel> model;
                     // A status in the resolution means a history category, so that status picks
                     // the model and marks the screen. Without one this is the jobs page, which
                     // alone gets the hook that leads to the history.
                     if (resolution.status) {
                         model = store->history(*resolution.status);
                         inputs.historyCategory = resolution.status;
                     } else {
                         model = store->downloads;
                         inputs.onHistory = [selection] { showDownloadHistory(selection); };
                     }
                     return std::make_unique<AdminDownloadsScreen>(std::move(model), ModelOwnership::shared,
                                                                   std::move(inputs));
                 });
    registry.add(acquisitionRowKey(MacAdminPageKind::downloadHistory),
                 acquisitionConsolePageURL("MacAdminDownloadHistoryPage.qml"),
                 [navigate](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     // This page needs no view model: it hands back the chosen category's raw
                     // status value, which becomes the payload of the next route.
                     return std::make_unique<AdminDownloadHistoryLinks>([navigate](const std::string& value) {
                         navigate(AdminNavigationRoute::downloadHistoryCategory(value));
                     });
                 });

    // A job's route: its loader (starting from the store's copy of that job, when it has one)
    // and, once the job is known, its page model, both cached per job.
    registry.add(acquisitionRowKey(MacAdminPageKind::downloadDestination),
                 acquisitionConsolePageURL("MacAdminDownloadDestinationPage.qml"),
                 [store, weakStore](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const boost::uuids::uuid id = *route.uuid();
                     auto loader = store->cached<AdminDownloadLoaderViewModel>(
                         resolveAdminRoute(route, *store).modelKey, [&] {
                             // This maker captures the route's id by reference, so it may run only
                             // while the cached call is in progress.
                             const auto& kept = *store->selectedDownloads;
                             const auto found = kept.find(id);
                             // With a kept copy the loader starts out knowing the job; otherwise
                             // it starts from the id alone.
                             return std::make_shared<AdminDownloadLoaderViewModel>(
                                 id, found == kept.end() ? std::nullopt : std::optional<TorrentDownload>(found->second));
                         });
                     auto detailModel = [weakStore](const TorrentDownload& job) -> std::shared_ptr<TorrentDownloadDetailViewModel> {
                         const std::shared_ptr<MacAdminPresentationStore> owner = weakStore.lock();
                         // The screen holding this function does not keep the store alive through
                         // it, so the store may be gone by now. The screen treats a null model as
                         // nothing to show yet.
                         if (!owner) {
                             return nullptr;
                         }
                         return owner->cached<TorrentDownloadDetailViewModel>(acquisitionDetailKey(job.id), [&] {
                             // The callback carries each changed job back into the store's kept
                             // copy and its jobs list.
                             return std::make_shared<TorrentDownloadDetailViewModel>(job, adminJobUpdates(weakStore));
                         });
                     };
                     return std::make_unique<AdminDownloadDestinationScreen>(std::move(loader), ModelOwnership::shared,
                                                                             std::move(detailModel));
                 });

    // The release feed, and one release over the same model.
    registry.add(acquisitionRowKey(MacAdminPageKind::releases), acquisitionConsolePageURL("MacAdminReleasesPage.qml"),
                 [store, selection](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     auto onSelect = [selection](const RorAravItem& item) { selectRelease(selection, item); };
                     // The list screen shares the store's feed model instead of making one, so the
                     // list and an opened release see the same state.
                     return std::make_unique<AdminReleasesScreen>(store->rorArav, ModelOwnership::shared,
                                                                  std::move(onSelect));
                 });
    registry.add(acquisitionRowKey(MacAdminPageKind::releaseDetail),
                 acquisitionConsolePageURL("MacAdminReleaseDetailPage.qml"),
                 [store, openJob](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     std::optional<RorAravItem> item = acquisitionRelease(*store, *route.uuid());
                     // With neither a kept nor a listed release there is nothing to show, so no
                     // page object is made.
                     if (!item) {
                         return nullptr;
                     }
                     // The release is moved in as the page's own value, and openJob lets the page
                     // lead on to a download job.
                     return std::make_unique<AdminReleaseScreen>(store->rorArav, ModelOwnership::shared,
                                                                 std::move(*item), openJob);
                 });
}

} // namespace Vantrel::Desktop
