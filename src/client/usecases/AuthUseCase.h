#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/entities/account/CredentialRequests.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/repositories/SessionRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <memory>

namespace Vantrel {

/// The one entry point to register, sign in, refresh a session and sign out. It passes each
/// request to the session repository unchanged, logs a start and a success line, and turns
/// every failure (a cancellation included) into an `AppError`, logged once at level error.
/// Passwords and tokens never reach the log.
///
/// Called as a use case (`callAsFunction`), it signs in on the global executor; its named
/// operations run in the caller's context.
class AuthUseCase final : public Architecture::UseCase<LoginRequest, UserSession> {
public:
    AuthUseCase(std::shared_ptr<SessionRepository> sessionRepository, std::shared_ptr<Architecture::Logger> logger);

    /// (`register` is a keyword.)
    Architecture::Task<UserSession> register_(RegisterRequest request) const;
    Architecture::Task<UserSession> login(LoginRequest request) const;
    Architecture::Task<UserSession> refresh(RefreshRequest request) const;
    /// Signs out the current session.
    Architecture::Task<void> logout() const;
    /// Signs out the session bound to this account.
    Architecture::Task<void> logout(boost::uuids::uuid ownerUserID) const;
    /// Signs out exactly this session's credential generation.
    Architecture::Task<void> logout(UserSession session) const;

    /// `login` under the use-case shape.
    Architecture::Task<UserSession> callAsFunction(LoginRequest request) override;

private:
    std::shared_ptr<SessionRepository> sessionRepository_;
    UseCaseLog log_;
};

} // namespace Vantrel
