/*
 * Runs account operations against the user repository in one repeated shape: log a start line,
 * await the repository, log a success line, return the result. Anything thrown inside the `try`
 * block reaches a catch-all, where a helper converts the current exception and `failure` logs it
 * before it is thrown. Reads and session revocation use `currentFailure`, the account changes
 * `currentAccountFailure`. Cancellation has no handler of its own and takes the same catch-all
 * path.
 */
#include "client/usecases/UserUseCase.h"

#include "architecture/runtime/Executor.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using VantrelNetwork::NetworkError;

namespace {

// Call it only from inside a `catch` handler: elsewhere `std::current_exception()` is null and
// there is nothing to convert.
AppError currentFailure() { return convertToAppError(std::current_exception()); }

/// The account error of a failed account change: 415, 401 and 400 replies get cases of their
/// own; every other failure is carried as its `AppError`.
UserAccountError mapAccountError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserAccountError& accountError) {
        // An error that already is a `UserAccountError` passes through unchanged, so its case is
        // not buried inside a `network` one.
        return accountError;
    } catch (const NetworkError& networkError) {
        const AppError converted = appError(networkError);
        // A `NetworkError` without a status code becomes 0, which matches no case and ends in
        // `default`. A 401 thus gives `unauthorized`, while a 500 and a missing status both give
        // `network` carrying the converted error.
        switch (networkError.statusCode().value_or(0)) {
        case 415:
            return UserAccountError::unsupportedMedia();
        case 401:
            return UserAccountError::unauthorized();
        case 400:
            return UserAccountError::validation(converted.description());
        default:
            return UserAccountError::network(converted);
        }
    } catch (const AppError& appError) {
        return UserAccountError::network(appError);
    } catch (...) {
        // Wraps the exception itself for types without a handler above; within this handler
        // `std::current_exception()` is the one just rethrown from `error`.
        return UserAccountError::network(AppError(std::current_exception()));
    }
}

// Needs an active `catch` handler too, since rethrowing a null `exception_ptr` is undefined
// behaviour.
UserAccountError currentAccountFailure() { return mapAccountError(std::current_exception()); }

} // namespace

UserUseCase::UserUseCase(std::shared_ptr<UserRepository> userRepository, std::shared_ptr<Architecture::Logger> logger)
    : userRepository_(std::move(userRepository)), log_(std::move(logger))
{
}

Task<User> UserUseCase::fetchCurrentUser() const
{
    static constexpr const char* function = "fetchCurrentUser()";
    log_.info(function, "Fetching current user");
    try {
        User user = co_await userRepository_->fetchCurrentUser();
        log_.info(function, [&] { return "Fetched current user: " + user.email(); });
        co_return user;
    } catch (...) {
        // `currentFailure()` is evaluated while the handler is active, and `failure` hands back
        // the same error it logged, so the log line and the thrown error agree.
        throw log_.failure(function, "Failed to fetch current user: ", currentFailure());
    }
}

Task<User> UserUseCase::fetchUser(boost::uuids::uuid id) const
{
    static constexpr const char* function = "fetchUser(id:)";
    log_.info(function, [&] { return "Fetching user with id: " + AccountCoding::uuidText(id); });
    try {
        User user = co_await userRepository_->fetchUser(id);
        log_.info(function, [&] { return "Fetched user: " + user.email(); });
        co_return user;
    } catch (...) {
        throw log_.failure(function, "Failed to fetch user: ", currentFailure());
    }
}

Task<UserSessionPage> UserUseCase::fetchSessions(std::int64_t page, std::int64_t per) const
{
    static constexpr const char* function = "fetchSessions(page:per:)";
    log_.info(function, [&] {
        return "Fetching current user sessions page=" + std::to_string(page) + " per=" + std::to_string(per);
    });
    try {
        UserSessionPage sessions = co_await userRepository_->fetchCurrentUserSessions(page, per);
        // Counts the sessions on the returned page, not a total: asking for per=20 and getting 7
        // back logs count=7.
        log_.info(function,
                  [&] { return "Fetched current user sessions count=" + std::to_string(sessions.items().size()); });
        co_return sessions;
    } catch (...) {
        throw log_.failure(function, "Failed to fetch current user sessions: ", currentFailure());
    }
}

Task<User> UserUseCase::updateDisplayName(std::optional<std::string> displayName) const
{
    static constexpr const char* function = "updateDisplayName(_:)";
    log_.info(function, "Updating display name");
    try {
        // The value is moved away, so nothing later may read it; the success line takes its text
        // from the returned user.
        User user = co_await userRepository_->updateDisplayName(std::move(displayName));
        log_.info(function, [&] { return "Updated display name for user: " + user.email(); });
        co_return user;
    } catch (...) {
        throw log_.failure(function, "Failed to update display name: ", currentAccountFailure());
    }
}

Task<User> UserUseCase::uploadProfileImage(VantrelNetwork::Data data, std::string fileName,
                                           std::string mimeType) const
{
    static constexpr const char* function = "uploadProfileImage(data:fileName:mimeType:)";
    log_.info(function, "Uploading profile image");
    try {
        User user =
            co_await userRepository_->uploadProfileImage(std::move(data), std::move(fileName), std::move(mimeType));
        log_.info(function, [&] { return "Uploaded profile image for user: " + user.email(); });
        co_return user;
    } catch (...) {
        throw log_.failure(function, "Failed to upload profile image: ", currentAccountFailure());
    }
}

Task<void> UserUseCase::revokeSession(std::string sessionID) const
{
    static constexpr const char* function = "revokeSession(sessionID:)";
    log_.info(function, [&] { return "Revoking current user session id=" + sessionID; });
    try {
        // Passed without `std::move` because the success line below still reads `sessionID`.
        co_await userRepository_->revokeCurrentUserSession(sessionID);
        log_.info(function, [&] { return "Revoked current user session id=" + sessionID; });
    } catch (...) {
        throw log_.failure(function, "Failed to revoke current user session: ", currentFailure());
    }
}

Task<void> UserUseCase::changePassword(std::string currentPassword, std::string newPassword) const
{
    static constexpr const char* function = "changePassword(currentPassword:newPassword:)";
    log_.info(function, "Changing password for current user");
    try {
        // Both strings are given up here; the start and success lines are fixed text and do not
        // depend on them.
        co_await userRepository_->changePassword(std::move(currentPassword), std::move(newPassword));
        log_.info(function, "Password change succeeded");
    } catch (...) {
        throw log_.failure(function, "Password change failed: ", currentAccountFailure());
    }
}

Task<User> UserUseCase::callAsFunction(std::tuple<>)
{
    // Adds no logging or conversion: an error from `fetchCurrentUser` has already been logged and
    // turned into an `AppError`.
    co_return co_await Architecture::runOn(Architecture::globalExecutor(), fetchCurrentUser());
}

} // namespace Vantrel
