// The analytics insights pages in the real library window: a signed-in administrator's console
// over the remote admin repository on the loopback admin API, from the usage overview to a
// movie's insights and the library's movie page, from a show to an episode and back, and from
// the Issues page to a report and its diagnostics.

#include "LastRoute.h"
#include "PlayedApplication.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/window/MacWindowAction.h"
#include "support/AdminAPIServer.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace AdminAnalyticsInsightsWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

// Each test builds an InsightsWindow, whose constructor scripts the server's replies before open()
// signs in and takes hold of the console's navigation model. The tests then find controls by
// object name, press them and wait for the console's last route to change, because pages and
// replies arrive while events are pumped. Replies and rows are tied together by the ids below, so
// one id must read the same in the JSON, the route and the row's name. The server's record of
// requests shows at the end whether a page asked again or reused what it had.
constexpr const char* insightsShowText = "7B000000-0000-4000-8000-000000000001";
constexpr const char* insightsEpisodeItemText = "7B000000-0000-4000-8000-000000000002";
constexpr const char* insightsEpisodeText = "7B000000-0000-4000-8000-000000000003";
constexpr const char* insightsViewerText = "7B000000-0000-4000-8000-000000000004";

// The id constants are written in upper case, but the rows' object names carry ids in lower case:
// "7B000000-…" has to become "7b000000-…" before it is added to a row's prefix, or the lookup
// finds nothing.
std::string insightsLower(const char* text) { return boost::algorithm::to_lower_copy(std::string(text)); }

// Takes the first "page" in the query as raw text. A request without one counts as page "1", so a
// first load that leaves the number out is answered like one that names it.
std::string insightsPage(const Testing::RecordedRequest& request)
{
    for (const auto& [name, value] : request.query) {
        if (name == "page") {
            return value;
        }
    }
    return "1";
}

/// Whether an item named `name` under `root` is visible and has `property` equal to `value`.
bool insightsAnyShown(QQuickItem* root, const QString& name, const char* property, const QString& value)
{
    if (!root) {
        return false;
    }
    // The item itself is tested before its children. A matching name with another value does not
    // end the search, so a second item with the same name further on can still be found.
    if (root->objectName() == name && root->isVisible() && root->property(property).toString() == value) {
        return true;
    }
    for (QQuickItem* child : root->childItems()) {
        if (insightsAnyShown(child, name, property, value)) {
            return true;
        }
    }
    return false;
}

/// The console over the loopback admin API, with the catalog's one movie being the library's
/// movie, one show with one episode, and the generated Issues answers.
struct InsightsWindow {
    // The order of these members matters: admin is built on app.server, so app has to come first,
    // and it is destroyed last, after the console and the admin API have let go.
    PlayedApplication app;
    Testing::AdminAPIServer admin{app.server};
    // Empty until open() has succeeded. at() and the tests dereference it without a check, which
    // is why each test asserts open() first.
    std::shared_ptr<MacAdminNavigationViewModel> console;

    static constexpr const char* moviesPath = "/api/admin/analytics/content/movies";

    InsightsWindow()
    {
        admin.allowAdministratorToken("played-access-token");
        // The same object goes into the list and into the detail reply, so the two agree. Its id
        // is that of the library's own movie, which lets the console's link land on a real movie
        // page.
        const std::string movie = std::string(R"({"id":")") + playedMovieText + R"(","title":"Seventy Seconds","viewerCount":2})";
        app.server.on("GET", moviesPath,
                      Testing::ScriptedReply::json(R"({"items":[)" + movie +
                                                   R"(],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})"));
        // Answers each request afresh, so that one path can serve both pages of viewers. The
        // movie's text is captured by value because the handler runs long after this constructor's
        // locals are gone.
        app.server.onHandler("GET", std::string(moviesPath) + "/" + playedMovieText, [movie](const Testing::RecordedRequest& request) {
            const std::string page = insightsPage(request);
            // Page 1 holds a viewer with a user id and a display name, any other page one with
            // only an email. The page asked for is echoed in the metadata beside a pageCount of 2,
            // so after page 1 there is one more to load and after page 2 there is none.
            const std::string viewer = page == "1" ? std::string(R"({"id":"7B000000-0000-4000-8000-000000000010","userID":")") +
                                                         insightsViewerText + R"(","userDisplayName":"Ann"})"
                                                   : R"({"id":"7B000000-0000-4000-8000-000000000011","userEmail":"bo@example.test"})";
            return Testing::ScriptedReply::json(R"({"movie":)" + movie + R"(,"stats":{"viewerCount":2,"totalPlays":3},"items":[)" +
                                                viewer + R"(],"metadata":{"page":)" + page +
                                                R"(,"per":20,"total":2,"pageCount":2}})");
        });
        // An episode has two ids here: "id" names the row and the console's route, while
        // "episodeID" is the one in the path of the viewers' request. Mixing them up would leave
        // the episode page without its scripted reply.
        const std::string episode = std::string(R"({"id":")") + insightsEpisodeItemText + R"(","episodeID":")" +
                                    insightsEpisodeText + R"(","episodeTitle":"Pilot","seasonNumber":1,"episodeNumber":4})";
        app.server.on("GET", std::string("/api/admin/analytics/content/shows/") + insightsShowText + "/episodes",
                      Testing::ScriptedReply::json(std::string(R"({"show":{"id":")") + insightsShowText +
                                                   R"(","title":"Ridge"},"items":[)" + episode +
                                                   R"(],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})"));
        app.server.on("GET", std::string("/api/admin/analytics/content/episodes/") + insightsEpisodeText + "/viewers",
                      Testing::ScriptedReply::json(R"({"episode":)" + episode +
                                                   R"(,"items":[],"metadata":{"page":1,"per":20,"total":0,"pageCount":1}})"));
        // Has to be set before open(), which performs the sign-in.
        app.signInAsAdministrator = true;
    }

    // Goes step by step and returns false at the first one that fails. The console's model is
    // looked up last, once the admin overview is visible.
    bool open()
    {
        if (!app.signIn() || !shown(QStringLiteral("mac.sidebar.admin"))) {
            return false;
        }
        app.click(app.item(QStringLiteral("mac.sidebar.admin")));
        if (!shown(QStringLiteral("mac.admin.overview"))) {
            return false;
        }
        console = Desktop::existingAdminConsoleModel(*app.state().window());
        return console != nullptr;
    }
    bool shown(const QString& name)
    {
        // The item is looked up anew on every poll, so one that is created late or replaced while
        // waiting is still found. Gives false after twenty seconds.
        return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                                  std::chrono::seconds(20));
    }
    /// Presses the button named `name` once it is shown.
    bool press(const QString& name)
    {
        if (!shown(name)) {
            return false;
        }
        // Raises the signal directly instead of sending a mouse event, so the button need not be
        // scrolled into view. The result of the call is not looked at: true means the button was
        // shown, and the caller checks the effect.
        QMetaObject::invokeMethod(app.item(name), "clicked");
        QuickTest::pumpEvents();
        return true;
    }
    bool at(const AdminNavigationRoute& route)
    {
        // Only the end of the path is compared, so how the console got there does not matter. An
        // empty path counts as not there yet.
        return QuickTest::waitFor([&] { return !console->path().empty() && lastRoute(console->path()) == route; },
                                  std::chrono::seconds(20));
    }
    // The query is not part of the path, so requests for page 1 and page 2 of the same movie add
    // up under one count.
    std::size_t count(const std::string& path) const { return app.server.count("GET", path); }
};

TEST(AdminAnalyticsInsightsWindow, FromTheOverviewToAMovieAndTheLibraryMoviePageAndBack)
{
    InsightsWindow window;
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.section.activity")));
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.directory.row.analytics")));
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.overview.activity.link")));
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsContent()));
    const QString row = QStringLiteral("mac.admin.analytics.content.row.") + QString::fromStdString(insightsLower(playedMovieText));
    ASSERT_TRUE(window.press(row));

    // Built from the same text as the scripted JSON, so this one id serves for the console's route
    // here and for the library's route further down.
    const boost::uuids::uuid movieID = *Desktop::detail::uuidFrom(QString::fromLatin1(playedMovieText));
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsMovieDetail(movieID)));
    ASSERT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.movie.action")));
    EXPECT_EQ(window.app.item(QStringLiteral("mac.admin.analytics.movie.title"))->property("text").toString(),
              QStringLiteral("Seventy Seconds"));
    QuickTest::grab(*window.app.window(), QStringLiteral("admin-analytics-window-movie"));
    // Page 2 of the viewers from "Load more", asked for once.
    const std::string detailPath = std::string(InsightsWindow::moviesPath) + "/" + playedMovieText;
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.movie.loadMore")));
    // Two requests are page 1 and page 2. The count alone could be reached before the second reply
    // is applied; the button's disappearance shows that it was, since page 2 of 2 leaves nothing
    // to load.
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.count(detailPath) == 2 && !window.app.item(QStringLiteral("mac.admin.analytics.movie.loadMore"))->isVisible(); },
                                   std::chrono::seconds(20)));
    const auto detailRequests = window.app.server.requests("GET", detailPath);
    EXPECT_EQ(insightsPage(detailRequests.back()), "2");

    // "View title in Vantrel" opens the library's movie page; Back returns to the console there.
    const std::size_t consoleDepth = window.console->path().size();
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.movie.action")));
    ASSERT_TRUE(window.shown(QStringLiteral("mac.movie.detail")));
    // The window's navigation and the console's path are separate. The movie page must appear in
    // the former, while the latter keeps the depth noted before the press.
    EXPECT_EQ(lastRoute(window.app.state().window()->navigation().get().path()), MacContentRoute::movie(movieID));
    EXPECT_EQ(window.console->path().size(), consoleDepth) << "no console route for the library's page";
    // Back goes to the window, not to the console, because the library's page was pushed on the
    // window's path.
    window.app.state().window()->submitAction(MacWindowAction{MacWindowAction::Back{}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return lastRoute(window.app.state().window()->navigation().get().path()) == MacContentRoute::admin(); },
                                   std::chrono::seconds(20)));
    EXPECT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.movie.action")));
    // Still the two requests from before: a page rebuilt on return would have loaded its first
    // page again and made this 3.
    EXPECT_EQ(window.count(detailPath), 2u) << "the console's page kept its model";
}

TEST(AdminAnalyticsInsightsWindow, FromAShowToAnEpisodeAndBackAndFromIssuesToAReportsDiagnostics)
{
    InsightsWindow window;
    ASSERT_TRUE(window.open());
    const boost::uuids::uuid showID = *Desktop::detail::uuidFrom(QString::fromLatin1(insightsShowText));
    const boost::uuids::uuid itemID = *Desktop::detail::uuidFrom(QString::fromLatin1(insightsEpisodeItemText));
    // Goes straight to the show's page by its route, without passing through the directory. The
    // action carries the console's current context id along with the route.
    window.console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::analyticsShowDetail(showID),
                                                                  window.console->contextID()));
    const QString episodeRow = QStringLiteral("mac.admin.analytics.show.episode.") + QString::fromStdString(insightsLower(insightsEpisodeItemText));
    ASSERT_TRUE(window.press(episodeRow));
    // The route is made from the item id, not from the episode id that the viewers' request uses.
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsEpisodeDetail(itemID)));
    ASSERT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.episode.action")));
    // Joined from the show's title and the episode's numbers in the scripted reply: "Ridge",
    // season 1 and episode 4.
    EXPECT_EQ(window.app.item(QStringLiteral("mac.admin.analytics.episode.subtitle"))->property("text").toString(),
              QStringLiteral("Ridge \u00B7 S1 \u00B7 E4"));
    QuickTest::grab(*window.app.window(), QStringLiteral("admin-analytics-window-episode"));
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.episode.action")));
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsShowDetail(showID)));

    // Issues → the first report → "Technical details": the same report's diagnostics, fetched once.
    window.console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::analyticsErrors(),
                                                                  window.console->contextID()));
    ASSERT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.errors.summary")));
    QQuickItem* issues = window.app.item(QStringLiteral("mac.admin.analytics.errors"));
    ASSERT_NE(issues, nullptr);
    QObject* screen = issues->property("screen").value<QObject*>();
    ASSERT_NE(screen, nullptr);
    // The cast gives null if the property holds something else, so the wait below tests the
    // pointer before it counts rows.
    auto* rows = screen->property("recent").value<Desktop::IdListModelBase*>();
    ASSERT_TRUE(QuickTest::waitFor([&] { return rows && rows->rowCount() > 0; }, std::chrono::seconds(20)));
    // The reports are generated, so no id is known beforehand. The first row's id is read from the
    // model and then used for the row's name, the route and the request path.
    const QString reportID = rows->data(rows->index(0), Desktop::IdListModelBase::itemIdRole).toString();
    QuickTest::grab(*window.app.window(), QStringLiteral("admin-analytics-window-issues"));
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.errors.row.") + reportID));
    const boost::uuids::uuid errorID = *Desktop::detail::uuidFrom(reportID);
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsErrorDetail(errorID)));
    const std::string reportPath = "/api/admin/analytics/errors/" + reportID.toStdString();
    ASSERT_TRUE(window.press(QStringLiteral("mac.admin.analytics.errorDetail.technicalDetails")));
    ASSERT_TRUE(window.at(AdminNavigationRoute::analyticsErrorDiagnostics(errorID)));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // Looks for the title as well as the name, because the name alone would not tell the
        // diagnostics from the report page that led to them.
        return insightsAnyShown(window.app.window()->contentItem(), QStringLiteral("mac.admin.analytics.errorDetail"), "title",
                                QStringLiteral("Diagnostics"));
    }, std::chrono::seconds(20)));
    QuickTest::grab(*window.app.window(), QStringLiteral("admin-analytics-window-diagnostics"));
    std::size_t fetched = 0;
    for (const Testing::RecordedRequest& request : window.app.server.requests()) {
        // Counts by hand with both paths in lower case, because the id may be written in another
        // case in the request than in the model. An exact comparison could then miss a fetch.
        fetched += boost::algorithm::to_lower_copy(request.path) == boost::algorithm::to_lower_copy(reportPath) ? 1 : 0;
    }
    EXPECT_EQ(fetched, 1u) << "the diagnostics page shows the report already fetched";
}

TEST(AdminAnalyticsInsightsWindow, AFailedSummaryShowsTheServersReasonAsTextAndRetryAsksAgain)
{
    InsightsWindow window;
    const std::string summaryPath = "/api/admin/analytics/errors";
    // Set before the window opens, so that the very first request for the summary already fails.
    window.admin.failWith("GET", summaryPath, 500, R"({"error":true,"reason":"Summary <b>down</b>"})");
    ASSERT_TRUE(window.open());
    window.console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::analyticsErrors(),
                                                                  window.console->contextID()));
    ASSERT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.errors.summaryStatus")));
    QQuickItem* status = window.app.item(QStringLiteral("mac.admin.analytics.errors.summaryStatus"));
    QQuickItem* message = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // The pointer is set inside the wait and used after it, so the wait has to be asserted
        // before the text is read.
        message = QuickTest::findInside(status, QStringLiteral("mac.admin.status.errorText"));
        return message && message->isVisible();
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(message->property("text").toString().contains(QStringLiteral("Summary <b>down</b>")))
        << message->property("text").toString().toStdString();
    // Together with the check above, this shows that the server's tags appear as typed characters
    // and are not taken as markup.
    EXPECT_EQ(message->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(window.app.item(QStringLiteral("mac.admin.analytics.errors.summary"))->isVisible());
    QuickTest::grab(*window.app.window(), QStringLiteral("admin-analytics-window-issues-failed"));
    // Noted before Retry rather than assumed to be 1, so the last check measures only what Retry
    // adds.
    const std::size_t asked = window.count(summaryPath);
    // The fault has to go before the press, or Retry would fail in the same way.
    window.admin.clearFaults();
    QQuickItem* retry = QuickTest::findInside(status, QStringLiteral("mac.admin.status.retry"));
    ASSERT_NE(retry, nullptr);
    QMetaObject::invokeMethod(retry, "clicked");
    ASSERT_TRUE(window.shown(QStringLiteral("mac.admin.analytics.errors.summary")));
    EXPECT_EQ(window.count(summaryPath), asked + 1);
}

} // namespace AdminAnalyticsInsightsWindowTests
