#pragma once

#include "architecture/core/AppError.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"
#include "client/domain/entities/analytics/AdminUserDevice.h"
#include "client/presentation/admin/people/AdminPersonCollection.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

class SessionStore;

/// What the person pages ask of their screen model.
struct AdminAnalyticsUserDetailAction {
    /// A case without payload; `K` tells the cases apart.
    template <int K>
    struct Plain {
        bool operator==(const Plain&) const = default;
    };
    template <int K>
    struct OnCollection {
        AdminPersonCollection collection;
        bool operator==(const OnCollection&) const = default;
    };
    template <int K>
    struct OnItem {
        boost::uuids::uuid currentItemID;
        bool operator==(const OnItem&) const = default;
    };
    template <int K>
    struct OnSession {
        std::string sessionID;
        bool operator==(const OnSession&) const = default;
    };

    using RefreshCollection = OnCollection<0>;
    using LoadCollection = OnCollection<1>;
    using LoadMoreCollection = OnCollection<2>;
    using RetryCollection = OnCollection<3>;
    using LoadMovieProgressNextPage = OnItem<4>;
    using LoadEpisodeProgressNextPage = OnItem<5>;
    using LoadWatchlistMoviesNextPage = OnItem<6>;
    using LoadWatchlistShowsNextPage = OnItem<7>;
    using LoadDevicesNextPage = OnItem<8>;
    using LoadSessionsNextPage = OnSession<9>;
    using RevokeSession = OnSession<10>;
    using LoadDetail = Plain<11>;
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    using RefreshDetail = Plain<15>;
    using BeginAccountEditing = Plain<16>;
    using DiscardAccountChanges = Plain<17>;
    using SaveAccountChanges = Plain<18>;
    using ResetPassword = Plain<19>;
    using ToggleAdminAccess = Plain<20>;
    using LoadMovieProgress = Plain<21>;
    using LoadEpisodeProgress = Plain<22>;
    using LoadWatchlistMovies = Plain<23>;
    using LoadWatchlistShows = Plain<24>;
    using LoadDevices = Plain<25>;
    using LoadSessions = Plain<26>;
    using RevokeAllSessions = Plain<27>;
    using DeleteUser = Plain<28>;
    using DismissToast = Plain<29>;

    std::variant<RefreshCollection, LoadCollection, LoadMoreCollection, RetryCollection, LoadMovieProgressNextPage,
                 LoadEpisodeProgressNextPage, LoadWatchlistMoviesNextPage, LoadWatchlistShowsNextPage,
                 LoadDevicesNextPage, LoadSessionsNextPage, RevokeSession, LoadDetail, Load, Appear, Disappear,
                 RefreshDetail, BeginAccountEditing, DiscardAccountChanges, SaveAccountChanges, ResetPassword,
                 ToggleAdminAccess, LoadMovieProgress, LoadEpisodeProgress, LoadWatchlistMovies, LoadWatchlistShows,
                 LoadDevices, LoadSessions, RevokeAllSessions, DeleteUser, DismissToast>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 30> caseNames{
        "refreshCollection",     "loadCollection",       "loadMoreCollection",          "retryCollection",
        "loadMovieProgressNextPage", "loadEpisodeProgressNextPage", "loadWatchlistMoviesNextPage",
        "loadWatchlistShowsNextPage", "loadDevicesNextPage", "loadSessionsNextPage", "revokeSession", "loadDetail",
        "load",                  "appear",               "disappear",                   "refreshDetail",
        "beginAccountEditing",   "discardAccountChanges", "saveAccountChanges",         "resetPassword",
        "toggleAdminAccess",     "loadMovieProgress",    "loadEpisodeProgress",         "loadWatchlistMovies",
        "loadWatchlistShows",    "loadDevices",          "loadSessions",                "revokeAllSessions",
        "deleteUser",            "dismissToast"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsUserDetailAction load() { return {Load{}}; }
    static AdminAnalyticsUserDetailAction appear() { return {Appear{}}; }
    static AdminAnalyticsUserDetailAction disappear() { return {Disappear{}}; }

    bool operator==(const AdminAnalyticsUserDetailAction&) const = default;
};

/// The screen model of every page the admin console shows for one person: the analytics
/// detail, the account form (e-mail, display name, profile-image path) and its save, the
/// administration actions (password reset, admin access, revoking sessions, deletion) and six
/// paged collections.
///
/// - Detail: `load`/`loadDetail` load once it has succeeded, `refreshDetail` always (not while
///   one runs); a failure keeps the detail shown. While the form is not in edit mode the inputs
///   follow every loaded or updated user; the signed-in administrator's own stored user follows
///   too.
/// - Account form: `beginAccountEditing` keeps the inputs as the baseline; a save sends only
///   the changed fields (the e-mail compared trimmed and without letter case, the name and path
///   trimmed against what is stored), after `AdminPersonAccountValidation`.
/// - Actions: each has a busy mark that refuses a second one while it runs; a running deletion
///   refuses every other action. A reset, a revoke-all or a deletion removes the person's session
///   stored on this computer; revoking this computer's own session (the current one, while the
///   person inspected is the signed-in administrator) signs it out. A deletion announces itself
///   through `AdminUserDeletedNotification` before `shouldDismissAfterDelete`.
/// - Collections: `AnalyticsPagedList`s that keep the kind last requested for the retry, raise
///   `isLoading` for every first page and clear only an empty list's metadata before it arrives.
///
/// In the UI-test mode the detail and the sessions are fixtures; nothing else has one. The use
/// case, logger and clock are those in force when the model is made. Main thread only; hold it
/// through `std::shared_ptr`.
class AdminAnalyticsUserDetailViewModel final
    : public Architecture::ViewModel<AdminAnalyticsUserDetailViewModel, AdminAnalyticsUserDetailAction> {
public:
    using Action = AdminAnalyticsUserDetailAction;
    static constexpr std::string_view typeName = "AdminAnalyticsUserDetailViewModel";
    /// The current session among the UI-test sessions.
    static constexpr std::string_view uiTestCurrentSessionID = "00000000-0000-0000-0000-00000000B001";

private:
    // First, so the collections can be made with them.
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    std::shared_ptr<SessionStore> sessionStore_;
    EnvironmentLookup environment_;

public:
    AdminAnalyticsUserDetailViewModel(boost::uuids::uuid userID, std::shared_ptr<SessionStore> sessionStore,
                                      EnvironmentLookup environment = processEnvironment());

    const boost::uuids::uuid userID;

    // Detail and account form.
    Architecture::Observable<std::optional<AdminUserDetail>> detail;
    Architecture::Observable<bool> isLoadingDetail{false};
    Architecture::Observable<std::optional<std::string>> detailErrorMessage;
    Architecture::Observable<std::string> emailInput{std::string()};
    Architecture::Observable<std::string> displayNameInput{std::string()};
    Architecture::Observable<std::string> profileImageURLInput{std::string()};
    Architecture::Observable<std::string> newPasswordInput{std::string()};
    Architecture::Observable<std::string> confirmNewPasswordInput{std::string()};
    Architecture::Observable<bool> isSavingAccount{false};
    Architecture::Observable<bool> isResettingPassword{false};
    Architecture::Observable<bool> isUpdatingAdminAccess{false};
    /// The last validation or save failure, and a failed admin-access change.
    Architecture::Observable<std::optional<std::string>> accountErrorMessage;
    Architecture::Observable<std::optional<std::string>> passwordResetErrorMessage;
    Architecture::Observable<bool> isDeletingUser{false};
    Architecture::Observable<std::optional<std::string>> deleteUserErrorMessage;
    Architecture::Observable<bool> shouldDismissAfterDelete{false};
    /// A short confirmation for the page; cleared by `dismissToast`.
    Architecture::Observable<std::optional<std::string>> toastMessage;
    Architecture::Observable<bool> isEditingAccount{false};

    // Collections.
    AnalyticsPagedList<AdminUserMovieProgressPage> movieProgress;
    AnalyticsPagedList<AdminUserEpisodeProgressPage> episodeProgress;
    AnalyticsPagedList<AdminUserWatchlistMoviesPage> watchlistMovies;
    AnalyticsPagedList<AdminUserWatchlistShowsPage> watchlistShows;
    AnalyticsPagedList<AdminUserDevicePage> devices;
    AnalyticsPagedList<UserSessionPage> sessions;
    Architecture::Observable<bool> isRevokingAllSessions{false};
    /// The sessions whose revocation runs.
    Architecture::Observable<std::set<std::string>> revokingSessionIDs;

    /// The signed-in administrator is the person inspected.
    bool isInspectingCurrentUser() const;
    /// `AdminPersonAccountValidation` of the three account inputs as typed.
    std::optional<std::string> accountValidationMessage() const;
    bool canSaveAccountChanges() const;
    bool hasUnsavedAccountChanges() const;
    bool canResetPassword() const;
    /// More pages exist and something is listed.
    bool canLoadMore(AdminPersonCollection collection) const;
    /// The collection's metadata is present.
    bool hasLoaded(AdminPersonCollection collection) const;
    /// An absent identifier is never being revoked.
    bool isRevokingSession(const std::optional<std::string>& sessionID) const;

    /// The change the account form would send; none without a detail, without an e-mail or
    /// without any change.
    std::optional<AdminUserUpdateRequest> buildUpdateRequest() const;
    /// What the page shows for a failed reset or deletion.
    static std::string resetPasswordMessage(const Architecture::AppError& error);
    static std::string deleteUserMessage(const Architecture::AppError& error);
    /// The collections' paging departures, with each one's failure line.
    static AnalyticsPagedListRules collectionRules(std::string failurePrefix);

    Architecture::Task<SideEffect> handleAction(Action action) override;

private:
    // Detail and account form (AdminAnalyticsUserDetailViewModel.cpp).
    Architecture::Task<void> loadDetail();
    Architecture::Task<void> applyDetailFixture();
    void syncEditableFields(const User& user);
    Architecture::Task<void> updateCurrentSessionUserIfNeeded(const User& user);
    Architecture::Task<void> applyUpdatedUser(const User& user);
    void beginAccountEditing();
    void discardAccountChanges();
    Architecture::Task<void> saveAccountChanges();

    // Administration actions (AdminAnalyticsUserDetailActions.cpp).
    bool validatePasswordResetInputs(bool reportError);
    Architecture::Task<void> resetPassword();
    Architecture::Task<void> toggleAdminAccess();
    Architecture::Task<void> revokeSession(std::string sessionID);
    Architecture::Task<void> revokeAllSessions();
    Architecture::Task<void> deleteUser();
    void logFailure(const std::string& what, const std::string& id, const Architecture::AppError& error);

    // Collections (AdminAnalyticsUserDetailCollections.cpp).
    /// False when the action is none of the collection actions.
    Architecture::Task<bool> handleCollectionAction(Action action);
    Architecture::Task<std::vector<UserSessionSummary>> fixtureSessions();

    std::vector<std::string> accountDraftBaseline_;
    bool hasLoadedDetail_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserDetailViewModel, Vantrel::AdminAnalyticsUserDetailAction>;
