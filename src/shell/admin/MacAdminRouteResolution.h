#pragma once

#include "client/domain/entities/admin/TorrentDownload.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "architecture/presentation/Observable.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class MacAdminPresentationStore;

/// The page that shows a console route. `unavailable` is the page of an item the console can no
/// longer find.
enum class MacAdminPageKind {
    directory, system, downloads, downloadDestination, downloadHistory, requests, requestDetail, releases,
    releaseDetail, managedShows, missingEpisodes, missingShow, missingEpisode, usageOverview, catalogInsights,
    movieInsights, showInsights, episodeInsights, activity, activityDetail, errors, errorDetail, people, person,
    personCollection, sessions, sessionDetail, sessionRun, sessionEvent, playbackHistory, unavailable,
};

/// Where a route's page model comes from.
enum class MacAdminModelSource {
    none,      ///< the page shows one remembered item, or nothing needs a model
    longLived, ///< one of the store's six long-lived models, named by `modelKey`
    cached,    ///< the store's page cache under `modelKey`
    person,    ///< the store's person model (`MacAdminPresentationStore::personKey`)
    history,   ///< the store's job list of one status (`status`)
};

/// What the console shows for one route: the page, its model's source and key, and for the
/// remembered-item pages whether the item is still there. Every route has a browse state and
/// asks for its refresh target with the route itself.
struct MacAdminRouteResolution {
    MacAdminPageKind page = MacAdminPageKind::unavailable;
    MacAdminModelSource source = MacAdminModelSource::none;
    /// The cache key, or the long-lived model's name ("system", "requests", "missingEpisodes",
    /// "downloads", "rorArav", "managedShows"); empty for none.
    std::string modelKey;
    /// The narrowed status of a job list page.
    std::optional<TorrentDownload::Status> status;
    friend bool operator==(const MacAdminRouteResolution&, const MacAdminRouteResolution&) = default;
};

/// The stored name of a page kind ("directory", "unavailable", …); the desktop's page registry
/// is keyed by it.
std::string_view pageKindName(MacAdminPageKind kind) noexcept;

/// The resolution of `route` over what `store` holds now. A route whose item neither the loaded
/// lists nor the remembered selections hold, or a job status text that names no status (exact,
/// case-sensitive), resolves to the unavailable page with no model. Makes nothing.
MacAdminRouteResolution resolveAdminRoute(const AdminNavigationRoute& route, const MacAdminPresentationStore& store);

/// Calls `changed` after every change of what `resolveAdminRoute` reads from `store` (the
/// remembered selections and the loaded requests, releases and missing-episodes report), until the
/// subscriptions end.
[[nodiscard]] std::vector<Architecture::Subscription> observeAdminRouteLookups(const MacAdminPresentationStore& store,
                                                                               std::function<void()> changed);

/// A request by its id: the one the loaded list holds first, else the remembered copy.
std::optional<MediaRequestSummary> adminRequest(const MacAdminPresentationStore& store, const std::string& id);

/// The cache key of an error's detail and diagnostics pages: "error:" and the id's upper-case text.
std::string adminErrorKey(const boost::uuids::uuid& errorID);
/// The cache key of a job's loader: "download-loader:" and the id's upper-case text.
std::string adminDownloadLoaderKey(const boost::uuids::uuid& downloadID);

} // namespace Vantrel
