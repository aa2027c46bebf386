// The console's system page in the real library window: a signed-in administrator opens the
// console, then System, pauses new work after the dialog, resumes it, and removes a show by its
// id through the remove-show sheet, against the loopback admin API.

#include "PlayedApplication.h"

#include "architecture/core/ManualClock.h"
#include "support/AdminAPIServer.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AdminSystemWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

bool systemWindowShows(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

/// Waits for the item to be shown and enabled (a poll disables the page's buttons while it runs),
/// draws the window once (an offscreen window lays its pages out when it draws), then clicks.
void systemWindowPress(PlayedApplication& app, const QString& name)
{
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* found = app.item(name);
        return found != nullptr && found->isVisible() && found->isEnabled();
    }, std::chrono::seconds(20))) << name.toStdString();
    (void)app.window()->grabWindow();
    app.click(app.item(name));
}

TEST(AdminSystemWindow, AnAdministratorPausesAndResumesNewWorkAndRemovesAShowFromTheConsole)
{
    // The application's time moves only when the test moves it, so no poll disables the page's
    // buttons under a click; moving it 5 s brings the next poll.
    const auto clock = std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'760'000'000LL)));
    PlayedApplication app({}, ServerCheck::alwaysReachable, clock);
    Testing::AdminAPIServer admin(app.server);
    admin.allowAdministratorToken("played-access-token");
    app.server.on("GET", "/api/shows/tmdb/42",
                  ScriptedReply::json(R"({"tmdbID":42,"title":"Winter Tales","genres":[],"credits":[],"videos":[]})"));
    app.signInAsAdministrator = true;
    ASSERT_TRUE(app.signIn());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    systemWindowPress(app, QStringLiteral("mac.sidebar.admin"));
    // The home's link to the system page sits below the window's bottom edge: reached with Tab and
    // pressed with Space, as the keyboard does.
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.overview.system")));
    app.item(QStringLiteral("mac.admin.overview.system"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app.window(), Qt::Key_Space);
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.system")));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.system.prepare")));
    const std::size_t polled = app.server.requests("GET", "/api/admin/shutdown/status").size();
    EXPECT_GE(polled, 1u);
    ASSERT_TRUE(app.passTimeUntil(
        [&] { return app.server.requests("GET", "/api/admin/shutdown/status").size() > polled; }, std::chrono::seconds(6)))
        << "the page polls on the application's clock";
    QuickTest::grab(*app.window(), QStringLiteral("admin-system-window"));

    // Pause: the dialog first, then one request; the returned status offers "Resume new work".
    systemWindowPress(app, QStringLiteral("mac.admin.system.prepare"));
    systemWindowPress(app, QStringLiteral("mac.admin.system.pause.confirm"));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.system.resume")));
    EXPECT_EQ(app.server.requests("POST", "/api/admin/shutdown/prepare").size(), 1u);
    EXPECT_FALSE(admin.acceptingJobs());
    QuickTest::grab(*app.window(), QStringLiteral("admin-system-window-paused"));
    systemWindowPress(app, QStringLiteral("mac.admin.system.resume"));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.system.prepare")));
    EXPECT_EQ(app.server.requests("POST", "/api/admin/shutdown/resume").size(), 1u);
    EXPECT_TRUE(admin.acceptingJobs());

    // Remove a show by its id: look it up, confirm, read the result.
    systemWindowPress(app, QStringLiteral("mac.admin.system.removeShow"));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.removeShow.input")));
    app.item(QStringLiteral("mac.admin.removeShow.input"))->forceActiveFocus();
    QTest::keyClick(app.window(), Qt::Key_4);
    QTest::keyClick(app.window(), Qt::Key_2);
    QuickTest::pumpEvents();
    systemWindowPress(app, QStringLiteral("mac.admin.removeShow.lookup"));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.removeShow.verified")));
    EXPECT_EQ(app.server.requests("GET", "/api/shows/tmdb/42").size(), 1u);
    systemWindowPress(app, QStringLiteral("mac.admin.removeShow.remove"));
    systemWindowPress(app, QStringLiteral("mac.admin.removeShow.confirm.remove"));
    ASSERT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.removeShow.result")));
    EXPECT_EQ(admin.deletedShows(), std::vector<std::int64_t>{42});
    EXPECT_EQ(app.item(QStringLiteral("mac.admin.removeShow.result"))->property("text").toString(),
              QStringLiteral("Winter Tales was removed from the catalog. Media files were not deleted."));
    QuickTest::grab(*app.window(), QStringLiteral("admin-system-window-removed"));

    // Escape closes the sheet; the page is still there.
    QTest::keyClick(app.window(), Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* input = app.item(QStringLiteral("mac.admin.removeShow.input"));
        return input == nullptr || !input->isVisible();
    }));
    EXPECT_TRUE(systemWindowShows(app, QStringLiteral("mac.admin.system.prepare")));
}

} // namespace AdminSystemWindowTests
