#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the taste-profile page and its editors ask of the profile's screen model.
struct RecommendationPreferencesAction {
    enum class Case {
        favoriteGenreAdded, favoriteGenreRemoved, avoidGenreAdded, avoidGenreRemoved,
        favoriteTopicAdded, favoriteTopicRemoved, avoidTopicAdded, avoidTopicRemoved,
        favoritePersonAdded, favoritePersonRemoved, avoidPersonAdded, avoidPersonRemoved,
        preferredOriginalLanguageAdded, preferredOriginalLanguageRemoved,
        avoidOriginalLanguageAdded, avoidOriginalLanguageRemoved,
        preferredDecadeAdded, preferredDecadeRemoved,
        movieRuntimeBucketToggled, showLengthPreferenceToggled,
        moodPreferenceAdded, moodPreferenceRemoved,
        likedExampleAdded, likedExampleRemoved, dislikedExampleAdded, dislikedExampleRemoved,
        allowAdultChanged, freeformLikesChanged, freeformDislikesChanged,
        load, appear, refresh, disappear, save, clear, dismissError, dismissToast,
    };
    using Payload = std::variant<std::monostate, std::string, RecommendationPersonPreference, std::int64_t,
                                 RecommendationMovieRuntimeBucket, RecommendationShowLengthPreference,
                                 RecommendationExampleReference, bool>;

    Case kind = Case::appear;
    Payload payload;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 37> caseNames{
        "favoriteGenreAdded", "favoriteGenreRemoved", "avoidGenreAdded", "avoidGenreRemoved",
        "favoriteTopicAdded", "favoriteTopicRemoved", "avoidTopicAdded", "avoidTopicRemoved",
        "favoritePersonAdded", "favoritePersonRemoved", "avoidPersonAdded", "avoidPersonRemoved",
        "preferredOriginalLanguageAdded", "preferredOriginalLanguageRemoved",
        "avoidOriginalLanguageAdded", "avoidOriginalLanguageRemoved",
        "preferredDecadeAdded", "preferredDecadeRemoved",
        "movieRuntimeBucketToggled", "showLengthPreferenceToggled",
        "moodPreferenceAdded", "moodPreferenceRemoved",
        "likedExampleAdded", "likedExampleRemoved", "dislikedExampleAdded", "dislikedExampleRemoved",
        "allowAdultChanged", "freeformLikesChanged", "freeformDislikesChanged",
        "load", "appear", "refresh", "disappear", "save", "clear", "dismissError", "dismissToast"};
    Architecture::ActionCase actionCase() const
    {
        return {caseNames[static_cast<std::size_t>(kind)], payload.index() != 0};
    }

    /// An edit: `kind` is one of the first 29 cases, with its payload.
    static RecommendationPreferencesAction edit(Case kind, Payload payload) { return {kind, std::move(payload)}; }
    static RecommendationPreferencesAction load() { return {Case::load, {}}; }
    static RecommendationPreferencesAction appear() { return {Case::appear, {}}; }
    static RecommendationPreferencesAction refresh() { return {Case::refresh, {}}; }
    static RecommendationPreferencesAction disappear() { return {Case::disappear, {}}; }
    static RecommendationPreferencesAction save() { return {Case::save, {}}; }
    static RecommendationPreferencesAction clear() { return {Case::clear, {}}; }
    static RecommendationPreferencesAction dismissError() { return {Case::dismissError, {}}; }
    static RecommendationPreferencesAction dismissToast() { return {Case::dismissToast, {}}; }

    bool operator==(const RecommendationPreferencesAction&) const = default;
};

/// The screen model of the taste-profile editor: the profile as the server last confirmed it
/// (`savedPreferences`) and the copy being edited (`draft`).
///
/// Edits change the draft only; one that changes it arms an autosave, which sends the draft
/// after `autoSaveDelay` without a further change. `save` sends at once, `disappear` sends
/// edits still unsaved; at most one save request is in flight, and asks that come meanwhile
/// fold into one follow-up save. Saves and resets run as side effects, so edits made while the
/// server answers show at once; a reset asked for while one waits is dropped. Nothing is saved while the profile has not been loaded in the
/// current context, so a failed first load never lets an edit overwrite the stored profile:
/// such edits wait in the draft until a load replaces them. `clear` deletes the profile.
///
/// Every operation starts only while `canAccessPreferences()` holds, and its result counts only
/// while it still holds and the context has not been invalidated since (`invalidateContext()`,
/// when the window retires the model or the signed-in user changes). In UI-test mode the model
/// serves a built-in profile ("VANTREL2_UI_TEST_RECOMMENDATION_PREFERENCES" exactly "empty":
/// the empty one) and calls nothing.
///
/// The use case, the clock (for the autosave) and the logger are those in force when made.
/// Main thread only; hold it through `std::shared_ptr`. Destroying it cancels the armed
/// autosave.
class RecommendationPreferencesViewModel final
    : public Architecture::ViewModel<RecommendationPreferencesViewModel, RecommendationPreferencesAction> {
public:
    using Action = RecommendationPreferencesAction;
    using Payload = RecommendationPreferencesPayload;
    static constexpr std::string_view typeName = "RecommendationPreferencesViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::invalidateContextThenShutdown;
    static constexpr std::string_view uiTestPresetVariable = "VANTREL2_UI_TEST_RECOMMENDATION_PREFERENCES";

    /// Which operation `errorMessage` belongs to.
    enum class ErrorContext { load, save, clear };

    RecommendationPreferencesViewModel(Architecture::Duration autoSaveDelay, bool isUITestModeEnabled,
                                       std::function<bool()> canAccessPreferences,
                                       EnvironmentLookup environment = processEnvironment());
    ~RecommendationPreferencesViewModel() override;

    Architecture::Observable<Payload> savedPreferences{Payload::empty()};
    Architecture::Observable<Payload> draft{Payload::empty()};
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isSaving{false};
    Architecture::Observable<bool> isClearing{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<ErrorContext>> errorContext;
    /// Only a completed clear sets it: "Preferences cleared".
    Architecture::Observable<std::optional<std::string>> toastMessage;
    /// Loaded, saved or cleared at least once in the current context.
    Architecture::Observable<bool> hasLoadedPreferences{false};

    /// The draft differs from the saved profile (lists in order, texts byte for byte).
    bool hasUnsavedChanges() const noexcept { return hasUnsavedChanges_; }
    bool isAutoSaveArmed() const noexcept { return autoSaveTask_.has_value(); }
    /// While the draft's observers hear an edit, the edit's case: only the part of the draft
    /// that case names changed. None while they hear any other change of the draft (a load, a
    /// save's answer, a reset, a new context), which may change every part.
    std::optional<Action::Case> draftEdit() const noexcept { return draftEdit_; }

    /// Starts a new context: results of operations already sent are dropped, the autosave is
    /// disarmed and everything goes back to not loaded.
    void invalidateContext();

    /// The UI-test mode's profile, as the environment selects it now.
    static Payload uiTestPreferences(const EnvironmentLookup& environment);

    Architecture::Task<SideEffect> handleAction(Action action) override;

private:
    enum class SaveTrigger { manual, autoSave, flush };

    void clearMessages();
    /// Applies an edit (its payload may be moved from); false when the action is no edit.
    bool applyEdit(Action& action);
    /// Applies the edit `kind` to the draft in place: `change` says whether it changed it. A
    /// change arms the autosave, or moves the armed one's deadline.
    void mutateDraft(Action::Case kind, const std::function<bool(Payload&)>& change);
    /// Whether the draft differs from the saved profile, worked out after a change of the draft.
    bool draftDiffersFromSaved();
    bool isCurrent(std::uint64_t generation) const;
    Architecture::Task<void> loadPreferences(bool force);
    /// A save of the draft once the checks pass, its busy flag raised.
    struct StartedSave {
        Payload payload;
        std::uint64_t generation;
        SaveTrigger trigger;
    };
    /// The save `trigger` asks for, as a side effect of the action (none when nothing is sent).
    SideEffect saveAlongside(SaveTrigger trigger);
    Architecture::Task<void> savePreferences(SaveTrigger trigger);
    /// Checks and raises `isSaving` at once: the save to send, or none (nothing to send, a save
    /// in flight that takes the ask as its follow-up, or the UI-test mode, which saves here).
    std::optional<StartedSave> beginSave(SaveTrigger trigger);
    /// Sends the save and applies its answer; then the follow-up asked for meanwhile, if any.
    Architecture::Task<void> finishSave(StartedSave started);
    /// Checks and raises `isClearing` at once: the context of the delete to send, or none (a
    /// reset already waits, no access, or the UI-test mode, which clears here).
    std::optional<std::uint64_t> beginClear();
    Architecture::Task<void> finishClear(std::uint64_t generation);
    void applyCleared(std::uint64_t generation);
    bool canAutoSave() const;
    /// Arms the autosave afresh when it may save: a full delay from now.
    void scheduleAutoSaveIfNeeded();
    void spawnAutoSave();
    void cancelAutoSave();
    static Architecture::Task<void> runAutoSave(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                std::shared_ptr<Architecture::Clock> clock,
                                                Architecture::Duration delay);
    Architecture::Task<void> performAutoSaveIfNeeded();

    Architecture::DependencySnapshot<RecommendationsUseCaseKey> recommendationsUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::Duration autoSaveDelay_;
    bool isUITestModeEnabled_;
    std::function<bool()> canAccessPreferences_;
    EnvironmentLookup environment_;
    std::optional<Architecture::TaskHandle<void>> autoSaveTask_;
    // An edit while the autosave is armed moves its deadline instead of starting it over: the
    // edit's time is kept here, and the task, on waking, sleeps on until a delay after it.
    std::optional<Architecture::Date> lastEditAt_;
    // Set by an edit that moves the deadline; the action then reads the time.
    bool autoSaveMoves_ = false;
    std::optional<Action::Case> draftEdit_;
    bool hasUnsavedChanges_ = false;
    // While one free text is edited key after key: whether the draft and the saved profile
    // differ anywhere else, worked out at its first edit. Each further edit of that text then
    // compares only the text. Dropped by any other change of the draft or the saved profile.
    struct NoteBaseline {
        Action::Case note;
        bool othersDiffer;
    };
    std::optional<NoteBaseline> noteBaseline_;
    std::array<Architecture::Subscription, 2> unsavedWatches_;
    bool flushAfterCurrentSave_ = false;
    std::uint64_t contextGeneration_ = 0;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::RecommendationPreferencesViewModel, Vantrel::RecommendationPreferencesAction>;
