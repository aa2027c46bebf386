#pragma once

#include "architecture/runtime/Job.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Architecture {

/// Something that runs jobs. Every suspension of a task resumes through the executor the
/// task was on when it suspended.
class Executor {
public:
#ifdef NDEBUG
    Executor() = default;
    virtual ~Executor() = default;
#else
    // A debug build notes every executor that exists, so that a task about to resume on one
    // that is gone stops there and says so (`detail::expectExecutorAlive`) instead of reading
    // freed memory. A release build notes nothing.
    Executor();
    Executor(const Executor&);
    Executor& operator=(const Executor&) { return *this; }
    virtual ~Executor();
#endif
    virtual void enqueue(Job job) = 0;
    /// True while the calling thread is running a job of this executor.
    virtual bool isCurrent() const { return false; }
    /// Lets a task that hops here go on running on the calling thread, as this executor, when
    /// that is as good as a hand-off (an idle actor entered from a pool thread). The executor
    /// stays occupied until the thread's current job ends or the task leaves it.
    virtual bool tryEnterInline() { return false; }
    /// Releases an inline entry made by this thread's innermost `tryEnterInline`, if it was this
    /// executor's; returns whether it was.
    virtual bool tryLeaveInline() { return false; }
};

/// The process-wide thread pool behind unstructured tasks, child tasks and actors.
/// Created on first use and never destroyed.
Executor& globalExecutor();

/// True when the calling code belongs to a task that runs on the global pool, on one of its
/// threads, and the thread holds no actor (not even further down its stack). Such code may keep
/// its thread busy for a short while, for instance to drive I/O it waits for itself: the pool's
/// other workers take over what this thread would have run next, and no actor waits on it.
bool currentTaskRunsOnGlobalPool() noexcept;

/// The executor of the main actor. The application installs the Qt event loop's executor;
/// tests install a `RunLoop`. Until one is installed, a process-wide `RunLoop` serves.
Executor& mainExecutor();
void setMainExecutor(Executor* executor);

/// Installs an executor as the main executor for a scope and restores the previous one.
class ScopedMainExecutor {
public:
    explicit ScopedMainExecutor(Executor& executor);
    ~ScopedMainExecutor();
    ScopedMainExecutor(const ScopedMainExecutor&) = delete;
    ScopedMainExecutor& operator=(const ScopedMainExecutor&) = delete;

private:
    Executor* previous_;
};

/// Runs its jobs one at a time, in order, on a target executor (the global pool by default).
/// Each actor owns one.
class SerialExecutor final : public Executor {
public:
    explicit SerialExecutor(Executor* target = nullptr);
    ~SerialExecutor() override;
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void enqueue(Job job) override;
    bool isCurrent() const override;
    bool tryEnterInline() override;
    bool tryLeaveInline() override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

/// A main executor that a thread drives by hand: tests, the self-test mode and headless tools.
/// Jobs run in the order they were queued, one at a time, on the thread that drives the loop.
class RunLoop final : public Executor {
public:
    RunLoop() = default;
    void enqueue(Job job) override;
    bool isCurrent() const override;

    /// Runs queued jobs, including those they enqueue, until none is left. Returns how many ran.
    std::size_t runUntilIdle();
    /// Runs jobs as they arrive until `done()` holds or the timeout passes. Returns `done()`.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    /// Runs jobs until `stop()` is called.
    void run();
    void stop();
    /// Jobs waiting to run. Exact on the driving thread and while nobody drives the loop.
    std::size_t pendingCount() const;

private:
    class Driving;

    /// Runs the oldest job and the resumptions it made for this loop's tasks (see
    /// `detail::resumeAsTailOfRunningJob`); returns how many ran, 0 when nothing was queued.
    std::size_t runOne(const Driving& driving);
    bool takeOldest(const Driving& driving, Job& out);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;                  // guarded by `mutex_`
    std::atomic<std::size_t> queued_{0};    // `jobs_.size()`, readable without the lock
    std::atomic<bool> stopRequested_{false}; // set under `mutex_`
    // Jobs the driving thread queued for itself while `jobs_` was empty: see `RunLoop::enqueue`.
    std::deque<Job> own_;
    std::atomic<const void*> ownOwner_{nullptr};
};
} // namespace Architecture
