#include "support/quick/QuickHarness.h"

#include "FakeApplication.h"

#include "architecture/core/ManualClock.h"
#include "client/app/APIConfiguration.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "desktop/app/LibraryWindowState.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/app/MacApplicationModelAccess.h"
#include "desktop/app/MacApplicationShell.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/app/WindowCommands.h"
#include "architecture/runtime/Spawn.h"
#include "shell/launch/MacApplicationLaunchMode.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacScrollPositionStore.h"
#include "client/session/session_test_support.h"
#include "shell/services/MacApplicationServices.h"
#include "shell/window/MacWindowModel.h"
#include "support/ScratchFolder.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace Vantrel::Desktop;
using Architecture::Task;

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
        shell.reset();
        QuickTest::pumpEvents();
    }

    QQuickWindow* showLibrary()
    {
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
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.model->calls.size() >= 3; }));
    // The application's activity as the platform reports it, then the start and the check.
    EXPECT_TRUE(app.model->calls[0] == "active" || app.model->calls[0] == "inactive");
    EXPECT_EQ(std::vector<std::string>(app.model->calls.begin() + 1, app.model->calls.end()),
              (std::vector<std::string>{"start", "checkConnectivity"}));
    ASSERT_TRUE(app.model->openLibraryWindow);
    EXPECT_EQ(QuickTest::find(*window, QStringLiteral("library.environment"))->property("text").toString(), QStringLiteral("Production"));
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window")).isEmpty());

    // Ctrl+, opens the settings window, which starts the model; only its button checks the
    // server.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shell->settingsWindow() && app.shell->settingsWindow()->isExposed(); }));
    QQuickWindow* settings = app.shell->settingsWindow();
    EXPECT_EQ(settings->objectName(), QStringLiteral("settings"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return std::ranges::count(app.model->calls, "start") == 2; }));
    EXPECT_EQ(std::ranges::count(app.model->calls, "settingsCheck"), 0);
    EXPECT_FALSE(QuickTest::grab(*settings, QStringLiteral("settings_window")).isEmpty());
}

/// The real application model on the test host's services, except that signing in succeeds
/// (as user 1, or as `signInAs`), with the shell and its library window.
struct SignedInApplication {
    Vantrel::Testing::ScratchFolder folder;
    unsigned char signInAs = 1;
    std::shared_ptr<Vantrel::MacApplicationModel> model;
    std::shared_ptr<MacApplicationModelAccess> access;
    QQmlEngine engine;
    MacApplicationDelegate delegate;
    std::unique_ptr<MacApplicationShell> shell;

    SignedInApplication()
    {
        auto makeServices = [this](const Vantrel::APIConfiguration& configuration) {
            Vantrel::MacApplicationServices services = Vantrel::MacApplicationServices::testing(configuration, folder.path());
            services.login = [this](Vantrel::LoginRequest) -> Task<Vantrel::UserSession> {
                co_return Vantrel::SessionTestSupport::makeSession(signInAs, "access", "refresh");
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
    ~SignedInApplication()
    {
        access->shutdown();
        QuickTest::pumpEvents();
        shell.reset();
        QuickTest::pumpEvents();
    }

    QQuickWindow* showLibrary()
    {
        shell->openLibraryWindow();
        QQuickWindow* window = shell->libraryWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowActive(window));
        EXPECT_TRUE(QuickTest::waitFor([&] { return !*model->isRestoring(); }));
        return window;
    }
    void signIn()
    {
        Architecture::spawn(model->login("ada@example.com", "secret"), &Architecture::mainExecutor());
        EXPECT_TRUE(QuickTest::waitFor([&] { return model->isAuthenticated() && !*model->isBusy(); }));
        QuickTest::pumpEvents();
    }
    void signOut()
    {
        Architecture::spawn(model->signOut(), &Architecture::mainExecutor());
        EXPECT_TRUE(QuickTest::waitFor([&] { return !model->isAuthenticated() && !*model->isBusy(); }));
        QuickTest::pumpEvents();
    }
    LibraryWindowState& state() { return *shell->libraryWindow()->property("state").value<LibraryWindowState*>(); }
    Vantrel::MacWindowModel& window() { return *state().window(); }
    QString shownRoute()
    {
        QObject* route = QuickTest::find(*shell->libraryWindow(), QStringLiteral("destination.route"));
        return route && route->property("visible").toBool() ? route->property("text").toString() : QString();
    }
};

QString enabledCommands(const WindowCommands& commands)
{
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
    auto showing = [&](const char* destination) {
        return QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("destination.") + destination) != nullptr; });
    };
    const QString destinations = QStringLiteral("revealHome,revealLiveTV,revealMovies,revealMyVantrel,revealSearch,revealShows");
    const QString atARoot = QStringLiteral("focusSearch,refresh,") + destinations + QStringLiteral(",toggleSidebar");

    // Signed out: only the sidebar item; Ctrl+2 does nothing.
    EXPECT_EQ(enabledOnes(), QStringLiteral("toggleSidebar"));
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    QuickTest::pumpEvents();
    EXPECT_NE(QuickTest::find(*window, QStringLiteral("destination.home")), nullptr);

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
    EXPECT_EQ(enabledOnes(), QStringLiteral("focusSearch,forward,refresh,") + destinations + QStringLiteral(",toggleSidebar"));
    QTest::keyClick(window, Qt::Key_BracketRight, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.shownRoute() == QStringLiteral("requests"); }));

    // Refresh (Ctrl+R) reaches the content through the window's refresh sequence.
    auto* content = qobject_cast<ViewEnvironment*>(QuickTest::find(*window, QStringLiteral("library.content")));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(ViewEnvironment::hasLibraryToolbar(content));
    EXPECT_EQ(ViewEnvironment::scrollPositions(content), app.window().scrollPositions());
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.window().refreshSequence().get() == 1; }));
    EXPECT_EQ(ViewEnvironment::refreshSequence(content), 1u);

    // Search (Ctrl+F) shows the search destination at its root and raises the focus sequence.
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(showing("search"));
    EXPECT_EQ(app.state().searchFocusSequence(), 1);
    EXPECT_TRUE(app.shownRoute().isEmpty());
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
    popup->setProperty("parent", QVariant::fromValue<QObject*>(window->contentItem()));
    QMetaObject::invokeMethod(popup.get(), "open");
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == QStringLiteral("toggleSidebar"); })) << enabledOnes().toStdString();
    QMetaObject::invokeMethod(popup.get(), "close");
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabledOnes() == before; })) << enabledOnes().toStdString();

    // The settings window focused: only the sidebar item.
    app.shell->openSettingsWindow();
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
    const QString saved = app.state().navigationText();
    EXPECT_TRUE(saved.contains(QStringLiteral("\"shows\""))) << saved.toStdString();
    auto* content = qobject_cast<ViewEnvironment*>(QuickTest::find(*window, QStringLiteral("library.content")));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(ViewEnvironment::apiConfiguration(content), Vantrel::APIConfiguration::production());
    const std::function<void()> firstSignOut = ViewEnvironment::signOutAction(content);
    ASSERT_TRUE(firstSignOut);

    // Signing out clears the window without writing over what was saved.
    app.signOut();
    ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("destination.home")) != nullptr; }));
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
    ASSERT_TRUE(QuickTest::waitFor([&] { return !app.model->isAuthenticated() && !*app.model->isBusy(); }));

    // The same user again: the window comes back on movies.
    app.signIn();
    ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("destination.movies")) != nullptr; }));
    EXPECT_EQ(app.state().navigationText(), second);
    EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_restored")).isEmpty());
}

TEST(MacApplicationDelegate, ClosingTheLastWindowPreparesOnceThenTheEventLoopEnds)
{
    Application app;
    QQuickWindow* window = app.showLibrary();
    ASSERT_NE(window, nullptr);
    QEventLoop loop;
    app.delegate.setTerminationReply([&] {
        ++app.quits;
        loop.quit();
    });

    window->close();
    window->close(); // a second request waits for the same preparation
    QuickTest::pumpEvents();
    EXPECT_TRUE(window->isVisible()); // held while the model prepares
    EXPECT_EQ(app.model->preparations, 1);
    EXPECT_TRUE(app.shell->busy());
    EXPECT_EQ(app.quits, 0);

    app.model->clock->advance(1s);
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
        delegate.requestTermination();
        EXPECT_EQ(quits, 1);
    }
    Application app;
    ASSERT_TRUE(app.delegate.handleTerminationSignals());
    ASSERT_EQ(std::raise(SIGTERM), 0);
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

        // Signing in fails, and the window says so.
        Architecture::spawn(model->login("someone@example.com", "secret"), &Architecture::mainExecutor());
        ASSERT_TRUE(QuickTest::waitFor([&] { return model->error().get().has_value() && !*model->isBusy(); }));
        EXPECT_EQ(*model->error().get(), Vantrel::MacApplicationIssue::loginFailed);
        EXPECT_FALSE(model->isAuthenticated());
        QObject* issue = QuickTest::find(*shell.libraryWindow(), QStringLiteral("library.issue"));
        ASSERT_NE(issue, nullptr);
        EXPECT_FALSE(issue->property("text").toString().isEmpty());
        EXPECT_FALSE(QuickTest::grab(*shell.libraryWindow(), QStringLiteral("library_window_test_host")).isEmpty());

        // At most the test host's own suite was written; never the standard one.
        for (const auto& entry : std::filesystem::directory_iterator(suites, std::filesystem::directory_options::none, ignored)) {
            EXPECT_EQ(entry.path().filename().string().rfind("Vantrel2.MacQualificationTests.", 0), 0u) << entry.path();
        }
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
    EXPECT_EQ(ViewEnvironment::refreshSequenceWriter(insideInner), outer);
    EXPECT_EQ(ViewEnvironment::refreshSequenceWriter(outside), nullptr);
}

} // namespace
