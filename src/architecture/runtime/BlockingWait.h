#pragma once

#include "architecture/runtime/Spawn.h"

#include <future>

namespace Architecture {

namespace detail {
template <class T>
Task<void> fulfil(Task<T> operation, std::promise<T> promise)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            promise.set_value();
        } else {
            promise.set_value(co_await std::move(operation));
        }
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}
} // namespace detail

/// Runs `operation` as a detached task (on the global pool unless an executor is given) and
/// blocks the calling thread until it finishes. For `main()`, tools and tests — never call it
/// from a task or from the thread that drives the executor it waits on.
template <class T>
T blockingWait(Task<T> operation, Executor* executor = nullptr)
{
    std::promise<T> promise;
    std::future<T> future = promise.get_future();
    spawnDetached(detail::fulfil<T>(std::move(operation), std::move(promise)), executor);
    return future.get();
}

/// Runs `operation` as a task on `loop` and drives the loop on this thread until it finishes.
template <class T>
T runUntilComplete(RunLoop& loop, Task<T> operation, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    TaskHandle<T> handle = spawnDetached(std::move(operation), &loop);
    if (!loop.runUntil([&] { return handle.isFinished(); }, timeout)) {
        throw std::runtime_error("runUntilComplete: the task did not finish in time");
    }
    loop.runUntilIdle();
    return blockingWait(handle.value());
}

} // namespace Architecture
