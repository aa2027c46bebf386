#include "architecture/runtime/Executor.h"
#include "architecture/runtime/RunHereIfIdle.h"

#include "architecture/runtime/Deadline.h"
#include "architecture/runtime/TaskState.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#ifndef NDEBUG
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <shared_mutex>
#include <unordered_set>
#endif

namespace Architecture {

namespace detail {
/// Leaves the actors this thread entered inline since `depth` entries were open.
void releaseInlineEntries(std::size_t depth) noexcept;
} // namespace detail

namespace {

/// A fixed set of worker threads. Jobs from outside the pool go to one shared queue. A job
/// enqueued by a worker goes to that worker's "next" slot and runs as soon as the worker's
/// current job ends (a task that spawns work and then waits for it, or that resumes its caller
/// as it finishes, is followed on the same warm thread instead of waking another); a job it
/// displaces moves to the shared queue. Idle workers spin briefly and steal slots, and a
/// sleeping worker is woken when nobody is awake to steal, so a slotted job never waits on a
/// worker that stays busy.
///
/// Fairness: a worker runs its slot at most `slotStreakLimit` times in a row while the shared
/// queue holds work; the next time it takes the shared queue's oldest job first. So a job
/// posted from outside (a timer, the main thread, the transport's thread) or displaced by
/// another worker waits for at most that many slot jobs per worker, even when every worker
/// keeps re-queuing its own work. Work that gives way on purpose (`yieldNow()`, an actor that
/// used up its batch) goes to the back of the shared queue instead of the slot.
class ThreadPool final : public Executor {
public:
    explicit ThreadPool(unsigned count) : count_(count), slots_(new Slot[count])
    {
        for (unsigned i = 0; i < count; ++i) {
            std::thread([this, i] { work(i); }).detach();
        }
    }

    void enqueue(Job job) override
    {
        if (currentPool != this) {
            pushShared(std::move(job));
            return;
        }
        Job* displaced = slots_[workerIndex].job.exchange(new Job(std::move(job)), std::memory_order_seq_cst);
        if (displaced) {
            pushShared(std::move(*displaced));
            delete displaced;
            return;
        }
        if (spinning_.load(std::memory_order_seq_cst) == 0) {
            wakeOne();
        }
    }

    bool isCurrent() const override { return currentPool == this; }

    /// Queues `job` behind everything already waiting in the shared queue.
    void pushShared(Job job)
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        shared_.fetch_add(1, std::memory_order_seq_cst);
        ++epoch_;
        if (sleepers_ > 0) {
            wake_.notify_one();
        }
    }

private:
    struct alignas(64) Slot {
        std::atomic<Job*> job{nullptr};
    };

    // Consecutive slot jobs after which a worker looks at the shared queue first. Small, so a
    // posted job is not kept waiting; more than one, so a spawn-then-await pair and the resume
    // that follows stay on the warm thread.
    static constexpr unsigned slotStreakLimit = 3;

    void wakeOne()
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        if (sleepers_ > 0) {
            wake_.notify_one();
        }
    }

    bool takeShared(Job& out)
    {
        if (shared_.load(std::memory_order_seq_cst) == 0) {
            return false;
        }
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) {
            return false;
        }
        out = std::move(jobs_.front());
        jobs_.pop_front();
        shared_.fetch_sub(1, std::memory_order_seq_cst);
        return true;
    }

    // Own slot first (unless it has had its streak), then the shared queue, then another
    // worker's slot.
    bool tryTake(unsigned self, Job& out)
    {
        const bool sharedFirst = slotStreak >= slotStreakLimit;
        if (sharedFirst && takeShared(out)) {
            slotStreak = 0;
            return true;
        }
        if (Job* mine = slots_[self].job.exchange(nullptr, std::memory_order_seq_cst)) {
            out = std::move(*mine);
            delete mine;
            ++slotStreak;
            return true;
        }
        slotStreak = 0;
        if (!sharedFirst && takeShared(out)) {
            return true;
        }
        for (unsigned k = 1; k < count_; ++k) {
            Slot& other = slots_[(self + k) % count_];
            if (other.job.load(std::memory_order_relaxed) == nullptr) {
                continue;
            }
            if (Job* stolen = other.job.exchange(nullptr, std::memory_order_seq_cst)) {
                out = std::move(*stolen);
                delete stolen;
                return true;
            }
        }
        return false;
    }

    Job next(unsigned self)
    {
        Job job;
        while (true) {
            if (tryTake(self, job)) {
                return job;
            }
            spinning_.fetch_add(1, std::memory_order_seq_cst);
            for (int spin = 0; spin < 64; ++spin) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
                if (tryTake(self, job)) {
                    spinning_.fetch_sub(1, std::memory_order_seq_cst);
                    return job;
                }
            }
            spinning_.fetch_sub(1, std::memory_order_seq_cst);
            std::unique_lock lock(mutex_);
            ++sleepers_;
            const std::uint64_t seen = epoch_;
            lock.unlock();
            // Checked after registering as a sleeper: an enqueuer that saw no spinner and no
            // sleeper published its job before this look.
            if (tryTake(self, job)) {
                lock.lock();
                --sleepers_;
                return job;
            }
            lock.lock();
            wake_.wait(lock, [&] { return epoch_ != seen || !jobs_.empty(); });
            --sleepers_;
        }
    }

    void work(unsigned index)
    {
        currentPool = this;
        workerIndex = index;
        while (true) {
            Job job = next(index);
            job();
            job = nullptr;
            detail::releaseInlineEntries(0);
        }
    }

    static thread_local const ThreadPool* currentPool;
    static thread_local unsigned workerIndex;
    static thread_local unsigned slotStreak;
    const unsigned count_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int> spinning_{0};
    std::atomic<std::size_t> shared_{0}; // jobs_.size(), readable without the lock
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::uint64_t epoch_ = 0;
    int sleepers_ = 0;
};
thread_local unsigned ThreadPool::workerIndex = 0;
thread_local unsigned ThreadPool::slotStreak = 0;
thread_local const ThreadPool* ThreadPool::currentPool = nullptr;

std::atomic<Executor*> installedMain{nullptr};

} // namespace


namespace {
ThreadPool& globalPool()
{
    // Never destroyed: worker threads may still run while the process exits.
    static ThreadPool* pool = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}
} // namespace

Executor& globalExecutor() { return globalPool(); }

#ifndef NDEBUG
namespace {
/// The executors that exist (debug builds). Split by address so that threads resuming tasks on
/// different executors seldom meet on one lock; lookups only share theirs.
class LiveExecutors {
public:
    void add(const Executor* executor)
    {
        Shard& shard = shardOf(executor);
        std::unique_lock lock(shard.mutex);
        shard.executors.insert(executor);
    }
    void remove(const Executor* executor)
    {
        Shard& shard = shardOf(executor);
        std::unique_lock lock(shard.mutex);
        shard.executors.erase(executor);
    }
    bool contains(const Executor* executor)
    {
        Shard& shard = shardOf(executor);
        std::shared_lock lock(shard.mutex);
        return shard.executors.contains(executor);
    }

private:
    struct Shard {
        std::shared_mutex mutex;
        std::unordered_set<const Executor*> executors;
    };
    Shard& shardOf(const Executor* executor)
    {
        return shards_[(reinterpret_cast<std::uintptr_t>(executor) >> 6) % shards_.size()];
    }
    std::array<Shard, 16> shards_;
};

LiveExecutors& liveExecutors()
{
    // Never destroyed: executors that live until exit leave it as the process ends.
    static LiveExecutors* live = new LiveExecutors();
    return *live;
}
} // namespace

Executor::Executor() { liveExecutors().add(this); }
Executor::Executor(const Executor&) { liveExecutors().add(this); }
Executor::~Executor() { liveExecutors().remove(this); }

namespace detail {
void expectExecutorAlive(const Executor* executor, const TaskState* task) noexcept
{
    // The pool is never destroyed; looking it up would only make its threads meet on a lock.
    if (executor == nullptr || executor == &globalPool() || liveExecutors().contains(executor)) {
        return;
    }
    std::fprintf(stderr,
                 "Fatal error: task %llu resumes on an executor that is gone (%p); an executor must outlive every "
                 "task that may still resume on it\n",
                 static_cast<unsigned long long>(task ? task->id() : 0), static_cast<const void*>(executor));
    std::fflush(stderr);
    std::abort();
}
} // namespace detail
#endif

namespace detail {
void enqueueBehindOthers(Executor* executor, Job job)
{
    ThreadPool& pool = globalPool();
    if (executor == nullptr || executor == &pool) {
        pool.pushShared(std::move(job));
    } else {
        executor->enqueue(std::move(job));
    }
}
} // namespace detail

Executor& mainExecutor()
{
    if (Executor* executor = installedMain.load(std::memory_order_acquire)) {
        return *executor;
    }
    static RunLoop* fallback = new RunLoop();
    return *fallback;
}

void setMainExecutor(Executor* executor) { installedMain.store(executor, std::memory_order_release); }

ScopedMainExecutor::ScopedMainExecutor(Executor& executor)
    : previous_(installedMain.exchange(&executor, std::memory_order_acq_rel))
{
}
ScopedMainExecutor::~ScopedMainExecutor() { installedMain.store(previous_, std::memory_order_release); }

// MARK: - SerialExecutor

struct SerialExecutor::State : std::enable_shared_from_this<SerialExecutor::State> {
    Executor* target;
    const Executor* owner; // compared, never followed: the state may outlive its executor
    std::mutex mutex;
    std::deque<Job> jobs;
    // Occupied: a drain is scheduled or running, or a thread entered it inline.
    bool scheduled = false;

    bool tryOccupy()
    {
        std::lock_guard lock(mutex);
        if (scheduled || !jobs.empty()) {
            return false;
        }
        scheduled = true;
        return true;
    }

    // Ends an inline occupation: what arrived meanwhile is drained as usual.
    void vacate()
    {
        {
            std::lock_guard lock(mutex);
            if (jobs.empty()) {
                scheduled = false;
                return;
            }
        }
        schedule();
    }

    void schedule()
    {
        target->enqueue([self = shared_from_this()] { self->drain(); });
    }

    // After a full batch the actor gives way: its next drain queues behind the pool's waiting work.
    void scheduleBehindOthers()
    {
        detail::enqueueBehindOthers(target, [self = shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        const State* outer = current;
        current = this;
        // A bounded batch, so one busy actor cannot starve the pool.
        for (int i = 0; i < 64; ++i) {
            Job job;
            {
                std::lock_guard lock(mutex);
                if (jobs.empty()) {
                    scheduled = false;
                    current = outer;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            const std::size_t depth = inlineDepth();
            job();
            job = nullptr;
            detail::releaseInlineEntries(depth);
        }
        current = outer;
        scheduleBehindOthers();
    }

    static std::size_t inlineDepth() noexcept;
    static thread_local const State* current;
};
thread_local const SerialExecutor::State* SerialExecutor::State::current = nullptr;

namespace {
/// True while a task started at once by `startHere` runs above code that holds an actor.
thread_local bool actorHeldBelow = false;

/// Actors this thread entered inline, innermost last, with the actor that was current before.
struct InlineEntry {
    std::shared_ptr<SerialExecutor::State> state;
    const SerialExecutor::State* outer;
};
thread_local std::vector<InlineEntry> inlineEntries;

void leaveInnermost() noexcept
{
    InlineEntry entry = std::move(inlineEntries.back());
    inlineEntries.pop_back();
    SerialExecutor::State::current = entry.outer;
    entry.state->vacate();
}
} // namespace

std::size_t SerialExecutor::State::inlineDepth() noexcept { return inlineEntries.size(); }

namespace detail {
void releaseInlineEntries(std::size_t depth) noexcept
{
    while (inlineEntries.size() > depth) {
        leaveInnermost();
    }
}

void startHere(TaskState* task, std::coroutine_handle<> handle) noexcept
{
    // The new task is on no actor, whatever the thread was doing: actors it enters inline are
    // left when it first suspends, as at the end of a job of its own. That an actor is held
    // further down this thread's stack is remembered, so the new task does not block it.
    const std::size_t depth = inlineEntries.size();
    const SerialExecutor::State* actor = SerialExecutor::State::current;
    const bool heldBefore = actorHeldBelow;
    actorHeldBelow = heldBefore || actor != nullptr;
    SerialExecutor::State::current = nullptr;
    {
        CurrentTaskScope scope(task);
        handle.resume();
    }
    releaseInlineEntries(depth);
    SerialExecutor::State::current = actor;
    actorHeldBelow = heldBefore;
}

bool runsHereAs(const Executor* executor) noexcept
{
    // A pool thread inside an actor's drain is not free to act as the pool (or as any other
    // actor): only the actor that is current here counts.
    const SerialExecutor::State* actor = SerialExecutor::State::current;
    return executor->isCurrent() && (actor == nullptr || actor->owner == executor);
}

bool leaveInlineExecutor(Executor* from, Executor* back) noexcept
{
    // Only an actor that the running code holds through an inline entry is left here; an actor
    // whose drain runs this code keeps its thread, and the task moves on by a hand-off.
    if (!from || !back || !from->isCurrent() || !from->tryLeaveInline()) {
        return false;
    }
    return runsHereAs(back) || back->tryEnterInline();
}
} // namespace detail

bool currentTaskRunsOnGlobalPool() noexcept
{
    // A thread that holds an actor (a drain, an inline entry, or one held further down the
    // stack) would keep every task waiting for that actor waiting too.
    const detail::TaskState* task = detail::currentTask();
    Executor& pool = globalExecutor();
    return task && task->executor == &pool && pool.isCurrent() && SerialExecutor::State::current == nullptr &&
           !actorHeldBelow;
}

SerialExecutor::SerialExecutor(Executor* target) : state_(std::make_shared<State>())
{
    state_->target = target ? target : &globalExecutor();
    state_->owner = this;
}

SerialExecutor::~SerialExecutor() = default;

void SerialExecutor::enqueue(Job job)
{
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
        if (!state_->scheduled) {
            state_->scheduled = true;
            start = true;
        }
    }
    if (start) {
        state_->schedule();
    }
}

bool SerialExecutor::isCurrent() const { return State::current == state_.get(); }

namespace {
/// Set by `runHereIfIdle` around its entry: any thread may then enter an idle actor, for work
/// that leaves it before it returns.
thread_local bool enteringForSynchronousWork = false;
} // namespace

bool SerialExecutor::tryEnterInline()
{
    // Only a thread of the global pool the actor drains on may take its place (those threads
    // release what they entered after every job), and only while the actor has nothing else
    // to do. Actors on other executors, such as a test's run loop, always take a hand-off.
    const bool poolThread = state_->target == &globalExecutor() && state_->target->isCurrent();
    if (!(poolThread || enteringForSynchronousWork) || !state_->tryOccupy()) {
        return false;
    }
    inlineEntries.push_back(InlineEntry{state_, State::current});
    State::current = state_.get();
    return true;
}

bool SerialExecutor::tryLeaveInline()
{
    if (inlineEntries.empty() || inlineEntries.back().state != state_) {
        return false;
    }
    leaveInnermost();
    return true;
}

bool runHereIfIdle(SerialExecutor& executor, const std::function<void()>& work)
{
    enteringForSynchronousWork = true;
    const bool entered = executor.tryEnterInline();
    enteringForSynchronousWork = false;
    if (!entered) {
        return false;
    }
    // Left however `work` ends; what was queued meanwhile is drained as after any inline entry.
    struct Leave {
        SerialExecutor& executor;
        ~Leave() { executor.tryLeaveInline(); }
    } leave{executor};
    work();
    return true;
}

// MARK: - RunLoop

namespace {
thread_local const RunLoop* drivingLoop = nullptr;

struct DrivingScope {
    explicit DrivingScope(const RunLoop* loop) : previous(drivingLoop) { drivingLoop = loop; }
    ~DrivingScope() { drivingLoop = previous; }
    const RunLoop* previous;
};

// How many resumptions may run in a row as tails of one job before the next one waits in the
// queue like any other job.
constexpr std::size_t tailStreakLimit = 3;

/// The job a run loop is running on this thread, and the one resumption of a task of that loop
/// that the job made and that runs as soon as it returns (its "tail").
///
/// Invariants (what keeps the tail sound):
/// - Only the loop's own thread reaches a frame (it is thread-local), and only while one of the
///   loop's jobs runs there as the loop (`runsHereAs`: no actor held), for a task whose executor
///   is that loop. A resume from any other thread, or for any other executor, is queued.
/// - The tail runs after the job has returned, never inside it: no lock, stack frame or state
///   of the resuming code is live when the task goes on, exactly as with a queued job.
/// - Nothing the loop's thread itself queued before the resume is overtaken: a job that queued
///   work on its own loop (`queuedOwnWork`) gets no tail. One tail per job; a later resume of the
///   same job is queued behind it, so resumes keep their order. Jobs other threads queued, or
///   that were waiting before the job began, run after the tail: the resumed task goes on as
///   part of the job that resumed it.
/// - At most `tailStreakLimit` tails in a row; then the resume waits in the queue, so two tasks
///   resuming each other cannot keep the loop from its other jobs.
/// - A job that throws hands its tail to the queue.
struct LoopJobFrame {
    explicit LoopJobFrame(RunLoop* loop) : loop(loop) {}
    RunLoop* const loop;
    std::coroutine_handle<> tail;
    detail::TaskState* tailTask = nullptr;
    bool queuedOwnWork = false;
    std::size_t tailsRun = 0;
};
thread_local LoopJobFrame* runningLoopJob = nullptr;

Job resumption(std::coroutine_handle<> handle, detail::TaskState* task)
{
    return [handle, task] {
        detail::CurrentTaskScope scope(task);
        handle.resume();
    };
}
} // namespace

namespace detail {
bool resumeAsTailOfRunningJob(Executor* executor, std::coroutine_handle<> handle, TaskState* task) noexcept
{
    LoopJobFrame* frame = runningLoopJob;
    if (frame == nullptr || frame->loop != executor || frame->tail || frame->queuedOwnWork ||
        frame->tailsRun >= tailStreakLimit || !runsHereAs(executor)) {
        return false;
    }
    frame->tail = handle;
    frame->tailTask = task;
    return true;
}
} // namespace detail

/// One call that drives the loop on this thread (`runUntilIdle`, `runUntil`, `run`), and with it
/// the loop's own queue (`RunLoop::own_`).
///
/// Invariants of the own queue (it is touched without the lock):
/// - Only its owner touches it: the first thread to drive the loop takes it and keeps it until
///   its outermost driving call ends; calls nested on that thread share it; a thread that drives
///   the loop at the same time as the owner runs only the shared queue.
/// - A job goes there only when the owner queues it from one of the loop's jobs and the shared
///   queue is empty, and the owner takes from it first. So every job in it was queued before
///   every job in the shared queue, and the loop keeps the order in which jobs were queued: a
///   job queued by another thread after it saw what a loop job did after queuing runs later.
/// - Nothing in it is lost or needs a wake-up: its only reader is the thread that filled it,
///   which empties it before it waits, and hands what is left to the front of the shared queue
///   (under the lock, before letting go) when its driving ends.
class RunLoop::Driving {
public:
    explicit Driving(RunLoop& loop) : loop_(loop)
    {
        const void* self = &threadToken;
        const void* owner = loop.ownOwner_.load(std::memory_order_relaxed);
        if (owner == self) {
            owns_ = true; // nested on the owning thread
        } else if (owner == nullptr) {
            owns_ = taken_ = loop.ownOwner_.compare_exchange_strong(owner, self, std::memory_order_acquire);
        }
    }
    ~Driving()
    {
        if (!taken_) {
            return;
        }
        if (!loop_.own_.empty()) {
            std::lock_guard lock(loop_.mutex_);
            loop_.jobs_.insert(loop_.jobs_.begin(), std::make_move_iterator(loop_.own_.begin()),
                               std::make_move_iterator(loop_.own_.end()));
            loop_.own_.clear();
            loop_.queued_.store(loop_.jobs_.size(), std::memory_order_release);
            loop_.wake_.notify_all();
        }
        loop_.ownOwner_.store(nullptr, std::memory_order_release);
    }
    Driving(const Driving&) = delete;
    Driving& operator=(const Driving&) = delete;

    bool ownsQueue() const noexcept { return owns_; }
    static bool ownsQueueOf(const RunLoop& loop) noexcept
    {
        return loop.ownOwner_.load(std::memory_order_relaxed) == &threadToken;
    }

private:
    static thread_local const char threadToken;
    RunLoop& loop_;
    bool owns_ = false;
    bool taken_ = false;
};
thread_local const char RunLoop::Driving::threadToken = 0;

void RunLoop::enqueue(Job job)
{
    if (LoopJobFrame* frame = runningLoopJob; frame != nullptr && frame->loop == this) {
        frame->queuedOwnWork = true;
    }
    if (drivingLoop == this && Driving::ownsQueueOf(*this) && queued_.load(std::memory_order_acquire) == 0) {
        own_.push_back(std::move(job));
        return;
    }
    // Notify under the lock: the thread that drives the loop may destroy it as soon as it
    // has run this job.
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    queued_.store(jobs_.size(), std::memory_order_release);
    wake_.notify_all();
}

bool RunLoop::isCurrent() const { return drivingLoop == this; }

bool RunLoop::takeOldest(const Driving& driving, Job& out)
{
    if (driving.ownsQueue() && !own_.empty()) {
        out = std::move(own_.front());
        own_.pop_front();
        return true;
    }
    if (queued_.load(std::memory_order_acquire) == 0) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (jobs_.empty()) {
        return false;
    }
    out = std::move(jobs_.front());
    jobs_.pop_front();
    queued_.store(jobs_.size(), std::memory_order_release);
    return true;
}

std::size_t RunLoop::runOne(const Driving& driving)
{
    Job job;
    if (!takeOldest(driving, job)) {
        return 0;
    }
    LoopJobFrame frame(this);
    struct FrameScope {
        LoopJobFrame& frame;
        LoopJobFrame* outer = std::exchange(runningLoopJob, &frame);
        ~FrameScope()
        {
            runningLoopJob = outer;
            if (frame.tail) { // the job threw before its tail could run
                frame.loop->enqueue(resumption(frame.tail, frame.tailTask));
            }
        }
    };
    std::size_t ran = 0;
    DrivingScope scope(this);
    FrameScope frameScope{frame};
    job();
    job = nullptr;
    ++ran;
    while (frame.tail) {
        const auto handle = std::exchange(frame.tail, {});
        frame.queuedOwnWork = false;
        ++frame.tailsRun;
        {
            detail::CurrentTaskScope task(frame.tailTask);
            handle.resume();
        }
        ++ran;
    }
    return ran;
}

std::size_t RunLoop::runUntilIdle()
{
    Driving driving(*this);
    std::size_t count = 0;
    while (const std::size_t ran = runOne(driving)) {
        count += ran;
    }
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    Driving driving(*this);
    const auto deadline = saturatingAdd(std::chrono::steady_clock::now(), timeout);
    // The loop may never run dry (a job that queues the next, a task that keeps yielding), so
    // the clock is also read between jobs, every few of them: the timeout ends the wait anyway.
    constexpr std::size_t jobsBetweenClockReads = 16;
    std::size_t untilClockRead = jobsBetweenClockReads;
    while (true) {
        while (runOne(driving)) {
            if (done()) {
                return true;
            }
            if (--untilClockRead == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    return false;
                }
                untilClockRead = jobsBetweenClockReads;
            }
        }
        if (done()) {
            return true;
        }
        // The own queue is empty here: only this thread's jobs fill it, and none runs now.
        std::unique_lock lock(mutex_);
        // Re-check `done` now and then: it may turn true through work on other threads.
        const auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
        wake_.wait_until(lock, slice, [this] { return !jobs_.empty(); });
        if (jobs_.empty() && std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            return done();
        }
    }
}

void RunLoop::run()
{
    Driving driving(*this);
    stopRequested_.store(false, std::memory_order_relaxed);
    while (true) {
        if (stopRequested_.load(std::memory_order_acquire)) {
            stopRequested_.store(false, std::memory_order_relaxed);
            return;
        }
        if (runOne(driving)) {
            continue;
        }
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty() || stopRequested_.load(std::memory_order_relaxed); });
    }
}

void RunLoop::stop()
{
    std::lock_guard lock(mutex_);
    stopRequested_.store(true, std::memory_order_release);
    wake_.notify_all();
}

std::size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size() + (Driving::ownsQueueOf(*this) ? own_.size() : 0);
}

} // namespace Architecture
