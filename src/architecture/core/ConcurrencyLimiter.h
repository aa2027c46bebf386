#pragma once

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Task.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace Architecture {

/// A first-come, first-served gate that lets at most `limit` operations run at once. A released
/// permit passes straight to the oldest waiter; it returns to the pool only while nobody waits,
/// so a newcomer never overtakes a waiter.
///
/// Its state is guarded by one short lock (never held across a suspension). Waiters are one-shot
/// continuations: whatever wakes one (a release, its task's cancellation) takes it off the queue
/// first, so each is resumed exactly once.
class ConcurrencyLimiter {
public:
    /// At least one permit, whatever `limit` says.
    explicit ConcurrencyLimiter(std::int64_t limit) noexcept : limit_(limit < 1 ? 1 : limit) {}
    ConcurrencyLimiter(const ConcurrencyLimiter&) = delete;
    ConcurrencyLimiter& operator=(const ConcurrencyLimiter&) = delete;

    std::int64_t limit() const noexcept { return limit_; }
    std::int64_t activeCount() const;
    std::size_t waiterCount() const;

    /// Returns once the caller holds a permit; throws `CancellationError` when the calling task
    /// is cancelled before it gets one (then it holds none).
    Task<void> acquire(std::uint64_t waiterID);
    /// Takes the waiter off the queue, if it still waits, and fails it with `CancellationError`.
    void cancel(std::uint64_t waiterID);
    /// Gives one permit back: to the oldest waiter, else to the pool (never below 0 held).
    void release();

    /// Runs `operation` while holding a permit and gives the permit back however it ends. A task
    /// cancelled just as it was handed the permit gives it back at once without running.
    template <class T>
    Task<T> withPermit(std::function<Task<T>()> operation)
    {
        co_await acquire(nextWaiterID_.fetch_add(1, std::memory_order_relaxed));
        if (isCurrentTaskCancelled()) {
            release();
            throw CancellationError();
        }
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await operation());
        } catch (...) {
            error = std::current_exception();
        }
        release();
        if (error) {
            std::rethrow_exception(error);
        }
        co_return std::move(*value);
    }

private:
    struct Waiter {
        std::uint64_t id;
        Continuation<void> continuation;
    };

    const std::int64_t limit_;
    mutable std::mutex mutex_;
    std::int64_t activeCount_ = 0;   // guarded by `mutex_`
    std::deque<Waiter> waiters_;     // guarded by `mutex_`; oldest first
    std::atomic<std::uint64_t> nextWaiterID_{1};
};

} // namespace Architecture
