// The admin people page offscreen over the people list model with a scripted page loader: the
// rows, search (typing sends nothing; Return and "Search" submit; "Refresh" always reloads), the
// list states, "Load more" and its "Loading…", opening a person, the keyboard path, and the
// new-person sheet over a registration model on the loopback admin server.

#include "admin_people_pages_support.h"

#include "client/personal/scripted_personalization_repository.h"
#include "desktop/admin/people/AdminPeopleScreen.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using AdminPeopleTesting::AdminBackend;

// Zero-pads n into the last group, so 7 gives an id ending in 000000000007. The same n gives the
// same id, which lets a test work out a row's object name or an expected selection without storing
// anything. n must not be negative, and it has to fit in twelve digits.
boost::uuids::uuid peopleListID(int n)
{
    // A UUID in text form has 32 hex digits and 4 hyphens; the 37th byte holds the terminating
    // null that snprintf writes.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return boost::uuids::string_generator()(std::string(text));
}

AdminUserListItem peopleListPerson(int n, std::optional<std::string> name, bool isAdmin, bool seen)
{
    User user(peopleListID(n), "person" + std::to_string(n) + "@example.com", std::move(name), isAdmin, std::nullopt,
              std::nullopt, std::nullopt);
    std::optional<Architecture::Date> lastSeen;
    if (seen) {
        // A fixed instant keeps the row the same on each run, whatever the clock says.
        lastSeen = Architecture::Date(std::chrono::seconds(1'704'467'040));
    }
    return AdminUserListItem(std::move(user), AdminUserStats(lastSeen, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt));
}

/// Page `page` of `total` people (20 a page), the first an administrator without a name who was
/// never seen.
AdminUserListPage peopleListPage(std::int64_t page, std::int64_t total)
{
    std::vector<AdminUserListItem> items;
    // Covers the half-open range of one page, cut off at the total. With 45 people, page 3 runs
    // from 40 up to min(45, 60) = 45 and holds five rows; with a total of 0 the loop does not run.
    for (std::int64_t n = (page - 1) * 20; n < std::min(total, page * 20); ++n) {
        const int index = static_cast<int>(n);
        // Index 0 occurs on page 1 alone, so the nameless administrator shows up once however many
        // pages are loaded.
        items.push_back(index == 0 ? peopleListPerson(index, std::nullopt, true, false)
                                   : peopleListPerson(index, "Person " + std::to_string(index), false, true));
    }
    // Division rounded up: 45 people give 64 / 20 = 3 pages, 40 give 59 / 20 = 2, and none give 19
    // / 20 = 0.
    const std::int64_t pages = (total + 19) / 20;
    return AdminUserListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pages, std::nullopt));
}

// The arguments of one loader call that the tests compare. An absent query means the list was
// asked for without a search, which is not the same as an empty string.
struct PeopleListCall {
    std::int64_t page;
    std::optional<std::string> query;
};

// Ties the screen to a loader that lives in the fixture: the loader records its arguments, waits
// for the gate, then fails or answers from `failure` and `total`. Because that loader captures
// `this`, the destructor has to let the model's work end before the members go.
struct PeoplePageFixture {
    // Declared first so that it is set before the members below are built and is destroyed after
    // them.
    Testing::ScopedEnvironmentVariable snapshot{"ARCHITECTURE_SNAPSHOT_TESTING", std::string("1")};
    AdminBackend backend;
    // Filled as soon as a call starts, before it waits for the gate, so a held call is already
    // counted here.
    std::vector<PeopleListCall> calls;
    // Three pages of 20, 20 and 5. The loader reads this after the gate, so a new value takes
    // effect for a call that is still held and for the ones after it.
    std::int64_t total = 45;
    /// Held pages wait for their gate.
    std::shared_ptr<ProgressTesting::Gate> gate = std::make_shared<ProgressTesting::Gate>();
    // While set, calls that pass the gate throw a network error with this text; resetting it lets
    // the next call succeed.
    std::optional<std::string> failure;
    std::shared_ptr<AdminAnalyticsUsersViewModel> model;
    std::vector<boost::uuids::uuid> selected;
    // Counts the registration models handed out, which is how a test sees that opening the sheet
    // again does not reuse the earlier model.
    std::size_t registrationsMade = 0;
    QuickTest::QuickHarness harness;
    std::unique_ptr<AdminPeopleScreen> screen;
    QQuickItem* host = nullptr;

    // With holdPages the gate stays closed, so the first load hangs until the test opens it and
    // the loading state can be looked at.
    explicit PeoplePageFixture(bool holdPages = false)
    {
        if (!holdPages) {
            gate->open();
        }
        model = backend.make<AdminAnalyticsUsersViewModel>([this] {
            return std::make_shared<AdminAnalyticsUsersViewModel>(
                [this](std::int64_t page, std::int64_t, std::optional<std::string> query) -> Architecture::Task<AdminUserListPage> {
                    // Recorded before the wait so that a test can read the page number and query
                    // of a load still in flight.
                    calls.push_back({page, query});
                    // Tests swap `gate` for a new one between loads. The local copy ties this call
                    // to the gate it started with and keeps that gate alive while the coroutine is
                    // suspended on it.
                    std::shared_ptr<ProgressTesting::Gate> held = gate;
                    co_await held->wait();
                    // Looked at after the wait, not at the start of the call, so a test can choose
                    // the outcome while the load is held.
                    if (failure) {
                        throw Architecture::AppError::network(*failure);
                    }
                    co_return peopleListPage(page, total);
                },
                environmentLookup({}));
        });
        // The fixture keeps its own reference to the model next to the screen's, so that tests can
        // read the state directly and the destructor can tell when the other owners have let go.
        screen = std::make_unique<AdminPeopleScreen>(
            model, ModelOwnership::shared,
            AdminPeopleScreen::Inputs{[this](const boost::uuids::uuid& id) { selected.push_back(id); },
                                      [this] {
                                          // Runs when the screen asks for a registration model and
                                          // builds a new one each time, so typed text cannot carry
                                          // over through a shared object.
                                          ++registrationsMade;
                                          return backend.make<AdminUserRegistrationViewModel>(
                                              [] { return std::make_shared<AdminUserRegistrationViewModel>(); });
                                      }});
        host = AdminPeopleTesting::loadPeoplePage(harness, adminPeoplePageURL, screen.get(), QStringLiteral("mac.admin.people"));
    }
    ~PeoplePageFixture()
    {
        // Lets a load that is still held run to its end. Left suspended, it could keep its
        // reference to the model and the wait below would run to its limit.
        gate->open();
        // The page was loaded with a pointer to the screen, so it has to go before the screen
        // does.
        delete host;
        QuickTest::pumpEvents();
        screen.reset();
        // The loader uses this fixture's members, so the model should have no other owner before
        // they are destroyed. The result is not checked: after two seconds the teardown goes on
        // anyway.
        QuickTest::waitFor([&] { return model.use_count() == 1; }, std::chrono::seconds(2));
        model.reset();
        QuickTest::pumpEvents();
    }

    // Gives an empty string for a missing object as well as for an empty text, so a test that
    // expects an empty text should first make sure the object exists.
    QString text(const QString& name) const
    {
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    // Rows are named after the person's id, not their position. The result is null when the list
    // has no such row.
    QObject* rowButton(int n) const
    {
        return harness.find(QStringLiteral("mac.admin.people.rowButton.") +
                            QString::fromStdString(boost::uuids::to_string(peopleListID(n))));
    }
    // The flags alone could read as idle before a load has begun, so the number of calls must be
    // reached too. The count is a lower limit: extra calls pass here, and tests that care compare
    // calls.size() afterwards.
    bool waitForIdle(std::size_t callCount)
    {
        const bool reached = QuickTest::waitFor([&] {
            return calls.size() >= callCount && !*model->isLoading && !*model->isRefreshing && !*model->isLoadingMore;
        });
        // The model can be idle before the page has caught up with it; handling the pending events
        // lets the visible items follow.
        QuickTest::pumpEvents();
        return reached;
    }
    QQuickItem* focused() { return harness.view().activeFocusItem(); }
};

// The call count carries this test: 1 after the first load, 2 after Return, still 2 after "Search"
// with the same text, and 3 after "Refresh".
TEST(AdminPeoplePage, RowsShowThePersonAndSearchIsSentOnlyOnReturnOrSearch)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_FALSE(page.calls[0].query.has_value());

    // An administrator without a name: the e-mail twice, the key symbol and the badge, no detail.
    QObject* admin = page.rowButton(0);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->property("title").toString(), QStringLiteral("person0@example.com"));
    EXPECT_EQ(admin->property("subtitle").toString(), QStringLiteral("person0@example.com"));
    EXPECT_EQ(admin->property("symbol").toString(), QStringLiteral("person.badge.key"));
    EXPECT_EQ(admin->property("badge").toString(), QStringLiteral("Admin"));
    EXPECT_EQ(admin->property("detail").toString(), QString());
    QObject* other = page.rowButton(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->property("title").toString(), QStringLiteral("Person 1"));
    EXPECT_EQ(other->property("symbol").toString(), QStringLiteral("person"));
    EXPECT_EQ(other->property("badge").toString(), QString());
    // Just the prefix is compared, so the way the date is written stays free to change.
    EXPECT_TRUE(other->property("detail").toString().startsWith(QStringLiteral("Last seen \u00B7 ")));
    // 20 of 45 people are loaded, so there is more to fetch.
    EXPECT_TRUE(page.harness.isShown("mac.admin.people.loadMore"));
    page.harness.grab(QStringLiteral("admin-people-full"));

    // Typing edits the model's text and sends nothing.
    QQuickItem* field = page.harness.findItem("mac.admin.people.search");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    page.harness.type(QStringLiteral("  ann "));
    // The model holds the text with its spaces. Trimming belongs to submitting, as the query
    // checked after Return shows.
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.model->queryInput.get() == "  ann "; }));
    QuickTest::pumpEvents();
    // Events are handled before counting, so that a load started by typing would have had the
    // chance to show up.
    EXPECT_EQ(page.calls.size(), 1u);

    // Return submits the trimmed text; "Search" with the same text reloads nothing.
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(page.waitForIdle(2));
    EXPECT_EQ(page.calls.back().query, std::optional<std::string>("ann"));
    page.harness.click(page.harness.findItem("mac.admin.people.searchButton"));
    QuickTest::pumpEvents();
    // The field still reads "  ann ", which trims to the query already applied, so no third call
    // is made.
    EXPECT_EQ(page.calls.size(), 2u);

    // "Refresh" reloads page 1 of the applied search, whatever the field holds now.
    field->forceActiveFocus();
    // The new letters go after the text already there, giving "  ann bo" while the applied search
    // is still "ann".
    page.harness.type(QStringLiteral("bo"));
    // Emits the button's signal directly, without a mouse press.
    QMetaObject::invokeMethod(page.harness.findItem("mac.admin.people.refresh"), "clicked");
    ASSERT_TRUE(page.waitForIdle(3));
    EXPECT_EQ(page.calls.back().page, 1);
    EXPECT_EQ(page.calls.back().query, std::optional<std::string>("ann"));
    EXPECT_EQ(page.text("mac.admin.people.search"), QStringLiteral("  ann bo"));

    // A row opens its person.
    QMetaObject::invokeMethod(page.rowButton(1), "clicked");
    EXPECT_EQ(page.selected, std::vector{peopleListID(1)});
}

// Walks through all three pages of 45 people: the first held at the gate, the second held at a new
// gate, the third let straight through.
TEST(AdminPeoplePage, LoadMoreGivesWayToLoadingWhileAPageLoadsAndGoesAfterTheLast)
{
    PeoplePageFixture page(true);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.status.loading"); }));
    EXPECT_FALSE(page.harness.isShown("mac.admin.people.loadMore"));
    page.harness.grab(QStringLiteral("admin-people-loading"));
    page.gate->open();
    ASSERT_TRUE(page.waitForIdle(1));

    // The loader takes its gate when a call starts, so the closed one must be in place before the
    // button is pressed. The first load is already over and does not need the old gate.
    page.gate = std::make_shared<ProgressTesting::Gate>();
    QMetaObject::invokeMethod(page.harness.findItem("mac.admin.people.loadMore"), "clicked");
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.people.loadingMore"); }));
    EXPECT_FALSE(page.harness.isShown("mac.admin.people.loadMore"));
    // Readable while the load hangs, because the call is recorded ahead of the wait.
    EXPECT_EQ(page.calls.back().page, 2);
    page.gate->open();
    ASSERT_TRUE(page.waitForIdle(2));
    // 40 of 45 people are loaded now, so the button comes back for the last five.
    EXPECT_TRUE(page.harness.isShown("mac.admin.people.loadMore"));
    EXPECT_FALSE(page.harness.isShown("mac.admin.people.loadingMore"));

    // The second gate is still open, so this load is not held.
    QMetaObject::invokeMethod(page.harness.findItem("mac.admin.people.loadMore"), "clicked");
    ASSERT_TRUE(page.waitForIdle(3));
    EXPECT_EQ(page.model->users->size(), 45u);
    EXPECT_FALSE(page.harness.isShown("mac.admin.people.loadMore")) << "no page after the last";
}

TEST(AdminPeoplePage, AFailureShowsThePlainErrorWithRetryAndAnEmptyListShowsNoResults)
{
    PeoplePageFixture page(true);
    // Set while the first load is held, which makes that very load fail. The tags are there to
    // show whether the page treats the message as markup.
    page.failure = "Server <b>down</b>";
    page.gate->open();
    ASSERT_TRUE(page.waitForIdle(1));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.status.error"); }));
    QObject* error = page.harness.find("mac.admin.status.errorText");
    ASSERT_NE(error, nullptr);
    // The tags must survive in the text, and the plain format checked next makes them appear as
    // characters instead of bold type.
    EXPECT_NE(error->property("text").toString().indexOf(QStringLiteral("<b>down</b>")), -1);
    EXPECT_EQ(error->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("admin-people-failed"));

    // Both values are changed before the retry, which then succeeds with zero rows and zero pages
    // and so leads to the empty state.
    page.failure.reset();
    page.total = 0;
    page.harness.click(page.harness.findItem("mac.admin.status.retry"));
    ASSERT_TRUE(page.waitForIdle(2));
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.status.empty"); }));
    EXPECT_FALSE(page.harness.isShown("mac.admin.people.loadMore"));
    page.harness.grab(QStringLiteral("admin-people-empty"));
}

// Starts in the search field and presses Tab four times: three stops in the bar, then the first
// row.
TEST(AdminPeoplePage, TheKeyboardReachesTheSearchBarAndTheRowsInOrder)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    page.harness.findItem("mac.admin.people.search")->forceActiveFocus();
    std::vector<QString> order;
    for (int step = 0; step < 4; ++step) {
        page.harness.pressKey(Qt::Key_Tab);
        // An empty name stands in for missing focus, so a broken chain appears as a mismatch in
        // the comparison below and not as a crash.
        order.push_back(page.focused() ? page.focused()->objectName() : QString());
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("mac.admin.people.searchButton"),
                                           QStringLiteral("mac.admin.people.newPerson"),
                                           QStringLiteral("mac.admin.people.refresh"),
                                           QStringLiteral("mac.admin.people.rowButton.") +
                                               QString::fromStdString(boost::uuids::to_string(peopleListID(0)))}));
    // Space on the focused row opens its person.
    page.harness.pressKey(Qt::Key_Space);
    EXPECT_TRUE(QuickTest::waitFor([&] { return page.selected == std::vector{peopleListID(0)}; }));
}

/// The open sheet's form fields, found by key.
QQuickItem* newPersonField(PeoplePageFixture& page, const char* key)
{
    return page.harness.findItem(QStringLiteral("mac.admin.createPerson.") + QLatin1String(key));
}

// Typed text joins what the field already holds, so a second call with "8" turns "1234567" into
// "12345678". The function returns void because ASSERT_NE requires it, and a failed assertion
// leaves this helper, not the calling test.
void newPersonType(PeoplePageFixture& page, const char* key, const QString& text)
{
    QQuickItem* field = newPersonField(page, key);
    ASSERT_NE(field, nullptr) << key;
    field->forceActiveFocus();
    page.harness.type(text);
}

// The registration model exists as soon as the screen opens it, while the form may appear later.
// Both are needed before a test can type into the sheet.
bool newPersonSheetOpen(PeoplePageFixture& page)
{
    return page.screen->registration() != nullptr && page.harness.isShown("mac.admin.createPerson.form");
}

// Opens the sheet twice. The first visit ends untouched and closes at once; the second has a draft
// and goes through the question, once from Escape and once from the Cancel button.
TEST(AdminPeopleNewPersonSheet, OpensEmptyEveryTimeAndAsksBeforeDiscardingADraft)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    page.harness.click(page.harness.findItem("mac.admin.people.newPerson"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonSheetOpen(page); }));
    QQuickItem* create = newPersonField(page, "create");
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->isEnabled()) << "an empty form cannot be sent";
    EXPECT_FALSE(page.harness.isShown("mac.admin.createPerson.validation")) << "no advice before typing";
    page.harness.grab(QStringLiteral("admin-people-new-person-empty"));

    // Nothing typed: Escape closes at once.
    newPersonField(page, "email")->forceActiveFocus();
    // The focus was put in the e-mail field first so that the key press lands inside the sheet.
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->registration() == nullptr; }));
    EXPECT_FALSE(page.harness.isShown("mac.admin.createPerson.discard"));

    // A lone space is a draft: Escape asks; "Keep editing" keeps it; "Discard" closes.
    page.harness.click(page.harness.findItem("mac.admin.people.newPerson"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonSheetOpen(page); }));
    EXPECT_EQ(newPersonField(page, "email")->property("text").toString(), QString()) << "a new form each time";
    // A display name alone is enough to count as a draft, and it also brings up the validation
    // line, since both required fields are still empty.
    newPersonType(page, "displayName", QStringLiteral("Ann"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.createPerson.validation"); }));
    EXPECT_EQ(page.text("mac.admin.createPerson.validation"), QStringLiteral("Email and password are required."));
    page.harness.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.createPerson.discard.confirm"); }));
    page.harness.grab(QStringLiteral("admin-people-new-person-discard"));
    page.harness.click(page.harness.findItem("mac.admin.createPerson.discard.cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.harness.isShown("mac.admin.createPerson.discard.confirm"); }));
    EXPECT_TRUE(newPersonSheetOpen(page));
    EXPECT_EQ(newPersonField(page, "displayName")->property("text").toString(), QStringLiteral("Ann"));
    // The Cancel button has to ask the same question as Escape.
    page.harness.click(newPersonField(page, "cancel"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.harness.isShown("mac.admin.createPerson.discard.confirm"); }));
    page.harness.click(page.harness.findItem("mac.admin.createPerson.discard.confirm"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->registration() == nullptr; }));
    EXPECT_EQ(page.backend.count("POST", "/api/admin/users"), 0u) << "discarding sends nothing";
    // One model for each opening; choosing to keep editing did not ask for another.
    EXPECT_EQ(page.registrationsMade, 2u);
}

TEST(AdminPeopleNewPersonSheet, ShowPasswordsChangesOnlyHowThePasswordsShow)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    page.screen->openRegistration();
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonSheetOpen(page); }));
    newPersonType(page, "password", QStringLiteral("secret12"));
    QQuickItem* password = newPersonField(page, "password");
    QQuickItem* toggle = newPersonField(page, "showPasswords");
    ASSERT_NE(toggle, nullptr);
    // In Qt Quick, echo mode 2 is Password and 0 is Normal.
    EXPECT_EQ(password->property("echoMode").toInt(), 2) << "masked";
    auto spoken = [&] { return toggle->property("accessibleValue").toString(); };
    EXPECT_EQ(spoken(), QStringLiteral("Off"));
    page.harness.click(toggle);
    ASSERT_TRUE(QuickTest::waitFor([&] { return password->property("echoMode").toInt() == 0; }));
    // One toggle governs both password fields.
    EXPECT_EQ(newPersonField(page, "passwordConfirmation")->property("echoMode").toInt(), 0);
    EXPECT_EQ(spoken(), QStringLiteral("On"));
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("secret12"));
    // Showing the characters must not drop this hint, which tells input methods that the text is
    // sensitive and should not be kept in a dictionary.
    EXPECT_NE(password->property("inputMethodHints").toInt() & Qt::ImhSensitiveData, 0);
    page.harness.click(toggle);
    ASSERT_TRUE(QuickTest::waitFor([&] { return password->property("echoMode").toInt() == 2; }));
    // Read from the registration model after switching on and off again, to show that the value
    // itself was not touched.
    EXPECT_EQ(page.screen->registration()->password(), QStringLiteral("secret12"));
}

// The first Return starts the creation and the second arrives while it runs. One POST, one reload
// and one closing show that the second had no effect.
TEST(AdminPeopleNewPersonSheet, TwoReturnsCreateOnePersonReloadTheListOnceAndCloseOnce)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    int closings = 0;
    // The signal also comes when a registration opens, so a change counts as a closing when no
    // registration is left afterwards.
    QObject::connect(page.screen.get(), &AdminPeopleScreen::registrationChanged, [&] {
        closings += page.screen->registration() == nullptr ? 1 : 0;
    });
    page.screen->openRegistration();
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonSheetOpen(page); }));
    // A distinctive value that can be searched for in the request body and in the log lines
    // without matching other text.
    const QString canary = QStringLiteral("canary-Pa55word");
    newPersonType(page, "email", QStringLiteral("New@Example.com"));
    newPersonType(page, "displayName", QStringLiteral("New Person"));
    newPersonType(page, "password", canary);
    newPersonType(page, "passwordConfirmation", canary);
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonField(page, "create")->isEnabled(); }));
    page.harness.grab(QStringLiteral("admin-people-new-person-filled"));
    // The server answers slowly, so both Returns arrive before the creation ends.
    page.backend.admin.delay("POST", "/api/admin/users", std::chrono::milliseconds(300));
    page.harness.pressKey(Qt::Key_Return);
    page.harness.pressKey(Qt::Key_Return);
    // The longer limit leaves room for the delayed answer and for what follows it.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.screen->registration() == nullptr; }, std::chrono::seconds(10)));
    QuickTest::pumpEvents();
    EXPECT_EQ(page.backend.count("POST", "/api/admin/users"), 1u);
    // The first load and the reload after the creation.
    EXPECT_EQ(page.calls.size(), 2u) << "one reload of the list";
    EXPECT_EQ(closings, 1);

    // The password went into the registration's body only.
    const auto posts = page.backend.api.server.requests("POST", "/api/admin/users");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].body.find(canary.toStdString()), std::string::npos);
    EXPECT_NE(posts[0].body.find("new@example.com"), std::string::npos);
    for (const std::string& line : page.backend.logger->lines()) {
        EXPECT_EQ(line.find(canary.toStdString()), std::string::npos) << line;
    }
}

// First a password of seven characters, which is stopped in the form, then one of eight, which is
// sent and refused by the server.
TEST(AdminPeopleNewPersonSheet, ARefusedCreationKeepsTheSheetOpenWithTheErrorAndTheTypedValues)
{
    PeoplePageFixture page;
    ASSERT_TRUE(page.waitForIdle(1));
    page.backend.admin.failWith("POST", "/api/admin/users", 404, R"({"error":true,"reason":"Not Found"})");
    page.screen->openRegistration();
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonSheetOpen(page); }));
    newPersonType(page, "email", QStringLiteral("ann@example.com"));
    newPersonType(page, "password", QStringLiteral("1234567"));
    newPersonType(page, "passwordConfirmation", QStringLiteral("1234567"));
    ASSERT_TRUE(QuickTest::waitFor([&] {
        return page.text("mac.admin.createPerson.validation") == QStringLiteral("Password must be at least 8 characters.");
    }));
    EXPECT_FALSE(newPersonField(page, "create")->isEnabled());
    // The focus is still in the confirmation field, so Return would submit if the disabled button
    // did not hold it back.
    page.harness.pressKey(Qt::Key_Return);
    QuickTest::pumpEvents();
    EXPECT_EQ(page.backend.count("POST", "/api/admin/users"), 0u) << "Return presses Create only while enabled";

    // Both fields gain a character and become "12345678". Between the two calls they differ, which
    // is why the test waits for the button afterwards.
    newPersonType(page, "password", QStringLiteral("8"));
    newPersonType(page, "passwordConfirmation", QStringLiteral("8"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return newPersonField(page, "create")->isEnabled(); }));
    page.harness.click(newPersonField(page, "create"));
    // A null string means there is no error. The registration is dereferenced here, so the sheet
    // has to be open still.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !page.screen->registration()->errorMessage().isNull(); }));
    QuickTest::pumpEvents();
    // The list's own status uses the same object name, so the search is limited to the sheet's
    // status item.
    QQuickItem* errorText = QuickTest::findInside(page.harness.findItem("mac.admin.createPerson.status"),
                                                  QStringLiteral("mac.admin.status.errorText"));
    ASSERT_NE(errorText, nullptr);
    EXPECT_TRUE(errorText->isVisible());
    EXPECT_NE(errorText->property("text").toString().indexOf(QStringLiteral("needs an update")), -1);
    EXPECT_TRUE(newPersonSheetOpen(page));
    EXPECT_EQ(newPersonField(page, "email")->property("text").toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(page.calls.size(), 1u) << "the list is not reloaded";
    EXPECT_TRUE(newPersonField(page, "create")->isEnabled()) << "the person can try again";
    page.harness.grab(QStringLiteral("admin-people-new-person-failed"));
}

} // namespace
} // namespace Vantrel::Desktop
