#include "architecture/core/ConcurrencyLimiter.h"

#include <algorithm>

namespace Architecture {

std::int64_t ConcurrencyLimiter::activeCount() const
{
    std::lock_guard lock(mutex_);
    return activeCount_;
}

std::size_t ConcurrencyLimiter::waiterCount() const
{
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

Task<void> ConcurrencyLimiter::acquire(std::uint64_t waiterID)
{
    checkCancellation();
    {
        std::lock_guard lock(mutex_);
        if (activeCount_ < limit_) {
            ++activeCount_;
            co_return;
        }
    }
    // The handler runs on the cancelling thread: it only takes the waiter off the queue, whose
    // resumption is queued on the waiter's own executor.
    CancellationHandlerScope handler([this, waiterID] { cancel(waiterID); });
    co_await withContinuation<void>([&](Continuation<void> continuation) {
        std::lock_guard lock(mutex_);
        // A cancellation before this point found no waiter to fail: it is seen here instead.
        if (isCurrentTaskCancelled()) {
            continuation.resumeThrowing(CancellationError());
            return;
        }
        // A permit may have come back since the first look.
        if (waiters_.empty() && activeCount_ < limit_) {
            ++activeCount_;
            continuation.resume();
            return;
        }
        waiters_.push_back(Waiter{waiterID, std::move(continuation)});
    });
}

void ConcurrencyLimiter::cancel(std::uint64_t waiterID)
{
    std::optional<Continuation<void>> cancelled;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(waiters_.begin(), waiters_.end(),
                                        [waiterID](const Waiter& waiter) { return waiter.id == waiterID; });
        if (found == waiters_.end()) {
            return; // already handed a permit, or never queued
        }
        cancelled.emplace(std::move(found->continuation));
        waiters_.erase(found);
    }
    cancelled->resumeThrowing(CancellationError());
}

void ConcurrencyLimiter::release()
{
    std::optional<Continuation<void>> next;
    {
        std::lock_guard lock(mutex_);
        if (waiters_.empty()) {
            activeCount_ = std::max<std::int64_t>(0, activeCount_ - 1);
            return;
        }
        // The permit passes on; the count of held permits stays.
        next.emplace(std::move(waiters_.front().continuation));
        waiters_.pop_front();
    }
    next->resume();
}

} // namespace Architecture
