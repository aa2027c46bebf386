// The taste-profile page in the real library window over the loopback server, on a manual
// clock: the profile page's "Taste Profile" opens it; a held load shows only the loading state,
// a failed one its reason and Retry; edits made with the keyboard are saved after the pause,
// the reset asks first, and leaving saves at once only for the user the page was made for.

#include "PlayedApplication.h"

#include "client/session/SessionStore.h"
#include "desktop/screens/PreferencesScreen.h"

#include <QtCore/QPointer>
#include <QtQuick/QQuickItem>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace PreferencesEndToEndTests {

using namespace Vantrel;
using namespace Vantrel::EndToEndTesting;
using namespace std::chrono_literals;

constexpr const char* preferencesPath = "/api/me/recommendation-preferences";
/// A library movie only the identifier field names; its details wait for the test.
constexpr const char* typedMovie = "c0ffee00-1234-4abc-8def-0123456789ab";
const std::string typedMoviePath = "/api/movies/C0FFEE00-1234-4ABC-8DEF-0123456789AB";

/// Every list but the favourite genres holds something; the liked example is the library's movie.
const std::string fullProfile =
    R"({"favoriteGenres":[],"avoidGenres":["Horror"],"favoriteTopics":["heists"],"avoidTopics":["gore"],)"
    R"("favoritePeople":[{"tmdbPersonID":6384,"name":"Keanu <i>Reeves</i>","role":""}],"avoidPeople":[],)"
    R"("preferredOriginalLanguages":["ja"],"avoidOriginalLanguages":[],"preferredDecades":[1990],)"
    R"("movieRuntimeBuckets":["90_120"],"showLengthPreference":["ongoing"],"allowAdult":false,)"
    R"("moodPreferences":["Cozy"],"freeformLikes":"Slow burns","freeformDislikes":"",)"
    R"("likedExamples":[{"type":"movie","id":")" +
    std::string(playedMovieText) + R"("}],"dislikedExamples":[]})";

/// The signed-in fixture user `number` as the server describes its own account.
std::string accountJSON(int number)
{
    char id[40];
    std::snprintf(id, sizeof id, "AB000000-0000-0000-0000-0000000000%02X", number);
    return std::string(R"({"id":")") + id + R"(","email":"user)" + std::to_string(number) +
           R"(@example.com","is_admin":false})";
}

/// The library window over the loopback server, which also serves the signed-in user's own
/// account (the profile page shows its entries only once that has loaded) and the taste profile:
/// its first load held on the test's word, every answer the one set last, saves echoed back.
struct PreferencesApplication {
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(std::chrono::system_clock::now());
    PlayedApplication app{{}, ServerCheck::alwaysReachable, clock};
    std::shared_ptr<HeldReply> firstLoad = std::make_shared<HeldReply>();
    std::shared_ptr<HeldReply> typedDetails = std::make_shared<HeldReply>();
    std::atomic<int> user{1};
    std::mutex lock;
    int status = 200;
    std::string body = fullProfile;

    PreferencesApplication()
    {
        firstLoad->hold();
        typedDetails->hold();
        app.server.onHandler("GET", "/api/me",
                             [this](const Testing::RecordedRequest&) { return Testing::ScriptedReply::json(accountJSON(user)); });
        app.server.onHandler("GET", preferencesPath, [this](const Testing::RecordedRequest&) {
            firstLoad->waitWhileHeld();
            const std::lock_guard guard(lock);
            return Testing::ScriptedReply::json(body, status);
        });
        app.server.onHandler("PUT", preferencesPath,
                             [](const Testing::RecordedRequest& request) { return Testing::ScriptedReply::json(request.body); });
        app.server.onHandler("DELETE", preferencesPath,
                             [](const Testing::RecordedRequest&) { return Testing::ScriptedReply::withStatus(204); });
        app.server.onHandler("GET", typedMoviePath, [held = typedDetails](const Testing::RecordedRequest&) {
            held->waitWhileHeld();
            return Testing::ScriptedReply::json(R"({"id":"C0FFEE00-1234-4ABC-8DEF-0123456789AB","title":"Heat",)"
                                                R"("year":1995,"hlsRoot":"r","videoVariants":[],"audioTracks":[],)"
                                                R"("subtitles":[]})");
        });
    }
    ~PreferencesApplication()
    {
        firstLoad->release();
        typedDetails->release();
    }

    void answer(int newStatus, std::string newBody)
    {
        const std::lock_guard guard(lock);
        status = newStatus;
        body = std::move(newBody);
    }
    std::size_t count(const char* method) const { return app.server.count(method, preferencesPath); }
    boost::json::value lastPut() const
    {
        const auto puts = app.server.requests("PUT", preferencesPath);
        return puts.empty() ? boost::json::value() : boost::json::parse(puts.back().body);
    }
    bool shown(const char* name) const
    {
        QQuickItem* found = app.item(QString::fromLatin1(name));
        return found && found->isVisible();
    }
    /// A menu or dialog of the page (popups are no items of the window's tree).
    QObject* popup(const char* name) const
    {
        QQuickItem* page = app.item(QStringLiteral("mac.recommendationPreferences.root"));
        return page ? page->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    QQuickItem* focused() const { return app.window()->activeFocusItem(); }
    Desktop::PreferencesScreen* screen() const
    {
        QQuickItem* page = app.item(QStringLiteral("mac.recommendationPreferences.root"));
        return page ? qobject_cast<Desktop::PreferencesScreen*>(page->property("screen").value<QObject*>()) : nullptr;
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(app.window(), key, modifiers);
        QuickTest::pumpEvents();
    }
    void type(const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClick(app.window(), character.toLatin1());
        }
        QuickTest::pumpEvents();
    }
    /// Presses Tab until `name` has the keyboard focus; false when 120 presses did not reach it.
    bool tabTo(const char* name)
    {
        QQuickItem* target = app.item(QString::fromLatin1(name));
        for (int presses = 0; target && focused() != target && presses < 120; ++presses) {
            press(Qt::Key_Tab);
        }
        return target && focused() == target;
    }
    void advance(std::chrono::milliseconds step)
    {
        clock->advance(step);
        QuickTest::pumpEvents();
    }
    /// Opens the profile page and follows its "Taste Profile" entry.
    bool openFromProfile()
    {
        if (!app.open(MacContentRoute::profile(), QStringLiteral("mac.profile.root"))) {
            return false;
        }
        const QString open = QStringLiteral("mac.profile.tasteProfile.open");
        if (!QuickTest::waitFor([&] { return app.item(open) && app.item(open)->isVisible(); }, 20s)) {
            ADD_FAILURE() << "the profile page shows no taste-profile entry";
            return false;
        }
        app.clickOnPage(QStringLiteral("mac.profile.root"), app.item(open));
        return QuickTest::waitFor([&] { return shown("mac.recommendationPreferences.root"); }, 20s);
    }
};

TEST(PreferencesEndToEnd, TheProfilesEntryOpensAPageThatLoadsFailsRetriesAndSavesTypedEdits)
{
    PreferencesApplication f;
    ASSERT_TRUE(f.app.signIn());
    ASSERT_TRUE(f.openFromProfile());

    // Held: the loading state alone, nothing to jump to or reset.
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.count("GET") == 1; }));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.recommendationPreferences.loading"); }));
    EXPECT_FALSE(f.shown("mac.preferences.saveState"));
    EXPECT_FALSE(f.shown("mac.recommendationPreferences.sections"));
    EXPECT_FALSE(f.app.item(QStringLiteral("mac.recommendationPreferences.jump"))->isEnabled());
    EXPECT_FALSE(f.app.item(QStringLiteral("mac.recommendationPreferences.reset"))->isEnabled());
    QuickTest::grab(*f.app.window(), QStringLiteral("preferences-end-to-end-loading"));

    // A failure: its reason as plain text, and Retry loads again.
    f.answer(500, R"({"reason":"Profile <b>store</b> down"})");
    f.firstLoad->release();
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.recommendationPreferences.error"); }, 20s));
    QQuickItem* reason = f.app.item(QStringLiteral("mac.recommendationPreferences.errorText"));
    EXPECT_EQ(reason->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(reason->property("text").toString().isEmpty());
    EXPECT_FALSE(f.shown("mac.recommendationPreferences.sections"));
    EXPECT_FALSE(f.shown("mac.recommendationPreferences.loading"));
    QuickTest::grab(*f.app.window(), QStringLiteral("preferences-end-to-end-error"));
    f.answer(200, fullProfile);
    ASSERT_TRUE(f.tabTo("mac.recommendationPreferences.retry"));
    const std::size_t failedLoads = f.count("GET");
    f.press(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.preferences.saveState"); }, 20s));
    EXPECT_EQ(f.count("GET"), failedLoads + 1);
    EXPECT_TRUE(f.shown("mac.recommendationPreferences.sections"));
    EXPECT_FALSE(f.shown("mac.recommendationPreferences.error"));
    EXPECT_TRUE(f.app.item(QStringLiteral("mac.recommendationPreferences.reset"))->isEnabled());
    // The stored example's title comes from the library.
    ASSERT_TRUE(QuickTest::waitFor([&] {
        QQuickItem* title = f.app.item(QStringLiteral("mac.preferences.likedExamples.title.0"));
        return title && title->property("text").toString() == QStringLiteral("Seventy Seconds");
    }));
    QuickTest::grab(*f.app.window(), QStringLiteral("preferences-end-to-end-full"));

    // Typed genres: the field empties at once, and one save follows the pause.
    ASSERT_TRUE(f.tabTo("mac.preferences.favoriteGenres.input"));
    f.type(QStringLiteral("Drama, Comedy"));
    f.press(Qt::Key_Return);
    EXPECT_EQ(f.focused()->property("text").toString(), QString());
    f.advance(799ms);
    EXPECT_EQ(f.count("PUT"), 0U);
    f.advance(1ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.count("PUT") == 1; }));
    EXPECT_EQ(f.lastPut().at("favoriteGenres"), boost::json::parse(R"(["Drama","Comedy"])"));

    // A suggestion: the menu opens with Space, the first open choice is taken with Return.
    ASSERT_TRUE(f.tabTo("mac.preferences.favoriteGenres.suggestions"));
    f.press(Qt::Key_Space);
    QObject* menu = f.popup("mac.preferences.favoriteGenres.suggestionsMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return menu->property("opened").toBool(); }));
    QuickTest::grab(*f.app.window(), QStringLiteral("preferences-end-to-end-suggestions"));
    // The entries draw the genres' names as written.
    QStringList entries;
    for (int index = 0; index < menu->property("count").toInt(); ++index) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        entries << qvariant_cast<QQuickItem*>(entry->property("contentItem"))->property("text").toString();
    }
    EXPECT_TRUE(entries.contains(QStringLiteral("Action & Adventure"))) << entries.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Sci-Fi & Fantasy"))) << entries.join(QStringLiteral(", ")).toStdString();
    f.press(Qt::Key_Down);
    f.press(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.screen()->lists().value("favoriteGenres").toStringList().size() == 3; }));
    EXPECT_EQ(f.screen()->lists().value("favoriteGenres").toStringList(), (QStringList{"Drama", "Comedy", "Action"}));

    // People: the pause runs on the window's clock. This application has no movie-database
    // access, so no one is found, and the library search is never asked for people.
    ASSERT_TRUE(f.tabTo("mac.preferences.favoritePeople.search"));
    f.type(QStringLiteral("Ke"));
    Desktop::PreferencePeopleSearch* people = f.screen()->favoritePeopleSearch();
    f.advance(249ms);
    EXPECT_FALSE(people->showsNoMatches());
    f.advance(1ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return people->showsNoMatches(); }));
    EXPECT_EQ(f.app.server.count("GET", "/api/search"), 0U);

    // A lower-case identifier: "Movie" until the library names it.
    ASSERT_TRUE(f.tabTo("mac.preferences.likedExamples.advanced"));
    f.press(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.preferences.likedExamples.identifier"); }));
    ASSERT_TRUE(f.tabTo("mac.preferences.likedExamples.identifier"));
    f.type(QString::fromLatin1(typedMovie));
    f.press(Qt::Key_Return);
    const auto secondTitle = [&] {
        QQuickItem* title = f.app.item(QStringLiteral("mac.preferences.likedExamples.title.1"));
        return title ? title->property("text").toString() : QString();
    };
    ASSERT_TRUE(QuickTest::waitFor([&] { return secondTitle() == QStringLiteral("Movie"); })) << secondTitle().toStdString();
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.app.server.count("GET", typedMoviePath) == 1; }));
    f.typedDetails->release();
    ASSERT_TRUE(QuickTest::waitFor([&] { return secondTitle() == QStringLiteral("Heat"); })) << secondTitle().toStdString();

    // The suggestion and the example go out together after the pause.
    f.advance(800ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.count("PUT") == 2 && !f.screen()->isSaving(); }));
    EXPECT_EQ(f.lastPut().at("favoriteGenres"), boost::json::parse(R"(["Drama","Comedy","Action"])"));
    EXPECT_EQ(f.lastPut().at("likedExamples").as_array().size(), 2U);
}

TEST(PreferencesEndToEnd, ResetAsksFirstAndLeavingSavesOnlyForThePagesOwner)
{
    PreferencesApplication f;
    f.firstLoad->release();
    ASSERT_TRUE(f.app.signIn());
    ASSERT_TRUE(f.openFromProfile());
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.preferences.saveState"); }, 20s));

    // Escape closes the confirmation without a reset; its "Reset preferences" clears.
    QQuickItem* reset = f.app.item(QStringLiteral("mac.recommendationPreferences.reset"));
    QObject* dialog = f.popup("mac.recommendationPreferences.resetConfirmation");
    ASSERT_NE(dialog, nullptr);
    reset->forceActiveFocus(Qt::TabFocusReason);
    f.press(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return dialog->property("opened").toBool(); }));
    f.press(Qt::Key_Escape);
    ASSERT_TRUE(QuickTest::waitFor([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(f.count("DELETE"), 0U);
    f.answer(200, R"({"favoriteGenres":[],"avoidGenres":[],"favoriteTopics":[],"avoidTopics":[],"favoritePeople":[],)"
                  R"("avoidPeople":[],"preferredOriginalLanguages":[],"avoidOriginalLanguages":[],"preferredDecades":[],)"
                  R"("movieRuntimeBuckets":[],"showLengthPreference":[],"allowAdult":false,"moodPreferences":[],)"
                  R"("freeformLikes":"","freeformDislikes":"","likedExamples":[],"dislikedExamples":[]})");
    reset->forceActiveFocus(Qt::TabFocusReason);
    f.press(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return dialog->property("opened").toBool(); }));
    ASSERT_TRUE(f.tabTo("mac.recommendationPreferences.resetConfirm"));
    f.press(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.recommendationPreferences.toast"); }, 20s));
    EXPECT_EQ(f.count("DELETE"), 1U);
    EXPECT_TRUE(f.screen()->lists().value("favoriteTopics").toStringList().isEmpty());
    QuickTest::grab(*f.app.window(), QStringLiteral("preferences-end-to-end-cleared"));

    // An edit, then Back: saved at once, without waiting for the pause.
    ASSERT_TRUE(f.tabTo("mac.preferences.favoriteTopics.input"));
    f.type(QStringLiteral("space"));
    f.press(Qt::Key_Return);
    ASSERT_EQ(f.count("PUT"), 0U);
    f.app.click(f.app.item(QStringLiteral("mac.navigation.back")));
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.count("PUT") == 1; }));
    EXPECT_EQ(f.lastPut().at("favoriteTopics"), boost::json::parse(R"(["space"])"));

    // Again as the same user, then another user signs in in this window: nothing is saved.
    ASSERT_TRUE(f.openFromProfile());
    // The page and its adapter go when another user signs in.
    const QPointer<Desktop::PreferencesScreen> screen = f.screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return screen->hasLoadedPreferences(); }));
    ASSERT_TRUE(f.tabTo("mac.preferences.favoriteTopics.input"));
    f.type(QStringLiteral("heists"));
    f.press(Qt::Key_Return);
    ASSERT_TRUE(screen->hasUnsavedChanges());
    f.user = 2;
    f.app.signInUser = 2;
    Architecture::spawn(f.app.model->login("grace@example.com", "secret"), &Architecture::mainExecutor());
    ASSERT_TRUE(QuickTest::waitFor([&] {
        const std::optional<UserSession> session = f.app.model->featureEnvironment()->sessionStore->session().get();
        return session && session->user().id() == SessionTestSupport::userID(2) && !*f.app.model->isBusy();
    }, 20s));
    // The window starts over for the new user: the page goes without saving, and the pause
    // passing later sends nothing either.
    ASSERT_TRUE(QuickTest::waitFor([&] { return !screen; }, 20s));
    f.advance(1s);
    const std::size_t loads = f.count("GET");
    ASSERT_TRUE(f.openFromProfile());
    ASSERT_TRUE(QuickTest::waitFor([&] { return f.shown("mac.preferences.saveState"); }, 20s));
    EXPECT_EQ(f.count("GET"), loads + 1);
    EXPECT_EQ(f.count("PUT"), 1U);
    EXPECT_TRUE(f.screen()->lists().value("favoriteTopics").toStringList().isEmpty());
}

} // namespace PreferencesEndToEndTests
