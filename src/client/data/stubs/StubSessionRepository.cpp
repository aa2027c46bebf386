/*
 * Counts session calls and answers them with one stored session, guarding the counters and the
 * session with a single mutex instead of hopping to an executor.
 */
#include "client/data/stubs/StubSessionRepository.h"

namespace Vantrel {

StubSessionRepository::StubSessionRepository(UserSession nextSession) : nextSession_(std::move(nextSession)) {}

// The counter passed in must be one of the members guarded by the mutex. The returned copy is made
// before the lock is released, so a concurrent setNextSession cannot tear it. Callers must not
// already hold the mutex, which is not recursive.
UserSession StubSessionRepository::countAndAnswer(std::int64_t& counter)
{
    std::lock_guard lock(mutex_);
    ++counter;
    return nextSession_;
}

Architecture::Task<UserSession> StubSessionRepository::register_(RegisterRequest)
{
    co_return countAndAnswer(registerCallCount_);
}

Architecture::Task<UserSession> StubSessionRepository::login(LoginRequest)
{
    co_return countAndAnswer(loginCallCount_);
}

Architecture::Task<UserSession> StubSessionRepository::refresh(RefreshRequest)
{
    co_return countAndAnswer(refreshCallCount_);
}

Architecture::Task<void> StubSessionRepository::logout()
{
    // No co_await may come while this lock is held, since a std::mutex must be unlocked by the
    // thread that locked it.
    std::lock_guard lock(mutex_);
    ++logoutCallCount_;
    co_return;
}

std::int64_t StubSessionRepository::registerCallCount() const
{
    std::lock_guard lock(mutex_);
    return registerCallCount_;
}

std::int64_t StubSessionRepository::loginCallCount() const
{
    std::lock_guard lock(mutex_);
    return loginCallCount_;
}

std::int64_t StubSessionRepository::refreshCallCount() const
{
    std::lock_guard lock(mutex_);
    return refreshCallCount_;
}

std::int64_t StubSessionRepository::logoutCallCount() const
{
    std::lock_guard lock(mutex_);
    return logoutCallCount_;
}

UserSession StubSessionRepository::nextSession() const
{
    std::lock_guard lock(mutex_);
    return nextSession_;
}

void StubSessionRepository::setNextSession(UserSession session)
{
    std::lock_guard lock(mutex_);
    nextSession_ = std::move(session);
}

} // namespace Vantrel
