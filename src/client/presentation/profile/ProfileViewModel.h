#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/entities/account/User.h"
#include "network/core/Data.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

class SessionStore;

/// What the profile page asks of its screen model.
struct ProfileAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct Logout {
        bool operator==(const Logout&) const = default;
    };
    struct SaveDisplayName {
        bool operator==(const SaveDisplayName&) const = default;
    };
    struct ChangePassword {
        bool operator==(const ChangePassword&) const = default;
    };
    /// The prepared photo, passed on unchanged.
    struct UploadProfileImage {
        VantrelNetwork::Data data;
        std::string fileName;
        std::string mimeType;
        bool operator==(const UploadProfileImage&) const = default;
    };
    struct DismissToast {
        bool operator==(const DismissToast&) const = default;
    };
    struct InvalidateContext {
        bool operator==(const InvalidateContext&) const = default;
    };
    std::variant<Load, Appear, Refresh, Logout, Disappear, SaveDisplayName, ChangePassword, UploadProfileImage,
                 DismissToast, InvalidateContext>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 10> caseNames{
        "load",           "appear",         "refresh",            "logout",       "disappear",
        "saveDisplayName", "changePassword", "uploadProfileImage", "dismissToast", "invalidateContext"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static ProfileAction load() { return {Load{}}; }
    static ProfileAction appear() { return {Appear{}}; }
    static ProfileAction disappear() { return {Disappear{}}; }
    static ProfileAction refresh() { return {Refresh{}}; }
    static ProfileAction logout() { return {Logout{}}; }
    static ProfileAction saveDisplayName() { return {SaveDisplayName{}}; }
    static ProfileAction changePassword() { return {ChangePassword{}}; }
    static ProfileAction uploadProfileImage(VantrelNetwork::Data data, std::string fileName, std::string mimeType)
    {
        return {UploadProfileImage{std::move(data), std::move(fileName), std::move(mimeType)}};
    }
    static ProfileAction dismissToast() { return {DismissToast{}}; }
    static ProfileAction invalidateContext() { return {InvalidateContext{}}; }

    bool operator==(const ProfileAction&) const = default;
};

/// The screen model of the profile page: loads the signed-in user's account, saves the display
/// name, changes the password, uploads a prepared photo and signs this session out. Each flow
/// has its own busy flag and error text; a flow already running ignores a second start.
///
/// Every server result is checked against the context recorded before the call (the
/// invalidation generation and the signed-in user): a result from before an invalidation or
/// for another user changes nothing. The page invalidates the model when it goes and when the
/// signed-in user changes.
///
/// Its use cases, capabilities and logger are read once, from the dependency values in force
/// when it is made (the window's). Logs only failures. Main thread only; hold it through
/// `std::shared_ptr`.
class ProfileViewModel final : public Architecture::ViewModel<ProfileViewModel, ProfileAction> {
public:
    static constexpr std::string_view typeName = "ProfileViewModel";

    /// `isUITestModeEnabled` defaults to whether "VANTREL2_UI_TEST_MODE" is exactly "1".
    explicit ProfileViewModel(std::shared_ptr<SessionStore> sessionStore,
                              std::optional<bool> isUITestModeEnabled = std::nullopt);
    ~ProfileViewModel() override;

    Architecture::Observable<std::optional<User>> user;
    Architecture::Observable<bool> isLoading{false};
    /// Load failures, an expired session, a local sign-out that failed.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<bool> isLoggingOut{false};
    Architecture::Observable<bool> isSavingDisplayName{false};
    Architecture::Observable<bool> isChangingPassword{false};
    Architecture::Observable<bool> isUploadingImage{false};
    Architecture::Observable<std::optional<std::string>> displayNameError;
    Architecture::Observable<std::optional<std::string>> passwordError;
    Architecture::Observable<std::optional<std::string>> uploadError;
    Architecture::Observable<std::optional<std::string>> toastMessage;
    // The form's inputs, as typed.
    Architecture::Observable<std::string> displayNameInput{""};
    Architecture::Observable<std::string> currentPassword{""};
    Architecture::Observable<std::string> newPassword{""};
    Architecture::Observable<std::string> confirmPassword{""};

    Architecture::Task<SideEffect> handleAction(ProfileAction action) override;

    /// Forgets the user, the inputs, the texts and the busy flags other than sign-out's; results
    /// of calls still running are dropped when they return.
    void invalidateContext();

    bool isUITestModeEnabled() const noexcept { return isUITestModeEnabled_; }
    std::uint64_t contextGeneration() const noexcept { return contextGeneration_; }

    /// The user's photo address resolved against the server's base URL; none without a photo.
    static std::optional<VantrelNetwork::URL> profileImageURL(const User& user, const VantrelNetwork::URL& baseURL);

private:
    struct RecordedContext {
        std::uint64_t generation;
        std::optional<boost::uuids::uuid> owner;
    };
    RecordedContext recordContext() const;
    bool isCurrentContext(const RecordedContext& context) const;
    void handleUnauthorized();
    /// Shows a failed account change in its section: the account error's text, or for
    /// `unauthorized` the given text (none: the session expired); any other failure is logged
    /// with `logPrefix` and shown as the converted error's description.
    void showChangeFailure(const std::exception_ptr& failure,
                           Architecture::Observable<std::optional<std::string>>& section,
                           const char* unsupportedMediaText, const char* unauthorizedText, const char* logPrefix);

    Architecture::Task<void> loadProfile();
    Architecture::Task<void> saveDisplayName();
    Architecture::Task<void> changePassword();
    Architecture::Task<void> uploadProfileImage(ProfileAction::UploadProfileImage upload);
    Architecture::Task<void> performLogout();
    std::optional<std::string> validatePasswordInputs() const;

    Architecture::DependencySnapshot<UserUseCaseKey> userUseCase_;
    Architecture::DependencySnapshot<AuthUseCaseKey> authUseCase_;
    Architecture::DependencySnapshot<PlatformCapabilitiesProviderKey> platformCapabilitiesProvider_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::shared_ptr<SessionStore> sessionStore_;
    bool isUITestModeEnabled_;
    std::uint64_t contextGeneration_ = 0;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::ProfileAction> {
    std::size_t operator()(const Vantrel::ProfileAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::ProfileViewModel, Vantrel::ProfileAction>;
