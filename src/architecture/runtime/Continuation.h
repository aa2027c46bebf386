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

/// What a suspended `withContinuation` and the copies of its `Continuation` share.
///
/// It lives on the heap, not in the awaiting frame: a copy of the continuation may outlive the
/// frame, and resuming it a second time must still find the state to abort cleanly.
///
/// Invariants:
/// - `references` counts the awaiter and every `Continuation` copy. It starts at 2 (the awaiter
///   and the continuation handed to the body), so creating them costs no atomic write. A
///   holder that reads 1 is the last one: no other holder is left that could copy it, so it frees
///   the state without a write.
/// - `claimed` is set by the one resume; a second one aborts before touching the value.
/// - `phase` settles the race between the body's resume and the suspension: whichever of the
///   resume (`finish`) and the end of `await_suspend` comes second decides. When the resume comes
///   second it queues the waiter; when the suspension does, it does not suspend.
template <class T>
struct ContinuationState {
    enum Phase : int { running = 0, suspended = 1, resumed = 2 };

    explicit ContinuationState(std::source_location where) : where(where) {}
    ContinuationState(const ContinuationState&) = delete;
    ContinuationState& operator=(const ContinuationState&) = delete;

    std::source_location where;
    std::atomic<int> references{2};
    std::atomic<bool> claimed{false};
    std::atomic<int> phase{running};
    std::coroutine_handle<> handle;
    TaskState* task = nullptr;
    Executor* executor = nullptr;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    void retain() noexcept { references.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept
    {
        if (references.load(std::memory_order_acquire) == 1 ||
            references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (!claimed.load(std::memory_order_relaxed)) {
                continuationLeaked(where);
            }
            delete this;
        }
    }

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
    /// Takes over one reference to `state`.
    explicit Continuation(detail::ContinuationState<T>* state) noexcept : state_(state) {}
    Continuation(const Continuation& other) noexcept : state_(other.state_)
    {
        if (state_) { // a moved-from continuation copies as empty
            state_->retain();
        }
    }
    Continuation(Continuation&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    Continuation& operator=(Continuation other) noexcept
    {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Continuation()
    {
        if (state_) {
            state_->release();
        }
    }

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
    detail::ContinuationState<T>* state_;
};

template <class T, class Body>
class ContinuationAwaiter {
public:
    ContinuationAwaiter(Body body, std::source_location where)
        : body_(std::move(body)), state_(new detail::ContinuationState<T>(where))
    {
    }
    ContinuationAwaiter(ContinuationAwaiter&& other) noexcept
        : body_(std::move(other.body_)), state_(std::exchange(other.state_, nullptr)),
          continuationGiven_(other.continuationGiven_)
    {
    }
    ContinuationAwaiter(const ContinuationAwaiter&) = delete;
    ContinuationAwaiter& operator=(const ContinuationAwaiter&) = delete;
    ContinuationAwaiter& operator=(ContinuationAwaiter&&) = delete;
    ~ContinuationAwaiter()
    {
        if (state_ && !continuationGiven_) {
            state_->release(); // the reference meant for the body's continuation
        }
        if (state_) {
            state_->release();
        }
    }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        detail::ContinuationState<T>* state = state_;
        state->handle = handle;
        state->task = detail::currentTask();
        state->executor = state->task ? state->task->executor : detail::defaultSpawnExecutor();
        continuationGiven_ = true; // the state was made holding this continuation's reference
        body_(Continuation<T>(state));
        int expected = detail::ContinuationState<T>::running;
        // Until this exchange the resume cannot have queued the waiter, so the frame (and the
        // awaiter's reference keeping `state` alive) is still here. Past it the frame may already
        // be running elsewhere: touch nothing.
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
    detail::ContinuationState<T>* state_;
    bool continuationGiven_ = false;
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
