// The session pages offscreen: the session history and one session over their screen models,
// which read the admin API from a loopback server, and the app run and event pages over a kept
// record. Pages are grabbed, reached by the keyboard and show server texts as plain text.

#include "support/quick/QuickHarness.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/analytics/AdminSessionScreens.h"
#include "desktop/admin/analytics/AdminSessionTelemetry.h"
#include "network/coding/JSONCoder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AdminSessionPagesTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminSessionDetailScreen;
using Vantrel::Desktop::AdminSessionEventValues;
using Vantrel::Desktop::AdminSessionRunValues;
using Vantrel::Desktop::AdminSessionsScreen;
using Vantrel::Desktop::ModelOwnership;
using Date = VantrelNetwork::Date;
using Kind = AdminUserSessionTimelineEventKind;
using KindCase = AdminUserSessionTimelineEventKindCase;

// Drives the session pages from scripted replies through to what a user sees and presses. A
// fixture stores a reply, builds the view model on a repository that talks to the loopback server,
// wraps it in a screen object and loads the QML page over it. The run and event pages skip the
// server and take a values object made from one record. Tests then wait for a condition, read item
// properties by object name and collect the routes or records that the callbacks hand back.
// Replies must be stored before the page is shown, and the page must be gone before its screen
// object is destroyed.
const QUrl sessionPagesHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

// Page files are given by bare name, resolved inside the desktop module's QML resources.
QUrl sessionPageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

// Builds a recognisable id by writing n in decimal, padded to twelve digits, as the last group: 71
// ends in 000000000071, and 0xC ends in 000000000012 because it is 12. The text is 36 characters
// plus the terminator, so it fits the buffer, and it parses for every unsigned value, which the
// dereference relies on.
boost::uuids::uuid sessionPageID(unsigned n)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012u", n);
    return *AccountCoding::parseUUID(text);
}

// Gives the id in the text form that row object names end with, so a test can look up the row of
// one record.
QString sessionPageKey(unsigned n) { return Desktop::toQt(sessionPageID(n)); }

// 2024-01-05T15:04:00Z, a Friday.
Date sessionPageAt(std::int64_t secondsAfter) { return Date(std::chrono::seconds(1704467040 + secondsAfter)); }

// Turns an entity into a reply body with ISO 8601 dates and unconverted key names. The result has
// to stay readable by the decoder given to the repository below, which is configured separately
// from this encoder.
template <class T>
std::string sessionPageJSON(const T& value)
{
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    return std::string(encoder.encode(value).view());
}

/// The admin API of the session pages on a loopback server: each path answers what the test
/// put there, and a held path waits until the test lets it go.
struct SessionPagesAPI {
    // Declared before the repository, whose initializer already asks it for a client.
    AccountTesting::LoopbackAPI api;
    // Guards held and replies, which the test writes while the server's handler reads them.
    std::mutex lock;
    std::condition_variable released;
    // A path without an entry counts as not held, because the lookup in the handler creates it as
    // false.
    std::map<std::string, bool> held;
    // Status and body for each path. The body is used for status 200 only.
    std::map<std::string, std::pair<int, std::string>> replies;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RemoteAdminRepository> repository;

    // One repository is built here and shared by the models that make creates, so their requests
    // all arrive at this server.
    SessionPagesAPI()
        : repository(std::make_shared<RemoteAdminRepository>(
              api.authenticatedClient(),
              VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                 VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
              AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; }))
    {
    }
    // Lets a waiting handler go at the end of a test instead of leaving it to run out its ten
    // seconds.
    ~SessionPagesAPI() { releaseAll(); }

    /// Answers `path` (every page) with `body`, or with a failure.
    void serve(const std::string& path, std::string body, int status = 200)
    {
        {
            // Status and body are replaced together under the lock, so a handler cannot pair the
            // old status with the new text. The lock is dropped again before the server is called.
            const std::lock_guard guard(lock);
            replies[path] = {status, std::move(body)};
        }
        // The handler captures the path, not the body, and looks the reply up when it answers. A
        // reply replaced while a request is held is therefore the one that request receives.
        api.server.onHandler("GET", path, [this, path](const Testing::RecordedRequest&) {
            std::unique_lock guard(lock);
            // Waiting gives up the lock, so release can change the flag meanwhile. After ten
            // seconds the handler answers anyway, which keeps a forgotten hold from blocking the
            // run for good.
            released.wait_for(guard, std::chrono::seconds(10), [&] { return !held[path]; });
            const auto& [code, text] = replies[path];
            // Any status other than 200 ignores the stored text and sends a fixed error whose
            // reason contains markup, so a failing page also has to cope with tags from the
            // server.
            return code == 200 ? Testing::ScriptedReply::json(text)
                               : Testing::ScriptedReply::json(R"({"error":true,"reason":"Sessions <b>down</b>"})", code);
        });
    }
    // Call this before the action that sends the request. A handler that has already passed its
    // wait is not affected.
    void hold(const std::string& path)
    {
        const std::lock_guard guard(lock);
        held[path] = true;
    }
    // Clears the flag under the lock and wakes the waiters afterwards. Each waiter checks its own
    // path again, so other held paths stay held.
    void release(const std::string& path)
    {
        {
            const std::lock_guard guard(lock);
            held[path] = false;
        }
        released.notify_all();
    }
    // Used by teardown, where it does not matter which paths a test has held.
    void releaseAll()
    {
        {
            const std::lock_guard guard(lock);
            for (auto& [path, on] : held) {
                on = false;
            }
        }
        released.notify_all();
    }
    // Counts recorded requests, including one that is still held: the loading checks expect a
    // count of 1 before any reply is released. With a page given, only requests whose query
    // carries exactly that page number count.
    std::size_t fetches(const std::string& path, const std::string& page = {}) const
    {
        std::size_t count = 0;
        for (const Testing::RecordedRequest& request : api.server.requests("GET", path)) {
            // An empty page argument turns the filter off, so requests for every page are counted.
            const bool onPage = page.empty() || std::any_of(request.query.begin(), request.query.end(), [&](const auto& item) {
                                    return item.first == "page" && item.second == page;
                                });
            count += onPage ? 1 : 0;
        }
        return count;
    }

    // Constructs the model inside withValues, so that the logger and the admin use case set by the
    // first callback are in force while the constructor runs. The caller passes the leading
    // constructor arguments; the null pointer and the empty environment lookup are appended here.
    template <class Model, class... Arguments>
    std::shared_ptr<Model> make(Arguments&&... arguments)
    {
        return Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                setAdminUseCase(values, AdminUseCase(repository, logger));
            },
            [&] { return std::make_shared<Model>(std::forward<Arguments>(arguments)..., nullptr, environmentLookup({})); });
    }
};

/// A page in the browse host, shown at once (every row built: snapshot mode).
struct SessionPageWindow {
    // Declared before the harness, so the variable is set before the harness is built and outlasts
    // it.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    QuickTest::QuickHarness harness;
    // Null until show has loaded a page and again after close. The helper rows walks from here and
    // needs a loaded page.
    QQuickItem* host = nullptr;

    // Loads the browse host with the page's address and its screen object, then waits for the item
    // named identifier. The result of the wait is not returned, so a page that fails to appear is
    // noticed by the expectations that follow.
    void show(const char* file, QObject* screen, const char* identifier, int height = 1600)
    {
        harness.view().resize(900, height);
        host = harness.load(sessionPagesHost, {{QStringLiteral("pageUrl"), sessionPageURL(file)},
                                               {QStringLiteral("screen"), QVariant::fromValue(screen)}});
        host->setSize(QSizeF(900, height));
        // Set last, when the address, the screen and the size are already in place.
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return item(identifier) != nullptr; });
        QuickTest::pumpEvents();
    }
    // Deletes the page while its screen object still exists, so bindings do not outlive what they
    // read. Clearing the pointer makes a second call harmless, and pumping events lets deferred
    // deletions finish.
    void close()
    {
        delete host;
        host = nullptr;
        QuickTest::pumpEvents();
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    /// Presses `name` from the keyboard: focus, then Space.
    bool press(const QString& name)
    {
        QQuickItem* target = item(name);
        // A hidden or disabled item is refused, because forcing focus from code could otherwise
        // press something a user cannot reach.
        if (target == nullptr || !target->isVisible() || !target->isEnabled()) {
            return false;
        }
        target->forceActiveFocus(Qt::TabFocusReason);
        harness.pressKey(Qt::Key_Space);
        QuickTest::pumpEvents();
        // True says that the key was sent, not that the page reacted. Callers check the effect
        // themselves.
        return true;
    }
    /// The texts of the labelled rows named `name`, "label: value" each, in the page's order.
    QStringList rows(const QString& name) const
    {
        QStringList texts;
        // Walks the item tree depth first, parents before children. Qt reports an item below a
        // hidden ancestor as not visible, so the rows of a hidden box drop out without a separate
        // check.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (at->objectName() == name && at->isVisible()) {
                texts << at->property("label").toString() + QStringLiteral(": ") + at->property("value").toString();
            }
            for (QQuickItem* child : at->childItems()) {
                walk(child);
            }
        };
        walk(host);
        return texts;
    }
};

// The parity of id chooses the state: odd ids such as 51 are open, even ones such as 52 have
// ended. Start and last activity are fixed 3900 seconds apart, independent of duration, so a test
// can pass an odd duration without touching the dates.
AdminUserSessionActivity sessionPageSession(unsigned id, std::optional<std::string> name,
                                            std::optional<std::string> device, std::int64_t duration,
                                            unsigned user = 0xA)
{
    return AdminUserSessionActivity(sessionPageID(id), sessionPageID(user), "viewer@example.test", std::move(name),
                                    std::move(device), "2.4.0", sessionPageAt(0), sessionPageAt(3900), std::nullopt,
                                    duration, id % 2 == 1, std::nullopt);
}

// Wraps the sessions with a page size of 20. The page count and the total are passed separately,
// so a test can let them disagree.
std::string sessionHistoryBody(std::vector<AdminUserSessionActivity> sessions, std::int64_t page,
                               std::optional<std::int64_t> pageCount, std::int64_t total)
{
    return sessionPageJSON(AdminUserSessionActivityPage(
        std::move(sessions), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt)));
}

// Holds one history page with everything it needs. Member order matters: the screen's callback
// writes to routes, and the model sends its requests to server, so both are declared earlier and
// destroyed later.
struct SessionHistoryFixture {
    static constexpr const char* path = "/api/admin/analytics/sessions";
    SessionPagesAPI server;
    std::shared_ptr<AdminAnalyticsUserSessionsViewModel> model;
    std::vector<AdminNavigationRoute> routes;
    std::unique_ptr<AdminSessionsScreen> screen;
    SessionPageWindow window;

    // The reply and the optional hold are set up first, because showing the page starts the first
    // request. Without that order a test could miss the loading state. A person limits the history
    // to that user; nullopt asks for everyone.
    explicit SessionHistoryFixture(std::optional<boost::uuids::uuid> person, std::string firstBody, bool holdFirst)
    {
        server.serve(path, std::move(firstBody));
        if (holdFirst) {
            server.hold(path);
        }
        model = server.make<AdminAnalyticsUserSessionsViewModel>(person);
        // The fixture keeps its own reference to the model, so tests can read the loading flags
        // directly and teardown can see when other owners have let go.
        screen = std::make_unique<AdminSessionsScreen>(model, ModelOwnership::shared,
                                                       [this](const AdminNavigationRoute& r) { routes.push_back(r); });
        window.show("MacAdminSessionsPage.qml", screen.get(), "mac.admin.analytics.sessions");
    }
    // Held replies are released first so that running requests can end, then the page goes before
    // its screen. The final wait gives pending work up to two seconds to drop its reference to the
    // model before the server and the routes are destroyed.
    ~SessionHistoryFixture()
    {
        server.releaseAll();
        window.close();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
    }
    // Waits until neither the first page nor a further page is loading, and returns false if that
    // does not happen in time.
    bool idle() { return QuickTest::waitFor([&] { return !*model->list.isLoading && !*model->list.isLoadingMore; }); }
};

TEST(AdminSessionHistoryPage, LoadsWhenShownAndOffersLoadMoreByThePageCount)
{
    // The first session has markup in its name. The second has no name, no device and a negative
    // duration, so it exercises the fallbacks for title, symbol and subtitle.
    const std::vector<AdminUserSessionActivity> firstPage{
        sessionPageSession(51, "<b>Ann</b>", "iPad Pro", 3900),
        sessionPageSession(52, std::nullopt, std::nullopt, -20),
    };
    // Page 1 of 2 with a total of 2 and two sessions loaded: judged by the total the list would be
    // complete, judged by the page count it is not. The reply is held so that the loading state
    // can be examined.
    SessionHistoryFixture page(std::nullopt, sessionHistoryBody(firstPage, 1, 2, 2), true);
    SessionPageWindow& window = page.window;
    // A recorded request alone does not prove that the page has drawn its loading status, so both
    // are awaited.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.server.fetches(page.path) == 1 && window.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(window.shows("mac.admin.sessions.loadMore")) << "no Load more before the first page";
    EXPECT_TRUE(window.item("mac.admin.sessions.refresh")->isEnabled());
    EXPECT_EQ(window.item("mac.admin.sessions.scope")->property("text").toString(), QStringLiteral("All people"));
    window.harness.grab(QStringLiteral("admin-sessions-loading"));

    page.server.release(page.path);
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessions.row." + sessionPageKey(52)); }));
    QQuickItem* named = window.item("mac.admin.sessions.row." + sessionPageKey(51));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->property("title").toString(), QStringLiteral("<b>Ann</b>"));
    // As plain text the tags appear as typed. Any rich format would turn the server's text into
    // styling.
    EXPECT_EQ(QuickTest::findInside(named, QStringLiteral("mac.admin.row.title"))->property("textFormat").toInt(),
              Qt::PlainText);
    EXPECT_EQ(named->property("symbol").toString(), QStringLiteral("ipad"));
    EXPECT_EQ(named->property("badge").toString(), QStringLiteral("Open"));
    QQuickItem* bare = window.item("mac.admin.sessions.row." + sessionPageKey(52));
    EXPECT_EQ(bare->property("title").toString(), QStringLiteral("viewer@example.test"));
    // The duration of -20 is shown with the same words as a very short session instead of a
    // negative number.
    EXPECT_TRUE(bare->property("subtitle").toString().endsWith(QStringLiteral("\u00B7 Less than 1 min")));
    EXPECT_EQ(bare->property("subtitle").toString().count(QStringLiteral("\u00B7")), 1) << "no device: two parts";
    EXPECT_EQ(bare->property("symbol").toString(), QStringLiteral("network"));
    EXPECT_EQ(bare->property("badge").toString(), QStringLiteral("Ended"));
    ASSERT_TRUE(window.shows("mac.admin.sessions.loadMore")) << "page 1 of 2, whatever the total says";
    EXPECT_TRUE(window.item("mac.admin.sessions.loadMore")->isEnabled());
    window.harness.grab(QStringLiteral("admin-sessions-full"));

    // The next page: "Load more" stays, disabled, until it arrives; then page 2 of 2 ends it.
    page.server.serve(page.path, sessionHistoryBody({sessionPageSession(53, "Bo", "MacBook Air", 60)}, 2, 2, 3));
    // Held before the press, so the state with a disabled button lasts until the test has looked
    // at it.
    page.server.hold(page.path);
    ASSERT_TRUE(window.press("mac.admin.sessions.loadMore"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return *page.model->list.isLoadingMore; }));
    // The model's flag changes before the page's bindings have run, so events are pumped before
    // the button is read.
    QuickTest::pumpEvents();
    EXPECT_TRUE(window.shows("mac.admin.sessions.loadMore"));
    EXPECT_FALSE(window.item("mac.admin.sessions.loadMore")->isEnabled());
    page.server.release(page.path);
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessions.row." + sessionPageKey(53)); }));
    // The new row can appear before the loading flag is cleared, so the test waits for both before
    // it expects the button to be gone.
    ASSERT_TRUE(page.idle());
    QuickTest::pumpEvents();
    EXPECT_FALSE(window.shows("mac.admin.sessions.loadMore"));
    // One press must lead to exactly one request for page 2.
    EXPECT_EQ(page.server.fetches(page.path, "2"), 1u);
    EXPECT_EQ(window.item("mac.admin.sessions.row." + sessionPageKey(53))->property("symbol").toString(),
              QStringLiteral("laptopcomputer"));

    // Rows are buttons: Tab reaches them from Refresh, Space opens the session.
    window.item("mac.admin.sessions.refresh")->forceActiveFocus(Qt::TabFocusReason);
    // Starts from Refresh and sends a real Tab key, which proves that the rows are in the focus
    // chain. The helper press would hide a gap there because it forces the focus.
    window.harness.pressKey(Qt::Key_Tab);
    QuickTest::pumpEvents();
    QQuickItem* focused = window.harness.view().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->objectName().startsWith(QStringLiteral("mac.admin.sessions.row."))) << focused->objectName().toStdString();
    window.harness.pressKey(Qt::Key_Space);
    QuickTest::pumpEvents();
    ASSERT_EQ(page.routes.size(), 1u);
    // Tab lands on the first row, so the route carries session 51.
    EXPECT_EQ(page.routes[0], AdminNavigationRoute::analyticsUserSessionDetail(sessionPageID(51)));
}

TEST(AdminSessionHistoryPage, APersonWithoutSessionsIsNamedByIdAndAFailureOffersRetry)
{
    // With no sessions in the reply there is no name to show, so the scope line falls back to the
    // person's id. The value 0xC is written in decimal, hence the ending 012.
    SessionHistoryFixture page(sessionPageID(0xC), sessionHistoryBody({}, 1, 1, 0), false);
    SessionPageWindow& window = page.window;
    ASSERT_TRUE(page.idle());
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.status.empty"); }));
    EXPECT_EQ(window.item("mac.admin.sessions.scope")->property("text").toString(),
              QStringLiteral("Sessions for 00000000-0000-0000-0000-000000000012"));
    EXPECT_FALSE(window.shows("mac.admin.sessions.loadMore"));
    const auto requests = page.server.api.server.requests("GET", page.path);
    // Stops here unless exactly one request was made, since the next line indexes the list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].rawQuery.find("00000000-0000-0000-0000-000000000012"), std::string::npos)
        << "the person's sessions only";
    window.harness.grab(QStringLiteral("admin-sessions-empty"));

    // The body can be empty because a status other than 200 sends the fixed error text.
    page.server.serve(page.path, {}, 500);
    ASSERT_TRUE(window.press("mac.admin.sessions.refresh"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.status.errorText"); }));
    QQuickItem* error = window.item("mac.admin.status.errorText");
    EXPECT_EQ(error->property("textFormat").toInt(), Qt::PlainText);
    window.harness.grab(QStringLiteral("admin-sessions-failed"));
    // The good reply replaces the failing one before Retry is pressed, as the handler reads
    // whatever is stored at that moment.
    page.server.serve(page.path, sessionHistoryBody({sessionPageSession(54, "Cy", "AppleTV", 120, 0xC)}, 1, 1, 1));
    ASSERT_TRUE(window.press("mac.admin.status.retry"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessions.row." + sessionPageKey(54)); }));
    EXPECT_FALSE(window.shows("mac.admin.status.errorText"));
    // The scope line now takes its name from the loaded session instead of showing the id.
    EXPECT_EQ(window.item("mac.admin.sessions.scope")->property("text").toString(), QStringLiteral("Sessions for Cy"));
    // Three in all: the first load, the failed refresh and the retry.
    EXPECT_EQ(page.server.fetches(page.path), 3u);
}

// Builds an active run whose last event comes ten minutes after its opening. The remaining
// optional details are left empty, so the closure box has no rows unless a test fills them.
AdminClientAppSessionSummary sessionPageRun(unsigned id, std::optional<std::string> platform, std::int64_t openedAfter)
{
    return AdminClientAppSessionSummary(sessionPageID(id), 1, "2.4.0", std::move(platform), "Laptop 14 \u00B7 Linux 6.1.0",
                                        sessionPageAt(openedAfter), sessionPageAt(openedAfter + 600), std::nullopt,
                                        std::nullopt, std::nullopt, true, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt);
}

// Uses the same moment for both of the event's dates and leaves screen, target, error and
// diagnostics empty. Tests set those they need on the returned value.
AdminUserSessionTimelineEvent sessionPageEvent(unsigned id, unsigned run, std::int64_t sequence, Date occurredAt,
                                               Kind kind, std::string name)
{
    return AdminUserSessionTimelineEvent(sessionPageID(id), sessionPageID(run), sequence, sequence * 1000,
                                         std::move(kind), std::move(name), std::nullopt, std::nullopt, std::nullopt,
                                         occurredAt, occurredAt, std::nullopt, std::nullopt);
}

// The session is number 61, an odd id and therefore open, yet it is given an end time and an end
// reason. This shows that the status text follows the active flag and not the end time. The total
// stays at 3 whatever events are passed, so the page numbers have to decide whether more is
// offered.
std::string sessionDetailBody(std::vector<AdminUserSessionTimelineEvent> events, std::int64_t page,
                              std::int64_t pageCount)
{
    AdminUserSessionActivity session = sessionPageSession(61, "<i>Dee</i>", "Laptop 14 \u00B7 Linux 6.1.0", 7200);
    session.endedAt = sessionPageAt(7200);
    session.endReason = "user_logout";
    return sessionPageJSON(AdminUserSessionDetail(
        session, {sessionPageRun(71, "Linux", 0)},
        AdminUserSessionTimelinePage(std::move(events), AdminAnalyticsPageMetadata(page, 20, 3, pageCount, 1704470000.5)),
        AdminUserSessionSummary(1234, 1, 3, 4, 5, 1, sessionPageAt(0), std::nullopt)));
}

// The counterpart for one session's page. Besides routes it collects the runs and events that the
// page hands back as whole records. These lists are declared before the screen whose callbacks
// fill them.
struct SessionDetailFixture {
    // The id is part of the path, so it must match the session that sessionDetailBody encodes and
    // the one given to the model.
    std::string path = "/api/admin/analytics/sessions/" + AccountCoding::uuidText(sessionPageID(61));
    SessionPagesAPI server;
    std::shared_ptr<AdminAnalyticsUserSessionDetailViewModel> model;
    std::vector<AdminNavigationRoute> routes;
    std::vector<AdminClientAppSessionSummary> selectedRuns;
    std::vector<AdminUserSessionTimelineEvent> selectedEvents;
    std::unique_ptr<AdminSessionDetailScreen> screen;
    SessionPageWindow window;

    // A status other than 200 makes the first load fail, in which case the body is not sent. The
    // reply is in place before the page is shown.
    SessionDetailFixture(std::string body, int status, bool holdFirst)
    {
        server.serve(path, std::move(body), status);
        if (holdFirst) {
            server.hold(path);
        }
        model = server.make<AdminAnalyticsUserSessionDetailViewModel>(sessionPageID(61));
        screen = std::make_unique<AdminSessionDetailScreen>(
            model, ModelOwnership::shared, [this](const AdminNavigationRoute& r) { routes.push_back(r); },
            [this](const AdminClientAppSessionSummary& run) { selectedRuns.push_back(run); },
            [this](const AdminUserSessionTimelineEvent& event) { selectedEvents.push_back(event); });
        // Taller than the default window, as this page stacks several boxes above its timeline.
        window.show("MacAdminSessionDetailPage.qml", screen.get(), "mac.admin.analytics.sessionDetail", 2400);
    }
    // Follows the same order as the history fixture: release, close, drop the screen, then wait
    // for the model to have a single owner.
    ~SessionDetailFixture()
    {
        server.releaseAll();
        window.close();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
    }
    // Watches the timeline's flags, as this model pages through events and not through sessions.
    bool idle()
    {
        return QuickTest::waitFor([&] { return !*model->timeline.isLoading && !*model->timeline.isLoadingMore; });
    }
};

TEST(AdminSessionDetailPage, BeforeTheFirstAnswerAndAfterAFailureOnlyTheEmptyTextsShow)
{
    // Held and failing at once, so one fixture passes through the loading state first and the
    // failed state after the release.
    SessionDetailFixture page({}, 500, true);
    SessionPageWindow& window = page.window;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.server.fetches(page.path) == 1 && window.shows("mac.admin.status.loading"); }));
    for (const char* absent : {"mac.admin.sessionDetail.session", "mac.admin.sessionDetail.related",
                               "mac.admin.sessionDetail.summary", "mac.admin.sessionDetail.loadMore"}) {
        EXPECT_FALSE(window.shows(QString::fromLatin1(absent))) << absent;
    }
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.runs.empty"));
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.timeline.empty"));
    EXPECT_TRUE(window.item("mac.admin.sessionDetail.refresh")->isEnabled());
    window.harness.grab(QStringLiteral("admin-session-detail-loading"));

    page.server.release(page.path);
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.status.errorText"); }));
    EXPECT_TRUE(window.shows("mac.admin.status.retry"));
    EXPECT_FALSE(window.shows("mac.admin.sessionDetail.session"));
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.runs.empty"));
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.timeline.empty"));
    EXPECT_FALSE(window.shows("mac.admin.sessionDetail.loadMore"));
    window.harness.grab(QStringLiteral("admin-session-detail-failed"));

    // Retry repeats the first page.
    page.server.serve(page.path, sessionDetailBody({}, 1, 1));
    ASSERT_TRUE(window.press("mac.admin.status.retry"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessionDetail.session"); }));
    // Both the failed load and the retry asked for page 1, so a failure does not advance the
    // paging.
    EXPECT_EQ(page.server.fetches(page.path, "1"), 2u);
    // A session without events still gets its own box, while the timeline keeps its empty text.
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.timeline.empty"));
}

TEST(AdminSessionDetailPage, ShowsTheSessionItsRunsAndItsTimelineInDaysAndHandsItemsBack)
{
    // Two events of one run on either side of midnight (UTC), listed as the model orders them.
    const std::vector<AdminUserSessionTimelineEvent> events{
        sessionPageEvent(81, 71, 3, sessionPageAt(33 * 3600), Kind::fromRawValue("Heartbeat"), "player_stats_started"),
        sessionPageEvent(82, 71, 2, sessionPageAt(32 * 3600), Kind(KindCase::screen), "<b>screen_view</b>"),
        sessionPageEvent(83, 71, 1, sessionPageAt(60), Kind(KindCase::action), "tap"),
    };
    // Page 1 of 2, so the timeline offers more although all three events of the total are already
    // listed.
    SessionDetailFixture page(sessionDetailBody(events, 1, 2), 200, false);
    SessionPageWindow& window = page.window;
    ASSERT_TRUE(page.idle());
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessionDetail.event." + sessionPageKey(83)); }));

    EXPECT_EQ(window.item("mac.admin.sessionDetail.name")->property("text").toString(), QStringLiteral("<i>Dee</i>"));
    EXPECT_EQ(window.item("mac.admin.sessionDetail.name")->property("textFormat").toInt(), Qt::PlainText);
    const QStringList facts = window.rows(QStringLiteral("mac.admin.sessionDetail.fact"));
    // Stops the test on a wrong count, because the following lines index up to the eighth fact.
    ASSERT_EQ(facts.size(), 8);
    EXPECT_EQ(facts[1], QStringLiteral("Status: Open"));
    EXPECT_EQ(facts[0], QStringLiteral("Device: Laptop 14 \u00B7 Linux 6.1.0"));
    // The raw reason user_logout is turned into separate capitalised words.
    EXPECT_EQ(facts[7], QStringLiteral("End reason: User Logout"));

    // The session's id is behind a collapsed "Technical details", selectable once open.
    EXPECT_FALSE(window.shows("mac.admin.sessionDetail.sessionId"));
    // The press also leaves the focus on the disclosure, which is where the Tab steps below start.
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.technicalDetails"));
    ASSERT_TRUE(window.shows("mac.admin.sessionDetail.sessionId"));
    QQuickItem* id = QuickTest::findInside(window.item("mac.admin.sessionDetail.sessionId"),
                                           QStringLiteral("mac.admin.selectableRow.value"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->property("text").toString(), QStringLiteral("00000000-0000-0000-0000-000000000061"));
    // Read-only together with mouse selection lets the id be copied but not edited.
    EXPECT_TRUE(id->property("readOnly").toBool());
    EXPECT_TRUE(id->property("selectByMouse").toBool());
    // Tab goes on from the disclosure to the id and then to the first link.
    window.harness.pressKey(Qt::Key_Tab);
    EXPECT_EQ(window.harness.view().activeFocusItem(), id);
    window.harness.pressKey(Qt::Key_Tab);
    ASSERT_NE(window.harness.view().activeFocusItem(), nullptr);
    EXPECT_EQ(window.harness.view().activeFocusItem()->objectName(), QStringLiteral("mac.admin.sessionDetail.person"));

    // The activity summary: grouped counters and the four kinds as bars.
    const QVariantMap summary = page.screen->summary().toMap();
    // Grouped in the process's locale (the rules' test covers English and German).
    EXPECT_EQ(summary[QStringLiteral("metrics")].toList()[0].toMap()[QStringLiteral("value")].toString(),
              QString::fromStdString(AdminAnalyticsPageRules::count(1234)));
    EXPECT_EQ(summary[QStringLiteral("bars")].toList().size(), 4);
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.summary.chart"));
    // The summary was built with a first event time and no last one, so the missing time is left
    // out instead of getting a placeholder row.
    EXPECT_EQ(window.rows(QStringLiteral("mac.admin.sessionDetail.summary.time")).size(), 1) << "no last event time";

    // App runs: the device, the platform, opening and status.
    QQuickItem* run = window.item("mac.admin.sessionDetail.run." + sessionPageKey(71));
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(window.shows("mac.admin.sessionDetail.runs.empty"));
    // The subtitle runs from platform to status. Its middle part, the opening time, is left
    // unchecked.
    EXPECT_TRUE(run->property("subtitle").toString().startsWith(QStringLiteral("Linux \u00B7 ")))
        << run->property("subtitle").toString().toStdString();
    EXPECT_TRUE(run->property("subtitle").toString().endsWith(QStringLiteral(" \u00B7 Active")));

    // The timeline: the later day first, the model's order inside a day.
    QStringList order;
    // Collects day headings and events in one list, so the comparison covers the grouping as well
    // as the order. Headings carry their words in text and event rows in title.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
        const QString name = at->objectName();
        if (at->isVisible() && (name == QLatin1String("mac.admin.sessionDetail.day") ||
                                name.startsWith(QLatin1String("mac.admin.sessionDetail.event.")))) {
            order << (name == QLatin1String("mac.admin.sessionDetail.day") ? at->property("text").toString()
                                                                           : at->property("title").toString());
        }
        for (QQuickItem* child : at->childItems()) {
            walk(child);
        }
    };
    walk(window.host);
    // The base time is 15:04 on January 5. Adding 32 hours gives 23:04 on January 6 and 33 hours
    // gives 00:04 on January 7, so events one hour apart fall under different headings. A
    // recognised event name gets a readable title, while "tap" and the name with tags are shown as
    // sent.
    EXPECT_EQ(order, (QStringList{QStringLiteral("Sunday, January 7, 2024"), QStringLiteral("Playback report started"),
                                  QStringLiteral("Saturday, January 6, 2024"), QStringLiteral("<b>screen_view</b>"),
                                  QStringLiteral("Friday, January 5, 2024"), QStringLiteral("tap")}));
    QQuickItem* heartbeat = window.item("mac.admin.sessionDetail.event." + sessionPageKey(81));
    // The kind was made from a raw value, and its text still reaches the row unchanged.
    EXPECT_NE(heartbeat->property("subtitle").toString().indexOf(QStringLiteral("\u00B7 Heartbeat")), -1);
    EXPECT_TRUE(window.shows("mac.admin.sessionDetail.loadMore"));
    window.harness.grab(QStringLiteral("admin-session-detail-full"));

    // Related and the items go back to the console.
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.person"));
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.playbacks"));
    // The person's route uses the default user 0xA of the session helper. The playbacks route
    // fills only the session filter, and the order of the two follows the presses.
    EXPECT_EQ(page.routes, (std::vector<AdminNavigationRoute>{
                               AdminNavigationRoute::analyticsUserDetail(sessionPageID(0xA)),
                               AdminNavigationRoute::analyticsPlaybacks(std::nullopt, sessionPageID(61), std::nullopt)}));
    // Runs and events leave through their own callbacks as records, so they add nothing to routes.
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.run." + sessionPageKey(71)));
    ASSERT_EQ(page.selectedRuns.size(), 1u);
    EXPECT_EQ(page.selectedRuns[0].id, sessionPageID(71));
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.event." + sessionPageKey(82)));
    ASSERT_EQ(page.selectedEvents.size(), 1u);
    EXPECT_EQ(page.selectedEvents[0].id, sessionPageID(82));

    // "Load more" asks for page 2 once; the last page ends it.
    page.server.serve(page.path,
                      sessionDetailBody({sessionPageEvent(84, 71, 0, sessionPageAt(30), Kind(KindCase::lifecycle), "launch")},
                                        2, 2));
    ASSERT_TRUE(window.press("mac.admin.sessionDetail.loadMore"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return window.shows("mac.admin.sessionDetail.event." + sessionPageKey(84)); }));
    ASSERT_TRUE(page.idle());
    QuickTest::pumpEvents();
    // Counts the requests for page 2 alone, as the first load asked for page 1.
    EXPECT_EQ(page.server.fetches(page.path, "2"), 1u);
    EXPECT_FALSE(window.shows("mac.admin.sessionDetail.loadMore"));
}

TEST(AdminSessionDetailPage, TimelineRowsReuseTheTextsOfUnchangedEventsOnly)
{
    std::vector<AdminUserSessionTimelineEvent> events{
        sessionPageEvent(81, 71, 2, sessionPageAt(120), Kind(KindCase::screen), "screen_view"),
        sessionPageEvent(82, 71, 1, sessionPageAt(60), Kind(KindCase::action), "tap"),
    };
    Desktop::SessionTimelineTextCache cache;
    const auto first = Desktop::sessionTimelineRows(events, &cache);
    // Both events fall on the same day, so the rows are one heading followed by two events.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0].heading);
    // Rows built with the cache must equal rows built without one. Otherwise the cache would
    // change what the page shows.
    EXPECT_EQ(first, Desktop::sessionTimelineRows(events));
    // The cache holds two entries for three rows, as the day heading does not take one.
    EXPECT_EQ(cache.size(), 2u);

    // A refresh brings the same event with another screen: its row is made again.
    events[0].screen = "home";
    events.pop_back();
    const auto second = Desktop::sessionTimelineRows(events, &cache);
    // One heading and the single remaining event, which is therefore at index 1.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[1].subtitle.find("\u00B7 home"), std::string::npos);
    EXPECT_EQ(second, Desktop::sessionTimelineRows(events));
    EXPECT_EQ(cache.size(), 1u) << "only listed events stay";
}

// Builds a playback statistics event with a target but no screen. Its sequence of 12345 is large
// enough to need digit grouping, and the two arguments decide which optional parts of the page
// appear.
AdminUserSessionTimelineEvent sessionPageStatisticsEvent(std::optional<SessionTelemetryDiagnostics> diagnostics,
                                                         std::optional<boost::uuids::uuid> error)
{
    AdminUserSessionTimelineEvent event = sessionPageEvent(91, 71, 12345, sessionPageAt(0), Kind(KindCase::action),
                                                           "player_stats_updated");
    event.target = "movie_detail";
    event.relatedErrorID = error;
    event.diagnostics = std::move(diagnostics);
    return event;
}

TEST(AdminSessionRunPage, ShowsItsRowsAndClosureAndOpensTheRunsPlaybacks)
{
    // The device, the platform and the last event are missing and the version is an empty string.
    // Missing fields read "Not recorded", whereas the empty version is shown as an empty value.
    AdminClientAppSessionSummary run = sessionPageRun(71, std::nullopt, 0);
    run.deviceLabel.reset();
    run.appVersion = "";
    run.lastEventAt.reset();
    std::vector<AdminNavigationRoute> routes;
    // The callback keeps a reference to routes, so that list has to outlive the values object.
    AdminSessionRunValues values(run, [&](const AdminNavigationRoute& r) { routes.push_back(r); });
    SessionPageWindow window;
    window.show("MacAdminAppRunPage.qml", &values, "mac.admin.analytics.run");
    // The fifth row is taken from the page itself, so the comparison fixes its position but not
    // its text. Without a last event the duration falls to the shortest wording.
    EXPECT_EQ(window.rows(QStringLiteral("mac.admin.run.row")),
              (QStringList{QStringLiteral("Status: Active"), QStringLiteral("Device: Not recorded"),
                           QStringLiteral("Platform: Not recorded"), QStringLiteral("App Version: "),
                           window.rows(QStringLiteral("mac.admin.run.row")).value(4),
                           QStringLiteral("Duration: Less than 1 min")}));
    EXPECT_TRUE(window.shows("mac.admin.run.closure")) << "the box keeps its title";
    EXPECT_TRUE(window.rows(QStringLiteral("mac.admin.run.closureRow")).isEmpty());
    EXPECT_TRUE(window.shows("mac.admin.run.record"));
    window.harness.grab(QStringLiteral("admin-session-run"));
    ASSERT_TRUE(window.press("mac.admin.run.playbacks"));
    // The run's id goes into the third filter, and the user and session filters stay empty.
    EXPECT_EQ(routes, (std::vector<AdminNavigationRoute>{
                          AdminNavigationRoute::analyticsPlaybacks(std::nullopt, std::nullopt, sessionPageID(71))}));
    // The page is removed while the values object it reads is still alive.
    window.close();
}

TEST(AdminSessionEventPage, ShowsTheQualityBoxOnlyForAVersionOneReportAndTheErrorLinkOnlyWithAnError)
{
    using Field = SessionTelemetryDiagnostics::Field;
    using Value = SessionTelemetryDiagnostics::Value;
    struct Case {
        const char* name;
        std::optional<SessionTelemetryDiagnostics> diagnostics;
        std::optional<boost::uuids::uuid> error;
        bool telemetry;
        bool quality;
    };
    // The cases separate two conditions. Any diagnostics open the telemetry box, but the quality
    // box also needs the statistics version, so a map with only a position shows the first and not
    // the second. The report case alone carries an error id, which the link check below depends
    // on.
    const Case cases[] = {
        {"report", SessionTelemetryDiagnostics(SessionTelemetryDiagnostics::Values{
                       {Field::playbackStatsVersion, Value::number(1)}, {Field::positionMilliseconds, Value::number(3723000)}}),
         sessionPageID(99), true, true},
        {"other-map",
         SessionTelemetryDiagnostics(SessionTelemetryDiagnostics::Values{{Field::positionMilliseconds, Value::number(1000)}}),
         std::nullopt,
         true, false},
        {"none", std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        std::vector<AdminNavigationRoute> routes;
        AdminSessionEventValues values(sessionPageStatisticsEvent(c.diagnostics, c.error),
                                       [&](const AdminNavigationRoute& r) { routes.push_back(r); });
        // Created anew in each round and declared after the values object, so nothing remains from
        // the previous case and the window is destroyed first.
        SessionPageWindow window;
        window.show("MacAdminSessionEventPage.qml", &values, "mac.admin.analytics.event", 1400);
        EXPECT_EQ(window.item("mac.admin.event.title")->property("text").toString(), QStringLiteral("Playback quality updated"));
        EXPECT_EQ(window.item("mac.admin.event.target")->property("text").toString(), QStringLiteral("Movie Detail"));
        const QStringList rows = window.rows(QStringLiteral("mac.admin.event.row"));
        // Guards the index on the next line and names the case in the message.
        ASSERT_EQ(rows.size(), 4) << c.name << ": no screen, four rows";
        // The expected number comes from the same rule in the process's locale, so the check holds
        // whichever grouping sign is in use.
        EXPECT_EQ(rows[3], QStringLiteral("Sequence: ") + QString::fromStdString(AdminAnalyticsPageRules::count(12345)));
        EXPECT_EQ(window.shows("mac.admin.event.telemetry"), c.telemetry) << c.name;
        EXPECT_EQ(window.shows("mac.admin.telemetry.quality"), c.quality) << c.name;
        EXPECT_TRUE(window.shows("mac.admin.event.record")) << "the whole event is always there";
        EXPECT_EQ(window.shows("mac.admin.event.errorReport"), c.error.has_value()) << c.name;
        if (c.quality) {
            EXPECT_TRUE(window.shows("mac.admin.telemetry.section.playback"));
            QQuickItem* heading = QuickTest::findInside(window.item("mac.admin.telemetry.section.playback"),
                                                        QStringLiteral("mac.admin.telemetry.heading"));
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->property("text").toString(), QStringLiteral("Playback and device"));
            // Pressed only here, because the report case has both the quality box and an error to
            // open.
            ASSERT_TRUE(window.press("mac.admin.event.errorReport"));
            EXPECT_EQ(routes, (std::vector<AdminNavigationRoute>{AdminNavigationRoute::analyticsErrorDetail(sessionPageID(99))}));
        }
        // The case name goes into the picture's name, so the three grabs do not overwrite each
        // other.
        window.harness.grab(QStringLiteral("admin-session-event-") + QLatin1String(c.name));
        window.close();
    }
}

TEST(AdminSessionTelemetryViews, TheQualitySummaryShowsTwoSelectableLinesNotReportedWithoutStatistics)
{
    using Field = SessionTelemetryDiagnostics::Field;
    using Value = SessionTelemetryDiagnostics::Value;
    // Without diagnostics the map has no sections and a null diagnostics text, but its video and
    // audio entries are still usable: the summary loaded below reads them.
    const QVariantMap none = Desktop::adminSessionTelemetry(std::nullopt);
    EXPECT_FALSE(none[QStringLiteral("present")].toBool());
    EXPECT_TRUE(none[QStringLiteral("sections")].toList().isEmpty());
    EXPECT_TRUE(none[QStringLiteral("diagnostics")].isNull());
    // The version alone is enough to produce sections, even though no measurement is reported.
    const QVariantMap report = Desktop::adminSessionTelemetry(SessionTelemetryDiagnostics(
        SessionTelemetryDiagnostics::Values{{Field::playbackStatsVersion, Value::number(1)}}));
    EXPECT_TRUE(report[QStringLiteral("present")].toBool());
    EXPECT_NE(report[QStringLiteral("diagnostics")].toString().indexOf(QStringLiteral("playbackStatsVersion")), -1);
    const QVariantList sections = report[QStringLiteral("sections")].toList();
    // Needed before back(), which is undefined on an empty list.
    ASSERT_FALSE(sections.isEmpty());
    // The last section has no divider, since nothing follows it to be separated from.
    EXPECT_FALSE(sections.back().toMap()[QStringLiteral("divider")].toBool());

    SessionPageWindow window;
    window.harness.view().resize(600, 200);
    // Loads the component directly instead of through the browse host, so its width has to be
    // passed in. The window's host pointer stays null, which is why the lines are found by name
    // and not through rows.
    QQuickItem* summary = window.harness.load(sessionPageURL("MacAdminTelemetryQualitySummary.qml"),
                                              {{QStringLiteral("video"), none[QStringLiteral("video")]},
                                               {QStringLiteral("audio"), none[QStringLiteral("audio")]},
                                               {QStringLiteral("width"), 600}});
    ASSERT_NE(summary, nullptr);
    QuickTest::pumpEvents();
    // Both lines must keep their place and say that nothing was reported, and their text must
    // remain selectable like any other value.
    for (const char* line : {"mac.admin.telemetry.video", "mac.admin.telemetry.audio"}) {
        QQuickItem* row = window.item(QString::fromLatin1(line));
        ASSERT_NE(row, nullptr) << line;
        QQuickItem* value = QuickTest::findInside(row, QStringLiteral("mac.admin.selectableRow.value"));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->property("text").toString(), QStringLiteral("Not reported"));
        EXPECT_TRUE(value->property("readOnly").toBool());
        EXPECT_TRUE(value->property("selectByMouse").toBool());
    }
    window.harness.grab(QStringLiteral("admin-session-quality-summary"));
}

} // namespace AdminSessionPagesTests
