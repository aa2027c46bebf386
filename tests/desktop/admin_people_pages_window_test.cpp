// The people pages end to end in the real library window: a signed-in administrator's console over
// the real models, the admin use case and the remote admin repository on the loopback admin
// server. Search, a person's account edit, administrator access, a password reset and the
// deletion that leaves the person's pages; then a new person created from the people page. A
// library title in a person's collections opens in the library.

#include "PlayedApplication.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/window/MacWindowAction.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AdminPeopleWindowTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;

// Waits up to 20 seconds for an item that both exists and is visible. The item is looked up again
// on each try, because pages come and go while the window navigates and a pointer kept from an
// earlier try could be stale. A timeout gives false rather than a test failure, so the caller
// decides what it means.
bool peopleWindowShows(PlayedApplication& app, const QString& name)
{
    return QuickTest::waitFor([&] { return app.item(name) != nullptr && app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

/// Waits until nothing named `name` is shown (the item is gone or hidden).
bool peopleWindowHides(PlayedApplication& app, const QString& name)
{
    // The null test has to come first: a page that has been destroyed leaves no item to ask, and
    // absence counts as hidden here.
    return QuickTest::waitFor([&] { return app.item(name) == nullptr || !app.item(name)->isVisible(); },
                              std::chrono::seconds(20));
}

// Emits the item's `clicked` by name instead of sending a mouse event, so the item need not be
// scrolled into view. The signal fires even on a disabled button, which is why the tests wait for
// `isEnabled()` before pressing one that depends on a filled form. The ASSERT ends only this
// helper, not the calling test.
void peopleWindowPress(PlayedApplication& app, const QString& name)
{
    QQuickItem* target = app.item(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    // The name is resolved at run time and the result is not checked, so an item without `clicked`
    // shows up as a timeout in the caller's next wait.
    QMetaObject::invokeMethod(target, "clicked");
    QuickTest::pumpEvents();
}

// Types into a field through the window, one key click for each character. Text already in the
// field is not cleared first, and the text has to be ASCII because each character is narrowed with
// `toLatin1()`.
void peopleWindowType(PlayedApplication& app, const QString& name, const QString& text)
{
    QQuickItem* field = app.item(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    // The window sends keys to the item with active focus, so without this the text would land in
    // whichever field was used last.
    field->forceActiveFocus();
    for (const QChar c : text) {
        QTest::keyClick(app.window(), c.toLatin1());
    }
    QuickTest::pumpEvents();
}

// Reads the search text from a recorded list request. A missing parameter and an empty one both
// give "", which the roster treats as no filter.
std::string peopleWindowQuery(const Testing::RecordedRequest& request)
{
    for (const auto& [key, value] : request.query) {
        if (key == "query") {
            return value;
        }
    }
    return {};
}

/// Signs the administrator in and opens the console's people list; the console, or none.
std::shared_ptr<MacAdminNavigationViewModel> peopleWindowOpenList(PlayedApplication& app)
{
    // Each step waits for the item that the next one touches, and any failure ends in null, which
    // the tests assert on.
    if (!app.signIn() || !peopleWindowShows(app, QStringLiteral("mac.sidebar.admin"))) {
        return nullptr;
    }
    app.click(app.item(QStringLiteral("mac.sidebar.admin")));
    if (!peopleWindowShows(app, QStringLiteral("mac.admin.overview"))) {
        return nullptr;
    }
    // Looked up only once the overview is showing. The tests keep this model to compare its path
    // with what the window shows.
    std::shared_ptr<MacAdminNavigationViewModel> console = Desktop::existingAdminConsoleModel(*app.state().window());
    if (!console) {
        return nullptr;
    }
    // The people route is submitted to the model directly instead of being clicked, with the
    // context id taken from that same console.
    console->submitAction(MacAdminNavigationAction::select(AdminNavigationRoute::analyticsUsers(), console->contextID()));
    return peopleWindowShows(app, QStringLiteral("mac.admin.people")) ? console : nullptr;
}

/// The people the list and detail endpoints show: those the admin server still has.
struct PeopleRoster {
    // Asked again for each list request, so a person deleted through the API drops out of the next
    // answer although `people` still holds the entry.
    Testing::AdminAPIServer& admin;
    std::vector<std::pair<std::string, std::string>> people; // id, e-mail

    // Joins the strings without escaping, so ids and e-mails must hold no quotes or backslashes.
    // `isAdmin` is fixed at false: a granted role is checked through its request, not through
    // these answers.
    std::string userJSON(const std::pair<std::string, std::string>& person) const
    {
        return R"({"id":")" + person.first + R"(","email":")" + person.second + R"(","isAdmin":false})";
    }
    // Call this after filling `people`. The list handler reads the vector on each request, but a
    // detail handler is registered only for the people present now.
    void serve(Testing::FakeServer& server)
    {
        server.onHandler("GET", "/api/admin/analytics/users", [this](const Testing::RecordedRequest& request) {
            const std::string query = peopleWindowQuery(request);
            std::string items;
            std::size_t count = 0;
            for (const auto& person : people) {
                if (admin.hasPerson(person.first) && person.second.find(query) != std::string::npos) {
                    // The comma goes before each entry except the first, when `items` is still
                    // empty. The inner parentheses build a std::string first, since two character
                    // literals cannot be added.
                    items += (items.empty() ? "" : ",") + (R"({"user":)" + userJSON(person) + R"(,"stats":{}})");
                    ++count;
                }
            }
            return Testing::ScriptedReply::json(R"({"items":[)" + items + R"(],"metadata":{"page":1,"per":20,"total":)" +
                                                std::to_string(count) + "}}");
        });
        for (const auto& person : people) {
            // `person` is captured as a copy, so the handler does not hang on the loop's reference
            // into the vector.
            server.onHandler("GET", "/api/admin/analytics/users/" + person.first, [this, person](const Testing::RecordedRequest&) {
                return Testing::ScriptedReply::json(R"({"user":)" + userJSON(person) + R"(,"stats":{}})");
            });
        }
    }
};

// Runs as one session in which each step starts from the page and server state left by the one
// before, so the steps cannot be reordered freely. Most of them use ASSERT, because going on from
// the wrong page would only produce misleading failures.
TEST(AdminPeopleWindow, SearchEditGrantResetAndDeleteAPersonThenCreateOne)
{
    PlayedApplication app;
    // Has to be set before `peopleWindowOpenList`, which performs the sign-in.
    app.signInAsAdministrator = true;
    Testing::AdminAPIServer admin(app.server);
    admin.allowAdministratorToken("played-access-token");
    PeopleRoster roster{admin, {}};
    // The id returned by `addPerson` is what the request paths, the row names and the expected
    // route are built from.
    roster.people.push_back({admin.addPerson("ann@example.com", false), "ann@example.com"});
    roster.people.push_back({admin.addPerson("bob@example.com", false), "bob@example.com"});
    roster.serve(app.server);
    const std::string ann = roster.people[0].first;
    const std::shared_ptr<MacAdminNavigationViewModel> console = peopleWindowOpenList(app);
    ASSERT_NE(console, nullptr);

    // Search "ann": the list request carries the query, and Ann's row opens her page.
    peopleWindowType(app, QStringLiteral("mac.admin.people.search"), QStringLiteral("ann"));
    QTest::keyClick(app.window(), Qt::Key_Return);
    // The whole query is compared, so a request for "a" or "an" sent while typing would not end
    // the wait.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        for (const auto& request : app.server.requests("GET", "/api/admin/analytics/users")) {
            if (peopleWindowQuery(request) == "ann") {
                return true;
            }
        }
        return false;
    }));
    // Row names carry the id in lower case, while the request paths below use it as the server
    // gave it.
    const QString row = QStringLiteral("mac.admin.people.rowButton.") + QString::fromStdString(ann).toLower();
    ASSERT_TRUE(peopleWindowShows(app, row));
    // Bob's row, shown by the unfiltered list, goes once the answer to "ann" is in.
    ASSERT_TRUE(peopleWindowHides(app, QStringLiteral("mac.admin.people.rowButton.") +
                                           QString::fromStdString(roster.people[1].first).toLower()));
    QuickTest::grab(*app.window(), QStringLiteral("admin-people-window-search"));
    peopleWindowPress(app, row);
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.name")));
    // Both sides hold parsed UUIDs, so the letter case of the id text plays no part here.
    EXPECT_EQ(console->path().back(), AdminNavigationRoute::analyticsUserDetail(*AccountCoding::parseUUID(ann)));

    // Edit the display name and save: one update with only that field.
    peopleWindowPress(app, QStringLiteral("mac.admin.person.account.edit"));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.account.displayNameInput")));
    peopleWindowType(app, QStringLiteral("mac.admin.person.account.displayNameInput"), QStringLiteral("Ann"));
    // Save must become enabled by the typed change itself; `peopleWindowPress` would emit the
    // signal either way.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.admin.person.account.save"))->isEnabled(); }));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.account.save"));
    const std::string personPath = "/api/admin/users/" + ann;
    // Asserting the count also guards the next line, which takes element 0 of the matching
    // requests.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("PATCH", personPath) == 1; }, std::chrono::seconds(10)));
    const std::string patch = app.server.requests("PATCH", personPath)[0].body;
    EXPECT_NE(patch.find(R"("displayName":"Ann")"), std::string::npos) << patch;
    // A plain substring search, so the body fails with any key or value that contains "email",
    // even one that is unchanged.
    EXPECT_EQ(patch.find("email"), std::string::npos) << patch;
    // The count above proves only that the request arrived. The toast is the page's own sign,
    // waited for before the section is changed.
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.account.toast")));

    // Grant administrator access through its confirmation.
    QMetaObject::invokeMethod(app.item(QStringLiteral("mac.admin.person.section")), "picked", Q_ARG(QString, QStringLiteral("security")));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.security.access")));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.access"));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.security.roleDialog.confirm")));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.roleDialog.confirm"));
    // The name edit already sent a PATCH to `personPath` itself; the suffix tells this request
    // apart from it.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("PATCH", personPath + "/admin") == 1; }, std::chrono::seconds(10)));

    // Reset the password: the canary goes only into the reset's body.
    const QString canary = QStringLiteral("canaryPass99");
    peopleWindowType(app, QStringLiteral("mac.admin.person.security.newPasswordInput"), canary);
    peopleWindowType(app, QStringLiteral("mac.admin.person.security.confirmNewPasswordInput"), canary);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.admin.person.security.reset"))->isEnabled(); }));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.reset"));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.security.passwordDialog.confirm")));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.passwordDialog.confirm"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.server.count("POST", personPath + "/password/reset") == 1; },
                                   std::chrono::seconds(10)));
    // Goes through every request recorded so far and checks both directions: the reset must
    // contain the canary (true equals true) and all others must not (false equals false). An
    // account PATCH carrying it would give true against false and fail. This has to stay ahead of
    // the "New person" step, which types the same canary into a registration.
    for (const Testing::RecordedRequest& request : app.server.requests()) {
        const bool reset = request.method == "POST" && request.path == personPath + "/password/reset";
        EXPECT_EQ(request.body.find(canary.toStdString()) != std::string::npos, reset) << request.method << " " << request.path;
    }

    // Delete: the console leaves Ann's pages and the list no longer shows her.
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.delete"));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.security.deleteDialog.confirm")));
    QuickTest::grab(*app.window(), QStringLiteral("admin-people-window-delete"));
    peopleWindowPress(app, QStringLiteral("mac.admin.person.security.deleteDialog.confirm"));
    // The server's state is checked before the console's route, so a failure tells a deletion that
    // never happened from a console that stayed on the deleted person's page.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !admin.hasPerson(ann); }, std::chrono::seconds(10)));
    ASSERT_TRUE(QuickTest::waitFor([&] { return console->path().back() == AdminNavigationRoute::analyticsUsers(); },
                                   std::chrono::seconds(10)));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.people")));
    // The item is fetched anew on each try, since the reloaded list may have destroyed the row
    // that was pressed earlier.
    EXPECT_TRUE(QuickTest::waitFor([&] { return app.item(row) == nullptr || !app.item(row)->isVisible(); }));

    // "New person": one registration, and the list's page 1 arrives before the sheet closes.
    const std::size_t listsBefore = app.server.count("GET", "/api/admin/analytics/users");
    peopleWindowPress(app, QStringLiteral("mac.admin.people.newPerson"));
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.createPerson.email")));
    peopleWindowType(app, QStringLiteral("mac.admin.createPerson.email"), QStringLiteral("cy@example.com"));
    peopleWindowType(app, QStringLiteral("mac.admin.createPerson.password"), canary);
    peopleWindowType(app, QStringLiteral("mac.admin.createPerson.passwordConfirmation"), canary);
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.admin.createPerson.create"))->isEnabled(); }));
    QuickTest::grab(*app.window(), QStringLiteral("admin-people-window-new-person"));
    // Return is sent while the focus is still in the confirmation field, so this covers submitting
    // the sheet from the keyboard rather than by its button.
    QTest::keyClick(app.window(), Qt::Key_Return);
    // The sheet counts as closed only when its field no longer exists; being hidden is not enough.
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.item(QStringLiteral("mac.admin.createPerson.email")) == nullptr; },
                                   std::chrono::seconds(10)));
    EXPECT_EQ(app.server.count("POST", "/api/admin/users"), 1u);
    // Read at once, without a wait: a wait here would also accept a reload that came after the
    // sheet had closed.
    EXPECT_EQ(app.server.count("GET", "/api/admin/analytics/users"), listsBefore + 1) << "the list reloaded before the sheet closed";
}

// Follows two separate paths, the window's navigation and the console's own. Opening the title
// must add to the first and leave the second alone, so that going back finds the console where it
// was.
TEST(AdminPeopleWindow, ALibraryTitleInAPersonsCollectionsOpensInTheLibraryAndBackReturnsToTheConsole)
{
    PlayedApplication app;
    app.signInAsAdministrator = true;
    Testing::AdminAPIServer admin(app.server);
    admin.allowAdministratorToken("played-access-token");
    PeopleRoster roster{admin, {}};
    roster.people.push_back({admin.addPerson("ann@example.com", false), "ann@example.com"});
    roster.serve(app.server);
    const std::string ann = roster.people[0].first;
    // One movie the library has, and one it does not (a plain title, no button).
    const std::string libraryRow = "00000000-0000-0000-0001-000000000001";
    // Only the first item has a `movieID`. Its row id differs from the movie id, and the open
    // button is named after the row.
    app.server.onHandler("GET", "/api/admin/analytics/users/" + ann + "/progress/movies", [&](const Testing::RecordedRequest&) {
        return Testing::ScriptedReply::json(
            R"({"items":[{"id":")" + libraryRow + R"(","movieID":")" + std::string(playedMovieText) +
            R"(","movieTitle":"Seventy Seconds"},{"id":"00000000-0000-0000-0001-000000000002","movieTitle":"Gone"}],)"
            R"("metadata":{"page":1,"per":20,"total":2}})");
    });
    const std::shared_ptr<MacAdminNavigationViewModel> console = peopleWindowOpenList(app);
    ASSERT_NE(console, nullptr);
    const QString row = QStringLiteral("mac.admin.people.rowButton.") + QString::fromStdString(ann).toLower();
    ASSERT_TRUE(peopleWindowShows(app, row));
    peopleWindowPress(app, row);
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.admin.person.name")));
    QMetaObject::invokeMethod(app.item(QStringLiteral("mac.admin.person.section")), "picked",
                              Q_ARG(QString, QStringLiteral("collections")));

    // The row id consists of digits and hyphens only, so it needs no lower-casing, unlike the
    // person's id.
    const QString open = QStringLiteral("mac.admin.person.collections.open.") + QString::fromStdString(libraryRow);
    ASSERT_TRUE(peopleWindowShows(app, open));
    // Both values are taken before the title is opened, to be compared during the visit and after
    // the return.
    const AdminNavigationRoute personRoute = console->path().back();
    const std::size_t consoleDepth = console->path().size();
    peopleWindowPress(app, open);
    ASSERT_TRUE(peopleWindowShows(app, QStringLiteral("mac.movie.detail")));
    const boost::uuids::uuid movieID = *AccountCoding::parseUUID(playedMovieText);
    EXPECT_EQ(app.state().window()->navigation().get().path().back(), MacContentRoute::movie(movieID));
    EXPECT_EQ(console->path().size(), consoleDepth) << "no console route for the library's page";

    // Back is submitted to the window, not to the console, because the movie page lies on the
    // window's path.
    app.state().window()->submitAction(MacWindowAction{MacWindowAction::Back{}});
    ASSERT_TRUE(QuickTest::waitFor([&] { return app.state().window()->navigation().get().path().back() == MacContentRoute::admin(); },
                                   std::chrono::seconds(20)));
    // The button belongs to the collections section, so its return shows that the section is still
    // picked and not just that the console is visible.
    EXPECT_TRUE(peopleWindowShows(app, open));
    EXPECT_EQ(console->path().back(), personRoute);
}

} // namespace AdminPeopleWindowTests
