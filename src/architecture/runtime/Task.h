#pragma once

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/TaskState.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace Architecture {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    TaskState* task = nullptr;
    Executor* callerExecutor = nullptr;

    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept
        {
            PromiseBase& p = self.promise();
            std::coroutine_handle<> next = p.continuation;
            if (!next) {
                return std::noop_coroutine();
            }
            TaskState* task = p.task;
            Executor* back = p.callerExecutor;
            if (task && task->executor != back) {
                // The awaited work moved to another executor: the caller resumes on its own.
                // When that work ran on an actor entered inline on this thread and the caller's
                // executor is current here once the actor is left, the caller goes on at once.
                expectExecutorAlive(back, task);
                const bool continueHere = leaveInlineExecutor(task->executor, back);
                task->executor = back;
                if (continueHere) {
                    return next;
                }
                enqueueResume(back, next, task);
                return std::noop_coroutine();
            }
            return next;
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBase {
    std::variant<std::monostate, T, std::exception_ptr> result;

    Task<T> get_return_object() noexcept;
    template <class U>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) noexcept(std::is_nothrow_constructible_v<T, U&&>)
    {
        result.template emplace<1>(std::forward<U>(value));
    }
    void unhandled_exception() noexcept { result.template emplace<2>(std::current_exception()); }

    T take()
    {
        if (result.index() == 2) {
            std::rethrow_exception(std::get<2>(result));
        }
        return std::move(std::get<1>(result));
    }
};

template <>
struct Promise<void> : PromiseBase {
    std::exception_ptr error;

    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void take()
    {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

} // namespace detail

/// A lazy asynchronous operation. Awaiting it runs it inside the awaiting task: same
/// identity, same task-local values, same cancellation. When it returns, the awaiting code
/// continues on the executor it was on before, wherever the operation hopped meanwhile.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using value_type = T;

    Task() noexcept = default;
    explicit Task(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    bool valid() const noexcept { return static_cast<bool>(handle_); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept
    {
        promise_type& p = handle_.promise();
        p.continuation = caller;
        p.task = detail::currentTask();
        p.callerExecutor = p.task ? p.task->executor : nullptr;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

    /// For the runtime: the coroutine handle (ownership stays with the Task).
    std::coroutine_handle<promise_type> handle() const noexcept { return handle_; }

private:
    void destroy() noexcept
    {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

/// The identity of the calling task: a never-reused number, or 0 (`rootTaskID`) outside any task.
inline constexpr std::uint64_t rootTaskID = 0;
std::uint64_t currentTaskID() noexcept;

/// The executor the calling task runs on, or null outside any task.
Executor* currentExecutor() noexcept;

/// Moves the calling task onto `executor` (no suspension when it is already there).
/// Only meaningful inside an awaited operation: when that operation returns, its caller
/// goes back to its own executor.
class HopAwaiter {
public:
    explicit HopAwaiter(Executor& executor) noexcept : executor_(&executor) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const noexcept;
    void await_resume() const noexcept {}

private:
    Executor* executor_;
};
inline HopAwaiter hopTo(Executor& executor) noexcept { return HopAwaiter(executor); }

/// Runs an operation on `executor` and brings the caller back to its own executor after.
template <class T>
Task<T> runOn(Executor& executor, Task<T> operation)
{
    co_await hopTo(executor);
    co_return co_await std::move(operation);
}

/// Runs an operation on the main actor.
template <class T>
Task<T> onMain(Task<T> operation);

/// A cancellation handler of the calling task for the extent of a scope. The handler runs at
/// most once, synchronously on the cancelling thread (at once, inside `install`, when the task
/// is already cancelled); it must only start work, never wait for it. Outside any task nothing
/// is installed.
class CancellationHandlerScope {
public:
    CancellationHandlerScope() noexcept : task_(detail::currentTask()) {}
    explicit CancellationHandlerScope(std::function<void()> handler) : CancellationHandlerScope()
    {
        install(std::move(handler));
    }
    ~CancellationHandlerScope()
    {
        if (task_ && id_ != 0) {
            task_->removeHandler(id_);
        }
    }
    CancellationHandlerScope(const CancellationHandlerScope&) = delete;
    CancellationHandlerScope& operator=(const CancellationHandlerScope&) = delete;

    /// Installs the scope's one handler.
    void install(std::function<void()> handler)
    {
        if (task_) {
            id_ = task_->addHandler(std::move(handler));
        }
    }

private:
    detail::TaskState* task_;
    std::uint64_t id_ = 0;
};

/// Runs `operation` with `onCancel` installed as a cancellation handler of the calling task.
template <class T>
Task<T> withTaskCancellationHandler(Task<T> operation, std::function<void()> onCancel)
{
    CancellationHandlerScope handler(std::move(onCancel));
    co_return co_await std::move(operation);
}

/// Gives other jobs of the current executor a turn.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept;
    void await_resume() const noexcept {}
};
inline YieldAwaiter yieldNow() noexcept { return {}; }

} // namespace Architecture

#include "architecture/runtime/Executor.h"

namespace Architecture {
template <class T>
Task<T> onMain(Task<T> operation)
{
    co_await hopTo(mainExecutor());
    co_return co_await std::move(operation);
}
} // namespace Architecture
