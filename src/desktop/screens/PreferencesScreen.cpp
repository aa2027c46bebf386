/*
 * Adapts the recommendation preferences model to the taste-profile page: it turns the draft into
 * QML lists and the page's calls into actions. Edits do not change the lists directly; they are
 * sent to the model, whose new draft comes back through followDraft(), which compares it with the
 * copies last shown and signals only the parts that differ. followSaveState() does the same for
 * the unsaved and saving state. The two people searches and two example boxes read their chosen
 * entries from the model through callbacks, so they have to be refreshed when the draft changes.
 */
#include "desktop/screens/PreferencesScreen.h"

#include "client/domain/entities/RawValueCoding.h"
#include "client/presentation/detail/DetailLocaleText.h"
#include "client/presentation/recommendations/PreferencePageRules.h"
#include "shell/window/MacRouteScreens.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace Vantrel::Desktop {

namespace PreferenceRules = PreferencePageRules;
using Action = RecommendationPreferencesAction;
using Case = RecommendationPreferencesAction::Case;
using Architecture::Task;

namespace {

QStringList strings(const std::vector<std::string>& values)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const std::string& value : values) {
        list.push_back(QString::fromStdString(value));
    }
    return list;
}

QVariantList peopleRows(const std::vector<RecommendationPersonPreference>& people)
{
    QVariantList rows;
    for (const RecommendationPersonPreference& person : people) {
        rows.push_back(preferencePersonRow(person));
    }
    return rows;
}

/// The add and remove actions of each named text list.
struct TextList {
    // The name the page passes to addToken() and removeToken(), and the list's key in the map that
    // textLists() builds.
    const char* name;
    Case add;
    Case remove;
    // A member pointer, so one entry can read its list from whichever draft is at hand.
    std::vector<std::string> RecommendationPreferencesPayload::*values;
};
// shownTextLists_ keeps its copies in this order and is compared by index. An entry here is enough
// for a list to be shown, edited and compared; the decades stand apart because showing and
// removing them takes rules of their own.
constexpr TextList textListTable[] = {
    {"favoriteGenres", Case::favoriteGenreAdded, Case::favoriteGenreRemoved, &RecommendationPreferencesPayload::favoriteGenres},
    {"avoidGenres", Case::avoidGenreAdded, Case::avoidGenreRemoved, &RecommendationPreferencesPayload::avoidGenres},
    {"favoriteTopics", Case::favoriteTopicAdded, Case::favoriteTopicRemoved, &RecommendationPreferencesPayload::favoriteTopics},
    {"avoidTopics", Case::avoidTopicAdded, Case::avoidTopicRemoved, &RecommendationPreferencesPayload::avoidTopics},
    {"preferredLanguages", Case::preferredOriginalLanguageAdded, Case::preferredOriginalLanguageRemoved,
     &RecommendationPreferencesPayload::preferredOriginalLanguages},
    {"avoidLanguages", Case::avoidOriginalLanguageAdded, Case::avoidOriginalLanguageRemoved,
     &RecommendationPreferencesPayload::avoidOriginalLanguages},
    {"moods", Case::moodPreferenceAdded, Case::moodPreferenceRemoved, &RecommendationPreferencesPayload::moodPreferences},
};

const TextList* textList(const QString& name)
{
    // "decades" is not in the table and gives null like an unknown name, so callers that accept it
    // have to test for it first.
    for (const TextList& list : textListTable) {
        if (name == QLatin1String(list.name)) {
            return &list;
        }
    }
    return nullptr;
}

/// The part of the draft the page shows as lists that an edit may change.
enum class DraftPart { textLists, favoritePeople, avoidPeople, likedExamples, dislikedExamples, other };

// Tells followDraft() which lists an edit can have touched. The decades count as text lists
// because they travel in the same map. A note, a runtime or the adult switch falls to `other`, so
// typing in a note compares none of the lists.
DraftPart draftPart(Case kind)
{
    switch (kind) {
    case Case::favoritePersonAdded:
    case Case::favoritePersonRemoved: return DraftPart::favoritePeople;
    case Case::avoidPersonAdded:
    case Case::avoidPersonRemoved: return DraftPart::avoidPeople;
    case Case::likedExampleAdded:
    case Case::likedExampleRemoved: return DraftPart::likedExamples;
    case Case::dislikedExampleAdded:
    case Case::dislikedExampleRemoved: return DraftPart::dislikedExamples;
    case Case::preferredDecadeAdded:
    case Case::preferredDecadeRemoved: return DraftPart::textLists;
    default: break;
    }
    // The other text lists are recognised by the table, so a new entry there needs no case above.
    for (const TextList& list : textListTable) {
        if (kind == list.add || kind == list.remove) {
            return DraftPart::textLists;
        }
    }
    return DraftPart::other;
}

std::string localeName()
{
    // Language names and options follow this current locale, while inputs_.locale is the one
    // handed to the searches.
    return DetailLocaleText::currentLocaleIdentifier();
}

} // namespace

PreferencesScreen::PreferencesScreen(std::shared_ptr<RecommendationPreferencesViewModel> model, ModelOwnership ownership,
                                     Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    // A year of 0 counts as not given. It is settled here because the decade options below are
    // computed from it.
    if (inputs_.currentYear == 0) {
        inputs_.currentYear = QDate::currentDate().year();
    }
    genreOptions_ = strings(PreferenceRules::genreOptions());
    languageOptions_ = strings(PreferenceRules::languageOptions(localeName()));
    moodOptions_ = strings(PreferenceRules::moodOptions());
    decadeOptions_ = strings(PreferenceRules::decadeOptions(inputs_.currentYear));
    // Read before the user is observed, so that the first notice is compared with the user the
    // page started with.
    lastUser_ = inputs_.currentUser ? inputs_.currentUser() : std::nullopt;
    const bool uiTests = MacRouteScreens::isUITestModeEnabled(inputs_.environment);
    // Each call looks the model up again and answers with an empty list when there is none, so the
    // searches keep neither a copy of the people nor a pointer to the model.
    const auto chosen = [this](bool avoid) {
        return [this, avoid] {
            const auto* shown = this->model();
            if (!shown) {
                return std::vector<RecommendationPersonPreference>();
            }
            return avoid ? shown->draft->avoidPeople : shown->draft->favoritePeople;
        };
    };
    favoritePeopleSearch_ = std::make_unique<PreferencePeopleSearch>(inputs_.context, inputs_.locale, uiTests, chosen(false));
    avoidPeopleSearch_ = std::make_unique<PreferencePeopleSearch>(inputs_.context, inputs_.locale, uiTests, chosen(true));
    const auto examples = [this](bool disliked) {
        return [this, disliked] {
            const auto* shown = this->model();
            if (!shown) {
                return std::vector<RecommendationExampleReference>();
            }
            return disliked ? shown->draft->dislikedExamples : shown->draft->likedExamples;
        };
    };
    // An example added in a box comes back here and goes through edit() like the page's other
    // changes; the box is refreshed once the model's draft has changed.
    const auto addExampleTo = [this](Case kind) {
        return [this, kind](const RecommendationExampleReference& reference) { edit(kind, reference); };
    };
    likedExampleBox_ = std::make_unique<PreferenceExampleBox>(inputs_.context, inputs_.locale, examples(false),
                                                             addExampleTo(Case::likedExampleAdded));
    dislikedExampleBox_ = std::make_unique<PreferenceExampleBox>(inputs_.context, inputs_.locale, examples(true),
                                                                addExampleTo(Case::dislikedExampleAdded));
    // followDraft() refreshes a box only when its examples differ from the copy last shown, and
    // that copy starts empty. These calls give the boxes their first rows whatever the draft
    // holds.
    likedExampleBox_->refresh();
    dislikedExampleBox_->refresh();
    // The first pass only sets the values: nothing can be connected to this object's signals while
    // it is still being constructed.
    followSaveState(false);
    if (auto* shown = this->model()) {
        followDraft(*shown->draft, false);
        const auto changed = [this](const auto&) { followSaveState(true); };
        // Whether something is unsaved depends on the draft and on the saved preferences, and the
        // save state also on the saving flag, so all three lead to followSaveState().
        watches_.add(shown->draft.observe(changed));
        watches_.add(shown->draft.observe([this](const RecommendationPreferencesPayload& draft) { followDraft(draft, true); }));
        watches_.add(shown->savedPreferences.observe(changed));
        watches_.add(shown->isSaving.observe(changed));
    }
    if (inputs_.observeUser) {
        watches_.add(inputs_.observeUser([this] {
            const std::optional<boost::uuids::uuid> now = inputs_.currentUser ? inputs_.currentUser() : std::nullopt;
            // The session can change while the user stays the same. Then the ids are equal and the
            // draft is left alone; only another user, or a sign-in or sign-out, goes on to
            // invalidate the model's context.
            if (now == lastUser_) {
                return;
            }
            lastUser_ = now;
            if (auto* shown = this->model()) {
                shown->invalidateContext();
            }
        }));
    }
}

void PreferencesScreen::followDraft(const RecommendationPreferencesPayload& draft, bool notify)
{
    // An edit changed one part only (a note on every key): the other lists are not compared.
    const auto* shown = model();
    // When the model names no edit behind the draft, each part may differ and all of them are
    // compared.
    const std::optional<Case> edit = shown ? shown->draftEdit() : std::nullopt;
    const auto mayHaveChanged = [&](DraftPart part) { return !edit || draftPart(*edit) == part; };
    bool textChanged = false;
    if (mayHaveChanged(DraftPart::textLists)) {
        // Before the first comparison shownTextLists_ is empty, so 0 against the table's 7 counts
        // as changed and lists_ gets its keys even from an empty draft. The same test keeps the
        // index below within range.
        textChanged = shownTextLists_.size() != std::size(textListTable) || draft.preferredDecades != shownDecades_;
        for (std::size_t index = 0; !textChanged && index < std::size(textListTable); ++index) {
            textChanged = draft.*textListTable[index].values != shownTextLists_[index];
        }
    }
    if (textChanged) {
        shownTextLists_.clear();
        for (const TextList& list : textListTable) {
            shownTextLists_.push_back(draft.*list.values);
        }
        shownDecades_ = draft.preferredDecades;
        // Replaced before the signal, so a handler of listsChanged() reads the new lists.
        lists_ = textLists(draft);
        if (notify) {
            Q_EMIT listsChanged();
        }
    }
    // Shared by both people boxes: the references name the box's copy, rows and search, and the
    // member pointer names the signal to emit.
    const auto followPeople = [&](DraftPart part, const std::vector<RecommendationPersonPreference>& people,
                                  std::vector<RecommendationPersonPreference>& shownPeople, QVariantList& rows,
                                  PreferencePeopleSearch& search, void (PreferencesScreen::*changed)()) {
        if (!mayHaveChanged(part) || people == shownPeople) {
            return;
        }
        shownPeople = people;
        rows = peopleRows(people);
        if (notify) {
            // The hits on offer depend on who is chosen, so they are filtered again before the
            // page hears of the change. The search reads the people from the model through its
            // callback and not from `people`.
            search.refresh();
            (this->*changed)();
        }
    };
    followPeople(DraftPart::favoritePeople, draft.favoritePeople, shownFavoritePeople_, favoritePeople_, *favoritePeopleSearch_,
                 &PreferencesScreen::favoritePeopleChanged);
    followPeople(DraftPart::avoidPeople, draft.avoidPeople, shownAvoidPeople_, avoidPeople_, *avoidPeopleSearch_,
                 &PreferencesScreen::avoidPeopleChanged);
    if (mayHaveChanged(DraftPart::likedExamples) && draft.likedExamples != shownLikedExamples_) {
        // Copied before the refresh, so the next draft with the same examples leaves the box
        // alone. No signal of the screen follows, because the box shows its rows through its own
        // list model.
        shownLikedExamples_ = draft.likedExamples;
        likedExampleBox_->refresh();
    }
    if (mayHaveChanged(DraftPart::dislikedExamples) && draft.dislikedExamples != shownDislikedExamples_) {
        shownDislikedExamples_ = draft.dislikedExamples;
        dislikedExampleBox_->refresh();
    }
}

QVariantMap PreferencesScreen::textLists(const RecommendationPreferencesPayload& draft)
{
    QVariantMap lists;
    for (const TextList& list : textListTable) {
        lists.insert(QLatin1String(list.name), strings(draft.*list.values));
    }
    // Added by hand, as the decades are shown in the form shownDecades() gives them and not simply
    // copied from the draft.
    lists.insert(QStringLiteral("decades"), strings(PreferenceRules::shownDecades(draft.preferredDecades)));
    return lists;
}

QVariantList PreferencesScreen::favoritePeopleRows(const RecommendationPreferencesPayload& draft)
{
    return peopleRows(draft.favoritePeople);
}
QVariantList PreferencesScreen::avoidPeopleRows(const RecommendationPreferencesPayload& draft)
{
    return peopleRows(draft.avoidPeople);
}
QStringList PreferencesScreen::runtimeValues(const RecommendationPreferencesPayload& draft)
{
    QStringList values;
    for (const RecommendationMovieRuntimeBucket bucket : draft.movieRuntimeBuckets) {
        // The same raw text that runtimeChoices() lists under "value" and toggleRuntime() takes,
        // so the page can match a chosen bucket to its choice.
        values.push_back(toQt(RawValueCoding::rawValue(bucket)));
    }
    return values;
}

QStringList PreferencesScreen::showLengthValues(const RecommendationPreferencesPayload& draft)
{
    QStringList values;
    for (const RecommendationShowLengthPreference length : draft.showLengthPreference) {
        // Matches the "value" entries of showLengthChoices() in the same way, and is what
        // toggleShowLength() takes.
        values.push_back(toQt(RawValueCoding::rawValue(length)));
    }
    return values;
}

QString PreferencesScreen::likesText(const RecommendationPreferencesPayload& draft)
{
    return QString::fromStdString(draft.freeformLikes);
}
QString PreferencesScreen::dislikesText(const RecommendationPreferencesPayload& draft)
{
    return QString::fromStdString(draft.freeformDislikes);
}

void PreferencesScreen::followSaveState(bool notify)
{
    const auto* shown = model();
    // Without a model there is nothing unsaved and nothing being saved.
    const bool unsaved = shown && shown->hasUnsavedChanges();
    const PreferenceRules::SaveState state = PreferenceRules::saveState(shown && *shown->isSaving, unsaved);
    // This runs for each change of the draft, so also while a note is typed; an unchanged state
    // ends here without a signal.
    if (unsaved == hasUnsavedChanges_ && state == saveState_) {
        return;
    }
    hasUnsavedChanges_ = unsaved;
    saveState_ = state;
    if (notify) {
        // One signal stands for both values, so it is also emitted when only the save state has
        // changed, for example when saving begins.
        Q_EMIT hasUnsavedChangesChanged();
    }
}

QString PreferencesScreen::retryActionText(const std::optional<RecommendationPreferencesViewModel::ErrorContext>& context)
{
    switch (PreferenceRules::retryAction(context)) {
    case PreferenceRules::RetryAction::save:
        return QStringLiteral("save");
    case PreferenceRules::RetryAction::clear:
        return QStringLiteral("clear");
    case PreferenceRules::RetryAction::refresh:
        // Leaves the switch for the return below it, which makes refresh the answer for whatever
        // is neither a save nor a clear.
        break;
    }
    return QStringLiteral("refresh");
}

QVariantList PreferencesScreen::sections() const
{
    QVariantList rows;
    for (const PreferenceRules::Section& section : PreferenceRules::sections()) {
        rows.push_back(QVariantMap{{QStringLiteral("id"), toQt(section.id)}, {QStringLiteral("title"), toQt(section.title)}});
    }
    return rows;
}

QVariantList PreferencesScreen::runtimeChoices() const
{
    QVariantList rows;
    for (const RecommendationMovieRuntimeBucket bucket : PreferenceRules::runtimeChoices) {
        rows.push_back(QVariantMap{{QStringLiteral("value"), toQt(RawValueCoding::rawValue(bucket))},
                                   {QStringLiteral("title"), toQt(PreferenceRules::runtimeTitle(bucket))}});
    }
    return rows;
}

QVariantList PreferencesScreen::showLengthChoices() const
{
    QVariantList rows;
    for (const RecommendationShowLengthPreference length : PreferenceRules::showLengthChoices) {
        rows.push_back(QVariantMap{{QStringLiteral("value"), toQt(RawValueCoding::rawValue(length))},
                                   {QStringLiteral("title"), toQt(PreferenceRules::showLengthTitle(length))}});
    }
    return rows;
}

QString PreferencesScreen::languageName(const QString& code) const
{
    return QString::fromStdString(PreferenceRules::languageDisplay(code.toStdString(), localeName()));
}

void PreferencesScreen::edit(Case kind, Action::Payload payload)
{
    // Nothing is changed here: the edit is sent as an action, and the lists follow when
    // followDraft() receives the new draft.
    send(Action::edit(kind, std::move(payload)));
}

void PreferencesScreen::addToken(const QString& list, const QString& value)
{
    // Tested before the table, which has no entry for the decades. A list name known to neither
    // sends nothing.
    if (list == QLatin1String("decades")) {
        edit(Case::preferredDecadeAdded, value.toStdString());
    } else if (const TextList* found = textList(list)) {
        edit(found->add, value.toStdString());
    }
}

void PreferencesScreen::removeToken(const QString& list, const QString& value)
{
    if (list == QLatin1String("decades")) {
        // The page holds a decade as shownDecades() renders it, so the text passes through
        // removedDecade() before it is sent. The other lists send the text as it stands.
        edit(Case::preferredDecadeRemoved, PreferenceRules::removedDecade(value.toStdString()));
    } else if (const TextList* found = textList(list)) {
        edit(found->remove, value.toStdString());
    }
}

void PreferencesScreen::toggleRuntime(const QString& raw)
{
    // A raw value that names no bucket is ignored, so no toggle is sent for it.
    if (const auto bucket = RawValueCoding::caseNamed<RecommendationMovieRuntimeBucket>(raw.toStdString())) {
        edit(Case::movieRuntimeBucketToggled, *bucket);
    }
}

void PreferencesScreen::toggleShowLength(const QString& raw)
{
    if (const auto length = RawValueCoding::caseNamed<RecommendationShowLengthPreference>(raw.toStdString())) {
        edit(Case::showLengthPreferenceToggled, *length);
    }
}

void PreferencesScreen::setAdultAllowed(bool allowed)
{
    edit(Case::allowAdultChanged, allowed);
}

void PreferencesScreen::setFreeformLikes(const QString& text)
{
    // PreferenceNoteLink calls this for each change of its field and then waits for
    // freeformLikesChanged as the answer.
    edit(Case::freeformLikesChanged, text.toStdString());
}

void PreferencesScreen::setFreeformDislikes(const QString& text)
{
    edit(Case::freeformDislikesChanged, text.toStdString());
}

void PreferencesScreen::addPerson(const QString& list, const QVariantMap& person)
{
    const QVariant id = person.value(QStringLiteral("tmdbPersonID"));
    // The id is tested before the conversion, because toLongLong() would turn a missing or null
    // one into 0. knownPersonID() then decides whether a number is kept as an id, a step that
    // removePerson() leaves out on purpose of matching stored values.
    RecommendationPersonPreference value(
        PreferenceRules::knownPersonID(id.isValid() && !id.isNull() ? std::optional<std::int64_t>(id.toLongLong()) : std::nullopt),
        person.value(QStringLiteral("name")).toString().toStdString(),
        person.value(QStringLiteral("role")).toString().toStdString());
    // A list name other than "avoid" means the favourites.
    edit(list == QLatin1String("avoid") ? Case::avoidPersonAdded : Case::favoritePersonAdded, std::move(value));
}

void PreferencesScreen::removePerson(const QString& list, const QVariantMap& person)
{
    const auto* shown = model();
    if (!shown) {
        return;
    }
    // The row's value exactly as stored: an id below 1 stays, so such a person can be removed.
    const QVariant id = person.value(QStringLiteral("tmdbPersonID"));
    const RecommendationPersonPreference value(
        id.isValid() && !id.isNull() ? std::optional<std::int64_t>(id.toLongLong()) : std::nullopt,
        person.value(QStringLiteral("name")).toString().toStdString(),
        person.value(QStringLiteral("role")).toString().toStdString());
    const bool avoid = list == QLatin1String("avoid");
    const auto& people = avoid ? shown->draft->avoidPeople : shown->draft->favoritePeople;
    // Sent only while the draft still holds this person, so a second click on a row that is
    // already gone does nothing.
    if (std::find(people.begin(), people.end(), value) != people.end()) {
        edit(avoid ? Case::avoidPersonRemoved : Case::favoritePersonRemoved, value);
    }
}

void PreferencesScreen::removeExample(const QString& list, const QString& itemId)
{
    const auto* shown = model();
    if (!shown) {
        return;
    }
    const bool disliked = list == QLatin1String("disliked");
    const auto& examples = disliked ? shown->draft->dislikedExamples : shown->draft->likedExamples;
    const std::string key = itemId.toStdString();
    // Makes the key of each stored example and compares the texts instead of parsing itemId, so
    // what is removed is exactly the reference the draft holds. A key that matches none sends
    // nothing.
    const auto found = std::find_if(examples.begin(), examples.end(), [&](const RecommendationExampleReference& example) {
        return preferenceExampleKey(example) == key;
    });
    if (found != examples.end()) {
        edit(disliked ? Case::dislikedExampleRemoved : Case::likedExampleRemoved, *found);
    }
}

void PreferencesScreen::save()
{
    send(Action::save());
}

void PreferencesScreen::clear()
{
    send(Action::clear());
}

void PreferencesScreen::retry()
{
    const QString action = retryAction();
    // Repeats the action named by the retry text; a text other than "save" or "clear" loads again.
    send(action == QLatin1String("save") ? Action::save() : action == QLatin1String("clear") ? Action::clear() : Action::refresh());
}

Architecture::ViewLifecycleBinding PreferencesScreen::makeLifecycleBinding()
{
    // The steps below capture the model weakly and a copy of the inputs, and not this, so they can
    // still run when the screen has gone and do not keep the model alive between runs.
    std::weak_ptr<RecommendationPreferencesViewModel> weak = weakModel();
    const Inputs inputs = inputs_;
    // Fills the binding's first step, for which this screen has no work.
    const auto nothing = []() -> Task<void> { co_return; };
    return Architecture::ViewLifecycleBinding(
        nothing,
        [weak]() -> Task<void> {
            if (auto model = weak.lock()) {
                co_await model->processActionInCurrentPipeline(Action::appear(),
                                                               Architecture::TelemetryActionOrigin::submitted);
            }
        },
        [weak, inputs]() -> Task<void> {
            // Exactly "1" skips the whole step, the owner check included; an unset variable or
            // another value goes on.
            if (inputs.environment("ARCHITECTURE_SNAPSHOT_TESTING") == std::optional<std::string>("1")) {
                co_return;
            }
            // The locked pointer lives in the coroutine, so the model stays alive until the
            // awaited action has ended.
            auto model = weak.lock();
            if (!model) {
                co_return;
            }
            const std::optional<boost::uuids::uuid> now = inputs.currentUser ? inputs.currentUser() : std::nullopt;
            // Compares the user the page was made for with the one signed in now. If the owner
            // check fails, the context is invalidated and the disappear action is not run, so the
            // draft of one user is not processed under another.
            if (!MacRouteScreens::isPreferencesOwner(inputs.owner, now)) {
                model->invalidateContext();
                co_return;
            }
            co_await model->processActionInCurrentPipeline(Action::disappear(),
                                                           Architecture::TelemetryActionOrigin::submitted);
        },
        [weak](std::shared_ptr<Architecture::ViewModelActionObserving> observer) {
            if (auto model = weak.lock()) {
                model->bindActionObserver(std::move(observer));
            }
        });
}

} // namespace Vantrel::Desktop
