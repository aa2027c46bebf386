#pragma once

#include "architecture/runtime/Task.h"

#include <atomic>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace Architecture {

namespace detail {

[[noreturn]] void continuationMisuse(const char* what, const std::source_location& where) noexcept;
void continuationLeaked(const std::source_location& where) noexcept;

template <class T>
struct ContinuationState {
    enum Phase : int { running = 0, suspended = 1, resumed = 2 };

    explicit ContinuationState(std::source_location where) : where(where) {}
    ~ContinuationState()
    {
        if (!claimed.load(std::memory_order_relaxed)) {
            continuationLeaked(where);
        }
    }

    std::source_location where;
    std::atomic<bool> claimed{false};
    std::atomic<int> phase{running};
    std::coroutine_handle<> handle;
    TaskState* task = nullptr;
    Executor* executor = nullptr;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    void claim()
    {
        if (claimed.exchange(true, std::memory_order_acq_rel)) {
            continuationMisuse("a continuation was resumed more than once", where);
        }
    }
    void finish()
    {
        if (phase.exchange(resumed, std::memory_order_acq_rel) == suspended) {
            enqueueResume(executor, handle, task);
        }
    }
};

} // namespace detail

/// The resumption side of a one-shot suspension: call exactly one of `resume` and
/// `resumeThrowing`, exactly once, from any thread. The waiting task continues on its own
/// executor, never inline on the resuming thread.
template <class T>
class Continuation {
public:
    explicit Continuation(std::shared_ptr<detail::ContinuationState<T>> state) : state_(std::move(state)) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    void resume(U value) const
    {
        state_->claim();
        state_->value.emplace(std::move(value));
        state_->finish();
    }
    template <class U = T>
        requires std::is_void_v<U>
    void resume() const
    {
        state_->claim();
        state_->value.emplace();
        state_->finish();
    }
    void resumeThrowing(std::exception_ptr error) const
    {
        state_->claim();
        state_->error = std::move(error);
        state_->finish();
    }
    template <class E>
    void resumeThrowing(E error) const
    {
        resumeThrowing(std::make_exception_ptr(std::move(error)));
    }

private:
    std::shared_ptr<detail::ContinuationState<T>> state_;
};

template <class T, class Body>
class ContinuationAwaiter {
public:
    ContinuationAwaiter(Body body, std::source_location where)
        : body_(std::move(body)), state_(std::make_shared<detail::ContinuationState<T>>(where))
    {
    }
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        auto state = state_;
        state->handle = handle;
        state->task = detail::currentTask();
        state->executor = state->task ? state->task->executor : detail::defaultSpawnExecutor();
        body_(Continuation<T>(state));
        int expected = detail::ContinuationState<T>::running;
        // Past this point the frame may already be running elsewhere: touch nothing.
        return state->phase.compare_exchange_strong(expected, detail::ContinuationState<T>::suspended,
                                                    std::memory_order_acq_rel);
    }
    T await_resume()
    {
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*state_->value);
        }
    }

private:
    Body body_;
    std::shared_ptr<detail::ContinuationState<T>> state_;
};

/// Suspends the calling task; `body` runs synchronously with the continuation before the
/// suspension, and the task continues when the continuation is resumed.
template <class T, class Body>
ContinuationAwaiter<T, std::decay_t<Body>> withContinuation(Body&& body,
                                                            std::source_location where = std::source_location::current())
{
    return ContinuationAwaiter<T, std::decay_t<Body>>(std::forward<Body>(body), where);
}

} // namespace Architecture
