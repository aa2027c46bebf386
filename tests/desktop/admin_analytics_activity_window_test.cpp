// The activity feed in the real library window: a signed-in administrator's console opens the
// feed from its home, narrows it to errors and live TV (one first-page request with both
// types), clears the filters (an unfiltered reload), loads page 2 once, and opens an entry on
// its page, whose "Person" leads to the person's route; an app run's playback history asks for
// the run alone, and a card opens its event, whose error report opens in turn.

#include "LastRoute.h"
#include "PlayedApplication.h"
#include "admin_analytics_activity_records.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/window/MacFeatureStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace AdminActivityWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using AdminActivityTestRecords::activityQueryValue;

// Used both to script the reply and to read the recorded requests back, so the two cannot drift
// apart.
constexpr const char* windowActivityPath = "/api/admin/analytics/activity";
// The replies of both tests name this person, and the first test expects it again in the route
// behind the "Person" link.
constexpr const char* windowPersonID = "00000000-0000-0000-0000-0000000000A7";

/// Page `page` of two: one entry each, the first an error of the person.
std::string windowActivityPage(int page)
{
    // Anything but 1 gives the live TV entry. The two entries have different ids and types, so the
    // loaded pages can be told apart in the window.
    const std::string entry =
        page == 1 ? R"({"id":"00000000-0000-0000-0000-000000000101","type":"error","occurredAt":"2024-01-05T10:00:00Z",)"
                    R"("userID":")" + std::string(windowPersonID) +
                        R"(","userEmail":"ada@example.com","errorGroupKey":"playback.stale_session"})"
                  : R"({"id":"00000000-0000-0000-0000-000000000102","type":"live_tv_watch",)"
                    R"("occurredAt":"2024-01-04T10:00:00Z","channelName":"News","watchDurationSeconds":60})";
    // A total of 2 over 2 pages is what makes the first page offer more and the second end the
    // feed. The group is titled "Stale" and counts 3, values that differ from the title expected
    // on the entry's own page.
    return R"({"items":[)" + entry + R"(],"metadata":{"page":)" + std::to_string(page) +
           R"(,"per":100,"total":2,"pageCount":2},"errorGroups":[{"key":"playback.stale_session","title":"Stale",)"
           R"("severity":"warning","count":3}]})";
}

bool windowShows(PlayedApplication& app, const QString& name)
{
    // Looks the item up again on every poll, since a page may create it late or replace it. Gives
    // false after 20 seconds, so callers assert on the result before they use the item.
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

/// The feed's row titled `title`: with two pages loaded, the first row found in the item tree
/// can be either entry.
QQuickItem* windowRowTitled(PlayedApplication& app, const QString& title)
{
    // A depth-first walk over the visual children with an explicit stack. It compares both object
    // name and title, and gives null when no row matches.
    QQuickItem* top = app.window()->contentItem();
    std::vector<QQuickItem*> pending{top};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->objectName() == QStringLiteral("mac.admin.activity.row") && item->property("title").toString() == title) {
            return item;
        }
        const QList<QQuickItem*> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return nullptr;
}

QObject* windowFiltersMenu(PlayedApplication& app)
{
    // The menu is found through the page's QObject children and handled as a plain QObject, not
    // looked up as an item. Null when the page or the menu does not exist.
    QQuickItem* page = app.item(QStringLiteral("mac.admin.analytics.activity"));
    return page ? page->findChild<QObject*>(QStringLiteral("mac.admin.activity.filtersMenu.menu")) : nullptr;
}

/// Opens the feed's menu and clicks the row of `filter` as a user does (the row toggles, then
/// reports the trigger).
void windowChooseFilter(PlayedApplication& app, const QString& filter)
{
    QObject* menu = windowFiltersMenu(app);
    // A fatal assertion in a helper leaves only the helper. The wait for the next request in the
    // calling test is what then stops that test.
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    const QString row = QStringLiteral("mac.admin.activity.filter.") + filter;
    // The row must be on screen before it is used, because opening the menu may take a few frames.
    ASSERT_TRUE(windowShows(app, row));
    // The order matters: the row's checked state changes first, and the trigger is reported after
    // it, as with a real click.
    QMetaObject::invokeMethod(app.item(row), "toggle");
    QMetaObject::invokeMethod(app.item(row), "triggered");
    QuickTest::pumpEvents();
}

TEST(AdminActivityWindow, FiltersClearAndLoadMoreReachTheServerAndAnEntryOpensItsPage)
{
    PlayedApplication app;
    // Set before signing in, since the console's sidebar entry is what the test looks for next.
    app.signInAsAdministrator = true;
    app.server.onHandler("GET", windowActivityPath, [](const Testing::RecordedRequest& request) {
        // Page 2 is served only when asked for by number; a request with another page or none gets
        // page 1. The types filter does not affect the reply, so filtering is judged by the
        // recorded requests alone.
        return Testing::ScriptedReply::json(windowActivityPage(activityQueryValue(request, "page") == "2" ? 2 : 1));
    });
    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.sidebar.admin")));
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.quick.activityFeed")));
    app.click(app.item(QStringLiteral("mac.admin.quick.activityFeed")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.analytics.activity")));
    // Reads the server's record afresh on each call, so the waits below see requests that arrive
    // in the meantime.
    const auto reads = [&] { return app.server.requests("GET", windowActivityPath); };
    // Waits for the row as well as the request, because the title is read from that row just
    // below.
    ASSERT_TRUE(QuickTest::waitFor([&] { return reads().size() == 1 && app.item(QStringLiteral("mac.admin.activity.row")); },
                                   std::chrono::seconds(20)));
    EXPECT_EQ(activityQueryValue(reads().front(), "types"), "-");
    // Taken from the screen while the error is the only entry loaded, and used later to find the
    // same row among two.
    const QString errorTitle = app.item(QStringLiteral("mac.admin.activity.row"))->property("title").toString();
    QuickTest::grab(*app.window(), QStringLiteral("admin-activity-window-feed"));

    // Errors, then Live TV: the second choice asks for the first page with both types, once.
    windowChooseFilter(app, QStringLiteral("errors"));
    // Waiting for each choice's own request keeps the count exact: one for the opening, one for
    // errors, one for both.
    ASSERT_TRUE(QuickTest::waitFor([&] { return reads().size() == 2; }, std::chrono::seconds(20)));
    windowChooseFilter(app, QStringLiteral("liveTV"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return reads().size() == 3; }, std::chrono::seconds(20)));
    // Searches for parts of the types value, so neither the order nor the separator of the types
    // matters. It runs over all requests so far, which is why it can be repeated after the
    // clearing to show that no second such request was sent.
    const auto bothTypes = [&] {
        return std::ranges::count_if(reads(), [](const Testing::RecordedRequest& request) {
            const std::string types = activityQueryValue(request, "types");
            return activityQueryValue(request, "page") == "1" && types.find("error") != std::string::npos &&
                   types.find("live_tv") != std::string::npos;
        });
    };
    EXPECT_EQ(bothTypes(), 1);
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.activity.row")));
    // Errors were chosen first but are listed last, in the fixed order of the summary.
    EXPECT_EQ(app.item(QStringLiteral("mac.admin.activity.filters"))->property("text").toString(),
              QStringLiteral("Active filters: Live TV \u00B7 Errors"));
    QObject* menu = windowFiltersMenu(app);
    QMetaObject::invokeMethod(menu, "close");
    // The next click is meant for the page, so the menu has to be gone from the screen before it
    // is made.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !menu->property("visible").toBool(); }));

    // "Clear" reloads unfiltered.
    app.click(app.item(QStringLiteral("mac.admin.activity.clear")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return reads().size() == 4; }, std::chrono::seconds(20)));
    // The last request is the one caused by clearing: no types at all, rather than an empty value,
    // and the first page again.
    EXPECT_EQ(activityQueryValue(reads().back(), "types"), "-");
    EXPECT_EQ(activityQueryValue(reads().back(), "page"), "1");
    EXPECT_EQ(bothTypes(), 1);

    // "Load more" asks for page 2 once, pressed twice.
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.activity.loadMore")));
    QQuickItem* more = app.item(QStringLiteral("mac.admin.activity.loadMore"));
    // The two presses follow each other with no event processing by the test in between, so the
    // second comes while the first load is still under way.
    QMetaObject::invokeMethod(more, "clicked");
    QMetaObject::invokeMethod(more, "clicked");
    // The button disappears once page 2 of 2 has loaded, which marks the end of the load.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.item(QStringLiteral("mac.admin.activity.loadMore"))->isVisible(); },
                                   std::chrono::seconds(20)));
    // The condition is never met, so this simply lets events run for 200 milliseconds. A surplus
    // request would have time to arrive before the count below.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(std::ranges::count_if(reads(), [](const auto& request) { return activityQueryValue(request, "page") == "2"; }), 1);
    QuickTest::grab(*app.window(), QStringLiteral("admin-activity-window-two-pages"));

    // The error entry opens on its own page; its "Person" opens the person's route.
    // The offscreen window lays its pages out when it draws.
    app.window()->grabWindow();
    QQuickItem* errorRow = windowRowTitled(app, errorTitle);
    ASSERT_NE(errorRow, nullptr);
    app.click(errorRow);
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.analytics.activityDetail")));
    // The singular form of the wording for playback.stale_session: the page describes this one
    // entry, neither the group's count of 3 nor its title "Stale".
    EXPECT_EQ(app.item(QStringLiteral("mac.admin.activityDetail.title"))->property("text").toString(),
              QStringLiteral("Expired or replaced playback session"));
    QuickTest::grab(*app.window(), QStringLiteral("admin-activity-window-entry"));
    // Fetches the model the window already uses, so that its path shows where the clicks led.
    const std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.activityDetail.link.person")));
    app.click(app.item(QStringLiteral("mac.admin.activityDetail.link.person")));
    // The path is tested for being empty before its last route is read. Waiting on the kind alone
    // leaves the identifier to the comparison below, where a wrong person gives a readable
    // failure.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !console->path().empty() && console->path().back().kind() ==
                                                 AdminNavigationRoute::Kind::analyticsUserDetail; },
                                   std::chrono::seconds(20)));
    EXPECT_EQ(lastRoute(console->path()),
              AdminNavigationRoute::analyticsUserDetail(*AccountCoding::parseUUID(windowPersonID)));
}

constexpr const char* windowPlaybacksPath = "/api/admin/analytics/playbacks";
// The run appears in the reply, in the route and in the expected query value, always from this one
// constant.
constexpr const char* windowRunID = "00000000-0000-0000-0000-0000000000C1";
constexpr const char* windowErrorID = "00000000-0000-0000-0000-0000000000E9";

/// One attempt of the run whose latest report belongs to an error report.
std::string windowPlaybackPage()
{
    // The relatedErrorID is what gives the event's page an error report to open. The event carries
    // the same run as the attempt around it.
    const std::string event = R"({"id":"00000000-0000-0000-0000-0000000000F1","appSessionID":")" +
                              std::string(windowRunID) +
                              R"(","sequence":7,"monotonicOffsetMilliseconds":5,"kind":"error","name":"playback_failed",)"
                              R"("occurredAt":"2024-01-05T10:00:00Z","receivedAt":"2024-01-05T10:00:01Z",)"
                              R"("targetDisplay":{"title":"Arrival"},"relatedErrorID":")" +
                              std::string(windowErrorID) + "\"}";
    // The attempt has a sessionID as well as an appSessionID, with different values, so a mix-up
    // of the two would show in the request checks. There is no last playing report, and one page
    // of one item leaves nothing more to load.
    return R"({"items":[{"id":"00000000-0000-0000-0000-0000000000D1","playbackAttemptID":"00000000-0000-0000-0000-0000000000D2",)"
           R"("userID":")" + std::string(windowPersonID) +
           R"(","userEmail":"ada@example.com","sessionID":"00000000-0000-0000-0000-0000000000B1","appSessionID":")" +
           std::string(windowRunID) +
           R"(","firstObservedAt":"2024-01-05T10:00:00Z","lastObservedAt":"2024-01-05T10:00:00Z","sampleCount":1,)"
           R"("hasStartReport":true,"hasEndReport":false,"latestEvent":)" +
           event + R"(}],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})";
}

TEST(AdminActivityWindow, ARunsPlaybackHistoryAsksForTheRunAloneAndACardOpensItsEventAndErrorReport)
{
    PlayedApplication app;
    app.signInAsAdministrator = true;
    // The reply is the same for any query, so a wrong scope would still fill the page; only the
    // recorded request can reveal it.
    app.server.onHandler("GET", windowPlaybacksPath,
                         [](const Testing::RecordedRequest&) { return Testing::ScriptedReply::json(windowPlaybackPage()); });
    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.sidebar.admin")));
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.quick.activityFeed")));
    // The console is looked up after its home is on screen, when the window has a model to give.
    const std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    ASSERT_NE(console, nullptr);
    const auto run = *AccountCoding::parseUUID(windowRunID);
    // Goes to the history directly instead of clicking through the pages before it. The first two
    // scopes are absent and only the run is set; the action carries the console's current context
    // id.
    console->submitAction(MacAdminNavigationAction::select(
        AdminNavigationRoute::analyticsPlaybacks(std::nullopt, std::nullopt, run), console->contextID()));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.analytics.playbacks")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.playbacks.row")));
    const auto reads = app.server.requests("GET", windowPlaybacksPath);
    // Exactly one load for one visit, and a guard for the reads of the first element below.
    ASSERT_EQ(reads.size(), 1u);
    // Compared as text, so the identifier must be sent in upper-case hex like the constant.
    EXPECT_EQ(activityQueryValue(reads.front(), "appSessionID"), windowRunID);
    EXPECT_EQ(activityQueryValue(reads.front(), "userID"), "-") << "the run is the only scope";
    EXPECT_EQ(activityQueryValue(reads.front(), "sessionID"), "-");
    QuickTest::grab(*app.window(), QStringLiteral("admin-activity-window-playbacks"));

    // The card's row: the event's page, kept in the store; its error report.
    app.window()->grabWindow();
    app.click(app.item(QStringLiteral("mac.admin.playbacks.row")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.analytics.event")));
    // The id is that of the latestEvent in the scripted attempt: opening the card put the event in
    // the console's store under its own id.
    EXPECT_TRUE((*console->store)->events->contains(*AccountCoding::parseUUID("00000000-0000-0000-0000-0000000000F1")));
    ASSERT_TRUE(windowShows(app, QStringLiteral("mac.admin.event.errorReport")));
    app.click(app.item(QStringLiteral("mac.admin.event.errorReport")));
    // Compares the whole route, identifier included, so another error's report would not satisfy
    // the wait. The test ends at the route and does not check what the report page shows.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return lastRoute(console->path()) == AdminNavigationRoute::analyticsErrorDetail(*AccountCoding::parseUUID(windowErrorID));
    }, std::chrono::seconds(20)));
}

} // namespace AdminActivityWindowTests
