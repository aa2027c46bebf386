/*
 * Builds, hands out, trims and retires the view models, browse states and opened rows of one admin
 * console context. The constructor makes the models that last as long as the store; pages then ask
 * for further ones by text key or route, and these are made on first use. After a navigation
 * change, retain turns the routes to keep into protected keys and row identities and trims the
 * caches and row dictionaries against them. retire ends all of it once, and the flag it sets makes
 * later calls return objects the store does not keep.
 */
#include "shell/admin/MacAdminPresentationStore.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/requests/MediaRequestStates.h"
#include "client/presentation/admin/people/AdminUITestMode.h"
#include "client/support/RandomUUID.h"

#include <string_view>

namespace Vantrel {
namespace {

using Route = AdminNavigationRoute;

/// The ids in a route's text (`Route::id()`): every ":"-separated part that reads as a UUID.
void collectRouteItemIDs(std::string_view text, std::set<boost::uuids::uuid>& ids)
{
    // Parts that do not parse as a UUID are skipped, so a text with two ids yields both and a text
    // with none leaves the set as it was. A trailing colon leaves an empty rest, which ends the
    // loop.
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // Without a colon the count is npos, so the part is the whole rest and the loop stops
        // after it.
        const std::string_view part = rest.substr(0, colon);
        if (const std::optional<boost::uuids::uuid> id = AccountCoding::parseUUID(part)) {
            ids.insert(*id);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
}

} // namespace

// Runs the factory in the context passed in, not through make(): the member initializers need
// their models before models_, which holds the store's own context, has been constructed.
template <class Model, class Factory>
std::shared_ptr<Model> builtIn(const Architecture::DependencyContext& context, Factory&& factory)
{
    return context.scopeOnMainActor([&] { return std::forward<Factory>(factory)(); });
}

// Members are initialized in declaration order, so the long-lived models come before
// isUITestModeEnabled_ and models_. That is why the test flag is read from the environment again
// for each model that needs it.
MacAdminPresentationStore::MacAdminPresentationStore(std::optional<std::string> locale,
                                                     Architecture::DependencyContext context,
                                                     std::shared_ptr<AdminViewModel> givenSystem,
                                                     EnvironmentLookup environment)
    : refreshContextID(randomUUID()),
      system(givenSystem ? std::move(givenSystem) : builtIn<AdminViewModel>(context, [] {
          return std::make_shared<AdminViewModel>(std::nullopt, std::nullopt);
      })),
      requests(builtIn<AdminRequestsViewModel>(context, [&] {
          return std::make_shared<AdminRequestsViewModel>(std::move(locale), AdminUITestMode::isEnabled(environment));
      })),
      missingEpisodes(builtIn<AdminMissingReleasedEpisodesViewModel>(
          context, [] { return std::make_shared<AdminMissingReleasedEpisodesViewModel>(); })),
      downloads(builtIn<DownloaderStatusViewModel>(context, [&] {
          return std::make_shared<DownloaderStatusViewModel>(AdminUITestMode::isEnabled(environment), std::nullopt);
      })),
      rorArav(builtIn<RorAravItemsViewModel>(context, [] { return std::make_shared<RorAravItemsViewModel>(); })),
      managedShows(
          builtIn<AutoDownloadShowsViewModel>(context, [] { return std::make_shared<AutoDownloadShowsViewModel>(); })),
      isUITestModeEnabled_(AdminUITestMode::isEnabled(environment)), models_(context, maximumUnprotected),
      browseStates_(context, maximumUnprotected)
{
    // Tracking waits for the constructor body because tracked_ is declared after the models and
    // does not exist while they are initialized. A system model passed in is tracked too, so
    // retire() ends it with the others.
    track(system);
    track(requests);
    track(missingEpisodes);
    track(downloads);
    track(rorArav);
    track(managedShows);
}

std::shared_ptr<DownloaderStatusViewModel> MacAdminPresentationStore::history(TorrentDownload::Status status)
{
    requireMainThread("history");
    const std::string key(rawValue(status));
    if (const auto found = historyModels_.find(key); found != historyModels_.end()) {
        return found->second;
    }
    const bool uiTestMode = isUITestModeEnabled_;
    auto model = make<DownloaderStatusViewModel>(
        [&] { return std::make_shared<DownloaderStatusViewModel>(uiTestMode, status); });
    // On a retired store make() has already retired the new model through track(), so it goes to
    // the caller without being stored and the map stays empty.
    if (!*isRetired) {
        historyModels_.emplace(key, model);
    }
    return model;
}

std::shared_ptr<AdminAnalyticsUserDetailViewModel>
MacAdminPresentationStore::person(const boost::uuids::uuid& userID, std::shared_ptr<SessionStore> sessionStore)
{
    requireMainThread("person");
    const std::string key = personKey(userID);
    // A model whose person was deleted has to go first, because cached() would otherwise find it
    // under the same key and hand it out again.
    if (const auto cachedPerson = existing<AdminAnalyticsUserDetailViewModel>(key);
        cachedPerson && *cachedPerson->shouldDismissAfterDelete) {
        removeModel(key);
    }
    // The session store is used only when a new model is made; on a cache hit the argument has no
    // effect.
    return cached<AdminAnalyticsUserDetailViewModel>(key, [&] {
        return std::make_shared<AdminAnalyticsUserDetailViewModel>(userID, std::move(sessionStore));
    });
}

MacAdminPresentationStore::~MacAdminPresentationStore() = default;

void MacAdminPresentationStore::requireMainThread(const char* operation)
{
    Architecture::presentation::requireMainThread("MacAdminPresentationStore", operation);
}

std::string MacAdminPresentationStore::personKey(const boost::uuids::uuid& userID)
{
    return "person:" + AccountCoding::uuidText(userID);
}

std::shared_ptr<MacAdminBrowseState> MacAdminPresentationStore::browseState(const AdminNavigationRoute& route)
{
    requireMainThread("browseState");
    // These starting values count only when the state is made. A later call for the same route
    // gets the kept state, even if the requests query has changed since.
    const auto make = [&] {
        return std::make_shared<MacAdminBrowseState>(
            false, route.kind() == Route::Kind::requests ? *requests->query : std::string(),
            route.kind() == Route::Kind::analyticsUserWatchlist ? AdminPersonCollection::watchlistMovies
                                                                : AdminPersonCollection::movieProgress);
    };
    if (*isRetired) {
        return make();
    }
    return browseStates_.model<MacAdminBrowseState>(route.id(), make);
}

std::shared_ptr<MacAdminBrowseState> MacAdminPresentationStore::overviewBrowseState()
{
    requireMainThread("overviewBrowseState");
    // Held outside browseStates_, so retain() cannot trim it.
    if (overviewState_) {
        return overviewState_;
    }
    auto state = std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection::movieProgress);
    if (!*isRetired) {
        overviewState_ = state;
    }
    return state;
}

void MacAdminPresentationStore::retain(const std::vector<AdminNavigationRoute>& routes)
{
    requireMainThread("retain");
    ++retainCount_;
    std::unordered_set<std::string> keys;
    std::set<std::string> requestIDs;
    std::set<boost::uuids::uuid> itemIDs;
    using Kind = Route::Kind;
    for (const Route& route : routes) {
        // The route id is itself a key, used for the browse state. For a duplicate route, insert
        // returns the string already in the set, so the ids are read from a valid text either way.
        collectRouteItemIDs(*keys.insert(route.id()).first, itemIDs);
        const std::optional<boost::uuids::uuid> id = route.uuid();
        switch (route.kind()) {
        case Kind::analyticsUserDetail:
        case Kind::analyticsUserProgress:
        case Kind::analyticsUserWatchlist:
            // The detail, progress and watch-list pages share one model under the person key, so
            // any one of these routes keeps it.
            keys.insert(personKey(*id));
            break;
        case Kind::analyticsErrorDetail:
        case Kind::analyticsErrorDiagnostics:
            keys.insert("error:" + AccountCoding::uuidText(*id));
            break;
        case Kind::downloaderDetail:
            keys.insert("download-loader:" + AccountCoding::uuidText(*id));
            keys.insert("download-detail:" + AccountCoding::uuidText(*id));
            break;
        case Kind::system:
            keys.insert("removeShow");
            break;
        case Kind::requestDetail:
        case Kind::requesters:
        case Kind::requestTitle:
            requestIDs.insert(*route.text());
            break;
        default:
            break;
        }
    }
    // The first cache gets a copy because the next line moves the set away; in the opposite order
    // the page models would lose their protection.
    models_.protect(keys);
    browseStates_.protect(std::move(keys));
    // With 20 rows of which 3 are retained, 17 are extra, so trim erases the 5 lowest unretained
    // keys and leaves 15. Request rows are matched by the route's text, the other rows by the
    // UUIDs found in route ids.
    requestsByID.set(trim(requestsByID.get(), requestIDs));
    missingShows.set(trim(missingShows.get(), itemIDs));
    missingEpisodePairs.set(trim(missingEpisodePairs.get(), itemIDs));
    selectedDownloads.set(trim(selectedDownloads.get(), itemIDs));
    releases.set(trim(releases.get(), itemIDs));
    activities.set(trim(activities.get(), itemIDs));
    runs.set(trim(runs.get(), itemIDs));
    events.set(trim(events.get(), itemIDs));
    episodes.set(trim(episodes.get(), itemIDs));
    episodeContexts.set(trim(episodeContexts.get(), itemIDs));
}

void MacAdminPresentationStore::retire()
{
    requireMainThread("retire");
    if (*isRetired) {
        return;
    }
    // Set before any model is retired, so a call back into the store meanwhile sees it: a second
    // retire() returns at once, and track() retires a new model instead of recording it.
    isRetired.set(true);
    std::vector<Tracked> tracked = std::move(tracked_);
    tracked_.clear();
    for (const Tracked& entry : tracked) {
        entry.retire();
    }
    models_.retireAll();
    // These models came from make() and were retired in the loop above; this drops the store's
    // references to them.
    historyModels_.clear();
    browseStates_.retireAll();
    overviewState_.reset();
    requestsByID.assign({});
    missingShows.assign({});
    missingEpisodePairs.assign({});
    selectedDownloads.assign({});
    releases.assign({});
    activities.assign({});
    runs.assign({});
    events.assign({});
    episodes.assign({});
    episodeContexts.assign({});
}

} // namespace Vantrel
