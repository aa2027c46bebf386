/*
 * Carries out a refresh of an admin console page by submitting an action to the view model that
 * serves it. make() builds a target only for a signed-in administrator, a store that is not
 * retired and a supported request, and records the store's context and the user's id. perform()
 * checks these again at the time of use, so a target kept across a change of user or context does
 * nothing and returns false. A true result means that an action was submitted, not that the reload
 * succeeded.
 */
#include "shell/admin/MacAdminRefreshTarget.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/requests/MediaRequestStates.h"
#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsErrorDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"
#include "client/presentation/admin/analytics/AdminPlaybackHistoryViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsEpisodeDetailViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsOverviewViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "client/session/SessionStore.h"
#include "shell/admin/MacAdminPresentationStore.h"

namespace Vantrel {
namespace {

using Route = AdminNavigationRoute;
using Kind = Route::Kind;

/// Submits `action` to `model` when there is one.
template <class Model>
bool sendRefresh(const std::shared_ptr<Model>& model, typename Model::Action action)
{
    // A missing model is an ordinary case, for example a page whose model was trimmed from the
    // cache; the caller learns of it through false.
    if (!model) {
        return false;
    }
    model->submitAction(std::move(action));
    return true;
}

/// Submits the model's `refresh` to the page model cached under `key`, when there is one.
template <class Model>
bool refreshCached(const MacAdminPresentationStore& store, const std::string& key)
{
    // The lookup makes nothing and succeeds only when the cached model has exactly the type asked
    // for, so Model must be the type the page stored under this key.
    return sendRefresh(store.existing<Model>(key), Model::Action::refresh());
}

// The prefixes passed here must match the ones MacAdminPresentationStore::retain() protects, or
// the model of a page still in the history could be trimmed and its refresh would find nothing.
std::string keyWithID(const char* prefix, const boost::uuids::uuid& id) { return prefix + AccountCoding::uuidText(id); }

// Picks the model by route kind. Long-lived models are taken from the store's members, while page
// models are looked up under the route id or, where several pages share one, under a prefixed key.
bool refreshRoute(MacAdminPresentationStore& store, const Route& route)
{
    const std::string id = route.id();
    switch (route.kind()) {
    case Kind::system:
        return sendRefresh(store.system, AdminAction::refreshShutdownStatus());
    case Kind::requests:
        return sendRefresh(store.requests, AdminRequestsAction::refresh());
    case Kind::requestDetail:
    case Kind::requesters:
    case Kind::requestTitle:
        // The pages of a single request have no entry of their own in this switch: they go through
        // the shared requests model, with refreshVisible instead of the list's refresh.
        return sendRefresh(store.requests, AdminRequestsAction::refreshVisible());
    case Kind::downloads:
        return sendRefresh(store.downloads, DownloaderStatusAction::refresh());
    case Kind::downloadHistoryCategory: {
        // Text that names no status gives false before the store is asked. Unlike the cache
        // lookups below, history() makes the model when there is none yet, so a readable status
        // always has a model to refresh.
        const auto status = requestState<TorrentDownload::Status>(*route.text());
        return status && sendRefresh(store.history(*status), DownloaderStatusAction::refresh());
    }
    case Kind::downloaderDetail:
        // The detail model is preferred when it is cached. Until then the page may have only its
        // loader, which is told to load instead.
        if (const auto detail = store.existing<TorrentDownloadDetailViewModel>(keyWithID("download-detail:", *route.uuid()))) {
            return sendRefresh(detail, TorrentDownloadDetailAction::refresh());
        }
        return sendRefresh(store.existing<AdminDownloadLoaderViewModel>(keyWithID("download-loader:", *route.uuid())),
                           AdminDownloadLoaderAction::load());
    case Kind::rorAravItems:
    case Kind::rorAravItemDetail:
        return sendRefresh(store.rorArav, RorAravItemsAction::refresh());
    case Kind::autoDownloads:
        return sendRefresh(store.managedShows, AutoDownloadShowsAction::refresh());
    case Kind::missingReleasedEpisodes:
    case Kind::missingShow:
    case Kind::missingEpisode:
        return sendRefresh(store.missingEpisodes, AdminMissingReleasedEpisodesAction::refresh());
    case Kind::analytics:
        return refreshCached<AdminAnalyticsOverviewViewModel>(store, id);
    case Kind::analyticsActivity:
        return refreshCached<AdminAnalyticsActivityViewModel>(store, id);
    case Kind::analyticsUsers:
        return refreshCached<AdminAnalyticsUsersViewModel>(store, id);
    case Kind::analyticsUserDetail:
        // This model is cached under the person key, not the route id, so refreshCached with id
        // would miss it. RefreshDetail reloads the detail part; the person's collections are
        // refreshed through a Collection request.
        return sendRefresh(store.existing<AdminAnalyticsUserDetailViewModel>(MacAdminPresentationStore::personKey(*route.uuid())),
                           AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::RefreshDetail{}});
    case Kind::analyticsUserSessions:
    case Kind::analyticsUserHistory:
        return refreshCached<AdminAnalyticsUserSessionsViewModel>(store, id);
    case Kind::analyticsUserSessionDetail:
        return refreshCached<AdminAnalyticsUserSessionDetailViewModel>(store, id);
    case Kind::analyticsPlaybacks:
        return refreshCached<AdminPlaybackHistoryViewModel>(store, id);
    case Kind::analyticsContent:
        return refreshCached<AdminAnalyticsContentViewModel>(store, id);
    case Kind::analyticsMovieDetail:
        return refreshCached<AdminAnalyticsMovieDetailViewModel>(store, id);
    case Kind::analyticsShowDetail:
        return refreshCached<AdminAnalyticsShowDetailViewModel>(store, id);
    case Kind::analyticsEpisodeDetail:
        return refreshCached<AdminAnalyticsEpisodeDetailViewModel>(store, id);
    case Kind::analyticsErrors:
        return refreshCached<AdminAnalyticsErrorsViewModel>(store, id);
    case Kind::analyticsErrorDetail:
    case Kind::analyticsErrorDiagnostics:
        // One model serves both pages of an error.
        return sendRefresh(store.existing<AdminAnalyticsErrorDetailViewModel>(keyWithID("error:", *route.uuid())),
                           AdminAnalyticsErrorDetailAction::load());
    default:
        // The directory and item pages have no model of their own.
        return false;
    }
}

} // namespace

// Decides from the request alone whether a refresh makes sense, without looking at the store, so a
// supported request can still find no cached model in perform().
bool MacAdminRefreshTarget::supports(const Request& request)
{
    const Route* route = std::get_if<Route>(&request);
    // Overview and Collection requests are not routes and are supported whatever they hold.
    if (!route) {
        return true;
    }
    switch (route->kind()) {
    // Kinds listed here get no target. A kind that is not listed counts as supported, while
    // refreshRoute() returns false for one it does not handle, so a new kind has to be considered
    // in both switches.
    case Kind::library:
    case Kind::activity:
    case Kind::downloadHistory:
    case Kind::analyticsUserProgress:
    case Kind::analyticsUserWatchlist:
    case Kind::analyticsActivityDetail:
    case Kind::analyticsSessionRunDetail:
    case Kind::analyticsSessionEventDetail:
        return false;
    case Kind::downloadHistoryCategory:
        // Uses the same conversion as refreshRoute(), so a category accepted here is also readable
        // there.
        return requestState<TorrentDownload::Status>(*route->text()).has_value();
    default:
        return true;
    }
}

std::optional<MacAdminRefreshTarget> MacAdminRefreshTarget::make(const std::shared_ptr<MacAdminPresentationStore>& store,
                                                                const std::shared_ptr<SessionStore>& sessionStore,
                                                                Request request)
{
    // The null checks come first because the last condition reads through the store pointer.
    if (!store || !sessionStore || *store->isRetired) {
        return std::nullopt;
    }
    const std::optional<UserSession>& session = sessionStore->session().get();
    if (!session || !session->user().isAdmin() || !supports(request)) {
        return std::nullopt;
    }
    // The context and owner ids are copied now so that isAvailable() can compare them later. The
    // request is moved only after supports() has read it.
    return MacAdminRefreshTarget(store, sessionStore, store->refreshContextID, session->user().id(), std::move(request));
}

bool MacAdminRefreshTarget::isAvailable() const
{
    // The target holds the store and the session store weakly and so does not keep them alive; a
    // store that is gone makes the target unavailable.
    const std::shared_ptr<MacAdminPresentationStore> store = store_.lock();
    if (!store || *store->isRetired || store->refreshContextID != contextID_) {
        return false;
    }
    const std::shared_ptr<SessionStore> sessionStore = sessionStore_.lock();
    if (!sessionStore) {
        return false;
    }
    const std::optional<UserSession>& session = sessionStore->session().get();
    // Both parts are needed: the id rejects another administrator who has signed in since, and the
    // flag rejects the same user after losing administrator rights.
    return session && session->user().id() == ownerID_ && session->user().isAdmin();
}

bool MacAdminRefreshTarget::perform()
{
    if (!isAvailable()) {
        return false;
    }
    // isAvailable() released its own reference when it returned, so the store is locked again here
    // and stays alive until the action has been submitted.
    const std::shared_ptr<MacAdminPresentationStore> store = store_.lock();
    if (!store) {
        return false;
    }
    if (std::holds_alternative<Overview>(request_)) {
        return sendRefresh(store->system, AdminAction::refreshShutdownStatus());
    }
    if (const auto* collection = std::get_if<Collection>(&request_)) {
        // Finds the person's model only if it is cached; a refresh does not make one for a person
        // whose pages have none.
        return sendRefresh(
            store->existing<AdminAnalyticsUserDetailViewModel>(MacAdminPresentationStore::personKey(collection->userID)),
            AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::RefreshCollection{collection->collection}});
    }
    // The two branches above have returned for the other requests, so a Route is expected here;
    // std::get would throw for any other alternative.
    return refreshRoute(*store, std::get<Route>(request_));
}

// Returns a new target for one collection of a person and leaves this one unchanged. Context and
// owner are carried over, not read afresh, so the new target becomes unavailable under the same
// conditions as this one. Nothing is checked here; perform() does that.
MacAdminRefreshTarget MacAdminRefreshTarget::selectingCollection(const boost::uuids::uuid& userID,
                                                                 AdminPersonCollection collection) const
{
    return MacAdminRefreshTarget(store_, sessionStore_, contextID_, ownerID_, Collection{userID, collection});
}

} // namespace Vantrel
