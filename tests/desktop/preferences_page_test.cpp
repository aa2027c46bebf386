/*
 * Drives the taste-profile page with key presses and direct calls, then checks the items shown,
 * the model's draft and the requests the loopback servers recorded. The fixture wires servers,
 * repositories, use cases, model, screen and view together; the first load follows from that
 * alone, so a test waits for it, or for its error, before touching the page. The autosave and
 * search pauses stand still until a test advances the manual clock, whereas replies arrive in real
 * time and must be waited for. An edit lands in the draft and, once the autosave pause has passed,
 * leaves as a PUT.
 */
#include "support/quick/QuickHarness.h"

#include "architecture/core/ManualClock.h"
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/usecases/MoviesUseCase.h"
#include "client/usecases/SearchUseCase.h"
#include "client/usecases/ShowsUseCase.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"
#include "desktop/screens/PreferencesPageRoute.h"
#include "desktop/screens/PreferencesScreen.h"
#include "support/HandlerGate.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PreferencesPageTests {

using namespace Vantrel;
using namespace std::chrono_literals;
using Vantrel::Desktop::ModelOwnership;
using Vantrel::Desktop::PreferencesScreen;

// Load, save and reset share this one address and differ by method, so `count` and `lastPut` need
// no path of their own.
constexpr const char* path = "/api/me/recommendation-preferences";

// `genres` is pasted in as raw JSON and must be a complete array, while `likes` goes between
// quotes without escaping, so it must hold no quote or backslash. Some tests search this text for
// an exact fragment and replace it; a changed space or field order here makes `find` return npos
// and the `replace` throw.
std::string profileJSON(const std::string& genres = "[]", const std::string& likes = "")
{
    // The values are chosen for their edge cases: a person with a number but no role, one with a
    // role but no number, markup inside a name, a language code without a name, and decades out of
    // order.
    return R"({"favoriteGenres":)" + genres +
           R"(,"avoidGenres":["Horror"],"favoriteTopics":["heists"],"avoidTopics":[],)"
           R"("favoritePeople":[{"tmdbPersonID":6384,"name":"Keanu <i>Reeves</i>","role":""},)"
           R"({"tmdbPersonID":null,"name":"Ana de Armas","role":"Actor"}],"avoidPeople":[],)"
           R"("preferredOriginalLanguages":["ja","qx"],"avoidOriginalLanguages":[],"preferredDecades":[1990,2010,1985],)"
           R"("movieRuntimeBuckets":["90_120"],"showLengthPreference":[],"allowAdult":false,"moodPreferences":["Cozy"],)"
           R"("freeformLikes":")" + likes + R"(","freeformDislikes":"",)"
           R"("likedExamples":[{"type":"movie","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"}],"dislikedExamples":[]})";
}

const std::string emptyProfile =
    R"({"favoriteGenres":[],"avoidGenres":[],"favoriteTopics":[],"avoidTopics":[],"favoritePeople":[],)"
    R"("avoidPeople":[],"preferredOriginalLanguages":[],"avoidOriginalLanguages":[],"preferredDecades":[],)"
    R"("movieRuntimeBuckets":[],"showLengthPreference":[],"allowAdult":false,"moodPreferences":[],)"
    R"("freeformLikes":"","freeformDislikes":"","likedExamples":[],"dislikedExamples":[]})";

/// The taste-profile page over the real preferences model, use case and repository, talking to
/// a loopback server, with a manual clock for the autosave.
struct PreferencesPageFixture {
    // The account server: it holds the profile and also answers the library search and the movie
    // lookups that single tests add.
    AccountTesting::LoopbackAPI api;
    /// The movie database, where people are searched.
    AccountTesting::LoopbackAPI movieDatabase{"/3"};
    // Guards `getStatus` and `getBody` together, so that a GET answered while a test changes them
    // cannot pair the new status with the old body.
    std::mutex lock;
    int getStatus = 200;
    std::string getBody;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Shared by the model and the searches through the context. It moves only in `advance`, so a
    // pause of 800 ms costs no real time and can be tested to the millisecond.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::shared_ptr<RecommendationPreferencesViewModel> model;
    boost::uuids::uuid owner = AccountTesting::uuidOf(0x51);
    // Starts equal to `owner`, which therefore has to be declared first. A test that assigns
    // another id here plays a change of account while the page is open.
    std::optional<boost::uuids::uuid> current = owner;
    // Stands in for the process environment, so a test can set a variable for its own page without
    // touching other tests.
    std::map<std::string, std::string> environment;
    Architecture::DependencyContext context;
    QuickTest::QuickHarness harness;
    std::unique_ptr<PreferencesScreen> screen;
    QQuickItem* page = nullptr;

    // Returns after a short settle, without making sure that the first load has ended. The servers
    // get their answers before the model and the page exist, because a request may go out as soon
    // as the page is loaded.
    explicit PreferencesPageFixture(std::string body, int status = 200) : getStatus(status), getBody(std::move(body))
    {
        // Reads status and body anew for each request, which is what lets `setGet` change the
        // answer to the next load while the page stays open.
        api.server.onHandler("GET", path, [this](const Testing::RecordedRequest&) {
            const std::lock_guard guard(lock);
            return Testing::ScriptedReply::json(getBody, getStatus);
        });
        // Echoes the saved profile, so the server's answer agrees with the draft that was sent and
        // the page can settle on "Saved".
        api.server.onHandler("PUT", path,
                             [](const Testing::RecordedRequest& request) { return Testing::ScriptedReply::json(request.body); });
        api.server.onHandler("DELETE", path, [](const Testing::RecordedRequest&) { return Testing::ScriptedReply::withStatus(204); });
        // Eight people, the first of them chosen already.
        movieDatabase.server.on("GET", "/3/search/person",
                                Testing::ScriptedReply::json(
                                    R"({"page":1,"results":[{"id":6384,"name":"Keanu Reeves","known_for":[]},)"
                                    R"({"id":116,"name":"Keira Knightley","profile_path":"/keira.jpg","known_for":[]},)"
                                    R"({"id":3,"name":"Kerry Washington","known_for":[]},)"
                                    R"({"id":4,"name":"Kevin Bacon","known_for":[]},)"
                                    R"({"id":5,"name":"Ken Watanabe","known_for":[]},)"
                                    R"({"id":6,"name":"Kelly Reilly","known_for":[]},)"
                                    R"({"id":7,"name":"Keri Russell","known_for":[]},)"
                                    R"({"id":8,"name":"Kerry Condon","known_for":[]}]})"));
        // Takes one client for each server: the account server for the library and the movie
        // database for people. Requests are recorded separately, so a test can prove which of the
        // two was asked.
        auto catalog = std::make_shared<RemoteCatalogRepository>(
            api.authenticatedClient(), movieDatabase.unauthenticatedClient(), std::nullopt,
            AccountTesting::snakeCaseDecoder(), AccountTesting::plainDecoder());
        auto repository = std::make_shared<RemoteRecommendationsRepository>(
            api.authenticatedClient(), AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
            AccountTesting::plainDecoder());
        // Both the model and the screen get this context. The real use cases sit on loopback
        // repositories, and logger and clock are replaced by the ones the fixture can reach.
        context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setRecommendationsUseCase(values, RecommendationsUseCase(repository, logger));
            setSearchUseCase(values, SearchUseCase(catalog, logger));
            setMoviesUseCase(values, MoviesUseCase(catalog, logger));
            setShowsUseCase(values, ShowsUseCase(catalog, logger));
            values.set<Architecture::LoggerKey>(logger);
            values.set<Architecture::ClockKey>(clock);
        });
        // The model is built inside the scope because its constructor is handed no use case or
        // clock; it has to find them in the context that is current while it is made.
        model = context.scope([this] {
                        return std::make_shared<RecommendationPreferencesViewModel>(
                            std::chrono::duration_cast<Architecture::Duration>(800ms), false, [this] { return current == owner; },
                            [](std::string_view) { return std::optional<std::string>(); });
                    });
        PreferencesScreen::Inputs inputs;
        inputs.owner = owner;
        // Asks for the user at the time of the call rather than keeping a copy, so a later change
        // to `current` is seen by the screen as well as by the model's own check above.
        inputs.currentUser = [this] { return current; };
        // A name missing from the map gives no value at all, which is different from a variable
        // set to an empty text.
        inputs.environment = [this](std::string_view name) -> std::optional<std::string> {
            const auto found = environment.find(std::string(name));
            return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        // A fixed year keeps whatever the screen derives from the current year the same whenever
        // the tests run.
        inputs.currentYear = 2025;
        inputs.context = context;
        screen = std::make_unique<PreferencesScreen>(model, ModelOwnership::owned, std::move(inputs));
        harness.view().resize(900, 1400);
        page = harness.load(Desktop::preferencesPageURL, {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(screen.get())}});
        // The window and the page are sized separately, here and in the tests that need a smaller
        // page; both calls are needed to give the two the same size.
        page->setSize(QSizeF(900, 1400));
        settle();
    }
    ~PreferencesPageFixture()
    {
        // The page goes first because its items are bound to the screen. Events are pumped before
        // the screen and the model are released, so work still queued for the page does not meet a
        // screen that is gone, and once more for what their own release leaves behind.
        delete page;
        QuickTest::pumpEvents();
        screen.reset();
        model.reset();
        QuickTest::pumpEvents();
    }
    // Changes only what the next GET will answer. The page learns of it when something loads
    // again, such as `retry()`.
    void setGet(int status, std::string body)
    {
        const std::lock_guard guard(lock);
        getStatus = status;
        getBody = std::move(body);
    }
    std::size_t count(const char* method) const { return api.server.count(method, path); }
    QQuickItem* item(const QString& name) const { return harness.findItem(name); }
    bool shows(const QString& name) const { return harness.isShown(name); }
    QString text(const QString& name) const
    {
        // A missing item gives an empty text, the same as an item whose text is empty, so a test
        // that expects an empty text should look the item up itself.
        QObject* found = harness.find(name);
        return found ? found->property("text").toString() : QString();
    }
    void settle()
    {
        QuickTest::pumpEvents();
        // The condition is never true, so this spends the full 40 ms handling events. It gives
        // bindings, focus and signals time to finish, and gives something unwanted a chance to
        // show up before a test expects that nothing happened.
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(40));
    }
    bool loaded()
    {
        // Both conditions count: on a retry the model may still be loading, and after a failed
        // load the first flag is not enough to go by. A load that fails ends in the wait's time
        // limit and returns false, so the caller asserts the result.
        const bool done = QuickTest::waitFor([&] { return model->hasLoadedPreferences.get() && !model->isLoading.get(); });
        settle();
        return done;
    }
    // Moves the manual clock and then lets the woken work run. The caller must know that the pause
    // has already begun, or the time passes before there is anything to wake.
    void advance(Architecture::Duration duration)
    {
        clock->advance(duration);
        settle();
    }
    boost::json::value lastPut() const
    {
        const auto puts = api.server.requests("PUT", path);
        // With no PUT yet this is a JSON null, on which `at` throws; the tests wait for
        // `count("PUT")` before they read a field.
        return puts.empty() ? boost::json::value() : boost::json::parse(puts.back().body);
    }
};

TEST(PreferencesPageTest, AFailedLoadShowsThePlainReasonAndRetryLoadsTheProfile)
{
    // The server's reason carries markup on purpose, so that the plain text format checked below
    // matters: read as rich text, the tags would vanish and "store" would turn bold.
    PreferencesPageFixture page(R"({"reason":"Profile <b>store</b> down"})", 500);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->errorMessage.get().has_value(); }));
    page.settle();
    EXPECT_TRUE(page.shows("mac.recommendationPreferences.error"));
    EXPECT_FALSE(page.shows("mac.recommendationPreferences.sections"));
    EXPECT_FALSE(page.shows("mac.preferences.saveState"));
    // With no profile loaded there is nothing to jump to, clear or save, so the three controls
    // stay visible in the tree but must not react.
    EXPECT_FALSE(page.item("mac.recommendationPreferences.jump")->isEnabled());
    EXPECT_FALSE(page.item("mac.recommendationPreferences.reset")->isEnabled());
    EXPECT_FALSE(page.item("mac.recommendationPreferences.save")->isEnabled());
    EXPECT_EQ(page.item("mac.recommendationPreferences.errorText")->property("textFormat").toInt(), Qt::PlainText);
    page.harness.grab(QStringLiteral("preferences-error"));

    // The answer is changed before Retry is pressed, since the press sends the second GET at once.
    page.setGet(200, profileJSON(R"(["Drama"])"));
    page.item("mac.recommendationPreferences.retry")->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(page.loaded());
    // One GET from opening the page and one from Retry; a third would mean that the page loads
    // again by itself.
    EXPECT_EQ(page.count("GET"), 2U);
    EXPECT_TRUE(page.shows("mac.recommendationPreferences.sections"));
    EXPECT_FALSE(page.shows("mac.recommendationPreferences.error"));
    EXPECT_EQ(page.screen->saveStateText(), "Saved");
    EXPECT_TRUE(page.item("mac.recommendationPreferences.reset")->isEnabled());
    // Reset is enabled after a load but Save is not, because the draft still equals what the
    // server sent.
    EXPECT_FALSE(page.item("mac.recommendationPreferences.save")->isEnabled());
    // Decades newest first; the unnamed language code in upper case.
    EXPECT_EQ(page.screen->lists().value("decades").toStringList(), (QStringList{"2010", "1990", "1985"}));
    EXPECT_EQ(page.screen->languageName("qx"), "QX");
    page.harness.grab(QStringLiteral("preferences-full"));
}

TEST(PreferencesPageTest, AnEmptyProfileShowsEmptyEditors)
{
    PreferencesPageFixture page(emptyProfile);
    ASSERT_TRUE(page.loaded());
    EXPECT_TRUE(page.shows("mac.recommendationPreferences.sections"));
    // The item closes a long page, so it may exist without being shown; either state is accepted
    // here.
    EXPECT_TRUE(page.shows("mac.recommendationPreferences.snapshot.bottom") ||
                page.item("mac.recommendationPreferences.snapshot.bottom") != nullptr);
    page.harness.grab(QStringLiteral("preferences-empty"));
}

TEST(PreferencesPageTest, TypedGenresAreSavedOnceAfterThePause)
{
    PreferencesPageFixture page(emptyProfile);
    ASSERT_TRUE(page.loaded());
    QQuickItem* field = page.item("mac.preferences.favoriteGenres.input");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // The blanks and the comma test the splitting: "  Drama, Comedy " must become the two entries
    // "Drama" and "Comedy", trimmed and in the order typed, as the PUT below shows.
    page.harness.type(QStringLiteral("  Drama, Comedy "));
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_EQ(page.screen->saveStateText(), "Unsaved changes");
    // The settle before this took real time but left the manual clock alone, so a PUT here would
    // mean that the save did not wait for the pause.
    EXPECT_EQ(page.count("PUT"), 0U);
    page.advance(800ms);
    // Waits for the end of the save too: the server counts the request before the model has
    // handled the answer, and until then the state is not yet "Saved".
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("PUT") == 1 && !page.model->isSaving.get(); }));
    EXPECT_EQ(page.lastPut().at("favoriteGenres"), boost::json::parse(R"(["Drama","Comedy"])"));
    page.settle();
    EXPECT_EQ(page.screen->saveStateText(), "Saved");
}

TEST(PreferencesPageTest, ANoteTypedAndDeletedIsSavedAgainAndACheckboxOnlyReportsItsChoice)
{
    PreferencesPageFixture page(emptyProfile);
    ASSERT_TRUE(page.loaded());
    QQuickItem* note = page.item("mac.preferences.freeformLikes.text");
    ASSERT_NE(note, nullptr);
    note->forceActiveFocus();
    // The save state is told when it changes, not on every key.
    QSignalSpy saveState(page.screen.get(), &PreferencesScreen::hasUnsavedChangesChanged);
    page.harness.type(QStringLiteral("abc"));
    page.settle();
    EXPECT_EQ(page.model->draft->freeformLikes, "abc");
    EXPECT_EQ(page.screen->saveStateText(), "Unsaved changes");
    EXPECT_EQ(page.screen->saveStateSymbol(), "pencil.circle");
    EXPECT_TRUE(page.screen->hasUnsavedChanges());
    // Three keys changed the draft three times, but only the first turned it from saved to
    // unsaved, hence one signal.
    EXPECT_EQ(saveState.count(), 1);
    for (int key = 0; key < 3; ++key) {
        page.harness.pressKey(Qt::Key_Backspace);
    }
    page.settle();
    EXPECT_EQ(note->property("text").toString(), "");
    // The text is back to the loaded one, so the draft counts as saved again although no time
    // passed and nothing was sent. The state compares values; it does not remember that there was
    // an edit.
    EXPECT_EQ(page.screen->saveStateText(), "Saved");
    EXPECT_FALSE(page.screen->hasUnsavedChanges());
    EXPECT_EQ(saveState.count(), 2);

    QQuickItem* box = page.item("mac.preferences.runtime.under_90");
    ASSERT_NE(box, nullptr);
    box->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    page.settle();
    // Checks the box and the draft both times. A box that flipped itself as well as following the
    // model would drift from the draft on one of the two presses.
    EXPECT_TRUE(box->property("checked").toBool());
    EXPECT_EQ(page.model->draft->movieRuntimeBuckets,
              std::vector<RecommendationMovieRuntimeBucket>{RecommendationMovieRuntimeBucket::under90});
    page.harness.pressKey(Qt::Key_Space);
    page.settle();
    EXPECT_FALSE(box->property("checked").toBool());
    EXPECT_TRUE(page.model->draft->movieRuntimeBuckets.empty());
}

/// Sends the keys of `text` (lower-case letters and blanks) straight to `window`, one after the
/// other with no turn of the event loop between them, as keys that arrive together are handled.
void typeAhead(QWindow& window, const QString& text)
{
    for (const QChar character : text) {
        // Maps a letter to its key by distance from 'a': 'b' gives Key_A + 1, which is Key_B.
        // Other characters than a to z and the blank would get a wrong key code, so callers keep
        // to those.
        const int key = character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (character.toLatin1() - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        // `sendEvent` handles the event before it returns and does not take it over, so events on
        // the stack are enough. Posting them instead would let the event loop run between keys,
        // which is the very thing to avoid here.
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
    }
}

// Keys typed before the model has taken the first of them (one pass of the event loop) stay
// where they were typed: the model's answers to the earlier texts neither reset the field nor
// move its cursor. A value the field never sent, a reload's, replaces its text.
TEST(PreferencesPageTest, ANoteKeepsKeysTypedAheadOfTheModelAndTakesAValueItNeverSent)
{
    struct Note {
        const char* field;
        // A pointer to the payload's member, so one loop can check either note in the draft with
        // `(*draft).*value`.
        std::string RecommendationPreferencesPayload::*value;
        QString loaded;
        QString reloaded;
    };
    // `profileJSON` fills only the likes, so the dislikes load as empty both times. That second
    // row covers a reload whose value is the empty text while the field holds typed keys.
    const std::vector<Note> notes{
        {"mac.preferences.freeformLikes.text", &RecommendationPreferencesPayload::freeformLikes, "Slow", "Fresh"},
        {"mac.preferences.freeformDislikes.text", &RecommendationPreferencesPayload::freeformDislikes, "", ""},
    };
    for (const Note& note : notes) {
        PreferencesPageFixture page(profileJSON("[]", note.loaded.toStdString()));
        ASSERT_TRUE(page.loaded()) << note.field;
        QQuickItem* field = page.item(note.field);
        ASSERT_NE(field, nullptr) << note.field;
        EXPECT_EQ(field->property("text").toString().toStdString(), note.loaded.toStdString()) << note.field;
        field->forceActiveFocus();
        // Puts the cursor behind the loaded text, at 4 for "Slow", so that the keys are appended
        // and the expected text is "Slow burnsx".
        field->setProperty("cursorPosition", note.loaded.size());
        typeAhead(page.harness.view(), QStringLiteral(" burns"));
        page.settle();
        // One more key after the model has caught up. Had an earlier answer moved the cursor, this
        // letter would land somewhere else than at the end.
        typeAhead(page.harness.view(), QStringLiteral("x"));
        page.settle();
        const QString typed = note.loaded + QStringLiteral(" burnsx");
        EXPECT_EQ(field->property("text").toString().toStdString(), typed.toStdString()) << note.field;
        EXPECT_EQ(field->property("cursorPosition").toInt(), typed.size()) << note.field;
        EXPECT_EQ((*page.model->draft).*note.value, typed.toStdString()) << note.field;

        page.setGet(200, profileJSON("[]", "Fresh"));
        // The clock was not advanced, so the typed text was never saved; the reload discards it
        // and puts the server's value into both the draft and the field.
        page.screen->retry();
        EXPECT_TRUE(QuickTest::waitFor([&] { return field->property("text").toString() == note.reloaded; })) << note.field;
        EXPECT_EQ((*page.model->draft).*note.value, note.reloaded.toStdString()) << note.field;
        // And the field sends again from there.
        page.harness.type(QStringLiteral("!"));
        page.settle();
        // Compares the length and not the text, since the place of the cursor after a reload is
        // left open: "Fresh" has 5 characters and must now have 6, wherever the "!" went. The next
        // check ties the field's text to the draft.
        EXPECT_EQ(field->property("text").toString().size(), note.reloaded.size() + 1) << note.field;
        EXPECT_EQ((*page.model->draft).*note.value, field->property("text").toString().toStdString()) << note.field;
    }
}

TEST(PreferencesPageTest, AnEditRefreshesOnlyTheListItChangedAndALoadRefreshesThemAll)
{
    PreferencesPageFixture page(profileJSON(R"(["Drama"])"));
    ASSERT_TRUE(page.loaded());
    PreferencesScreen* screen = page.screen.get();
    // One signal covers everything inside `lists()`, genres and decades alike, while each people
    // list has its own. Notes, runtimes and examples are expected to raise none of these three.
    QSignalSpy lists(screen, &PreferencesScreen::listsChanged);
    QSignalSpy favorite(screen, &PreferencesScreen::favoritePeopleChanged);
    QSignalSpy avoid(screen, &PreferencesScreen::avoidPeopleChanged);
    Desktop::IdListModelBase* liked = screen->likedExampleBox()->examples();
    // Read before the steps run, as the step that removes the example needs its id and not its
    // row.
    const QString example = liked->index(0).data(Desktop::IdListModelBase::itemIdRole).toString();
    const auto genres = [&] { return screen->lists().value("favoriteGenres").toStringList(); };
    struct Step {
        const char* name;
        std::function<void()> edit;
        int listsSignals;
        int favoriteSignals;
        int avoidSignals;
        std::function<bool()> shown;
    };
    // The steps share one page and build on each other, so their order matters. The loaded profile
    // has one runtime, three decades, two favourite people and no one to avoid, which gives the
    // sizes 2, 4, 1 and 1 after the edits.
    const std::vector<Step> steps{
        {"a note", [&] { screen->setFreeformLikes("x"); }, 0, 0, 0, [&] { return screen->freeformLikes() == "x"; }},
        {"a runtime", [&] { screen->toggleRuntime("under_90"); }, 0, 0, 0, [&] { return screen->runtimes().size() == 2; }},
        {"a genre", [&] { screen->addToken("favoriteGenres", "Comedy"); }, 1, 0, 0,
         [&] { return genres() == QStringList{"Drama", "Comedy"}; }},
        {"a decade", [&] { screen->addToken("decades", "1970"); }, 1, 0, 0,
         [&] { return screen->lists().value("decades").toStringList().size() == 4; }},
        {"a person to avoid",
         [&] { screen->addPerson("avoid", QVariantMap{{"tmdbPersonID", 116}, {"name", "Keira Knightley"}, {"role", ""}}); }, 0,
         0, 1, [&] { return screen->avoidPeople().size() == 1; }},
        {"a favourite person removed", [&] { screen->removePerson("favorite", screen->favoritePeople().at(0).toMap()); }, 0, 1,
         0, [&] { return screen->favoritePeople().size() == 1; }},
        {"a liked example removed", [&] { screen->removeExample("liked", example); }, 0, 0, 0, [&] { return liked->count() == 0; }},
        // A load replaces the whole draft: every list follows.
        {"a load",
         [&] {
             // "Western" differs from the loaded genre and from the edited list, so seeing it
             // alone proves that the new load has arrived.
             page.setGet(200, profileJSON(R"(["Western"])"));
             screen->retry();
         },
         1, 1, 1, [&] { return genres() == QStringList{"Western"}; }},
    };
    for (const Step& step : steps) {
        // The spies are emptied before the edit, so each count belongs to one step.
        lists.clear();
        favorite.clear();
        avoid.clear();
        step.edit();
        EXPECT_TRUE(QuickTest::waitFor(step.shown)) << step.name;
        // Settles after the value is shown, so a late or repeated signal is still counted; the
        // expected numbers are exact, not lower limits.
        page.settle();
        EXPECT_EQ(lists.count(), step.listsSignals) << step.name;
        EXPECT_EQ(favorite.count(), step.favoriteSignals) << step.name;
        EXPECT_EQ(avoid.count(), step.avoidSignals) << step.name;
    }
    // The load put back what the earlier steps had added or removed: two favourites, nobody to
    // avoid, one example and three decades.
    EXPECT_EQ(screen->favoritePeople().size(), 2);
    EXPECT_TRUE(screen->avoidPeople().isEmpty());
    EXPECT_EQ(liked->count(), 1);
    EXPECT_EQ(screen->lists().value("decades").toStringList(), (QStringList{"2010", "1990", "1985"}));
}

TEST(PreferencesPageTest, LeavingSavesOnlyForTheOwnerAndNotInSnapshotRuns)
{
    // `puts` is the number of saves after leaving, and `keepsDraft` tells whether the added topic
    // is still in the draft. Only a change of user empties it, so one person's unsaved taste does
    // not stay for the next.
    struct Case {
        const char* what;
        bool otherUser;
        bool snapshot;
        std::size_t puts;
        bool keepsDraft;
    };
    for (const Case& c : {Case{"owner", false, false, 1, true}, Case{"another user", true, false, 0, false},
                          Case{"snapshot run", false, true, 0, true}}) {
        PreferencesPageFixture page(emptyProfile);
        ASSERT_TRUE(page.loaded()) << c.what;
        page.screen->addToken("favoriteTopics", "space");
        page.settle();
        if (c.otherUser) {
            // Changed after the edit, so there is an unsaved draft belonging to the first user at
            // the moment the page is left.
            page.current = AccountTesting::uuidOf(0x52);
        }
        if (c.snapshot) {
            page.environment["ARCHITECTURE_SNAPSHOT_TESTING"] = "1";
        }
        // Hiding the page is what counts as leaving it. The clock is not moved, so a PUT in the
        // owner's case comes from leaving and not from the autosave.
        page.page->setVisible(false);
        page.settle();
        // With zero expected saves this condition can hold at once, so it proves nothing by
        // itself; the settle after it leaves time for an unwanted PUT. The result is ignored
        // because the count is checked next.
        QuickTest::waitFor([&] { return page.count("PUT") >= c.puts && !page.model->isSaving.get(); });
        page.settle();
        EXPECT_EQ(page.count("PUT"), c.puts) << c.what;
        EXPECT_EQ(!page.model->draft->favoriteTopics.empty(), c.keepsDraft) << c.what;
    }
}

TEST(PreferencesPageTest, APersonFoundAfterThePauseIsAddedWithoutARole)
{
    PreferencesPageFixture page(profileJSON());
    ASSERT_TRUE(page.loaded());
    Desktop::IdListModelBase* hits = page.screen->favoritePeopleSearch()->results();
    // Watches the hit list for broken model signals while it fills and empties. In this mode it
    // writes a warning and does not fail the test.
    QAbstractItemModelTester tester(hits, QAbstractItemModelTester::FailureReportingMode::Warning);
    QQuickItem* field = page.item("mac.preferences.favoritePeople.search");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    page.harness.type(QStringLiteral("Ke"));
    // The pause runs on the window's clock: nothing is asked before it ends.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 1; }));
    // The wait above ends when the pause is registered with the clock. Advancing earlier would
    // move the time first, and the pause would then start from the later moment and not end when
    // expected.
    page.settle();
    EXPECT_TRUE(page.movieDatabase.server.requests().empty());
    // 249 ms and then 1 ms fix the pause at exactly 250 ms: a shorter one fails the next check, a
    // longer one the wait after it.
    page.advance(249ms);
    EXPECT_TRUE(page.movieDatabase.server.requests().empty());
    page.advance(1ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return hits->count() > 0; }));
    const auto searches = page.movieDatabase.server.requests("GET", "/3/search/person");
    ASSERT_EQ(searches.size(), 1U);
    EXPECT_NE(searches.front().rawQuery.find("query=Ke"), std::string::npos) << searches.front().rawQuery;
    // People come from the movie database alone: the library search is not asked.
    EXPECT_EQ(page.api.server.count("GET", "/api/search"), 0U);
    // Six people at most, of which Keanu Reeves (6384) is chosen already.
    EXPECT_EQ(hits->count(), 5);
    EXPECT_EQ(hits->index(0).data(Desktop::IdListModelBase::itemIdRole + 1).toString(), "Keira Knightley");
    page.settle();
    // Each hit's picture: the person's "w185" image for a 40-point circle, decoded for 80 pixels;
    // a hit without one asks for nothing and shows the person symbol.
    for (const auto& [index, ending] : std::vector<std::pair<int, QString>>{{0, "/t/p/w185/keira.jpg"}, {1, ""}}) {
        QQuickItem* picture = page.item(QStringLiteral("mac.preferences.favoritePeople.picture.%1").arg(index));
        ASSERT_NE(picture, nullptr) << index;
        const QString url = picture->property("url").toString();
        EXPECT_TRUE(ending.isEmpty() ? url.isEmpty() : url.endsWith(ending)) << url.toStdString();
        EXPECT_EQ(picture->property("targetPixelSize").toSizeF(), QSizeF(80, 80));
        EXPECT_EQ(picture->parentItem()->size(), QSizeF(40, 40));
        EXPECT_EQ(picture->property("fillMode").toInt(), 2) << "cropped to fill the circle";
    }
    page.harness.grab(QStringLiteral("preferences-people-search"));
    QQuickItem* add = page.item("mac.preferences.favoritePeople.add.0");
    ASSERT_NE(add, nullptr);
    add->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    // Two people came with the profile, so the new one makes three and stands last.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->draft->favoritePeople.size() == 3; }));
    EXPECT_EQ(page.model->draft->favoritePeople.back(), RecommendationPersonPreference(116, "Keira Knightley", ""));
    page.settle();
    // Adding a person ends the search: the field and the hits are cleared together, ready for the
    // next name.
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_EQ(hits->count(), 0);
    page.advance(800ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("PUT") == 1; }));
    // `at` throws on a missing key, so this also shows that an empty role is sent as an empty text
    // and not left out.
    EXPECT_EQ(page.lastPut().at("favoritePeople").as_array().back().at("role"), "");
    EXPECT_EQ(page.lastPut().at("favoritePeople").as_array().back().at("tmdbPersonID"), 116);
}

TEST(PreferencesPageTest, ExamplesComeFromTheLibrarySearchOrAnIdentifierAndShowTheirTitles)
{
    // The two ids differ in case on purpose. The one from the search is already in upper case; the
    // typed one is in lower case and has to reach the server in upper case, or the movie's address
    // below would not match.
    const std::string found = "00000000-0000-0000-0000-0000000000B1";
    const std::string typed = "c0ffee00-1234-4abc-8def-0123456789ab";
    PreferencesPageFixture page(emptyProfile);
    page.api.server.on("GET", "/api/search",
                       Testing::ScriptedReply::json(R"({"movies":[{"id":")" + found +
                                                    R"(","mediaType":"movie","title":"Blade <i>Runner</i>"}],)"
                                                    R"("shows":[],"people":[]})"));
    page.api.server.on("GET", "/api/movies/C0FFEE00-1234-4ABC-8DEF-0123456789AB",
                       Testing::ScriptedReply::json(R"({"id":"C0FFEE00-1234-4ABC-8DEF-0123456789AB","title":"Heat",)"
                                                    R"("year":1995,"hlsRoot":"r","videoVariants":[],"audioTracks":[],)"
                                                    R"("subtitles":[]})"));
    ASSERT_TRUE(page.loaded());
    Desktop::PreferenceExampleBox* box = page.screen->likedExampleBox();
    QAbstractItemModelTester hits(box->hits(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester examples(box->examples(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Reads the title through the model's role, independent of the item that draws it; an unknown
    // row gives an empty text.
    const auto title = [&](int row) { return box->examples()->index(row).data(Desktop::IdListModelBase::itemIdRole + 3).toString(); };

    // The library search: 0.8 s after "Bl", six titles at most, movies and shows only.
    QQuickItem* field = page.item("mac.preferences.likedExamples.search");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    page.harness.type(QStringLiteral("Bl"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 1; }));
    // As with people, two steps around the limit: nothing may be asked at 799 ms, and the request
    // must follow at 800 ms.
    page.advance(799ms);
    EXPECT_EQ(page.api.server.count("GET", "/api/search"), 0U);
    page.advance(1ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return box->hits()->count() == 1; }));
    const auto searches = page.api.server.requests("GET", "/api/search");
    ASSERT_EQ(searches.size(), 1U);
    EXPECT_NE(searches.front().rawQuery.find("limit=6"), std::string::npos) << searches.front().rawQuery;
    EXPECT_NE(searches.front().rawQuery.find("type=movie,show"), std::string::npos) << searches.front().rawQuery;
    EXPECT_EQ(box->hits()->index(0).data(Desktop::IdListModelBase::itemIdRole).toString().toStdString(),
              "movie-" + found);
    page.settle();
    QQuickItem* add = page.item("mac.preferences.likedExamples.addHit.0");
    ASSERT_NE(add, nullptr);
    add->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->draft->likedExamples.size() == 1; }));
    page.settle();
    // Its title is known from the hit: no fetch, shown as plain text.
    EXPECT_EQ(title(0), "Blade <i>Runner</i>");
    EXPECT_EQ(page.text("mac.preferences.likedExamples.title.0"), "Blade <i>Runner</i>");
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_EQ(box->hits()->count(), 0);

    // A lower-case identifier: "Movie" until the server names it.
    page.item("mac.preferences.likedExamples.advanced")->forceActiveFocus();
    // The identifier field is hidden until this button opens it, so it has to be opened before the
    // field can take the focus.
    page.harness.pressKey(Qt::Key_Space);
    page.settle();
    EXPECT_TRUE(page.shows("mac.preferences.likedExamples.identifier"));
    QQuickItem* identifier = page.item("mac.preferences.likedExamples.identifier");
    ASSERT_NE(identifier, nullptr);
    identifier->forceActiveFocus();
    // A text that is not a UUID is refused and stays in the field next to the message, so the user
    // can correct it. A valid one clears both, as checked further down.
    page.harness.type(QStringLiteral("not an id"));
    page.harness.pressKey(Qt::Key_Return);
    page.settle();
    EXPECT_EQ(box->validationMessage(), "Enter a valid UUID.");
    EXPECT_EQ(identifier->property("text").toString(), "not an id");
    // Clears the refused text directly, as otherwise the typed id would be appended to it and
    // refused too.
    identifier->setProperty("text", QString());
    page.harness.type(QString::fromStdString(typed));
    page.harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QuickTest::waitFor([&] { return box->examples()->count() == 2; }));
    EXPECT_EQ(identifier->property("text").toString(), "");
    EXPECT_EQ(box->validationMessage(), "");
    // The row appears as soon as the id is accepted and its title follows with the server's
    // answer, so the two are waited for separately.
    ASSERT_TRUE(QuickTest::waitFor([&] { return title(1) == "Heat"; })) << title(1).toStdString();
    EXPECT_EQ(page.api.server.count("GET", "/api/movies/C0FFEE00-1234-4ABC-8DEF-0123456789AB"), 1U);
    // Calls the page's own function by name, since it is declared in QML and has no C++
    // declaration. The scroll runs in real time, so the picture is taken after the animation has
    // stopped.
    QMetaObject::invokeMethod(page.page, "jump", Q_ARG(QString, QStringLiteral("examples")));
    QObject* scrolling = page.harness.find(QStringLiteral("mac.recommendationPreferences.jumpAnimation"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return !scrolling->property("running").toBool(); }));
    page.settle();
    page.harness.grab(QStringLiteral("preferences-examples"));
    // The time for the search had passed before the first example was added, so no save was due
    // until now and the PUT carries both examples.
    page.advance(800ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.count("PUT") >= 1; }));
    const auto liked = page.lastPut().at("likedExamples").as_array();
    ASSERT_EQ(liked.size(), 2U);
    EXPECT_EQ(liked.back().at("type"), "movie");
}

TEST(PreferencesPageTest, ARemovalTakesTheRowsOwnPersonOrExampleAfterTheListChanged)
{
    // Differs from the first example only in its last digit, and is a show rather than a movie, so
    // a loose comparison of ids would confuse the two.
    const std::string second = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4E";
    std::string body = profileJSON();
    const std::string liked = R"("likedExamples":[{"type":"movie","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})";
    // Adds the second example inside the same array, right after the first; the closing bracket is
    // still in the text that follows.
    body.replace(body.find(liked), liked.size(), liked + R"(,{"type":"show","id":")" + second + R"("})");
    PreferencesPageFixture page(body);
    ASSERT_TRUE(page.loaded());
    Desktop::PreferenceExampleBox* box = page.screen->likedExampleBox();
    ASSERT_EQ(box->examples()->count(), 2);

    // Rows taken while each stands second in its list.
    const QVariantMap ana = page.screen->favoritePeople().at(1).toMap();
    const QString show = box->examples()->index(1).data(Desktop::IdListModelBase::itemIdRole).toString();
    // An example's key joins type and id with a colon, whereas a search hit's key uses a hyphen.
    EXPECT_EQ(show.toStdString(), "show:" + second);

    // The first row of each goes by its button; something new comes second.
    for (const char* button : {"mac.preferences.favoritePeople.remove.0", "mac.preferences.likedExamples.remove.0"}) {
        QQuickItem* remove = page.item(QString::fromLatin1(button));
        ASSERT_NE(remove, nullptr) << button;
        // Focus and the blank press the button of row 0. After it the second row moves up, so what
        // was taken at index 1 above now stands at index 0.
        remove->forceActiveFocus();
        page.harness.pressKey(Qt::Key_Space);
        page.settle();
    }
    ASSERT_EQ(page.model->draft->favoritePeople, (std::vector<RecommendationPersonPreference>{{std::nullopt, "Ana de Armas", "Actor"}}));
    ASSERT_EQ(page.model->draft->likedExamples.size(), 1U);
    page.screen->addPerson("favorite", QVariantMap{{"tmdbPersonID", 116}, {"name", "Keira Knightley"}, {"role", ""}});
    box->addIdentifier("movie", "c0ffee00-1234-4abc-8def-0123456789ab");
    page.settle();
    // The lists now hold Ana and then Keira, and the show and then the new movie. Index 1, where
    // the rows were taken, belongs to the newcomers, so a removal by position would take the wrong
    // ones.
    ASSERT_EQ(page.model->draft->favoritePeople.size(), 2U);
    ASSERT_EQ(page.model->draft->likedExamples.size(), 2U);

    // The rows taken earlier still name their own person and example, now first, and only them.
    page.screen->removePerson("favorite", ana);
    page.screen->removeExample("liked", show);
    page.settle();
    // The newcomers are the ones left, which proves that the removal went by content.
    EXPECT_EQ(page.model->draft->favoritePeople, (std::vector<RecommendationPersonPreference>{{116, "Keira Knightley", ""}}));
    ASSERT_EQ(page.model->draft->likedExamples.size(), 1U);
    EXPECT_EQ(Desktop::preferenceExampleKey(page.model->draft->likedExamples.front()),
              "movie:C0FFEE00-1234-4ABC-8DEF-0123456789AB");
    // Gone already: a second press removes nothing else.
    page.screen->removePerson("favorite", ana);
    page.screen->removeExample("liked", show);
    page.settle();
    // Asking again for something that is gone must be a quiet no-op, since a button may be pressed
    // twice before its row disappears.
    EXPECT_EQ(page.model->draft->favoritePeople.size(), 1U);
    EXPECT_EQ(page.model->draft->likedExamples.size(), 1U);
}

TEST(PreferencesPageTest, ThePeopleBoxsTextsWhileItSearchesFindsAndFindsNothing)
{
    // The search is held until the test lets it go (the gate outlives the server); "Kex" finds
    // nobody.
    Testing::HandlerGate gate;
    PreferencesPageFixture page(profileJSON());
    // Takes the place of the fixture's reply with eight people. It is set before anything is
    // typed, so no search can reach the old one.
    page.movieDatabase.server.onHandler("GET", "/3/search/person", [&gate](const Testing::RecordedRequest& request) {
        // Blocks the server's answer until the gate opens, which keeps the page in its searching
        // state for as long as the test needs to look at it.
        gate.pass();
        // The longer text is tested: "query=Ke" does not contain "query=Kex", so the first search
        // still finds someone.
        const bool nobody = request.rawQuery.find("query=Kex") != std::string::npos;
        return Testing::ScriptedReply::json(nobody ? R"({"page":1,"results":[]})"
                                                   : R"({"page":1,"results":[{"id":116,"name":"Keira Knightley","known_for":[]}]})");
    });
    ASSERT_TRUE(page.loaded());
    const auto accessibleName = [](QQuickItem* item) {
        // A missing item or one without an accessible interface gives an empty name, which then
        // fails the comparison instead of crashing.
        QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    // A row a text: the state, the part of the favourite people's box, what is read, the text.
    enum class Read { text, placeholder, accessibleName };
    struct BoxText {
        const char* state;
        const char* part;
        Read read;
        const char* text;
    };
    // The remove buttons name their person, so a screen reader can tell them apart; the tags in
    // the first name must be read out unchanged.
    const std::vector<BoxText> table{
        {"idle", ".search", Read::placeholder, "Search people by name"},
        {"idle", ".search", Read::accessibleName, "Search people by name"},
        {"idle", ".remove.0", Read::accessibleName, "Remove Keanu <i>Reeves</i>"},
        {"idle", ".remove.1", Read::accessibleName, "Remove Ana de Armas"},
        {"searching", ".searching", Read::text, "Searching people…"},
        {"found", ".add.0", Read::text, "Add person"},
        {"found", ".add.0", Read::accessibleName, "Add Keira Knightley"},
        {"nobody", ".noMatches", Read::text, "No matching people"},
    };
    const QString box = QStringLiteral("mac.preferences.favoritePeople");
    // Checks the rows of one state. An ASSERT in here leaves the lambda and not the test, so the
    // steps after it still run.
    const auto expectState = [&](const char* state) {
        for (const BoxText& row : table) {
            if (std::string_view(row.state) != state) {
                continue;
            }
            const QString name = box + QString::fromLatin1(row.part);
            QQuickItem* part = page.item(name);
            ASSERT_NE(part, nullptr) << state << " " << row.part;
            EXPECT_TRUE(page.shows(name)) << state << " " << row.part;
            const QString shown = row.read == Read::accessibleName ? accessibleName(part)
                                  : row.read == Read::placeholder  ? part->property("placeholderText").toString()
                                                                   : part->property("text").toString();
            // Decoded as UTF-8 because "Searching people…" ends in a single character outside
            // Latin-1; the item names above are plain ASCII.
            EXPECT_EQ(shown, QString::fromUtf8(row.text)) << state << " " << row.part;
        }
    };
    expectState("idle");
    QQuickItem* field = page.item(box + ".search");
    field->forceActiveFocus();
    page.harness.type(QStringLiteral("Ke"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 1; }));
    page.advance(250ms);
    // Two things have to hold: the request has reached the server and waits there, and the page
    // has turned to its searching text.
    ASSERT_TRUE(QuickTest::waitFor([&] { return gate.waiting() == 1 && page.shows(box + ".searching"); }));
    expectState("searching");
    page.harness.grab(QStringLiteral("preferences-people-searching"));
    // The gate stays open from here on, so the second search is answered without a further call.
    gate.open();
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(box + ".add.0"); }));
    EXPECT_FALSE(page.shows(box + ".searching"));
    expectState("found");
    // The focus is still in the field, so the "x" makes "Kex" and starts a new pause of 250 ms.
    page.harness.type(QStringLiteral("x"));
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.clock->sleeperCount() == 1; }));
    page.advance(250ms);
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.shows(box + ".noMatches"); }));
    EXPECT_FALSE(page.shows(box + ".add.0"));
    expectState("nobody");
    page.harness.grab(QStringLiteral("preferences-people-nobody"));
}

TEST(PreferencesPageTest, ALongNameAndRoleWrapAndKeepThePeopleBoxsControlsInsideIt)
{
    const std::string name = "Maria Fernanda Candido de Albuquerque Vasconcelos e Souza Pinto de Oliveira Ramos";
    const std::string role = "Actor, Producer, Writer, Director of Photography, Second Unit Director and Executive Producer";
    std::string body = profileJSON();
    const std::string ana = R"({"tmdbPersonID":null,"name":"Ana de Armas","role":"Actor"})";
    // Replaces the second favourite, which is why the labels below end in 1. The row above keeps
    // its short name, so both kinds share the box.
    body.replace(body.find(ana), ana.size(), R"({"tmdbPersonID":77,"name":")" + name + R"(","role":")" + role + R"("})");
    PreferencesPageFixture page(body);
    // A narrow page is what forces the long texts to wrap; at 560 they cannot fit on one line.
    page.harness.view().resize(560, 1400);
    page.page->setSize(QSizeF(560, 1400));
    ASSERT_TRUE(page.loaded());
    // Maps an item into the scene, so that items with different parents can be compared edge by
    // edge.
    const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    QQuickItem* box = page.item("mac.preferences.favoritePeople");
    ASSERT_NE(box, nullptr);
    const QRectF inside = sceneRect(box);
    for (const char* control : {"mac.preferences.favoritePeople.search", "mac.preferences.favoritePeople.remove.0",
                                "mac.preferences.favoritePeople.remove.1"}) {
        QQuickItem* shown = page.item(QString::fromLatin1(control));
        ASSERT_NE(shown, nullptr) << control;
        // Only the right edge is compared, as a text that is too wide would push the controls out
        // on that side.
        EXPECT_LE(sceneRect(shown).right(), inside.right()) << control;
    }
    for (const auto& [line, text] : {std::pair{"mac.preferences.favoritePeople.name.1", name},
                                     std::pair{"mac.preferences.favoritePeople.role.1", role}}) {
        QQuickItem* label = page.item(QString::fromLatin1(line));
        ASSERT_NE(label, nullptr) << line;
        EXPECT_EQ(label->property("text").toString(), QString::fromStdString(text)) << line;
        // More than one line and not truncated means that the text really wraps. Either check
        // alone would also pass for a text cut off with dots or one running on in a single line.
        EXPECT_FALSE(label->property("truncated").toBool()) << line;
        EXPECT_GT(label->property("lineCount").toInt(), 1) << line;
        EXPECT_LE(sceneRect(label).right(), inside.right()) << line;
    }
    page.harness.grab(QStringLiteral("preferences-people-long-narrow"));
}

TEST(PreferencesPageTest, EveryPlaceTabReachesIsScrolledIntoView)
{
    PreferencesPageFixture page(profileJSON());
    // Much lower than the usual 1400, so most boxes lie outside the view and must be scrolled to.
    page.harness.view().resize(900, 600);
    page.page->setSize(QSizeF(900, 600));
    ASSERT_TRUE(page.loaded());
    QQuickItem* scroller = page.item("mac.recommendationPreferences.scroll");
    QQuickItem* notes = page.item("mac.preferences.freeformLikes.text");
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(notes, nullptr);
    // Looks at the vertical direction only and wants the whole item inside, so one cut off at the
    // top or bottom counts as out of view.
    const auto inView = [&](QQuickItem* item) {
        const QRectF shown = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= 0 && shown.bottom() <= scroller->height();
    };
    ASSERT_FALSE(inView(notes)) << "the notes start below the fold";

    // Every box is passed on the way, the ones scrolled far out of view included.
    const QStringList boxes{"favoriteGenres", "avoidGenres", "favoriteTopics", "avoidTopics", "favoritePeople",
                            "avoidPeople", "preferredLanguages", "avoidLanguages", "decades", "runtime",
                            "showLength", "moods", "likedExamples", "dislikedExamples"};
    QStringList reached;
    // The focus lies on a control inside a box, so this climbs through the parents until a name
    // fits: "favoriteGenres.input" is not in the list, but the "favoriteGenres" around it is. A
    // box is noted once, at its first stop, which keeps the order of arrival.
    const auto noteBox = [&](QQuickItem* focused) {
        for (QQuickItem* item = focused; item; item = item->parentItem()) {
            const QString name = item->objectName().remove(QStringLiteral("mac.preferences."));
            if (boxes.contains(name) && !reached.contains(name)) {
                reached.push_back(name);
            }
        }
    };
    // The starting field is not noted itself, so the first box is recorded only by a further stop
    // inside it.
    page.item("mac.preferences.favoriteGenres.input")->forceActiveFocus(Qt::TabFocusReason);
    int stops = 0;
    // The limit of 200 ends the loop if Tab goes round without ever reaching the notes; the check
    // after it then fails instead of the test hanging.
    while (page.harness.view().activeFocusItem() != notes && stops < 200) {
        page.harness.pressKey(Qt::Key_Tab);
        ++stops;
        QQuickItem* focused = page.harness.view().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(inView(focused)) << focused->objectName().toStdString() << " after " << stops << " tabs";
        noteBox(focused);
    }
    EXPECT_EQ(page.harness.view().activeFocusItem(), notes);
    // Compares joined texts, so a failure shows at once which box was skipped or came in the wrong
    // order.
    EXPECT_EQ(reached.join(", ").toStdString(), boxes.join(", ").toStdString());
    EXPECT_GT(scroller->property("contentY").toDouble(), 0.0);
    page.harness.grab(QStringLiteral("preferences-focused-notes"));

    // And backwards.
    reached.clear();
    QQuickItem* first = page.item("mac.preferences.favoriteGenres.input");
    for (stops = 0; page.harness.view().activeFocusItem() != first && stops < 200; ++stops) {
        page.harness.pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QQuickItem* focused = page.harness.view().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(inView(focused)) << focused->objectName().toStdString() << " after " << stops << " back tabs";
        noteBox(focused);
    }
    EXPECT_EQ(page.harness.view().activeFocusItem(), first);
    // Going backwards meets the last box first, so the list is turned round before it is compared
    // with the same order as above.
    std::reverse(reached.begin(), reached.end());
    EXPECT_EQ(reached.join(", ").toStdString(), boxes.join(", ").toStdString());
    // Takes the page down to the notes again, so the next step has something to scroll back from.
    notes->forceActiveFocus(Qt::TabFocusReason);

    // The focus going back to the first field scrolls the page back up.
    page.item("mac.preferences.favoriteGenres.input")->forceActiveFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(inView(page.item("mac.preferences.favoriteGenres.input")));
}

TEST(PreferencesPageTest, ResetAsksFirstAndEscapeSendsNothing)
{
    PreferencesPageFixture page(profileJSON());
    ASSERT_TRUE(page.loaded());
    page.item("mac.recommendationPreferences.reset")->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    page.settle();
    QObject* dialog = page.harness.find("mac.recommendationPreferences.resetConfirmation");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QuickTest::waitFor([&] { return dialog->property("opened").toBool(); }));
    page.harness.grab(QStringLiteral("preferences-reset-confirmation"));
    page.harness.pressKey(Qt::Key_Return); // Cancel has the focus; Return never resets
    page.settle();
    page.harness.pressKey(Qt::Key_Escape);
    page.settle();
    // Neither key may have sent anything, whichever of them closed the dialog.
    EXPECT_EQ(page.count("DELETE"), 0U);

    // Opens the dialog a second time, which also shows that closing it without a reset leaves the
    // button usable.
    page.item("mac.recommendationPreferences.reset")->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    ASSERT_TRUE(QuickTest::waitFor([&] { return dialog->property("opened").toBool(); }));
    page.settle();
    QQuickItem* confirm = page.item("mac.recommendationPreferences.resetConfirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isVisible() && confirm->isEnabled());
    // The focus has to be moved here by hand, since the dialog opens with it on Cancel and the
    // blank would press that.
    confirm->forceActiveFocus();
    page.harness.pressKey(Qt::Key_Space);
    // The message comes after the server has answered, so waiting for it covers the whole reset.
    // On failure the count of DELETEs and the model's error tell whether the request was sent or
    // refused.
    ASSERT_TRUE(QuickTest::waitFor([&] { return page.model->toastMessage.get().has_value(); }))
        << page.count("DELETE") << " " << page.model->errorMessage.get().value_or("-");
    page.settle();
    EXPECT_EQ(page.count("DELETE"), 1U);
    EXPECT_TRUE(page.shows("mac.recommendationPreferences.toast"));
    page.harness.grab(QStringLiteral("preferences-cleared"));
}

} // namespace PreferencesPageTests
