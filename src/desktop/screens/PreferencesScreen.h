#pragma once

#include "architecture/presentation/Observable.h"
#include "client/config/ProcessEnvironment.h"
#include "client/presentation/recommendations/PreferencePageRules.h"
#include "client/presentation/recommendations/RecommendationPreferencesViewModel.h"
#include "architecture/di/DependencyContext.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "desktop/screens/PreferenceExampleBox.h"
#include "desktop/screens/PreferencePeopleSearch.h"

#include <boost/uuid/uuid.hpp>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// The taste-profile page's adapter over the window's kept preferences model. Lists of text
/// travel by name ("favoriteGenres", "avoidGenres", "favoriteTopics", "avoidTopics",
/// "preferredLanguages", "avoidLanguages", "decades", "moods"); people as rows of maps, each
/// with the box's people search; examples through each box's `PreferenceExampleBox`. Showing the page sends `appear`; leaving it sends `disappear` only while the
/// signed-in user is the one the page was made for, and otherwise starts the model over, so
/// one account's edits never reach another's profile. A change of the signed-in user while the
/// page is shown starts the model over too.
class PreferencesScreen : public VANTREL_SCREEN_ADAPTER(RecommendationPreferencesViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(bool, isSaving, isSaving)
    VANTREL_FIELD(bool, isClearing, isClearing)
    VANTREL_FIELD(bool, hasLoadedPreferences, hasLoadedPreferences)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, toastMessage, toastMessage, optionalText)
    // The lists follow the draft only when one of them changed (see `followDraft`).
    Q_PROPERTY(QVariantMap lists READ lists NOTIFY listsChanged FINAL)
    Q_PROPERTY(QVariantList favoritePeople READ favoritePeople NOTIFY favoritePeopleChanged FINAL)
    Q_PROPERTY(QVariantList avoidPeople READ avoidPeople NOTIFY avoidPeopleChanged FINAL)
    VANTREL_PROJECTED_FIELD(QStringList, runtimes, draft, runtimeValues)
    VANTREL_PROJECTED_FIELD(QStringList, showLengths, draft, showLengthValues)
    VANTREL_PROJECTED_FIELD(bool, allowAdult, draft, adultAllowed)
    VANTREL_PROJECTED_FIELD(QString, freeformLikes, draft, likesText)
    VANTREL_PROJECTED_FIELD(QString, freeformDislikes, draft, dislikesText)
    // The save state is told only when it changed: typing a note changes the draft on every
    // key, while the state stays "Unsaved changes".
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged FINAL)
    Q_PROPERTY(QString saveStateText READ saveStateText NOTIFY hasUnsavedChangesChanged FINAL)
    Q_PROPERTY(QString saveStateSymbol READ saveStateSymbol NOTIFY hasUnsavedChangesChanged FINAL)
    /// "save", "clear" or "refresh": what Retry sends.
    VANTREL_PROJECTED_FIELD(QString, retryAction, errorContext, retryActionText)
    Q_PROPERTY(QStringList genreOptions READ genreOptions CONSTANT FINAL)
    Q_PROPERTY(QStringList languageOptions READ languageOptions CONSTANT FINAL)
    Q_PROPERTY(QStringList moodOptions READ moodOptions CONSTANT FINAL)
    Q_PROPERTY(QStringList decadeOptions READ decadeOptions CONSTANT FINAL)
    /// Pairs of "id" and "title" (an English key).
    Q_PROPERTY(QVariantList sections READ sections CONSTANT FINAL)
    /// Pairs of "value" (the raw value) and "title".
    Q_PROPERTY(QVariantList runtimeChoices READ runtimeChoices CONSTANT FINAL)
    Q_PROPERTY(QVariantList showLengthChoices READ showLengthChoices CONSTANT FINAL)
    /// The people searches of the two people boxes.
    Q_PROPERTY(Vantrel::Desktop::PreferencePeopleSearch* favoritePeopleSearch READ favoritePeopleSearch CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::PreferencePeopleSearch* avoidPeopleSearch READ avoidPeopleSearch CONSTANT FINAL)
    /// The library searches and titles of the two example boxes.
    Q_PROPERTY(Vantrel::Desktop::PreferenceExampleBox* likedExampleBox READ likedExampleBox CONSTANT FINAL)
    Q_PROPERTY(Vantrel::Desktop::PreferenceExampleBox* dislikedExampleBox READ dislikedExampleBox CONSTANT FINAL)

public:
    struct Inputs {
        /// The signed-in user when the page was made.
        std::optional<boost::uuids::uuid> owner;
        /// The signed-in user now.
        std::function<std::optional<boost::uuids::uuid>()> currentUser;
        /// Calls its argument whenever the signed-in user may have changed.
        std::function<Architecture::Subscription(std::function<void()>)> observeUser;
        EnvironmentLookup environment = processEnvironment();
        /// The year the decade choices start from (the Gregorian year, local time).
        int currentYear = 0;
        /// The window's dependency values, in which the editors make their searches.
        Architecture::DependencyContext context;
        /// The locale the people and library searches ask for.
        std::optional<std::string> locale;
    };

    PreferencesScreen(std::shared_ptr<RecommendationPreferencesViewModel> model, ModelOwnership ownership,
                      Inputs inputs, QObject* parent = nullptr);

    static QVariantMap textLists(const RecommendationPreferencesPayload& draft);
    static QVariantList favoritePeopleRows(const RecommendationPreferencesPayload& draft);
    static QVariantList avoidPeopleRows(const RecommendationPreferencesPayload& draft);
    static QStringList runtimeValues(const RecommendationPreferencesPayload& draft);
    static QStringList showLengthValues(const RecommendationPreferencesPayload& draft);
    static bool adultAllowed(const RecommendationPreferencesPayload& draft) { return draft.allowAdult; }
    static QString likesText(const RecommendationPreferencesPayload& draft);
    static QString dislikesText(const RecommendationPreferencesPayload& draft);

    const QVariantMap& lists() const noexcept { return lists_; }
    const QVariantList& favoritePeople() const noexcept { return favoritePeople_; }
    const QVariantList& avoidPeople() const noexcept { return avoidPeople_; }
    bool hasUnsavedChanges() const noexcept { return hasUnsavedChanges_; }
    QString saveStateText() const { return toQt(saveState_.text); }
    QString saveStateSymbol() const { return toQt(saveState_.symbol); }
    static QString retryActionText(const std::optional<RecommendationPreferencesViewModel::ErrorContext>& context);
    const QStringList& genreOptions() const noexcept { return genreOptions_; }
    const QStringList& languageOptions() const noexcept { return languageOptions_; }
    const QStringList& moodOptions() const noexcept { return moodOptions_; }
    const QStringList& decadeOptions() const noexcept { return decadeOptions_; }
    QVariantList sections() const;
    QVariantList runtimeChoices() const;
    QVariantList showLengthChoices() const;
    PreferencePeopleSearch* favoritePeopleSearch() const noexcept { return favoritePeopleSearch_.get(); }
    PreferencePeopleSearch* avoidPeopleSearch() const noexcept { return avoidPeopleSearch_.get(); }
    PreferenceExampleBox* likedExampleBox() const noexcept { return likedExampleBox_.get(); }
    PreferenceExampleBox* dislikedExampleBox() const noexcept { return dislikedExampleBox_.get(); }

    /// The language's name in the application's locale, else the code in upper case.
    Q_INVOKABLE QString languageName(const QString& code) const;
    /// Adds or removes a value of the named text list (a decade by its shown text).
    Q_INVOKABLE void addToken(const QString& list, const QString& value);
    Q_INVOKABLE void removeToken(const QString& list, const QString& value);
    Q_INVOKABLE void toggleRuntime(const QString& raw);
    Q_INVOKABLE void toggleShowLength(const QString& raw);
    Q_INVOKABLE void setAdultAllowed(bool allowed);
    Q_INVOKABLE void setFreeformLikes(const QString& text);
    Q_INVOKABLE void setFreeformDislikes(const QString& text);
    /// `list` is "favorite" or "avoid"; `row` one of the people rows or a hit of the people editor.
    Q_INVOKABLE void addPerson(const QString& list, const QVariantMap& person);
    /// Removes the person a people row shows (the whole value: id, name and role), wherever it
    /// stands in the list now; nothing when the list no longer holds it.
    Q_INVOKABLE void removePerson(const QString& list, const QVariantMap& person);
    /// `list` is "liked" or "disliked"; `itemId` an example row's key ("movie:<UUID>"). Nothing
    /// when the list no longer holds that example.
    Q_INVOKABLE void removeExample(const QString& list, const QString& itemId);
    Q_INVOKABLE void save();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void retry();

    Q_SIGNAL void hasUnsavedChangesChanged();
    Q_SIGNAL void listsChanged();
    Q_SIGNAL void favoritePeopleChanged();
    Q_SIGNAL void avoidPeopleChanged();

protected:
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    void edit(RecommendationPreferencesAction::Case kind, RecommendationPreferencesAction::Payload payload);
    void leave();
    /// Takes a new draft: the text lists, the people rows, the people searches and the example
    /// boxes are worked out again only where their own lists changed, so typing a note
    /// rebuilds none of them.
    void followDraft(const RecommendationPreferencesPayload& draft, bool notify);
    /// Works the save state out again from the model; tells QML only when it changed.
    void followSaveState(bool notify);

    Inputs inputs_;
    // Worked out once: QML reads a list property again for each element it touches, and the
    // language names come from ICU.
    QStringList genreOptions_;
    QStringList languageOptions_;
    QStringList moodOptions_;
    QStringList decadeOptions_;
    // Gone before the model they read the chosen people of.
    std::unique_ptr<PreferencePeopleSearch> favoritePeopleSearch_;
    std::unique_ptr<PreferencePeopleSearch> avoidPeopleSearch_;
    std::unique_ptr<PreferenceExampleBox> likedExampleBox_;
    std::unique_ptr<PreferenceExampleBox> dislikedExampleBox_;
    std::optional<boost::uuids::uuid> lastUser_;
    bool hasUnsavedChanges_ = false;
    PreferencePageRules::SaveState saveState_ = PreferencePageRules::saveState(false, false);
    QVariantMap lists_;
    QVariantList favoritePeople_;
    QVariantList avoidPeople_;
    // The draft's lists as last shown.
    std::vector<std::vector<std::string>> shownTextLists_;
    std::vector<std::int64_t> shownDecades_;
    std::vector<RecommendationPersonPreference> shownFavoritePeople_;
    std::vector<RecommendationPersonPreference> shownAvoidPeople_;
    std::vector<RecommendationExampleReference> shownLikedExamples_;
    std::vector<RecommendationExampleReference> shownDislikedExamples_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
