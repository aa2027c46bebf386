// The console's system page and its remove-show sheet offscreen, over the real server-control and
// removal models, the admin and catalogue repositories and a loopback admin API whose status,
// lookup and removal replies the test can hold back; the polling sleeps on a manual clock.

#include "support/quick/QuickHarness.h"

#include "architecture/core/ManualClock.h"
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"
#include "client/presentation/admin/operations/AdminViewModel.h"
#include "desktop/admin/people/AdminShowRemovalScreen.h"
#include "desktop/admin/people/AdminSystemScreen.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/views/SymbolIcon.h"
#include "network/coding/JSONCoder.h"
#include "support/AdminAPIServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace AdminSystemPagesTests {

using namespace Vantrel;
using Vantrel::Desktop::AdminShowRemovalScreen;
using Vantrel::Desktop::AdminSystemScreen;
using Vantrel::Desktop::ModelOwnership;
using Testing::RecordedRequest;
using Testing::ScriptedReply;

// The fixture loads this host into the window and hands it the page's address as its pageUrl
// property, so the page under test comes up inside the host and is not itself the root item.
const QUrl systemBrowseHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
const QUrl systemPageURL(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminSystemPage.qml"));
// Each path string plays up to three parts: the route a handler answers, the key a reply is held
// under in the gate, and the key requests are counted by. Using the same constant for all of them
// keeps a hold and a count on the same route.
constexpr const char* systemStatusPath = "/api/admin/shutdown/status";
constexpr const char* systemPreparePath = "/api/admin/shutdown/prepare";
constexpr const char* systemResumePath = "/api/admin/shutdown/resume";
// The 42 here, in the removal path below and in the lookup reply's tmdbID is the number the sheet
// tests type. A different typed number would reach neither this handler nor these counts.
constexpr const char* systemLookupPath = "/api/shows/tmdb/42";
constexpr const char* systemDeletePath = "/api/admin/shows/tmdb/42";

/// Replies held back by path until released.
struct SystemReplyGate {
    // Guards the held set, which the test changes while server handlers wait on it in pass. Every
    // access to the set goes through this mutex.
    std::mutex lock;
    std::condition_variable released;
    std::set<std::string> held;

    // Takes effect only for requests that have not yet gone through pass, so a test must hold a
    // path before doing whatever sends the request. Holding the same path twice is the same as
    // once, since the paths are a set.
    void hold(const std::string& path)
    {
        const std::lock_guard guard(lock);
        held.insert(path);
    }
    // The inner scope frees the mutex before the notification, so a woken handler can take it at
    // once. One condition variable serves all paths, hence notify_all: a handler waiting on
    // another path wakes too, finds its own path still held and sleeps on.
    void release(const std::string& path)
    {
        {
            const std::lock_guard guard(lock);
            held.erase(path);
        }
        released.notify_all();
    }
    void releaseAll()
    {
        {
            const std::lock_guard guard(lock);
            held.clear();
        }
        released.notify_all();
    }
    // Returns at once for a path that is not held. For a held one the wait ends on release or
    // after 10 real seconds, and the outcome is ignored, so a forgotten release gives a late reply
    // instead of a hung run. A test must therefore finish its checks on a held state well within
    // that time.
    void pass(const std::string& path)
    {
        std::unique_lock guard(lock);
        released.wait_for(guard, std::chrono::seconds(10), [&] { return !held.contains(path); });
    }
};

/// The system page over the real models inside a console-like dependency context.
struct SystemPageFixture {
    // Members are built in the order declared: api has to come before admin, which is handed its
    // server. They are destroyed in reverse, so the harness goes before the models, and the models
    // before the clock, gate and server.
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    SystemReplyGate gate;
    // Guards the two reply settings below. The status handler reads them under this lock, so a
    // test that changes one after the page is shown must take it too.
    std::mutex replyLock;
    /// The status reply's HTTP status, and the playback count it reports (none: left out).
    int statusCode = 200;
    std::optional<int> playbackCount;
    // Time moves only when a test advances it. The starting second falls in the year that the
    // polling test looks for in the "Last updated" row.
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::seconds(1'760'000'000LL)));
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<AdminViewModel> model;
    std::shared_ptr<AdminRemoveShowViewModel> removalModel;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminSystemScreen> screen;
    // A plain pointer that the destructor deletes itself, because the host has to go before the
    // screen it refers to.
    QQuickItem* host = nullptr;

    // The given status becomes the model's starting state. With none, the page has no rows to show
    // until the first reply arrives, which is what the loading and the error-only tests depend on.
    explicit SystemPageFixture(std::optional<ShutdownStatus> initial = std::nullopt)
    {
        admin.allowAdministratorToken("stored-active");
        api.server.onHandler("GET", systemStatusPath, [this](const RecordedRequest&) {
            // The gate comes before the reply lock on purpose. Waiting with the lock held would
            // block a test that wants to change the reply meanwhile. It also means the settings
            // are read after release: a test can hold the path, set statusCode to 500, release it,
            // and the waiting request gets the 500.
            gate.pass(systemStatusPath);
            const std::lock_guard guard(replyLock);
            if (statusCode != 200) {
                return ScriptedReply::json(R"({"error":true,"reason":"Status <b>down</b>"})", statusCode);
            }
            // Taken from the admin server's own state, so a prepare or resume request changes what
            // the next status says. While accepting, the body is
            // {"accepting_jobs":true,"active_job_count":1234,"safe_to_shutdown":false}. The job
            // count has four digits so that the page's digit grouping shows, as "1,234".
            const bool accepting = admin.acceptingJobs();
            std::string body = std::string(R"({"accepting_jobs":)") + (accepting ? "true" : "false") +
                               R"(,"active_job_count":1234,"safe_to_shutdown":)" + (accepting ? "false" : "true");
            // Tests the optional, not the number: a count of 0 is sent as 0, and only an unset one
            // leaves the key out. The page has to tell these two apart.
            if (playbackCount) {
                body += R"(,"active_playback_count":)" + std::to_string(*playbackCount);
            }
            return ScriptedReply::json(body + "}");
        });
        api.server.onHandler("GET", systemLookupPath, [this](const RecordedRequest&) {
            gate.pass(systemLookupPath);
            // The markup in the title is deliberate. The sheet tests expect the tags to come back
            // letter for letter in the verified title, the confirmation and the result text.
            return ScriptedReply::json(R"({"tmdbID":42,"title":"<b>Winter</b> Tales","genres":[],"credits":[],"videos":[]})");
        });
        auto repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
        auto catalog = std::make_shared<RemoteCatalogRepository>(api.unauthenticatedClient(), nullptr, std::nullopt,
                                                                 AccountTesting::snakeCaseDecoder(),
                                                                 AccountTesting::plainDecoder());
        // Neither model is handed its use cases, clock or logger as an argument. Building both
        // inside this context's scope is what gives them the overrides, so a model created outside
        // it would not be wired to the loopback server.
        const Architecture::DependencyContext context =
            Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
                setAdminUseCase(values, AdminUseCase(repository, logger));
                setShowsUseCase(values, ShowsUseCase(catalog, logger));
                values.set<Architecture::ClockKey>(clock);
                values.set<Architecture::LoggerKey>(logger);
            });
        model = context.scopeOnMainActor([&] { return std::make_shared<AdminViewModel>(initial, std::nullopt); });
        removalModel = context.scopeOnMainActor(
            [] { return std::make_shared<AdminRemoveShowViewModel>(std::optional<std::string>("en-US")); });
        AdminSystemScreen::Inputs inputs;
        // The screen gets the same clock as the models, so one advance moves both the polling
        // sleep and the time stamps. The fixed locale keeps expected texts such as "1,234"
        // independent of the machine's settings.
        inputs.clock = clock;
        inputs.locale = QStringLiteral("en_US");
        // Hands out the one model the fixture keeps, at every call. Tests can thus read its state
        // directly, and what it holds, such as a result text, outlives a closed sheet.
        inputs.removalModel = [this] { return removalModel; };
        screen = std::make_unique<AdminSystemScreen>(model, ModelOwnership::shared, std::move(inputs));
        // Emitting the signal by hand tells listeners the application is active without changing
        // what qGuiApp itself reports. It comes after the screen is built, since a listener
        // connected later would miss it.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        harness.view().resize(900, 1000);
        host = harness.load(systemBrowseHost, {{QStringLiteral("pageUrl"), systemPageURL},
                                               {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(900, 1000));
        // The address carries a port and a path so that the server name row can be shown to use
        // the host alone: "media.example.com" out of the whole URL.
        if (auto* environment = qobject_cast<Desktop::ViewEnvironment*>(host)) {
            environment->setApiConfiguration(
                APIConfiguration(VantrelNetwork::URL("https://media.example.com:8443/vantrel")));
        }
    }
    ~SystemPageFixture()
    {
        // The order matters. Held replies are let go first, so no handler sits out its 10 seconds.
        // The host is deleted next, because its QML was given a bare pointer to the screen, and
        // only then the screen. Last, up to 5 seconds are allowed for a running refresh or lookup
        // to end while the models and the server still exist.
        gate.releaseAll();
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return !*model->isRefreshingShutdown && !*removalModel->isLookingUp; },
                           std::chrono::seconds(5));
        QuickTest::pumpEvents();
    }

    void show()
    {
        // The host is loaded by the constructor but shows the page only once it is ready. That gap
        // is where a test sets its holds and reply status, so that they already apply to the first
        // fetch. A failed ASSERT here leaves only this helper, not the calling test.
        host->setProperty("ready", true);
        ASSERT_TRUE(QuickTest::waitFor([&] { return item("mac.admin.system") != nullptr; }));
        QuickTest::pumpEvents();
    }
    std::size_t count(const char* method, const char* path) const { return api.server.count(method, path); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    // A missing item gives an empty string, so a comparison with an expected text fails with a
    // readable message instead of a crash.
    QString value(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("value").toString() : QString();
    }
    // An item that is not there counts as disabled, so a false result alone does not show that the
    // item exists.
    bool enabled(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    /// The status fetches reached `fetches` and the model handled them all; the poll sleeps.
    bool settled(std::size_t fetches)
    {
        // The request count alone is not enough, since a request can have arrived while the model
        // still waits for its answer. The single sleeper shows that the poll has gone back to
        // sleep on the clock: advancing the clock before that would measure the next 5 seconds
        // from the wrong moment. The count is a lower bound, so tests that need an exact number
        // check it separately.
        const bool reached = QuickTest::waitFor([&] {
            return count("GET", systemStatusPath) >= fetches && !*model->isRefreshingShutdown &&
                   !*model->isPreparingShutdown && !*model->isResumingShutdown && clock->sleeperCount() == 1;
        });
        QuickTest::pumpEvents();
        return reached;
    }
    /// Clicks the item named `name` once the window has drawn its layout.
    void press(const char* name)
    {
        // A click goes to a position in the window, so the item must have its final place before
        // it is sent. The item is looked up after the frame for the same reason.
        drawFrame();
        QQuickItem* found = item(QString::fromLatin1(name));
        ASSERT_NE(found, nullptr) << name;
        harness.click(found);
        QuickTest::pumpEvents();
    }
    void drawFrame()
    {
        // The connected lambda refers to this local counter, so the connection must be cut before
        // the function returns. If no frame comes within 2 seconds the function goes on without
        // reporting a failure.
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&harness.view(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        harness.view().update();
        QuickTest::waitFor([&] { return frames > 0; }, std::chrono::seconds(2));
        QObject::disconnect(counting);
    }
    bool alertOpen(const char* alertID) const
    {
        QObject* alert = harness.find(QString::fromLatin1(alertID));
        return alert && alert->property("opened").toBool();
    }
    /// Waits a little to show that nothing arrives.
    static void linger() { QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(250)); }
    void clickAlertButton(const char* buttonID)
    {
        // The button is looked up anew at each step instead of being kept in a variable, because
        // the item may be destroyed when the dialog closes.
        ASSERT_TRUE(QuickTest::waitFor([&] { return item(QString::fromLatin1(buttonID)) != nullptr && item(QString::fromLatin1(buttonID))->isVisible(); }))
            << buttonID;
        // A dialog opened again lays its buttons out on the next frame: click once it is drawn.
        drawFrame();
        harness.click(item(QString::fromLatin1(buttonID)));
        // The alert has gone once its buttons have.
        EXPECT_TRUE(QuickTest::waitFor([&] { return item(QString::fromLatin1(buttonID)) == nullptr || !item(QString::fromLatin1(buttonID))->isVisible(); }));
        QuickTest::pumpEvents();
    }
};

TEST(AdminSystemPage, ShowsLoadingThenTheStatusRowsAndPollsFiveSecondsAfterEachRefreshWhileActive)
{
    SystemPageFixture page;
    // Held before the page is shown, so the very first fetch is caught and the loading state lasts
    // long enough to be checked.
    page.gate.hold(systemStatusPath);
    page.show();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("GET", systemStatusPath) == 1 && page.shows("mac.admin.status.loading"); }));
    EXPECT_EQ(page.value("mac.admin.system.serverName"), QStringLiteral("media.example.com")) << "the host alone";
    EXPECT_FALSE(page.shows("mac.admin.system.admission")) << "nothing of the status before it arrives";
    EXPECT_FALSE(page.shows("mac.admin.system.prepare"));
    page.harness.grab(QStringLiteral("admin-system-loading"));

    page.gate.release(systemStatusPath);
    ASSERT_TRUE(page.settled(1));
    EXPECT_FALSE(page.shows("mac.admin.status.loading"));
    EXPECT_EQ(page.value("mac.admin.system.acceptingJobs"), QStringLiteral("Yes"));
    EXPECT_EQ(page.value("mac.admin.system.activeJobs"), QStringLiteral("1,234"));
    EXPECT_EQ(page.value("mac.admin.system.recentPlayback"), QStringLiteral("Not recorded")) << "absent, never 0";
    EXPECT_EQ(page.value("mac.admin.system.safeToShutDown"), QStringLiteral("No"));
    EXPECT_TRUE(page.shows("mac.admin.system.lastUpdated"));
    EXPECT_NE(page.value("mac.admin.system.lastUpdated").indexOf(QStringLiteral("2025")), -1)
        << page.value("mac.admin.system.lastUpdated").toStdString();
    EXPECT_TRUE(page.enabled("mac.admin.system.prepare"));
    EXPECT_TRUE(page.enabled("mac.admin.system.refresh"));
    page.harness.grab(QStringLiteral("admin-system-full"));

    // 5 s after the refresh ended, one more; not before. A poll in flight disables the row and
    // keeps the rows, without the loading state.
    page.clock->advance(std::chrono::milliseconds(4900));
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("GET", systemStatusPath), 1u);
    {
        const std::lock_guard guard(page.replyLock);
        // The first reply left the count out and this one sends 0, so the same row must go from
        // "Not recorded" to "0".
        page.playbackCount = 0;
    }
    page.gate.hold(systemStatusPath);
    // The clock stood still during the first fetch, so that refresh ended at the starting time:
    // 4,900 ms brought no request, and these 100 ms complete the 5,000.
    page.clock->advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("GET", systemStatusPath) == 2 && *page.model->isRefreshingShutdown; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(page.shows("mac.admin.status.loading"));
    EXPECT_TRUE(page.shows("mac.admin.system.activeJobs"));
    EXPECT_FALSE(page.enabled("mac.admin.system.prepare"));
    EXPECT_FALSE(page.enabled("mac.admin.system.refresh"));
    page.gate.release(systemStatusPath);
    ASSERT_TRUE(page.settled(2));
    EXPECT_EQ(page.value("mac.admin.system.recentPlayback"), QStringLiteral("0"));

    // Inactive: the poll ends and time passing asks nothing; active again: at once.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // Waiting until no sleeper is left makes sure the poll has really ended. Otherwise the 30
    // seconds below could wake a sleep that was about to be cancelled.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 0; }));
    page.clock->advance(std::chrono::seconds(30));
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("GET", systemStatusPath), 2u);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The clock is not advanced after the application becomes active again, so a third fetch can
    // only come from the change of state itself.
    ASSERT_TRUE(page.settled(3));
    EXPECT_EQ(page.count("GET", systemStatusPath), 3u);

    // Hidden: no more polling.
    page.item("mac.admin.system")->setVisible(false);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 0; }));
    EXPECT_FALSE(page.screen->isPolling());
    page.clock->advance(std::chrono::seconds(30));
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("GET", systemStatusPath), 3u);
}

TEST(AdminSystemPage, PreparingAsksFirstAndResumingActsAtOnce)
{
    SystemPageFixture page;
    page.show();
    ASSERT_TRUE(page.settled(1));
    ASSERT_TRUE(page.shows("mac.admin.system.prepare"));
    EXPECT_EQ(page.item("mac.admin.system.prepare")->property("text").toString(), QStringLiteral("Prepare for shutdown…"));

    // "Cancel" sends nothing.
    page.press("mac.admin.system.prepare");
    // The button is pressed without checking alertOpen first, as clickAlertButton waits for the
    // button to become visible and fails if it never does.
    page.clickAlertButton("mac.admin.system.pause.cancel");
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("POST", systemPreparePath), 0u);
    // From the keyboard: Return on the button asks, Escape dismisses the dialog, sending nothing.
    page.drawFrame();
    page.item("mac.admin.system.prepare")->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertOpen("mac.admin.system.pause"); }));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.alertOpen("mac.admin.system.pause"); }));
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("POST", systemPreparePath), 0u);

    page.press("mac.admin.system.prepare");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.alertOpen("mac.admin.system.pause"); }));
    EXPECT_EQ(page.harness.find("alert.title")->property("text").toString(), QStringLiteral("Prepare for shutdown?"));
    page.harness.grab(QStringLiteral("admin-system-pause-dialog"));
    page.clickAlertButton("mac.admin.system.pause.confirm");
    // The resume button takes the place of the prepare button once the model knows that new jobs
    // are refused, so its appearance shows that the whole round trip is done. The counts and texts
    // below can then be checked without further waiting.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.system.resume"); }));
    EXPECT_EQ(page.count("POST", systemPreparePath), 1u);
    EXPECT_FALSE(page.admin.acceptingJobs());
    EXPECT_EQ(page.value("mac.admin.system.acceptingJobs"), QStringLiteral("No"));
    EXPECT_EQ(page.item("mac.admin.system.resume")->property("text").toString(), QStringLiteral("Resume new work"));
    page.harness.grab(QStringLiteral("admin-system-paused"));

    // Resume goes out with no dialog, from the keyboard too (Space on the focused button).
    page.item("mac.admin.system.resume")->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("POST", systemResumePath) == 1 && page.shows("mac.admin.system.prepare"); }));
    EXPECT_TRUE(page.admin.acceptingJobs());
    EXPECT_FALSE(page.alertOpen("mac.admin.system.pause")) << "no dialog for resuming";
}

TEST(AdminSystemPage, AnErrorDisablesTheRowUntilRetryOrAPollSucceeds)
{
    ShutdownStatus known;
    known.acceptingJobs = true;
    // Differs from the 1,234 that the server reports, so the value in the row tells whether it
    // comes from this starting status or from a reply.
    known.activeJobCount = 2;
    SystemPageFixture page(known);
    // Shown before any answer: the rows of the status it was given, without "Last updated".
    page.gate.hold(systemStatusPath);
    page.show();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("GET", systemStatusPath) == 1; }));
    QuickTest::pumpEvents();
    EXPECT_TRUE(page.shows("mac.admin.system.activeJobs"));
    EXPECT_FALSE(page.shows("mac.admin.system.lastUpdated")) << "no Last updated before a success";
    EXPECT_FALSE(page.shows("mac.admin.status.loading"));

    {
        const std::lock_guard guard(page.replyLock);
        page.statusCode = 500;
    }
    page.gate.release(systemStatusPath);
    // A failed refresh must also put the poll back to sleep, as settled waits for the one sleeper
    // after an error just as it does after a success.
    ASSERT_TRUE(page.settled(1));
    ASSERT_TRUE(page.shows("mac.admin.status.errorText"));
    EXPECT_NE(page.harness.find("mac.admin.status.errorText")->property("text").toString().indexOf(QStringLiteral("<b>")), -1)
        << "the server's text shows as plain text";
    EXPECT_EQ(page.value("mac.admin.system.activeJobs"), QStringLiteral("2")) << "the last status stays";
    EXPECT_FALSE(page.shows("mac.admin.system.lastUpdated"));
    EXPECT_FALSE(page.enabled("mac.admin.system.prepare"));
    EXPECT_FALSE(page.enabled("mac.admin.system.refresh"));
    page.harness.grab(QStringLiteral("admin-system-failed"));

    // Refresh cannot clear it: it is disabled and sends nothing.
    page.press("mac.admin.system.refresh");
    SystemPageFixture::linger();
    EXPECT_EQ(page.count("GET", systemStatusPath), 1u);

    // Retry can.
    {
        const std::lock_guard guard(page.replyLock);
        page.statusCode = 200;
    }
    page.press("mac.admin.status.retry");
    // The clock has not moved in this test, so the second request comes from the retry button and
    // not from a poll.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("GET", systemStatusPath) == 2 && !*page.model->isRefreshingShutdown; }));
    QuickTest::pumpEvents();
    EXPECT_FALSE(page.shows("mac.admin.status.errorText"));
    EXPECT_TRUE(page.enabled("mac.admin.system.refresh"));
    EXPECT_TRUE(page.shows("mac.admin.system.lastUpdated"));
    EXPECT_EQ(page.value("mac.admin.system.activeJobs"), QStringLiteral("1,234"));

}

TEST(AdminSystemPage, AFailureWithoutAnyStatusShowsOnlyTheErrorAndRetry)
{
    SystemPageFixture page;
    {
        const std::lock_guard guard(page.replyLock);
        // Set before the page is shown, so no status ever succeeds and the model has nothing older
        // to fall back on.
        page.statusCode = 503;
    }
    page.show();
    ASSERT_TRUE(page.settled(1));
    EXPECT_TRUE(page.shows("mac.admin.status.retry"));
    EXPECT_FALSE(page.shows("mac.admin.system.admission"));
    EXPECT_FALSE(page.shows("mac.admin.system.prepare"));
    EXPECT_FALSE(page.shows("mac.admin.system.resume"));
    EXPECT_TRUE(page.shows("mac.admin.system.removeShow")) << "the sheet stays reachable";
}

TEST(AdminSystemPage, SnapshotRunsNeverPollAndOtherValuesDo)
{
    for (const char* value : {"1", "0", "true"}) {
        // Declared before the page, so the variable is set while the fixture is built and is still
        // there when the fixture is torn down. Only the exact value "1" turns polling off; "0" and
        // "true" poll as usual.
        Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string(value)};
        SystemPageFixture page;
        page.show();
        if (std::string(value) == "1") {
            // settled cannot be used here, since it waits for a sleeping poll and in this run
            // there is none.
            SystemPageFixture::linger();
            EXPECT_EQ(page.count("GET", systemStatusPath), 0u);
            EXPECT_FALSE(page.screen->isPolling());
            EXPECT_TRUE(page.shows("mac.admin.system.bottom")) << "the page's bottom marker";
        } else {
            EXPECT_TRUE(page.settled(1)) << value;
        }
    }
}

/// The system page with its remove-show sheet open.
struct RemovalSheetFixture : SystemPageFixture {
    RemovalSheetFixture()
    {
        show();
        // Lets the first status fetch finish before the sheet opens, so that the page behind it is
        // at rest. The clock is not advanced in the sheet tests, so no further poll comes in
        // between.
        settled(1);
        open();
    }
    void open()
    {
        press("mac.admin.system.removeShow");
        EXPECT_TRUE(QuickTest::waitFor([&] { return shows("mac.admin.removeShow.input"); }));
        QuickTest::pumpEvents();
    }
    /// Whether the item named `name` inside the sheet's form is visible and takes up height.
    bool inSheet(const char* name) const
    {
        // The search is limited to the form because the page behind uses some of the same names,
        // such as "mac.admin.status.loading". Height is checked as well, since an item can be
        // visible yet collapsed to nothing.
        QQuickItem* found = QuickTest::findInside(item("mac.admin.removeShow"), QString::fromLatin1(name));
        return found && found->isVisible() && found->height() > 0;
    }
    bool isOpen() const
    {
        // The sheet and the form within it are separate objects: this one carries the opened
        // state, while inSheet searches the form.
        QObject* sheet = harness.find("mac.admin.removeShow.sheet");
        return sheet && sheet->property("opened").toBool();
    }
    /// Replaces the field's text by typing `text` into it.
    void typeInput(const QString& text)
    {
        QQuickItem* field = item("mac.admin.removeShow.input");
        field->forceActiveFocus();
        // Selecting everything and deleting it first means the field passes through empty, even
        // when the same text is typed again: "42" over "42" gives "", "4", "42". An empty text
        // simply leaves the field cleared.
        harness.pressKey(Qt::Key_A, Qt::ControlModifier);
        harness.pressKey(Qt::Key_Backspace);
        harness.type(text);
        QuickTest::pumpEvents();
    }
};

TEST(AdminShowRemovalSheet, OnlyAPositiveWholeNumberEnablesLookUp)
{
    RemovalSheetFixture sheet;
    sheet.harness.grab(QStringLiteral("admin-remove-show-empty"));
    EXPECT_FALSE(sheet.enabled("mac.admin.removeShow.lookup")) << "empty";
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral(" 42 "), true}, {QStringLiteral("0"), false}, {QStringLiteral("-1"), false},
        {QStringLiteral("4.2"), false}, {QStringLiteral("abc"), false}, {QString(), false},
        {QStringLiteral("https://www.themoviedb.org/tv/42"), false}};
    for (const auto& [text, enabled] : cases) {
        sheet.typeInput(text);
        // The model receives the text exactly as typed: " 42 " keeps its spaces there although it
        // counts as a valid number. The address ending in 42 is refused, so no number is picked
        // out of a longer text.
        EXPECT_EQ(*sheet.removalModel->input, text.toStdString()) << "each edit reaches the model";
        EXPECT_EQ(sheet.enabled("mac.admin.removeShow.lookup"), enabled) << text.toStdString();
    }
    // Return in the field sends nothing.
    sheet.typeInput(QStringLiteral("42"));
    sheet.harness.pressKey(Qt::Key_Return);
    SystemPageFixture::linger();
    EXPECT_EQ(sheet.count("GET", systemLookupPath), 0u);
    EXPECT_TRUE(sheet.isOpen());
}

TEST(AdminShowRemovalSheet, ALookupVerifiesTheTitleAConfirmedRemovalReportsItAndEscapeClosesWithoutTellingTheModel)
{
    RemovalSheetFixture sheet;
    sheet.typeInput(QStringLiteral("42"));
    sheet.gate.hold(systemLookupPath);
    sheet.press("mac.admin.removeShow.lookup");
    // Looks inside the sheet only, so that a loading row of the page behind cannot satisfy the
    // wait.
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.count("GET", systemLookupPath) == 1 && sheet.inSheet("mac.admin.status.loading"); }));
    EXPECT_FALSE(sheet.enabled("mac.admin.removeShow.lookup"));
    EXPECT_FALSE(sheet.enabled("mac.admin.removeShow.remove"));
    sheet.harness.grab(QStringLiteral("admin-remove-show-looking-up"));
    sheet.gate.release(systemLookupPath);
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.shows("mac.admin.removeShow.verified"); }));
    EXPECT_EQ(sheet.harness.find("mac.admin.removeShow.verifiedTitle")->property("text").toString(),
              QStringLiteral("<b>Winter</b> Tales"));
    EXPECT_TRUE(sheet.enabled("mac.admin.removeShow.remove"));
    EXPECT_TRUE(Desktop::SymbolIcon::names().contains(QStringLiteral("checkmark.shield"))) << "the verified show's symbol is drawn";
    sheet.harness.grab(QStringLiteral("admin-remove-show-verified"));

    // A changed digit hides the verification; changing it back does not bring it back.
    sheet.typeInput(QStringLiteral("43"));
    EXPECT_FALSE(sheet.shows("mac.admin.removeShow.verified"));
    EXPECT_FALSE(sheet.enabled("mac.admin.removeShow.remove"));
    sheet.typeInput(QStringLiteral("42"));
    EXPECT_FALSE(sheet.shows("mac.admin.removeShow.verified"));

    // Verified again; "Cancel" in the dialog sends nothing and keeps the verification.
    sheet.press("mac.admin.removeShow.lookup");
    // This second lookup is not held, so the remove button becoming enabled again is enough to
    // show that its answer has been handled.
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.enabled("mac.admin.removeShow.remove"); }));
    sheet.press("mac.admin.removeShow.remove");
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.alertOpen("mac.admin.removeShow.confirm"); }));
    EXPECT_EQ(sheet.harness.find("alert.message")->property("text").toString(), QStringLiteral("<b>Winter</b> Tales"));
    sheet.harness.grab(QStringLiteral("admin-remove-show-confirm"));
    sheet.clickAlertButton("mac.admin.removeShow.confirm.cancel");
    SystemPageFixture::linger();
    EXPECT_EQ(sheet.count("DELETE", systemDeletePath), 0u);
    EXPECT_TRUE(sheet.shows("mac.admin.removeShow.verified"));
    EXPECT_TRUE(sheet.isOpen()) << "the dialog's Cancel leaves the sheet open";

    sheet.press("mac.admin.removeShow.remove");
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.alertOpen("mac.admin.removeShow.confirm"); }));
    sheet.clickAlertButton("mac.admin.removeShow.confirm.remove");
    ASSERT_TRUE(QuickTest::waitFor([&] { return sheet.shows("mac.admin.removeShow.result"); }))
        << sheet.removalModel->errorMessage->value_or("no error") << " deletes " << sheet.count("DELETE", systemDeletePath);
    EXPECT_EQ(sheet.count("DELETE", systemDeletePath), 1u);
    // The server's own record shows which show was removed, in addition to the request count:
    // exactly one entry, the number that was typed.
    EXPECT_EQ(sheet.admin.deletedShows(), std::vector<std::int64_t>{42});
    const QString result = sheet.harness.find("mac.admin.removeShow.result")->property("text").toString();
    EXPECT_EQ(result, QStringLiteral("<b>Winter</b> Tales was removed from the catalog. Media files were not deleted."));
    EXPECT_FALSE(sheet.enabled("mac.admin.removeShow.remove"));
    EXPECT_EQ(sheet.item("mac.admin.removeShow.input")->property("text").toString(), QStringLiteral("42"));
    sheet.harness.grab(QStringLiteral("admin-remove-show-removed"));

    // Escape closes the sheet, also while a lookup runs, and tells the model nothing: the
    // result text stays for the next opening.
    sheet.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet.isOpen(); }));
    EXPECT_EQ(*sheet.removalModel->input, "42");
    EXPECT_TRUE(sheet.removalModel->resultMessage->has_value());
    sheet.open();
    EXPECT_TRUE(sheet.shows("mac.admin.removeShow.result")) << "the result text stays";
    sheet.typeInput(QStringLiteral("42"));
    sheet.gate.hold(systemLookupPath);
    sheet.press("mac.admin.removeShow.lookup");
    ASSERT_TRUE(QuickTest::waitFor([&] { return *sheet.removalModel->isLookingUp; }));
    sheet.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet.isOpen(); }));
    sheet.gate.release(systemLookupPath);
    // The lookup is not cancelled by closing the sheet. It ends in the model once its reply is let
    // go, even with no sheet open.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*sheet.removalModel->isLookingUp; }));
    // Three in all: the first lookup, the one repeated after the digit was changed and restored,
    // and the one during which the sheet was closed.
    EXPECT_EQ(sheet.count("GET", systemLookupPath), 3u);

    // The keyboard alone: Tab from the field reaches "Look up show", then "Close"; Space on
    // "Close" closes.
    sheet.open();
    sheet.item("mac.admin.removeShow.input")->forceActiveFocus();
    // A number is typed again so that "Look up show" is enabled, because Tab passes over disabled
    // controls.
    sheet.typeInput(QStringLiteral("42"));
    sheet.harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(sheet.item("mac.admin.removeShow.lookup")->hasActiveFocus());
    sheet.harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(sheet.item("mac.admin.removeShow.close")->hasActiveFocus());
    sheet.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !sheet.isOpen(); }));
}

} // namespace AdminSystemPagesTests
