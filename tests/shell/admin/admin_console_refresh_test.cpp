/*
 * Checks which model is reloaded when a console page is refreshed. The scene signs in an
 * administrator, builds a store and binds one shared recorder to the store's long-lived models and
 * to the page models it caches. A refresh then turns a request into a target, performs it on the
 * main thread and compares the actions recorded with the expected ones. A target looks models up
 * in the store by key, so a page whose model is not cached can have a target that does nothing.
 * The last test covers how long a target stays usable.
 */
#include "shell/admin/admin_console_test_support.h"

#include "architecture/logging/NoopLogger.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/app/AdminDependencyKeys.h"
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
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "shell/admin/MacAdminRefreshTarget.h"
#include "support/LoopKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Store = MacAdminPresentationStore;
using Target = MacAdminRefreshTarget;

/// "Model.action" for every action a bound model begins to handle.
class ActionRecorder final : public Architecture::ViewModelActionObserving {
public:
    // Shared by all bound models and cleared before each refresh, so it holds only what the latest
    // request set off.
    std::vector<std::string> actions;
    void submit(const Architecture::ViewModelActionObservation& observation) override
    {
        actions.push_back(observation.viewModelName() + "." + observation.actionName());
    }
};

// Four different ids let a row ask for a page with the wrong one. The movie page is cached for
// `item`, so asking for the movie `person` gives a target without a model.
const boost::uuids::uuid person = consoleID(1);
const boost::uuids::uuid job = consoleID(2);
const boost::uuids::uuid episode = consoleID(3);
const boost::uuids::uuid item = consoleID(4);

/// The default admin use case, logging nowhere.
Architecture::DependencyContext quietContext()
{
    return Architecture::DependencyContext().overriding([](Architecture::DependencyValues& values) {
        const auto quiet = std::make_shared<Architecture::NoopLogger>();
        values.setLogger(quiet);
        // The use case takes the repository already present in these values; only its logger is
        // chosen here.
        setAdminUseCase(values, AdminUseCase(adminRepository(values), quiet));
    });
}

// Holds a signed-in session store, a console store and the recorder, all working on one loop. The
// destructor drains that loop, because work still under way would otherwise outlive it.
struct RefreshScene : ConsoleLoop {
    /// Watches the session storage and every model the scene binds.
    Testing::LoopKeeper keeper{loop};
    std::shared_ptr<SessionStore> sessions;
    std::shared_ptr<Store> store;
    std::shared_ptr<ActionRecorder> recorder = std::make_shared<ActionRecorder>();

    RefreshScene()
    {
        // Everything is in memory or scripted, so no test touches the user's real defaults or
        // tokens. The keeper watches the storage so that the destructor can wait for it.
        std::shared_ptr<SessionStorage> storage = keeper.watch(SessionStorage::make(
            SessionPersistence(std::make_shared<InMemoryUserDefaults>(),
                               std::make_shared<SessionTestSupport::ScriptedTokenStore>(), std::nullopt, {},
                               SessionPersistence::CredentialStorage::atomicSnapshot),
            {}, SessionStorage::StreamAuthorization{}));
        sessions = SessionStore::make(storage, std::make_shared<Architecture::NoopLogger>());
        // An administrator has to be signed in before a target is asked for, since none is made
        // without one.
        signIn(administrator(1));
        onMain([&] {
            store = std::make_shared<Store>("en", quietContext());
            // The store builds these six itself, so they are bound here. The page models are bound
            // one by one as they are cached.
            bind(store->system), bind(store->requests), bind(store->missingEpisodes), bind(store->downloads);
            bind(store->rorArav), bind(store->managedShows);
        });
    }
    /// Lets the store's models and the session store end their work on this loop before it goes.
    ~RefreshScene()
    {
        // The store goes first, on the main thread, and then the session store; only after that
        // does waiting for the watched objects make sense, as these would otherwise still be owned
        // here. If a test has freed the store already, the reset does nothing.
        onMain([&] { store.reset(); });
        sessions.reset();
        keeper.wait();
        // A model a target makes itself (a history list) is not bound: let its work settle too.
        for (int round = 0, quiet = 0; round < 200 && quiet < 3; ++round) {
            // Counts idle rounds in a row, and any work found sets the count back to zero. With
            // idle, idle, work, idle, idle, idle the loop ends after the sixth round; 200 rounds
            // are the limit if it never settles.
            quiet = loop.runUntilIdle() == 0 ? quiet + 1 : 0;
            // The condition is never true, so this is a plain wait of two milliseconds in which
            // further work can still arrive.
            loop.runUntil([] { return false; }, std::chrono::milliseconds(2));
        }
    }
    // A function of its own because ASSERT_TRUE needs one that returns void. A failure leaves only
    // this function, and the caller goes on.
    void signIn(const UserSession& session) { ASSERT_TRUE(run(sessions->persistSession(session))); }
    template <class Model>
    void bind(const std::shared_ptr<Model>& model)
    {
        // The observer makes the model's actions visible to the tests; the watch lets the
        // destructor wait until the model has gone.
        model->bindActionObserver(recorder);
        keeper.watch(model);
    }
    template <class Model, class Factory>
    void cache(const std::string& key, Factory&& factory)
    {
        // The key must be exactly the one the target looks up. Under any other key the model would
        // sit in the cache unused, and the refresh would find nothing.
        onMain([&] { bind(store->cached<Model>(key, std::forward<Factory>(factory))); });
    }
    /// The page models a console shows for the routes of the table.
    void cachePages()
    {
        // The console's history reaches every page of the table, so none of them is evicted.
        const std::vector<Route> reached = {
            Route::analytics(), Route::analyticsUsers(), Route::analyticsContent(), Route::analyticsEpisodeDetail(episode),
            Route::analyticsUserDetail(person), Route::downloaderDetail(job), Route::analyticsActivity(),
            Route::analyticsUserSessions(), Route::analyticsUserHistory(person), Route::analyticsUserSessionDetail(item),
            Route::analyticsPlaybacks(person), Route::analyticsMovieDetail(item), Route::analyticsShowDetail(item),
            Route::analyticsErrors(), Route::analyticsErrorDetail(item)};
        // Told to the store before the first model is cached. There is one route here for each
        // page model below, although not every model is stored under its route's id.
        onMain([&] { store->retain(reached); });
        cache<AdminAnalyticsOverviewViewModel>("analytics", [] { return std::make_shared<AdminAnalyticsOverviewViewModel>(); });
        cache<AdminAnalyticsUsersViewModel>("analyticsUsers", [] { return std::make_shared<AdminAnalyticsUsersViewModel>(); });
        cache<AdminAnalyticsContentViewModel>("analyticsContent",
                                              [] { return std::make_shared<AdminAnalyticsContentViewModel>(); });
        cache<AdminAnalyticsEpisodeDetailViewModel>(Route::analyticsEpisodeDetail(episode).id(), [] {
            return std::make_shared<AdminAnalyticsEpisodeDetailViewModel>(AdminContentEpisodeListItem(
                episode, episode, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        });
        // A person's model is stored under the person's key and not under the route's id, the same
        // key the store protects for that person's pages.
        cache<AdminAnalyticsUserDetailViewModel>(Store::personKey(person), [this] {
            return std::make_shared<AdminAnalyticsUserDetailViewModel>(person, sessions);
        });
        // Only the job's loader is cached here, not its detail. The table therefore expects the
        // loader's load for this job, and a later test adds the detail.
        cache<AdminDownloadLoaderViewModel>("download-loader:" + AccountCoding::uuidText(job),
                                            [] { return std::make_shared<AdminDownloadLoaderViewModel>(job); });
        cache<AdminAnalyticsActivityViewModel>("analyticsActivity",
                                               [] { return std::make_shared<AdminAnalyticsActivityViewModel>(); });
        cache<AdminAnalyticsUserSessionsViewModel>("analyticsUserSessions",
                                                   [] { return std::make_shared<AdminAnalyticsUserSessionsViewModel>(); });
        // The same class as above, now given a person's id. The two models stay apart because
        // their keys differ.
        cache<AdminAnalyticsUserSessionsViewModel>(Route::analyticsUserHistory(person).id(), [] {
            return std::make_shared<AdminAnalyticsUserSessionsViewModel>(person);
        });
        cache<AdminAnalyticsUserSessionDetailViewModel>(Route::analyticsUserSessionDetail(item).id(), [] {
            return std::make_shared<AdminAnalyticsUserSessionDetailViewModel>(item);
        });
        cache<AdminPlaybackHistoryViewModel>(Route::analyticsPlaybacks(person).id(), [] {
            return std::make_shared<AdminPlaybackHistoryViewModel>(person, std::nullopt, std::nullopt);
        });
        cache<AdminAnalyticsMovieDetailViewModel>(Route::analyticsMovieDetail(item).id(), [] {
            return std::make_shared<AdminAnalyticsMovieDetailViewModel>(item);
        });
        cache<AdminAnalyticsShowDetailViewModel>(Route::analyticsShowDetail(item).id(), [] {
            return std::make_shared<AdminAnalyticsShowDetailViewModel>(item);
        });
        cache<AdminAnalyticsErrorsViewModel>("analyticsErrors", [] { return std::make_shared<AdminAnalyticsErrorsViewModel>(); });
        // The key is made from the error's id and names neither page, so the detail and the
        // diagnostics of one error find the same model.
        cache<AdminAnalyticsErrorDetailViewModel>("error:" + AccountCoding::uuidText(item), [] {
            return std::make_shared<AdminAnalyticsErrorDetailViewModel>(item);
        });
    }
    /// Performs the request's target: whether one was made, what `perform()` answered and the
    /// actions the models began.
    struct Outcome {
        bool made;
        bool performed;
        std::vector<std::string> actions;
    };
    Outcome refresh(Target::Request request, bool expectsAction = true)
    {
        Outcome outcome{false, false, {}};
        // Emptied before the request, so an action left over from an earlier row cannot be counted
        // for this one.
        recorder->actions.clear();
        onMain([&] {
            // The target lives only inside this block and is gone before the loop runs on, so an
            // action it submits must be able to finish without it.
            std::optional<Target> target = Target::make(store, sessions, request);
            outcome.made = target.has_value();
            // Without a target there is nothing to perform, and the answer is false.
            outcome.performed = target && target->perform();
        });
        // Returns as soon as the first action is seen, with five seconds as the limit. If none is
        // expected, nothing ends the wait early and the whole 30 milliseconds pass, which gives an
        // unwanted action the chance to show itself.
        loop.runUntil([&] { return !recorder->actions.empty(); }, std::chrono::milliseconds(expectsAction ? 5000 : 30));
        outcome.actions = recorder->actions;
        return outcome;
    }
};

TEST(AdminConsoleRefresh, EveryConsolePageReloadsTheModelTheStoreHolds)
{
    // Separates three outcomes that look alike on screen: no target for the page, a target that
    // finds no model, and a target whose model is not bound to the recorder.
    struct Row {
        Target::Request request;
        bool made;
        std::string action; // empty: perform() returns false and nothing is submitted
        bool performsUnseen = false; // submits to a model the target made itself
    };
    // The collection row for consoleID(9) is made but performs nothing, because no model is cached
    // for that person. The category "failed" is accepted while "Failed" and the empty text are
    // not, so the match is exact. The pages of one request reload only what is visible, where the
    // list of requests does a full refresh.
    const std::vector<Row> rows = {
        {Target::Overview{}, true, "AdminViewModel.refreshShutdownStatus"},
        {Target::Collection{person, AdminPersonCollection::watchlistShows}, true,
         "AdminAnalyticsUserDetailViewModel.refreshCollection"},
        {Target::Collection{consoleID(9), AdminPersonCollection::devices}, true, ""},
        {Route::library(), false, ""},
        {Route::activity(), false, ""},
        {Route::downloadHistory(), false, ""},
        {Route::analyticsUserProgress(person), false, ""},
        {Route::analyticsUserWatchlist(person), false, ""},
        {Route::analyticsActivityDetail(item), false, ""},
        {Route::analyticsSessionRunDetail(item), false, ""},
        {Route::analyticsSessionEventDetail(item), false, ""},
        {Route::system(), true, "AdminViewModel.refreshShutdownStatus"},
        {Route::requests(), true, "AdminRequestsViewModel.refresh"},
        {Route::requestDetail("movie-1"), true, "AdminRequestsViewModel.refreshVisible"},
        {Route::requesters("movie-1"), true, "AdminRequestsViewModel.refreshVisible"},
        {Route::requestTitle("movie-1"), true, "AdminRequestsViewModel.refreshVisible"},
        {Route::downloads(), true, "DownloaderStatusViewModel.refresh"},
        {Route::downloadHistoryCategory("failed"), true, "", true},
        {Route::downloadHistoryCategory("Failed"), false, ""},
        {Route::downloadHistoryCategory(""), false, ""},
        {Route::downloaderDetail(job), true, "AdminDownloadLoaderViewModel.load"},
        {Route::downloaderDetail(item), true, ""},
        {Route::rorAravItems(), true, "RorAravItemsViewModel.refresh"},
        {Route::rorAravItemDetail(item), true, "RorAravItemsViewModel.refresh"},
        {Route::autoDownloads(), true, "AutoDownloadShowsViewModel.refresh"},
        {Route::missingReleasedEpisodes(), true, "AdminMissingReleasedEpisodesViewModel.refresh"},
        {Route::missingShow(item), true, "AdminMissingReleasedEpisodesViewModel.refresh"},
        {Route::missingEpisode(item), true, "AdminMissingReleasedEpisodesViewModel.refresh"},
        {Route::analytics(), true, "AdminAnalyticsOverviewViewModel.refresh"},
        {Route::analyticsUsers(), true, "AdminAnalyticsUsersViewModel.refresh"},
        {Route::analyticsUserDetail(person), true, "AdminAnalyticsUserDetailViewModel.refreshDetail"},
        {Route::analyticsContent(), true, "AdminAnalyticsContentViewModel.refresh"},
        {Route::analyticsEpisodeDetail(episode), true, "AdminAnalyticsEpisodeDetailViewModel.refresh"},
        {Route::analyticsEpisodeDetail(item), true, ""},
        {Route::analyticsActivity(), true, "AdminAnalyticsActivityViewModel.refresh"},
        {Route::analyticsUserSessions(), true, "AdminAnalyticsUserSessionsViewModel.refresh"},
        {Route::analyticsUserHistory(person), true, "AdminAnalyticsUserSessionsViewModel.refresh"},
        {Route::analyticsUserSessionDetail(item), true, "AdminAnalyticsUserSessionDetailViewModel.refresh"},
        {Route::analyticsPlaybacks(person), true, "AdminPlaybackHistoryViewModel.refresh"},
        {Route::analyticsPlaybacks(std::nullopt), true, ""},
        {Route::analyticsMovieDetail(item), true, "AdminAnalyticsMovieDetailViewModel.refresh"},
        {Route::analyticsMovieDetail(person), true, ""},
        {Route::analyticsShowDetail(item), true, "AdminAnalyticsShowDetailViewModel.refresh"},
        {Route::analyticsErrors(), true, "AdminAnalyticsErrorsViewModel.refresh"},
        // Detail and diagnostics of one error reload the same model.
        {Route::analyticsErrorDetail(item), true, "AdminAnalyticsErrorDetailViewModel.load"},
        {Route::analyticsErrorDiagnostics(item), true, "AdminAnalyticsErrorDetailViewModel.load"},
        {Route::analyticsErrorDetail(person), true, ""},
    };
    // One scene serves all rows, which is possible because a refresh leaves the number of cached
    // models as it was.
    RefreshScene scene;
    scene.cachePages();
    for (const Row& row : rows) {
        // A request holds one of three types. A route is named by its id in the trace, the other
        // two by a fixed word.
        const std::string name = std::holds_alternative<Route>(row.request) ? std::get<Route>(row.request).id()
                                 : std::holds_alternative<Target::Overview>(row.request) ? "overview"
                                                                                        : "collection";
        SCOPED_TRACE(name);
        // Taken anew for each row, so a row that changes the cache fails itself and not the ones
        // after it.
        const std::size_t cachedBefore = scene.store->cachedModelCount();
        const RefreshScene::Outcome outcome = scene.refresh(row.request, !row.action.empty());
        EXPECT_EQ(outcome.made, row.made);
        // The history category performs although its action column is empty: the target makes that
        // list itself, and the recorder is not bound to it.
        EXPECT_EQ(outcome.performed, !row.action.empty() || row.performsUnseen);
        EXPECT_EQ(outcome.actions, row.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.action});
        // Looking up a page must not create its model. The history list made for a category does
        // not add to this count either.
        EXPECT_EQ(scene.store->cachedModelCount(), cachedBefore) << "a target makes no page model";
    }
}

TEST(AdminConsoleRefresh, AJobPageRefreshesItsDetailOnceKnownAndAHistoryCategoryMakesItsList)
{
    RefreshScene scene;
    scene.cachePages();
    // Now the job has both a loader and a detail model in the cache. The target must choose the
    // detail and refresh it instead of loading the job once more.
    scene.cache<TorrentDownloadDetailViewModel>("download-detail:" + AccountCoding::uuidText(job), [] {
        TorrentDownload download;
        // The id is the only field set, as it is what ties the detail to the job's page.
        download.id = job;
        return std::make_shared<TorrentDownloadDetailViewModel>(download, [](const TorrentDownload&) {});
    });
    EXPECT_EQ(scene.refresh(Route::downloaderDetail(job)).actions,
              std::vector<std::string>{"TorrentDownloadDetailViewModel.refresh"});
    std::shared_ptr<DownloaderStatusViewModel> failed;
    // Fetched before the refresh and held, so the check at the end can tell whether the refresh
    // left the store's list in place or swapped it for another.
    scene.onMain([&] { failed = scene.store->history(TorrentDownload::Status::failed); });
    // No action is expected in the recorder, because history lists are not bound to it. Only the
    // answer of perform shows that something was submitted.
    EXPECT_TRUE(scene.refresh(Route::downloadHistoryCategory("failed"), false).performed);
    scene.onMain([&] { EXPECT_EQ(scene.store->history(TorrentDownload::Status::failed), failed); });
}

TEST(AdminConsoleRefresh, ATargetDiesWithItsStoreAndItsAdministrator)
{
    struct Case {
        const char* name;
        std::function<void(RefreshScene&)> change;
        bool newTargetMade; // for the page as it is now
    };
    // Signing in another administrator ends the old target but allows a new one, because a target
    // belongs to the user it was made for. With the flag cleared or nobody signed in, a new one is
    // refused as well. Freeing the store also shows that a target does not keep it alive.
    const std::vector<Case> cases = {
        {"the store retired", [](RefreshScene& s) { s.onMain([&] { s.store->retire(); }); }, false},
        {"signed out", [](RefreshScene& s) { s.run(s.sessions->removeCurrentSessionPersisted()); }, false},
        {"another user", [](RefreshScene& s) { s.signIn(administrator(2)); }, true},
        {"the administrator flag cleared", [](RefreshScene& s) { s.signIn(member(1)); }, false},
        {"the store freed", [](RefreshScene& s) { s.store.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, since the changes cannot be undone. The target is declared
        // after the scene and so is destroyed before it.
        RefreshScene scene;
        std::optional<Target> target;
        scene.onMain([&] { target = Target::make(scene.store, scene.sessions, Route::system()); });
        // Stops the test here if no target was made, because the lines below read through the
        // optional.
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->isAvailable());
        c.change(scene);
        // Signing in or out may set off actions of its own; only those of the dead target count.
        scene.recorder->actions.clear();
        scene.onMain([&] {
            EXPECT_FALSE(target->isAvailable());
            EXPECT_FALSE(target->perform());
        });
        EXPECT_TRUE(scene.recorder->actions.empty());
        scene.onMain([&] {
            // Asks again with the store and session as they are now. In the last case the store
            // pointer is empty, and that must give no target.
            EXPECT_EQ(Target::make(scene.store, scene.sessions, Route::system()).has_value(), c.newTargetMade);
        });
    }
    // Equality looks at the context, the owner and the request only.
    RefreshScene scene;
    scene.onMain([&] {
        // Two targets made separately for the same page, so the comparison below cannot succeed by
        // identity.
        const auto a = Target::make(scene.store, scene.sessions, Route::analyticsUserDetail(person));
        const auto b = Target::make(scene.store, scene.sessions, Route::analyticsUserDetail(person));
        EXPECT_EQ(*a, *b);
        // Choosing a collection yields a target with another request, here the devices of the same
        // person, in place of the page's route.
        EXPECT_EQ(a->selectingCollection(person, AdminPersonCollection::devices).request(),
                  Target::Request(Target::Collection{person, AdminPersonCollection::devices}));
    });
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
