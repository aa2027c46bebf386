#pragma once

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Architecture {

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

struct Waiter {
    std::coroutine_handle<> handle;
    TaskState* task;
    Executor* executor;
};

/// Shared completion record of one spawned task.
template <class T>
struct SpawnState {
    std::mutex mutex;
    // Set under `mutex` after the outcome is stored; read without it to ask whether it is there.
    std::atomic<bool> done{false};
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::vector<Waiter> waiters;
    TaskState* task = nullptr;

    ~SpawnState()
    {
        if (task) {
            task->release();
        }
    }

    void complete(std::optional<Stored<T>> v, std::exception_ptr e)
    {
        std::vector<Waiter> wake;
        {
            std::lock_guard lock(mutex);
            value = std::move(v);
            error = e;
            done.store(true, std::memory_order_release);
            wake.swap(waiters);
        }
        for (const Waiter& w : wake) {
            enqueueResume(w.executor, w.handle, w.task);
        }
    }
};

/// The top frame of a task: owns the task's state, runs the operation, hands its outcome on.
struct Runner {
    struct promise_type {
        TaskState* task = nullptr;
        Runner get_return_object() noexcept { return Runner{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        ~promise_type()
        {
            if (task) {
                // The task ends here: what runs as its runner finishes (the release of the last
                // references to it, and with them its task-local values) runs outside any task,
                // never as a task that may already be freed.
                leaveCurrentTask(task);
                task->release();
            }
        }
    };
    std::coroutine_handle<promise_type> handle;
};

template <class T, class Done>
Runner runTask(Task<T> operation, Done done)
{
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            value.emplace();
        } else {
            value.emplace(co_await std::move(operation));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The operation's frame goes now, while the task is current and alive: destructors of its
    // parameters may read the task (its identity, a task-local) or start work, and run before
    // whoever awaits the task goes on. Left to this frame's end, they would run after the
    // runner and the handle had let go of the task.
    operation = Task<T>();
    done(std::move(value), error);
}

/// Runs a new task's first steps on the calling thread, as that task, until it first
/// suspends (or ends). Its executor must be current here.
void startHere(TaskState* task, std::coroutine_handle<> handle) noexcept;

/// Starts `operation` as the task `task` (which the runner adopts) on its executor; with
/// `immediately`, on this thread at once when that executor is current here.
template <class T, class Done>
void start(TaskState* task, Task<T> operation, Done done, bool immediately = false)
{
    Runner runner = runTask<T>(std::move(operation), std::move(done));
    runner.handle.promise().task = task;
    if (immediately && task->executor->isCurrent()) {
        startHere(task, runner.handle);
        return;
    }
    enqueueResume(task->executor, runner.handle, task);
}

LocalChain inheritedLocals();
TaskPriority inheritedPriority();

template <class T>
struct SpawnAwaiter {
    std::shared_ptr<SpawnState<T>> state;
    bool await_ready() const { return state->done.load(std::memory_order_acquire); }
    bool await_suspend(std::coroutine_handle<> handle)
    {
        TaskState* task = currentTask();
        std::lock_guard lock(state->mutex);
        if (state->done.load(std::memory_order_relaxed)) {
            return false;
        }
        state->waiters.push_back(Waiter{handle, task, task ? task->executor : defaultSpawnExecutor()});
        return true;
    }
    T await_resume()
    {
        std::lock_guard lock(state->mutex);
        if (state->error) {
            std::rethrow_exception(state->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return *state->value;
        }
    }
};

} // namespace detail

/// A running unstructured task. Awaiting its value does not cancel it; dropping the handle
/// neither cancels nor stops it.
template <class T = void>
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::SpawnState<T>> state) : state_(std::move(state)) {}

    bool valid() const noexcept { return static_cast<bool>(state_); }
    /// The task's identity; `rootTaskID` for a handle to no task.
    std::uint64_t id() const noexcept { return state_ ? state_->task->id() : rootTaskID; }
    void cancel() const
    {
        if (state_) {
            state_->task->cancel();
        }
    }
    bool isCancelled() const noexcept { return state_ && state_->task->isCancelled(); }
    /// False for a handle to no task.
    bool isFinished() const
    {
        return state_ && state_->done.load(std::memory_order_acquire);
    }
    /// The task's result (a copy for each awaiter), or its error.
    Task<T> value() const
    {
        co_return co_await detail::SpawnAwaiter<T>{state_};
    }

private:
    std::shared_ptr<detail::SpawnState<T>> state_;
};

namespace detail {
template <class T>
TaskHandle<T> spawnWith(Task<T> operation, Executor* executor, LocalChain locals, TaskPriority priority,
                        bool immediately = false)
{
    auto state = std::make_shared<SpawnState<T>>();
    TaskState* task = TaskState::create(executor ? executor : defaultSpawnExecutor(), std::move(locals), nullptr, priority);
    task->retain(); // one for the handle's state, one adopted by the runner
    state->task = task;
    start(
        task, std::move(operation),
        [state](std::optional<Stored<T>> v, std::exception_ptr e) { state->complete(std::move(v), e); }, immediately);
    return TaskHandle<T>(std::move(state));
}
} // namespace detail

/// Starts an unstructured task: it inherits the caller's task-local values and priority, not
/// its cancellation. It runs on `executor`, else on the caller's executor, else on the main
/// executor when called from the main thread, else on the global pool.
template <class T>
TaskHandle<T> spawn(Task<T> operation, Executor* executor = nullptr)
{
    return detail::spawnWith(std::move(operation), executor, detail::inheritedLocals(), detail::inheritedPriority());
}

/// Starts an unstructured task as `spawn` does; when its executor is current on the calling
/// thread, the task runs there at once, until it first suspends or ends, before this returns
/// (it may have finished by then). What the caller does next is not delayed by a hand-off, and
/// a task that ends without suspending costs no thread switch at all.
template <class T>
TaskHandle<T> spawnImmediately(Task<T> operation, Executor* executor = nullptr)
{
    return detail::spawnWith(std::move(operation), executor, detail::inheritedLocals(), detail::inheritedPriority(),
                             true);
}

/// Starts a task that inherits nothing; it runs on `executor` or the global pool.
template <class T>
TaskHandle<T> spawnDetached(Task<T> operation, Executor* executor = nullptr, TaskPriority priority = TaskPriority::medium)
{
    return detail::spawnWith(std::move(operation), executor ? executor : &globalExecutor(), nullptr, priority);
}

} // namespace Architecture
