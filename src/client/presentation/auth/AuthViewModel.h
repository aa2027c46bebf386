#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AppDependencyKeys.h"
#include "client/reporting/ErrorReporting.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

class SessionStore;

/// What a sign-in form asks of its screen model: the three lifecycle actions, which do
/// nothing, and `submit`.
struct AuthAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Submit {
        bool operator==(const Submit&) const = default;
    };
    std::variant<Load, Appear, Disappear, Submit> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 4> caseNames{"load", "appear", "disappear", "submit"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AuthAction load() { return {Load{}}; }
    static AuthAction appear() { return {Appear{}}; }
    static AuthAction disappear() { return {Disappear{}}; }
    static AuthAction submit() { return {Submit{}}; }

    bool operator==(const AuthAction&) const = default;
};

/// The screen model of a sign-in form built on the screen-model runtime: the e-mail and
/// password it edits, a loading flag and an error text. `submit` checks the two fields, signs
/// in through the account use case, stores the session in the session store, logs, reports
/// failures to the error reporter and shows a text for every failure. It navigates nowhere:
/// the rest of the client learns of the stored session from the session storage.
///
/// Its use case, device information, logger and error reporter are read once, from the
/// dependency values in force when it is made. Main thread only; hold it through
/// `std::shared_ptr`.
class AuthViewModel final : public Architecture::ViewModel<AuthViewModel, AuthAction> {
public:
    static constexpr std::string_view typeName = "AuthViewModel";
    /// The application version sent with the sign-in and written into failure reports; asked
    /// anew each time it is needed; any thread.
    using AppVersionProvider = std::function<std::optional<std::string>()>;

    AuthViewModel(std::shared_ptr<SessionStore> sessionStore, AppVersionProvider appVersionProvider);
    ~AuthViewModel() override;

    /// The e-mail and password as typed; the form binds to them.
    Architecture::Observable<std::string> email{""};
    Architecture::Observable<std::string> password{""};
    /// A validated submit is running.
    Architecture::Observable<bool> isLoading{false};
    /// The error shown with the form, none when there is nothing to show.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    Architecture::Task<SideEffect> handleAction(AuthAction action) override;

    /// The form's context is gone (the window closed, the account changed): a submit still
    /// waiting for the server or the session store writes nothing once it returns, and stores
    /// nothing.
    void invalidateContext();

private:
    Architecture::Task<void> submit();

    Architecture::DependencySnapshot<AuthUseCaseKey> authUseCase_;
    Architecture::DependencySnapshot<DeviceInfoProviderKey> deviceInfoProvider_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<ErrorReporterKey> errorReporter_;
    std::shared_ptr<SessionStore> sessionStore_;
    AppVersionProvider appVersionProvider_;
    std::uint64_t contextGeneration_ = 0;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AuthAction> {
    std::size_t operator()(const Vantrel::AuthAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::AuthViewModel, Vantrel::AuthAction>;
