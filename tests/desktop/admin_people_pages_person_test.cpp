// The admin person page offscreen over the person's model on the loopback admin server: the
// heading, the section picker (the browse state only), the activity card's links and counters,
// the account form's states and its discard confirmation, the security cards' titles, roles and
// disabling, and the collections section's loading rule, paging, revocations and rows.

#include "admin_people_pages_support.h"

#include "desktop/admin/people/AdminPersonScreen.h"
#include "shell/admin/MacAdminBrowseState.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using AdminPeopleTesting::AdminBackend;

struct PersonPageFixture {
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AdminBackend backend;
    std::string id;
    std::string detailPath;
    std::mutex lock;
    std::condition_variable released;
    bool held = false;
    int detailStatus = 200;
    std::string statsJSON = R"({"movieProgressCount":1234,"showProgressCount":0})";
    std::shared_ptr<AdminAnalyticsUserDetailViewModel> model;
    std::shared_ptr<MacAdminBrowseState> browse =
        std::make_shared<MacAdminBrowseState>(false, std::string(), AdminPersonCollection::movieProgress);
    std::vector<AdminNavigationRoute> routes;
    std::vector<std::optional<AdminPersonCollection>> focused;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminPersonScreen> screen;
    QQuickItem* host = nullptr;

    explicit PersonPageFixture(bool holdDetail = false, bool isAdmin = false) : held(holdDetail)
    {
        id = backend.admin.addPerson("ann@example.com", isAdmin);
        backend.admin.addSession(id, "11111111-2222-3333-4444-555555555555");
        detailPath = "/api/admin/analytics/users/" + id;
        backend.api.server.onHandler("GET", detailPath, [this](const Testing::RecordedRequest&) {
            std::unique_lock guard(lock);
            released.wait_for(guard, std::chrono::seconds(10), [&] { return !held; });
            if (detailStatus != 200) {
                return Testing::ScriptedReply::json(R"({"error":true,"reason":"Detail <i>gone</i>"})", detailStatus);
            }
            const std::string user = R"({"id":")" + id + R"(","email":"ann@example.com","isAdmin":)" +
                                     (backend.admin.hasPerson(id) && isAdministrator() ? "true" : "false") + "}";
            return Testing::ScriptedReply::json(R"({"user":)" + user + R"(,"stats":)" + statsJSON + "}");
        });
        model = backend.make<AdminAnalyticsUserDetailViewModel>([this] {
            return std::make_shared<AdminAnalyticsUserDetailViewModel>(*AccountCoding::parseUUID(id),
                                                                       AdminPeopleTesting::peopleMemorySessionStore(),
                                                                       environmentLookup({}));
        });
        administrator = isAdmin;
        screen = std::make_unique<AdminPersonScreen>(
            model, ModelOwnership::shared,
            AdminPersonScreen::Inputs{browse, [this](const AdminNavigationRoute& route) { routes.push_back(route); },
                                      {},
                                      [this](std::optional<AdminPersonCollection> c) { focused.push_back(c); }});
        host = AdminPeopleTesting::loadPeoplePage(harness, adminPersonPageURL, screen.get(), QStringLiteral("mac.admin.person"));
    }
    ~PersonPageFixture()
    {
        release();
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    bool administrator = false;
    bool isAdministrator() const { return administrator; }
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
    QString value(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("value").toString() : QString();
    }
    void press(const QString& name) { QMetaObject::invokeMethod(item(name), "clicked"); }
    void typeInto(const QString& name, const QString& text)
    {
        QQuickItem* field = item(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->forceActiveFocus();
        harness.type(text);
        QuickTest::pumpEvents();
    }
    void pickSection(const char* section)
    {
        screen->setSection(QString::fromLatin1(section));
        QuickTest::waitFor([&] { return screen->section() == QLatin1String(section); });
        QuickTest::pumpEvents();
    }
};

TEST(AdminPersonPage, ShowsTheHeadingCountersAndLinksOnceTheDetailArrives)
{
    PersonPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.shows("mac.admin.person.name"));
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
    EXPECT_EQ(counter(0), QStringLiteral("1,234"));
    EXPECT_EQ(counter(1), QStringLiteral("0"));
    EXPECT_EQ(counter(2), QStringLiteral("Not recorded"));
    EXPECT_EQ(counter(3), QStringLiteral("Not recorded"));
    EXPECT_NE(page.screen->statistics().indexOf(QStringLiteral("movieProgressCount")), -1);
    EXPECT_FALSE(page.shows("mac.admin.person.deleted"));
    page.harness.grab(QStringLiteral("admin-person-full"));

    for (const char* link : {"progress", "watchlist", "sessionHistory", "playbackHistory"}) {
        page.press(QStringLiteral("mac.admin.person.") + QLatin1String(link));
    }
    const boost::uuids::uuid person = page.model->userID;
    EXPECT_EQ(page.routes, (std::vector<AdminNavigationRoute>{
                               AdminNavigationRoute::analyticsUserProgress(person),
                               AdminNavigationRoute::analyticsUserWatchlist(person),
                               AdminNavigationRoute::analyticsUserHistory(person),
                               AdminNavigationRoute::analyticsPlaybacks(person, std::nullopt, std::nullopt)}));
}

TEST(AdminPersonPage, AFailedLoadShowsThePlainErrorAndRetryLoadsAgain)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    {
        const std::lock_guard guard(page.lock);
        page.detailStatus = 500;
    }
    page.screen->refreshDetail();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->detailErrorMessage->has_value(); }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.error"); }));
    EXPECT_EQ(page.harness.find("mac.admin.status.errorText")->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("admin-person-failed"));
    const std::size_t before = page.backend.count("GET", page.detailPath);
    page.press(QStringLiteral("mac.admin.status.retry"));
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.backend.count("GET", page.detailPath) > before; }));
}

TEST(AdminPersonPage, ThePickerWritesTheBrowseStateAndASectionBuiltAnewHasItsDialogsClosed)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    ASSERT_TRUE(page.shows("mac.admin.person.account"));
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

TEST(AdminPersonAccountSection, EditingCancelsAtOnceWithoutChangesAndAsksWithThem)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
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
    EXPECT_FALSE(page.screen->hasUnsavedAccountChanges());
    page.press(QStringLiteral("mac.admin.person.account.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !*page.model->isEditingAccount; }));

    // A change asks; "Keep editing" keeps the text; "Discard" restores the stored values.
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.displayNameInput"); }));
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
    EXPECT_EQ(page.model->displayNameInput.get(), "");
    EXPECT_EQ(page.backend.count("PATCH", "/api/admin/users/" + page.id), 0u);
}

TEST(AdminPersonAccountSection, SaveIsOfferedOnlyWithoutAdviceAndSendsTheChangedFieldWithItsToast)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    page.press(QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.profileImageURLInput"); }));
    page.typeInto(QStringLiteral("mac.admin.person.account.profileImageURLInput"), QStringLiteral("/tmp/x.png"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.validation"); }));
    EXPECT_FALSE(page.item(QStringLiteral("mac.admin.person.account.save"))->isEnabled());
    page.harness.grab(QStringLiteral("admin-person-account-invalid"));
    page.model->profileImageURLInput.set("");
    page.typeInto(QStringLiteral("mac.admin.person.account.displayNameInput"), QStringLiteral("Ann"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.item(QStringLiteral("mac.admin.person.account.save"))->isEnabled(); }));
    EXPECT_FALSE(page.shows("mac.admin.person.account.validation"));
    page.press(QStringLiteral("mac.admin.person.account.save"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->toastMessage.get() == std::optional<std::string>("User account updated"); }));
    const auto patches = page.backend.api.server.requests("PATCH", "/api/admin/users/" + page.id);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_NE(patches[0].body.find(R"("displayName":"Ann")"), std::string::npos) << patches[0].body;
    EXPECT_EQ(patches[0].body.find("email"), std::string::npos) << patches[0].body;
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.account.toast"); }));

    // Another section shows the same toast.
    page.pickSection("security");
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.text("mac.admin.person.security.toast") == QStringLiteral("User account updated"); }));
}

TEST(AdminPersonSecuritySection, TheAccessButtonAndItsConfirmationFollowTheAdministratorFlag)
{
    for (const bool isAdmin : {false, true}) {
        SCOPED_TRACE(isAdmin ? "administrator" : "member");
        PersonPageFixture page(false, isAdmin);
        ASSERT_TRUE(page.waitForDetail());
        page.pickSection("security");
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.access"); }));
        EXPECT_EQ(page.text("mac.admin.person.security.access"),
                  isAdmin ? QStringLiteral("Revoke admin access") : QStringLiteral("Grant admin access"));
        EXPECT_EQ(page.harness.find("mac.admin.person.security.roleDialog")->property("destructive").toBool(), isAdmin);
        page.press(QStringLiteral("mac.admin.person.security.access"));
        ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.roleDialog.confirm"); }));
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

TEST(AdminPersonSecuritySection, RunningOperationsDisableTheirButtonsAsTheTableSays)
{
    PersonPageFixture page;
    ASSERT_TRUE(page.waitForDetail());
    page.pickSection("security");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.person.security.access"); }));
    page.typeInto(QStringLiteral("mac.admin.person.security.newPasswordInput"), QStringLiteral("1234567"));
    page.typeInto(QStringLiteral("mac.admin.person.security.confirmNewPasswordInput"), QStringLiteral("1234567"));
    const auto enabled = [&](const char* name) {
        return page.item(QStringLiteral("mac.admin.person.security.") + QLatin1String(name))->isEnabled();
    };
    EXPECT_FALSE(enabled("reset")) << "7 characters";
    page.typeInto(QStringLiteral("mac.admin.person.security.newPasswordInput"), QStringLiteral("8"));
    EXPECT_FALSE(enabled("reset")) << "fields differ";
    page.typeInto(QStringLiteral("mac.admin.person.security.confirmNewPasswordInput"), QStringLiteral("8"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return enabled("reset"); }));
    EXPECT_EQ(page.item(QStringLiteral("mac.admin.person.security.newPasswordInput"))->property("echoMode").toInt(), 2);

    struct Row {
        const char* running;
        bool access, reset, remove;
    };
    for (const Row& row : {Row{"access", false, false, false}, Row{"deletion", false, false, false},
                           Row{"reset", true, false, true}, Row{"none", true, true, true}}) {
        SCOPED_TRACE(row.running);
        const std::string running = row.running;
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

TEST(AdminPersonSecuritySection, WithoutADetailEveryButtonWorksAndConfirmingDoesNothing)
{
    PersonPageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows("mac.admin.status.loading"); }));
    // The section is built over a model that has no detail yet.
    page.screen->setSection(QStringLiteral("security"));
    QQmlComponent component(&page.harness.engine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPersonSecurity.qml")));
    std::unique_ptr<QObject> section(component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(page.screen.get())}}));
    ASSERT_NE(section, nullptr) << component.errorString().toStdString();
    auto* sectionItem = qobject_cast<QQuickItem*>(section.get());
    sectionItem->setParentItem(page.harness.view().contentItem());
    sectionItem->setWidth(800);
    QuickTest::pumpEvents();
    QQuickItem* access = QuickTest::findInside(sectionItem, QStringLiteral("mac.admin.person.security.access"));
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->property("text").toString(), QStringLiteral("Grant admin access"));
    EXPECT_TRUE(access->isEnabled());
    EXPECT_TRUE(QuickTest::findInside(sectionItem, QStringLiteral("mac.admin.person.security.delete"))->isEnabled());
    QObject* dialog = section->findChild<QObject*>(QStringLiteral("mac.admin.person.security.deleteDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("lines").toStringList().value(0), QString()) << "an empty e-mail line";
    QMetaObject::invokeMethod(dialog, "confirmed");
    QuickTest::pumpEvents();
    EXPECT_EQ(page.backend.count("DELETE", "/api/admin/users/" + page.id), 0u);
    EXPECT_TRUE(page.backend.admin.hasPerson(page.id));
    section.reset();
    page.release();
}

} // namespace
} // namespace Vantrel::Desktop
