/*
 * Drives the preferences model through loading, editing, saving, clearing and leaving, with
 * requests held until the test answers them and a clock moved by hand. The model keeps two
 * profiles: the draft that edits change and the saved one that answers from the server replace.
 * Unsaved changes are the difference between them, and such a difference arms an autosave 800 ms
 * after the last edit. Most tests load a profile first, because nothing is saved before that. They
 * use `start` for actions that stop at a held request and `send` for those that finish without
 * one.
 */
#include "client/search/personal_models_test_world.h"

#include "client/domain/entities/account/AccountCoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace RecommendationPreferencesViewModelTests {

using namespace PersonalModelsTesting;
using namespace std::chrono_literals;
using Action = RecommendationPreferencesAction;
using Case = RecommendationPreferencesAction::Case;
using Bucket = RecommendationMovieRuntimeBucket;
using ErrorContext = RecommendationPreferencesViewModel::ErrorContext;

/// The stored profile the tests load: Drama, two runtimes, one favourite person.
Payload storedProfile()
{
    Payload payload = Payload::empty();
    payload.favoriteGenres = {"Drama"};
    payload.movieRuntimeBuckets = {Bucket::under90, Bucket::over180};
    payload.favoritePeople = {RecommendationPersonPreference(1, "Ann", "director")};
    return payload;
}

// Differs from the stored profile in its genres alone, so a comparison also shows that the
// runtimes and the person were left as they were.
Payload withGenres(std::vector<std::string> genres)
{
    Payload payload = storedProfile();
    payload.favoriteGenres = std::move(genres);
    return payload;
}

struct PreferencesWorld : ModelsHarness<RecommendationPreferencesViewModel> {
    // The model asks for this through a callback each time, so a test can take access away while a
    // request is open.
    bool access = true;

    explicit PreferencesWorld(bool uiTestMode = false, std::map<std::string, std::string, std::less<>> environment = {})
    {
        // The callback captures this world. The constructor body runs after the members are
        // initialised, so `access` is already true if the model asks during construction.
        make(std::chrono::duration_cast<Architecture::Duration>(800ms), uiTestMode,
             std::function<bool()>([this] { return access; }), environmentLookup(std::move(environment)));
    }
    // Leaves the model with draft and saved profile equal, which is the starting point for the
    // editing tests.
    void load(Payload profile = storedProfile())
    {
        start(Action::load());
        release("fetchPreferences", std::move(profile));
    }
    void edit(Case kind, Action::Payload payload) { send(Action::edit(kind, std::move(payload))); }
    void addGenre(const std::string& genre) { edit(Case::favoriteGenreAdded, genre); }
};

TEST(RecommendationPreferencesViewModel, EditRules)
{
    // Shares ID and name with the stored "Ann" but not the role, so it counts as another person:
    // adding it gives a second entry, and removing it finds nobody.
    const RecommendationPersonPreference writer(1, "Ann", "writer");
    const RecommendationExampleReference example(RecommendationMediaType::movie,
                                                 *AccountCoding::parseUUID("11111111-1111-1111-1111-111111111111"));
    struct Row {
        const char* name;
        std::vector<Action> actions;
        std::function<void(Payload&)> change; // applied to the stored profile
        // Messages go as soon as the input yields at least one usable value, even if the draft
        // stays the same. Input with no usable value, such as only commas, leaves them standing.
        bool clearsMessages;
        bool armsAutoSave;
    };
    // Builds an action without needing a world, because the table exists before the world of its
    // row.
    const auto edit = [](Case kind, Action::Payload payload) { return Action::edit(kind, std::move(payload)); };
    // Some rows worked through: "Drama,Comedy\nDrama" splits into three parts, but Drama is
    // already listed, so only Comedy is added. "1,990" becomes the decades 1 and 990. Toggling
    // `under90` twice first leaves only `over180`, then appends `under90` behind it. The bytes C2
    // 85 and E2 80 A8 are the line breaks U+0085 and U+2028 in UTF-8. Their string literals are
    // split because a following "c" or "d" would otherwise be read as part of the hex escape.
    const std::vector<Row> rows{
        {"commas and line feeds split, repeats once", {edit(Case::favoriteGenreAdded, std::string("Drama,Comedy\nDrama"))},
         [](Payload& p) { p.favoriteGenres = {"Drama", "Comedy"}; }, true, true},
        {"only spaces and commas", {edit(Case::favoriteGenreAdded, std::string(" , ,\t"))}, [](Payload&) {}, false, false},
        {"already listed", {edit(Case::favoriteGenreAdded, std::string("Drama"))}, [](Payload&) {}, true, false},
        {"letter case counts", {edit(Case::favoriteGenreAdded, std::string("drama"))},
         [](Payload& p) { p.favoriteGenres = {"Drama", "drama"}; }, true, true},
        {"other line breaks split", {edit(Case::avoidTopicAdded, std::string("a\vb\xC2\x85" "c\xE2\x80\xA8" "d"))},
         [](Payload& p) { p.avoidTopics = {"a", "b", "c", "d"}; }, true, true},
        {"no-break spaces are trimmed", {edit(Case::moodPreferenceAdded, std::string("\xC2\xA0" "Calm\xC2\xA0"))},
         [](Payload& p) { p.moodPreferences = {"Calm"}; }, true, true},
        {"decades: 1990s skipped", {edit(Case::preferredDecadeAdded, std::string("1990s,2000"))},
         [](Payload& p) { p.preferredDecades = {2000}; }, true, true},
        {"decades: a plus sign", {edit(Case::preferredDecadeAdded, std::string("+1990"))},
         [](Payload& p) { p.preferredDecades = {1990}; }, true, true},
        {"decades: the comma separates", {edit(Case::preferredDecadeAdded, std::string("1,990"))},
         [](Payload& p) { p.preferredDecades = {1, 990}; }, true, true},
        {"decades: beyond 64 bits", {edit(Case::preferredDecadeAdded, std::string("99999999999999999999"))},
         [](Payload&) {}, false, false},
        {"people equal on all three fields", {edit(Case::favoritePersonAdded, writer)},
         [&](Payload& p) { p.favoritePeople.push_back(writer); }, true, true},
        {"removing someone not listed", {edit(Case::avoidPersonRemoved, writer)}, [](Payload&) {}, true, false},
        {"a toggled bucket moves to the end",
         {edit(Case::movieRuntimeBucketToggled, Bucket::under90), edit(Case::movieRuntimeBucketToggled, Bucket::under90)},
         [](Payload& p) { p.movieRuntimeBuckets = {Bucket::over180, Bucket::under90}; }, true, true},
        {"the same flag", {edit(Case::allowAdultChanged, false)}, [](Payload&) {}, true, false},
        {"free text kept as typed", {edit(Case::freeformLikesChanged, std::string("  spaced  "))},
         [](Payload& p) { p.freeformLikes = "  spaced  "; }, true, true},
        {"an example once", {edit(Case::likedExampleAdded, example), edit(Case::likedExampleAdded, example)},
         [&](Payload& p) { p.likedExamples = {example}; }, true, true},
        {"a removed genre", {edit(Case::favoriteGenreRemoved, std::string("Drama"))},
         [](Payload& p) { p.favoriteGenres.clear(); }, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets a fresh world, so neither edits nor an armed autosave carry over to the
        // next.
        PreferencesWorld world;
        world.load();
        // Planted after the load, so that only the actions of the row can be what clears them.
        world.model->errorMessage.set("earlier");
        world.model->toastMessage.set("toast");
        for (const Action& action : row.actions) {
            world.send(action);
        }
        // The expected draft is the stored profile with the change of the row applied, so any side
        // effect on another field fails the comparison.
        Payload expected = storedProfile();
        row.change(expected);
        EXPECT_EQ(*world.model->draft, expected);
        // In these rows the autosave is armed exactly when the draft ends up different from the
        // stored profile.
        EXPECT_EQ(world.model->hasUnsavedChanges(), expected != storedProfile());
        EXPECT_EQ(world.model->errorMessage->has_value(), !row.clearsMessages);
        EXPECT_EQ(world.model->toastMessage->has_value(), !row.clearsMessages);
        EXPECT_EQ(world.model->isAutoSaveArmed(), row.armsAutoSave);
    }
}

TEST(RecommendationPreferencesViewModel, DismissingTheToastKeepsTheError)
{
    PreferencesWorld world;
    world.model->errorMessage.set("earlier");
    world.model->errorContext.set(ErrorContext::save);
    world.model->toastMessage.set("toast");
    world.send(Action::dismissToast());
    // The toast and the error are dismissed separately. Dismissing the error takes its context
    // along, so no retry is left pointing at an operation without a message.
    EXPECT_EQ(*world.model->errorMessage, "earlier");
    EXPECT_EQ(*world.model->errorContext, ErrorContext::save);
    world.send(Action::dismissError());
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_EQ(*world.model->errorContext, std::nullopt);
}

TEST(RecommendationPreferencesViewModel, TheAutosaveSendsOnceAQuietPeriodAfterTheLastEdit)
{
    PreferencesWorld world;
    world.load();
    // A is added at 0 ms and B at 500 ms, so the autosave is due at 1300 ms. At 1299 ms nothing
    // has been sent, and one millisecond later a single request carries both genres.
    world.addGenre("A");
    world.advance(500ms);
    world.addGenre("B");
    world.advance(799ms);
    EXPECT_EQ(world.callCount("savePreferences"), 0u);
    world.advance(1ms);
    EXPECT_EQ(world.board->heldArguments("savePreferences"), std::vector<std::string>{"Drama|A|B"});
    EXPECT_TRUE(*world.model->isSaving);
    // The server's form of the profile becomes the draft too.
    world.release("savePreferences", withGenres({"Drama", "A", "B", "Server"}));
    EXPECT_EQ(*world.model->draft, withGenres({"Drama", "A", "B", "Server"}));
    EXPECT_FALSE(world.model->hasUnsavedChanges());
    EXPECT_FALSE(*world.model->isSaving);
    // Taking over the server's form must not count as an edit, or the model would save its own
    // answer again after the next quiet period.
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
}

// A free text typed key after key is compared alone once its first key has told whether
// anything else differs; every other change of the draft or of the saved profile starts that
// over. After each step the flag is what comparing the whole draft gives.
TEST(RecommendationPreferencesViewModel, TheUnsavedFlagFollowsNotesTypedAmongOtherEdits)
{
    PreferencesWorld world;
    world.load();
    // The two notes have separate helpers because an edit of one has to take account of a
    // difference left in the other.
    const auto likes = [&](std::string text) { world.edit(Case::freeformLikesChanged, std::move(text)); };
    const auto dislikes = [&](std::string text) { world.edit(Case::freeformDislikesChanged, std::move(text)); };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool unsaved;
    };
    // The steps run in order on one world, each starting from what the one before left, so
    // inserting or moving a step changes the meaning of those after it. The clock moves only in
    // the saving step, so no autosave goes out in between.
    const std::vector<Step> steps{
        {"a note typed", [&] { likes("a"); }, true},
        {"and deleted", [&] { likes(""); }, false},
        {"a genre added", [&] { world.addGenre("A"); }, true},
        {"the note typed beside it", [&] { likes("b"); }, true},
        {"and deleted: the genre still differs", [&] { likes(""); }, true},
        {"the genre removed", [&] { world.edit(Case::favoriteGenreRemoved, std::string("A")); }, false},
        {"the note typed, then a genre",
         [&] {
             likes("c");
             world.addGenre("A");
         },
         true},
        {"the genre removed: the note still differs", [&] { world.edit(Case::favoriteGenreRemoved, std::string("A")); },
         true},
        {"a genre while the note differs", [&] { world.addGenre("A"); }, true},
        {"the other note", [&] { dislikes("d"); }, true},
        {"the other note deleted", [&] { dislikes(""); }, true},
        // Both this note and the genre differ when its edits start again.
        {"the first note edited again", [&] { likes("cc"); }, true},
        {"the first note deleted: the genre still differs", [&] { likes(""); }, true},
        {"the genre removed once more", [&] { world.edit(Case::favoriteGenreRemoved, std::string("A")); }, false},
        {"a note saved as typed",
         [&] {
             likes("e");
             world.advance(800ms);
             // The answer repeats the draft with the note "e", which makes "e" the saved text.
             // From here on an empty note counts as a change, although it was the unchanged state
             // before.
             Payload stored = storedProfile();
             stored.freeformLikes = "e";
             world.release("savePreferences", stored);
         },
         false},
        {"typed on after the save", [&] { likes("ef"); }, true},
        {"back to the saved text", [&] { likes("e"); }, false},
        {"deleted: the saved text differs", [&] { likes(""); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        // The first check compares with the table, the second with a full comparison of the two
        // profiles. A wrong shortcut fails both, while a wrong table entry fails only the first.
        EXPECT_EQ(world.model->hasUnsavedChanges(), step.unsaved) << step.name;
        EXPECT_EQ(world.model->hasUnsavedChanges(), *world.model->draft != *world.model->savedPreferences) << step.name;
    }
}

TEST(RecommendationPreferencesViewModel, EditsWhileTheAutosaveWaitsMoveItsOneDeadline)
{
    struct Edit {
        std::chrono::milliseconds after; // since the edit before
        Case kind;
        std::string value;
    };
    struct Row {
        const char* name;
        std::vector<Edit> edits;
        std::optional<std::string> saved; // the genres sent a delay after the last edit; none: nothing is sent
    };
    // In the third row the edits fall at 0, 700 and 1400 ms, so the save is due at 2200 ms
    // although more than 800 ms have passed since the first edit. In the last row the note returns
    // to its stored text, so nothing is left to save and the autosave is disarmed.
    const std::vector<Row> rows{
        {"keys within one wait",
         {{0ms, Case::favoriteGenreAdded, "A"},
          {100ms, Case::freeformLikesChanged, "n"},
          {100ms, Case::freeformLikesChanged, "no"},
          {100ms, Case::freeformLikesChanged, "not"}},
         "Drama|A"},
        {"an edit just before the wake", {{0ms, Case::favoriteGenreAdded, "A"}, {799ms, Case::favoriteGenreAdded, "B"}}, "Drama|A|B"},
        {"across two wakes",
         {{0ms, Case::favoriteGenreAdded, "A"}, {700ms, Case::favoriteGenreAdded, "B"}, {700ms, Case::favoriteGenreAdded, "C"}},
         "Drama|A|B|C"},
        {"a note typed and deleted", {{0ms, Case::freeformLikesChanged, "a"}, {300ms, Case::freeformLikesChanged, ""}}, std::nullopt},
    };
    for (const Row& row : rows) {
        PreferencesWorld world;
        world.load();
        for (const Edit& edit : row.edits) {
            // The time passes before the edit is made, so the last edit is always where the 799 ms
            // and 1 ms below begin.
            world.advance(edit.after);
            world.edit(edit.kind, edit.value);
            // One waiting autosave at most, however many keys come.
            EXPECT_LE(world.clock->sleeperCount(), 1u) << row.name;
        }
        EXPECT_EQ(world.callCount("savePreferences"), 0u) << row.name;
        EXPECT_EQ(world.model->isAutoSaveArmed(), row.saved.has_value()) << row.name;
        world.advance(799ms);
        EXPECT_EQ(world.callCount("savePreferences"), 0u) << row.name;
        world.advance(1ms);
        if (row.saved) {
            EXPECT_EQ(world.board->heldArguments("savePreferences"), std::vector<std::string>{*row.saved}) << row.name;
            // The recorded request text lists only the genres, so the note is read from the draft.
            // Rows that end with a genre contain no note, hence the empty string.
            EXPECT_EQ(world.model->draft->freeformLikes, row.edits.back().kind == Case::freeformLikesChanged ? row.edits.back().value : "")
                << row.name;
        } else {
            // A long wait rules out a save that is merely late.
            world.advance(5s);
            EXPECT_EQ(world.callCount("savePreferences"), 0u) << row.name;
        }
    }
}

TEST(RecommendationPreferencesViewModel, AnEditDuringAnAutosaveSurvivesItAndIsSavedNext)
{
    PreferencesWorld world;
    world.load();
    world.addGenre("A");
    world.advance(800ms);
    ASSERT_TRUE(world.held("savePreferences"));
    // Made after the request went out, so the request carries only A and its answer knows nothing
    // of B.
    world.addGenre("B");
    world.release("savePreferences", withGenres({"Drama", "A"}));
    // The answer replaces the saved profile, but the draft has been edited since and is kept. B is
    // then the only difference, and it is what the next autosave sends.
    EXPECT_EQ(*world.model->savedPreferences, withGenres({"Drama", "A"}));
    EXPECT_EQ(*world.model->draft, withGenres({"Drama", "A", "B"}));
    world.advance(799ms);
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
    world.advance(1ms);
    EXPECT_EQ(world.board->heldArguments("savePreferences"), std::vector<std::string>{"Drama|A|B"});
}

TEST(RecommendationPreferencesViewModel, SavesAskedForDuringASaveFoldIntoOneFlush)
{
    PreferencesWorld world;
    world.load();
    world.send(Action::save()); // nothing to save: nothing sent, the messages stay
    EXPECT_EQ(world.callCount("savePreferences"), 0u);
    world.addGenre("A");
    // An explicit save goes out at once, without waiting for the quiet period.
    world.start(Action::save());
    ASSERT_TRUE(world.held("savePreferences"));
    world.addGenre("B");
    // While the first request is open, two more saves and the leaving send nothing themselves.
    // Together they leave one follow-up, which starts when the first answer arrives.
    world.start(Action::save());
    world.start(Action::save());
    world.start(Action::disappear());
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
    world.release("savePreferences", withGenres({"Drama", "A"}));
    EXPECT_EQ(world.board->heldArguments("savePreferences"), std::vector<std::string>{"Drama|A|B"});
    world.release("savePreferences", withGenres({"Drama", "A", "B"}));
    // Gives any leftover autosave or queued save time to show itself; the count must stay at two.
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 2u);
    EXPECT_FALSE(world.model->hasUnsavedChanges());
}

TEST(RecommendationPreferencesViewModel, EditsWhileASaveWaitsShowAtOnceAndGoOutInOneFollowUp)
{
    // Submitted as the page submits them: through the queue, nothing waiting for the answer.
    PreferencesWorld world;
    world.load();
    world.addGenre("Comedy");
    world.model->submitAction(Action::save());
    ASSERT_TRUE(world.held("savePreferences"));
    world.model->submitAction(Action::edit(Case::favoriteGenreAdded, std::string("Horror")));
    world.model->submitAction(Action::save());
    // Added after the second save was asked for, yet it is part of the same follow-up, because the
    // follow-up takes the draft as it is when it is sent.
    world.model->submitAction(Action::edit(Case::favoriteGenreAdded, std::string("Western")));
    world.model->submitAction(Action::save());
    world.quiesce();
    EXPECT_EQ(world.model->draft->favoriteGenres, (std::vector<std::string>{"Drama", "Comedy", "Horror", "Western"}))
        << "both edits show while the save waits";
    EXPECT_TRUE(*world.model->isSaving);
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
    world.release("savePreferences", withGenres({"Drama", "Comedy"}));
    // The first answer counts only for what that request carried, so Horror and Western still
    // differ from the saved profile and go out next.
    EXPECT_EQ(*world.model->savedPreferences, withGenres({"Drama", "Comedy"}));
    EXPECT_EQ(world.board->heldArguments("savePreferences"), std::vector<std::string>{"Drama|Comedy|Horror|Western"});
    world.release("savePreferences", withGenres({"Drama", "Comedy", "Horror", "Western"}));
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 2u) << "one follow-up carries both edits";
    EXPECT_FALSE(world.model->hasUnsavedChanges());
}

TEST(RecommendationPreferencesViewModel, ResetsWhileTheDeleteWaitsSendNoSecondDelete)
{
    PreferencesWorld world;
    world.load();
    world.model->submitAction(Action::clear());
    ASSERT_TRUE(world.held("clearPreferences"));
    // Repeated clears are dropped and not queued. This differs from saves, which leave one
    // follow-up: a later save may carry new edits, while a second delete would have nothing to
    // add.
    world.model->submitAction(Action::clear());
    world.model->submitAction(Action::clear());
    world.quiesce();
    EXPECT_EQ(world.callCount("clearPreferences"), 1u);
    world.release("clearPreferences", true);
    EXPECT_EQ(*world.model->toastMessage, "Preferences cleared");
    EXPECT_EQ(world.board->heldCount(), 0u) << "nothing waited behind the first";
    EXPECT_EQ(world.callCount("clearPreferences"), 1u);
    world.model->submitAction(Action::clear()); // a reset confirmed later sends its own
    ASSERT_TRUE(world.held("clearPreferences"));
    EXPECT_EQ(world.callCount("clearPreferences"), 2u);
}

TEST(RecommendationPreferencesViewModel, ALateAnswerOfAnEarlierContextChangesNothing)
{
    PreferencesWorld world;
    world.load();
    world.addGenre("A");
    world.start(Action::save());
    ASSERT_TRUE(world.held("savePreferences"));
    // Changing the context empties both profiles, resets the loaded flag and ends the busy flag at
    // once, without waiting for the open request.
    world.model->invalidateContext();
    EXPECT_FALSE(*world.model->isSaving);
    // The answer belongs to the context that was left. Taking it over would bring the old profile
    // back into the new one.
    world.release("savePreferences", withGenres({"Drama", "A"}));
    EXPECT_EQ(*world.model->savedPreferences, Payload::empty());
    EXPECT_EQ(*world.model->draft, Payload::empty());
    EXPECT_FALSE(*world.model->hasLoadedPreferences);
    EXPECT_FALSE(*world.model->isSaving);
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    // The same for a failed load.
    world.start(Action::load());
    ASSERT_TRUE(world.held("fetchPreferences"));
    world.model->invalidateContext();
    // A failure from the earlier context is neither shown nor logged, as the empty log below
    // confirms.
    world.fail("fetchPreferences", offline());
    EXPECT_EQ(*world.model->errorMessage, std::nullopt);
    EXPECT_FALSE(*world.model->isLoading);
    EXPECT_TRUE(world.lines().empty());
}

TEST(RecommendationPreferencesViewModel, WithoutAccessNothingLoadsSavesOrClears)
{
    PreferencesWorld world;
    world.load();
    // Leaves an unsaved edit and an armed autosave behind, so that saving, leaving and the waiting
    // autosave would each have something to send if access were not checked.
    world.addGenre("A");
    world.access = false;
    world.send(Action::refresh());
    world.send(Action::save());
    world.send(Action::clear());
    world.send(Action::disappear());
    world.advance(5s);
    EXPECT_EQ(world.board->calls().size(), 1u); // the first load only
    // An answer that comes after access was lost only ends its own busy flag.
    world.access = true;
    // Access is checked again when the answer arrives, not only when the request starts. The genre
    // "Other" is therefore never taken over, but the loading flag must still end.
    world.start(Action::refresh());
    world.access = false;
    world.release("fetchPreferences", withGenres({"Other"}));
    EXPECT_EQ(*world.model->savedPreferences, storedProfile());
    EXPECT_FALSE(*world.model->isLoading);
}

TEST(RecommendationPreferencesViewModel, LeavingWithEditsSavesThemOnce)
{
    PreferencesWorld world;
    world.load();
    world.addGenre("A");
    // Leaving saves at once and disarms the waiting autosave, which would otherwise be left to
    // fire for the same edit.
    world.start(Action::disappear());
    EXPECT_FALSE(world.model->isAutoSaveArmed());
    world.release("savePreferences", withGenres({"Drama", "A"}));
    // Draft and saved profile are equal by now, so leaving a second time sends nothing.
    world.send(Action::disappear());
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
}

TEST(RecommendationPreferencesViewModel, FailuresAreShownWithTheirOperationAndLogged)
{
    struct Row {
        Action action;
        const char* call;
        std::exception_ptr error;
        std::string line;
        std::optional<ErrorContext> context;
    };
    // Each operation appears twice, once failing and once cancelled. A failure is logged as an
    // error and sets both message and context, while a cancellation is logged as information and
    // shows the user nothing.
    const std::vector<Row> rows{
        {Action::refresh(), "fetchPreferences", offline(), "ERROR Recommendation preferences load failed: offline", ErrorContext::load},
        {Action::refresh(), "fetchPreferences", cancelled(), "INFO Recommendation preferences load cancelled", std::nullopt},
        {Action::save(), "savePreferences", offline(), "ERROR Recommendation preferences save failed: offline", ErrorContext::save},
        {Action::save(), "savePreferences", cancelled(), "INFO Recommendation preferences save cancelled", std::nullopt},
        {Action::clear(), "clearPreferences", offline(), "ERROR Recommendation preferences clear failed: offline", ErrorContext::clear},
        {Action::clear(), "clearPreferences", cancelled(), "INFO Recommendation preferences clear cancelled", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        PreferencesWorld world;
        world.load();
        // An edit is pending in every row, so the save has something to send, and a failed load or
        // clear can be shown to leave the draft alone.
        world.addGenre("A");
        world.start(row.action);
        world.fail(row.call, row.error);
        EXPECT_EQ(world.lines(), std::vector<std::string>{row.line});
        EXPECT_EQ(*world.model->errorContext, row.context);
        EXPECT_EQ(world.model->errorMessage->has_value(), row.context.has_value());
        // Both payloads as they were; the edit stays unsaved, and a failed save arms nothing.
        EXPECT_EQ(*world.model->savedPreferences, storedProfile());
        EXPECT_EQ(*world.model->draft, withGenres({"Drama", "A"}));
        EXPECT_FALSE(world.model->isAutoSaveArmed());
    }
    // A separate world for the successful clear, since the rows above cover only failed and
    // cancelled operations.
    PreferencesWorld world;
    world.load();
    world.addGenre("A");
    world.start(Action::clear());
    world.addGenre("B"); // arms nothing while clearing, and is lost when the clear succeeds
    EXPECT_FALSE(world.model->isAutoSaveArmed());
    world.release("clearPreferences", true);
    EXPECT_EQ(*world.model->draft, Payload::empty());
    EXPECT_EQ(*world.model->savedPreferences, Payload::empty());
    EXPECT_EQ(*world.model->toastMessage, "Preferences cleared");
}

TEST(RecommendationPreferencesViewModel, NothingIsSavedBeforeTheProfileWasLoaded)
{
    PreferencesWorld world;
    world.start(Action::appear());
    // The failed load leaves the loaded flag unset, and this flag is what holds back the saves
    // below.
    world.fail("fetchPreferences", offline());
    EXPECT_FALSE(*world.model->hasLoadedPreferences);
    // The draft now holds one genre on an otherwise empty profile. Saving it would send that in
    // place of a stored profile that was never read.
    world.addGenre("A");
    EXPECT_FALSE(world.model->isAutoSaveArmed());
    world.send(Action::save());
    world.send(Action::disappear());
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 0u);
    Payload edited = Payload::empty();
    edited.favoriteGenres = {"A"};
    EXPECT_EQ(*world.model->draft, edited); // kept, unsent
    // The next appear loads again, and the loaded profile replaces the draft.
    world.start(Action::appear());
    world.release("fetchPreferences", storedProfile());
    EXPECT_EQ(*world.model->draft, storedProfile());
    EXPECT_TRUE(*world.model->hasLoadedPreferences);
    // With a profile loaded, appearing again fetches nothing. The count of 2 is the failed load
    // and the successful one.
    world.send(Action::appear());
    EXPECT_EQ(world.callCount("fetchPreferences"), 2u);
}

TEST(RecommendationPreferencesViewModel, TheUITestModeServesItsPresetAndCallsNothing)
{
    // The value is matched exactly: only "empty" gives the empty profile, while "EMPTY" gives the
    // filled preset just as an unset variable does.
    for (const auto& [value, empty] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {"empty", true}, {"EMPTY", false}, {std::nullopt, false}}) {
        SCOPED_TRACE(value.value_or("(unset)"));
        std::map<std::string, std::string, std::less<>> environment;
        // The variable is added only when the row has a value, so the last row tests a variable
        // that is absent and not one that is blank.
        if (value) {
            environment.emplace(std::string(RecommendationPreferencesViewModel::uiTestPresetVariable), *value);
        }
        PreferencesWorld world(true, environment);
        world.send(Action::appear());
        EXPECT_EQ(world.model->draft->favoriteGenres.empty(), empty);
        if (!empty) {
            EXPECT_EQ(world.model->draft->favoriteGenres, (std::vector<std::string>{"Science Fiction", "Thriller"}));
            EXPECT_EQ(world.model->draft->freeformDislikes, "Mean-spirited comedies.");
        }
        world.addGenre("Added");
        // Edits arm no autosave in this mode. An explicit save copies the draft into the saved
        // profile on the spot, and a clear empties both, still with its toast.
        EXPECT_FALSE(world.model->isAutoSaveArmed());
        world.send(Action::save());
        EXPECT_EQ(*world.model->savedPreferences, *world.model->draft);
        world.send(Action::clear());
        EXPECT_EQ(*world.model->draft, Payload::empty());
        EXPECT_EQ(*world.model->toastMessage, "Preferences cleared");
        // Checked last, so it covers the appear, the edit, the save and the clear together.
        EXPECT_TRUE(world.board->calls().empty());
    }
}

} // namespace RecommendationPreferencesViewModelTests
} // namespace Vantrel
