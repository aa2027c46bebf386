/*
 * Drives the desktop shell from outside: windows are opened and given keys, clicks, links, signals
 * and sleep reports, and the tests check what the window and application models end up holding.
 * Three fixtures supply the application: a recording fake, the real model with scripted sign-in,
 * server check and share links, and the real model without a composition. They shut down and pump
 * events while their engine still lives, so that order matters. Two cases run in child processes
 * of this same binary, chosen by a filter and steered by environment variables. The last tests
 * check how view environments pass values to their subtrees.
 */
#include "support/quick/QuickHarness.h"

#include "FakeApplication.h"

#include "architecture/core/ManualClock.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/Sleep.h"
#include "client/config/APIConfiguration.h"
#include "client/config/Bundle.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/config/ProcessEnvironment.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/config/ServerStorageNames.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/share/ShareLinkURL.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/reporting/ErrorReporting.h"
#include "client/session/SessionTokenStoring.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/FileUserDefaults.h"
#include "shell/composition/AppEnvironment.h"
#include "desktop/views/NavigationHost.h"
#include "client/domain/entities/movie/MovieListPage.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "desktop/app/LibraryWindowState.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/app/MacApplicationModelAccess.h"
#include "desktop/app/MacApplicationShell.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/app/WindowCommands.h"
#include "desktop/window/IncomingLinks.h"
#include "desktop/window/SleepSignals.h"
#include "architecture/runtime/Spawn.h"
#include "shell/launch/MacApplicationLaunchMode.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacScrollPositionStore.h"
#include "client/session/session_test_support.h"
#include "shell/services/MacApplicationServices.h"
#include "shell/window/MacWindowModel.h"
#include "support/ScratchFolder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalSocket>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace Vantrel::Desktop;
using Architecture::Task;

// The shell over a FakeApplication that records its calls, for tests of the window and the
// delegate alone. The shell is declared after the engine, the model and the delegate because it is
// built from them. The termination reply captures `this`, so the struct has to stay where it was
// constructed.
struct Application {
    std::shared_ptr<FakeApplication> model = std::make_shared<FakeApplication>();
    QQmlEngine engine;
    MacApplicationDelegate delegate;
    std::unique_ptr<MacApplicationShell> shell;
    int quits = 0;

    Application()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        delegate.setApplication(model);
        delegate.setTerminationReply([this] { ++quits; });
        shell = std::make_unique<MacApplicationShell>(engine, model, delegate);
    }
    ~Application()
    {
        // The shell goes first, then events are pumped once more, so what the closing windows
        // queued is handled while the engine, the delegate and the model are still there.
        shell.reset();
        QuickTest::pumpEvents();
    }

    QQuickWindow* showLibrary()
    {
        // The window is then awaited until it is exposed and active, since the tests send it keys.
        // The checks are EXPECTs because a function returning a value cannot use ASSERT; a null
        // window is passed on for the caller to assert.
        shell->openLibraryWindow();
        QQuickWindow* window = shell->libraryWindow();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            QuickTest::pumpEvents();
        }
        return window;
    }
};

TEST(LibraryWindow, OneWindowThatStartsTheModelAndOpensSettings)
{
    Application app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.shell->openLibraryWindow();
    EXPECT_EQ(app.shell->libraryWindow(), window); // one instance
    EXPECT_EQ(window->objectName(), QStringLiteral("library"));
    EXPECT_EQ(window->title(), QStringLiteral("Vantrel"));
    EXPECT_EQ(window->size(), QSize(1200, 800));
    EXPECT_EQ(window->minimumSize(), QSize(720, 480));
    auto* state = window->property("state").value<LibraryWindowState*>();
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(LibraryWindowState::navigationStorageKey, "mac.window.navigation.v1");
    EXPECT_TRUE(state->navigationText().isEmpty());
    // At least three calls are awaited, then everything after the first is compared, so an extra
    // call recorded by then fails too. The first entry may be either activity, because the window
    // may or may not be active when it is reported.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.model->calls.size() >= 3; }));
    // The application's activity as the platform reports it, then the start and the check.
    EXPECT_TRUE(app.model->calls[0] == "active" || app.model->calls[0] == "inactive");
    EXPECT_EQ(std::vector<std::string>(app.model->calls.begin() + 1, app.model->calls.end()),
              (std::vector<std::string>{"start", "checkConnectivity"}));
    ASSERT_TRUE(app.model->openLibraryWindow);
    EXPECT_NE(QuickTest::find(*window, QStringLiteral("mac.login.card")), nullptr); // signed out

    // Ctrl+, opens the settings window, which starts the model; only its button checks the
    // server.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shell->settingsWindow() && app.shell->settingsWindow()->isExposed(); }));
    QQuickWindow* settings = app.shell->settingsWindow();
    EXPECT_EQ(settings->objectName(), QStringLiteral("settings"));
    // Two starts in total: one from the library window and one from the settings window.
    ASSERT_TRUE(QuickTest::waitFor([&] { return std::ranges::count(app.model->calls, "start") == 2; }));
    EXPECT_EQ(std::ranges::count(app.model->calls, "settingsCheck"), 0);
    EXPECT_FALSE(QuickTest::grab(*settings, QStringLiteral("settings_window")).isEmpty());
}

/// The text of the first label-like item under `item` whose text is `text`, found by walking.
bool showsText(QQuickItem* item, const QString& text)
{
    if (!item) {
        return false;
    }
    // isVisible() is the item's effective visibility, so a matching text inside a hidden parent
    // does not count, although the walk still descends there. The whole text has to match, not a
    // part of it.
    if (item->isVisible() && item->property("text").toString() == text) {
        return true;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::ranges::any_of(children, [&](QQuickItem* child) { return showsText(child, text); });
}

TEST(LibraryWindow, TheRootViewShowsTheScreenOfTheApplicationsState)
{
    Application app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    auto* state = window->property("state").value<LibraryWindowState*>();
    ASSERT_NE(state, nullptr);
    using Check = Vantrel::MacConnectionCheckState;
    // One application state and the page it must lead to. A null `grab` takes no picture, and an
    // empty `text` skips the text check and relies on the object name alone.
    struct Row {
        const char* grab;
        bool restoring, credentials, composition;
        Check connection;
        bool signedIn;
        QString objectName;
        QString text;
    };
    // The rows show which condition wins when several hold. The first has restoring set and
    // credentials missing and must show the restoring page; the second, no longer restoring, shows
    // the missing credentials. The fourth is signed in with the server unavailable and gets
    // recovery, while the sixth is signed in and connected without a composition and gets the
    // plain list.
    const std::vector<Row> rows = {
        {"root_restoring", true, false, true, Check::checking, true, QStringLiteral("root.restoring"), QStringLiteral("Restoring your account…")},
        {"root_credentials", false, false, true, Check::idle, true, QStringLiteral("root.credentialsUnavailable"), QStringLiteral("Credentials Unavailable")},
        {"root_checking", false, true, true, Check::checking, false, QStringLiteral("root.checkingServer"), QStringLiteral("Checking server status…")},
        {nullptr, false, true, true, Check::unavailable, true, QStringLiteral("root.recovery"), {}},
        {"root_loading", false, true, true, Check::idle, true, QStringLiteral("root.loading"), QStringLiteral("Loading")},
        {nullptr, false, true, false, Check::available, true, QStringLiteral("root.legacyList"), {}},
        {"root_sign_in", false, true, true, Check::available, false, QStringLiteral("mac.login.card"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.objectName.toStdString());
        app.model->restoring = row.restoring;
        app.model->credentials = row.credentials;
        app.model->composition = row.composition;
        app.model->connection = row.connection;
        app.model->authenticated = row.signedIn;
        // Announced once, after the five fields are written, so the window does not react to a
        // mixture of two rows.
        app.model->changed();
        ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, row.objectName) != nullptr; })) << state->screen().toStdString();
        auto* shown = qobject_cast<QQuickItem*>(QuickTest::find(*window, row.objectName));
        if (!row.text.isEmpty()) {
            EXPECT_TRUE(QuickTest::waitFor([&] { return showsText(shown, row.text); }));
        }
        if (row.grab) {
            EXPECT_FALSE(QuickTest::grab(*window, QString::fromLatin1(row.grab)).isEmpty());
        }
    }

    // "Try Again" reads the credentials again; it is reached with the keyboard too.
    app.model->credentials = false;
    app.model->changed();
    QObject* tryAgain = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] { return (tryAgain = QuickTest::find(*window, QStringLiteral("unavailable.action"))) != nullptr; }));
    QMetaObject::invokeMethod(tryAgain, "forceActiveFocus");
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.model->credentialRetries == 1; }));
}

/// A server check that answers at once with `answer`.
class ScriptedConnectionCheck final : public Vantrel::MacConnectionChecking {
public:
    // What the next check() reports. Tests change it before the action that triggers a check,
    // because check() reads it at that moment and finishes within the call.
    Vantrel::MacConnectionCheckState answer = Vantrel::MacConnectionCheckState::available;
    int checks = 0;

    Vantrel::MacConnectionCheckState state() const override { return state_.get(); }
    bool isChecking() const override { return state_.get() == Vantrel::MacConnectionCheckState::checking; }
    void check(const Vantrel::APIConfiguration&, bool) override
    {
        // Counted before the state changes, so an observer that runs during the change already
        // sees the new count. The configuration and the flag are ignored.
        ++checks;
        state_.set(answer);
    }
    void cancel() override { state_.set(Vantrel::MacConnectionCheckState::idle); }
    Architecture::Subscription observe(std::function<void()> changed) override
    {
        return state_.observe([changed = std::move(changed)](Vantrel::MacConnectionCheckState) { changed(); });
    }
    // Moves the state without counting a check, for example to make a reachable server unavailable
    // while the window is open.
    void set(Vantrel::MacConnectionCheckState state) { state_.set(state); }

private:
    Architecture::Observable<Vantrel::MacConnectionCheckState> state_{Vantrel::MacConnectionCheckState::idle};
};

/// The server's share links for the window tests: answers `answer` (or fails without one),
/// recording the titles asked for; holds its answer while `hold` is set.
class ScriptedShareLinks final : public Vantrel::ShareLinkRepository {
public:
    std::optional<Vantrel::ShareResolution> answer;
    std::vector<std::int64_t> asked;
    std::atomic<bool> hold{false};

    Task<Vantrel::SharePagePreparation> prepare(Vantrel::ShareMediaType, std::int64_t, std::string, Text, Text, Text, Text, Text) override
    {
        throw std::runtime_error("not in these tests");
    }
    Task<Vantrel::ShareResolution> resolve(Vantrel::ShareMediaType, std::int64_t tmdbID) override
    {
        // Recorded before the hold, so a test can wait for the title to appear here and know that
        // the request is under way but unanswered. `answer` is read after the hold, so what counts
        // is its value at release.
        asked.push_back(tmdbID);
        while (hold.load()) {
            co_await Architecture::sleepFor(10ms);
        }
        if (!answer) {
            throw std::runtime_error("the server could not resolve the link");
        }
        co_return *answer;
    }
};

/// The real application model over a composition of services of its own (in-memory defaults
/// and keychain, a private folder), except that signing in succeeds (as user 1, or as
/// `signInAs`, an administrator with `signInAsAdministrator`) and the server check answers at
/// once; with the shell and its library window.
/// The application model's access, which a test can make read busy.
class BusyOnDemandAccess final : public MacApplicationModelAccess {
public:
    using MacApplicationModelAccess::MacApplicationModelAccess;
    // Busy if either the test or the model says so, so a real sign-in still reads as busy while
    // the test's flag is off.
    bool isBusy() const override { return busy || MacApplicationModelAccess::isBusy(); }
    void setBusy(bool value)
    {
        // The flag is written before refreshShown(), so a value read again as its result is the
        // new one.
        busy = value;
        refreshShown();
    }

private:
    bool busy = false;
};

// The real model behind a library window, with sign-in, server check and share links scripted.
// `signInAs` and `signInAsAdministrator` are read when the login service runs, so set them before
// signIn(); a later change affects the next sign-in. The service lambdas capture `this`, so the
// object must not be copied or moved.
struct SignedInApplication {
    Vantrel::Testing::ScratchFolder folder;
    unsigned char signInAs = 1;
    bool signInAsAdministrator = false;
    std::shared_ptr<ScriptedConnectionCheck> check = std::make_shared<ScriptedConnectionCheck>();
    std::shared_ptr<ScriptedShareLinks> shareLinks = std::make_shared<ScriptedShareLinks>();
    // Environments built by makeServices are kept until the end of the test, so those of an
    // earlier server stay alive after the model has moved on to another.
    std::vector<std::shared_ptr<const Vantrel::AppEnvironment>> compositions;
    std::shared_ptr<Vantrel::MacApplicationModel> model;
    std::shared_ptr<BusyOnDemandAccess> access;
    QQmlEngine engine;
    MacApplicationDelegate delegate;
    std::unique_ptr<MacApplicationShell> shell;

    SignedInApplication()
    {
        Vantrel::ApplicationURLSession::installSessionMaker(Vantrel::CurlApplicationURLSession::maker());
        // Builds the services for one server. It is called once here for production and is also
        // handed to the model for other configurations, such as local production. Each call makes
        // new in-memory defaults and a new token store, while the scratch folder is shared.
        auto makeServices = [this](const Vantrel::APIConfiguration& configuration) {
            Vantrel::AppEnvironment::Platform platform{
                std::make_shared<Vantrel::InMemoryUserDefaults>(),
                std::make_shared<Vantrel::MacQualificationTokenStore>(),
                Vantrel::environmentLookup({}),
                Vantrel::Bundle::main(),
                std::make_shared<Vantrel::FixedUserDirectories>(folder.path() / "support", folder.path() / "caches", folder.path() / "tmp"),
                [](const std::string&) {},
                Vantrel::SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}}};
            Vantrel::AppEnvironment composition = Vantrel::AppEnvironment::bootstrap(
                configuration, std::make_shared<Vantrel::NoopDeviceInfoProvider>(),
                std::make_shared<Vantrel::DefaultPlatformCapabilitiesProvider>(), std::nullopt, std::move(platform));
            // Nothing is delivered: no report outlives the test's main executor.
            composition.container.register_<Vantrel::SessionTelemetryReporterKey>(std::make_shared<Vantrel::NoopSessionTelemetryReporter>());
            composition.container.register_<Vantrel::ErrorReporterKey>(std::make_shared<Vantrel::NoopErrorReporter>());
            // Links pass through the real use case to the scripted repository, so the use case
            // itself takes part in the tests while the server's reply is chosen by them.
            composition.container.register_<Vantrel::ShareLinkUseCaseKey>(
                Vantrel::ShareLinkUseCase(shareLinks, std::make_shared<Architecture::NoopLogger>()));
            compositions.push_back(std::make_shared<const Vantrel::AppEnvironment>(std::move(composition)));
            Vantrel::MacApplicationServices services(*compositions.back());
            // The login request is ignored: whatever address and password a test passes, the
            // session belongs to user `signInAs`.
            services.login = [this](Vantrel::LoginRequest) -> Task<Vantrel::UserSession> {
                Vantrel::UserSession session = Vantrel::SessionTestSupport::makeSession(signInAs, "access", "refresh");
                if (signInAsAdministrator) {
                    Vantrel::User user = session.user();
                    user.setIsAdmin(true);
                    session = Vantrel::UserSession(user, session.accessToken(), session.refreshToken());
                }
                co_return session;
            };
            services.logout = [](Vantrel::UserSession) -> Task<void> { co_return; };
            return services;
        };
        Vantrel::MacApplicationCollaborators collaborators = Vantrel::MacApplicationCollaborators::standard();
        // The model gets this one scripted check and the fixture keeps the same object, so tests
        // can count its checks and change its answer.
        collaborators.makeConnectionCheck = [this] { return check; };
        model = Vantrel::MacApplicationModel::make(makeServices(Vantrel::APIConfiguration::production()), makeServices,
                                                   [](const Vantrel::APIConfiguration&) {}, collaborators);
        access = std::make_shared<BusyOnDemandAccess>(model);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        delegate.setApplication(access);
        shell = std::make_unique<MacApplicationShell>(engine, access, delegate);
    }
    ~SignedInApplication()
    {
        // The application shuts down under its open windows, as it does when the user quits.
        access->shutdown();
        // The retired compositions flush their reporters through the pool and come back to the
        // main executor: let them, so none comes back after the test's executor is gone.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(400));
        shell.reset();
        QuickTest::pumpEvents();
    }

    QQuickWindow* showLibrary()
    {
        shell->openLibraryWindow();
        QQuickWindow* window = shell->libraryWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowActive(window));
        // A test may sign in right after this call, so the restore at the start has to be over
        // first.
        EXPECT_TRUE(QuickTest::waitFor([&] { return !*model->isRestoring(); }));
        return window;
    }
    // A sign-in or sign-out rebuilds the window's pages on the GUI thread before the model is
    // idle again: 0.3-0.4 s here when idle, 0.4-1.6 s beside 16 such tests and 12 busy loops, over
    // 5 s in a stress round at load 76. The waits are for that state; their limit allows for it.
    static constexpr std::chrono::seconds identityChangeLimit{30};
    void signIn()
    {
        Architecture::spawn(model->login("ada@example.com", "secret"), &Architecture::mainExecutor());
        // Being authenticated can be reported while the model is still busy rebuilding for the new
        // identity, so both conditions are awaited together.
        EXPECT_TRUE(QuickTest::waitFor([&] { return model->isAuthenticated() && !*model->isBusy(); }, identityChangeLimit));
        QuickTest::pumpEvents();
    }
    void signOut(std::chrono::milliseconds limit = identityChangeLimit)
    {
        Architecture::spawn(model->signOut(), &Architecture::mainExecutor());
        EXPECT_TRUE(QuickTest::waitFor([&] { return !model->isAuthenticated() && !*model->isBusy(); }, limit));
        QuickTest::pumpEvents();
    }
    // Needs an open library window with its `state` property, so call showLibrary() first;
    // window() below depends on the same.
    LibraryWindowState& state() { return *shell->libraryWindow()->property("state").value<LibraryWindowState*>(); }
    Vantrel::MacWindowModel& window() { return *state().window(); }
    /// The route of the page on top of the current stack, or empty at a destination's root.
    QString shownRoute()
    {
        // The stack is looked up by the current destination, for example "library.stack.home" for
        // home. Stacks of other destinations are not consulted, so the answer follows a change of
        // destination as well as pushes and pops.
        auto* stack = qobject_cast<QQuickItem*>(QuickTest::find(*shell->libraryWindow(), QStringLiteral("library.stack.")
                                                                + QString::fromUtf8(rawValue(window().navigation().get().destination()))));
        auto* pages = stack ? stack->property("stack").value<QQuickItem*>() : nullptr;
        auto* top = pages ? pages->property("currentItem").value<QQuickItem*>() : nullptr;
        // Empty stands for several cases: no stack, no current page, or a root page on top, whose
        // object name is not "content.route".
        if (!top || top->objectName() != QStringLiteral("content.route")) {
            return {};
        }
        // The route page holds the real page in a child with an `item` property. A placeholder's
        // own route text is preferred; otherwise the object name is cut, so "mac.requests" gives
        // "requests". A name without the "mac." prefix gives an empty string.
        for (QQuickItem* child : top->childItems()) {
            if (auto* page = child->property("item").value<QQuickItem*>()) {
                // The placeholder names its route; a built page's identifier is "mac." and the kind.
                const QVariant route = page->property("route");
                if (route.isValid()) {
                    return route.toString();
                }
                return page->objectName().startsWith(QStringLiteral("mac.")) ? page->objectName().mid(4) : QString();
            }
        }
        return {};
    }
    QQuickItem* item(const QString& objectName) { return qobject_cast<QQuickItem*>(QuickTest::find(*shell->libraryWindow(), objectName)); }
};

QString enabledCommands(const WindowCommands& commands)
{
    // Turns the command map into one comparable text: the names whose value is true, sorted and
    // joined with commas. With back and refresh on and the rest off the result is "back,refresh";
    // with nothing on it is empty.
    QStringList names;
    for (auto entry = commands.enabled().begin(); entry != commands.enabled().end(); ++entry) {
        if (entry.value().toBool()) {
            names << entry.key();
        }
    }
    names.sort();
    return names.join(',');
}

TEST(LibraryWindow, MenuCommandsFollowTheFocusedWindowAndActThroughItsWindowModel)
{
    SignedInApplication app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    WindowCommands& commands = *app.shell->commands();
    auto enabledOnes = [&] { return enabledCommands(commands); };
    // A destination's root page: its page ("mac.movies") or the placeholder of one not built yet.
    auto showing = [&](const char* destination) {
        return QuickTest::waitFor([&] {
            return QuickTest::find(*window, QStringLiteral("destination.") + destination) != nullptr ||
                   QuickTest::find(*window, QStringLiteral("mac.") + destination) != nullptr;
        });
    };
    // Both texts follow the sorted order enabledCommands() produces, so a test that extends them
    // must keep it: "back," goes in front, and "forward," goes between "focusSearch," and
    // "refresh,".
    const QString destinations = QStringLiteral("revealHome,revealLiveTV,revealMovies,revealMyVantrel,revealSearch,revealShows");
    const QString atARoot = QStringLiteral("focusSearch,refresh,") + destinations + QStringLiteral(",toggleSidebar");

    // Signed out: only the sidebar item; Ctrl+2 does nothing.
    EXPECT_EQ(enabledOnes(), QStringLiteral("toggleSidebar"));
    // Nothing is expected to happen, so there is no condition to wait for. The events are pumped,
    // and the window must still show the sign-in card with home as its destination.
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    QuickTest::pumpEvents();
    EXPECT_NE(QuickTest::find(*window, QStringLiteral("mac.login.card")), nullptr);
    EXPECT_EQ(app.window().navigation().get().destination(), Vantrel::AppRootDestination::home);

    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == atARoot; })) << enabledOnes().toStdString();
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(showing("movies"));
    EXPECT_EQ(app.window().navigation().get().destination(), Vantrel::AppRootDestination::movies);

    // A page opened on the window: Back (Ctrl+[) and Forward (Ctrl+]) go through its history.
    app.window().submitAction({Vantrel::MacWindowAction::Open{Vantrel::MacContentRoute::requests(), std::nullopt}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));
    EXPECT_EQ(enabledOnes(), QStringLiteral("back,") + atARoot);
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_movies_requests")).isEmpty());
    QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute().isEmpty(); }));
    // After going back, the root has a step forward but none back, so "forward" has replaced
    // "back" in the set.
    EXPECT_EQ(enabledOnes(), QStringLiteral("focusSearch,forward,refresh,") + destinations + QStringLiteral(",toggleSidebar"));
    QTest::keyClick(window, Qt::Key_BracketRight, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));

    // Refresh (Ctrl+R) reaches the content through the window's refresh sequence.
    auto* content = qobject_cast<ViewEnvironment*>(QuickTest::find(*window, QStringLiteral("library.content")));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(ViewEnvironment::hasLibraryToolbar(content));
    EXPECT_EQ(ViewEnvironment::scrollPositions(content), app.window().scrollPositions());
    // (The root view's refresh after signing in reloads no page: the pages load as they appear.)
    const std::uint64_t refreshes = app.window().refreshSequence().get();
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    // One press raises the sequence by exactly one, and the content's environment must then carry
    // the same number as the window model.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.window().refreshSequence().get() == refreshes + 1; }));
    EXPECT_EQ(ViewEnvironment::refreshSequence(content), refreshes + 1);

    // Search (Ctrl+F) shows the search destination at its root and raises the focus sequence.
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(showing("search"));
    EXPECT_EQ(app.state().searchFocusSequence(), 1);
    EXPECT_TRUE(app.shownRoute().isEmpty());
    // The search page puts the cursor into its field, and again on each Ctrl+F while shown.
    const auto searchFieldFocused = [&] {
        return QuickTest::waitFor([&] {
            return window->activeFocusItem() && window->activeFocusItem()->objectName() == QStringLiteral("mac.search.query");
        });
    };
    EXPECT_TRUE(searchFieldFocused());
    // Takes the focus out of the search field first; otherwise the second Ctrl+F could do nothing
    // and the check would still pass.
    window->contentItem()->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(app.state().searchFocusSequence(), 2);
    EXPECT_TRUE(searchFieldFocused());
    QObject* navigate = QuickTest::find(*window, QStringLiteral("menu.navigate"));
    ASSERT_NE(navigate, nullptr);
    QMetaObject::invokeMethod(navigate, "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return navigate->property("opened").toBool(); }));
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_navigate_menu")).isEmpty());
    QMetaObject::invokeMethod(navigate, "close");
    ASSERT_TRUE(QuickTest::waitFor([&] { return !navigate->property("visible").toBool(); }));

    // A modal popup open on the window turns off everything that needs the window.
    const QString before = enabledOnes();
    QQmlComponent popupComponent(&app.engine);
    popupComponent.setData("import QtQuick.Controls\nPopup { modal: true; width: 200; height: 100 }", QUrl());
    std::unique_ptr<QObject> popup(popupComponent.create());
    ASSERT_NE(popup, nullptr);
    // A popup belongs to a window through its parent item, so it gets the library window's content
    // item before it opens.
    popup->setProperty("parent", QVariant::fromValue<QObject*>(window->contentItem()));
    QMetaObject::invokeMethod(popup.get(), "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == QStringLiteral("toggleSidebar"); })) << enabledOnes().toStdString();
    QMetaObject::invokeMethod(popup.get(), "close");
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == before; })) << enabledOnes().toStdString();

    // The settings window focused: only the sidebar item.
    app.shell->openSettingsWindow();
    // The commands follow the focused window, so the settings window has to be active before the
    // set is read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.shell->settingsWindow()));
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == QStringLiteral("toggleSidebar"); }))
        << enabledOnes().toStdString() << " focus " << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() : "none");
}

TEST(LibraryWindow, TheWindowComesBackToItsNavigationForTheSameUserOnTheSameServer)
{
    SignedInApplication app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.signIn();
    using Action = Vantrel::MacWindowAction;
    app.window().submitAction({Action::RevealDestination{Vantrel::AppRootDestination::shows, std::nullopt}});
    app.window().submitAction({Action::Open{Vantrel::MacContentRoute::requests(), std::nullopt}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));
    // The reference for the steps that follow. The text must stay the same through the sign-out
    // and through another user's sign-in, and change at that user's first move.
    const QString saved = app.state().navigationText();
    EXPECT_TRUE(saved.contains(QStringLiteral("\"shows\""))) << saved.toStdString();
    auto* content = qobject_cast<ViewEnvironment*>(QuickTest::find(*window, QStringLiteral("library.content")));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(ViewEnvironment::apiConfiguration(content), Vantrel::APIConfiguration::production());
    // The closure is kept from the first session and called later, during the second, to show that
    // it is tied to the session it was made for.
    const std::function<void()> firstSignOut = ViewEnvironment::signOutAction(content);
    ASSERT_TRUE(firstSignOut);

    // Signing out clears the window without writing over what was saved.
    app.signOut();
    ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("mac.login.card")) != nullptr; }));
    EXPECT_EQ(app.window().navigation().get().destination(), Vantrel::AppRootDestination::home);
    EXPECT_EQ(app.state().navigationText(), saved);

    // Another user restores nothing, and the first change replaces the snapshot.
    app.signInAs = 2;
    app.signIn();
    QuickTest::pumpEvents();
    EXPECT_EQ(app.window().navigation().get().destination(), Vantrel::AppRootDestination::home);
    EXPECT_EQ(app.state().navigationText(), saved);
    app.window().submitAction({Action::RevealDestination{Vantrel::AppRootDestination::movies, std::nullopt}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.state().navigationText() != saved; }));
    const QString second = app.state().navigationText();

    // The sign-out the window offered before the session changed does nothing now; the
    // current one signs out.
    firstSignOut();
    QuickTest::pumpEvents();
    EXPECT_TRUE(app.model->isAuthenticated());
    ViewEnvironment::signOutAction(content)();
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated() && !*app.model->isBusy(); },
                                   SignedInApplication::identityChangeLimit));

    // The same user again: the window comes back on movies.
    app.signIn();
    // `signInAs` is still 2, so the snapshot found is the one this user's move to movies wrote.
    ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("mac.movies")) != nullptr; }));
    // Restoring must not alter the snapshot: the text after the return equals the one saved before
    // the sign-out.
    EXPECT_EQ(app.state().navigationText(), second);
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_restored")).isEmpty());
}

/// One launch of the relaunch test (started by it, skipped otherwise): signs in as user
/// VANTREL_RELAUNCH_USER on VANTREL_RELAUNCH_SERVER with the window's navigation kept in the
/// "standard" suite under VANTREL_RELAUNCH_DEFAULTS; then "save" goes to movies with a movie and
/// a person pushed, and "restore" expects that navigation back ("restored") or the window at
/// home ("nothing").
TEST(WindowRelaunch, OneLaunch)
{
    // Without a phase this is an ordinary run of the test binary and the case is skipped. With
    // one, the server, the user and the defaults folder must be given as well; the expectation may
    // be absent and then reads as empty.
    const char* phase = std::getenv("VANTREL_RELAUNCH_PHASE");
    if (!phase) {
        GTEST_SKIP() << "a launch of the relaunch test";
    }
    const std::string server = std::getenv("VANTREL_RELAUNCH_SERVER");
    const std::string expected = std::getenv("VANTREL_RELAUNCH_EXPECT") ? std::getenv("VANTREL_RELAUNCH_EXPECT") : "";
    auto defaults = std::make_shared<Vantrel::FileUserDefaults>(std::getenv("VANTREL_RELAUNCH_DEFAULTS"), "standard");
    SignedInApplication app;
    app.signInAs = static_cast<unsigned char>(std::atoi(std::getenv("VANTREL_RELAUNCH_USER")));
    // Set before the window opens, so the window keeps its navigation in the file suite from the
    // start. The fixture's own in-memory defaults would not outlast the process.
    app.shell->keepWindowNavigationIn(defaults);
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    // The fixture starts on production, so only the other server needs a switch. It is done before
    // signing in, and the wait covers both the new selection and the end of the busy state, so the
    // sign-in happens on the chosen server.
    if (server == "localProduction") {
        Architecture::spawn(app.model->selectEnvironment(Vantrel::EnvironmentOption::localProduction), &Architecture::mainExecutor());
        ASSERT_TRUE(QuickTest::waitFor([&] {
            return app.model->selectedEnvironment() == Vantrel::EnvironmentOption::localProduction && !*app.model->isBusy();
        }));
    }
    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.library.root")) != nullptr; }));

    using Route = Vantrel::MacContentRoute;
    boost::uuids::uuid movie{};
    // Setting the last byte alone makes a fixed identifier that separate launches build alike,
    // without passing it between processes.
    movie.data[15] = 7;
    const std::vector<Route> pushed{Route::movie(movie), Route::person(42)};
    auto navigation = [&] { return app.window().navigation().get(); };
    if (std::string(phase) == "save") {
        using Action = Vantrel::MacWindowAction;
        app.window().submitAction({Action::RevealDestination{Vantrel::AppRootDestination::movies, std::nullopt}});
        for (const Route& route : pushed) {
            app.window().submitAction({Action::Open{route, std::nullopt}});
        }
        // The person is pushed last, so its name in the stored text shows that the complete path
        // has been written. Ending the process earlier could leave a shorter path behind.
        ASSERT_TRUE(QuickTest::waitFor([&] {
            return defaults->string(LibraryWindowState::navigationStorageKey).value_or("").find("person") != std::string::npos;
        }));
    } else if (expected == "restored") {
        ASSERT_TRUE(QuickTest::waitFor([&] { return navigation().path() == pushed; }));
        EXPECT_EQ(navigation().destination(), Vantrel::AppRootDestination::movies);
    } else {
        // A wait on a condition that stays false simply lets 300 ms of events pass, which gives a
        // wrong restore the time to show itself before the checks.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(navigation().destination(), Vantrel::AppRootDestination::home);
        EXPECT_TRUE(navigation().path().empty());
    }
}

TEST(LibraryWindow, TheNavigationComesBackAfterARelaunchForTheSameUserOnTheSameServer)
{
    Vantrel::Testing::ScratchFolder folder;
    // Runs this same binary as a new process restricted to the case above. The processes share no
    // memory, so the navigation has to travel through the defaults folder. The child's output is
    // merged and printed when it ends badly or does not finish within 120 s.
    auto launch = [&](const char* phase, const char* user, const char* server, const char* expected) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A sharded run's shard would otherwise apply to the child too and skip the one case it is asked to run.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        environment.insert(QStringLiteral("VANTREL_RELAUNCH_PHASE"), QString::fromLatin1(phase));
        environment.insert(QStringLiteral("VANTREL_RELAUNCH_USER"), QString::fromLatin1(user));
        environment.insert(QStringLiteral("VANTREL_RELAUNCH_SERVER"), QString::fromLatin1(server));
        environment.insert(QStringLiteral("VANTREL_RELAUNCH_EXPECT"), QString::fromLatin1(expected));
        environment.insert(QStringLiteral("VANTREL_RELAUNCH_DEFAULTS"), QString::fromStdString(folder.path().string()));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WindowRelaunch.OneLaunch")});
        const bool finished = child.waitForFinished(120'000);
        const QByteArray output = child.readAll();
        EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << phase << " " << user << " " << server << " " << expected << "\n" << output.toStdString();
    };
    const std::filesystem::path stored = folder.path() / "standard" / Vantrel::FileUserDefaults::escapedName(LibraryWindowState::navigationStorageKey);

    // The order is part of the test. The two launches expecting nothing run between the save and
    // the final restore, so they must also leave the stored text usable; otherwise the last
    // launch, for user 1 on production, would not find it.
    launch("save", "1", "production", "");
    ASSERT_TRUE(std::filesystem::exists(stored));
    launch("restore", "2", "production", "nothing");       // another user
    launch("restore", "1", "localProduction", "nothing");  // another server
    launch("restore", "1", "production", "restored");

    // An unreadable or oversized stored text restores nothing, and the window works on.
    folder.write(stored.lexically_relative(folder.path()), "\xff not a stored value");
    launch("restore", "1", "production", "nothing");
    // Written through the defaults class, so the file can be read this time and the trouble lies
    // in its content: 40,000 spaces.
    Vantrel::FileUserDefaults(folder.path(), "standard").setString(LibraryWindowState::navigationStorageKey, std::string(40'000, ' '));
    launch("restore", "1", "production", "nothing");
}

TEST(LibraryWindow, TheApplicationShutsDownOrSignsOutUnderAnOpenWindowShowingPages)
{
    using Action = Vantrel::MacWindowAction;
    using Route = Vantrel::MacContentRoute;
    boost::uuids::uuid movie{};
    movie.data[15] = 3;
    // The body runs twice, with an application of its own each time, once ended by shutdown() and
    // once by a sign-out, because both end the library while its pages are open.
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "sign out");
        // Root pages the view was handed while no library was built, or over a retired adapter:
        // the view would build a page bound to an adapter on its way out.
        int retiredRootsShown = 0;
        SignedInApplication app;
        QQuickWindow* window = app.showLibrary();
        ASSERT_NE(window, nullptr);
        app.signIn();
        ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.home")) != nullptr; }));
        app.window().submitAction({Action::Open{Route::movie(movie), std::nullopt}});
        app.window().submitAction({Action::Open{Route::requests(), std::nullopt}});
        ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));
        // The movie page and the requests page are both pushed, which makes the depth 2 and gives
        // the teardown more than a root page to remove.
        ASSERT_EQ(app.state().stackHost(Vantrel::AppRootDestination::home)->depth(), 2);

        LibraryWindowState& state = app.state();
        // Runs at each libraryChanged signal, which is when the view would read the stacks again.
        // It follows each stack to its root page's `screen` and counts it if the build number is 0
        // or the adapter has retired; a root without an adapter is passed over. The counter is
        // declared before the application, so it outlives this connection.
        QObject::connect(&state, &LibraryWindowState::libraryChanged, &state, [&] {
            for (const QVariant& stack : state.stacks()) {
                const QVariantMap properties = stack.toMap().value(QStringLiteral("root")).toMap().value(QStringLiteral("properties")).toMap();
                auto* screen = qobject_cast<AdapterBase*>(properties.value(QStringLiteral("screen")).value<QObject*>());
                if (screen && (state.libraryBuild() == 0 || screen->isRetired())) {
                    ++retiredRootsShown;
                }
            }
        });
        if (quit) {
            app.access->shutdown();
        } else {
            // Generous: a loaded sanitizer run takes seconds to sign out.
            app.signOut(std::chrono::seconds(30));
        }
        // Build number 0 stands for no library and is a state that can be awaited. The removal of
        // the pages that follows is given a fixed 300 ms instead.
        ASSERT_TRUE(QuickTest::waitFor([&] { return state.libraryBuild() == 0; }, std::chrono::seconds(30)));
        // Every page and adapter of the ended library goes, the pages first.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(app.item(QStringLiteral("library.stack.home")), nullptr);
        EXPECT_EQ(state.stackHost(Vantrel::AppRootDestination::home)->depth(), 0);
        EXPECT_EQ(retiredRootsShown, 0);
        if (!quit) {
            ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("mac.login.card")) != nullptr; }));
        }
    }
}

/// The first visible item under `item` (itself included) whose `text` is `text`.
QQuickItem* itemWithText(QQuickItem* item, const QString& text)
{
    // A null item is accepted, so the result of a failed lookup can be passed in. A hidden item
    // ends the search of its whole subtree, which keeps texts the user cannot see out of the
    // result.
    if (!item || !item->isVisible()) {
        return nullptr;
    }
    if (item->property("text").toString() == text) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = itemWithText(child, text)) {
            return found;
        }
    }
    return nullptr;
}

void click(QQuickWindow& window, QQuickItem* item)
{
    // ASSERT ends this helper, not the test that called it, so after a null item the caller goes
    // on with a recorded failure.
    ASSERT_NE(item, nullptr);
    // Clicks the middle of the item. For one 100 wide and 40 high that is its local point (50,
    // 20), which mapToScene() turns into the window coordinates the event needs.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    QuickTest::pumpEvents();
}

TEST(LibraryWindow, EachDestinationHasItsStackAndTheStackHandsItsPathsToTheWindowModel)
{
    SignedInApplication app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.library.root")) != nullptr; })) << app.state().screen().toStdString();
    EXPECT_EQ(app.check->checks, 1); // the root view checked the server
    using Action = Vantrel::MacWindowAction;
    using Route = Vantrel::MacContentRoute;
    using Destination = Vantrel::AppRootDestination;
    auto path = [&] { return app.window().navigation().get().path(); };

    // A pushed page sits in an environment naming its route.
    app.window().submitAction({Action::Open{Route::requests(), std::nullopt}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));
    QQuickItem* routePage = app.item(QStringLiteral("content.route"));
    ASSERT_NE(routePage, nullptr);
    EXPECT_EQ(ViewEnvironment::scrollPositionRoute(routePage), Route::requests());
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_signed_in_requests")).isEmpty());

    // Another destination shows its own stack; the first keeps its routes and shows them again.
    click(*window, app.item(QStringLiteral("mac.sidebar.movies")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("library.stack.movies")) != nullptr; }));
    // The stack of the destination left behind is gone from the window, yet its routes are kept:
    // selecting home again below brings the requests page back without a new Open.
    EXPECT_EQ(app.item(QStringLiteral("library.stack.home")), nullptr);
    EXPECT_TRUE(app.item(QStringLiteral("mac.sidebar.movies"))->property("selected").toBool());
    EXPECT_FALSE(app.item(QStringLiteral("mac.sidebar.home"))->property("selected").toBool());
    EXPECT_EQ(app.state().stackHost(Destination::home)->depth(), 0); // shows nothing while not current
    app.window().submitAction({Action::SelectDestination{Destination::home, std::nullopt}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));

    // Popping the last route hands the empty path to the window model.
    app.state().stackHost(Destination::home)->back();
    // The pop starts in the stack itself, not in the window model, so this checks the other
    // direction: the model's path has to follow what the stack did.
    ASSERT_TRUE(QuickTest::waitFor([&] { return path().empty(); }));
    EXPECT_TRUE(app.shownRoute().isEmpty());

    // Toolbar: Forward and Back perform the window commands.
    QQuickItem* back = app.item(QStringLiteral("mac.navigation.back"));
    QQuickItem* forward = app.item(QStringLiteral("mac.navigation.forward"));
    ASSERT_TRUE(back && forward);
    // The path is empty with one step undone, so Forward is on and Back is off. The buttons may
    // catch up later than the path, hence the wait.
    ASSERT_TRUE(QuickTest::waitFor([&] { return forward->isEnabled() && !back->isEnabled(); }));
    click(*window, forward);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));
    EXPECT_TRUE(app.item(QStringLiteral("mac.navigation.refresh"))->isVisible());

    // Account ▸ Profile pushes the profile page; the sidebar's Profile makes it the only page.
    click(*window, app.item(QStringLiteral("mac.navigation.account")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.navigation.account.profile")) != nullptr; }));
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_account_menu")).isEmpty());
    click(*window, app.item(QStringLiteral("mac.navigation.account.profile")));
    // From the account menu the profile is added on top of requests, giving two routes; the
    // sidebar entry further down replaces the path and leaves the profile alone.
    ASSERT_TRUE(QuickTest::waitFor([&] { return path() == std::vector<Route>{Route::requests(), Route::profile()}; }));
    QQuickItem* sidebar = app.item(QStringLiteral("library.sidebar"));
    EXPECT_EQ(itemWithText(sidebar, QStringLiteral("Admin")), nullptr); // not an administrator
    click(*window, itemWithText(sidebar, QStringLiteral("Profile")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return path() == std::vector<Route>{Route::profile()}; }));
    EXPECT_EQ(app.state().selectedUtility(), QStringLiteral("profile"));
    EXPECT_FALSE(app.item(QStringLiteral("mac.sidebar.home"))->property("selected").toBool());

    // The window's values for its screens come from its composition.
    auto* content = qobject_cast<ViewEnvironment*>(QuickTest::find(*window, QStringLiteral("library.content")));
    EXPECT_EQ(ViewEnvironment::sessionStore(content), app.model->featureEnvironment()->sessionStore);
    EXPECT_TRUE(ViewEnvironment::requestsNetworkAvailable(content));

    // Sign Out asks nothing; the library is then no longer current and drops what it is asked.
    click(*window, app.item(QStringLiteral("mac.navigation.account")));
    QQuickItem* signOut = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] { return (signOut = app.item(QStringLiteral("mac.navigation.account.signOut"))) != nullptr; }));
    click(*window, signOut);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated() && !*app.model->isBusy(); }));
    // The state object can still be reached after the sign-out, so both calls below can be made;
    // with no current library they must leave the path empty.
    EXPECT_FALSE(app.state().libraryCurrent());
    app.state().openProfile();
    app.state().openSidebarRoute(QStringLiteral("requests"));
    QuickTest::pumpEvents();
    EXPECT_TRUE(path().empty());
}

TEST(LibraryWindow, TheLibraryTakesNoInputWhileTheApplicationIsBusy)
{
    SignedInApplication app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.signIn();
    QQuickItem* library = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] { return (library = app.item(QStringLiteral("mac.library.root"))) != nullptr; }));
    EXPECT_TRUE(library->isEnabled());

    // While the application is busy, the library shows as it is and takes no input.
    app.access->setBusy(true);
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // Looked up again at each poll, because the screen may be rebuilt when the busy state
        // changes, and the earlier pointer would then no longer be the item shown.
        library = app.item(QStringLiteral("mac.library.root"));
        return library && !library->isEnabled();
    })) << app.state().screen().toStdString();
    EXPECT_FALSE(app.item(QStringLiteral("mac.navigation.account"))->isEnabled());
    // The click is sent as usual and the disabled library has to ignore it. The same click further
    // down, with the busy flag off, moves to movies, which shows that the aim was right.
    click(*window, app.item(QStringLiteral("mac.sidebar.movies")));
    QuickTest::pumpEvents();
    EXPECT_EQ(app.window().navigation().get().destination(), Vantrel::AppRootDestination::home);

    app.access->setBusy(false);
    ASSERT_TRUE(QuickTest::waitFor([&] { return library->isEnabled(); }));
    click(*window, app.item(QStringLiteral("mac.sidebar.movies")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.window().navigation().get().destination() == Vantrel::AppRootDestination::movies; }));
}

TEST(LibraryWindow, AfterAWakeTheWindowRefreshesAndTheServerIsCheckedAgain)
{
    SignedInApplication app;
    SleepSignals sleep;
    // The test emits this object's signal itself, with true for going to sleep and false for
    // waking up, so no real sleep is needed.
    app.shell->observeWake(sleep);
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.library.root")) != nullptr; }));
    QuickTest::pumpEvents();
    // Both counts are taken after the start has settled, since opening the window and signing in
    // can cause checks and refreshes of their own. What follows is compared against them, not
    // against zero.
    const int checks = app.check->checks;
    const auto refreshes = app.window().refreshSequence().get();

    Q_EMIT sleep.prepareForSleep(true); // going to sleep: nothing
    QuickTest::pumpEvents();
    EXPECT_EQ(app.check->checks, checks);
    EXPECT_EQ(app.window().refreshSequence().get(), refreshes);

    Q_EMIT sleep.prepareForSleep(false);
    // One more check exactly, but a refresh count that is merely higher, since the test does not
    // settle how many refreshes a wake causes.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.check->checks == checks + 1 && app.window().refreshSequence().get() > refreshes; }));
}

TEST(SleepSignals, WithoutASystemBusNothingIsObservedAndNothingFails)
{
    // An address with no socket behind it makes the connection fail whether or not the machine has
    // a system bus. The variable is removed again for tests that follow in this process.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
    EXPECT_EQ(SleepSignals::systemBus(), nullptr);
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST(LibraryWindow, ALinkFromAnotherProgramOpensItsTitleOnHome)
{
    SignedInApplication app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    using Route = Vantrel::MacContentRoute;
    using Action = Vantrel::MacWindowAction;
    using Destination = Vantrel::AppRootDestination;
    // Two distinct identifiers, so the rows can tell the title named by a library link (last byte
    // 5) from the library item a resolution returns (last byte 9).
    boost::uuids::uuid title{};
    title.data[15] = 5;
    boost::uuids::uuid libraryItem{};
    libraryItem.data[15] = 9;
    const QString libraryLink = QStringLiteral("vantrel2://movie/") + QString::fromStdString(boost::uuids::to_string(title));
    auto navigation = [&] { return app.window().navigation().get(); };

    // Signed out, a link is dropped, not kept for after the sign-in.
    app.shell->openIncomingURL(libraryLink);
    QuickTest::pumpEvents();
    app.signIn();
    // The link was opened before the sign-in. This gives a link kept by mistake 200 ms to appear;
    // the path must stay empty.
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(navigation().path().empty());

    // One link and its consequences: what the server would answer, which identifiers it must have
    // been asked about, and the route that opens, if one does. An empty `asked` means the server
    // is left alone.
    struct Row {
        const char* name;
        QString url;
        std::optional<Vantrel::ShareResolution> answer; // none: the resolution fails
        std::vector<std::int64_t> asked;
        std::optional<Route> opened;
    };
    const Vantrel::ShareLinkURL webShow{Vantrel::ShareContentType::show, 1399};
    // The route depends on the reply. For movie 550 the reply names a library item, so that item's
    // identifier is opened and not 550. For show 1399 there is no library item, so the route
    // carries 1399 itself. Identifier 0 and a foreign address leave `asked` empty, while 77 is
    // asked about and fails.
    const std::vector<Row> rows = {
        {"a library link opens at once", libraryLink, std::nullopt, {}, Route::movie(title)},
        {"an app share link of a library title", QStringLiteral("vantrel2://tmdb/movie/550"),
         Vantrel::ShareResolution{Vantrel::ShareMediaType::movie, 550, true, libraryItem, "https://share.invalid/m/550"}, {550},
         Route::movie(libraryItem)},
        {"a web share link of a title not in the library", QString::fromStdString(webShow.canonicalWebURL()->absoluteString()),
         Vantrel::ShareResolution{Vantrel::ShareMediaType::show, 1399, false, std::nullopt, "https://share.invalid/s/1399"}, {1399},
         Route::tmdbShow(1399)},
        {"identifier 0 never reaches the server", QStringLiteral("vantrel2://tmdb/movie/0"), std::nullopt, {}, std::nullopt},
        {"a failed resolution changes nothing", QStringLiteral("vantrel2://tmdb/movie/77"), std::nullopt, {77}, std::nullopt},
        {"no link of ours", QStringLiteral("https://example.invalid/m/550"), std::nullopt, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // From movies, with empty stacks.
        for (const Destination destination : {Destination::home, Destination::movies}) {
            // Home and then movies are selected and emptied, in that order, so the window ends on
            // movies. A link that opens must then switch to home, and one that opens nothing must
            // leave movies showing.
            app.window().submitAction({Action::SelectDestination{destination, std::nullopt}});
            app.window().submitAction({Action::ReplacePath{{}, std::nullopt}});
        }
        ASSERT_TRUE(QuickTest::waitFor([&] { return navigation().destination() == Destination::movies && navigation().path().empty(); }));
        app.shareLinks->asked.clear();
        app.shareLinks->answer = row.answer;

        app.shell->openIncomingURL(row.url);
        if (row.opened) {
            ASSERT_TRUE(QuickTest::waitFor([&] { return navigation().path() == std::vector<Route>{*row.opened}; }));
            EXPECT_EQ(navigation().destination(), Destination::home);
        } else {
            QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(200));
            EXPECT_EQ(navigation().destination(), Destination::movies);
            EXPECT_TRUE(navigation().path().empty());
        }
        EXPECT_EQ(app.shareLinks->asked, row.asked);
    }

    // A resolution that lands after a sign-out and a new sign-in opens nothing.
    app.shareLinks->answer = Vantrel::ShareResolution{Vantrel::ShareMediaType::movie, 551, false, std::nullopt, "https://share.invalid/m/551"};
    // The hold keeps the request open across the change of session. Waiting for `asked` before
    // signing out makes sure the link was taken up under the old session, and releasing it after
    // the new sign-in makes the reply arrive in a different one.
    app.shareLinks->hold = true;
    app.shell->openIncomingURL(QStringLiteral("vantrel2://tmdb/movie/551"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shareLinks->asked.size() == 1; }));
    app.signOut();
    app.signIn();
    app.shareLinks->hold = false;
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(navigation().path().empty());
}

/// One start handing its link to the running one (started by the test below, skipped
/// otherwise): hands VANTREL_LINK_URL over VANTREL_LINK_SOCKET and expects VANTREL_LINK_TAKEN.
TEST(IncomingLinksLaunch, HandsItsLinkOver)
{
    // Acts as the second start. The socket variable decides whether the case runs; the link and
    // the expected result have to be set along with it.
    const char* socket = std::getenv("VANTREL_LINK_SOCKET");
    if (!socket) {
        GTEST_SKIP() << "a start of the incoming links test";
    }
    const bool taken = IncomingLinks::handOver(QString::fromUtf8(socket), QByteArray(std::getenv("VANTREL_LINK_URL")));
    EXPECT_EQ(taken, std::string(std::getenv("VANTREL_LINK_TAKEN")) == "1");
}

TEST(IncomingLinks, ASecondStartHandsItsLinkToTheRunningOne)
{
    // A socket's path has to fit into sun_path, 108 bytes on Linux, so the folder comes from
    // forSockets() and not from an ordinary scratch folder, whose path could be too long.
    const auto runtime = Vantrel::Testing::ScratchFolder::forSockets();
    std::map<std::string, std::string, std::less<>> variables{{"XDG_RUNTIME_DIR", runtime.path().string()}};
    const std::optional<QString> path = IncomingLinks::socketPath(Vantrel::environmentLookup(variables));
    ASSERT_TRUE(path);
    struct stat folder {};
    // Asking for the path has already created the folder. Its mode 0700 gives access to the owner
    // alone, so other ordinary users cannot reach the socket inside.
    ASSERT_EQ(::stat((runtime.path() / "vantrel").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    const std::map<std::string, std::string, std::less<>> none;
    EXPECT_FALSE(IncomingLinks::socketPath(Vantrel::environmentLookup(none)));

    // A socket a process that ended left behind is replaced.
    {
        // Binding creates the file and closing the descriptor leaves it behind, which is what
        // remains after a process ends without tidying up. Since nobody listens on it, listen()
        // below has to succeed on the same path.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string file = path->toStdString();
        std::copy(file.begin(), file.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    IncomingLinks links;
    std::vector<QString> received;
    QObject::connect(&links, &IncomingLinks::received, [&](const QString& url) { received.push_back(url); });
    ASSERT_TRUE(links.listen(*path));
    IncomingLinks second;
    EXPECT_FALSE(second.listen(*path)); // someone answers there

    auto start = [&](const QByteArray& url, bool taken) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A sharded run's shard would otherwise apply to the child too and skip the one case it is asked to run.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        environment.insert(QStringLiteral("VANTREL_LINK_SOCKET"), *path);
        environment.insert(QStringLiteral("VANTREL_LINK_URL"), QString::fromUtf8(url));
        environment.insert(QStringLiteral("VANTREL_LINK_TAKEN"), taken ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=IncomingLinksLaunch.HandsItsLinkOver")});
        // Waits through the event loop instead of blocking on the child: the receiver lives in
        // this thread, so a blocking wait would keep it from taking the link the child is handing
        // over.
        EXPECT_TRUE(QuickTest::waitFor([&] { return child.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    };
    start("vantrel2://tmdb/movie/550", true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.front(), QStringLiteral("vantrel2://tmdb/movie/550"));

    // A link longer than a message may be is refused by the sender, and dropped by the receiver.
    start(QByteArray(IncomingLinks::maximumURLBytes + 1, 'a'), false);
    QLocalSocket overlong;
    // A plain local socket goes around the sender's own length check, so the overlong text is sent
    // to the receiver, whose limit is then tested.
    overlong.connectToServer(*path);
    ASSERT_TRUE(overlong.waitForConnected(2000));
    overlong.write(QByteArray(IncomingLinks::maximumURLBytes + 1, 'a'));
    overlong.waitForBytesWritten(2000);
    overlong.disconnectFromServer();
    QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(received.size(), 1u);
}

TEST(LibraryWindow, AnAdministratorHasTheAdminRowAndTheFooterShowsTheVersion)
{
    SignedInApplication app;
    app.signInAsAdministrator = true;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("library.sidebar")) != nullptr; }));
    QQuickItem* sidebar = app.item(QStringLiteral("library.sidebar"));
    // The row is awaited apart from the sidebar, since the sidebar can be there before its rows
    // are. For an ordinary user the same search by text gives null, as the test of the
    // destinations checks.
    ASSERT_TRUE(QuickTest::waitFor([&] { return itemWithText(sidebar, QStringLiteral("Admin")) != nullptr; }));
    click(*window, itemWithText(sidebar, QStringLiteral("Admin")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.state().selectedUtility() == QStringLiteral("admin"); }));
    EXPECT_TRUE(app.item(QStringLiteral("library.sidebar.version"))->property("text").toString().startsWith(QStringLiteral("Version ")));
    // Not a snapshot-testing run: no footer marker.
    EXPECT_EQ(app.item(QStringLiteral("mac.library.sidebar.footer")), nullptr);
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_administrator")).isEmpty());
}

TEST(LibraryWindow, TheRecoveryScreenOffersRetryOfflineAnotherServerAndSettings)
{
    SignedInApplication app;
    // Chosen before the window opens, because the check made at the start reads it; the recovery
    // screen then appears without a sign-in.
    app.check->answer = Vantrel::MacConnectionCheckState::unavailable;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("recovery.message")) != nullptr; })) << app.state().screen().toStdString();
    EXPECT_EQ(app.item(QStringLiteral("recovery.message"))->property("text").toString(),
              QStringLiteral("The server could not be reached. Please try again."));
    EXPECT_FALSE(app.item(QStringLiteral("recovery.environment"))->property("text").toString().isEmpty());
    QQuickItem* options = app.item(QStringLiteral("recovery.options"));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(app.item(QStringLiteral("recovery.environments.chevron"))->property("name").toString(), QStringLiteral("chevron.down"));

    // The other servers, never the offline-only choice.
    click(*window, app.item(QStringLiteral("recovery.environments")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return options->isVisible(); }));
    EXPECT_EQ(app.item(QStringLiteral("recovery.environments.chevron"))->property("name").toString(), QStringLiteral("chevron.up"));
    EXPECT_NE(app.item(QStringLiteral("recovery.option.production")), nullptr);
    EXPECT_EQ(app.item(QStringLiteral("recovery.option.offlineDownloadsOnly")), nullptr);
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("recovery_screen")).isEmpty());
    // The retry button ends above the divider under it.
    QQuickItem* retry = app.item(QStringLiteral("recovery.retry"));
    QQuickItem* divider = app.item(QStringLiteral("recovery.divider"));
    ASSERT_TRUE(retry && divider);
    // Both edges are compared in scene coordinates, since the two items may have different
    // parents: the button's lower edge must not lie below the divider's upper one.
    EXPECT_LE(retry->mapToScene(QPointF(0, retry->height())).y(), divider->mapToScene(QPointF(0, 0)).y());

    // Retry checks the same server again.
    const int checks = app.check->checks;
    // The answer changes first and the click follows, so the one new check finds the server
    // available and the sign-in card takes the place of recovery.
    app.check->answer = Vantrel::MacConnectionCheckState::available;
    click(*window, app.item(QStringLiteral("recovery.retry")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.check->checks == checks + 1; }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.login.card")) != nullptr; }));

    // Continue Offline shows the downloads alone.
    app.check->set(Vantrel::MacConnectionCheckState::unavailable);
    // set() reports the failure without a check, so the count is unaffected. The options were open
    // when this screen was last shown and must now start closed.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("recovery.offline")) != nullptr; }));
    EXPECT_FALSE(app.item(QStringLiteral("recovery.options"))->isVisible()); // collapsed again
    click(*window, app.item(QStringLiteral("recovery.offline")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("root.offlineDownloads")) != nullptr; }));
    EXPECT_TRUE(app.window().isOffline());
    // The offline downloads page: "Reload app content" asks the window to return online.
    QQuickItem* reload = nullptr;
    ASSERT_TRUE(QuickTest::waitFor([&] { return (reload = app.item(QStringLiteral("mac.downloads.reloadAppContent"))) != nullptr; }));
    EXPECT_TRUE(app.item(QStringLiteral("mac.downloads.offlineBanner"))->isVisible());
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("offline_downloads")).isEmpty());
    click(*window, reload);
    EXPECT_TRUE(QuickTest::waitFor([&] { return !app.window().isOffline(); }));
}

/// The test host's application model (no composition), with a sign-in that succeeds and a
/// movie list of `movies`, and the shell.
struct LegacyApplication {
    Vantrel::Testing::ScratchFolder folder;
    std::vector<Vantrel::MovieListItem> movies;
    std::shared_ptr<Vantrel::MacApplicationModel> model;
    std::shared_ptr<MacApplicationModelAccess> access;
    QQmlEngine engine;
    MacApplicationDelegate delegate;
    std::unique_ptr<MacApplicationShell> shell;

    LegacyApplication()
    {
        auto makeServices = [this](const Vantrel::APIConfiguration& configuration) {
            // The starting point is the testing services over the scratch folder, which bring no
            // composition; sign-in and the movie list are replaced so that both succeed.
            Vantrel::MacApplicationServices services = Vantrel::MacApplicationServices::testing(configuration, folder.path());
            services.login = [](Vantrel::LoginRequest) -> Task<Vantrel::UserSession> {
                co_return Vantrel::SessionTestSupport::makeSession(1, "access", "refresh");
            };
            // `movies` is read when the list loads, not when the services are built, so a test can
            // fill it after construction as long as it does so before signing in. Its size also
            // goes into the page's metadata.
            services.movies = [this]() -> Task<Vantrel::MovieListPage> {
                co_return Vantrel::MovieListPage(movies, Vantrel::PageMetadata(1, 24, static_cast<std::int64_t>(movies.size()), 1));
            };
            return services;
        };
        model = Vantrel::MacApplicationModel::make(makeServices(Vantrel::APIConfiguration::production()), makeServices,
                                                   [](const Vantrel::APIConfiguration&) {}, Vantrel::MacApplicationCollaborators::standard());
        access = std::make_shared<MacApplicationModelAccess>(model);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        delegate.setApplication(access);
        shell = std::make_unique<MacApplicationShell>(engine, access, delegate);
    }
    ~LegacyApplication()
    {
        // Shutdown comes first with the window still open, then a pump, then the shell and another
        // pump, so each stage can finish its queued work while the engine and the model remain.
        access->shutdown();
        QuickTest::pumpEvents();
        shell.reset();
        QuickTest::pumpEvents();
    }
    QQuickItem* item(const QString& objectName) { return qobject_cast<QQuickItem*>(QuickTest::find(*shell->libraryWindow(), objectName)); }
};

Vantrel::MovieListItem movie(std::optional<boost::uuids::uuid> id, std::optional<std::string> title, std::optional<std::int64_t> year)
{
    // Fills in just the identifier, the title and the year, the three values the plain list test
    // looks at; the rest stays empty.
    return Vantrel::MovieListItem(id, std::move(title), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, year, std::nullopt,
                                  std::nullopt, std::nullopt, {});
}

TEST(LibraryWindow, WithoutACompositionASignedInWindowShowsThePlainMovieList)
{
    LegacyApplication app;
    boost::uuids::uuid first{};
    first.data[15] = 1;
    boost::uuids::uuid second{};
    second.data[15] = 2;
    // One complete movie, one without an identifier and one without a title. The second has to be
    // left out, the third appears as "Untitled Movie", and its year 12345 is long enough to show a
    // grouping separator if one were used.
    app.movies = {movie(first, "Heat", 1995), movie(std::nullopt, "Hidden", 2001), movie(second, std::nullopt, 12345)};
    app.shell->openLibraryWindow();
    QQuickWindow* window = app.shell->libraryWindow();
    ASSERT_TRUE(window && QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*app.model->isRestoring(); }));
    Architecture::spawn(app.model->login("ada@example.com", "secret"), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("legacy.movies")) != nullptr; }));
    QQuickItem* list = app.item(QStringLiteral("legacy.movies"));
    // The root view's refresh loads the list.
    ASSERT_TRUE(QuickTest::waitFor([&] { return list->property("count").toInt() == 3; }));
    QQuickItem* root = window->contentItem();
    ASSERT_TRUE(QuickTest::waitFor([&] { return itemWithText(list, QStringLiteral("Heat")) != nullptr; })); // laid out
    EXPECT_NE(itemWithText(root, QStringLiteral("Heat")), nullptr);
    EXPECT_NE(itemWithText(root, QStringLiteral("1995")), nullptr);
    EXPECT_NE(itemWithText(root, QStringLiteral("Untitled Movie")), nullptr);
    EXPECT_NE(itemWithText(root, QStringLiteral("12345")), nullptr); // no grouping separator
    EXPECT_EQ(itemWithText(root, QStringLiteral("Hidden")), nullptr);  // no identifier, no row
    EXPECT_FALSE(app.item(QStringLiteral("legacy.empty"))->isVisible());
    EXPECT_FALSE(app.item(QStringLiteral("legacy.showDetails"))->isEnabled());

    // Selecting a movie shows it beside the list; Show Details opens the sheet, Escape closes it.
    click(*window, itemWithText(list, QStringLiteral("Heat")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("legacy.detail"))->isVisible(); }));
    EXPECT_TRUE(app.item(QStringLiteral("legacy.showDetails"))->isEnabled());
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("legacy_list")).isEmpty());
    click(*window, app.item(QStringLiteral("legacy.showDetails")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("legacy.sheet.close")) != nullptr; }));
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("legacy_sheet")).isEmpty());
    QTest::keyClick(window, Qt::Key_Escape);
    // The window model is asked instead of the screen: closing the sheet with Escape must also
    // clear the route it presented.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !window->property("state").value<LibraryWindowState*>()->window()->modal()->presentedRoute().get().has_value(); }));

    // An issue of the application shows as the red banner.
    app.model->setError(Vantrel::MacApplicationIssue::signOutFailed);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.application.error"))->isVisible(); }));
    EXPECT_EQ(app.item(QStringLiteral("mac.application.error"))->property("color").value<QColor>(), QColor(Qt::red));

    // Sign Out asks nothing.
    click(*window, app.item(QStringLiteral("legacy.signOut")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.login.card")) != nullptr; }));
}

TEST(MacApplicationDelegate, ClosingTheLastWindowPreparesOnceThenTheEventLoopEnds)
{
    Application app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    QEventLoop loop;
    // Replaces the fixture's reply: it counts as well, and ends the local event loop the way a
    // real quit would end the application's.
    app.delegate.setTerminationReply([&] {
        ++app.quits;
        loop.quit();
    });

    window->close();
    window->close(); // a second request waits for the same preparation
    QuickTest::pumpEvents();
    EXPECT_TRUE(window->isVisible()); // held while the model prepares
    // The fake's clock has not moved yet, so the preparation is unfinished: two close requests
    // have started it once, the shell is busy and no reply has come.
    EXPECT_EQ(app.model->preparations, 1);
    EXPECT_TRUE(app.shell->busy());
    EXPECT_EQ(app.quits, 0);

    // The preparation waits on the fake's manual clock, so advancing it by 1 s lets it end without
    // a real delay.
    app.model->clock->advance(1s);
    // A backstop that ends the loop after 5 s if no reply comes, which the count below then
    // reports. The loop is entered only while the reply is outstanding, because quit() on a loop
    // that is not running has no effect and exec() would then wait for the backstop.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (app.quits == 0) {
        loop.exec();
    }
    EXPECT_EQ(app.quits, 1);
    EXPECT_EQ(app.model->preparations, 1);
}

TEST(MacApplicationDelegate, TerminationSignalsAndRequestsWithoutAModelTakeTheSamePath)
{
    {
        MacApplicationDelegate delegate; // no model: quits at once
        int quits = 0;
        delegate.setTerminationReply([&] { ++quits; });
        // With no model there is nothing to prepare, so the reply comes within the call and needs
        // no wait.
        delegate.requestTermination();
        EXPECT_EQ(quits, 1);
    }
    Application app;
    // The handlers must be in place before a signal is raised: the default action of both SIGTERM
    // and SIGINT would end the test process itself.
    ASSERT_TRUE(app.delegate.handleTerminationSignals());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The preparation is awaited because it need not have started when raise() returns. The SIGINT
    // that follows finds it running and must not start a second.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.model->preparations == 1; }));
    ASSERT_EQ(std::raise(SIGINT), 0);
    QuickTest::pumpEvents();
    EXPECT_EQ(app.model->preparations, 1);
    app.model->clock->advance(1s);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.quits == 1; }));
}

TEST(LibraryWindow, ATestHostChosenByTheEnvironmentRunsOnTestingServices)
{
    Vantrel::Testing::ScratchFolder folder;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because the pointer from getenv() may become invalid once the variable is
    // changed. Whether there was a value is remembered by the pointer itself, so an unset variable
    // is unset again at the end instead of being left empty.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    const std::filesystem::path suites = folder.path() / "Vantrel" / "defaults";
    std::error_code ignored; // the folder exists only once something was written
    {
        const auto mode = Vantrel::MacApplicationLaunchMode::resolve({{"HOME", "/home/someone"}, {"VANTREL_MACOS_TEST_HOST", "1"}}, false);
        ASSERT_EQ(mode, Vantrel::MacApplicationLaunchMode::testHost);
        auto access = std::make_shared<MacApplicationModelAccess>(Vantrel::MacApplicationModel::testing());
        const std::shared_ptr<Vantrel::MacApplicationModel>& model = access->model();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        MacApplicationDelegate delegate;
        delegate.setApplication(access);
        MacApplicationShell shell(engine, access, delegate);
        shell.openLibraryWindow();
        ASSERT_NE(shell.libraryWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.libraryWindow()));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !*model->isRestoring(); }));
        EXPECT_EQ(model->services().environment, nullptr); // no live composition

        // Signing in fails; the window stays on the sign-in screen.
        Architecture::spawn(model->login("someone@example.com", "secret"), &Architecture::mainExecutor());
        ASSERT_TRUE(QuickTest::waitFor([&] { return model->error().get().has_value() && !*model->isBusy(); }));
        EXPECT_EQ(*model->error().get(), Vantrel::MacApplicationIssue::loginFailed);
        EXPECT_FALSE(model->isAuthenticated());
        EXPECT_NE(QuickTest::find(*shell.libraryWindow(), QStringLiteral("mac.login.card")), nullptr);
        QObject* issue = QuickTest::find(*shell.libraryWindow(), QStringLiteral("mac.login.issue"));
        ASSERT_NE(issue, nullptr);
        EXPECT_TRUE(QuickTest::waitFor([&] { return !issue->property("text").toString().isEmpty(); }));
        EXPECT_FALSE(QuickTest::grab(*shell.libraryWindow(), QStringLiteral("library_window_test_host")).isEmpty());

        // At most the test host's own suite was written; never the standard one.
        for (const auto& entry : std::filesystem::directory_iterator(suites, std::filesystem::directory_options::none, ignored)) {
            // rfind() with start 0 can match at the front only, so a result of 0 means the name
            // begins with the prefix. If the folder does not exist, the error code takes the
            // failure and the loop has no entries.
            EXPECT_EQ(entry.path().filename().string().rfind("Vantrel2.MacQualificationTests.", 0), 0u) << entry.path();
        }
        // Shut down inside the scope, while the window, the engine and the changed variable are
        // still in place. The check for the standard suite comes after the scope, so it covers
        // writes made on the way out too.
        access->shutdown();
        QuickTest::pumpEvents();
    }
    EXPECT_FALSE(std::filesystem::exists(suites / "standard"));
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

/// Two nested environments, an item inside each and one outside both.
struct EnvironmentScopes {
    // Members are initialised in this order, so the harness has to come first and the page has to
    // be loaded before its items are looked up. The tests bind the members by position, so adding
    // or moving one here changes those bindings.
    QuickTest::QuickHarness harness;
    QQuickItem* root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/EnvironmentHost.qml")));
    ViewEnvironment* outer = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("environment.outer")));
    ViewEnvironment* inner = qobject_cast<ViewEnvironment*>(harness.find(QStringLiteral("environment.inner")));
    QObject* outside = harness.find(QStringLiteral("outside"));
    QObject* insideOuter = harness.find(QStringLiteral("inside.outer"));
    QObject* insideInner = harness.find(QStringLiteral("inside.inner"));
    bool loaded() const { return root && outer && inner && outside && insideOuter && insideInner; }
};

TEST(ViewEnvironment, ValuesReachTheirSubtreeOnlyAndDefaultsApplyElsewhere)
{
    EnvironmentScopes scopes;
    ASSERT_TRUE(scopes.loaded());
    auto& [harness, root, outer, inner, outside, insideOuter, insideInner] = scopes;
    auto reporter = std::make_shared<Vantrel::NoopSessionTelemetryReporter>();
    // The configuration is set on the outer environment and the reporter on the inner one, so the
    // checks can tell the cases apart: the outside item gets both defaults, the outer item the set
    // configuration with the default reporter, and the inner item its own reporter with the
    // configuration inherited from the outer.
    outer->setApiConfiguration(Vantrel::APIConfiguration::production());
    inner->setSessionTelemetryReporter(reporter);

    EXPECT_EQ(ViewEnvironment::apiConfiguration(outside), Vantrel::APIConfiguration::development());
    EXPECT_EQ(ViewEnvironment::sessionStore(outside), nullptr);
    EXPECT_EQ(ViewEnvironment::sessionTelemetryReporter(outside), Vantrel::SessionTelemetryReporterKey::defaultValue());
    EXPECT_EQ(ViewEnvironment::apiConfiguration(insideOuter), Vantrel::APIConfiguration::production());
    EXPECT_EQ(ViewEnvironment::sessionTelemetryReporter(insideOuter), Vantrel::SessionTelemetryReporterKey::defaultValue());
    EXPECT_EQ(ViewEnvironment::apiConfiguration(insideInner), Vantrel::APIConfiguration::production());
    EXPECT_EQ(ViewEnvironment::sessionTelemetryReporter(insideInner), reporter);
}

TEST(ViewEnvironment, TheWindowValuesHaveTheirDefaultsAndReachTheSubtreeWrittenFor)
{
    EnvironmentScopes scopes;
    ASSERT_TRUE(scopes.loaded());
    auto& [harness, root, outer, inner, outside, insideOuter, insideInner] = scopes;
    auto scroll = std::make_shared<Vantrel::MacScrollPositionStore>();
    int signedOut = 0;
    // The toolbar flag is set on both environments with opposite values. The inner one must win
    // for its item: a value set to false there is different from one that was not set.
    outer->setRefreshSequence(3);
    outer->setPrimaryPlaybackActive(true);
    outer->setSignOutAction([&] { ++signedOut; });
    outer->setScrollPositions(scroll);
    outer->setRequestsNetworkAvailable(false);
    outer->setHasLibraryToolbar(true);
    inner->setScrollPositionRoute(Vantrel::MacContentRoute::requests());
    inner->setHasLibraryToolbar(false);

    struct Expected {
        QObject* item;
        std::uint64_t refresh;
        bool playback, signOut, scrollMemory, network, toolbar;
        std::optional<Vantrel::MacContentRoute> route;
    };
    // Outside, the network flag is the one that is true, which is its default. The outer item sees
    // the values written there, including the network turned off. The inner one sees the same
    // except for the toolbar and the route, which its own environment sets.
    const std::vector<Expected> rows = {
        {outside, 0, false, false, false, true, false, std::nullopt},
        {insideOuter, 3, true, true, true, false, true, std::nullopt},
        {insideInner, 3, true, true, true, false, false, Vantrel::MacContentRoute::requests()},
    };
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.item->objectName().toStdString());
        EXPECT_EQ(ViewEnvironment::refreshSequence(row.item), row.refresh);
        EXPECT_EQ(ViewEnvironment::primaryPlaybackActive(row.item), row.playback);
        EXPECT_EQ(static_cast<bool>(ViewEnvironment::signOutAction(row.item)), row.signOut);
        EXPECT_EQ(ViewEnvironment::scrollPositions(row.item) == scroll, row.scrollMemory);
        EXPECT_EQ(ViewEnvironment::requestsNetworkAvailable(row.item), row.network);
        EXPECT_EQ(ViewEnvironment::hasLibraryToolbar(row.item), row.toolbar);
        EXPECT_EQ(ViewEnvironment::scrollPositionRoute(row.item), row.route);
    }
    ViewEnvironment::signOutAction(insideInner)();
    EXPECT_EQ(signedOut, 1);
    // The writer is the environment that holds the value in force: the lookup from the inner item
    // passes its own environment, where no refresh sequence was set, and ends at the outer one.
    // Outside there is none, so the result is null.
    EXPECT_EQ(ViewEnvironment::refreshSequenceWriter(insideInner), outer);
    EXPECT_EQ(ViewEnvironment::refreshSequenceWriter(outside), nullptr);
}

} // namespace
