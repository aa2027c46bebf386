#pragma once

#include "architecture/core/AppError.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/account/User.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the create-person form asks of its model. It carries nothing: the inputs are the
/// model's properties, so no action (and no telemetry of one) ever holds the password.
struct AdminUserRegistrationAction {
    struct Register {
        bool operator==(const Register&) const = default;
    };
    std::variant<Register> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 1> caseNames{"register"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminUserRegistrationAction registerPerson() { return {Register{}}; }

    bool operator==(const AdminUserRegistrationAction&) const = default;
};

/// The create-person form: the administrator types an e-mail address, a password twice and an
/// optional display name; the model checks them in a fixed order, sends the creation and
/// reports the outcome. The e-mail is sent trimmed and lower-cased by the root rules (never a
/// locale's own, so "I" never becomes a dotless "ı"); a blank display name is sent as none.
/// After one creation the form is empty and every later `register` is ignored: a new person
/// needs a new model. The password goes into the request body only, never into a log line.
///
/// The use case and logger are those in force when the model is made. Main thread only; hold
/// it through `std::shared_ptr`. Retired by shutting its runtime down.
class AdminUserRegistrationViewModel final
    : public Architecture::ViewModel<AdminUserRegistrationViewModel, AdminUserRegistrationAction> {
public:
    static constexpr std::string_view typeName = "AdminUserRegistrationViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;
    /// The fewest user-perceived characters a password may have.
    static constexpr std::size_t minimumPasswordLength = 8;

    AdminUserRegistrationViewModel();

    // The inputs, as typed; the page writes them.
    Architecture::Observable<std::string> email{""};
    Architecture::Observable<std::string> password{""};
    Architecture::Observable<std::string> passwordConfirmation{""};
    Architecture::Observable<std::string> displayName{""};

    Architecture::Observable<bool> isRegistering{false};
    /// "Created account for <email>."
    Architecture::Observable<std::optional<std::string>> successMessage;
    /// The text of the last validation or request failure.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    /// The person the server created.
    Architecture::Observable<std::optional<User>> createdUser;

    /// The first failing rule's text, none when the input may be sent. Counts the password's
    /// minimum in user-perceived characters and its maximum in UTF-8 bytes as stored; compares
    /// the confirmation byte for byte (a precomposed letter is not its decomposed form).
    static std::optional<std::string> validationMessage(std::string_view email, std::string_view password,
                                                        std::string_view confirmation, std::string_view displayName);
    /// The text shown for a failed creation: a server without the endpoint (404) asks for an
    /// update, anything else shows its description.
    static std::string creationErrorMessage(const Architecture::AppError& error);

    Architecture::Task<SideEffect> handleAction(AdminUserRegistrationAction action) override;

private:
    Architecture::Task<void> registerPerson();

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminUserRegistrationViewModel, Vantrel::AdminUserRegistrationAction>;
