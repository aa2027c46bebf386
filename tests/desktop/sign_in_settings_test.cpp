/*
 * Drives the sign-in screen and the settings window with simulated keys, clicks and signals, and
 * compares what they show with the application behind them. Two fixtures build a shell over a fake
 * application: a test writes the fake's fields, calls changed() so the interface follows, and
 * reads the fake's recorded calls to learn what the interface asked for. The last two tests use
 * the real application model behind MacApplicationModelAccess, with the login service replaced by
 * a coroutine that accepts the user. Much of the work runs through the event loop, so results are
 * awaited or events pumped before they are checked. Teardown order matters: a shell goes before
 * the engine and delegate it was built with.
 */
#include "support/quick/QuickHarness.h"

#include "FakeApplication.h"

#include "client/session/session_test_support.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/app/MacApplicationModelAccess.h"
#include "desktop/app/MacApplicationShell.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/services/MacApplicationServices.h"
#include "support/ScratchFolder.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Vantrel::EnvironmentOption;
using Vantrel::Desktop::MacApplicationDelegate;
using Vantrel::Desktop::MacApplicationShell;

const QUrl signInScreen(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/SignInScreen.qml"));

/// The sign-in screen in the harness's window over a shell of a fake application.
struct SignInFixture {
    // Declared first and so destroyed last: the shell is built on this harness's engine.
    QuickTest::QuickHarness harness;
    std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
    MacApplicationDelegate delegate;
    // A pointer, so that the shell can be built after the delegate has its application and
    // destroyed at a chosen moment in the destructor.
    std::unique_ptr<MacApplicationShell> shell;
    QQuickItem* screen = nullptr;

    // The delegate gets the application before the shell is built on both, and the shell must
    // exist before the screen loads because the screen takes it as an initial property.
    SignInFixture()
    {
        delegate.setApplication(application);
        shell = std::make_unique<MacApplicationShell>(harness.engine(), application, delegate);
        harness.view().resize(900, 700);
        screen = harness.load(signInScreen, {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(shell.get())}});
    }
    ~SignInFixture()
    {
        // The loaded screen refers to the shell, so the view drops the screen first and the pump
        // lets pending deletions run. Resetting the shell earlier would leave live bindings
        // pointing at a destroyed object.
        harness.view().setSource(QUrl());
        QuickTest::pumpEvents();
        shell.reset();
        QuickTest::pumpEvents();
    }

    // The helpers below dereference the result without a check, so they may be called only with
    // names that exist on the loaded screen.
    QQuickItem* item(const char* name) { return harness.findItem(QString::fromUtf8(name)); }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    bool submitEnabled() { return item("mac.login.submit")->isEnabled(); }
    // Call this after assigning the fake's fields: they are plain data, and the bindings catch up
    // through this notification and the pump that follows it.
    void changed()
    {
        application->changed();
        QuickTest::pumpEvents();
    }
    // Keys go to whichever item has the focus, so the field takes it first. The keys add to the
    // field's content rather than replace it.
    void typeInto(const char* name, const QString& text)
    {
        item(name)->forceActiveFocus();
        harness.type(text);
    }
    int logins() const
    {
        return static_cast<int>(std::ranges::count_if(application->calls, [](const std::string& call) {
            return call.starts_with("login:");
        }));
    }
};

// Checks the rule twice: first as a table put straight to the shell's signInAllowed, then through
// the real fields and button.
TEST(SignInScreen, TheButtonFollowsTheFieldsAndTheApplication)
{
    SignInFixture f;
    struct Row {
        bool busy;
        const char* email;
        const char* password;
        bool enabled;
    };
    // An e-mail of blanks counts as empty, including tab and the ideographic space U+3000, while
    // blanks around an address do no harm. A password is taken literally, so three spaces are
    // enough. A busy application refuses even a complete form.
    const std::vector<Row> rows{
        {false, "ada@example.com", "pw", true},   {false, "", "pw", false},
        {false, " \t\u3000", "pw", false},        {false, " ada@example.com ", "pw", true},
        {false, "ada@example.com", "", false},    {false, "ada@example.com", "   ", true},
        {true, "ada@example.com", "pw", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.email) + "|" + row.password);
        EXPECT_EQ(f.shell->signInAllowed(row.busy, QString::fromUtf8(row.email), QString::fromUtf8(row.password)),
                  row.enabled);
    }

    // Empty: the button is off, the footer names the server in use.
    ASSERT_NE(f.screen, nullptr);
    EXPECT_FALSE(f.submitEnabled());
    EXPECT_EQ(f.text("mac.login.environment"), QStringLiteral("Production"));
    EXPECT_FALSE(f.item("mac.login.issue")->isVisible());
    EXPECT_FALSE(QuickTest::grab(f.harness.view(), QStringLiteral("sign_in_empty")).isEmpty());

    f.typeInto("mac.login.email", QStringLiteral("   "));
    f.typeInto("mac.login.password", QStringLiteral("pw"));
    EXPECT_FALSE(f.submitEnabled()); // an e-mail of blanks
    // Sets the property instead of typing, since typed characters would join the three blanks
    // already in the field.
    f.item("mac.login.email")->setProperty("text", QStringLiteral(" ada@example.com "));
    EXPECT_TRUE(f.submitEnabled());

    // Busy: a spinner instead of the title, and neither a click nor Return starts anything.
    f.application->busy = true;
    f.changed();
    EXPECT_FALSE(f.submitEnabled());
    EXPECT_TRUE(f.item("mac.login.spinner")->isVisible());
    EXPECT_EQ(f.text("mac.login.submit"), QString());
    f.harness.pressKey(Qt::Key_Return);
    f.harness.click(f.item("mac.login.submit"));
    // Gives a sign-in queued by the key or the click the chance to run and be recorded; without it
    // the count of 0 could merely be too early.
    QuickTest::pumpEvents();
    EXPECT_EQ(f.logins(), 0);
    EXPECT_FALSE(QuickTest::grab(f.harness.view(), QStringLiteral("sign_in_busy")).isEmpty());
    f.application->busy = false;
    f.changed();
    EXPECT_EQ(f.text("mac.login.submit"), QStringLiteral("Sign In"));
    EXPECT_FALSE(f.item("mac.login.spinner")->isVisible());
}

TEST(SignInScreen, KeyboardReachAndReturnSignIn)
{
    SignInFixture f;
    ASSERT_NE(f.screen, nullptr);
    // The e-mail field has the focus first; Tab walks the form in reading order.
    EXPECT_TRUE(f.item("mac.login.email")->hasActiveFocus());
    f.harness.type(QStringLiteral("ada@example.com"));
    // The last entry is the e-mail field again, so the walk also proves that Tab wraps around from
    // the button to the start.
    const std::vector<const char*> order{"mac.login.password", "mac.login.showPassword", "mac.login.settings",
                                         "mac.login.submit", "mac.login.email"};
    f.harness.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(f.item("mac.login.password")->hasActiveFocus());
    // The blanks on both sides are deliberate: they must survive showing, hiding and submitting
    // the password.
    f.harness.type(QStringLiteral(" pw "));
    // Starts at 1 because the password field, entry 0, was checked above before typing into it.
    // Steps 1 to 4 cover the checkbox, the settings button, the submit button and the wrap to the
    // e-mail field.
    for (std::size_t step = 1; step < order.size(); ++step) {
        f.harness.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(f.item(order[step])->hasActiveFocus()) << order[step];
    }
    // "Show password" shows the same text in the clear and back.
    QQuickItem* password = f.item("mac.login.password");
    // Kept as the reference value, so the test needs to know only that the mode changes and later
    // returns, not which modes are used.
    const QVariant hidden = password->property("echoMode");
    f.harness.click(f.item("mac.login.showPassword"));
    EXPECT_NE(password->property("echoMode"), hidden);
    EXPECT_EQ(password->property("text").toString(), QStringLiteral(" pw "));
    EXPECT_FALSE(QuickTest::grab(f.harness.view(), QStringLiteral("sign_in_filled")).isEmpty());
    f.harness.click(f.item("mac.login.showPassword"));
    EXPECT_EQ(password->property("echoMode"), hidden);

    // Return in the password field signs in with the fields as typed; once signed in the
    // password is emptied and the e-mail stays.
    password->forceActiveFocus();
    // Moving the focus away and back must not have altered or selected away the typed text.
    EXPECT_EQ(password->property("text").toString(), QStringLiteral(" pw "));
    EXPECT_TRUE(f.screen->property("canSubmit").toBool());
    f.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.logins() == 1; }))
        << f.text("mac.login.email").toStdString() << "|" << f.text("mac.login.password").toStdString() << "|"
        << f.screen->property("canSubmit").toBool();
    // The e-mail and the password arrive joined by "|", and the password still has its blanks: it
    // is not trimmed on the way.
    EXPECT_EQ(f.application->calls.back(), "login:ada@example.com| pw ");
    // A second sign-in caused by the same key press would arrive with these events, so the count
    // is taken again after them.
    QuickTest::pumpEvents();
    EXPECT_EQ(f.logins(), 1); // one key, one sign-in
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.text("mac.login.password").isEmpty(); }));
    EXPECT_EQ(f.text("mac.login.email"), QStringLiteral("ada@example.com"));
}

TEST(SignInScreen, AFailedSignInShowsTheIssueAndKeepsTheFields)
{
    SignInFixture f;
    ASSERT_NE(f.screen, nullptr);
    // The fake's answer sets an issue and leaves the authenticated flag alone, which is how a
    // refused sign-in looks to the screen. The lambda refers to the fixture, which outlives the
    // call.
    f.application->answerLogin = [&](const std::string&, const std::string&) {
        f.application->issue = "Sign-in failed. Check your details and try again.";
    };
    f.typeInto("mac.login.email", QStringLiteral("ada@example.com"));
    f.typeInto("mac.login.password", QStringLiteral("wrong"));
    f.harness.click(f.item("mac.login.submit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.item("mac.login.issue")->isVisible(); }));
    EXPECT_EQ(f.text("mac.login.issue"), QStringLiteral("Sign-in failed. Check your details and try again."));
    // The text property reads the same whatever the format is, so the format is checked
    // separately: a message must not be interpreted as markup.
    EXPECT_EQ(f.item("mac.login.issue")->property("textFormat").toInt(), static_cast<int>(Qt::PlainText));
    EXPECT_EQ(f.text("mac.login.password"), QStringLiteral("wrong"));
    EXPECT_EQ(f.text("mac.login.email"), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(QuickTest::grab(f.harness.view(), QStringLiteral("sign_in_error")).isEmpty());

    // Leaving the form empties the password and unchecks "Show password"; the e-mail stays.
    f.harness.click(f.item("mac.login.showPassword"));
    // Hiding the item stands for leaving the form. The checks that follow do not wait, so the
    // clearing has to happen during the visibility change itself.
    f.screen->setVisible(false);
    EXPECT_TRUE(f.text("mac.login.password").isEmpty());
    EXPECT_FALSE(f.item("mac.login.showPassword")->property("checked").toBool());
    EXPECT_EQ(f.text("mac.login.email"), QStringLiteral("ada@example.com"));
    // The form must be visible again for the click on the settings button below to reach it.
    f.screen->setVisible(true);

    // "Settings" opens the settings window.
    f.harness.click(f.item("mac.login.settings"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shell->settingsWindow() != nullptr; }));
    EXPECT_EQ(f.shell->settingsWindow()->objectName(), QStringLiteral("settings"));
}

/// The settings window over a shell of a fake application.
struct SettingsFixture {
    // Declared before the shell so that it outlives it; the settings window's QML runs on this
    // engine.
    QQmlEngine engine;
    std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
    MacApplicationDelegate delegate;
    std::unique_ptr<MacApplicationShell> shell;
    // Taken from the shell and valid only while the shell lives. It can be null if opening failed,
    // which is why the tests assert it before use.
    QQuickWindow* window = nullptr;

    SettingsFixture()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Set before the window opens, so its first evaluation already sees a check that has not
        // run.
        application->settingsState = "idle";
        delegate.setApplication(application);
        shell = std::make_unique<MacApplicationShell>(engine, application, delegate);
        shell->openSettingsWindow();
        window = shell->settingsWindow();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor. The failure is recorded here and the test's own
        // ASSERT_NE stops it if there is no window.
        EXPECT_TRUE(window && QTest::qWaitForWindowActive(window));
    }
    ~SettingsFixture()
    {
        // Events left behind by the shell are run here, while the engine still exists.
        shell.reset();
        QuickTest::pumpEvents();
    }
    QObject* find(const char* name) { return QuickTest::find(*window, QString::fromUtf8(name)); }
    QString text(const char* name) { return find(name)->property("text").toString(); }
    // For a Quick item this property is the effective visibility, so an item inside a hidden
    // parent also reads as not visible.
    bool visible(const char* name) { return find(name)->property("visible").toBool(); }
    void changed()
    {
        application->changed();
        QuickTest::pumpEvents();
    }
};

TEST(SettingsWindow, ServerChoiceAccountAndIssue)
{
    SettingsFixture f;
    ASSERT_NE(f.window, nullptr);
    EXPECT_EQ(f.window->title(), QStringLiteral("Settings"));
    EXPECT_EQ(f.window->width(), 460);
    QObject* server = f.find("mac.settings.server");
    // The order is part of the check: the indexes used below depend on it, with 0 for Production
    // and 2 for the offline choice.
    EXPECT_EQ(server->property("model").toStringList(),
              (QStringList{QStringLiteral("Production"), QStringLiteral("Local Production"),
                           QStringLiteral("Offline / Downloads Only")}));
    EXPECT_EQ(server->property("currentIndex").toInt(), 0);
    EXPECT_EQ(f.text("mac.settings.environmentDetail"), QString::fromStdString(EnvironmentOption::production.detail()));
    EXPECT_FALSE(f.visible("mac.settings.account"));
    EXPECT_FALSE(f.visible("mac.settings.issue"));
    EXPECT_FALSE(f.visible("mac.connection.status"));
    EXPECT_FALSE(f.visible("mac.connection.lastChecked"));
    EXPECT_EQ(std::ranges::count(f.application->calls, "settingsCheck"), 0); // never checks by itself
    EXPECT_FALSE(QuickTest::grab(*f.window, QStringLiteral("settings_empty")).isEmpty());

    // Choosing a server goes to the application; the picker shows what it reports.
    QMetaObject::invokeMethod(server, "activated", Q_ARG(int, 2));
    ASSERT_TRUE(QuickTest::waitFor([&] { return std::ranges::count(f.application->calls, "select:offlineDownloadsOnly") == 1; }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return server->property("currentIndex").toInt() == 2; }));
    EXPECT_EQ(f.text("mac.settings.environmentDetail"), QStringLiteral("Saved downloads only"));
    // A choice the user is not offered matches none of the picker's items.
    f.application->selected = EnvironmentOption::development;
    f.changed();
    EXPECT_EQ(server->property("currentIndex").toInt(), -1);
    f.application->busy = true;
    f.changed();
    EXPECT_FALSE(server->property("enabled").toBool());

    // Signed in, with an issue: the account row and the issue line, as plain text.
    f.application->busy = false;
    f.application->authenticated = true;
    // Holds tags on purpose: an address rendered as rich text would lose them and appear in bold.
    f.application->email = "<b>ada</b>@example.com";
    f.application->issue = "You are signed out on this computer, but the server session could not be closed.";
    f.changed();
    EXPECT_TRUE(f.visible("mac.settings.account"));
    EXPECT_EQ(f.text("mac.settings.account"), QStringLiteral("<b>ada</b>@example.com"));
    EXPECT_EQ(f.find("mac.settings.account")->property("textFormat").toInt(), static_cast<int>(Qt::PlainText));
    EXPECT_TRUE(f.visible("mac.settings.issue"));
    // The window grows with its content (laid out at the next frame).
    auto* issue = qobject_cast<QQuickItem*>(f.find("mac.settings.issue"));
    // Grabbing the window forces a frame, and with it the layout. The issue line's bottom edge
    // must lie below y = 100, which rules out an item not yet placed, and within the window's
    // height, which shows that the window grew enough to hold it.
    EXPECT_TRUE(QuickTest::waitFor([&] {
        (void)f.window->grabWindow();
        return issue->mapToScene(QPointF(0, issue->height())).y() > 100 &&
               issue->mapToScene(QPointF(0, issue->height())).y() <= f.window->height();
    })) << f.window->height();
    EXPECT_FALSE(QuickTest::grab(*f.window, QStringLiteral("settings_error")).isEmpty());
}

TEST(SettingsWindow, TheConnectionCheckShowsItsStateAndStopsWhenHidden)
{
    SettingsFixture f;
    ASSERT_NE(f.window, nullptr);
    QObject* check = f.find("mac.connection.check");
    QMetaObject::invokeMethod(check, "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return std::ranges::count(f.application->calls, "settingsCheck") == 1; }));

    // The test plays the course of the check by hand, setting the state the fake reports and
    // announcing it.
    f.application->settingsState = "checking";
    f.changed();
    EXPECT_FALSE(check->property("enabled").toBool());
    EXPECT_TRUE(f.visible("mac.connection.checking"));
    EXPECT_FALSE(f.visible("mac.connection.status"));
    EXPECT_FALSE(QuickTest::grab(*f.window, QStringLiteral("settings_checking")).isEmpty());

    struct Row {
        const char* state;
        QString status;
    };
    // Both outcomes must end the checking state alike: the button works again, the progress line
    // goes, and the status and time appear.
    for (const Row& row : {Row{"available", QStringLiteral("\u2713 The server is reachable.")},
                           Row{"unavailable", QStringLiteral("The server could not be reached. Please try again.")}}) {
        SCOPED_TRACE(row.state);
        f.application->settingsState = row.state;
        // 24 * 20000 hours is a whole number of days after the epoch, so the added 13 hours and 5
        // minutes are the time of day in UTC, and the label is expected to contain 13:05.
        f.application->settingsCheckedAt = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000) + 13h + 5min);
        f.changed();
        EXPECT_TRUE(check->property("enabled").toBool());
        EXPECT_FALSE(f.visible("mac.connection.checking"));
        EXPECT_TRUE(f.visible("mac.connection.status"));
        EXPECT_EQ(f.text("mac.connection.status"), row.status); // no hint about local network access
        EXPECT_TRUE(f.visible("mac.connection.lastChecked"));
        EXPECT_TRUE(f.text("mac.connection.lastChecked").contains(QStringLiteral("13:05")))
            << f.text("mac.connection.lastChecked").toStdString();
    }
    EXPECT_FALSE(QuickTest::grab(*f.window, QStringLiteral("settings_filled")).isEmpty());

    // Hiding the window is enough to cancel; the shell and the window object both stay alive.
    f.window->hide();
    ASSERT_TRUE(QuickTest::waitFor([&] { return std::ranges::count(f.application->calls, "settingsCancel") == 1; }));
}

TEST(SettingsWindow, TheModelsAccessCancelsTheSettingsCheckWhenTheServerChanges)
{
    // The application model on the test host's services, with a settings check that records.
    struct RecordingCheck final : Vantrel::MacConnectionChecking {
        Vantrel::MacConnectionCheckState state() const override { return Vantrel::MacConnectionCheckState::idle; }
        bool isChecking() const override { return false; }
        // Stores the address that was checked and marks it when keep is set, so a single string
        // comparison covers both arguments.
        void check(const Vantrel::APIConfiguration& configuration, bool keep) override
        {
            checks.push_back(configuration.baseURL().absoluteString() + (keep ? " keep" : ""));
        }
        void cancel() override { ++cancels; }
        std::vector<std::string> checks;
        int cancels = 0;
    };
    // Declared before the model so that the folder outlives the services that work in it.
    Vantrel::Testing::ScratchFolder folder;
    // Used twice: called here for the first, production services, and handed to the model as its
    // way to make services for a configuration.
    auto makeServices = [&](const Vantrel::APIConfiguration& configuration) {
        Vantrel::MacApplicationServices services = Vantrel::MacApplicationServices::testing(configuration, folder.path());
        services.login = [](Vantrel::LoginRequest request) -> Architecture::Task<Vantrel::UserSession> {
            Vantrel::UserSession session = Vantrel::SessionTestSupport::makeSession(1, "access", "refresh");
            EXPECT_EQ(request.email(), "ada@example.com");
            co_return session;
        };
        return services;
    };
    auto model = Vantrel::MacApplicationModel::make(makeServices(Vantrel::APIConfiguration::production()), makeServices,
                                                    [](const Vantrel::APIConfiguration&) {},
                                                    Vantrel::MacApplicationCollaborators::standard());
    // The test keeps its own pointer to the check it hands to the access object, to read the
    // recorded calls afterwards.
    auto check = std::make_shared<RecordingCheck>();
    auto access = std::make_shared<Vantrel::Desktop::MacApplicationModelAccess>(model, check);
    // The condition never holds, so this simply runs events for about a millisecond; the result is
    // of no interest.
    QuickTest::waitFor([&] { return false; }, 1ms);
    // The start is a task on the main executor and advances as waitFor runs events. Signing in
    // waits until restoring is over.
    Architecture::spawn(access->start(), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*model->isRestoring(); }));

    EXPECT_EQ(access->environmentOptions(), (std::vector<EnvironmentOption>{EnvironmentOption::production,
                                                                             EnvironmentOption::localProduction,
                                                                             EnvironmentOption::offlineDownloadsOnly}));
    EXPECT_EQ(access->accountEmail(), std::nullopt);
    access->checkSettingsConnection();
    // Comparing the whole list shows that there was exactly one check, of the production address
    // and without keep.
    EXPECT_EQ(check->checks, std::vector<std::string>{Vantrel::APIConfiguration::production().baseURL().absoluteString()});

    Architecture::spawn(access->login("  ada@example.com ", "pw"), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] { return access->isAuthenticated() && !access->isBusy(); }));
    // The expected address comes from the session the service returned, not from the typed text.
    // Only the e-mail is compared, so the different tokens do not matter.
    EXPECT_EQ(access->accountEmail(), Vantrel::SessionTestSupport::makeSession(1, "a", "r").user().email());

    // Earlier steps may have cancelled too, so the switch is measured as a difference from here.
    const int cancelsBefore = check->cancels;
    Architecture::spawn(access->selectEnvironment(EnvironmentOption::localProduction), &Architecture::mainExecutor());
    // Waits for both: the new selection may be visible while the switch is still being carried
    // out.
    ASSERT_TRUE(QuickTest::waitFor([&] { return access->selectedEnvironment() == EnvironmentOption::localProduction && !access->isBusy(); }));
    EXPECT_EQ(check->cancels, cancelsBefore + 1);
    // Shut down and pumped while the model, the check and the folder are all still alive.
    access->shutdown();
    QuickTest::pumpEvents();
}

TEST(SignInScreen, AUserSignsInFromTheLibraryWindow)
{
    // The real application model on the test host's services, whose server accepts the user.
    Vantrel::Testing::ScratchFolder folder;
    // Filled by the login service through a reference, so it is declared before the model that
    // holds the service.
    std::vector<std::string> signIns;
    auto makeServices = [&](const Vantrel::APIConfiguration& configuration) {
        Vantrel::MacApplicationServices services = Vantrel::MacApplicationServices::testing(configuration, folder.path());
        services.login = [&](Vantrel::LoginRequest request) -> Architecture::Task<Vantrel::UserSession> {
            signIns.push_back(request.email() + "|" + request.password());
            co_return Vantrel::SessionTestSupport::makeSession(1, "access", "refresh");
        };
        return services;
    };
    auto model = Vantrel::MacApplicationModel::make(makeServices(Vantrel::APIConfiguration::production()), makeServices,
                                                    [](const Vantrel::APIConfiguration&) {},
                                                    Vantrel::MacApplicationCollaborators::standard());
    auto access = std::make_shared<Vantrel::Desktop::MacApplicationModelAccess>(model);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    MacApplicationDelegate delegate;
    delegate.setApplication(access);
    {
        // The inner scope destroys the shell and its windows before the delegate, the engine and
        // the access object declared above.
        MacApplicationShell shell(engine, access, delegate);
        shell.openLibraryWindow();
        QQuickWindow* window = shell.libraryWindow();
        ASSERT_TRUE(window && QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !*model->isRestoring(); }));

        // Signed out: the root view shows the form, the e-mail field ready for typing.
        auto* email = qobject_cast<QQuickItem*>(QuickTest::find(*window, QStringLiteral("mac.login.email")));
        ASSERT_NE(email, nullptr);
        ASSERT_TRUE(QuickTest::waitFor([&] { return email->hasActiveFocus(); }));
        // Sent one key at a time to the window, so the text lands in the field that took the focus
        // by itself. toLatin1 suits the plain ASCII used here; a character outside Latin-1 would
        // be lost.
        for (const QChar c : QStringLiteral(" ada@example.com")) {
            QTest::keyClick(window, c.toLatin1());
        }
        QTest::keyClick(window, Qt::Key_Tab);
        for (const QChar c : QStringLiteral("secret")) {
            QTest::keyClick(window, c.toLatin1());
        }
        EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_sign_in")).isEmpty());
        QTest::keyClick(window, Qt::Key_Return);

        // Signed in: the form gives way to the signed-in screen (the plain movie list here,
        // where the test host has no composition).
        ASSERT_TRUE(QuickTest::waitFor([&] {
            // The card must be gone from the window's tree, not merely hidden.
            return model->isAuthenticated() && QuickTest::find(*window, QStringLiteral("mac.login.card")) == nullptr;
        }));
        // The leading blank typed before the address is gone, and the single entry shows that
        // Return signed in once.
        EXPECT_EQ(signIns, std::vector<std::string>{"ada@example.com|secret"});
        ASSERT_TRUE(QuickTest::waitFor([&] { return QuickTest::find(*window, QStringLiteral("root.legacyList")) != nullptr; }));
        EXPECT_FALSE(QuickTest::grab(*window, QStringLiteral("library_window_signed_in")).isEmpty());
        // Shut down before the scope closes, so the window can still react to whatever this sets
        // off.
        access->shutdown();
        QuickTest::pumpEvents();
    }
    // Runs what the destroyed shell left queued while the engine and the delegate still exist.
    QuickTest::pumpEvents();
}

} // namespace
