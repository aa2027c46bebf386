#pragma once

#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/admin/people/AdminPeopleInputs.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class MacAdminBrowseState;
class MacAdminContentDestination;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl adminPersonPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPersonPage.qml")};
inline const QUrl adminPersonCollectionPageURL{
    QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPersonCollectionPage.qml")};

// What the person page shows of the loaded detail (empty texts, false or null without one).
bool adminPersonHasDetail(const std::optional<AdminUserDetail>& detail);
QString adminPersonName(const std::optional<AdminUserDetail>& detail);
QString adminPersonEmail(const std::optional<AdminUserDetail>& detail);
bool adminPersonIsAdmin(const std::optional<AdminUserDetail>& detail);
/// The display name, null when absent (an empty one stays a text).
QVariant adminPersonDisplayName(const std::optional<AdminUserDetail>& detail);
/// The account's creation and update times and its profile-image path; empty for none.
QString adminPersonCreated(const std::optional<AdminUserDetail>& detail);
QString adminPersonUpdated(const std::optional<AdminUserDetail>& detail);
QVariant adminPersonProfileImage(const std::optional<AdminUserDetail>& detail);
QString adminPersonLastSeen(const std::optional<AdminUserDetail>& detail);
/// The four counters as {key, title, value}: grouped counts, "Not recorded" for a missing one.
QVariantList adminPersonCounters(const std::optional<AdminUserDetail>& detail);
/// The statistics record as JSON text for the technical-details viewer; empty without a detail.
QString adminPersonStatistics(const std::optional<AdminUserDetail>& detail);

// Rows of the collections. Every row carries "diagnostics" (its record as JSON text).
/// Movie progress: "rowTitle", "plain" (true without a library id), "headline" (false), "context"
/// (empty), "posterKind"/"posterId" ("libraryMovie" and the id), "runtime", "progress" (null
/// without one), "lastPlayed".
std::vector<ListRole<AdminUserMovieProgress>> adminPersonMovieProgressRoles();
/// Episode progress: as movie progress, titled by the show ("Show" / "Untitled Show" in the
/// headline font without an id), "context" the episode context.
std::vector<ListRole<AdminUserEpisodeProgress>> adminPersonEpisodeProgressRoles();
/// Watchlists: "rowTitle", "plain", "posterKind"/"posterId", "added".
std::vector<ListRole<AdminUserWatchlistMovie>> adminPersonWatchlistMovieRoles();
std::vector<ListRole<AdminUserWatchlistShow>> adminPersonWatchlistShowRoles();
/// Devices: "rowTitle", "symbol", "deviceId" (upper case), "dates" (a list of {label, value} in the
/// device order), "tokens".
std::vector<ListRole<AdminUserDevice>> adminPersonDeviceRoles();
/// Sessions, keyed by position: "rowTitle", "symbol", "sessionId" (empty for none), "isCurrent",
/// "appVersion" (null for none), "dates" (the session order), "tokens", "historyId" (the parsed
/// UUID, empty when the id is none or no UUID).
std::vector<ListRole<UserSessionSummary>> adminPersonSessionRoles();

inline const auto& adminPersonMovieProgress(const AdminAnalyticsUserDetailViewModel& m) { return m.movieProgress.items; }
inline const auto& adminPersonEpisodeProgress(const AdminAnalyticsUserDetailViewModel& m) { return m.episodeProgress.items; }
inline const auto& adminPersonWatchlistMovies(const AdminAnalyticsUserDetailViewModel& m) { return m.watchlistMovies.items; }
inline const auto& adminPersonWatchlistShows(const AdminAnalyticsUserDetailViewModel& m) { return m.watchlistShows.items; }
inline const auto& adminPersonDevices(const AdminAnalyticsUserDetailViewModel& m) { return m.devices.items; }
inline const auto& adminPersonSessions(const AdminAnalyticsUserDetailViewModel& m) { return m.sessions.items; }

/// The adapter of one person's pages over the person's model the console's store keeps
/// (shared): the detail and its counters, the account form, the security operations and the
/// collections, with the route's browse state holding the chosen section and collection. The
/// section and the collection are written to the browse state only; nothing is submitted for
/// them but the collection's `loadCollection` when it is first shown.
class AdminPersonScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsUserDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    // Detail.
    VANTREL_PROJECTED_FIELD(bool, hasDetail, detail, adminPersonHasDetail)
    VANTREL_PROJECTED_FIELD(QString, name, detail, adminPersonName)
    VANTREL_PROJECTED_FIELD(QString, email, detail, adminPersonEmail)
    VANTREL_PROJECTED_FIELD(bool, isAdmin, detail, adminPersonIsAdmin)
    VANTREL_PROJECTED_FIELD(QVariant, displayName, detail, adminPersonDisplayName)
    VANTREL_PROJECTED_FIELD(QString, createdText, detail, adminPersonCreated)
    VANTREL_PROJECTED_FIELD(QString, updatedText, detail, adminPersonUpdated)
    VANTREL_PROJECTED_FIELD(QVariant, profileImage, detail, adminPersonProfileImage)
    VANTREL_PROJECTED_FIELD(QString, lastSeenText, detail, adminPersonLastSeen)
    VANTREL_PROJECTED_FIELD(QVariantList, counters, detail, adminPersonCounters)
    VANTREL_PROJECTED_FIELD(QString, statistics, detail, adminPersonStatistics)
    VANTREL_FIELD(bool, isLoadingDetail, isLoadingDetail)
    VANTREL_PROJECTED_FIELD(QVariant, detailErrorMessage, detailErrorMessage, optionalText)
    VANTREL_FIELD(bool, shouldDismissAfterDelete, shouldDismissAfterDelete)
    VANTREL_PROJECTED_FIELD(QVariant, toastMessage, toastMessage, optionalText)
    VANTREL_ACTION(refreshDetail, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::RefreshDetail{}})
    // Account.
    VANTREL_FIELD(bool, isEditingAccount, isEditingAccount)
    VANTREL_MODEL_INPUT(emailInput, EmailInput, emailInput)
    VANTREL_MODEL_INPUT(displayNameInput, DisplayNameInput, displayNameInput)
    VANTREL_MODEL_INPUT(profileImageURLInput, ProfileImageURLInput, profileImageURLInput)
    VANTREL_FIELD(bool, isSavingAccount, isSavingAccount)
    VANTREL_PROJECTED_FIELD(QVariant, accountErrorMessage, accountErrorMessage, optionalText)
    VANTREL_ACTION(beginAccountEditing, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::BeginAccountEditing{}})
    VANTREL_ACTION(discardAccountChanges,
                   AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::DiscardAccountChanges{}})
    VANTREL_ACTION(saveAccountChanges, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::SaveAccountChanges{}})
    Q_PROPERTY(QVariant accountValidationMessage READ accountValidationMessage NOTIFY derivedChanged FINAL)
    Q_PROPERTY(bool canSaveAccountChanges READ canSaveAccountChanges NOTIFY derivedChanged FINAL)
    Q_PROPERTY(bool hasUnsavedAccountChanges READ hasUnsavedAccountChanges NOTIFY derivedChanged FINAL)
    // Security.
    VANTREL_FIELD(bool, isUpdatingAdminAccess, isUpdatingAdminAccess)
    VANTREL_FIELD(bool, isDeletingUser, isDeletingUser)
    VANTREL_FIELD(bool, isResettingPassword, isResettingPassword)
    VANTREL_MODEL_INPUT(newPasswordInput, NewPasswordInput, newPasswordInput)
    VANTREL_MODEL_INPUT(confirmNewPasswordInput, ConfirmNewPasswordInput, confirmNewPasswordInput)
    VANTREL_PROJECTED_FIELD(QVariant, passwordResetErrorMessage, passwordResetErrorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, deleteUserErrorMessage, deleteUserErrorMessage, optionalText)
    VANTREL_ACTION(toggleAdminAccess, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::ToggleAdminAccess{}})
    VANTREL_ACTION(resetPassword, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::ResetPassword{}})
    VANTREL_ACTION(deleteUser, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::DeleteUser{}})
    Q_PROPERTY(bool canResetPassword READ canResetPassword NOTIFY derivedChanged FINAL)
    Q_PROPERTY(bool isInspectingCurrentUser READ isInspectingCurrentUser NOTIFY derivedChanged FINAL)
    // Collections.
    VANTREL_NESTED_LIST(movieProgress, AdminUserMovieProgress, &adminPersonMovieProgress, adminPersonMovieProgressRoles())
    VANTREL_NESTED_LIST(episodeProgress, AdminUserEpisodeProgress, &adminPersonEpisodeProgress,
                         adminPersonEpisodeProgressRoles())
    VANTREL_NESTED_LIST(watchlistMovies, AdminUserWatchlistMovie, &adminPersonWatchlistMovies,
                         adminPersonWatchlistMovieRoles())
    VANTREL_NESTED_LIST(watchlistShows, AdminUserWatchlistShow, &adminPersonWatchlistShows,
                         adminPersonWatchlistShowRoles())
    VANTREL_NESTED_LIST(devices, AdminUserDevice, &adminPersonDevices, adminPersonDeviceRoles())
    VANTREL_FIELD(bool, isRevokingAllSessions, isRevokingAllSessions)
    /// The chosen section's raw value ("account", "security", "collections"), from the browse state.
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged FINAL)
    /// The chosen collection's raw value, from the browse state.
    Q_PROPERTY(QString collection READ collection WRITE setCollection NOTIFY collectionChanged FINAL)
    /// The chosen collection's state: {loading, error (null for none), empty, canLoadMore}.
    Q_PROPERTY(QVariantMap collectionState READ collectionState NOTIFY derivedChanged FINAL)
    /// The ids of the sessions whose revocation runs (every id while all are revoked: "*").
    Q_PROPERTY(QStringList revokingSessions READ revokingSessions NOTIFY derivedChanged FINAL)
    Q_PROPERTY(Vantrel::Desktop::IdListModelBase* sessions READ sessions CONSTANT FINAL)
    Q_PROPERTY(QString collectionPage READ collectionPage CONSTANT FINAL)

public:
    struct Inputs {
        /// The route's browse state: the chosen section and collection.
        std::shared_ptr<MacAdminBrowseState> browseState;
        std::function<void(const AdminNavigationRoute&)> onNavigate;
        std::function<void(const MacAdminContentDestination&)> onOpenContent;
        /// The collection the window's Refresh should reload now (none: the section is not shown),
        /// with an item of the section's window.
        std::function<void(std::optional<AdminPersonCollection>, QQuickItem* shownIn)> onFocusedCollection;
        /// The collections page this adapter serves ("progress" or "watchlist"); empty for the
        /// person page.
        QString collectionPage;
    };

    AdminPersonScreen(std::shared_ptr<AdminAnalyticsUserDetailViewModel> model, ModelOwnership ownership, Inputs inputs,
                      QObject* parent = nullptr);
    ~AdminPersonScreen() override;

    QVariant accountValidationMessage() const;
    bool canSaveAccountChanges() const;
    bool hasUnsavedAccountChanges() const;
    bool canResetPassword() const;
    bool isInspectingCurrentUser() const;
    QString section() const;
    void setSection(const QString& rawValue);
    QString collection() const;
    void setCollection(const QString& rawValue);
    QVariantMap collectionState() const;
    QStringList revokingSessions() const;
    IdListModelBase* sessions() { return sessionsLink_.model(); }
    QString collectionPage() const { return inputs_.collectionPage; }

    /// The person's analytics pages: progress, watchlist, viewing history and playback history
    /// (filtered to the person alone).
    Q_INVOKABLE void openProgress();
    Q_INVOKABLE void openWatchlist();
    Q_INVOKABLE void openSessionHistory();
    Q_INVOKABLE void openPlaybackHistory();
    /// A catalogue row's title in the main window ("libraryMovie" / "libraryShow" and the id).
    Q_INVOKABLE void openContent(const QString& kind, const QString& id);
    /// A session's history page.
    Q_INVOKABLE void openSession(const QString& id);

    /// The collections section `section` is shown (`shown`) or not: when shown, the chosen
    /// collection is loaded unless it has been, and the window's Refresh names it.
    Q_INVOKABLE void collectionsShown(bool shown, QQuickItem* section);
    Q_INVOKABLE void refreshCollection();
    Q_INVOKABLE void loadMoreCollection();
    Q_INVOKABLE void retryCollection();
    Q_INVOKABLE void revokeSession(const QString& sessionId);
    Q_INVOKABLE void revokeAllSessions();

    Q_SIGNAL void derivedChanged();
    Q_SIGNAL void sectionChanged();
    Q_SIGNAL void collectionChanged();

private:
    std::optional<AdminPersonCollection> chosenCollection() const;
    void sendOnCollection(int kind);
    void collectionMoved();

    Inputs inputs_;
    bool collectionsShown_ = false;
    QPointer<QQuickItem> shownIn_;
    ::Vantrel::Desktop::ListLink<UserSessionSummary> sessionsLink_{this, &adminPersonSessions, byPosition,
                                                                  adminPersonSessionRoles()};
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
