// The administration actions of the person model: password reset, admin access, revoking
// sessions and deleting the person.

#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/people/AdminUserDeletedNotification.h"
#include "client/session/SessionStore.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

bool adminTextContains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

/// The reset's and the deletion's failure text; `forbidden` is the wording of a refusal.
std::string adminActionFailureText(const AppError& error, const char* forbidden)
{
    // For a network error the cause is read from its wording: the description is trimmed and
    // lowercased first, so that "Unauthorized" and "UNAUTHORIZED" match alike.
    if (const AppError::Network* network = error.asNetwork()) {
        const std::string lowered = TextPatterns::lowercased(TextPatterns::trimmingWhitespace(network->description));
        // Tested before the refusal words, so a text that holds both "401" and "forbidden" is
        // reported as an expired session.
        if (adminTextContains(lowered, "401") || adminTextContains(lowered, "unauthorized") ||
            adminTextContains(lowered, "invalid bearer token") || adminTextContains(lowered, "expired token")) {
            return LocalizedText::resolved("Your admin session expired. Sign in again.");
        }
        // The word "admin" alone is not enough. "Admin access needed" counts as a refusal, while
        // "admin not found" falls through and is shown as received.
        if (adminTextContains(lowered, "403") || adminTextContains(lowered, "forbidden") ||
            (adminTextContains(lowered, "admin") &&
             (adminTextContains(lowered, "required") || adminTextContains(lowered, "access")))) {
            return LocalizedText::resolved(forbidden);
        }
        // Shows the description as received, not the lowercased copy used for matching.
        return network->description;
    }
    if (const AppError::Validation* validation = error.asValidation()) {
        return validation->description;
    }
    if (const AppError::Unknown* unknown = error.asUnknown()) {
        return unknown->description;
    }
    if (error.isNotFound()) {
        return LocalizedText::resolved("This user no longer exists.");
    }
    return error.description();
}

/// The first password check that fails, on the inputs as typed; null when they pass.
const char* passwordRuleFailure(const std::string& password, const std::string& confirmation)
{
    // The order decides which message wins: "abc" with "abd" reports the length, not the mismatch.
    // The inputs are not trimmed, so spaces count as characters. The returned texts are literals,
    // which stay valid without an owner and serve as the key for LocalizedText::resolved.
    if (password.empty() || confirmation.empty()) {
        return "Enter and confirm the new password.";
    }
    if (TextPatterns::characterCount(password) < 8) {
        return "Password must be at least 8 characters.";
    }
    if (password != confirmation) {
        return "Passwords do not match.";
    }
    return nullptr;
}

/// Runs `operation`; the failure, none on success.
template <class Operation>
Task<std::exception_ptr> adminActionFailure(Operation operation)
{
    // A catch block may not contain co_await, so the exception is handed back as a value and the
    // caller can await its clean-up in plain code. The operation is held by value in this
    // coroutine's frame; what it captures by reference lives in the caller, which stays suspended
    // until this task ends.
    try {
        co_await operation();
    } catch (...) {
        co_return std::current_exception();
    }
    co_return nullptr;
}

} // namespace

std::string AdminAnalyticsUserDetailViewModel::resetPasswordMessage(const AppError& error)
{
    return adminActionFailureText(error, "Admin access is required to reset passwords.");
}

std::string AdminAnalyticsUserDetailViewModel::deleteUserMessage(const AppError& error)
{
    return adminActionFailureText(error, "Admin access is required to delete users.");
}

// With `reportError` false this is a silent check. A pass does not clear an older message, so
// resetPassword clears it beforehand.
bool AdminAnalyticsUserDetailViewModel::validatePasswordResetInputs(bool reportError)
{
    const char* failure = passwordRuleFailure(newPasswordInput.get(), confirmNewPasswordInput.get());
    if (failure && reportError) {
        passwordResetErrorMessage.set(LocalizedText::resolved(failure));
    }
    return failure == nullptr;
}

// Asks passwordRuleFailure directly, because a const query must not set an error message. It also
// answers false while the account is being saved or admin access is changing.
bool AdminAnalyticsUserDetailViewModel::canResetPassword() const
{
    return detail->has_value() && !isSavingAccount.get() && !isResettingPassword.get() && !isUpdatingAdminAccess.get() &&
           !isDeletingUser.get() && passwordRuleFailure(newPasswordInput.get(), confirmNewPasswordInput.get()) == nullptr;
}

// No session ID gives false.
bool AdminAnalyticsUserDetailViewModel::isRevokingSession(const std::optional<std::string>& sessionID) const
{
    return sessionID && revokingSessionIDs->contains(*sessionID);
}

Task<void> AdminAnalyticsUserDetailViewModel::resetPassword()
{
    // No co_await lies between this check and raising the flag below, so a second call cannot slip
    // in at a suspension point.
    if (!detail->has_value() || isResettingPassword.get() || isDeletingUser.get()) {
        co_return;
    }
    // Cleared before the validation, which may set passwordResetErrorMessage again; clearing
    // afterwards would wipe its text.
    passwordResetErrorMessage.set(std::nullopt);
    accountErrorMessage.set(std::nullopt);
    deleteUserErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    if (!validatePasswordResetInputs(true)) {
        co_return;
    }
    isResettingPassword.set(true);
    // The request takes its own copy of the password, so typing during the await does not change
    // what is sent.
    AdminUserPasswordResetRequest request{.newPassword = newPasswordInput.get()};
    const std::exception_ptr failure = co_await adminActionFailure(
        [&] { return adminUseCase_().resetUserPassword(userID, std::move(request)); });
    if (!failure) {
        // The inputs are emptied on success only; after a failure the typed passwords stay for
        // another try.
        newPasswordInput.set(std::string());
        confirmNewPasswordInput.set(std::string());
        co_await sessionStore_->removeSessionPersisted(userID);
        // Asked after the removal: if that ended the sign-in in use here, no toast is set.
        if (sessionStore_->isAuthenticated()) {
            toastMessage.set(LocalizedText::resolved("Password reset"));
        }
    } else {
        const AppError error(failure);
        logFailure("Failed to reset admin user password id=", AccountCoding::uuidText(userID), error);
        passwordResetErrorMessage.set(resetPasswordMessage(error));
    }
    // Reached after success and failure alike. The early returns above come before the flag is
    // raised, so they need no reset.
    isResettingPassword.set(false);
}

Task<void> AdminAnalyticsUserDetailViewModel::toggleAdminAccess()
{
    if (!detail->has_value() || isUpdatingAdminAccess.get() || isDeletingUser.get()) {
        co_return;
    }
    isUpdatingAdminAccess.set(true);
    accountErrorMessage.set(std::nullopt);
    passwordResetErrorMessage.set(std::nullopt);
    deleteUserErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    // Read before the request, because applyUpdatedUser replaces the detail. The value gives both
    // the new status and the toast: true sends false and then reports "Admin access revoked".
    const bool wasAdmin = (*detail)->user.isAdmin();
    std::optional<User> updated;
    std::exception_ptr failure;
    // Uses its own try block, since adminActionFailure drops the operation's result and the
    // returned user is needed here. Afterwards either `updated` or `failure` is set, not both.
    try {
        updated.emplace(co_await adminUseCase_().setUserAdminStatus(userID, !wasAdmin));
    } catch (...) {
        failure = std::current_exception();
    }
    if (updated) {
        co_await applyUpdatedUser(*updated);
        toastMessage.set(LocalizedText::resolved(wasAdmin ? "Admin access revoked" : "Admin access granted"));
    } else {
        const AppError error(failure);
        logFailure("Failed to update admin access id=", AccountCoding::uuidText(userID), error);
        accountErrorMessage.set(error.description());
    }
    isUpdatingAdminAccess.set(false);
}

Task<void> AdminAnalyticsUserDetailViewModel::revokeSession(std::string sessionID)
{
    // The guard works per session ID, so different sessions can be revoked side by side while a
    // repeated request for the same one is dropped.
    if (isDeletingUser.get() || revokingSessionIDs->contains(sessionID)) {
        co_return;
    }
    revokingSessionIDs.modify([&](std::set<std::string>& ids) { ids.insert(sessionID); });
    sessions.errorMessage.set(std::nullopt);
    passwordResetErrorMessage.set(std::nullopt);
    deleteUserErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    // A copy is taken before the request, because the row is removed before isCurrent() is read.
    // An ID that is not among the loaded rows leaves this empty, and the session is then handled
    // as not current.
    std::optional<UserSessionSummary> revoked;
    for (const UserSessionSummary& session : sessions.items.get()) {
        if (session.id() == sessionID) {
            revoked = session;
            break;
        }
    }
    const std::exception_ptr failure =
        co_await adminActionFailure([&] { return adminUseCase_().revokeUserSession(userID, sessionID); });
    if (!failure) {
        sessions.removeAll(sessionID);
        // Lowers the total by one without going below the rows still listed: a total of 5 with 3
        // rows left gives 4, a total of 1 with 2 rows left gives 2. Page, page size and page count
        // keep their loaded values. Without metadata there is nothing to adjust.
        if (const std::optional<UserSessionPageMetadata>& metadata = sessions.metadata.get()) {
            // max(total, 1) - 1 cannot overflow; a total of 0 or less is below the rows left anyway.
            const std::int64_t total = std::max(std::max<std::int64_t>(metadata->total(), 1) - 1,
                                                static_cast<std::int64_t>(sessions.items->size()));
            sessions.metadata.set(UserSessionPageMetadata(metadata->page(), metadata->per(), total, metadata->pageCount()));
        }
        // The server marks the session of the request's own sign-in as current: that is this
        // computer's session only when the person inspected is the one signed in here.
        if (revoked && revoked->isCurrent() && isInspectingCurrentUser()) {
            co_await sessionStore_->removeCurrentSessionPersisted();
        } else {
            toastMessage.set(LocalizedText::resolved("Session revoked"));
        }
    } else {
        const AppError error(failure);
        logFailure("Failed to revoke admin user session id=", sessionID, error);
        sessions.errorMessage.set(error.description());
    }
    // Erased after either outcome; an ID left in the set would make later attempts for this
    // session return at once.
    revokingSessionIDs.modify([&](std::set<std::string>& ids) { ids.erase(sessionID); });
}

Task<void> AdminAnalyticsUserDetailViewModel::revokeAllSessions()
{
    if (isDeletingUser.get() || isRevokingAllSessions.get()) {
        co_return;
    }
    isRevokingAllSessions.set(true);
    sessions.errorMessage.set(std::nullopt);
    passwordResetErrorMessage.set(std::nullopt);
    deleteUserErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    const std::exception_ptr failure =
        co_await adminActionFailure([&] { return adminUseCase_().revokeAllUserSessions(userID); });
    if (!failure) {
        // The list is emptied locally instead of being fetched again. Setting metadata with a
        // total of 0 keeps hasLoaded true for the sessions, so a LoadCollection action sends no
        // request.
        sessions.replaceItems({});
        sessions.metadata.set(UserSessionPageMetadata(1, 20, 0, 0));
        co_await sessionStore_->removeSessionPersisted(userID);
        // As in resetPassword, the toast is set only if someone is still signed in after the
        // removal.
        if (sessionStore_->isAuthenticated()) {
            toastMessage.set(LocalizedText::resolved("All sessions revoked"));
        }
    } else {
        const AppError error(failure);
        logFailure("Failed to revoke all sessions for user id=", AccountCoding::uuidText(userID), error);
        sessions.errorMessage.set(error.description());
    }
    isRevokingAllSessions.set(false);
}

Task<void> AdminAnalyticsUserDetailViewModel::deleteUser()
{
    // Besides stopping a second deletion, the flag raised below makes the other actions here
    // return early while the deletion runs.
    if (!detail->has_value() || isDeletingUser.get()) {
        co_return;
    }
    isDeletingUser.set(true);
    deleteUserErrorMessage.set(std::nullopt);
    accountErrorMessage.set(std::nullopt);
    passwordResetErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    const std::exception_ptr failure =
        co_await adminActionFailure([&] { return adminUseCase_().deleteUser(userID); });
    if (!failure) {
        // Posted before the session removal, so the notice does not wait for that await.
        AdminUserDeletedNotification::post(userID);
        co_await sessionStore_->removeSessionPersisted(userID);
        // Set after the session removal has finished, so a view that reacts to it does not leave
        // in the middle of that step. A failed deletion leaves it untouched and sets a message
        // instead.
        shouldDismissAfterDelete.set(true);
    } else {
        const AppError error(failure);
        logFailure("Failed to delete admin user id=", AccountCoding::uuidText(userID), error);
        deleteUserErrorMessage.set(deleteUserMessage(error));
    }
    isDeletingUser.set(false);
}

} // namespace Vantrel
