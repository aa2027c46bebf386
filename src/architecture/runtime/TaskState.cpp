/*
 * Keeps the record behind each task: its reference count, its links to parent and children, its
 * cancellation state and the thread-local pointer to the task now running. Cancellation flows from
 * a task to its handlers and then to its children, while a child's reference keeps its parent
 * alive. Queued jobs resume coroutines inside a CurrentTaskScope, which is where the queries, hops
 * and yields find their task.
 */
#include "architecture/runtime/TaskState.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <algorithm>

namespace Architecture::detail {

namespace {
std::atomic<std::uint64_t> lastTaskId{0};
thread_local TaskState* tlsCurrentTask = nullptr;
thread_local LocalChain tlsRootLocals;
} // namespace

TaskState* TaskState::create(Executor* executor, LocalChain locals, TaskState* parent, TaskPriority priority)
{
    // The first call yields 0 + 1 = 1, which leaves 0 free for rootTaskID. Relaxed order is enough
    // because only uniqueness matters.
    auto* task = new TaskState(lastTaskId.fetch_add(1, std::memory_order_relaxed) + 1, executor, std::move(locals),
                               parent, priority);
    if (parent) {
        // The child owns a reference to its parent, but the parent lists the child without one, so
        // the two do not keep each other alive.
        parent->retain();
        parent->addChild(task);
    }
    return task;
}

TaskState::TaskState(std::uint64_t id, Executor* executor, LocalChain locals, TaskState* parent, TaskPriority priority)
    : executor(executor), locals(std::move(locals)), id_(id), priority_(priority), parent_(parent)
{
}

TaskState::~TaskState()
{
    if (parent_) {
        // Unlinking comes first, since the release may delete the parent and its list.
        parent_->removeChild(this);
        parent_->release();
    }
}

bool TaskState::tryRetain() noexcept
{
    std::uint32_t count = refs_.load(std::memory_order_relaxed);
    while (count != 0) {
        // A failed exchange reloads count, so the loop ends as soon as another thread has dropped
        // the last reference.
        if (refs_.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

void TaskState::release() noexcept
{
    // Acquire-release order makes the other owners' earlier writes visible to the thread that
    // deletes.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

void TaskState::cancel()
{
    // Only the first caller goes on, so a task cancelled both directly and through its parent runs
    // its handlers once.
    if (cancelled_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
    std::vector<TaskState*> children;
    {
        std::lock_guard lock(mutex_);
        // Handlers are taken out here and called after the lock is gone: one that calls addHandler
        // or removeHandler on this task would otherwise deadlock on the same mutex.
        handlers.swap(handlers_);
        children.reserve(children_.size());
        // A child whose last reference is gone is being destroyed and waits for this lock to
        // leave the list: it is passed over, never revived (it would be freed a second time).
        for (TaskState* child : children_) {
            if (child->tryRetain()) {
                children.push_back(child);
            }
        }
    }
    for (auto& [id, handler] : handlers) {
        handler();
    }
    for (TaskState* child : children) {
        child->cancel();
        child->release();
    }
}

std::uint64_t TaskState::addHandler(std::function<void()> handler)
{
    {
        std::lock_guard lock(mutex_);
        // cancel() sets the flag before it locks. A handler added while the flag reads false is
        // therefore in the list when cancel() swaps it out, and one that finds the flag set runs
        // below, outside the lock.
        if (!isCancelled()) {
            handlers_.emplace_back(++nextHandlerId_, std::move(handler));
            return nextHandlerId_;
        }
    }
    handler();
    return 0;
}

void TaskState::removeHandler(std::uint64_t id)
{
    if (id == 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void TaskState::addChild(TaskState* child)
{
    bool cancelNow = false;
    {
        std::lock_guard lock(mutex_);
        children_.push_back(child);
        // Read after the insertion, so a concurrent cancel() either finds the child in the list or
        // has its flag noticed here. If both happen, the second cancel() on the child returns at
        // once.
        cancelNow = isCancelled();
    }
    if (cancelNow) {
        child->cancel();
    }
}

void TaskState::removeChild(TaskState* child)
{
    std::lock_guard lock(mutex_);
    std::erase(children_, child);
}

TaskState* currentTask() noexcept { return tlsCurrentTask; }

void leaveCurrentTask(const TaskState* task) noexcept
{
    if (tlsCurrentTask == task) {
        tlsCurrentTask = nullptr;
    }
}

CurrentTaskScope::CurrentTaskScope(TaskState* task) noexcept : previous_(tlsCurrentTask) { tlsCurrentTask = task; }
CurrentTaskScope::~CurrentTaskScope() { tlsCurrentTask = previous_; }

LocalChain& currentLocals() noexcept { return tlsCurrentTask ? tlsCurrentTask->locals : tlsRootLocals; }

void enqueueResume(Executor* executor, std::coroutine_handle<> handle, TaskState* task)
{
    if (!executor) {
        executor = &globalExecutor();
    }
    expectExecutorAlive(executor, task);
    if (resumeAsTailOfRunningJob(executor, handle, task)) {
        return;
    }
    executor->enqueue([handle, task] {
        CurrentTaskScope scope(task);
        handle.resume();
    });
}

Executor* defaultSpawnExecutor()
{
    // A task's own executor comes first. Without one, code on the main executor stays there and
    // other threads use the global pool.
    if (TaskState* task = tlsCurrentTask; task && task->executor) {
        return task->executor;
    }
    Executor& main = mainExecutor();
    if (main.isCurrent()) {
        return &main;
    }
    return &globalExecutor();
}

LocalChain inheritedLocals() { return currentLocals(); }

TaskPriority inheritedPriority()
{
    return tlsCurrentTask ? tlsCurrentTask->priority() : TaskPriority::medium;
}

} // namespace Architecture::detail

namespace Architecture {

bool isCurrentTaskCancelled() noexcept
{
    detail::TaskState* task = detail::currentTask();
    return task && task->isCancelled();
}

void checkCancellation()
{
    if (isCurrentTaskCancelled()) {
        throw CancellationError();
    }
}

bool isCancellation(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return false;
    }
    try {
        // Rethrowing is the way to examine the type behind an exception_ptr. Types derived from
        // CancellationError match as well.
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::uint64_t currentTaskID() noexcept
{
    detail::TaskState* task = detail::currentTask();
    return task ? task->id() : rootTaskID;
}

Executor* currentExecutor() noexcept
{
    detail::TaskState* task = detail::currentTask();
    return task ? task->executor : nullptr;
}

bool HopAwaiter::await_ready() const noexcept
{
    detail::TaskState* task = detail::currentTask();
    detail::expectExecutorAlive(executor_, task);
    if (!task) {
        // With no task there is no recorded executor to compare or update, so the hop goes through
        // the queue.
        return false;
    }
    if (task->executor == executor_ && executor_->isCurrent()) {
        return true;
    }
    // Leaving an actor this code holds through an inline entry releases it at once: a task
    // holds at most the one actor it is on, so what waits for that actor is not kept waiting
    // until the thread's job ends.
    if (Executor* from = task->executor; from && from->isCurrent()) {
        from->tryLeaveInline();
    }
    // On success the coroutine runs on without suspending. Otherwise await_suspend records the
    // target and queues the handle.
    if (executor_->tryEnterInline()) {
        task->executor = executor_;
        return true;
    }
    return false;
}

void HopAwaiter::await_suspend(std::coroutine_handle<> handle) const noexcept
{
    detail::TaskState* task = detail::currentTask();
    Executor* target = executor_;
    if (task) {
        // Set before queueing, because the task may already be running on another thread when
        // enqueueResume returns.
        task->executor = target;
    }
    detail::enqueueResume(target, handle, task);
}

void YieldAwaiter::await_suspend(std::coroutine_handle<> handle) const noexcept
{
    // Behind whatever already waits for the executor, never in the worker's "next" slot.
    detail::TaskState* task = detail::currentTask();
    detail::expectExecutorAlive(task ? task->executor : nullptr, task);
    detail::enqueueBehindOthers(task ? task->executor : nullptr, [handle, task] {
        detail::CurrentTaskScope scope(task);
        handle.resume();
    });
}

} // namespace Architecture
