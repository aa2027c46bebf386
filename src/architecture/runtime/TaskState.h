#pragma once

// Internal bookkeeping of one task: identity, executor, task-local bindings and
// cancellation. Code outside the runtime uses the functions of Task.h and Cancellation.h.

#include "architecture/runtime/Job.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Architecture {

class Executor;

enum class TaskPriority { background, utility, low, medium, high, userInitiated };

namespace detail {

/// One task-local binding; the bindings in force form an immutable chain, newest first,
/// so a new task copies them by sharing the chain.
struct LocalBinding {
    const void* key;
    std::shared_ptr<const void> value;
    std::shared_ptr<const LocalBinding> next;
};
using LocalChain = std::shared_ptr<const LocalBinding>;

class TaskState {
public:
    /// A new task with a fresh identity and one reference held by the caller.
    static TaskState* create(Executor* executor, LocalChain locals, TaskState* parent, TaskPriority priority);

    void retain() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept;
    /// Takes a reference unless the last one is already gone (the task is being destroyed).
    bool tryRetain() noexcept;

    std::uint64_t id() const noexcept { return id_; }
    TaskPriority priority() const noexcept { return priority_; }

    bool isCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }
    /// Sets the sticky flag, runs the installed handlers once on this thread and cancels children.
    void cancel();

    /// Installs a cancellation handler. When the task is already cancelled it runs now and
    /// 0 is returned; otherwise the handler's id, for `removeHandler`.
    std::uint64_t addHandler(std::function<void()> handler);
    void removeHandler(std::uint64_t id);

    void addChild(TaskState* child);
    void removeChild(TaskState* child);

    // Touched only by the task itself while it runs.
    Executor* executor = nullptr;
    LocalChain locals;

private:
    TaskState(std::uint64_t id, Executor* executor, LocalChain locals, TaskState* parent, TaskPriority priority);
    ~TaskState();

    std::atomic<std::uint32_t> refs_{1};
    std::uint64_t id_;
    TaskPriority priority_;
    TaskState* parent_;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::uint64_t nextHandlerId_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers_;
    std::vector<TaskState*> children_;
};

/// The task whose code runs on this thread, or null outside any task.
TaskState* currentTask() noexcept;

/// When `task` is current on this thread, the thread runs outside any task from here until the
/// resumption that made it current ends (its `CurrentTaskScope` restores what came before).
void leaveCurrentTask(const TaskState* task) noexcept;

/// Sets the current task for the extent of a resumption and restores the previous one.
class CurrentTaskScope {
public:
    explicit CurrentTaskScope(TaskState* task) noexcept;
    ~CurrentTaskScope();
    CurrentTaskScope(const CurrentTaskScope&) = delete;
    CurrentTaskScope& operator=(const CurrentTaskScope&) = delete;

private:
    TaskState* previous_;
};

/// Task-local bindings in force on this thread: the current task's, or the thread's own
/// outside any task.
LocalChain& currentLocals() noexcept;

/// Resumes `handle` as part of `task` on `executor` (never inline).
void enqueueResume(Executor* executor, std::coroutine_handle<> handle, TaskState* task);

#ifdef NDEBUG
inline void expectExecutorAlive(const Executor*, const TaskState*) noexcept {}
#else
/// Ends the process with a message when `executor` no longer exists: `task` was about to
/// resume on it (debug builds only; see `Executor`).
void expectExecutorAlive(const Executor* executor, const TaskState* task) noexcept;
#endif

/// When the calling thread runs a job of the run loop `executor` as that loop, and the job may
/// still take a tail, arranges for `handle` to resume (as part of `task`) on this thread right
/// after the job returns, ahead of the loop's queue, and returns true. Otherwise does nothing and
/// returns false. The rules are next to `RunLoop::runOne`.
bool resumeAsTailOfRunningJob(Executor* executor, std::coroutine_handle<> handle, TaskState* task) noexcept;

/// The executor a new unstructured task starts on when none is given.
Executor* defaultSpawnExecutor();

/// A task leaves `from` for `back`: when `from` is an actor the running code holds through an
/// inline entry, the actor is released, and the answer is whether the task may go on here as
/// `back` without a hand-off (`back` is current here, with no other actor held, or `back` is an
/// idle actor it could enter inline).
bool leaveInlineExecutor(Executor* from, Executor* back) noexcept;

/// True when code on this thread runs as `executor`: it is current here and no other actor is.
bool runsHereAs(const Executor* executor) noexcept;

/// Queues `job` on `executor` behind work that is already waiting: on the global pool, at the
/// back of the shared queue instead of the calling worker's "next" slot.
void enqueueBehindOthers(Executor* executor, Job job);

} // namespace detail
} // namespace Architecture
