#pragma once

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Vantrel {

namespace TrailerTaskWaitingDetail {

/// One wait, resumed once: by the task's end or by the waiter's cancellation, whichever comes
/// first.
template <class T>
struct Waiter {
    std::mutex mutex;
    std::optional<Architecture::Continuation<T>> continuation; // guarded by `mutex`

    std::optional<Architecture::Continuation<T>> take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(continuation, std::nullopt);
    }
};

template <class T>
Architecture::Task<void> relay(Architecture::TaskHandle<T> task, std::shared_ptr<Waiter<T>> waiter)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value = co_await task.value();
    } catch (...) {
        failure = std::current_exception();
    }
    if (auto continuation = waiter->take()) {
        if (failure) {
            continuation->resumeThrowing(failure);
        } else {
            continuation->resume(std::move(*value));
        }
    }
}

} // namespace TrailerTaskWaitingDetail

/// The value of a task that runs on its own (shared by several callers), or
/// `CancellationError` at once when the calling task is cancelled first; the task itself runs
/// on either way.
template <class T>
Architecture::Task<T> awaitUnlessCancelled(Architecture::TaskHandle<T> task)
{
    using Waiter = TrailerTaskWaitingDetail::Waiter<T>;
    auto waiter = std::make_shared<Waiter>();
    Architecture::CancellationHandlerScope handler;
    co_return co_await Architecture::withContinuation<T>([&](Architecture::Continuation<T> continuation) {
        {
            std::lock_guard lock(waiter->mutex);
            waiter->continuation = std::move(continuation);
        }
        // Runs at once when the caller is cancelled already.
        handler.install([waiter] {
            if (auto waiting = waiter->take()) {
                waiting->resumeThrowing(Architecture::CancellationError());
            }
        });
        Architecture::spawnDetached(TrailerTaskWaitingDetail::relay(task, waiter));
    });
}

} // namespace Vantrel
