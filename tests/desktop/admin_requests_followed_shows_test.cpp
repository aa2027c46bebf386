// The followed shows page and its add form offscreen over the real model, the admin use case and
// the remote admin repository on a loopback admin server: the cards, "Stop tracking" behind its
// confirmation, the form's keys and discard question, and one add sent while one waits, whose
// failure stays shown in the open form.

#include "support/HandlerGate.h"
#include "support/quick/QuickHarness.h"

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/requests/AdminManagedShowsScreen.h"
#include "network/coding/JSONCoder.h"
#include "shell/admin/MacAdminContentDestination.h"
#include "support/AdminAPIServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AdminFollowedShowsTests {

using namespace Vantrel;
using namespace Vantrel::Desktop;
using namespace std::chrono_literals;

// Drives the page as a user would and checks both what is on screen and which requests reached the
// loopback server. The fixture builds the server, the repository and the model first; `open()`
// then wraps the model in a screen object and loads it into the host QML, where items are looked
// up by object name. Answers arrive asynchronously, so the tests wait for a visible or model state
// before checking what depends on it. Teardown runs the other way, QML items first and the model
// last.
const QUrl followedShowsHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));
// One path serves three requests: GET lists, POST adds, and DELETE appends the show's number, as
// in ".../shows/42".
constexpr const char* followedShowsPath = "/api/admin/auto-downloads/shows";
// Lower case although the scripted list sends its ids in upper case: the page's object names carry
// the lower-case form.
const QString titledCard = QStringLiteral("aaaaaaaa-0000-0000-0000-000000000001");
const QString untitledCard = QStringLiteral("bbbbbbbb-0000-0000-0000-000000000002");

// Members stand in dependency order: the environment variable is set before anything else is
// built, and `admin` takes `api.server`, so `api` must be declared ahead of it. `host` is a raw
// pointer that the destructor deletes.
struct FollowedShowsFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<AutoDownloadShowsViewModel> model;
    std::vector<MacAdminContentDestination> opened;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminManagedShowsScreen> screen;
    QQuickItem* host = nullptr;
    /// Holds the list's answers while the test keeps the model busy with a refresh.
    Testing::HandlerGate listGate{true};

    /// `scriptedList`: the list answers two shows (one titled and dated, one bare); otherwise the
    /// admin server answers its own (empty at first).
    explicit FollowedShowsFixture(bool scriptedList)
    {
        admin.allowAdministratorToken("stored-active");
        // Only the GET and the removal of 42 are scripted. A POST still reaches the admin server,
        // which is why a test can make adds fail with `failWith` while the list keeps loading.
        if (scriptedList) {
            api.server.onHandler("GET", followedShowsPath, [this](const Testing::RecordedRequest&) {
                listGate.pass();
                // The answer is fixed and lists both shows even after a removal, so a card that
                // disappears cannot have gone through a re-read list. The markup in the first
                // title shows whether the page keeps it literally.
                return Testing::ScriptedReply::json(
                    R"([{"id":"AAAAAAAA-0000-0000-0000-000000000001","tmdbID":1399,"title":"Harbor <b>Lights</b>",)"
                    R"("created_at":1704467040},{"id":"BBBBBBBB-0000-0000-0000-000000000002","tmdbID":42}])");
            });
            // Removal is addressed by the number 42, not by the show's UUID; 204 answers it
            // without a body.
            api.server.onHandler("DELETE", std::string(followedShowsPath) + "/42",
                                 [](const Testing::RecordedRequest&) { return Testing::ScriptedReply::withStatus(204); });
        }
        auto repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
        // The model is created inside the dependency scope so that it finds this logger and this
        // use case; created outside, it would not get the values set here.
        model = Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                setAdminUseCase(values, AdminUseCase(repository, logger));
            },
            [] { return std::make_shared<AutoDownloadShowsViewModel>(); });
    }
    // The items go first because they hold a plain pointer to `screen`. The model can still be
    // referenced after the screen is gone, so up to two seconds are allowed until the fixture's
    // reference is the last one.
    ~FollowedShowsFixture()
    {
        if (host) {
            delete host;
            QuickTest::pumpEvents();
        }
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, 2s);
        model.reset();
        QuickTest::pumpEvents();
    }

    void open()
    {
        // The screen shares the model with the fixture, so tests can read model state directly.
        // Destinations are recorded in `opened` instead of being navigated to.
        screen = std::make_unique<AdminManagedShowsScreen>(
            model, ModelOwnership::shared, [this](const MacAdminContentDestination& destination) { opened.push_back(destination); });
        harness.view().resize(900, 1200);
        // QML receives `screen` as a bare QObject pointer and does not keep it alive, so it must
        // exist before this call and outlive `host`.
        host = harness.load(followedShowsHost, {{QStringLiteral("pageUrl"), adminManagedShowsPageURL},
                                                {QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        host->setSize(QSizeF(900, 1200));
        // Set after the size, so that the host is already 900 by 1200 when it is told to go ahead.
        host->setProperty("ready", true);
        QuickTest::waitFor([&] { return harness.findItem(QStringLiteral("mac.admin.managedShows")) != nullptr; });
        QuickTest::pumpEvents();
    }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString property(const QString& name, const char* key) const
    {
        // A missing object gives an empty string, the same as an empty property, so an expectation
        // of empty text does not prove that the object exists.
        QObject* found = harness.find(name);
        return found ? found->property(key).toString() : QString();
    }
    bool sheetOpen() const
    {
        // A sheet that cannot be found counts as closed.
        QObject* sheet = harness.find(QStringLiteral("mac.admin.managedShows.sheet"));
        return sheet && sheet->property("opened").toBool();
    }
    // Counts requests that arrived, whatever the answer: a refused add counts as much as an
    // accepted one.
    std::size_t adds() const { return api.server.count("POST", followedShowsPath); }
    void openForm()
    {
        // Emits the button's signal directly, so neither its position nor the mouse matters.
        QMetaObject::invokeMethod(harness.find(QStringLiteral("mac.admin.managedShows.add")), "clicked");
        QuickTest::waitFor([&] { return sheetOpen(); });
        QuickTest::pumpEvents();
        // Key presses go to the item with active focus, so typing right after this call lands in
        // the id field.
        harness.findItem(QStringLiteral("mac.admin.addManagedShow.identifier"))->forceActiveFocus();
    }
};

TEST(AdminFollowedShowsPage, CardsShowTheirShowsAndStopTrackingAsksFirst)
{
    FollowedShowsFixture page(true);
    page.open();
    const QString titled = QStringLiteral("mac.admin.managedShows.card.") + titledCard;
    const QString untitled = QStringLiteral("mac.admin.managedShows.card.") + untitledCard;
    // The untitled show comes second in the list; waiting for its card means the list has been
    // answered and drawn.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(untitled); }, 10s));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.managedShows.open.") + titledCard, "title"),
              QStringLiteral("Harbor <b>Lights</b>"));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.managedShows.open.") + untitledCard, "title"),
              QStringLiteral("Untitled Show"));
    // The id is plain digits, "1399", without a grouping separator.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.managedShows.tmdbID.") + titledCard, "value"), QStringLiteral("1399"));
    // The expected text comes from the page's own formatter, so the check does not depend on time
    // zone or locale. 1704467040 is 5 January 2024, 15:04 UTC.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.managedShows.created.") + titledCard, "value"),
              QString::fromStdString(AdminAnalyticsPageRules::dateTime(std::chrono::system_clock::time_point(1704467040s))));
    // The second show has no `created_at`, and its date line is left out rather than shown blank.
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.managedShows.created.") + untitledCard));
    EXPECT_FALSE(page.shows(QStringLiteral("mac.admin.status.empty")));
    page.harness.grab(QStringLiteral("admin-followed-shows"));

    page.harness.click(page.harness.findItem(QStringLiteral("mac.admin.managedShows.open.") + titledCard));
    // The title opens by movie-database id 1399, not by the list entry's UUID, and one click gives
    // exactly one destination.
    EXPECT_EQ(page.opened, std::vector{MacAdminContentDestination::tmdbShow(1399)});

    // "Stop tracking…" asks, naming an untitled show "Untitled Show"; Cancel sends nothing.
    const QString stop = QStringLiteral("mac.admin.managedShows.stop.") + untitledCard;
    QMetaObject::invokeMethod(page.harness.find(stop), "clicked");
    QObject* confirmation = page.harness.find(QStringLiteral("mac.admin.managedShows.confirmation"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return confirmation->property("opened").toBool(); }));
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.managedShows.confirmationMessage"), "text"), QStringLiteral("Untitled Show"));
    page.harness.grab(QStringLiteral("admin-followed-shows-confirmation"));
    QMetaObject::invokeMethod(page.harness.find(QStringLiteral("mac.admin.managedShows.cancelStop")), "clicked");
    // Waits for `visible` to turn false, not just `opened`, so the dialog is really gone before
    // the count is read and before it is asked for again.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !confirmation->property("visible").toBool(); }));
    EXPECT_EQ(page.api.server.count("DELETE", std::string(followedShowsPath) + "/42"), 0u);

    // Confirmed: one removal by the show's movie-database id, and its card goes.
    QMetaObject::invokeMethod(page.harness.find(stop), "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return confirmation->property("opened").toBool(); }));
    QMetaObject::invokeMethod(page.harness.find(QStringLiteral("mac.admin.managedShows.confirmStop")), "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.shows(untitled); }, 10s));
    EXPECT_EQ(page.api.server.count("DELETE", std::string(followedShowsPath) + "/42"), 1u);
    // The removal takes away one card and not the whole list.
    EXPECT_TRUE(page.shows(titled));
}

TEST(AdminFollowedShowsPage, TheFormSendsOneAddWhileOneWaitsAndKeepsItsFailureShown)
{
    FollowedShowsFixture page(true);
    // Set for POST only, so the list still loads. The markup in the reason is looked for unchanged
    // further down.
    page.admin.failWith("POST", followedShowsPath, 500, R"({"error":true,"reason":"Show <i>refused</i>"})");
    page.open();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.managedShows.card.") + titledCard); }, 10s));
    // A refresh held at the server keeps the model busy: what the form sends waits behind it.
    page.listGate.close();
    QMetaObject::invokeMethod(page.harness.find(QStringLiteral("mac.admin.managedShows.refresh")), "clicked");
    // One waiting handler proves that the refresh has reached the server. Without this wait the
    // keys below could be pressed before the model is busy, and the add would go out at once.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.listGate.waiting() == 1; }));
    page.openForm();
    QQuickItem* addButton = page.harness.findItem(QStringLiteral("mac.admin.addManagedShow.add"));
    EXPECT_FALSE(addButton->isEnabled()) << "no id typed";
    page.harness.type(QStringLiteral(" 42\n").trimmed());
    ASSERT_TRUE(QuickTest::waitFor([&] { return addButton->isEnabled(); }));
    // Two Returns while the refresh runs: one add waits, the second press sends nothing.
    page.harness.pressKey(Qt::Key_Return);
    page.harness.pressKey(Qt::Key_Return);
    // Checked without waiting: the flag is already set when the key press returns. That is also
    // what makes the second Return harmless.
    EXPECT_TRUE(page.screen->addWaiting());
    // The id 42 is still valid, so it is the waiting add that disables the button.
    EXPECT_FALSE(addButton->isEnabled());
    page.harness.grab(QStringLiteral("admin-followed-shows-form-waiting"));
    // Lets the held refresh finish, after which the waiting add is sent and refused.
    page.listGate.open();
    // Both conditions are needed: the add has left the queue, and its answer has come back as an
    // error.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.screen->addWaiting() && page.model->addErrorMessage.get(); }, 10s));
    // The condition is never true, so this spends the full 300 ms and gives a second add time to
    // arrive before the count.
    QuickTest::waitFor([] { return false; }, 300ms);
    EXPECT_EQ(page.adds(), 1u);
    EXPECT_TRUE(page.sheetOpen()) << "the failure stays shown in the open form";
    EXPECT_TRUE(page.property(QStringLiteral("mac.admin.addManagedShow.status"), "error").contains(QStringLiteral("Show <i>refused</i>")));
    EXPECT_TRUE(page.harness.findItem(QStringLiteral("mac.admin.addManagedShow.status"))->isVisible());
    // The typed id survives the failure, so the retry needs no new input.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.addManagedShow.identifier"), "text"), QStringLiteral("42"));
    page.harness.grab(QStringLiteral("admin-followed-shows-form-failed"));

    // Return again once the server accepts: the sheet closes and the show is listed.
    page.admin.clearFaults();
    page.harness.findItem(QStringLiteral("mac.admin.addManagedShow.identifier"))->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.sheetOpen(); }, 10s));
    // Two in total: the refused add and this accepted one.
    EXPECT_EQ(page.adds(), 2u);
}

TEST(AdminFollowedShowsPage, EscapeCancelsAndAsksBeforeDiscardingWhatWasTyped)
{
    // Without the scripted list the admin server answers with no shows, which gives the empty
    // state.
    FollowedShowsFixture page(false);
    page.open();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(QStringLiteral("mac.admin.status.empty")); }, 10s));
    page.harness.grab(QStringLiteral("admin-followed-shows-empty"));

    // Nothing typed: Escape closes at once.
    page.openForm();
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.sheetOpen(); }));

    // Spaces count as typed: Escape asks; "Keep editing" keeps the text; "Discard" closes.
    page.openForm();
    // Typing into the title leaves the id empty, so "Add show" stays disabled while the form still
    // counts as edited.
    page.harness.findItem(QStringLiteral("mac.admin.addManagedShow.title"))->forceActiveFocus();
    page.harness.type(QStringLiteral("  "));
    page.harness.pressKey(Qt::Key_Return);
    EXPECT_EQ(page.adds(), 0u) << "Return is \"Add show\" only while it is enabled";
    page.harness.pressKey(Qt::Key_Escape);
    QObject* discard = page.harness.find(QStringLiteral("mac.admin.addManagedShow.discard"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return discard->property("opened").toBool(); }));
    page.harness.grab(QStringLiteral("admin-followed-shows-discard"));
    QMetaObject::invokeMethod(page.harness.find(QStringLiteral("mac.admin.addManagedShow.keepEditing")), "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return !discard->property("visible").toBool(); }));
    EXPECT_TRUE(page.sheetOpen());
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.addManagedShow.title"), "text"), QStringLiteral("  "));
    // The question comes again on the next Escape: "Keep editing" is not remembered as an answer.
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return discard->property("opened").toBool(); }));
    QMetaObject::invokeMethod(page.harness.find(QStringLiteral("mac.admin.addManagedShow.discardConfirm")), "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.sheetOpen(); }));

    // A new presentation starts empty.
    page.openForm();
    // The two spaces were discarded with the last sheet and must not come back.
    EXPECT_EQ(page.property(QStringLiteral("mac.admin.addManagedShow.title"), "text"), QString());
}

} // namespace AdminFollowedShowsTests
