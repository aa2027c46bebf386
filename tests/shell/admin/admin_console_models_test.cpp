// The store's real models: built in the console's context, one job list per status, one person
// model per person, the polling models stopped at retirement, and a deletion reaching the
// console's stacks and its people list.

#include "shell/admin/admin_console_test_support.h"

#include "architecture/logging/NoopLogger.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "client/presentation/admin/people/AdminUserDeletedNotification.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Store = MacAdminPresentationStore;

// Hands the models a scripted repository and a silent logger through the dependency context. The
// repository is declared first because the override reads it through `this`, and members are
// initialised in the order of declaration.
struct ModelsScene : ConsoleLoop {
    std::shared_ptr<AdminTesting::ScriptedAdminRepository> repository =
        std::make_shared<AdminTesting::ScriptedAdminRepository>();
    Architecture::DependencyContext context = Architecture::DependencyContext().overriding(
        [this](Architecture::DependencyValues& values) {
            const auto quiet = std::make_shared<Architecture::NoopLogger>();
            values.setLogger(quiet);
            setAdminRepository(values, repository);
            // The use case wraps the same repository, so a call lands in the one recorded list
            // whether a model goes through the use case or takes the repository itself.
            setAdminUseCase(values, AdminUseCase(repository, quiet));
        });

    bool called(const std::string& prefix) const
    {
        // Compares only the start of a recorded call, so whatever follows the method's name in the
        // record does not matter.
        return std::ranges::any_of(repository->calls, [&](const std::string& call) { return call.starts_with(prefix); });
    }
};

TEST(AdminConsoleModels, TheLongLivedModelsAreBuiltInTheConsolesContext)
{
    ModelsScene s;
    std::shared_ptr<Store> store;
    s.onMain([&] { store = std::make_shared<Store>("de", s.context); });
    // Both actions are awaited to their end, so the repository calls are recorded before they are
    // looked for. They can only show up in this repository if the store passed its context on to
    // the models.
    s.run(store->system->submitActionAndWait(AdminAction::refreshShutdownStatus()));
    s.run(store->downloads->submitActionAndWait(DownloaderStatusAction::refresh()));
    EXPECT_TRUE(s.called("fetchShutdownStatus"));
    EXPECT_TRUE(s.called("fetchTorrentDownloads"));
    // A given server-control model is used as it is.
    std::shared_ptr<AdminViewModel> given;
    s.onMain([&] {
        given = std::make_shared<AdminViewModel>(std::nullopt, std::nullopt);
        // Compares pointers, so a second model built from the same arguments would not pass.
        EXPECT_EQ(std::make_shared<Store>("de", s.context, given)->system, given);
    });
}

TEST(AdminConsoleModels, HistoryAndPersonModelsAreOnePerStatusAndPerson)
{
    ModelsScene s;
    std::shared_ptr<Store> store;
    s.onMain([&] {
        store = std::make_shared<Store>("en", s.context);
        // Held until the end of the block, so a model made later cannot take over its address and
        // be mistaken for it.
        const auto failed = store->history(TorrentDownload::Status::failed);
        EXPECT_EQ(*failed->selectedStatuses, std::set<TorrentDownload::Status>{TorrentDownload::Status::failed});
        EXPECT_NE(store->history(TorrentDownload::Status::completed), failed);
        for (unsigned char i = 0; i < 20; ++i) {
            store->cached<ConsolePageModel>("page:" + std::to_string(i), [] { return std::make_shared<ConsolePageModel>(); });
        }
        // Protecting no route at all, and then only the downloads page, leaves the twenty page
        // models just cached open to trimming. The history model has to come through both.
        store->retain({});
        store->retain({Route::downloads()});
        EXPECT_EQ(store->history(TorrentDownload::Status::failed), failed) << "history models survive every retain";

        const auto person = store->person(consoleID(1), nullptr);
        EXPECT_EQ(store->person(consoleID(1), nullptr), person);
        person->shouldDismissAfterDelete.set(true); // the person was deleted from this page
        // The flag set above marks the cached model as used up: the next request for the same
        // person replaces it and shuts the old one down. Until then, repeated requests share one
        // model.
        const auto fresh = store->person(consoleID(1), nullptr);
        EXPECT_NE(fresh, person);
        EXPECT_TRUE(person->resolvedViewModelRuntime().isShutdown());
    });
}

TEST(AdminConsoleModels, RetiringShutsTheLongLivedModelsDownAndKeepsThemReachable)
{
    ModelsScene s;
    std::shared_ptr<Store> store;
    s.onMain([&] {
        store = std::make_shared<Store>("en", s.context);
        store->retire();
    });
    // Read through the store's own pointers, so the loop also depends on them staying set after
    // retirement.
    for (const bool shutDown :
         {store->system->resolvedViewModelRuntime().isShutdown(), store->requests->resolvedViewModelRuntime().isShutdown(),
          store->missingEpisodes->resolvedViewModelRuntime().isShutdown(),
          store->downloads->resolvedViewModelRuntime().isShutdown(), store->rorArav->resolvedViewModelRuntime().isShutdown(),
          store->managedShows->resolvedViewModelRuntime().isShutdown()}) {
        EXPECT_TRUE(shutDown);
    }
    s.onMain([&] {
        const auto later = store->history(TorrentDownload::Status::queued);
        // A retired store still answers instead of returning null, but with a model whose runtime
        // is already shut down. As nothing is cached any more, the next call makes another one.
        EXPECT_TRUE(later->resolvedViewModelRuntime().isShutdown());
        EXPECT_NE(store->history(TorrentDownload::Status::queued), later) << "nothing is kept once retired";
    });
}

// Notes the action's name without the model's, which is enough because it is bound to a single
// model.
class UsersActions final : public Architecture::ViewModelActionObserving {
public:
    std::vector<std::string> actions;
    void submit(const Architecture::ViewModelActionObservation& observation) override
    {
        actions.push_back(observation.actionName());
    }
};

TEST(AdminConsoleModels, ADeletionAnnouncedAnywhereCutsThePagesAndLeavesThePeopleList)
{
    ModelsScene s;
    std::shared_ptr<MacAdminNavigationViewModel> console;
    const boost::uuids::uuid person = consoleID(7);
    const auto recorder = std::make_shared<UsersActions>();
    // The people list's model is cached under its route's id, with the recorder bound, before any
    // page is selected. The recorder is therefore in place when the deletion reaches the list.
    s.onMain([&] {
        console = std::make_shared<MacAdminNavigationViewModel>(administrator(), "en", s.context);
        (*console->store)
            ->cached<AdminAnalyticsUsersViewModel>(Route::analyticsUsers().id(),
                                                   [] { return std::make_shared<AdminAnalyticsUsersViewModel>(); })
            ->bindActionObserver(recorder);
    });
    // The context id is asked for again at each step, since an action that carries an outdated one
    // is ignored.
    for (const Route& route : {Route::analyticsUsers(), Route::analyticsUserDetail(person)}) {
        s.run(console->submitActionAndWait(MacAdminNavigationAction::select(route, console->contextID())));
    }
    // The deletion ends while the console is not on screen: nothing but the notice reaches it.
    s.onMain([&] { AdminUserDeletedNotification::post(person); });
    // The person's page is cut and the list below it stays. The path is compared at once, while
    // the list's own action runs on the loop and has to be waited for.
    EXPECT_EQ(console->path(), (MacAdminNavigationViewModel::Path{Route::analyticsUsers()}));
    EXPECT_TRUE(s.loop.runUntil([&] { return std::ranges::count(recorder->actions, "userDeleted") == 1; },
                                std::chrono::seconds(5)));

    // Once retired, the console hears no more.
    s.run(console->submitActionAndWait(
        MacAdminNavigationAction::select(Route::analyticsUserDetail(person), console->contextID())));
    s.onMain([&] {
        console->retire();
        AdminUserDeletedNotification::post(person);
    });
    EXPECT_TRUE(console->path().empty());
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
