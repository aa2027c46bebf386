#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/CredentialRequests.h"
#include "client/domain/entities/account/UserSession.h"

#include <boost/uuid/uuid.hpp>

namespace Vantrel {

/// Asks the server for an account session: register, sign in, refresh, and end a session in
/// three ways. Implementations keep no state; storing the session is the caller's business.
///
/// A conformer may implement only the first four operations; the two account-bound sign-outs
/// then fall back to `logout()` on the main executor. (A conformer that overrides some
/// `logout` overloads adds `using SessionRepository::logout;` to keep the others visible.)
class SessionRepository {
public:
    virtual ~SessionRepository() = default;

    /// Registers a new account and returns its session. (`register` is a keyword.)
    virtual Architecture::Task<UserSession> register_(RegisterRequest request) = 0;
    virtual Architecture::Task<UserSession> login(LoginRequest request) = 0;
    virtual Architecture::Task<UserSession> refresh(RefreshRequest request) = 0;
    /// Ends the current session.
    virtual Architecture::Task<void> logout() = 0;
    /// Ends the session bound to this account. By default: `logout()`, ignoring the account.
    virtual Architecture::Task<void> logout(boost::uuids::uuid ownerUserID);
    /// Ends exactly this session. By default: `logout(ownerUserID)` with the session's user.
    virtual Architecture::Task<void> logout(UserSession session);
};

} // namespace Vantrel
