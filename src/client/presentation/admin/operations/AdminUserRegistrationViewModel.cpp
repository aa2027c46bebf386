/*
 * Checks the typed inputs of the form, sends the creation and turns its outcome into texts the
 * page can show. An action enters `handleAction`, which awaits `registerPerson`; that cleans the
 * e-mail and name, runs `validationMessage` and calls the server only when no rule fails. A
 * failure goes through `creationErrorMessage`, a success fills `createdUser` and empties the
 * inputs. `isRegistering` and `createdUser` together are the gate at the top of `registerPerson`,
 * so both must be kept up to date on each path.
 */
#include "client/presentation/admin/operations/AdminUserRegistrationViewModel.h"

#include "client/domain/entities/admin/AdminAccountRequests.h"
#include "client/presentation/admin/operations/OperationsText.h"
#include "client/presentation/admin/shared/AdminPersonAccountValidation.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

AdminUserRegistrationViewModel::AdminUserRegistrationViewModel() = default;

std::optional<std::string> AdminUserRegistrationViewModel::validationMessage(std::string_view email,
                                                                             std::string_view password,
                                                                             std::string_view confirmation,
                                                                             std::string_view displayName)
{
    // The password is tested untrimmed: spaces count as typed characters, while an e-mail of
    // spaces alone counts as missing.
    if (TextPatterns::trimmingWhitespace(email).empty() || password.empty()) {
        return LocalizedText::resolved("Email and password are required.");
    }
    if (std::optional<std::string> account = AdminPersonAccountValidation::message(email, displayName, "")) {
        return account;
    }
    // Counted in characters, not bytes: seven "é" take 14 bytes in UTF-8 yet are 7 characters, so
    // they fail the minimum of 8.
    if (TextPatterns::characterCount(password) < minimumPasswordLength) {
        return OperationsText::filledInteger("Password must be at least %d characters.",
                                             static_cast<std::int64_t>(minimumPasswordLength));
    }
    if (password.find('\0') != std::string_view::npos) {
        return LocalizedText::resolved("The password contains an unsupported character. Choose another password.");
    }
    if (password.size() > AdminCreateUserRequest::maximumPasswordUTF8Bytes) {
        return LocalizedText::resolved("The password is too long. Use a shorter password.");
    }
    // Tested before the comparison, so an empty second field gets its own text instead of the
    // mismatch one.
    if (confirmation.empty()) {
        return LocalizedText::resolved("Confirm the password before creating this person.");
    }
    if (confirmation != password) {
        return LocalizedText::resolved("Passwords do not match exactly. Enter the same password in both fields.");
    }
    return std::nullopt;
}

std::string AdminUserRegistrationViewModel::creationErrorMessage(const Architecture::AppError& error)
{
    bool missingEndpoint = std::holds_alternative<Architecture::AppError::NotFound>(error.value());
    // The error holds one alternative at a time, so this assignment never overwrites a true set by
    // `NotFound` above.
    if (const auto* network = std::get_if<Architecture::AppError::Network>(&error.value())) {
        // Folding the case lets "HTTP 404" and "Status Code 404" match the lower-case patterns
        // below.
        const std::string folded = TextPatterns::lowercased(network->description);
        missingEndpoint = folded.find("http 404") != std::string::npos ||
                          folded.find("status code 404") != std::string::npos;
    }
    if (missingEndpoint) {
        return LocalizedText::resolved(
            "This server needs an update before an administrator can create accounts. Update the server and try again.");
    }
    return error.description();
}

Task<AdminUserRegistrationViewModel::SideEffect> AdminUserRegistrationViewModel::handleAction(
    AdminUserRegistrationAction)
{
    co_await registerPerson();
    co_return SideEffect::none();
}

Task<void> AdminUserRegistrationViewModel::registerPerson()
{
    // Nothing suspends between this check and raising `isRegistering`, so two calls cannot both
    // pass it.
    if (*isRegistering || createdUser->has_value()) {
        co_return;
    }
    const std::string normalizedEmail = TextPatterns::lowercased(TextPatterns::trimmingWhitespace(*email));
    const std::string trimmedName(TextPatterns::trimmingWhitespace(*displayName));
    if (std::optional<std::string> invalid =
            validationMessage(normalizedEmail, *password, *passwordConfirmation, trimmedName)) {
        // The inputs stay as typed, and `isRegistering` has not been raised yet, so a corrected
        // form can be submitted at once.
        errorMessage.set(std::move(invalid));
        co_return;
    }
    AdminCreateUserRequest request{normalizedEmail, *password,
                                   trimmedName.empty() ? std::nullopt : std::optional<std::string>(trimmedName)};
    isRegistering.set(true);
    errorMessage.set(std::nullopt);
    successMessage.set(std::nullopt);
    std::optional<User> created;
    // Keeping the exception lets both outcomes run on to the single line that lowers
    // `isRegistering`.
    std::exception_ptr failure;
    try {
        created = co_await adminUseCase_().createUser(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const Architecture::AppError error(failure);
        const std::string description = error.description();
        logger_()->error([&] { return "Admin user registration failed: " + description; });
        errorMessage.set(creationErrorMessage(error));
    } else {
        // Read before `created` is moved from on the next line; the log line and the success text
        // both need it.
        const std::string createdEmail = created->email();
        createdUser.set(std::move(created));
        logger_()->info([&] { return "Admin created user: " + createdEmail; });
        successMessage.set(LocalizedText::formatted("Created account for %@.", {createdEmail}));
        // Emptied on success only: after a failure the administrator can try again without
        // retyping.
        email.set("");
        password.set("");
        passwordConfirmation.set("");
        displayName.set("");
    }
    isRegistering.set(false);
}

} // namespace Vantrel

// Pairs with the `extern template` declaration in the header: the base class's members are
// instantiated here once, and other sources link to them.
template class Architecture::ViewModel<Vantrel::AdminUserRegistrationViewModel, Vantrel::AdminUserRegistrationAction>;
