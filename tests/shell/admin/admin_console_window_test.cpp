// The console in the library window: its Back before the window's, and the titles its pages
// open outside it.

#include "shell/admin/admin_console_test_support.h"

#include "client/app/SessionTelemetryRelay.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/NetworkFactory.h"
#include "platform/CurlApplicationURLSession.h"
#include "shell/admin/MacAdminContentDestination.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/window/MacWindowControls.h"
#include "shell/window/MacWindowModel.h"

#include <gtest/gtest.h>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Action = MacAdminNavigationAction;

// Two conditions decide the destination. The title must be available, through its status or
// through inLibrary alone, and a library item must be known; otherwise the TMDB id is used. The
// third row is available but has no item, so it gives tmdbMovie(550). The fifth has an item, but
// with a failed status and inLibrary false it gives tmdbShow(550).
TEST(AdminConsoleDestination, AMediaRequestOpensItsLibraryTitleOnlyWhenAvailableThere)
{
    struct Case {
        const char* name;
        MediaRequestStatus status;
        bool inLibrary;
        bool hasLibraryItem;
        MediaRequestMediaType type;
        MacAdminContentDestination expected;
    };
    const boost::uuids::uuid item = consoleID(5);
    const std::vector<Case> cases = {
        {"available movie", MediaRequestStatus::available, false, true, MediaRequestMediaType::movie,
         MacAdminContentDestination::movie(item)},
        {"partly available show", MediaRequestStatus::partiallyAvailable, false, true, MediaRequestMediaType::show,
         MacAdminContentDestination::show(item)},
        {"available without a library item", MediaRequestStatus::available, false, false, MediaRequestMediaType::movie,
         MacAdminContentDestination::tmdbMovie(550)},
        {"pending but in the library", MediaRequestStatus::pending, true, true, MediaRequestMediaType::show,
         MacAdminContentDestination::show(item)},
        {"failed, not in the library", MediaRequestStatus::failed, false, true, MediaRequestMediaType::show,
         MacAdminContentDestination::tmdbShow(550)},
    };
    for (const Case& c : cases) {
        MediaRequestSummary summary;
        summary.status = c.status;
        summary.inLibrary = c.inLibrary;
        summary.mediaType = c.type;
        summary.tmdbID = 550;
        if (c.hasLibraryItem) {
            summary.libraryItemID = item;
        }
        EXPECT_EQ(MacAdminContentDestination::request(summary), c.expected) << c.name;
    }
}

/// A signed-in administrator's window on the composed application model.
struct AdminWindowScene {
    ModelTesting::Harness h;
    std::shared_ptr<MacWindowModel> window;

    // Builds the environment around the storage already in the services, so the network factory
    // and the application model work from one session storage.
    MacApplicationServices composed(MacApplicationServices services)
    {
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = services.storage;
        services.environment = std::make_shared<AppEnvironment>(
            AppEnvironment{services.configuration, services.storage, nullptr,
                           NetworkFactory(services.configuration, std::move(dependencies)),
                           Architecture::DependencyContainer(), std::make_shared<SessionTelemetryRelay>()});
        return services;
    }

    AdminWindowScene()
    {
        // The session maker is process-wide and is installed before composed() builds the first
        // NetworkFactory.
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        // The callback that rebuilds services for another configuration goes through composed()
        // too and captures this. A scene therefore has to stay where it was constructed, since a
        // copy or move would leave the callback pointing at the old object.
        h.model = MacApplicationModel::make(
            composed(h.makeServices(APIConfiguration::production())),
            [this](const APIConfiguration& next) { return composed(h.makeServices(next)); },
            [](const APIConfiguration&) {}, h.collaborators());
        // The session is stored before start(), so the model starts with an administrator signed
        // in. The loop is then drained before the window is made on the model.
        EXPECT_TRUE(h.run(h.storage()->setSession(ModelTesting::session(1, true))));
        h.run(h.model->start());
        h.idle();
        window = MacWindowModel::make(h.model);
    }
};

TEST(AdminConsoleWindow, BackStepsThroughTheConsoleFirstThenTheWindow)
{
    AdminWindowScene scene;
    const MacContentRoute home = MacContentRoute::requests();
    // The window gets two entries with the console's page on top, which is what lets the controls
    // below find the console visible.
    scene.h.run(scene.window->submitActionAndWait({MacWindowAction::ReplacePath{{home, MacContentRoute::admin()}, std::nullopt}}));
    std::shared_ptr<MacAdminNavigationViewModel> console;
    const std::optional<UserSession> session = scene.h.model->session().get();
    ASSERT_TRUE(session);
    // The console is made inside a task so that its construction runs on the main loop. The
    // closure holds references to locals and lives only until this statement ends, so run() has to
    // complete the coroutine before returning. The context id is read afresh for each action.
    scene.h.run([&]() -> Architecture::Task<void> {
        console = std::make_shared<MacAdminNavigationViewModel>(session, "en", Architecture::DependencyContext());
        co_await console->submitActionAndWait(Action::select(Route::analyticsUsers(), console->contextID()));
        co_await console->submitActionAndWait(Action::select(Route::analyticsUserDetail(consoleID(1)), console->contextID()));
    }());

    const MacWindowNavigationControls controls(scene.window, console);
    ASSERT_EQ(controls.visibleAdmin(), console);
    EXPECT_TRUE(controls.canBack());
    // The console's path is [users, user detail] here. The first Back leaves [users], the second
    // leaves it empty with the window still at two entries, and only the third reaches the window
    // and leaves [home].
    scene.h.run(controls.back());
    EXPECT_EQ(console->path(), (MacAdminNavigationViewModel::Path{Route::analyticsUsers()}));
    EXPECT_TRUE(controls.canForward());
    scene.h.run(controls.back());
    EXPECT_TRUE(console->path().empty());
    EXPECT_EQ(scene.window->navigation().get().path().size(), 2u) << "the console stepped back, not the window";
    scene.h.run(controls.back());
    EXPECT_EQ(scene.window->navigation().get().path(), (MacNavigationState::Path{home}));

    // Another user's session makes the console invisible to controls built for it.
    scene.h.run(scene.window->submitActionAndWait({MacWindowAction::Forward{}}));
    // The console's current context id is passed with user 2's session, so the refusal comes from
    // the session and not from an outdated context.
    EXPECT_FALSE(console->canPerform(console->contextID(), ModelTesting::session(2, true)));
    scene.h.run([&]() -> Architecture::Task<void> {
        console->retire();
        co_return;
    }());
    // Forward has put the console's page back on top of the window, so it is the retirement that
    // hides the console here, not a missing page.
    EXPECT_FALSE(MacWindowNavigationControls(scene.window, console).visibleAdmin());
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
