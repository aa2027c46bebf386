/*
 * Keeps an editable draft of a preferences profile beside the last saved copy, and loads, saves
 * and clears that profile. Actions enter through `handleAction`; edits pass through `applyEdit` to
 * `mutateDraft`, which changes the draft in place and arms or moves a delayed autosave. Explicit
 * saves and clears have a synchronous first half that raises a flag and a second half, run as a
 * side effect, that talks to the server. Loads, saves and clears note the context generation when
 * they start, so an answer that arrives after `invalidateContext` leaves the profile alone. Saving
 * needs a loaded profile first.
 */
#include "client/presentation/recommendations/RecommendationPreferencesViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>
#include <vector>

namespace Vantrel {

using Architecture::Task;
using Case = RecommendationPreferencesAction::Case;
using Payload = RecommendationPreferencesPayload;

namespace {

// Side effects and the autosave task hold the model weakly by its base type; this gives back the
// concrete type, or null once the model is gone. The cast is unchecked, so `weak` must come from
// this class.
std::shared_ptr<RecommendationPreferencesViewModel> lockedPreferencesModel(
    const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<RecommendationPreferencesViewModel>(weak.lock());
}

/// The length of the line break at `text[at]` (U+000A…U+000D, U+0085, U+2028, U+2029 in UTF-8),
/// or 0.
std::size_t preferenceLineBreakLength(std::string_view text, std::size_t at)
{
    // Read as unsigned, because a plain `char` may be signed and a byte such as 0xC2 would then
    // compare as negative.
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    if (byte(at) >= 0x0A && byte(at) <= 0x0D) {
        return 1;
    }
    // The size tests here and below keep a sequence cut off at the end of the text from being read
    // past its end. `at` itself must lie inside the text.
    if (byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) == 0x85) {
        return 2;
    }
    if (byte(at) == 0xE2 && at + 2 < text.size() && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9)) {
        return 3;
    }
    return 0;
}

/// The text split at commas and line breaks, each part trimmed of white space, empty parts
/// dropped.
std::vector<std::string> preferenceTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // Reads `start` by reference, so each call takes the part that begins after the last separator
    // found.
    const auto take = [&](std::size_t end) {
        const std::string_view token = TextPatterns::trimmingWhitespace(text.substr(start, end - start));
        if (!token.empty()) {
            tokens.emplace_back(token);
        }
    };
    for (std::size_t at = 0; at < text.size();) {
        // "Drama, Crime\r\n" gives "Drama" and "Crime": the carriage return and the line feed
        // count as two breaks, and the empty parts around them are dropped.
        const std::size_t breakLength = text[at] == ',' ? 1 : preferenceLineBreakLength(text, at);
        if (breakLength == 0) {
            // Moving on by single bytes can't split a character wrongly: in UTF-8 neither a comma
            // nor the lead bytes tested for occur inside another character.
            ++at;
            continue;
        }
        take(at);
        at += breakLength;
        start = at;
    }
    // The last part has no separator behind it, so the loop doesn't take it.
    take(text.size());
    return tokens;
}

/// A decimal integer with an optional sign and digits only, within 64 bits.
std::optional<std::int64_t> preferenceDecade(std::string_view token)
{
    const bool negative = !token.empty() && token.front() == '-';
    // The sign is set aside so the rest can be tested for digits. "+1990" gives 1990, while "-",
    // "+-5" and "1990s" give nothing. `from_chars` doesn't accept a plus, so that one isn't put
    // back.
    if (!token.empty() && (token.front() == '+' || negative)) {
        token.remove_prefix(1);
    }
    if (token.empty() || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Read with the sign, so the most negative value fits.
    const std::string signedText = (negative ? "-" : "") + std::string(token);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // Overflow ends here: 9223372036854775808 is one too large and gives nothing, while
    // -9223372036854775808 still fits.
    if (error != std::errc() || end != signedText.data() + signedText.size()) {
        return std::nullopt;
    }
    return value;
}

// Each edit of a list says whether it changed it.

template <class Value>
bool appendMissing(std::vector<Value>& list, const Value& value)
{
    // A value already present keeps its place, and the false result tells `mutateDraft` that there
    // is nothing to save.
    if (std::find(list.begin(), list.end(), value) != list.end()) {
        return false;
    }
    list.push_back(value);
    return true;
}

// Takes out all equal entries, so duplicates that came with a loaded profile go in one edit.
template <class Value>
bool removeEvery(std::vector<Value>& list, const Value& value)
{
    return std::erase(list, value) > 0;
}

// Takes out the first match or appends at the end, so switching a value off and on again moves it
// to the back. One of the two happens in each call, hence the constant result.
template <class Value>
bool toggle(std::vector<Value>& list, const Value& value)
{
    if (const auto found = std::find(list.begin(), list.end(), value); found != list.end()) {
        list.erase(found);
    } else {
        list.push_back(value);
    }
    return true;
}

// Gives the add and remove actions of a list the same member pointer, so one body in `applyEdit`
// serves seven lists. Null tells the caller that the action isn't an edit of such a list.
std::vector<std::string> Payload::*tokenList(Case kind)
{
    switch (kind) {
    case Case::favoriteGenreAdded:
    case Case::favoriteGenreRemoved: return &Payload::favoriteGenres;
    case Case::avoidGenreAdded:
    case Case::avoidGenreRemoved: return &Payload::avoidGenres;
    case Case::favoriteTopicAdded:
    case Case::favoriteTopicRemoved: return &Payload::favoriteTopics;
    case Case::avoidTopicAdded:
    case Case::avoidTopicRemoved: return &Payload::avoidTopics;
    case Case::preferredOriginalLanguageAdded:
    case Case::preferredOriginalLanguageRemoved: return &Payload::preferredOriginalLanguages;
    case Case::avoidOriginalLanguageAdded:
    case Case::avoidOriginalLanguageRemoved: return &Payload::avoidOriginalLanguages;
    case Case::moodPreferenceAdded:
    case Case::moodPreferenceRemoved: return &Payload::moodPreferences;
    default: return nullptr;
    }
}

// Separates additions, whose text is split into tokens, from removals, whose text is matched
// whole. Each kind named here needs a list in `tokenList`, because `applyEdit` uses that pointer
// without a null test for additions.
bool isTokenAddition(Case kind)
{
    return kind == Case::favoriteGenreAdded || kind == Case::avoidGenreAdded || kind == Case::favoriteTopicAdded ||
           kind == Case::avoidTopicAdded || kind == Case::preferredOriginalLanguageAdded ||
           kind == Case::avoidOriginalLanguageAdded || kind == Case::moodPreferenceAdded;
}

Payload uiTestFixturePreferences()
{
    const auto example = [](RecommendationMediaType type, std::string_view id) {
        // The parsed UUID is dereferenced without a test, so each id passed in must be a
        // well-formed literal.
        return RecommendationExampleReference(type, *AccountCoding::parseUUID(id));
    };
    return Payload({"Science Fiction", "Thriller"}, {"Horror"}, {"Time travel"}, {"Torture"},
                   {RecommendationPersonPreference(9001, "UI Test Favorite Director", "director")},
                   {RecommendationPersonPreference(9002, "UI Test Avoided Director", "director")}, {"en", "es"}, {"ru"},
                   {1990, 2010},
                   {RecommendationMovieRuntimeBucket::minutes90To120, RecommendationMovieRuntimeBucket::minutes120To180},
                   {RecommendationShowLengthPreference::limitedSeries, RecommendationShowLengthPreference::singleSeason},
                   false, {"Smart", "Tense"}, "Character-driven mysteries with a clean visual style.",
                   "Mean-spirited comedies.",
                   {example(RecommendationMediaType::movie, "11111111-1111-1111-1111-111111111111")},
                   {example(RecommendationMediaType::show, "22222222-2222-2222-2222-222222222222")});
}

} // namespace

RecommendationPreferencesViewModel::RecommendationPreferencesViewModel(Architecture::Duration autoSaveDelay,
                                                                       bool isUITestModeEnabled,
                                                                       std::function<bool()> canAccessPreferences,
                                                                       EnvironmentLookup environment)
    : autoSaveDelay_(autoSaveDelay), isUITestModeEnabled_(isUITestModeEnabled),
      canAccessPreferences_(std::move(canAccessPreferences)), environment_(std::move(environment))
{
    // Compared once per change, before any other observer asks.
    unsavedWatches_[0] = draft.observe([this](const Payload&) { hasUnsavedChanges_ = draftDiffersFromSaved(); });
    unsavedWatches_[1] = savedPreferences.observe([this](const Payload&) {
        // The baseline records how the draft stood against the former saved copy, so a new one
        // makes it useless and the profiles are compared whole.
        noteBaseline_.reset();
        hasUnsavedChanges_ = *draft != *savedPreferences;
    });
}

namespace {

// Picks out the two free texts, for which a whole comparison on each key is avoided. Null sends
// every other kind of edit down the ordinary path.
std::string Payload::*noteText(Case kind)
{
    switch (kind) {
    case Case::freeformLikesChanged: return &Payload::freeformLikes;
    case Case::freeformDislikesChanged: return &Payload::freeformDislikes;
    default: return nullptr;
    }
}

} // namespace

bool RecommendationPreferencesViewModel::draftDiffersFromSaved()
{
    // Only while the draft's observers hear an edit of the text the baseline was made for:
    // every other change of the draft compares all of it.
    if (noteBaseline_ && draftEdit_ == noteBaseline_->note) {
        // With `othersDiffer` false, typing the note back to its saved text makes the draft count
        // as saved again. With a genre changed earlier it is true, and the draft stays unsaved
        // whatever the note says.
        std::string Payload::*text = noteText(noteBaseline_->note);
        return noteBaseline_->othersDiffer || (*draft).*text != (*savedPreferences).*text;
    }
    // Another kind of change may alter the part the baseline took as settled. The next edit of a
    // note builds a new one.
    noteBaseline_.reset();
    return *draft != *savedPreferences;
}

RecommendationPreferencesViewModel::~RecommendationPreferencesViewModel()
{
    if (autoSaveTask_) {
        autoSaveTask_->cancel();
    }
}

// Only the exact value "empty" selects the empty profile; an unset variable or another value gives
// the fixture.
Payload RecommendationPreferencesViewModel::uiTestPreferences(const EnvironmentLookup& environment)
{
    if (environment(uiTestPresetVariable) == std::optional<std::string>("empty")) {
        return Payload::empty();
    }
    return uiTestFixturePreferences();
}

void RecommendationPreferencesViewModel::clearMessages()
{
    errorMessage.set(std::nullopt);
    errorContext.set(std::nullopt);
    toastMessage.set(std::nullopt);
}

// Two separate questions: whether `invalidateContext` ran during an await, and whether access
// still holds, which can end without a new generation. Code that only has to lower its own flag
// compares the generation alone.
bool RecommendationPreferencesViewModel::isCurrent(std::uint64_t generation) const
{
    return generation == contextGeneration_ && canAccessPreferences_();
}

Task<RecommendationPreferencesViewModel::SideEffect> RecommendationPreferencesViewModel::handleAction(Action action)
{
    switch (action.kind) {
    case Case::load:
    // Reads again even when a profile is loaded, whereas `appear` stops at one already there.
    case Case::refresh: co_await loadPreferences(true); break;
    case Case::appear: co_await loadPreferences(false); break;
    // A save or a reset runs as a side effect: the queue goes on while the server answers, so
    // edits show at once and a save or reset asked for meanwhile finds its flag raised (a save
    // then folds into the one follow-up, a reset is dropped).
    case Case::disappear:
        // Disarmed first, since the flush below sends the same draft at once.
        cancelAutoSave();
        if (!isUITestModeEnabled_ && hasUnsavedChanges() && !*isClearing) {
            co_return saveAlongside(SaveTrigger::flush);
        }
        break;
    case Case::save:
        cancelAutoSave();
        co_return saveAlongside(SaveTrigger::manual);
    case Case::clear: {
        cancelAutoSave();
        // Runs before the side effect is returned, so `isClearing` is already up when the next
        // action is handled. An empty result means the clear was refused or, in UI-test mode, is
        // already done.
        const std::optional<std::uint64_t> generation = beginClear();
        if (!generation) {
            break;
        }
        co_return SideEffect::run([weak = weak_from_this(), generation = *generation]() -> Task<std::optional<Action>> {
            if (const auto model = lockedPreferencesModel(weak)) {
                co_await model->finishClear(generation);
            }
            co_return std::nullopt;
        });
    }
    case Case::dismissError: clearMessages(); break;
    case Case::dismissToast: toastMessage.set(std::nullopt); break;
    default:
        applyEdit(action);
        // `mutateDraft` raises this flag because it can't await the clock itself. The exchange
        // lowers it again, so it counts for this edit only.
        if (std::exchange(autoSaveMoves_, false)) {
            // The armed autosave now waits a full delay from this edit: its task reads the time
            // when it wakes and sleeps on for what is left.
            const Architecture::Date editedAt = co_await clock_()->now();
            // While the clock was awaited the task may have fired or been disarmed, so the handle
            // is tested again before the time is stored for it.
            if (autoSaveTask_) {
                lastEditAt_ = editedAt;
            }
        }
        break;
    }
    co_return SideEffect::none();
}

// Turns an edit action into a change function for `mutateDraft`. The result says whether the kind
// is an edit at all, not whether the draft changed. The action isn't const because a free text is
// moved out of it.
bool RecommendationPreferencesViewModel::applyEdit(Action& action)
{
    const Case kind = action.kind;
    if (isTokenAddition(kind) || kind == Case::preferredDecadeAdded) {
        const std::vector<std::string> tokens = preferenceTokens(std::get<std::string>(action.payload));
        if (kind == Case::preferredDecadeAdded) {
            std::vector<std::int64_t> decades;
            for (const std::string& token : tokens) {
                // Unreadable tokens are skipped one by one: "1990, abc, 2010" still adds 1990 and
                // 2010.
                if (std::optional<std::int64_t> decade = preferenceDecade(token)) {
                    decades.push_back(*decade);
                }
            }
            if (decades.empty()) {
                return true; // nothing readable: not even the messages change
            }
            mutateDraft(kind, [&](Payload& payload) {
                bool added = false;
                for (std::int64_t decade : decades) {
                    // `appendMissing` must stand left of `||`: with `added` first,
                    // short-circuiting would skip every decade after the first one added.
                    added = appendMissing(payload.preferredDecades, decade) || added;
                }
                return added;
            });
            return true;
        }
        if (tokens.empty()) {
            return true;
        }
        mutateDraft(kind, [&](Payload& payload) {
            bool added = false;
            for (const std::string& token : tokens) {
                added = appendMissing(payload.*tokenList(kind), token) || added;
            }
            return added;
        });
        return true;
    }
    // Additions have returned above, so a list found here means a removal. Its text is compared as
    // it stands, neither split nor trimmed.
    if (std::vector<std::string> Payload::*list = tokenList(kind)) {
        mutateDraft(kind, [&](Payload& payload) { return removeEvery(payload.*list, std::get<std::string>(action.payload)); });
        return true;
    }
    switch (kind) {
    case Case::favoritePersonAdded:
    case Case::avoidPersonAdded:
    case Case::favoritePersonRemoved:
    case Case::avoidPersonRemoved: {
        const auto& person = std::get<RecommendationPersonPreference>(action.payload);
        // One flag picks the list and the other the operation, so four actions share one body.
        const bool favorite = kind == Case::favoritePersonAdded || kind == Case::favoritePersonRemoved;
        const bool adds = kind == Case::favoritePersonAdded || kind == Case::avoidPersonAdded;
        mutateDraft(kind, [&](Payload& payload) {
            auto& people = favorite ? payload.favoritePeople : payload.avoidPeople;
            return adds ? appendMissing(people, person) : removeEvery(people, person);
        });
        return true;
    }
    case Case::likedExampleAdded:
    case Case::dislikedExampleAdded:
    case Case::likedExampleRemoved:
    case Case::dislikedExampleRemoved: {
        const auto& example = std::get<RecommendationExampleReference>(action.payload);
        const bool liked = kind == Case::likedExampleAdded || kind == Case::likedExampleRemoved;
        const bool adds = kind == Case::likedExampleAdded || kind == Case::dislikedExampleAdded;
        mutateDraft(kind, [&](Payload& payload) {
            auto& examples = liked ? payload.likedExamples : payload.dislikedExamples;
            return adds ? appendMissing(examples, example) : removeEvery(examples, example);
        });
        return true;
    }
    case Case::preferredDecadeRemoved:
        mutateDraft(kind, [&](Payload& payload) {
            return removeEvery(payload.preferredDecades, std::get<std::int64_t>(action.payload));
        });
        return true;
    case Case::movieRuntimeBucketToggled:
        mutateDraft(kind, [&](Payload& payload) {
            return toggle(payload.movieRuntimeBuckets, std::get<RecommendationMovieRuntimeBucket>(action.payload));
        });
        return true;
    case Case::showLengthPreferenceToggled:
        mutateDraft(kind, [&](Payload& payload) {
            return toggle(payload.showLengthPreference, std::get<RecommendationShowLengthPreference>(action.payload));
        });
        return true;
    case Case::allowAdultChanged:
        mutateDraft(kind, [&](Payload& payload) {
            const bool allowed = std::get<bool>(action.payload);
            // The exchange stores the new value and yields the old one, so the comparison reports
            // a real change.
            return std::exchange(payload.allowAdult, allowed) != allowed;
        });
        return true;
    case Case::freeformLikesChanged:
    case Case::freeformDislikesChanged:
        mutateDraft(kind, [&](Payload& payload) {
            std::string& note = kind == Case::freeformLikesChanged ? payload.freeformLikes : payload.freeformDislikes;
            std::string& text = std::get<std::string>(action.payload);
            // Compared before the move. Setting the same text again counts as no change, so it
            // neither notifies observers nor moves the autosave.
            if (note == text) {
                return false;
            }
            note = std::move(text);
            return true;
        });
        return true;
    default: return false;
    }
}

void RecommendationPreferencesViewModel::mutateDraft(Case kind, const std::function<bool(Payload&)>& change)
{
    // Messages go even when the edit turns out to change nothing.
    clearMessages();
    // Edited in place, not on a copy: an edit touches one part of the profile, and a note
    // changes on every key, while a copy of a full profile is a few hundred allocations.
    // `change` reports whether it changed anything, so nothing is compared.
    if (std::string Payload::*text = noteText(kind); text && (!noteBaseline_ || noteBaseline_->note != kind)) {
        // The first edit of this text since another change: whether anything else differs, read
        // before the edit. Equal drafts differ nowhere; drafts that differ with this text equal
        // differ elsewhere; otherwise the rest is compared once, this text set aside.
        bool othersDiffer = false;
        // `hasUnsavedChanges_` still describes the draft before this edit. If it is set while this
        // text matches, the difference must lie elsewhere and no comparison is needed.
        if (hasUnsavedChanges_ && (*draft).*text == (*savedPreferences).*text) {
            othersDiffer = true;
        } else if (hasUnsavedChanges_) {
            // The saved text is swapped into the draft, the profiles are compared, and the draft's
            // own text is swapped back. With drafted "ab", saved "a" and the rest equal, the
            // comparison finds no difference and `othersDiffer` stays false.
            std::string saved = (*savedPreferences).*text;
            draft.editInPlace([&](Payload& payload) {
                std::swap(payload.*text, saved);
                othersDiffer = payload != *savedPreferences;
                std::swap(payload.*text, saved);
                return false; // nothing changed: nobody is told
            });
        }
        // Stored before the edit, because the draft's observer reads it while `editInPlace`
        // reports the change.
        noteBaseline_ = NoteBaseline{kind, othersDiffer};
    }
    bool changed = false;
    {
        // The edit is named to the draft's observers only, even should one of them throw.
        struct EditScope {
            std::optional<Case>& edit;
            ~EditScope() { edit.reset(); }
        } scope{draftEdit_};
        draftEdit_ = kind;
        changed = draft.editInPlace(change);
    }
    if (!changed) {
        return;
    }
    // Also reached when an edit brings the draft back to the saved profile: adding a genre and
    // removing it again disarms the autosave the addition armed.
    if (!canAutoSave()) {
        cancelAutoSave();
    } else if (autoSaveTask_) {
        autoSaveMoves_ = true; // no cancellation per key: the armed task's deadline moves
    } else {
        spawnAutoSave();
    }
}

Task<void> RecommendationPreferencesViewModel::loadPreferences(bool force)
{
    // One load at a time. An unforced call also stops once a profile has been read in this
    // context.
    if ((!force && *hasLoadedPreferences) || *isLoading || !canAccessPreferences_()) {
        co_return;
    }
    const std::uint64_t generation = contextGeneration_;
    // An autosave armed earlier could otherwise fire during the load and send a draft that is
    // about to be replaced.
    cancelAutoSave();
    isLoading.set(true);
    clearMessages();
    if (isUITestModeEnabled_) {
        Payload preset = uiTestPreferences(environment_);
        savedPreferences.set(preset);
        draft.set(std::move(preset));
        hasLoadedPreferences.set(true);
    } else {
        std::optional<Payload> loaded;
        std::exception_ptr failure;
        try {
            loaded = co_await recommendationsUseCase_().fetchPreferences();
        } catch (...) {
            failure = std::current_exception();
        }
        if (Architecture::isCancellation(failure)) {
            logger_()->info([] { return std::string("Recommendation preferences load cancelled"); });
        } else if (!isCurrent(generation)) {
            // A late answer of an earlier context, or one the user may no longer see.
        } else if (failure) {
            const std::string description = Architecture::AppError(failure).description();
            logger_()->error([&] { return "Recommendation preferences load failed: " + description; });
            errorMessage.set(description);
            errorContext.set(ErrorContext::load);
        } else {
            // Copied here and moved from on the next line, so the two can't simply trade places.
            // Both sides end up equal, which leaves nothing unsaved.
            savedPreferences.set(*loaded);
            draft.set(std::move(*loaded)); // edits made while it loaded are replaced
            hasLoadedPreferences.set(true);
            clearMessages();
        }
    }
    // After an invalidation the flag has already been lowered and may be up again for a newer
    // load, so an outdated load leaves it alone.
    if (generation == contextGeneration_) {
        isLoading.set(false);
    }
}

// `beginSave` runs at once and takes a copy of the draft; the side effect later sends that copy.
// Edits made in between don't alter what is sent.
RecommendationPreferencesViewModel::SideEffect RecommendationPreferencesViewModel::saveAlongside(SaveTrigger trigger)
{
    std::optional<StartedSave> started = beginSave(trigger);
    if (!started) {
        return SideEffect::none();
    }
    return SideEffect::run([weak = weak_from_this(), started = std::move(*started)]() -> Task<std::optional<Action>> {
        if (const auto model = lockedPreferencesModel(weak)) {
            co_await model->finishSave(started);
        }
        co_return std::nullopt;
    });
}

// Runs both halves in the caller's task, for the autosave and for the follow-up of a finished
// save.
Task<void> RecommendationPreferencesViewModel::savePreferences(SaveTrigger trigger)
{
    if (std::optional<StartedSave> started = beginSave(trigger)) {
        co_await finishSave(std::move(*started));
    }
}

std::optional<RecommendationPreferencesViewModel::StartedSave> RecommendationPreferencesViewModel::beginSave(SaveTrigger trigger)
{
    Payload payload = *draft;
    // Before the profile of this context has been read, a save would overwrite the stored
    // profile with edits made on an empty one: the edits wait for a load instead.
    if (!canAccessPreferences_() || !*hasLoadedPreferences || *isClearing || payload == *savedPreferences) {
        return std::nullopt;
    }
    // One save runs at a time. However many manual saves or flushes arrive meanwhile, they leave
    // one flag behind, which `finishSave` reads. An autosave isn't noted, as
    // `performAutoSaveIfNeeded` arms itself again instead.
    if (*isSaving) {
        if (trigger != SaveTrigger::autoSave) {
            flushAfterCurrentSave_ = true;
        }
        return std::nullopt;
    }
    isSaving.set(true);
    const std::uint64_t generation = contextGeneration_;
    clearMessages();
    // The draft becomes the saved copy on the spot, and the empty result tells the caller there is
    // nothing to send.
    if (isUITestModeEnabled_) {
        savedPreferences.set(payload);
        hasLoadedPreferences.set(true);
        if (generation == contextGeneration_) {
            isSaving.set(false);
        }
        return std::nullopt;
    }
    return StartedSave{std::move(payload), generation, trigger};
}

// Sends the copy taken by `beginSave`, takes in the answer and decides whether another save must
// follow. `isSaving` has to be up already; each way out lowers it unless the context has changed
// since.
Task<void> RecommendationPreferencesViewModel::finishSave(StartedSave started)
{
    const Payload& payload = started.payload;
    const std::uint64_t generation = started.generation;
    std::optional<Payload> stored;
    std::exception_ptr failure;
    try {
        stored = co_await recommendationsUseCase_().savePreferences(payload);
    } catch (...) {
        failure = std::current_exception();
    }
    if (Architecture::isCancellation(failure)) {
        logger_()->info([] { return std::string("Recommendation preferences save cancelled"); });
    } else if (!isCurrent(generation)) {
        // Access ended but the context is the same, so the flag is still this save's to lower. In
        // a newer context it is not.
        if (generation == contextGeneration_) {
            isSaving.set(false);
        }
        co_return;
    } else if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Recommendation preferences save failed: " + description; });
        errorMessage.set(description);
        errorContext.set(ErrorContext::save);
    } else {
        savedPreferences.set(*stored);
        hasLoadedPreferences.set(true);
        // Edits made while the server answered must survive. If "ab" was sent and the draft now
        // says "abc", the saved copy moves on while the draft keeps "abc" and counts as unsaved.
        if (*draft == payload) {
            draft.set(std::move(*stored)); // the server's form of what was sent
        }
        clearMessages();
    }
    if (generation != contextGeneration_) {
        co_return;
    }
    // A cancelled save skipped `isCurrent` above, so context and access are tested for it here.
    if (!canAccessPreferences_()) {
        isSaving.set(false);
        co_return;
    }
    // Taken out whatever the outcome, so after a failure the request is dropped and not repeated
    // at once.
    const bool flushRequested = std::exchange(flushAfterCurrentSave_, false);
    isSaving.set(false);
    const bool succeeded = !failure;
    if (!succeeded || Architecture::isCurrentTaskCancelled() || !hasUnsavedChanges()) {
        co_return;
    }
    if (flushRequested) {
        // Whatever was asked for while this save waited goes out as one save of the draft.
        cancelAutoSave();
        // `isSaving` is down by now; otherwise `beginSave` would only note the request again.
        co_await savePreferences(SaveTrigger::flush);
    } else if (started.trigger == SaveTrigger::autoSave) {
        // Edits that came in during an autosave wait a full delay of their own.
        scheduleAutoSaveIfNeeded();
    }
}

std::optional<std::uint64_t> RecommendationPreferencesViewModel::beginClear()
{
    if (*isClearing || !canAccessPreferences_()) {
        return std::nullopt;
    }
    const std::uint64_t generation = contextGeneration_;
    cancelAutoSave();
    // While this is up, `beginSave` refuses and `canAutoSave` is false, so edits made meanwhile
    // can't start a save.
    isClearing.set(true);
    clearMessages();
    if (isUITestModeEnabled_) {
        applyCleared(generation); // nothing to send
        return std::nullopt;
    }
    return generation;
}

Task<void> RecommendationPreferencesViewModel::finishClear(std::uint64_t generation)
{
    std::exception_ptr failure;
    try {
        co_await recommendationsUseCase_().clearPreferences();
    } catch (...) {
        failure = std::current_exception();
    }
    if (Architecture::isCancellation(failure)) {
        logger_()->info([] { return std::string("Recommendation preferences clear cancelled"); });
    } else if (!isCurrent(generation)) {
        // A late answer: nothing changes.
    } else if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Recommendation preferences clear failed: " + description; });
        errorMessage.set(description);
        errorContext.set(ErrorContext::clear);
    } else {
        applyCleared(generation);
        // `applyCleared` has lowered the flag itself; the lines below serve the cancelled,
        // outdated and failed cases.
        co_return;
    }
    if (generation == contextGeneration_) {
        isClearing.set(false);
    }
}

void RecommendationPreferencesViewModel::applyCleared(std::uint64_t generation)
{
    savedPreferences.set(Payload::empty());
    draft.set(Payload::empty());
    // The stored profile is now known to be empty, so later edits may be saved without a load.
    hasLoadedPreferences.set(true);
    clearMessages();
    // Set after `clearMessages`, which would wipe it.
    toastMessage.set(LocalizedText::resolved("Preferences cleared"));
    if (generation == contextGeneration_) {
        isClearing.set(false);
    }
}

// A running save isn't a reason against it: an edit made meanwhile still arms the timer, and the
// check for `isSaving` comes when it fires.
bool RecommendationPreferencesViewModel::canAutoSave() const
{
    return !isUITestModeEnabled_ && canAccessPreferences_() && *hasLoadedPreferences && hasUnsavedChanges() &&
           !*isClearing;
}

void RecommendationPreferencesViewModel::scheduleAutoSaveIfNeeded()
{
    cancelAutoSave();
    if (canAutoSave()) {
        spawnAutoSave();
    }
}

// Expects that no task is armed: `mutateDraft` tests the handle first, and
// `scheduleAutoSaveIfNeeded` cancels.
void RecommendationPreferencesViewModel::spawnAutoSave()
{
    lastEditAt_.reset();
    autoSaveTask_ = Architecture::spawn(runAutoSave(weak_from_this(), clock_(), autoSaveDelay_),
                                        &Architecture::mainExecutor());
}

void RecommendationPreferencesViewModel::cancelAutoSave()
{
    lastEditAt_.reset();
    if (autoSaveTask_) {
        autoSaveTask_->cancel();
        autoSaveTask_.reset();
    }
}

// Sleeps until a full delay has passed since the last edit, then saves. With a delay of 2 s, a
// first edit at 0 s and another at 1.5 s, it wakes at 2 s, finds 0.5 s gone, sleeps 1.5 s more and
// saves at 3.5 s. Typing therefore costs one task, not one per key.
Task<void> RecommendationPreferencesViewModel::runAutoSave(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                           std::shared_ptr<Architecture::Clock> clock,
                                                           Architecture::Duration delay)
{
    Architecture::Duration wait = delay;
    for (;;) {
        try {
            co_await clock->sleep(wait);
        } catch (...) {
            co_return; // disarmed
        }
        std::optional<Architecture::Date> editedAt;
        {
            // Locked in a block of its own, so the model isn't kept alive through the next sleep.
            const std::shared_ptr<RecommendationPreferencesViewModel> model = lockedPreferencesModel(weak);
            if (!model || Architecture::isCurrentTaskCancelled()) {
                co_return;
            }
            // Taken out, not just read, so the next wake can tell whether another edit came in
            // since.
            editedAt = std::exchange(model->lastEditAt_, std::nullopt);
        }
        if (!editedAt) {
            break; // no edit while it slept: a full delay has passed since the last one
        }
        const Architecture::Date now = co_await clock->now();
        const Architecture::Duration since = now - *editedAt;
        // Never more than one delay, so a wall clock set back does not put the save off further.
        wait = since <= Architecture::Duration::zero() ? delay : since >= delay ? Architecture::Duration::zero() : delay - since;
        // Reached when the task woke late and the noted edit is already a full delay old.
        if (wait == Architecture::Duration::zero()) {
            break;
        }
    }
    const std::shared_ptr<RecommendationPreferencesViewModel> model = lockedPreferencesModel(weak);
    // Asked again because awaiting the clock gave room for a cancellation or for the model to go.
    if (!model || Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    co_await model->performAutoSaveIfNeeded();
}

Task<void> RecommendationPreferencesViewModel::performAutoSaveIfNeeded()
{
    autoSaveTask_.reset(); // fired: a later disarm no longer reaches this save
    // Things may have changed since the task was armed, for instance through a manual save that
    // already stored the draft.
    if (!hasUnsavedChanges() || !canAccessPreferences_() || *isClearing) {
        co_return;
    }
    if (*isSaving) {
        scheduleAutoSaveIfNeeded(); // one full delay later
        co_return;
    }
    co_await savePreferences(SaveTrigger::autoSave);
}

// Drops everything tied to the present context. Loads, saves and clears still waiting for the
// server find another generation and leave the flags alone, which is why the flags are lowered
// here. With `hasLoadedPreferences` down, the emptied draft can't be saved over a stored profile
// before the next load.
void RecommendationPreferencesViewModel::invalidateContext()
{
    ++contextGeneration_; // wraps around
    cancelAutoSave();
    flushAfterCurrentSave_ = false;
    savedPreferences.set(Payload::empty());
    draft.set(Payload::empty());
    hasLoadedPreferences.set(false);
    isLoading.set(false);
    isSaving.set(false);
    isClearing.set(false);
    clearMessages();
}

} // namespace Vantrel

// Explicitly instantiates the base template for this model here. It stands outside `Vantrel`
// because an instantiation must appear in a namespace that encloses its template.
template class Architecture::ViewModel<Vantrel::RecommendationPreferencesViewModel, Vantrel::RecommendationPreferencesAction>;
