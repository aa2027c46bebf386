#pragma once

#include "client/domain/repositories/SessionRepository.h"

#include <cstdint>
#include <mutex>

namespace Vantrel {

/// A session repository that answers at once with a configurable session and counts its
/// calls: the default of `SessionRepositoryKey`, for code that runs without a server.
/// `register_`, `login` and `refresh` return a copy of `nextSession()`; `logout()` returns
/// nothing; the account-bound sign-outs are the contract's own (they end in `logout()`).
/// Nothing fails, waits or leaves the process. Each call counts itself before it answers;
/// counters only grow. Safe to call from any thread.
class StubSessionRepository final : public SessionRepository {
public:
    explicit StubSessionRepository(UserSession nextSession);

    Architecture::Task<UserSession> register_(RegisterRequest request) override;
    Architecture::Task<UserSession> login(LoginRequest request) override;
    Architecture::Task<UserSession> refresh(RefreshRequest request) override;
    Architecture::Task<void> logout() override;
    using SessionRepository::logout;

    std::int64_t registerCallCount() const;
    std::int64_t loginCallCount() const;
    std::int64_t refreshCallCount() const;
    std::int64_t logoutCallCount() const;

    UserSession nextSession() const;
    void setNextSession(UserSession session);

private:
    UserSession countAndAnswer(std::int64_t& counter);

    mutable std::mutex mutex_;
    std::int64_t registerCallCount_ = 0;
    std::int64_t loginCallCount_ = 0;
    std::int64_t refreshCallCount_ = 0;
    std::int64_t logoutCallCount_ = 0;
    UserSession nextSession_;
};

} // namespace Vantrel
