// The console's requests, missing-episode and followed-show pages in the real library window, as
// a signed-in administrator over the loopback admin API: Library → Requests → a request; Missing
// episodes → a show → an episode; Followed shows → Add show.

#include "PlayedApplication.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "support/AdminAPIServer.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AdminRequestsWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using namespace std::chrono_literals;

// Plays the admin console through the real window and a local test server, by clicking items found
// by object name. Each test first puts its data on the server, where it needs any, then signs in,
// opens the console's library section and walks from page to page. Outcomes are checked on the
// visible items, on the navigation paths and on what the server received. Pages come and go during
// a walk, so items are looked up again by name on each poll, with up to 20 seconds for one to
// appear.
bool requestsWindowShows(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); }, 20s);
}

/// Draws the window once (so pages know their heights), then clicks `name`.
void requestsWindowClick(PlayedApplication& app, const QString& name)
{
    // A failed assertion leaves only this helper, and the calling test goes on with its next line.
    ASSERT_TRUE(requestsWindowShows(app, name)) << name.toStdString();
    app.window()->grabWindow();
    QuickTest::pumpEvents();
    app.click(app.item(name));
}

// Declaration order matters: the admin API attaches to the application's server, so the
// application is built first and destroyed last.
struct RequestsWindowFixture {
    PlayedApplication app;
    Testing::AdminAPIServer admin{app.server};
    // Null until openConsoleLibrary has opened the console.
    std::shared_ptr<MacAdminNavigationViewModel> console;

    // Signs in, opens the console and then its library section. It returns false at the first step
    // that does not appear, and true once the library directory is visible.
    bool openConsoleLibrary()
    {
        // The server must accept the token and the administrator flag must be set before sign-in,
        // so both come first.
        admin.allowAdministratorToken("played-access-token");
        app.signInAsAdministrator = true;
        if (!app.signIn() || !requestsWindowShows(app, QStringLiteral("mac.sidebar.admin"))) {
            return false;
        }
        app.click(app.item(QStringLiteral("mac.sidebar.admin")));
        // Fetched after the sidebar click, because the lookup returns the window's existing model.
        console = Desktop::existingAdminConsoleModel(*app.state().window());
        if (!console || !requestsWindowShows(app, QStringLiteral("mac.admin.section.library"))) {
            return false;
        }
        app.click(app.item(QStringLiteral("mac.admin.section.library")));
        return requestsWindowShows(app, QStringLiteral("mac.admin.directory.library"));
    }
};

TEST(AdminRequestsWindow, LibraryRequestsOpenARequestAndItsRequesters)
{
    RequestsWindowFixture fixture;
    // The title is marked as not in the library, which decides where the title button leads at the
    // end of this test.
    fixture.admin.addMediaRequest(
        R"({"media_type":"movie","tmdbID":438631,"title":"Dune","status":"pending","in_library":false,)"
        R"("requester_count":1,"requesters":[{"id":"0C0C0C0C-0000-0000-0000-000000000003","email":"viewer@example.org"}]})",
        "pending", "movie");
    ASSERT_TRUE(fixture.openConsoleLibrary());
    PlayedApplication& app = fixture.app;
    requestsWindowClick(app, QStringLiteral("mac.admin.directory.row.requests"));
    // The request id joins the media type and the movie number, and the same id appears in the
    // routes below.
    const QString row = QStringLiteral("mac.admin.requests.rowButton.movie-438631");
    requestsWindowClick(app, row);
    ASSERT_TRUE(requestsWindowShows(app, QStringLiteral("mac.admin.request.title")));
    EXPECT_EQ(app.item(QStringLiteral("mac.admin.request.title"))->property("text").toString(), QStringLiteral("Dune"));
    // The console's path is checked as well as the visible title, so page and navigation state
    // have to agree.
    EXPECT_EQ(fixture.console->path().back(), AdminNavigationRoute::requestDetail("movie-438631"));
    QuickTest::grab(*app.window(), QStringLiteral("admin-requests-window-detail"));

    // The requesters form over the same request.
    requestsWindowClick(app, QStringLiteral("mac.admin.request.openRequesters"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return fixture.console->path().back() == AdminNavigationRoute::requesters("movie-438631"); }, 20s));
    // The condition is never true, so this only keeps events running for 300 ms and lets the form
    // settle before the picture is taken.
    QuickTest::waitFor([] { return false; }, 300ms);
    QuickTest::grab(*app.window(), QStringLiteral("admin-requests-window-requesters"));

    // Back on the request, "View title in Vantrel" of a title the library lacks opens its
    // movie-database page.
    fixture.console->submitAction(MacAdminNavigationAction::back());
    // The title button belongs to the request page, so the walk waits until that route is on top
    // again before the click.
    ASSERT_TRUE(QuickTest::waitFor([&] { return fixture.console->path().back() == AdminNavigationRoute::requestDetail("movie-438631"); }, 20s));
    requestsWindowClick(app, QStringLiteral("mac.admin.request.openTitle"));
    // This is the main window's own path and not the console's: the button leads out of the
    // console to the movie with the same number.
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.state().window()->navigation().get().path().back() == MacContentRoute::tmdbMovie(438631); }, 20s));
}

TEST(AdminRequestsWindow, TheReportOpensAShowAndAnEpisode)
{
    RequestsWindowFixture fixture;
    fixture.admin.setMissingEpisodesReport(
        R"({"asOf":1704467040,"totalShows":1,"totalEpisodes":1,"items":[{"showID":"AAAAAAAA-0000-0000-0000-000000000001",)"
        R"("tmdbID":77,"title":"Harbor","missingEpisodes":[{"episodeID":"E0000000-0000-0000-0000-000000000031",)"
        R"("seasonNumber":3,"episodeNumber":1,"title":"Tide"}]}]})");
    ASSERT_TRUE(fixture.openConsoleLibrary());
    PlayedApplication& app = fixture.app;
    requestsWindowClick(app, QStringLiteral("mac.admin.directory.row.missingReleasedEpisodes"));
    // The report spells its ids in capitals, while the item names use the lower-case form.
    requestsWindowClick(app, QStringLiteral("mac.admin.missingEpisodes.row.aaaaaaaa-0000-0000-0000-000000000001"));
    requestsWindowClick(app, QStringLiteral("mac.admin.missingShow.episode.e0000000-0000-0000-0000-000000000031"));
    ASSERT_TRUE(requestsWindowShows(app, QStringLiteral("mac.admin.missingEpisode.title")));
    // Tide is the episode's title and Harbor the show's, so this also tells the episode page from
    // the show page.
    EXPECT_EQ(app.item(QStringLiteral("mac.admin.missingEpisode.title"))->property("text").toString(), QStringLiteral("Tide"));
    QuickTest::grab(*app.window(), QStringLiteral("admin-requests-window-episode"));
}

TEST(AdminRequestsWindow, FollowedShowsAddOneShow)
{
    RequestsWindowFixture fixture;
    ASSERT_TRUE(fixture.openConsoleLibrary());
    PlayedApplication& app = fixture.app;
    requestsWindowClick(app, QStringLiteral("mac.admin.directory.row.autoDownloads"));
    // Kept for the whole test, so the list can still be read after the sheet has closed.
    const auto followed = (*fixture.console->store)->managedShows;
    // An empty list alone could not be told from one that is still loading, so both conditions are
    // needed.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*followed->isLoading && followed->shows->empty(); }, 20s));
    requestsWindowClick(app, QStringLiteral("mac.admin.managedShows.add"));
    ASSERT_TRUE(requestsWindowShows(app, QStringLiteral("mac.admin.addManagedShow.identifier")));
    app.item(QStringLiteral("mac.admin.addManagedShow.identifier"))->forceActiveFocus();
    // The text is set directly instead of typed; the focus given just before is what sends the
    // Return key to this field.
    app.item(QStringLiteral("mac.admin.addManagedShow.identifier"))->setProperty("text", QStringLiteral("77"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(app.window(), &press);
    QCoreApplication::sendEvent(app.window(), &release);
    // The server's list must hold 77 and nothing else, which shows that the text was read as a
    // number and sent.
    ASSERT_TRUE(QuickTest::waitFor([&] { return fixture.admin.followedShows() == std::vector<std::int64_t>{77}; }, 20s));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* field = app.item(QStringLiteral("mac.admin.addManagedShow.identifier"));
        // A field that was removed and one that is only hidden both count as a closed sheet.
        return field == nullptr || !field->isVisible();
    }, 20s)) << "the sheet closes";
    // Exactly one request may arrive, so a Return key handled twice would fail here.
    EXPECT_EQ(app.server.count("POST", "/api/admin/auto-downloads/shows"), 1u);
    // The server already has the show at this point; this waits for the console's own list to
    // catch up.
    EXPECT_TRUE(QuickTest::waitFor([&] { return followed->shows->size() == 1; })) << "the added show is listed";
    QuickTest::grab(*app.window(), QStringLiteral("admin-requests-window-followed"));
}

} // namespace AdminRequestsWindowTests
