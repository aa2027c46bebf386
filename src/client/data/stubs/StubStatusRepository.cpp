/*
 * Counts server checks and fails them while an error is set, with one mutex over both the count
 * and the error.
 */
#include "client/data/stubs/StubStatusRepository.h"

namespace Vantrel {

Architecture::Task<void> StubStatusRepository::checkServerStatus()
{
    // The pointer is copied under the lock and thrown after its release.
    std::exception_ptr error;
    {
        const std::lock_guard lock(mutex_);
        ++checkCallCount_;
        error = nextError_;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return;
}

void StubStatusRepository::setNextError(std::exception_ptr error)
{
    const std::lock_guard lock(mutex_);
    nextError_ = std::move(error);
}

std::int64_t StubStatusRepository::checkCallCount() const
{
    const std::lock_guard lock(mutex_);
    return checkCallCount_;
}

} // namespace Vantrel
