/*
 * Connects one person's view model and the route's browse state to the QML pages. Reads ask the
 * model or the browse state afresh, and commands become actions sent to the model or calls to the
 * handlers in `inputs_`. Choosing a section or collection only writes to the browse state; the
 * observers set up in the constructor then emit the change signals. A collection is loaded and
 * reported to the window only while its section is shown, which `collectionsShown_` records. The
 * model, the browse state and the handlers may each be absent, and the methods check for that
 * before use.
 */
#include "desktop/admin/people/AdminPersonScreen.h"

#include "desktop/bridge/QtValues.h"

#include <QtQuick/QQuickItem>
#include "shell/admin/MacAdminBrowseState.h"
#include "shell/admin/MacAdminContentDestination.h"

#include <QtCore/QVariantMap>

#include <utility>

namespace Vantrel::Desktop {

namespace {

using PersonAction = AdminAnalyticsUserDetailAction;

std::string_view personSectionRaw(MacAdminBrowseState::PersonSection section)
{
    return MacAdminBrowseState::rawValue(section);
}

} // namespace

AdminPersonScreen::AdminPersonScreen(std::shared_ptr<AdminAnalyticsUserDetailViewModel> model,
                                     ModelOwnership ownership, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    setWindowRefresh(PersonAction{PersonAction::RefreshDetail{}});
    // `this->` is needed because the constructor's parameter has the same name as the method and
    // has already been moved from.
    if (AdminAnalyticsUserDetailViewModel* shown = this->model()) {
        // The computed properties have no observable of their own, so one signal covers them all
        // and fires when a value they may rest on changes. A computed property that starts to use
        // another model value needs a watch on it here, or QML keeps showing the old result.
        auto derived = [this](const auto&) { Q_EMIT derivedChanged(); };
        watches_.add(shown->detail.observe(derived));
        watches_.add(shown->emailInput.observe(derived));
        watches_.add(shown->displayNameInput.observe(derived));
        watches_.add(shown->profileImageURLInput.observe(derived));
        watches_.add(shown->newPasswordInput.observe(derived));
        watches_.add(shown->confirmNewPasswordInput.observe(derived));
        watches_.add(shown->isEditingAccount.observe(derived));
        watches_.add(shown->isSavingAccount.observe(derived));
        watches_.add(shown->isResettingPassword.observe(derived));
        watches_.add(shown->isUpdatingAdminAccess.observe(derived));
        watches_.add(shown->isDeletingUser.observe(derived));
        watches_.add(shown->isRevokingAllSessions.observe(derived));
        watches_.add(shown->revokingSessionIDs.observe(derived));
        // collectionState describes whichever list is chosen, so all six are followed, not just
        // the current one. The lambda is generic because their row types differ.
        const auto follow = [&](auto& list) {
            watches_.add(list.items.observe(derived));
            watches_.add(list.metadata.observe(derived));
            watches_.add(list.isLoading.observe(derived));
            watches_.add(list.isLoadingMore.observe(derived));
            watches_.add(list.errorMessage.observe(derived));
        };
        follow(shown->movieProgress);
        follow(shown->episodeProgress);
        follow(shown->watchlistMovies);
        follow(shown->watchlistShows);
        follow(shown->devices);
        follow(shown->sessions);
    }
    if (inputs_.browseState) {
        watches_.add(inputs_.browseState->personSection.observe([this](const auto&) { Q_EMIT sectionChanged(); }));
        // The collection's state depends on the choice as well as on the lists, so derivedChanged
        // goes out too. The signals come before collectionMoved, which sends the load for the new
        // choice.
        watches_.add(inputs_.browseState->collection.observe([this](const auto&) {
            Q_EMIT collectionChanged();
            Q_EMIT derivedChanged();
            collectionMoved();
        }));
    }
}

// A screen destroyed while its section is shown withdraws its collection here, or the window's
// Refresh would go on naming it. `shownIn_` is a QPointer, so it reads as null if the item was
// deleted first.
AdminPersonScreen::~AdminPersonScreen()
{
    if (collectionsShown_ && inputs_.onFocusedCollection) {
        inputs_.onFocusedCollection(std::nullopt, shownIn_.data());
    }
}

// This and the four getters below ask the model on every read and keep nothing; without a model
// they give null or false. QML reads them again on derivedChanged.
QVariant AdminPersonScreen::accountValidationMessage() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    return shown ? optionalText(shown->accountValidationMessage()) : QVariant();
}

bool AdminPersonScreen::canSaveAccountChanges() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    return shown && shown->canSaveAccountChanges();
}

bool AdminPersonScreen::hasUnsavedAccountChanges() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    return shown && shown->hasUnsavedAccountChanges();
}

bool AdminPersonScreen::canResetPassword() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    return shown && shown->canResetPassword();
}

bool AdminPersonScreen::isInspectingCurrentUser() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    return shown && shown->isInspectingCurrentUser();
}

QString AdminPersonScreen::section() const
{
    // Without a browse state the page falls back to the account section.
    const auto chosen = inputs_.browseState ? inputs_.browseState->personSection.get()
                                            : MacAdminBrowseState::PersonSection::account;
    return toQt(personSectionRaw(chosen));
}

// Unknown names are ignored, as are writes after the screen has been retired. sectionChanged is
// not emitted here: it comes from the observer on the browse state, so a change made elsewhere is
// announced in the same way.
void AdminPersonScreen::setSection(const QString& rawValue)
{
    const auto chosen = MacAdminBrowseState::personSectionNamed(rawValue.toStdString());
    if (chosen && inputs_.browseState && !isRetired()) {
        inputs_.browseState->personSection.set(*chosen);
    }
}

// Empty only when there is no browse state; sendOnCollection then sends nothing.
std::optional<AdminPersonCollection> AdminPersonScreen::chosenCollection() const
{
    if (!inputs_.browseState) {
        return std::nullopt;
    }
    return inputs_.browseState->collection.get();
}

// QML needs some name to show, so movie progress stands in for a missing choice, though no action
// is sent for it.
QString AdminPersonScreen::collection() const
{
    return toQt(rawValue(chosenCollection().value_or(AdminPersonCollection::movieProgress)));
}

// Writes the choice only; the constructor's observer emits the signals and starts the load.
void AdminPersonScreen::setCollection(const QString& rawValue)
{
    const std::optional<AdminPersonCollection> chosen = adminPersonCollection(rawValue.toStdString());
    if (chosen && inputs_.browseState && !isRetired()) {
        inputs_.browseState->collection.set(*chosen);
    }
}

QVariantMap AdminPersonScreen::collectionState() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    const std::optional<AdminPersonCollection> chosen = chosenCollection();
    // Without a model or a choice the result has the same four keys, so bindings to them still
    // resolve: empty, not loading, no error and nothing more to load.
    if (!shown || !chosen) {
        return {{QStringLiteral("loading"), false}, {QStringLiteral("error"), QVariant()},
                {QStringLiteral("empty"), true}, {QStringLiteral("canLoadMore"), false}};
    }
    // canLoadMore is asked by the chosen collection and the other values come from `list`, so each
    // case below must pass the list that belongs to its enumerator.
    const auto state = [&](const auto& list) {
        return QVariantMap{{QStringLiteral("loading"), *list.isLoading},
                           {QStringLiteral("error"), optionalText(*list.errorMessage)},
                           {QStringLiteral("empty"), list.items->empty()},
                           {QStringLiteral("canLoadMore"), shown->canLoadMore(*chosen)}};
    };
    switch (*chosen) {
    case AdminPersonCollection::movieProgress:
        return state(shown->movieProgress);
    case AdminPersonCollection::episodeProgress:
        return state(shown->episodeProgress);
    case AdminPersonCollection::watchlistMovies:
        return state(shown->watchlistMovies);
    case AdminPersonCollection::watchlistShows:
        return state(shown->watchlistShows);
    case AdminPersonCollection::devices:
        return state(shown->devices);
    case AdminPersonCollection::sessions:
        return state(shown->sessions);
    }
    // Only a value without a case above gets here. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a new one.
    return {};
}

QStringList AdminPersonScreen::revokingSessions() const
{
    const AdminAnalyticsUserDetailViewModel* shown = model();
    QStringList ids;
    if (!shown) {
        return ids;
    }
    // "*" marks every session at once. It is added before the single ids and does not replace
    // them, so both can be in the list.
    if (*shown->isRevokingAllSessions) {
        ids.push_back(QStringLiteral("*"));
    }
    for (const std::string& id : *shown->revokingSessionIDs) {
        ids.push_back(toQt(id));
    }
    return ids;
}

void AdminPersonScreen::openProgress()
{
    if (const AdminAnalyticsUserDetailViewModel* shown = model(); shown && inputs_.onNavigate) {
        inputs_.onNavigate(AdminNavigationRoute::analyticsUserProgress(shown->userID));
    }
}

void AdminPersonScreen::openWatchlist()
{
    if (const AdminAnalyticsUserDetailViewModel* shown = model(); shown && inputs_.onNavigate) {
        inputs_.onNavigate(AdminNavigationRoute::analyticsUserWatchlist(shown->userID));
    }
}

void AdminPersonScreen::openSessionHistory()
{
    if (const AdminAnalyticsUserDetailViewModel* shown = model(); shown && inputs_.onNavigate) {
        inputs_.onNavigate(AdminNavigationRoute::analyticsUserHistory(shown->userID));
    }
}

void AdminPersonScreen::openPlaybackHistory()
{
    if (const AdminAnalyticsUserDetailViewModel* shown = model(); shown && inputs_.onNavigate) {
        inputs_.onNavigate(AdminNavigationRoute::analyticsPlaybacks(shown->userID, std::nullopt, std::nullopt));
    }
}

void AdminPersonScreen::openContent(const QString& kind, const QString& id)
{
    // An id that is no UUID opens nothing. The same goes for a kind other than the two below, such
    // as the empty "posterKind" of a row without a library id.
    const std::optional<boost::uuids::uuid> parsed = fromQt<boost::uuids::uuid>(QVariant(id));
    if (!parsed || !inputs_.onOpenContent || isRetired()) {
        return;
    }
    if (kind == QLatin1String("libraryMovie")) {
        inputs_.onOpenContent(MacAdminContentDestination::movie(*parsed));
    } else if (kind == QLatin1String("libraryShow")) {
        inputs_.onOpenContent(MacAdminContentDestination::show(*parsed));
    }
}

// Takes a UUID, which a session row offers as "historyId"; a text that does not parse is ignored.
void AdminPersonScreen::openSession(const QString& id)
{
    const std::optional<boost::uuids::uuid> parsed = fromQt<boost::uuids::uuid>(QVariant(id));
    if (parsed && inputs_.onNavigate && !isRetired()) {
        inputs_.onNavigate(AdminNavigationRoute::analyticsUserSessionDetail(*parsed));
    }
}

// The codes are 0 for refresh, 1 for load and 2 for load more; any other value retries, and
// retryCollection passes 3. The action carries the collection chosen at the moment of the call.
void AdminPersonScreen::sendOnCollection(int kind)
{
    const std::optional<AdminPersonCollection> chosen = chosenCollection();
    if (!chosen) {
        return;
    }
    switch (kind) {
    case 0:
        send(PersonAction{PersonAction::RefreshCollection{*chosen}});
        break;
    case 1:
        send(PersonAction{PersonAction::LoadCollection{*chosen}});
        break;
    case 2:
        send(PersonAction{PersonAction::LoadMoreCollection{*chosen}});
        break;
    default:
        send(PersonAction{PersonAction::RetryCollection{*chosen}});
        break;
    }
}

// While the section is hidden a new choice loads nothing; collectionsShown calls this again once
// it appears, with the choice made by then.
void AdminPersonScreen::collectionMoved()
{
    if (!collectionsShown_) {
        return;
    }
    sendOnCollection(1);
    if (inputs_.onFocusedCollection) {
        inputs_.onFocusedCollection(chosenCollection(), shownIn_.data());
    }
}

void AdminPersonScreen::collectionsShown(bool shown, QQuickItem* section)
{
    // Repeated reports of the same state stop here, so the load and the window's handler are not
    // triggered twice.
    if (shown == collectionsShown_ || isRetired()) {
        return;
    }
    // The flag must be set before collectionMoved, which returns at once while it is false.
    // Clearing it on hiding also keeps the destructor from withdrawing the collection a second
    // time.
    collectionsShown_ = shown;
    if (shown) {
        shownIn_ = section;
        collectionMoved();
    } else if (inputs_.onFocusedCollection) {
        inputs_.onFocusedCollection(std::nullopt, section);
    }
}

void AdminPersonScreen::refreshCollection() { sendOnCollection(0); }

void AdminPersonScreen::loadMoreCollection() { sendOnCollection(2); }

void AdminPersonScreen::retryCollection() { sendOnCollection(3); }

// A session row without an id has an empty "sessionId", so nothing is sent for it.
void AdminPersonScreen::revokeSession(const QString& sessionId)
{
    if (!sessionId.isEmpty()) {
        send(PersonAction{PersonAction::RevokeSession{sessionId.toStdString()}});
    }
}

void AdminPersonScreen::revokeAllSessions() { send(PersonAction{PersonAction::RevokeAllSessions{}}); }

} // namespace Vantrel::Desktop
