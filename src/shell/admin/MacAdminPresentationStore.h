#pragma once

#include "architecture/di/DependencyContext.h"
#include "architecture/navigation/RetainingModelCache.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/Observable.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownload.h"
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/domain/entities/analytics/AdminUserSessionActivity.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "client/config/ProcessEnvironment.h"
#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "client/presentation/admin/acquisition/RorAravItemsViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "client/presentation/admin/operations/AdminViewModel.h"
#include "client/presentation/admin/operations/AutoDownloadShowsViewModel.h"
#include "client/presentation/admin/operations/MissingReleasedEpisodes/AdminMissingReleasedEpisodesViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"
#include "shell/admin/MacAdminBrowseState.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// The show an episode insights page belongs to.
struct MacAdminEpisodeContext {
    boost::uuids::uuid showID;
    std::optional<std::string> title;
    friend bool operator==(const MacAdminEpisodeContext&, const MacAdminEpisodeContext&) = default;
};

/// The owner of one admin console context's screen models and page state (one administrator,
/// one locale): a bounded cache of page models by text key, one browse state per route and one
/// for the console home, and the rows the administrator opened on list pages, by the identity
/// their detail route carries. Every model is made inside the console's dependency context and
/// retired as its type declares when it is evicted, removed, replaced or when the store retires.
/// Keys of the routes the navigation model names (the page on screen and the nearest of its
/// history) are protected; of the others the 12 most recently used page models and browse
/// states are kept, and 12 entries per selection dictionary.
///
/// Once retired, the store stays empty: models it hands out are retired before the caller sees
/// them, and browse states are new every time. Main thread only; hold it through
/// `std::shared_ptr` (refresh targets hold it weakly).
class MacAdminPresentationStore {
public:
    static constexpr std::size_t maximumUnprotected = 12;

    /// Builds and tracks the six long-lived models inside `context` (`system` is the given one
    /// when there is one). The UI-test flag of the requests and job models is whether
    /// "VANTREL2_UI_TEST_MODE" is exactly "1" in `environment`.
    MacAdminPresentationStore(std::optional<std::string> locale, Architecture::DependencyContext context,
                              std::shared_ptr<AdminViewModel> system = nullptr,
                              EnvironmentLookup environment = processEnvironment());
    ~MacAdminPresentationStore();
    MacAdminPresentationStore(const MacAdminPresentationStore&) = delete;
    MacAdminPresentationStore& operator=(const MacAdminPresentationStore&) = delete;

    /// This store's context; refresh targets compare it. Never changes.
    const boost::uuids::uuid refreshContextID;
    const Architecture::DependencyContext& context() const noexcept { return models_.context(); }

    // The long-lived models of the context; after `retire()` still here, shut down.
    const std::shared_ptr<AdminViewModel> system;
    const std::shared_ptr<AdminRequestsViewModel> requests;
    const std::shared_ptr<AdminMissingReleasedEpisodesViewModel> missingEpisodes;
    const std::shared_ptr<DownloaderStatusViewModel> downloads;
    const std::shared_ptr<RorAravItemsViewModel> rorArav;
    const std::shared_ptr<AutoDownloadShowsViewModel> managedShows;

    // The rows opened on list pages. Pages assign them; an equal assignment notifies nobody.
    Architecture::Observable<std::map<std::string, MediaRequestSummary>> requestsByID;
    Architecture::Observable<std::map<boost::uuids::uuid, AdminMissingReleasedEpisodesShow>> missingShows;
    Architecture::Observable<
        std::map<boost::uuids::uuid, std::pair<AdminMissingReleasedEpisodesShow, AdminMissingReleasedEpisode>>>
        missingEpisodePairs;
    Architecture::Observable<std::map<boost::uuids::uuid, TorrentDownload>> selectedDownloads;
    Architecture::Observable<std::map<boost::uuids::uuid, RorAravItem>> releases;
    Architecture::Observable<std::map<boost::uuids::uuid, AdminActivityItem>> activities;
    Architecture::Observable<std::map<boost::uuids::uuid, AdminClientAppSessionSummary>> runs;
    Architecture::Observable<std::map<boost::uuids::uuid, AdminUserSessionTimelineEvent>> events;
    Architecture::Observable<std::map<boost::uuids::uuid, AdminContentEpisodeListItem>> episodes;
    Architecture::Observable<std::map<boost::uuids::uuid, MacAdminEpisodeContext>> episodeContexts;

    /// True once `retire()` has run; never false again.
    Architecture::Observable<bool> isRetired{false};

    /// A model made by `factory()` inside the context and tracked for retirement; not cached.
    template <class Model, class Factory>
    std::shared_ptr<Model> make(Factory&& factory)
    {
        requireMainThread("make");
        std::shared_ptr<Model> made = context().scopeOnMainActor([&] { return std::forward<Factory>(factory)(); });
        track(made);
        return made;
    }

    /// The page model of type `Model` cached under `key`, or a new one made by `factory()`
    /// (which replaces, and retires, a model of another type under the key). The key becomes
    /// the most recently used. On a retired store, a new model, already retired, every time.
    template <class Model, class Factory>
    std::shared_ptr<Model> cached(const std::string& key, Factory&& factory)
    {
        requireMainThread("cached");
        if (*isRetired) {
            return make<Model>(std::forward<Factory>(factory));
        }
        return models_.model<Model>(key, std::forward<Factory>(factory));
    }

    /// The page model cached under `key` when it has type `Model`; makes nothing, and the order
    /// of use does not change.
    template <class Model>
    std::shared_ptr<Model> existing(const std::string& key) const
    {
        return models_.existing<Model>(key);
    }

    /// The job list narrowed to `status`: one per status until the store retires, never trimmed.
    std::shared_ptr<DownloaderStatusViewModel> history(TorrentDownload::Status status);
    /// The person pages' model, cached under `personKey(userID)`; a model whose person was deleted
    /// from it is replaced by a new one.
    std::shared_ptr<AdminAnalyticsUserDetailViewModel> person(const boost::uuids::uuid& userID,
                                                              std::shared_ptr<SessionStore> sessionStore);

    /// Retires and drops the page model under `key`.
    void removeModel(const std::string& key) { models_.remove(key); }

    /// The route's browse state, made on first use (kept, unless the store is retired).
    std::shared_ptr<MacAdminBrowseState> browseState(const AdminNavigationRoute& route);
    /// The console home's browse state; never trimmed.
    std::shared_ptr<MacAdminBrowseState> overviewBrowseState();

    /// The routes to keep (the navigation model names a bounded window of its history): their
    /// keys are protected, the caches and selections are trimmed.
    void retain(const std::vector<AdminNavigationRoute>& routes);
    /// Retires every model, empties every cache and selection (each selection notifying); once.
    void retire();

    /// The keys the last `retain` protected, and how many `retain` calls there were.
    const std::unordered_set<std::string>& protectedModelKeys() const noexcept { return models_.protectedKeys(); }
    std::size_t retainCount() const noexcept { return retainCount_; }
    std::size_t cachedModelCount() const noexcept { return models_.size(); }
    /// The address of the page model cached under `key`, whatever its type; null for none.
    const void* cachedModelIdentity(const std::string& key) const { return models_.identity(key); }
    std::size_t browseStateCount() const noexcept { return browseStates_.size(); }

    /// `dictionary` without the entries whose keys are not in `retaining`, except the 12 extra
    /// ones whose keys sort last as text (a UUID's text is its upper-case form, which sorts as
    /// its bytes do).
    template <class Key, class Value>
    static std::map<Key, Value> trim(std::map<Key, Value> dictionary, const std::set<Key>& retaining)
    {
        std::size_t extra = 0;
        for (const auto& [key, value] : dictionary) {
            extra += retaining.contains(key) ? 0 : 1;
        }
        for (auto it = dictionary.begin(); it != dictionary.end() && extra > maximumUnprotected;) {
            if (retaining.contains(it->first)) {
                ++it;
            } else {
                it = dictionary.erase(it);
                --extra;
            }
        }
        return dictionary;
    }

    /// The cache key of a person's page model: "person:" and the id's upper-case text.
    static std::string personKey(const boost::uuids::uuid& userID);

private:
    struct Tracked {
        std::weak_ptr<void> model;
        std::function<void()> retire;
    };

    static void requireMainThread(const char* operation);

    /// Records the model's retirement (or retires it at once on a retired store).
    template <class Model>
    void track(const std::shared_ptr<Model>& model)
    {
        if (*isRetired) {
            retireModel(model);
            return;
        }
        std::erase_if(tracked_, [](const Tracked& entry) { return entry.model.expired(); });
        tracked_.push_back({model, modelRetirement(model)});
    }

    bool isUITestModeEnabled_;
    RetainingModelCache<std::string> models_;
    RetainingModelCache<std::string> browseStates_;
    std::shared_ptr<MacAdminBrowseState> overviewState_;
    std::map<std::string, std::shared_ptr<DownloaderStatusViewModel>> historyModels_;
    /// The models outside the page cache: the long-lived ones and those `make` hands out.
    std::vector<Tracked> tracked_;
    std::size_t retainCount_ = 0;
};

} // namespace Vantrel
