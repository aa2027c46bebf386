/*
 * Implements an asynchronous first-in, first-out lock whose flag and waiter queue are touched only
 * after a hop to the coordinator's serial executor, which takes the place of a mutex.
 */
#include "client/usecases/PlaybackProgressOutboxFlushCoordinator.h"

namespace Vantrel {

using Architecture::Task;

Task<void> PlaybackProgressOutboxFlushCoordinator::acquire()
{
    co_await Architecture::hopTo(executor_);
    if (!isLocked_) {
        isLocked_ = true;
        co_return;
    }
    // The releaser hands the lock over: `isLocked_` stays true.
    co_await Architecture::withContinuation<void>(
        [this](Architecture::Continuation<void> continuation) { waiters_.push_back(std::move(continuation)); });
}

Task<void> PlaybackProgressOutboxFlushCoordinator::release()
{
    co_await Architecture::hopTo(executor_);
    if (waiters_.empty()) {
        isLocked_ = false;
        co_return;
    }
    // The flag stays set during the handover, so an `acquire` that arrives before this waiter
    // resumes queues up instead of taking the lock.
    Architecture::Continuation<void> next = std::move(waiters_.front());
    waiters_.pop_front();
    next.resume();
}

Task<bool> PlaybackProgressOutboxFlushCoordinator::isLocked()
{
    co_await Architecture::hopTo(executor_);
    co_return isLocked_;
}

Task<std::size_t> PlaybackProgressOutboxFlushCoordinator::waiterCount()
{
    co_await Architecture::hopTo(executor_);
    co_return waiters_.size();
}

} // namespace Vantrel
