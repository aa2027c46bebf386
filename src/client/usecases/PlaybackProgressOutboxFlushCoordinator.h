#pragma once

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace Vantrel {

/// The lock that lets one progress send at a time through a playback use case: an actor on its
/// own serial executor with a first-in, first-out list of waiters. A waiter is served strictly in
/// arrival order, without a time-out, also when its task is cancelled meanwhile; `release`
/// hands the lock straight to the first waiter.
class PlaybackProgressOutboxFlushCoordinator {
public:
    PlaybackProgressOutboxFlushCoordinator() = default;
    PlaybackProgressOutboxFlushCoordinator(const PlaybackProgressOutboxFlushCoordinator&) = delete;
    PlaybackProgressOutboxFlushCoordinator& operator=(const PlaybackProgressOutboxFlushCoordinator&) = delete;

    /// Returns once the caller holds the lock; the caller resumes on its own executor.
    Architecture::Task<void> acquire();
    /// Hands the lock on, or frees it.
    Architecture::Task<void> release();

    /// Runs `operation` holding the lock and releases it on every way out; the operation's result
    /// or error is passed through. No other lock is held while it waits.
    template <class T>
    Architecture::Task<T> withLock(Architecture::Task<T> operation)
    {
        co_await acquire();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(operation);
            } catch (...) {
                failure = std::current_exception();
            }
            co_await release();
            if (failure) {
                std::rethrow_exception(failure);
            }
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await std::move(operation));
            } catch (...) {
                failure = std::current_exception();
            }
            co_await release();
            if (failure) {
                std::rethrow_exception(failure);
            }
            co_return std::move(*result);
        }
    }

    /// For tests: whether the lock is held, and how many wait (read on the coordinator).
    Architecture::Task<bool> isLocked();
    Architecture::Task<std::size_t> waiterCount();

private:
    Architecture::SerialExecutor executor_;
    // Confined to `executor_`.
    bool isLocked_ = false;
    std::deque<Architecture::Continuation<void>> waiters_;
};

} // namespace Vantrel
