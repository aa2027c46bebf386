// The admin console end to end in the real library window over the in-memory admin server: the
// server status slow, then failing, then loaded; the keyboard into a directory and the usage
// overview, the window's Refresh reloading it, Back and Forward stepping the console before the
// window; a person deleted through the person's model leaving both stacks and the people list;
// and a second administrator who finds an empty console and a user who finds none.

#include "LastRoute.h"
#include "PlayedApplication.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/console/AdminAnalyticsOverviewViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace AdminConsoleEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using R = AdminNavigationRoute;

const std::string statusPath = "/api/admin/shutdown/status";
const std::string overviewPath = "/api/admin/analytics/overview";

/// The window signed in as an administrator the admin server knows, on the console home.
struct ConsoleApplication {
    PlayedApplication app;
    Testing::AdminAPIServer admin{app.server};

    ConsoleApplication() { admin.allowAdministratorToken("played-access-token"); }

    bool shown(const QString& name)
    {
        return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                                  std::chrono::seconds(20));
    }
    bool openConsole()
    {
        app.signInAsAdministrator = true;
        if (!app.signIn() || !shown(QStringLiteral("mac.sidebar.admin"))) {
            return false;
        }
        app.click(app.item(QStringLiteral("mac.sidebar.admin")));
        return shown(QStringLiteral("mac.admin.overview"));
    }
    std::shared_ptr<MacAdminNavigationViewModel> console() { return Desktop::existingAdminConsoleModel(*app.state().window()); }
    std::size_t count(const std::string& method, const std::string& path) const { return app.server.requests(method, path).size(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(app.window(), key, modifiers);
        QuickTest::pumpEvents();
    }
    void signOut()
    {
        Architecture::spawn(app.model->signOut(), &Architecture::mainExecutor());
        // The sign-out transition ends before the next sign-in can start.
        QuickTest::waitFor([&] { return !app.model->isAuthenticated() && !*app.model->isBusy(); }, std::chrono::seconds(20));
    }
};

TEST(AdminConsoleEndToEnd, TheStatusLoadsSlowlyFailsAndLoadsAndTheWindowsCommandsDriveTheConsole)
{
    ConsoleApplication c;
    c.admin.delay("GET", statusPath, std::chrono::milliseconds(1500));
    c.admin.failWith("GET", statusPath, 500, R"({"error":true,"reason":"Status unavailable"})");
    ASSERT_TRUE(c.openConsole());
    const std::shared_ptr<MacAdminNavigationViewModel> console = c.console();
    ASSERT_NE(console, nullptr);

    // Slow: the loading indicator; then the failure with its text and Retry; then the status.
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.status.loading")));
    QuickTest::grab(*c.app.window(), QStringLiteral("admin-console-home-loading"));
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.status.retry")));
    EXPECT_FALSE(c.app.item(QStringLiteral("mac.admin.status.loading"))->isVisible());
    EXPECT_FALSE(c.app.item(QStringLiteral("mac.admin.status.errorText"))->property("text").toString().isEmpty());
    QuickTest::grab(*c.app.window(), QStringLiteral("admin-console-home-error"));
    c.admin.clearFaults();
    const std::size_t failed = c.count("GET", statusPath); // the client's own retries of a 500 among them
    c.app.click(c.app.item(QStringLiteral("mac.admin.status.retry")));
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.overview.admission")));
    EXPECT_FALSE(c.app.item(QStringLiteral("mac.admin.status.error"))->isVisible());
    // Retry asks once more; the opening console asked once: its home was built and shown once.
    EXPECT_EQ(c.count("GET", statusPath), failed + 1);
    QuickTest::grab(*c.app.window(), QStringLiteral("admin-console-home"));

    // Return on the Activity card opens its directory; its "Usage overview" the overview page.
    c.app.item(QStringLiteral("mac.admin.section.activity"))->forceActiveFocus(Qt::TabFocusReason);
    c.press(Qt::Key_Return);
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.directory.activity")));
    c.app.click(c.app.item(QStringLiteral("mac.admin.directory.row.analytics")));
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.analytics.overview")));
    EXPECT_EQ(console->path(), (MacAdminNavigationViewModel::Path{R::activity(), R::analytics()}));
    EXPECT_NE((*console->store)->existing<AdminAnalyticsOverviewViewModel>(R::analytics().id()), nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return c.count("GET", overviewPath) >= 1; }));

    // The window's Refresh reloads the overview.
    const std::size_t overviews = c.count("GET", overviewPath);
    c.app.click(c.app.item(QStringLiteral("mac.navigation.refresh")));
    EXPECT_TRUE(QuickTest::waitFor([&] { return c.count("GET", overviewPath) > overviews; }));

    // Back steps the console to its home, then the window; Forward the window, then the console.
    const std::optional<MacContentRoute> before = lastRoute(c.app.state().window()->navigation().get().path());
    EXPECT_EQ(before, MacContentRoute::admin());
    c.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().size() == 1; }));
    c.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().empty(); }));
    EXPECT_EQ(lastRoute(c.app.state().window()->navigation().get().path()), MacContentRoute::admin()) << "the window stays";
    c.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return lastRoute(c.app.state().window()->navigation().get().path()) != MacContentRoute::admin(); }));
    EXPECT_TRUE(console->path().empty());
    c.press(Qt::Key_BracketRight, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return lastRoute(c.app.state().window()->navigation().get().path()) == MacContentRoute::admin(); }));
    EXPECT_TRUE(console->path().empty()) << "the window goes forward first";
    c.press(Qt::Key_BracketRight, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path() == MacAdminNavigationViewModel::Path{R::activity()}; }));
    c.press(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_TRUE(QuickTest::waitFor(
        [&] { return console->path() == (MacAdminNavigationViewModel::Path{R::activity(), R::analytics()}); }));
}

TEST(AdminConsoleEndToEnd, ADeletedPersonLeavesBothStacksAndThePeopleList)
{
    ConsoleApplication c;
    ASSERT_TRUE(c.openConsole());
    const std::shared_ptr<MacAdminNavigationViewModel> console = c.console();
    ASSERT_NE(console, nullptr);
    const std::shared_ptr<MacAdminPresentationStore> store = *console->store;

    // The people list, loaded as its page loads it.
    const std::shared_ptr<AdminAnalyticsUsersViewModel> people = store->cached<AdminAnalyticsUsersViewModel>(
        R::analyticsUsers().id(), [] { return std::make_shared<AdminAnalyticsUsersViewModel>(); });
    people->submitAction(AdminAnalyticsUsersAction::load());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !people->users->empty(); }, std::chrono::seconds(20)));
    const boost::uuids::uuid person = people->users->front().id();
    const std::string personPath = "/api/admin/users/" + AccountCoding::uuidText(person);
    c.app.server.on("DELETE", personPath, Testing::ScriptedReply::withStatus(204));

    // The people list, the person and the person's progress; back once, so progress is ahead.
    for (const AdminNavigationRoute& route : {R::analyticsUsers(), R::analyticsUserDetail(person), R::analyticsUserProgress(person)}) {
        console->submitAction(MacAdminNavigationAction::select(route, console->contextID()));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !console->path().empty() && lastRoute(console->path()) == route; }));
    }
    console->submitAction(MacAdminNavigationAction::back());
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().size() == 2; }));
    ASSERT_EQ(console->history->forwardPath(), (MacAdminNavigationViewModel::Path{R::analyticsUserProgress(person)}));

    const auto* screen = c.app.item(QStringLiteral("mac.admin.root"))->property("screen").value<Desktop::AdminConsoleScreen*>();
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<AdminAnalyticsUserDetailViewModel> detail = store->person(person, screen->sessionStore());
    detail->submitAction(AdminAnalyticsUserDetailAction::load());
    ASSERT_TRUE(QuickTest::waitFor([&] { return detail->detail->has_value(); }, std::chrono::seconds(20)));
    detail->submitAction(AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::DeleteUser{}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return c.count("DELETE", personPath) == 1; }, std::chrono::seconds(20)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path() == MacAdminNavigationViewModel::Path{R::analyticsUsers()}; },
                                   std::chrono::seconds(20)));
    EXPECT_TRUE(console->history->forwardPath().empty());
    EXPECT_TRUE(QuickTest::waitFor([&] {
        return std::ranges::none_of(*people->users, [&](const AdminUserListItem& row) { return row.id() == person; });
    })) << "the people list still shows the person";
}

TEST(AdminConsoleEndToEnd, AnotherAdministratorFindsAnEmptyConsoleAndAUserNone)
{
    ConsoleApplication c;
    ASSERT_TRUE(c.openConsole());
    std::weak_ptr<MacAdminNavigationViewModel> first = c.console();
    ASSERT_FALSE(first.expired());
    c.app.item(QStringLiteral("mac.admin.section.activity"))->forceActiveFocus(Qt::TabFocusReason);
    c.press(Qt::Key_Return);
    ASSERT_TRUE(c.shown(QStringLiteral("mac.admin.directory.activity")));
    c.signOut();
    ASSERT_TRUE(QuickTest::waitFor([&] { return first.expired(); }, std::chrono::seconds(20)));
    const std::size_t statusRequests = c.count("GET", statusPath);

    // Administrator B: a new console on its home, which asks the server again.
    c.app.signInUser = 2;
    ASSERT_TRUE(c.openConsole());
    const std::shared_ptr<MacAdminNavigationViewModel> second = c.console();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->path().empty());
    EXPECT_TRUE(second->history->forwardPath().empty());
    EXPECT_FALSE(c.app.item(QStringLiteral("mac.admin.directory.activity")) != nullptr &&
                 c.app.item(QStringLiteral("mac.admin.directory.activity"))->isVisible());
    EXPECT_TRUE(QuickTest::waitFor([&] { return c.count("GET", statusPath) > statusRequests; }));
    c.signOut();

    // User C: no Admin row and no console.
    c.app.signInUser = 3;
    c.app.signInAsAdministrator = false;
    ASSERT_TRUE(c.app.signIn());
    QQuickItem* row = c.app.item(QStringLiteral("mac.sidebar.admin"));
    EXPECT_TRUE(row == nullptr || !row->isVisible());
    EXPECT_EQ(c.console(), nullptr);
}

} // namespace AdminConsoleEndToEndTests
