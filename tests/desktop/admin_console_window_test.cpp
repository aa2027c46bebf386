// The admin console in the real library window: the sidebar's Admin row for administrators only,
// the console page over the window's one console model, the access page without one, and the
// console's models freed at sign-out with no admin request after it.

#include "LastRoute.h"
#include "DetailPageHarness.h"
#include "PlayedApplication.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/app/LibraryWindowState.h"
#include "desktop/app/MacApplicationShell.h"
#include "desktop/app/WindowCommands.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/window/MacFeatureStore.h"

#include <QtQml/QQmlPropertyMap>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace AdminConsoleWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

// These tests run the whole application against a fake server and act through clicks, window
// commands and console actions. The first two sign in an administrator, enter through the sidebar,
// and compare three views of the same state: the visible items, the console's path and the values
// published to the window's commands. Lifetime is checked with weak pointers and by counting the
// admin requests the server recorded. The last test loads the console page alone in the harness,
// over a screen without a console.
std::size_t adminRequestCount(const Testing::FakeServer& server)
{
    std::size_t count = 0;
    for (const Testing::RecordedRequest& request : server.requests()) {
        count += request.path.starts_with("/api/admin") ? 1 : 0;
    }
    return count;
}

bool shown(PlayedApplication& app, const QString& name)
{
    // The item is looked up afresh on each poll, because a page may be created or replaced while
    // waiting; the null check must come before the visibility check.
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

/// Signs in an administrator and opens Admin from the sidebar, until `shows` is on screen.
bool openConsole(PlayedApplication& app, const QString& shows)
{
    // This must be set before signIn, which decides what kind of session the application gets.
    app.signInAsAdministrator = true;
    // Sign-in can finish before the sidebar has its Admin row, so the row is awaited before it is
    // clicked.
    if (!app.signIn() || !shown(app, QStringLiteral("mac.sidebar.admin"))) {
        return false;
    }
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    return shown(app, shows);
}

TEST(AdminConsoleWindow, TheSidebarOpensTheConsoleHomeAndSignOutFreesEveryConsoleModel)
{
    PlayedApplication app;
    ASSERT_TRUE(openConsole(app, QStringLiteral("mac.admin.overview")));
    // The access page exists in the item tree even when there is a console, only hidden, so
    // visibility is what is checked here.
    EXPECT_FALSE(app.item(QStringLiteral("mac.admin.access"))->isVisible());

    const std::shared_ptr<MacWindowModel> window = app.state().window();
    std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*window);
    ASSERT_NE(console, nullptr);
    // The weak pointers to console, store and server model are taken while all three are alive;
    // once expired after sign-out, they prove that nothing else still owns them.
    const std::weak_ptr<MacAdminNavigationViewModel> weakConsole = console;
    const std::weak_ptr<MacAdminPresentationStore> weakStore = *console->store;
    const std::weak_ptr<AdminViewModel> weakSystem = (*console->store)->system;
    // The window's command values are filled after the page appears, so both the console and its
    // refresh action are awaited.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        const Desktop::FocusedWindowValues* values = Desktop::FocusedWindowValues::find(app.window());
        return values && values->admin() == console && values->adminRefresh() != nullptr;
    }));

    // The home's cards and quick links; the Activity card opens its directory, whose "Usage
    // overview" opens that route; an item the console cannot find shows the unavailable page,
    // whose button steps back one page per press.
    for (const char* name : {"library", "activity", "people", "system"}) {
        EXPECT_TRUE(shown(app, QStringLiteral("mac.admin.section.") + QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(shown(app, QStringLiteral("mac.admin.quick.activityFeed")));
    EXPECT_TRUE(shown(app, QStringLiteral("mac.admin.overview.system")));
    QuickTest::grab(*app.window(), QStringLiteral("admin-console-home"));
    app.click(app.item(QStringLiteral("mac.admin.section.activity")));
    ASSERT_TRUE(shown(app, QStringLiteral("mac.admin.directory.activity")));
    EXPECT_EQ(console->path(), (MacAdminNavigationViewModel::Path{AdminNavigationRoute::activity()}));
    QuickTest::grab(*app.window(), QStringLiteral("admin-console-activity"));
    app.click(app.item(QStringLiteral("mac.admin.directory.row.analytics")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().size() == 2; }));
    EXPECT_EQ(lastRoute(console->path()), AdminNavigationRoute::analytics());
    EXPECT_TRUE(shown(app, QStringLiteral("mac.admin.analytics.overview"))) << "the usage overview's page, not a placeholder";
    // The all-zero id matches no remembered show, so the route resolves to the unavailable page
    // and makes the path three routes long.
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::missingShow(boost::uuids::uuid{}), console->contextID()));
    ASSERT_TRUE(shown(app, QStringLiteral("mac.admin.unavailable.return")));
    app.click(app.item(QStringLiteral("mac.admin.unavailable.return")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().size() == 2; }));
    // The condition is never true, so this simply runs the event loop for 200 ms. A second step
    // caused by the same press would shorten the path in that time and fail the next check.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(lastRoute(console->path()), AdminNavigationRoute::analytics()) << "one step per press";

    // The sidebar's Admin again: the console home; the window's path still ends with the console.
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().empty(); }));
    // Going home empties only the console's own path. The window's path is a separate one and must
    // keep its admin route, or the console would leave the screen.
    EXPECT_EQ(lastRoute(window->navigation().get().path()), MacContentRoute::admin());
    EXPECT_EQ(Desktop::existingAdminConsoleModel(*window), console) << "one console model per store";

    // The test's own strong reference has to go first, since the console could never expire while
    // it is held. The window model is still held, so the console must be freed without the window
    // going away.
    console.reset();
    Architecture::spawn(app.model->signOut(), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated(); }, std::chrono::seconds(20)));
    // The count is taken once the session has ended, so requests sent while signing out are
    // allowed and only later ones fail the test.
    const std::size_t requestsAtSignOut = adminRequestCount(app.server);
    ASSERT_TRUE(QuickTest::waitFor([&] { return weakConsole.expired() && weakStore.expired() && weakSystem.expired(); },
                                   std::chrono::seconds(20)))
        << "the console's models outlive the sign-out";
    // A request already under way when the models were freed could still reach the server, so the
    // loop runs 300 ms more before the counts are compared.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(adminRequestCount(app.server), requestsAtSignOut);
}

TEST(AdminConsoleWindow, EachStepOfTheConsoleNotifiesTheCommandsOnceAndOnlyForTheCommandsItChanges)
{
    PlayedApplication app;
    ASSERT_TRUE(openConsole(app, QStringLiteral("mac.admin.section.activity")));
    Desktop::FocusedWindowValues* values = Desktop::FocusedWindowValues::find(app.window());
    ASSERT_NE(values, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return values->adminRefresh() != nullptr; }));
    Desktop::WindowCommands& commands = *app.shell->commands();
    QQmlPropertyMap& enabled = *commands.enabledMap();
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabled.value(QStringLiteral("refresh")).toBool(); }));
    // Changes still queued from opening the console are delivered now; otherwise the first step's
    // spies would count them as its own.
    QuickTest::pumpEvents();

    // The home has Refresh, the directory none, the usage overview one again.
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* shows;
        bool refresh;
    };
    // The steps build on each other and cannot be reordered: home to directory, directory to usage
    // overview, then Back to the directory.
    const Step steps[] = {
        {"a section's card", [&] { app.click(app.item(QStringLiteral("mac.admin.section.activity"))); },
         "mac.admin.directory.activity", false},
        {"a directory's row", [&] { app.click(app.item(QStringLiteral("mac.admin.directory.row.analytics"))); },
         "mac.admin.analytics.overview", true},
        {"the window's Back", [&] { commands.perform(QStringLiteral("back")); }, "mac.admin.directory.activity", false},
    };
    for (const Step& step : steps) {
        // This is a copy taken before the step, against which the end state of each command is
        // compared.
        const QVariantMap before = commands.enabled();
        QSignalSpy valuesChanged(values, &Desktop::FocusedWindowValues::changed);
        QSignalSpy windowPublished(&app.state(), &Desktop::LibraryWindowState::publishedChanged);
        std::map<QString, std::unique_ptr<QSignalSpy>> notified;
        for (const QString& command : enabled.keys()) {
            // The property map gives each key a property with its own notify signal. Watching
            // these separately shows which command was announced, which one signal for the whole
            // map could not.
            const QMetaProperty property = enabled.metaObject()->property(enabled.metaObject()->indexOfProperty(command.toUtf8()));
            notified[command] = std::make_unique<QSignalSpy>(&enabled, property.notifySignal());
        }
        step.act();
        ASSERT_TRUE(shown(app, QString::fromLatin1(step.shows))) << step.name;
        // The page can be on screen before its refresh action reaches the commands, so the command
        // is awaited separately.
        ASSERT_TRUE(QuickTest::waitFor([&] { return enabled.value(QStringLiteral("refresh")).toBool() == step.refresh; }))
            << step.name;
        // Late or repeated notifications must be delivered before the spies are read, or a second
        // one would go uncounted.
        QuickTest::pumpEvents();
        // The toolbar's buttons follow the commands they read.
        EXPECT_TRUE(app.item(QStringLiteral("mac.navigation.refresh"))->isVisible()) << step.name;
        EXPECT_EQ(app.item(QStringLiteral("mac.navigation.refresh"))->isEnabled(), step.refresh) << step.name;
        // Forward has no expected value in the table; the button is only required to agree with
        // its command, whatever the step made of it.
        EXPECT_EQ(app.item(QStringLiteral("mac.navigation.forward"))->isEnabled(),
                  commands.enabled().value(QStringLiteral("forward")).toBool()) << step.name;
        // A step changes the page and may change the refresh action too, yet both must be
        // published together as one change.
        EXPECT_EQ(valuesChanged.count(), 1) << step.name;
        EXPECT_EQ(windowPublished.count(), 0) << step.name << ": the window itself did not change";
        for (const auto& [command, spy] : notified) {
            // In the first step refresh goes from true to false and must notify exactly once,
            // while a command with the same value before and after must stay silent.
            const bool changed = before.value(command) != commands.enabled().value(command);
            EXPECT_EQ(spy->count(), changed ? 1 : 0) << step.name << ", " << command.toStdString();
        }
    }
}

TEST(AdminConsoleWindow, AUserWhoIsNoAdministratorHasNoAdminRowAndNoConsoleModel)
{
    PlayedApplication app;
    app.signInUser = 3;
    ASSERT_TRUE(app.signIn());
    // Finding the profile row first shows that the sidebar is built, so a missing Admin row is not
    // merely one that has yet to load.
    ASSERT_NE(app.item(QStringLiteral("mac.sidebar.profile")), nullptr);
    QQuickItem* admin = app.item(QStringLiteral("mac.sidebar.admin"));
    // The row may be left out of the tree or be there but hidden; both count as not offered.
    EXPECT_TRUE(admin == nullptr || !admin->isVisible());
    // The factory refuses: no model for a user who is no administrator.
    EXPECT_EQ(Desktop::adminConsoleModel(app.state().window(), std::nullopt), nullptr);
    // The refused call above must not have left a model behind in the window either.
    EXPECT_EQ(Desktop::existingAdminConsoleModel(*app.state().window()), nullptr);
}

TEST(AdminConsolePage, WithoutAConsoleModelTheConsoleShowsTheAccessPage)
{
    DetailPageTesting::DetailPageHarness page(QStringLiteral("mac.admin.root"));
    // The screen is declared after the harness and so is destroyed before it, which is why the
    // page is closed explicitly at the end of the test.
    auto screen = std::make_unique<Desktop::AdminConsoleScreen>(nullptr, std::weak_ptr<MacWindowModel>(),
                                                                Desktop::adminConsoleRoutePage,
                                                                Desktop::adminConsoleHomePage);
    page.open(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminConsolePage.qml")), screen.get(), 900, 600);
    page.settle();
    EXPECT_TRUE(page.shows(QStringLiteral("mac.admin.access")));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.access"), "title").toString(), QStringLiteral("Admin access required"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.access"), "symbol").toString(), QStringLiteral("lock"));
    // Without a console the stack is not created at all, unlike the access page, which is merely
    // hidden when there is one.
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.stack")), nullptr);
    page.harness.grab(QStringLiteral("admin-console-access"));
    // Closing here takes the page down while the screen it was given as a bare pointer still
    // exists.
    page.close();
}

} // namespace AdminConsoleWindowTests
