// The admin person page offscreen over the person's model on the loopback admin server: the
// heading, the section picker (the browse state only), the activity card's links and counters,
// the account form's states and its discard confirmation, the security cards' titles, roles and
// disabling, and the collections section's loading rule, paging, revocations and rows.

#include "admin_people_pages_support.h"

#include "desktop/admin/people/AdminPersonScreen.h"
#include "desktop/views/SymbolIcon.h"
#include "shell/admin/MacAdminBrowseState.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <gtest/gtest.h>

#include <boost/uuid/uuid_io.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using AdminPeopleTesting::AdminBackend;

// Shows a person page against the loopback server. The detail request has its own handler here,
// which can hold the answer or fail it, while sessions and account changes use the backend's
// replies. The handler works under `lock`, so a test takes the same lock before it changes `held`
// or `detailStatus`.
struct PersonPageFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AdminBackend backend;
    // Handed out by the backend when the person is added, so paths that contain it are put
    // together in the constructor body.
    std::string id;
    std::string detailPath;
    std::mutex lock;
    std::condition_variable released;
    // While true, the detail handler waits. It is guarded by `lock` and cleared through release().
    bool held = false;
    // Guarded by `lock`. A value other than 200 makes the handler answer with an error body.
    int detailStatus = 200;
    // Three cases in one answer: a number large enough for a thousands separator, a zero, and
    // counters that are missing altogether.
    std::string statsJSON = R"({"movieProgressCount":1234,"showProgressCount":0})";
    std::shared_ptr<AdminAnalyticsUserDetailViewModel> model;
    std::shared_ptr<MacAdminBrowseState> browse =
        std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection::movieProgress);
    // Routes the screen asked to open, in order. Nothing navigates in these tests; the requests
    // are just collected.
    std::vector<AdminNavigationRoute> routes;
    // Each report of the collection in focus, in order; an empty entry means that no collection is
    // in focus any more.
    std::vector<std::optional<AdminPersonCollection>> focused;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminPersonScreen> screen;
    QQuickItem* host = nullptr;

    // An empty collectionPage shows the whole person page, while a name such as "watchlist" shows
    // the page of that collection. holdDetail is stored before the handler is installed, so even
    // the first request is held.
    explicit PersonPageFixture(bool holdDetail = false, bool isAdmin = false, QString collectionPage = {})
        : held(holdDetail)
    {
        id = backend.admin.addPerson("ann@example.com", isAdmin);
        backend.admin.addSession(id, "11111111-2222-3333-4444-555555555555");
        detailPath = "/api/admin/analytics/users/" + id;
        // Installed before the model is created, so that the first request for the detail already
        // meets this handler.
        backend.api.server.onHandler("GET", detailPath, [this](const Testing::RecordedRequest&) {
            std::unique_lock guard(lock);
            // The limit of ten seconds keeps a failed test from blocking the server for good: when
            // it runs out, the handler goes on and answers. The condition is tested again after
            // each wake-up, so a spurious one does not release the answer.
            released.wait_for(guard, std::chrono::seconds(10), [&] { return !held; });
            if (detailStatus != 200) {
                // The reason contains markup on purpose, for the check that errors are shown as
                // plain text.
                return Testing::ScriptedReply::json(R"({"error":true,"reason":"Detail <i>gone</i>"})", detailStatus);
            }
            // No display name, dates or picture are included, so the page has to show its
            // fallbacks for them.
            const std::string user = R"({"id":")" + id + R"(","email":"ann@example.com","isAdmin":)" +
                                     (backend.admin.hasPerson(id) && isAdministrator() ? "true" : "false") + "}";
            return Testing::ScriptedReply::json(R"({"user":)" + user + R"(,"stats":)" + statsJSON + "}");
        });
        model = backend.make<AdminAnalyticsUserDetailViewModel>([this] {
            // The parsed value is dereferenced without a check, so the backend's id must be a
            // valid UUID.
            return std::make_shared<AdminAnalyticsUserDetailViewModel>(*AccountCoding::parseUUID(id),
                                                                       AdminPeopleTesting::peopleMemorySessionStore(),
                                                                       environmentLookup({}));
        });
        administrator = isAdmin;
        screen = std::make_unique<AdminPersonScreen>(
            model, ModelOwnership::shared,
            AdminPersonScreen::Inputs{browse, [this](const AdminNavigationRoute& route) { routes.push_back(route); },
                                      {},
                                      [this](std::optional<AdminPersonCollection> c, QQuickItem*) { focused.push_back(c); },
                                      collectionPage});
        if (collectionPage.isEmpty()) {
            host = AdminPeopleTesting::loadPeoplePage(harness, adminPersonPageURL, screen.get(), QStringLiteral("mac.admin.person"));
        } else {
            host = AdminPeopleTesting::loadPeoplePage(harness, adminPersonCollectionPageURL, screen.get(),
                                                      QStringLiteral("mac.admin.person.") + collectionPage);
        }
    }
    ~PersonPageFixture()
    {
        // A held answer would keep the load running, and with it a reference to the model, so it
        // is let go first. After that the page goes before the screen it points to, and the screen
        // before the model. The wait for the last reference is limited to two seconds and its
        // result is not checked.
        release();
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    // Copied from the constructor's isAdmin; the handler writes it into the detail's administrator
    // flag.
    bool administrator = false;
    bool isAdministrator() const { return administrator; }
    // The flag changes under the lock, so the handler cannot miss the change between its test and
    // its wait. The notification comes after the lock is given back, so the woken handler does not
    // have to wait for it.
    void release()
    {
        {
            const std::lock_guard guard(lock);
            held = false;
        }
        released.notify_all();
    }
    bool waitForDetail()
    {
        // A value alone is not enough: during a refresh the earlier detail may still be there, so
        // loading must have ended too.
        const bool reached = QuickTest::waitFor([&] { return model->detail->has_value() && !*model->isLoadingDetail; });
        QuickTest::pumpEvents();
        return reached;
    }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // For items that keep their content in a `value` property instead of `text`. A missing object
    // reads as empty here as well.
    QString value(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("value").toString() : QString();
    }
    // Emits the signal directly, so the item need not be inside the visible area. It also skips
    // the enabled check that a real click goes through, so tests look at isEnabled() separately.
    void press(const QString& name) { QMetaObject::invokeMethod(item(name), "clicked"); }
    // Adds to the field's present text and then handles events, so the model has the new text when
    // this returns. A failed assertion ends this helper, not the test.
    void typeInto(const QString& name, const QString& text)
    {
        QQuickItem* field = item(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->forceActiveFocus();
        harness.type(text);
        QuickTest::pumpEvents();
    }
    // Goes through the screen, not through the picker's buttons. The final round of events gives
    // the page time to swap the section.
    void pickSection(const char* section)
    {
        screen->setSection(QString::fromLatin1(section));
        QuickTest::waitFor([&] { return screen->section() == QLatin1String(section); });
        QuickTest::pumpEvents();
    }
};

// Holds the detail first to see the loading state, then releases it and checks what a person with
// very little recorded looks like.
TEST(AdminPersonPage, ShowsTheHeadingCountersAndLinksOnceTheDetailArrives)
{
    PersonPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.shows("mac.admin.person.name"));
    // While nothing has arrived, the page must not claim that there is nothing to show.
    EXPECT_FALSE(page.shows("mac.admin.status.empty")) << "never the empty state";
    page.harness.grab(QStringLiteral("admin-person-loading"));
    page.release();
    ASSERT_TRUE(page.waitForDetail());

    // Without a display name the heading is the e-mail, and the e-mail shows again below it.
    EXPECT_EQ(page.text("mac.admin.person.name"), QStringLiteral("ann@example.com"));
    EXPECT_EQ(page.text("mac.admin.person.email"), QStringLiteral("ann@example.com"));
    EXPECT_FALSE(page.shows("mac.admin.person.lastSeen")) << "never seen: no last-seen line";
    const QVariantList counters = page.screen->counters();
    ASSERT_EQ(counters.size(), 4);
    const auto counter = [&](int index) { return counters[index].toMap()[QStringLiteral("value")].toString(); };
    // A zero from the server is a recorded value and shows as "0"; a counter missing from the
    // answer shows as "Not recorded".
    EXPECT_EQ(counter(0), QStringLiteral("1,234"));
    EXPECT_EQ(counter(1), QStringLiteral("0"));
    EXPECT_EQ(counter(2), QStringLiteral("Not recorded"));
    EXPECT_EQ(counter(3), QStringLiteral("Not recorded"));
    // The statistics text keeps the server's key names.
    EXPECT_NE(page.screen->statistics().indexOf(QStringLiteral("movieProgressCount")), -1);
    EXPECT_FALSE(page.shows("mac.admin.person.deleted"));
    // The section picker draws its titles as written.
    QStringList sections;
    for (const char* section : {"account", "security", "collections"}) {
        QQuickItem* segment = page.harness.findItem(QStringLiteral("mac.admin.person.section.") + QLatin1String(section));
        ASSERT_NE(segment, nullptr) << section;
        // Reads the text of the content item, which is what gets drawn, and not the button's own
        // text. The title with "&" is the delicate one, because Qt controls can take that
        // character as the mark of a keyboard shortcut.
        sections << qvariant_cast<QQuickItem*>(segment->property("contentItem"))->property("text").toString();
    }
    EXPECT_EQ(sections, (QStringList{"Account details", "Security & permissions", "Collections"}));
    page.harness.grab(QStringLiteral("admin-person-full"));

    for (const char* link : {"progress", "watchlist", "sessionHistory", "playbackHistory"}) {
        page.press(QStringLiteral("mac.admin.person.") + QLatin1String(link));
    }
    const boost::uuids::uuid person = page.model->userID;
    // Same order as the presses above. The playback route is given the person and leaves its other
    // two arguments empty.
    EXPECT_EQ(page.routes, (std::vector<AdminNavigationRoute>{
                               AdminNavigationRoute::analyticsUserProgress(person),
                               AdminNavigationRoute::analyticsUserWatchlist(person),
                               AdminNavigationRoute::analyticsUserHistory(person),
                               AdminNavigationRoute::analyticsPlaybacks(person, std::nullopt, std::nullopt)}));
}

// The first load succeeds and the refresh fails, so the error has to appear although a detail was
// loaded before.
TEST(AdminPersonPage, AFailedLoadShowsThePlainErrorAndRetryLoadsAgain)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    {
        // The handler reads the status under this lock, so it is changed under it too.
        const std::lock_guard guard(page.lock);
        page.detailStatus = 500;
    }
    page.screen->refreshDetail();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->detailErrorMessage->has_value(); }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.error"); }));
    EXPECT_EQ(page.harness.find("mac.admin.status.errorText")->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("admin-person-failed"));
    // Counted before the press, so the wait below can be met only by a request that comes after
    // it. The server still answers 500; this test checks that the retry asks again, not that it
    // succeeds.
    const std::size_t before = page.backend.count("GET", page.detailPath);
    page.press(QStringLiteral("mac.admin.status.retry"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.backend.count("GET", page.detailPath) > before; }));
}

// Leaves the security section while its delete dialog is open and comes back. The dialog must be
// gone, and the server must not have heard about the changes of section.
TEST(AdminPersonPage, ThePickerWritesTheBrowseStateAndASectionBuiltAnewHasItsDialogsClosed)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    ASSERT_TRUE(page.shows("mac.admin.person.account"));
    // Counts requests of all kinds, taken after the detail has arrived so that the first load is
    // not mistaken for one caused by the picker.
    const std::size_t requests = page.backend.api.server.requests().size();

    page.pickSection("security");
    EXPECT_EQ(page.browse->personSection.get(), MacAdminBrowseState::PersonSection::security);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security"); }));
    EXPECT_FALSE(page.shows("mac.admin.person.account"));
    page.press(QStringLiteral("mac.admin.person.security.delete"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.deleteDialog.confirm"); }));

    page.pickSection("account");
    page.pickSection("security");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security"); }));
    EXPECT_FALSE(page.shows("mac.admin.person.security.deleteDialog.confirm")) << "a new section opens no dialog";
    EXPECT_EQ(page.backend.api.server.requests().size(), requests) << "choosing a section asks for nothing";
}

// Three rounds of editing: cancelled untouched, changed and changed back, and really changed. Just
// the last one may ask before it discards.
TEST(AdminPersonAccountSection, EditingCancelsAtOnceWithoutChangesAndAsksWithThem)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    // A missing display name keeps its line with a fallback text, whereas the dates and the
    // picture checked below lose their lines altogether.
    EXPECT_EQ(page.value("mac.admin.person.account.displayName"), QStringLiteral("Not recorded"));
    EXPECT_EQ(page.value("mac.admin.person.account.admin"), QStringLiteral("No"));
    EXPECT_FALSE(page.shows("mac.admin.person.account.created"));
    EXPECT_FALSE(page.shows("mac.admin.person.account.updated"));
    EXPECT_FALSE(page.shows("mac.admin.person.account.profileImage"));
    page.harness.grab(QStringLiteral("admin-person-account"));

    // Cancel right after Edit: no dialog.
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.emailInput"); }));
    page.press(QStringLiteral("mac.admin.person.account.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*page.model->isEditingAccount; }));
    EXPECT_FALSE(page.shows("mac.admin.person.account.discard.confirm"));

    // Typing a change and typing it back counts as unchanged.
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.displayNameInput"); }));
    page.typeInto(QStringLiteral("mac.admin.person.account.displayNameInput"), QStringLiteral("A"));
    EXPECT_TRUE(page.screen->hasUnsavedAccountChanges());
    page.harness.pressKey(Qt::Key_Backspace);
    QuickTest::pumpEvents();
    // The comparison is with the stored values, not with a note that a key was pressed: "A"
    // followed by Backspace is back at the empty name.
    EXPECT_FALSE(page.screen->hasUnsavedAccountChanges());
    page.press(QStringLiteral("mac.admin.person.account.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*page.model->isEditingAccount; }));

    // A change asks; "Keep editing" keeps the text; "Discard" restores the stored values.
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.displayNameInput"); }));
    // This change stays in place through the first question, which is answered with "Keep
    // editing", and is dropped by the second.
    page.typeInto(QStringLiteral("mac.admin.person.account.displayNameInput"), QStringLiteral("Ann Lee"));
    page.press(QStringLiteral("mac.admin.person.account.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.discard.confirm"); }));
    page.harness.grab(QStringLiteral("admin-person-account-discard"));
    page.press(QStringLiteral("mac.admin.person.account.discard.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.shows("mac.admin.person.account.discard.confirm"); }));
    EXPECT_EQ(page.text("mac.admin.person.account.displayNameInput"), QStringLiteral("Ann Lee"));
    page.press(QStringLiteral("mac.admin.person.account.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.discard.confirm"); }));
    page.press(QStringLiteral("mac.admin.person.account.discard.confirm"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*page.model->isEditingAccount; }));
    // The person has no display name, so the restored input is empty.
    EXPECT_EQ(page.model->displayNameInput.get(), "");
    // Covers all three rounds: none of them may send an update.
    EXPECT_EQ(page.backend.count("PATCH", "/api/admin/users/" + page.id), 0u);
}

// An unacceptable picture address blocks saving first; after it is cleared, a changed name is
// saved and its body and toast are checked.
TEST(AdminPersonAccountSection, SaveIsOfferedOnlyWithoutAdviceAndSendsTheChangedFieldWithItsToast)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.profileImageURLInput"); }));
    // A local file path is refused as a profile image address, which brings up the advice and
    // disables Save.
    page.typeInto(QStringLiteral("mac.admin.person.account.profileImageURLInput"), QStringLiteral("/tmp/x.png"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.validation"); }));
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.person.account.save"))->isEnabled());
    page.harness.grab(QStringLiteral("admin-person-account-invalid"));
    // Cleared through the model, because typing would add to the text in the field.
    page.model->profileImageURLInput.set("");
    page.typeInto(QStringLiteral("mac.admin.person.account.displayNameInput"), QStringLiteral("Ann"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(QStringLiteral("mac.admin.person.account.save"))->isEnabled(); }));
    EXPECT_FALSE(page.shows("mac.admin.person.account.validation"));
    page.press(QStringLiteral("mac.admin.person.account.save"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->toastMessage.get() == std::optional<std::string>("User account updated"); }));
    const auto patches = page.backend.api.server.requests("PATCH", "/api/admin/users/" + page.id);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_NE(patches[0].body.find(R"("displayName":"Ann")"), std::string::npos) << patches[0].body;
    // The e-mail was not edited, so its key must be absent from the body and not repeated with the
    // old value.
    EXPECT_EQ(patches[0].body.find("email"), std::string::npos) << patches[0].body;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.toast"); }));

    // Another section shows the same toast.
    page.pickSection("security");
    // The toast belongs to the model that the sections share, so it outlasts the change of
    // section.
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.text("mac.admin.person.security.toast") == QStringLiteral("User account updated"); }));
}

TEST(AdminPersonSecuritySection, TheAccessButtonAndItsConfirmationFollowTheAdministratorFlag)
{
    // Each round builds its own fixture, so the administrator case starts with a new server,
    // person and page.
    for (const bool isAdmin : {false, true}) {
        // Adds the role to failure messages, since both rounds run the same lines.
        SCOPED_TRACE(isAdmin ? "administrator" : "member");
        PersonPageFixture page(false, isAdmin);
        ASSERT_TRUE(page.waitForDetail());
        page.pickSection("security");
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.access"); }));
        EXPECT_EQ(page.text("mac.admin.person.security.access"),
                  isAdmin ? QStringLiteral("Revoke admin access") : QStringLiteral("Grant admin access"));
        // Taking access away is marked destructive, granting it is not.
        EXPECT_EQ(page.harness.find("mac.admin.person.security.roleDialog")->property("destructive").toBool(), isAdmin);
        page.press(QStringLiteral("mac.admin.person.security.access"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.roleDialog.confirm"); }));
        // The question names the account, and with no display name recorded the e-mail is what
        // identifies it.
        EXPECT_EQ(page.text("mac.admin.person.security.roleDialog.line0"), QStringLiteral("ann@example.com"));
        if (!isAdmin) {
            page.harness.grab(QStringLiteral("admin-person-security-grant"));
        }
        page.press(QStringLiteral("mac.admin.person.security.roleDialog.cancel"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return !page.shows("mac.admin.person.security.roleDialog.confirm"); }));
        QuickTest::pumpEvents();
        EXPECT_EQ(page.backend.count("PATCH", "/api/admin/users/" + page.id + "/admin"), 0u) << "Cancel sends nothing";
        EXPECT_FALSE(page.shows("mac.admin.person.security.signOutWarning")) << "another person's account";
    }
}

// First works out when the password form may be sent, then switches on the running flags one at a
// time and compares the three buttons with a table.
TEST(AdminPersonSecuritySection, RunningOperationsDisableTheirButtonsAsTheTableSays)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    page.pickSection("security");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.access"); }));
    // Both fields hold seven matching characters, so the length alone keeps the button disabled.
    page.typeInto(QStringLiteral("mac.admin.person.security.newPasswordInput"), QStringLiteral("1234567"));
    page.typeInto(QStringLiteral("mac.admin.person.security.confirmNewPasswordInput"), QStringLiteral("1234567"));
    const auto enabled = [&](const char* name) {
        return page.item(QStringLiteral("mac.admin.person.security.") + QLatin1String(name))->isEnabled();
    };
    EXPECT_FALSE(enabled("reset")) << "7 characters";
    // Now "12345678" stands against "1234567": long enough, but not equal. The next input makes
    // them match.
    page.typeInto(QStringLiteral("mac.admin.person.security.newPasswordInput"), QStringLiteral("8"));
    EXPECT_FALSE(enabled("reset")) << "fields differ";
    page.typeInto(QStringLiteral("mac.admin.person.security.confirmNewPasswordInput"), QStringLiteral("8"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabled("reset"); }));
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.person.security.newPasswordInput"))->property("echoMode").toInt(), 2);

    // One line of the table: the operation that is running and whether each of the three buttons
    // may be used meanwhile.
    struct Row {
        const char* running;
        bool access, reset, remove;
    };
    // A running access change or deletion blocks all three buttons. A running reset blocks itself
    // alone, and with nothing running all are free, which relies on the two matching passwords
    // typed above.
    for (const Row& row : {Row{"access", false, false, false}, Row{"deletion", false, false, false},
                           Row{"reset", true, false, true}, Row{"none", true, true, true}}) {
        SCOPED_TRACE(row.running);
        const std::string running = row.running;
        // The flags are set on the model directly, so no request is needed. At most one is true in
        // each round, and setting all three clears the one from the round before.
        page.model->isUpdatingAdminAccess.set(running == "access");
        page.model->isDeletingUser.set(running == "deletion");
        page.model->isResettingPassword.set(running == "reset");
        QuickTest::pumpEvents();
        EXPECT_EQ(enabled("access"), row.access);
        EXPECT_EQ(enabled("reset"), row.reset);
        EXPECT_EQ(enabled("delete"), row.remove);
    }
    page.harness.grab(QStringLiteral("admin-person-security"));
}

// Keeps the detail held for the whole test. The page itself shows its loading state then, so the
// security section is built separately on the same screen object.
TEST(AdminPersonSecuritySection, WithoutADetailEveryButtonWorksAndConfirmingDoesNothing)
{
    PersonPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.loading"); }));
    // The section is built over a model that has no detail yet.
    page.screen->setSection(QStringLiteral("security"));
    // Uses the harness's engine, so the section runs in the same QML environment as the page.
    QQmlComponent component(&page.harness.engine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPersonSecurity.qml")));
    // The screen is handed over at creation so that the section's bindings have it from their
    // first evaluation. If creation fails, the pointer is null and the component's error text
    // explains why.
    std::unique_ptr<QObject> section(component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(page.screen.get())}}));
    ASSERT_NE(section, nullptr) << component.errorString().toStdString();
    auto* sectionItem = qobject_cast<QQuickItem*>(section.get());
    // This sets the visual parent, which puts the section in the window; the unique_ptr still owns
    // it.
    sectionItem->setParentItem(page.harness.view().contentItem());
    // The section has no surrounding layout here to give it a width.
    sectionItem->setWidth(800);
    QuickTest::pumpEvents();
    QQuickItem* access = QuickTest::findInside(sectionItem, QStringLiteral("mac.admin.person.security.access"));
    ASSERT_NE(access, nullptr);
    // With the administrator flag unknown, the section words the button as it does for a member.
    EXPECT_EQ(access->property("text").toString(), QStringLiteral("Grant admin access"));
    EXPECT_TRUE(access->isEnabled());
    EXPECT_TRUE(QuickTest::findInside(sectionItem, QStringLiteral("mac.admin.person.security.delete"))->isEnabled());
    // Looked up through the QObject tree, not among the visual items.
    QObject* dialog = section->findChild<QObject*>(QStringLiteral("mac.admin.person.security.deleteDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("lines").toStringList().value(0), QString()) << "an empty e-mail line";
    // Emits the confirmation directly, without opening the dialog. With no detail loaded this must
    // not turn into a deletion, which the request count and the backend's person both confirm.
    QMetaObject::invokeMethod(dialog, "confirmed");
    QuickTest::pumpEvents();
    EXPECT_EQ(page.backend.count("DELETE", "/api/admin/users/" + page.id), 0u);
    EXPECT_TRUE(page.backend.admin.hasPerson(page.id));
    // Destroyed before the detail is released, so the section sees no detail during its whole
    // life.
    section.reset();
    page.release();
}

/// The value of role `name` in row `row` of `list`.
QVariant personRole(QAbstractItemModel* list, int row, const char* name)
{
    // Roles are looked up by name because their numbers are the model's own affair. The map goes
    // from number to name, so finding a name means walking through it.
    const QHash<int, QByteArray> roles = list->roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        if (it.value() == name) {
            return list->data(list->index(row, 0), it.key());
        }
    }
    // Reports a failure that does not stop the test. Without it, a misspelt role would return an
    // empty value and could satisfy a check that expects one.
    ADD_FAILURE() << "no role " << name;
    return {};
}

// Wraps ready-made JSON objects in the paged answer the model reads. The page size is fixed at 20,
// and total counts all records, not just the ones in `items`.
std::string personPageJSON(const std::vector<std::string>& items, std::int64_t page, std::int64_t total)
{
    std::string list;
    for (const std::string& item : items) {
        // The comma goes in front of each entry but the first, so an empty list stays "[]".
        list += (list.empty() ? "" : ",") + item;
    }
    return R"({"items":[)" + list + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":20,"total":)" +
           std::to_string(total) + "}}";
}

/// The person page over a person whose movie progress has 25 entries (two pages) and who has one
/// device, on the collections section.
struct CollectionsFixture : PersonPageFixture {
    std::string moviesPath;
    std::string devicesPath;

    CollectionsFixture()
    {
        // The base fixture has already loaded the person page by now. The handlers still come in
        // time, because the section that asks for these paths is picked at the end of this
        // constructor.
        moviesPath = detailPath + "/progress/movies";
        devicesPath = detailPath + "/devices";
        backend.api.server.onHandler("GET", moviesPath, [](const Testing::RecordedRequest& request) {
            std::int64_t page = 1;
            for (const auto& [key, value] : request.query) {
                // Stays at page 1 when the request names no page.
                page = key == "page" ? std::stoll(value) : page;
            }
            std::vector<std::string> items;
            // Page 1 gives entries 0 to 19 and page 2 gives 20 to 24. From page 3 on the start
            // lies past the end and the list is empty.
            for (std::int64_t n = (page - 1) * 20; n < std::min<std::int64_t>(25, page * 20); ++n) {
                char id[37];
                std::snprintf(id, sizeof id, "00000000-0000-0000-0001-%012lld", static_cast<long long>(n));
                // The entries have an id and a title but no library id, runtime or progress.
                items.push_back(R"({"id":")" + std::string(id) + R"(","movieTitle":"Film )" + std::to_string(n) + "\"}");
            }
            return Testing::ScriptedReply::json(personPageJSON(items, page, 25));
        });
        backend.api.server.onHandler("GET", devicesPath, [](const Testing::RecordedRequest&) {
            return Testing::ScriptedReply::json(personPageJSON(
                {R"({"id":"00000000-0000-0000-0002-000000000001","deviceLabel":"ThinkPad · Linux 6.8.0","accessTokenCount":1234})"},
                1, 1));
        });
        // The detail has to be there before the section can be shown. The results of these waits
        // are not checked here, so a test waits again for what it relies on.
        waitForDetail();
        pickSection("collections");
        QuickTest::waitFor([&] { return shows(QStringLiteral("mac.admin.person.collections")); });
    }

    // Goes through the screen with the collection's raw string value, then lets the page react.
    void choose(AdminPersonCollection collection)
    {
        screen->setCollection(QString::fromStdString(std::string(rawValue(collection))));
        QuickTest::pumpEvents();
    }
    bool waitForIdle()
    {
        // Covers movie progress, devices and sessions. A test that loads another collection needs
        // its own condition.
        const bool reached = QuickTest::waitFor([&] {
            return !*model->movieProgress.isLoading && !*model->movieProgress.isLoadingMore && !*model->devices.isLoading &&
                   !*model->sessions.isLoading;
        });
        QuickTest::pumpEvents();
        return reached;
    }
};

// Goes from movies to devices and back, then pages, refreshes and leaves. The request counts show
// when the server is asked, and `focused` shows what the window's Refresh is told.
TEST(AdminPersonCollectionsSection, EachCollectionLoadsOnceWhenFirstPickedAndTheWindowRefreshNamesIt)
{
    CollectionsFixture page;
    // The first page of 25 entries.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->movieProgress.items->size() == 20; }));
    ASSERT_TRUE(page.waitForIdle());
    EXPECT_EQ(page.backend.count("GET", page.moviesPath), 1u);
    EXPECT_EQ(page.focused, (std::vector<std::optional<AdminPersonCollection>>{AdminPersonCollection::movieProgress}));
    ASSERT_TRUE(page.shows("mac.admin.person.collections.loadMore"));
    page.harness.grab(QStringLiteral("admin-person-collections-movies"));

    page.choose(AdminPersonCollection::devices);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->devices.items->size() == 1; }));
    page.choose(AdminPersonCollection::movieProgress);
    ASSERT_TRUE(page.waitForIdle());
    EXPECT_EQ(page.backend.count("GET", page.devicesPath), 1u);
    EXPECT_EQ(page.backend.count("GET", page.moviesPath), 1u) << "a loaded collection asks for nothing again";
    EXPECT_EQ(page.browse->collection.get(), AdminPersonCollection::movieProgress);
    EXPECT_EQ(page.focused.back(), std::optional<AdminPersonCollection>(AdminPersonCollection::movieProgress));
    // Movies on opening, then devices, then movies again. Going back is reported again although it
    // loads nothing.
    EXPECT_EQ(page.focused.size(), 3u);

    // "Load more" appends page 2 and goes; "Refresh" reloads page 1.
    page.press(QStringLiteral("mac.admin.person.collections.loadMore"));
    // Page 2 adds its five entries to the twenty already there.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->movieProgress.items->size() == 25; }));
    const auto asked = page.backend.api.server.requests("GET", page.moviesPath);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].rawQuery.find("page=2"), std::string::npos) << asked[1].rawQuery;
    ASSERT_TRUE(page.waitForIdle());
    EXPECT_FALSE(page.shows("mac.admin.person.collections.loadMore"));
    page.press(QStringLiteral("mac.admin.person.collections.refresh"));
    // The first load, "Load more" and now "Refresh".
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.backend.count("GET", page.moviesPath) == 3; }));

    // Leaving the section withdraws the collection from the window's Refresh.
    page.pickSection("account");
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.focused.back() == std::nullopt; }));
}

// Revokes the person's one session, first cancelling and then confirming, and afterwards revokes
// all of them. The session was added by the base fixture.
TEST(AdminPersonCollectionsSection, SessionsAreRowsByPositionAndRevocationsAskFirst)
{
    CollectionsFixture page;
    page.choose(AdminPersonCollection::sessions);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->sessions.items->size() == 1; }));
    ASSERT_TRUE(page.waitForIdle());
    // Session rows are named by position, "#0" being the first, because a session may come without
    // an id.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.revoke.#0"); }));
    page.harness.grab(QStringLiteral("admin-person-collections-sessions"));

    // The path names the session by the id the base fixture registered.
    const std::string one = "/api/admin/users/" + page.id + "/sessions/11111111-2222-3333-4444-555555555555";
    page.press(QStringLiteral("mac.admin.person.collections.revoke.#0"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.revokeDialog.confirm"); }));
    EXPECT_EQ(page.text("mac.admin.person.collections.revokeDialog.line0"), QStringLiteral("This device will need to sign in again."));
    page.press(QStringLiteral("mac.admin.person.collections.revokeDialog.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.shows("mac.admin.person.collections.revokeDialog.confirm"); }));
    QuickTest::pumpEvents();
    EXPECT_EQ(page.backend.count("DELETE", one), 0u) << "Cancel sends nothing";
    page.press(QStringLiteral("mac.admin.person.collections.revoke.#0"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.revokeDialog.confirm"); }));
    page.press(QStringLiteral("mac.admin.person.collections.revokeDialog.confirm"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.backend.count("DELETE", one) == 1; }));
    // The toast comes after the server's answer, so waiting for it makes sure that the first
    // revocation is finished before the next begins.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->toastMessage.get().has_value(); }));

    // "Revoke all sessions…" asks with the e-mail, then empties the list and stays.
    page.press(QStringLiteral("mac.admin.person.collections.revokeAll"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.revokeAllDialog.confirm"); }));
    EXPECT_EQ(page.text("mac.admin.person.collections.revokeAllDialog.line0"), QStringLiteral("ann@example.com"));
    page.press(QStringLiteral("mac.admin.person.collections.revokeAllDialog.confirm"));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // Both conditions share one wait because the request is recorded before the model has
        // dealt with its answer.
        return page.backend.count("DELETE", "/api/admin/users/" + page.id + "/sessions") == 1 && page.model->sessions.items->empty();
    }));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        // The empty state has the same object name wherever a status is shown, so it is looked up
        // inside the status of this section.
        QQuickItem* empty = QuickTest::findInside(page.item(QStringLiteral("mac.admin.person.collections.status")),
                                                  QStringLiteral("mac.admin.status.empty"));
        return empty && empty->isVisible();
    }));
    EXPECT_TRUE(page.shows("mac.admin.person.collections.revokeAll")) << "offered whatever the list holds";
    page.harness.grab(QStringLiteral("admin-person-collections-sessions-empty"));
}

// Puts records straight into the model's lists and reads them back through the screen's list
// models. The records differ in what is missing, so each fallback text can be told from the
// others.
TEST(AdminPersonCollectionRows, EachCollectionShowsItsRecordsWithTheirFallbacks)
{
    CollectionsFixture page;
    // The first load must be over; an answer arriving later would replace the rows set here.
    ASSERT_TRUE(page.waitForIdle());
    using Date = Architecture::Date;
    // These ids have their own fourth group, 0003, so they cannot clash with the ones the two
    // handlers send.
    const auto uuid = [](int n) {
        char text[37];
        std::snprintf(text, sizeof text, "00000000-0000-0000-0003-%012d", n);
        return *AccountCoding::parseUUID(text);
    };
    const Date when{std::chrono::seconds(1'704'467'040)};
    // The rows cover a library id without a title, neither id nor title, and an id with an empty
    // title. Zeros and missing numbers are mixed in so that the two cannot be confused.
    page.model->movieProgress.items.set({
        AdminUserMovieProgress(uuid(1), uuid(11), std::nullopt, 0, 3725, std::nullopt),
        AdminUserMovieProgress(uuid(2), std::nullopt, std::nullopt, 125, std::nullopt, when),
        AdminUserMovieProgress(uuid(3), uuid(13), std::string(), std::nullopt, 0, std::nullopt),
    });
    QuickTest::pumpEvents();
    QAbstractItemModel* movies = page.screen->movieProgress();
    ASSERT_EQ(movies->rowCount(), 3);
    // A missing title reads "Movie" when the record points to a library item and "Untitled" when
    // it does not, as the second row shows.
    EXPECT_EQ(personRole(movies, 0, "rowTitle").toString(), QStringLiteral("Movie"));
    EXPECT_FALSE(personRole(movies, 0, "plain").toBool());
    EXPECT_EQ(personRole(movies, 0, "runtime").toString(), QStringLiteral("0 min"));
    // 3725 seconds are 3600 + 120 + 5, which is one hour, two minutes and five seconds.
    EXPECT_EQ(personRole(movies, 0, "progress").toString(), QStringLiteral("1:02:05"));
    EXPECT_EQ(personRole(movies, 0, "lastPlayed").toString(), QStringLiteral("Not recorded"));
    EXPECT_EQ(personRole(movies, 1, "rowTitle").toString(), QStringLiteral("Untitled"));
    EXPECT_TRUE(personRole(movies, 1, "plain").toBool());
    EXPECT_EQ(personRole(movies, 1, "runtime").toString(), QStringLiteral("125 min"));
    // The role is null, not an empty string, and the page leaves the line out. Zero seconds of
    // progress, as in the third row, still give a line.
    EXPECT_TRUE(personRole(movies, 1, "progress").isNull()) << "no progress line";
    EXPECT_NE(personRole(movies, 1, "lastPlayed").toString().indexOf(QStringLiteral("2024")), -1);
    EXPECT_EQ(personRole(movies, 2, "rowTitle").toString(), QString()) << "an empty title stays empty";
    EXPECT_EQ(personRole(movies, 2, "progress").toString(), QStringLiteral("0:00:00"));
    EXPECT_EQ(personRole(movies, 2, "runtime").toString(), QStringLiteral("Not recorded"));
    // A row with a library id opens the movie; one without is plain text.
    const QString firstId = QString::fromStdString(boost::uuids::to_string(uuid(1)));
    const QString secondId = QString::fromStdString(boost::uuids::to_string(uuid(2)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.open." + firstId); }));
    EXPECT_FALSE(page.shows("mac.admin.person.collections.open." + secondId));
    EXPECT_TRUE(page.shows("mac.admin.person.collections.title." + secondId));
    EXPECT_TRUE(page.shows("mac.admin.person.collections.progress." + firstId));
    EXPECT_FALSE(page.shows("mac.admin.person.collections.progress." + secondId));
    page.harness.grab(QStringLiteral("admin-person-collection-rows"));

    // The first record lacks a show id but has a season, episode and title; the second has a show
    // id, a season without an episode, and an empty title.
    page.model->episodeProgress.items.set({
        AdminUserEpisodeProgress(uuid(4), std::nullopt, std::nullopt, std::nullopt, 1, 3, std::string("Pilot"),
                                 std::nullopt, std::nullopt, std::nullopt),
        AdminUserEpisodeProgress(uuid(5), uuid(15), std::nullopt, std::nullopt, 1, std::nullopt, std::string(),
                                 std::nullopt, std::nullopt, std::nullopt),
    });
    QAbstractItemModel* episodes = page.screen->episodeProgress();
    EXPECT_EQ(personRole(episodes, 0, "rowTitle").toString(), QStringLiteral("Untitled Show"));
    EXPECT_TRUE(personRole(episodes, 0, "headline").toBool());
    EXPECT_EQ(personRole(episodes, 0, "context").toString(), QStringLiteral("S1 \u00B7 E3 \u00B7 Pilot"));
    EXPECT_EQ(personRole(episodes, 1, "rowTitle").toString(), QStringLiteral("Show"));
    // Nothing is left to join to the season, so the whole context line is empty.
    EXPECT_EQ(personRole(episodes, 1, "context").toString(), QString()) << "a season alone is dropped";
    EXPECT_EQ(personRole(episodes, 1, "posterKind").toString(), QStringLiteral("libraryShow"));

    page.model->watchlistMovies.items.set({AdminUserWatchlistMovie(uuid(6), uuid(16), std::string("Heat"), std::nullopt)});
    EXPECT_EQ(personRole(page.screen->watchlistMovies(), 0, "added").toString(), QStringLiteral("Not recorded"));
    page.model->watchlistShows.items.set({AdminUserWatchlistShow(uuid(7), std::nullopt, std::nullopt, when)});
    EXPECT_EQ(personRole(page.screen->watchlistShows(), 0, "rowTitle").toString(), QStringLiteral("Untitled"));

    // One device without a label but with both dates, and one with a label and a token count but
    // no dates.
    page.model->devices.items.set({AdminUserDevice(uuid(8), std::nullopt, when, when, std::nullopt, std::nullopt),
                                   AdminUserDevice(uuid(9), std::string("iPad Pro"), std::nullopt, std::nullopt,
                                                   std::nullopt, 1234)});
    QAbstractItemModel* devices = page.screen->devices();
    EXPECT_EQ(personRole(devices, 0, "rowTitle").toString(), QStringLiteral("Unknown device"));
    EXPECT_EQ(personRole(devices, 0, "symbol").toString(), QStringLiteral("display"));
    EXPECT_EQ(personRole(devices, 0, "tokens").toString(), QStringLiteral("Not recorded"));
    EXPECT_EQ(personRole(devices, 0, "deviceId").toString(), QStringLiteral("00000000-0000-0000-0003-000000000008"));
    const QVariantList deviceDates = personRole(devices, 0, "dates").toList();
    // Devices list the last use before the creation; the sessions further down do it the other way
    // round.
    ASSERT_EQ(deviceDates.size(), 2);
    EXPECT_EQ(deviceDates[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Last used"));
    EXPECT_EQ(deviceDates[1].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Created"));
    EXPECT_EQ(personRole(devices, 1, "symbol").toString(), QStringLiteral("ipad"));
    EXPECT_EQ(personRole(devices, 1, "tokens").toString(), QStringLiteral("1,234"));
    // Missing dates are left out of the list here and do not become "Not recorded" lines.
    EXPECT_TRUE(personRole(devices, 1, "dates").toList().isEmpty());

    page.choose(AdminPersonCollection::sessions);
    // Picking the collection starts its first load, so the rows can be replaced only when that
    // load is over; otherwise its answer would overwrite them.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->sessions.hasLoadedOnce(); }));
    ASSERT_TRUE(page.waitForIdle());
    // An id that is no UUID, a valid one in capitals, and two sessions that are equal in every
    // value and have no id at all.
    page.model->sessions.items.set({
        UserSessionSummary(std::string("not-a-uuid"), std::string("PC"), std::string("2.1"), when, when, std::nullopt,
                           2, true),
        UserSessionSummary(std::string("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"), std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, 1, false),
        UserSessionSummary(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, false),
        UserSessionSummary(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, false),
    });
    QAbstractItemModel* sessions = page.screen->sessions();
    EXPECT_EQ(personRole(sessions, 0, "symbol").toString(), QStringLiteral("desktopcomputer"));
    EXPECT_EQ(personRole(sessions, 0, "historyId").toString(), QString()) << "no history for an id that is no UUID";
    const QVariantList sessionDates = personRole(sessions, 0, "dates").toList();
    ASSERT_EQ(sessionDates.size(), 2);
    EXPECT_EQ(sessionDates[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Created"));
    EXPECT_EQ(sessionDates[1].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Last used"));
    // The history id is the parsed UUID written out again, which turns the capitals into lower
    // case.
    EXPECT_EQ(personRole(sessions, 1, "historyId").toString(), QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"));
    EXPECT_FALSE(personRole(sessions, 2, "hasId").toBool());
    // With ids as keys the last two sessions could not be told apart; kept by position, they
    // remain separate.
    EXPECT_EQ(sessions->rowCount(), 4) << "two equal sessions stay two rows";
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections.current.#0"); }));
    // The session in use is marked as current, yet it may be revoked like the others.
    EXPECT_TRUE(page.item(QStringLiteral("mac.admin.person.collections.revoke.#0"))->isEnabled()) << "the current session can go";
    // The first session does have an id, but history needs a UUID, so it can be revoked but offers
    // no history.
    EXPECT_FALSE(page.shows("mac.admin.person.collections.history.#0"));
    EXPECT_TRUE(page.shows("mac.admin.person.collections.history.#1"));
    EXPECT_FALSE(page.shows("mac.admin.person.collections.revoke.#2")) << "no actions without an id";
    page.press(QStringLiteral("mac.admin.person.collections.history.#1"));
    // The route is compared by UUID value, so the spelling in capitals makes no difference.
    EXPECT_EQ(page.routes.back(), AdminNavigationRoute::analyticsUserSessionDetail(
                                      *AccountCoding::parseUUID("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE")));
    // A revocation of all sessions disables every revoke button.
    page.model->isRevokingAllSessions.set(true);
    QuickTest::pumpEvents();
    // The second row's button and the button for all sessions must both be blocked while the flag
    // is set.
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.person.collections.revoke.#1"))->isEnabled());
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.person.collections.revokeAll"))->isEnabled());
    // Set back before the picture is taken, so that it shows the buttons in their normal state.
    page.model->isRevokingAllSessions.set(false);
    page.harness.grab(QStringLiteral("admin-person-collection-session-rows"));
}

TEST(AdminPeopleSymbols, EverySymbolThePeoplePagesNameHasADrawing)
{
    // The names are written out by hand, so a symbol newly used on these pages has to be added
    // here to be covered.
    for (const char* name : {"person", "person.badge.key", "ipad", "iphone", "appletv", "desktopcomputer", "display",
                             "checkmark.circle"}) {
        EXPECT_TRUE(SymbolIcon::names().contains(QString::fromLatin1(name))) << name;
    }
}

// Uses the fixture's third argument to load the separate collection page instead of the full
// person page.
TEST(AdminPersonCollectionPage, TheWatchlistPageShowsTheCollectionsSectionAlone)
{
    PersonPageFixture page(false, false, QStringLiteral("watchlist"));
    // The browse state starts at movie progress, so the watchlist has to be chosen for the section
    // to load it.
    page.browse->collection.set(AdminPersonCollection::watchlistMovies);
    ASSERT_TRUE(page.waitForDetail());
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.collections"); }));
    // The loaded page carries the object name built from the fixture's collectionPage argument,
    // and its title is checked there.
    EXPECT_EQ(page.harness.find("mac.admin.person.watchlist")->property("title").toString(), QStringLiteral("Watchlist"));
    EXPECT_FALSE(page.shows("mac.admin.person.section")) << "no section picker";
    // One request for the watchlist's movies is what counts; the content of the answer is not
    // looked at.
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.backend.count("GET", page.detailPath + "/watchlist/movies") == 1; }));
    page.harness.grab(QStringLiteral("admin-person-watchlist-page"));
}

} // namespace
} // namespace Vantrel::Desktop
