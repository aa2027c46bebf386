/*
 * Runs child tasks for one parent and hands back their outcomes in the order they finish. A
 * started child ends in a callback that queues its outcome in a mutex-guarded State and wakes the
 * waiting coroutine, if there is one. The next() and waitForAll() operations drain that queue
 * through NextAwaiter, which suspends while children run and nothing is queued. There is one
 * waiter slot, so a single such operation may be pending at a time.
 */
#pragma once

#include "architecture/runtime/Spawn.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace Architecture {

/// Structured child work. Children inherit the parent's task-local values and priority, are
/// cancelled with the parent, and are awaited before `withTaskGroup` returns.
/// A child's error is rethrown by the `next()` that would have returned its value.
template <class T>
class TaskGroup {
    using Value = detail::Stored<T>;
    struct Outcome {
        // next() looks at the error first, so the value only counts when the error is null.
        std::optional<Value> value;
        std::exception_ptr error;
    };
    struct State {
        std::mutex mutex;
        std::deque<Outcome> completed;
        // Children whose outcome is not queued yet. Zero together with an empty queue means
        // nothing more arrives unless addTask is called again.
        std::size_t running = 0;
        std::coroutine_handle<> waiter;
        detail::TaskState* waiterTask = nullptr;
        Executor* waiterExecutor = nullptr;
        // Each entry holds a reference taken in addTask. The completion callback erases the entry
        // under the lock before dropping that reference, so a pointer found here under the lock is
        // valid.
        std::vector<detail::TaskState*> children;
        bool cancelled = false;
    };

public:
    TaskGroup() : state_(std::make_shared<State>()), parent_(detail::currentTask()) {}
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    /// Starts a child task on `executor` (the global pool by default).
    void addTask(Task<T> operation, Executor* executor = nullptr)
    {
        detail::TaskState* child = detail::TaskState::create(executor ? executor : &globalExecutor(), detail::inheritedLocals(),
                                             parent_, detail::inheritedPriority());
        {
            std::lock_guard lock(state_->mutex);
            // Counted before the child starts, otherwise next() could see zero and report that no
            // child is left.
            ++state_->running;
            child->retain();
            state_->children.push_back(child);
            // A child added after cancelAll() is cancelled before it starts.
            if (state_->cancelled) {
                child->cancel();
            }
        }
        auto state = state_;
        detail::start(child, std::move(operation), [state, child](std::optional<Value> v, std::exception_ptr e) {
            std::coroutine_handle<> wake;
            detail::TaskState* wakeTask = nullptr;
            Executor* wakeExecutor = nullptr;
            {
                std::lock_guard lock(state->mutex);
                --state->running;
                state->completed.push_back(Outcome{std::move(v), e});
                std::erase(state->children, child);
                // Emptying the slot under the lock gives one wake-up per suspension, even if
                // several children finish before the waiter runs.
                if (state->waiter) {
                    wake = std::exchange(state->waiter, {});
                    wakeTask = state->waiterTask;
                    wakeExecutor = state->waiterExecutor;
                }
            }
            child->release();
            if (wake) {
                detail::enqueueResume(wakeExecutor, wake, wakeTask);
            }
        });
    }

    /// The next child outcome in completion order, or `std::nullopt` when no child is left.
    Task<std::optional<Value>> next()
    {
        std::optional<Outcome> outcome = co_await NextAwaiter{state_.get(), std::nullopt, false};
        if (!outcome) {
            co_return std::nullopt;
        }
        if (outcome->error) {
            std::rethrow_exception(outcome->error);
        }
        co_return std::move(outcome->value);
    }

    /// Awaits every remaining child, ignoring their outcomes.
    Task<void> waitForAll()
    {
        while (true) {
            std::optional<Outcome> outcome = co_await NextAwaiter{state_.get(), std::nullopt, false};
            if (!outcome) {
                co_return;
            }
        }
    }

    void cancelAll()
    {
        std::vector<detail::TaskState*> children;
        {
            std::lock_guard lock(state_->mutex);
            state_->cancelled = true;
            // Copied and retained under the lock but cancelled outside it, because cancel() runs
            // handlers synchronously and finishing children need this mutex.
            children = state_->children;
            for (detail::TaskState* c : children) {
                c->retain();
            }
        }
        for (detail::TaskState* c : children) {
            c->cancel();
            c->release();
        }
    }

    bool isEmpty() const
    {
        std::lock_guard lock(state_->mutex);
        // A finished child whose outcome nobody has collected still makes the group non-empty.
        return state_->running == 0 && state_->completed.empty();
    }

private:
    struct NextAwaiter {
        State* s;
        std::optional<Outcome> ready;
        bool done = false;

        bool await_ready()
        {
            std::lock_guard lock(s->mutex);
            return takeLocked();
        }
        bool await_suspend(std::coroutine_handle<> handle)
        {
            // Checked again because a child may have finished since await_ready(). Storing the
            // waiter under the same lock leaves no gap in which a completion could miss it.
            std::lock_guard lock(s->mutex);
            if (takeLocked()) {
                return false;
            }
            s->waiter = handle;
            s->waiterTask = detail::currentTask();
            s->waiterExecutor = s->waiterTask ? s->waiterTask->executor : &globalExecutor();
            return true;
        }
        std::optional<Outcome> await_resume()
        {
            // After a real suspension nothing has been taken yet, so the outcome that caused the
            // wake-up is fetched here.
            if (!done) {
                std::lock_guard lock(s->mutex);
                takeLocked();
            }
            return std::move(ready);
        }
        bool takeLocked()
        {
            // The queue is tested first: with running at 0 and two outcomes queued, testing
            // running first would report the end and lose both.
            if (!s->completed.empty()) {
                ready.emplace(std::move(s->completed.front()));
                s->completed.pop_front();
                done = true;
                return true;
            }
            if (s->running == 0) {
                done = true;
                return true;
            }
            return false;
        }
    };

    std::shared_ptr<State> state_;
    detail::TaskState* parent_;
};

/// Runs `body` with a new task group, then awaits the children it left running. When `body`
/// throws, the remaining children are cancelled and awaited before the error propagates.
template <class T, class Body>
auto withTaskGroup(Body body) -> decltype(body(std::declval<TaskGroup<T>&>()))
{
    using R = typename decltype(body(std::declval<TaskGroup<T>&>()))::value_type;
    TaskGroup<T> group;
    std::exception_ptr failure;
    std::optional<detail::Stored<R>> result;
    try {
        if constexpr (std::is_void_v<R>) {
            co_await body(group);
            result.emplace();
        } else {
            result.emplace(co_await body(group));
        }
    } catch (...) {
        // A catch handler cannot contain co_await, so the error is kept and the children are
        // cancelled and awaited after the block.
        failure = std::current_exception();
    }
    if (failure) {
        group.cancelAll();
    }
    co_await group.waitForAll();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<R>) {
        co_return std::move(*result);
    }
}

} // namespace Architecture
