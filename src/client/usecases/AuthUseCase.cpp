/*
 * Runs registration, sign-in, refresh and sign-out as coroutines around one awaited repository
 * call. Each operation logs a start line, moves its argument, if it has one, into the call, logs
 * success and returns what came back. A failure is caught, converted by the helper below and
 * thrown on through the log object. The text lambdas capture by reference, so a start line that
 * reads the argument has to come before the move.
 */
#include "client/usecases/AuthUseCase.h"

#include "architecture/runtime/Executor.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {
// Call it only while an exception is being handled: elsewhere std::current_exception() gives a
// null pointer and the conversion has no failure to work on.
AppError currentFailure() { return convertToAppError(std::current_exception()); }
} // namespace

AuthUseCase::AuthUseCase(std::shared_ptr<SessionRepository> sessionRepository,
                         std::shared_ptr<Architecture::Logger> logger)
    : sessionRepository_(std::move(sessionRepository)), log_(std::move(logger))
{
}

Task<UserSession> AuthUseCase::register_(RegisterRequest request) const
{
    static constexpr const char* function = "register(_:)";
    log_.info(function, [&] { return "Registering user: " + request.email(); });
    try {
        UserSession session = co_await sessionRepository_->register_(std::move(request));
        // The address comes from the returned session because request has been moved from by now.
        log_.info(function, [&] { return "Registration succeeded for user: " + session.user().email(); });
        co_return session;
    } catch (...) {
        // Throwing from the handler ends the coroutine with the converted error, so the awaiting
        // caller gets that one and not the repository's exception.
        throw log_.failure(function, "Registration failed: ", currentFailure());
    }
}

Task<UserSession> AuthUseCase::login(LoginRequest request) const
{
    static constexpr const char* function = "login(_:)";
    log_.info(function, [&] { return "Logging in user: " + request.email(); });
    try {
        UserSession session = co_await sessionRepository_->login(std::move(request));
        log_.info(function, [&] { return "Login succeeded for user: " + session.user().email(); });
        co_return session;
    } catch (...) {
        throw log_.failure(function, "Login failed: ", currentFailure());
    }
}

Task<UserSession> AuthUseCase::refresh(RefreshRequest request) const
{
    static constexpr const char* function = "refresh(_:)";
    // The request holds only the refresh token: nothing of it is logged.
    log_.info(function, "Refreshing session");
    try {
        UserSession session = co_await sessionRepository_->refresh(std::move(request));
        log_.info(function, [&] { return "Session refresh succeeded for user: " + session.user().email(); });
        co_return session;
    } catch (...) {
        throw log_.failure(function, "Session refresh failed: ", currentFailure());
    }
}

Task<void> AuthUseCase::logout() const
{
    static constexpr const char* function = "logout()";
    log_.info(function, "Logging out current session");
    try {
        co_await sessionRepository_->logout();
        log_.info(function, "Logout succeeded");
    } catch (...) {
        throw log_.failure(function, "Logout failed: ", currentFailure());
    }
}

Task<void> AuthUseCase::logout(boost::uuids::uuid ownerUserID) const
{
    static constexpr const char* function = "logout(ownerUserID:)";
    log_.info(function,
              [&] { return "Logging out account-bound session userID=" + AccountCoding::uuidText(ownerUserID); });
    try {
        co_await sessionRepository_->logout(ownerUserID);
        log_.info(function, "Account-bound logout succeeded");
    } catch (...) {
        throw log_.failure(function, "Account-bound logout failed: ", currentFailure());
    }
}

Task<void> AuthUseCase::logout(UserSession session) const
{
    static constexpr const char* function = "logout(session:)";
    log_.info(function, [&] {
        return "Logging out exact credential generation userID=" + AccountCoding::uuidText(session.user().id());
    });
    try {
        // The user id was read for the start line above; session is moved away here, so the
        // success line names no user.
        co_await sessionRepository_->logout(std::move(session));
        log_.info(function, "Exact-generation logout succeeded");
    } catch (...) {
        throw log_.failure(function, "Exact-generation logout failed: ", currentFailure());
    }
}

Task<UserSession> AuthUseCase::callAsFunction(LoginRequest request)
{
    // The login coroutine reaches the members through this object, so the use case must stay alive
    // until the returned task has ended.
    co_return co_await Architecture::runOn(Architecture::globalExecutor(), login(std::move(request)));
}

} // namespace Vantrel
