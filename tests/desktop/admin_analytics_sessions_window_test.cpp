// The session pages in the real library window, signed in as an administrator, over the real
// console, models, admin use case and remote repository on the loopback server: the session
// history to a session, its app run and the run's playback history, and a timeline event to its
// error report, all from the keyboard.

#include "LastRoute.h"
#include "PlayedApplication.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/bridge/QtValues.h"
#include "network/coding/JSONCoder.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/admin/MacAdminPresentationStore.h"

#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace AdminSessionWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using Date = VantrelNetwork::Date;
using Kind = AdminUserSessionTimelineEventKind;

// Small numbers become whole ids: the digits fill the last group, padded to twelve places, so 61
// gives "00000000-0000-0000-0000-000000000061". An unsigned value has at most ten digits, so the
// text keeps the shape of a UUID, and the parsed optional is dereferenced without a check.
boost::uuids::uuid sessionWindowID(unsigned n)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012u", n);
    return *AccountCoding::parseUUID(text);
}

// Turns a domain value into a reply body with ISO 8601 dates and unchanged key names. The remote
// repository has to decode what is written here, so the date and key strategies must match the
// ones it reads with.
template <class T>
std::string sessionWindowJSON(const T& value)
{
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    return std::string(encoder.encode(value).view());
}

/// The item named `name` that is shown (pages covered in the console's stack stay alive, hidden).
QQuickItem* sessionWindowItem(PlayedApplication& app, const QString& name)
{
    // Held in a std::function so that the lambda can call itself. The walk goes depth first and
    // returns the first match in child order.
    std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* at) -> QQuickItem* {
        // Hidden items are dropped before their name is compared, and their whole subtree with
        // them, so a covered page that holds an item of the same name is not returned in place of
        // the shown one.
        if (!at->isVisible()) {
            return nullptr;
        }
        if (at->objectName() == name) {
            return at;
        }
        for (QQuickItem* child : at->childItems()) {
            if (QQuickItem* found = walk(child)) {
                return found;
            }
        }
        return nullptr;
    };
    return walk(app.window()->contentItem());
}

// Polls for up to 20 seconds and reports the result instead of failing, so that callers can wrap
// it in ASSERT_TRUE and stop at their own line.
bool sessionWindowShows(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] {
        app.window()->grabWindow(); // an offscreen window lays its pages out when it draws
        return sessionWindowItem(app, name) != nullptr;
    }, std::chrono::seconds(20));
}

/// Presses `name` from the keyboard: focus, then Space.
bool sessionWindowPress(PlayedApplication& app, const QString& name)
{
    // The failure is recorded here because it names the item; the false result then lets the
    // caller's ASSERT_TRUE end the test.
    if (!sessionWindowShows(app, name)) {
        ADD_FAILURE() << "not shown: " << name.toStdString();
        return false;
    }
    // The item is looked up again after the wait, not carried out of it. Focus has to come first,
    // since the key goes to the window and reaches whichever item has the active focus.
    sessionWindowItem(app, name)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app.window(), Qt::Key_Space);
    QuickTest::pumpEvents();
    return true;
}

// One sign-in carries the whole walk, so each part starts from the route and the models the part
// before it left behind. Reordering the parts would change what the request counts at the end
// mean.
TEST(AdminSessionWindow, FromTheSessionHistoryToARunsPlaybacksAndFromAnEventToItsErrorReport)
{
    const Date start{std::chrono::seconds(1704467040)};
    // The second date lies thirty minutes after the start and 1800 is the same span in seconds, so
    // the record agrees with itself. Its user id, 10, and the name "Dee" are what the last part of
    // the test looks for.
    const auto session = AdminUserSessionActivity(sessionWindowID(61), sessionWindowID(10), "dee@example.test", "Dee",
                                                  "Laptop 14 \u00B7 Linux 6.1.0", "2.4.0", start,
                                                  start + std::chrono::minutes(30), std::nullopt, 1800, true, std::nullopt);
    const auto run = AdminClientAppSessionSummary(sessionWindowID(71), 1, "2.4.0", "Linux", "Laptop 14", start, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Tied to the run through run.id. Id 81 names the event's row, while 99 is the id that the
    // error report's route must carry, so a mix-up of the two would show.
    const auto failure = AdminUserSessionTimelineEvent(
        sessionWindowID(81), run.id, 4, 4000, Kind(AdminUserSessionTimelineEventKindCase::error), "playback_failed",
        std::nullopt, std::nullopt, std::nullopt, start + std::chrono::minutes(5), start + std::chrono::minutes(5),
        sessionWindowID(99), std::nullopt);

    PlayedApplication app;
    // Set before signIn(), which is the call that uses the account.
    app.signInAsAdministrator = true;
    const std::string sessionsPath = "/api/admin/analytics/sessions";
    const std::string detailPath = sessionsPath + "/" + AccountCoding::uuidText(session.id);
    // Both replies are scripted before the sign-in, so that no page can ask for them too early.
    app.server.on("GET", sessionsPath,
                  Testing::ScriptedReply::json(sessionWindowJSON(AdminUserSessionActivityPage(
                      {session}, AdminAnalyticsPageMetadata(1, 20, 1, 1, std::nullopt)))));
    // One reply carries the session, its run and its event together, so opening the session takes
    // a single GET of this path. The count near the end of the test relies on that.
    app.server.on("GET", detailPath,
                  Testing::ScriptedReply::json(sessionWindowJSON(AdminUserSessionDetail(
                      session, {run},
                      AdminUserSessionTimelinePage({failure}, AdminAnalyticsPageMetadata(1, 20, 1, 1, 1704470000.0)),
                      AdminUserSessionSummary(1, 1, 0, 0, 0, 1, start, start)))));
    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(sessionWindowShows(app, QStringLiteral("mac.sidebar.admin")));
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    ASSERT_TRUE(sessionWindowShows(app, QStringLiteral("mac.admin.overview")));
    // Fetched after the overview is on screen, because this call looks for a model that exists
    // already; the null check below guards the rest of the test.
    const std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    ASSERT_NE(console, nullptr);

    // The action carries the console's context id, read at the moment of sending. The later
    // actions read it again for the same reason, instead of keeping a copy.
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::analyticsUserSessions(), console->contextID()));
    const QString sessionRow = QStringLiteral("mac.admin.sessions.row.") + Desktop::toQt(session.id);
    ASSERT_TRUE(sessionWindowPress(app, sessionRow));
    // The press and the change of route need not fall in the same turn of the event loop, so the
    // path is polled instead of compared at once.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return lastRoute(console->path()) == AdminNavigationRoute::analyticsUserSessionDetail(session.id);
    }));
    QuickTest::grab(*app.window(), QStringLiteral("admin-sessions-window-history"));

    // The run: kept in the store, its page, then its playback history scoped to the run alone.
    ASSERT_TRUE(sessionWindowPress(app, QStringLiteral("mac.admin.sessionDetail.run.") + Desktop::toQt(run.id)));
    ASSERT_TRUE(sessionWindowShows(app, QStringLiteral("mac.admin.analytics.run")));
    EXPECT_EQ(lastRoute(console->path()), AdminNavigationRoute::analyticsSessionRunDetail(run.id));
    // The run's route holds just an id, and the server is scripted for the history and the session
    // alone, so the page has to find the run's summary in the store.
    EXPECT_TRUE((*console->store)->runs->contains(run.id));
    QuickTest::grab(*app.window(), QStringLiteral("admin-sessions-window-run"));
    ASSERT_TRUE(sessionWindowPress(app, QStringLiteral("mac.admin.run.playbacks")));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return lastRoute(console->path()) == AdminNavigationRoute::analyticsPlaybacks(std::nullopt, std::nullopt, run.id);
    }));

    // Back to the session (its model kept), then the failure event and its error report.
    console->submitAction(
        MacAdminNavigationAction::select(AdminNavigationRoute::analyticsUserSessionDetail(session.id), console->contextID()));
    const QString eventRow = QStringLiteral("mac.admin.sessionDetail.event.") + Desktop::toQt(failure.id);
    ASSERT_TRUE(sessionWindowShows(app, QStringLiteral("mac.admin.analytics.sessionDetail")));
    // If the list is not found, or the scroll below never brings the row up, nothing fails here:
    // the wait's result is dropped, and the press of the row that follows reports the missing
    // item.
    if (QQuickItem* list = sessionWindowItem(app, QStringLiteral("mac.admin.analytics.sessionDetail.list"))) {
        // The event's row is built once the list has scrolled it into view.
        QuickTest::waitFor([&] {
            app.window()->grabWindow();
            // The height is read again at each poll, because a list estimates it until more rows
            // are built. Setting the offset to the full height asks for a point past the last
            // position, which brings the end into view.
            list->setProperty("contentY", list->property("contentHeight").toDouble());
            return sessionWindowItem(app, eventRow) != nullptr;
        });
    }
    ASSERT_TRUE(sessionWindowPress(app, eventRow));
    ASSERT_TRUE(sessionWindowShows(app, QStringLiteral("mac.admin.analytics.event")));
    EXPECT_EQ(sessionWindowItem(app, QStringLiteral("mac.admin.event.title"))->property("text").toString(),
              QStringLiteral("playback_failed"));
    QuickTest::grab(*app.window(), QStringLiteral("admin-sessions-window-event"));
    ASSERT_TRUE(sessionWindowPress(app, QStringLiteral("mac.admin.event.errorReport")));
    ASSERT_TRUE(QuickTest::waitFor(
        [&] { return lastRoute(console->path()) == AdminNavigationRoute::analyticsErrorDetail(sessionWindowID(99)); }));
    // The session was opened twice, once from its row and once by the select action after the
    // playbacks, yet the path may have been requested a single time.
    EXPECT_EQ(app.server.count("GET", detailPath), 1u) << "the session's model was kept, not loaded again";

    // One person's history: the same page over a model of that person's sessions.
    console->submitAction(
        MacAdminNavigationAction::select(AdminNavigationRoute::analyticsUserHistory(session.userID), console->contextID()));
    // The scope label may not be built yet when the route changes, hence the null check inside the
    // wait. Its text holds the person's name, so it also shows that the page is over the right
    // model.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* scope = sessionWindowItem(app, QStringLiteral("mac.admin.sessions.scope"));
        return scope != nullptr && scope->property("text").toString() == QStringLiteral("Sessions for Dee");
    }, std::chrono::seconds(20)));
    // Both histories use one path and differ by the userID query item. The first history's request
    // has no matching item and adds 0; the person's request adds 1, so the sum is 1 although the
    // path was asked for more than once.
    std::size_t personRequests = 0;
    for (const Testing::RecordedRequest& request : app.server.requests("GET", sessionsPath)) {
        for (const auto& [name, value] : request.query) {
            personRequests += name == "userID" && value == AccountCoding::uuidText(session.userID) ? 1 : 0;
        }
    }
    EXPECT_EQ(personRequests, 1u);
}

} // namespace AdminSessionWindowTests
