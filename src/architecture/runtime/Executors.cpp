#include "architecture/runtime/Executor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Architecture {

namespace detail {
/// Leaves the actors this thread entered inline since `depth` entries were open.
void releaseInlineEntries(std::size_t depth) noexcept;
} // namespace detail

namespace {

/// A fixed set of worker threads taking jobs from one queue.
class ThreadPool final : public Executor {
public:
    explicit ThreadPool(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            std::thread([this] { work(); }).detach();
        }
    }

    void enqueue(Job job) override
    {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    bool isCurrent() const override { return currentPool == this; }

private:
    void work()
    {
        currentPool = this;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            detail::releaseInlineEntries(0);
            lock.lock();
        }
    }

    static thread_local const ThreadPool* currentPool;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
};
thread_local const ThreadPool* ThreadPool::currentPool = nullptr;

std::atomic<Executor*> installedMain{nullptr};

} // namespace


Executor& globalExecutor()
{
    // Never destroyed: worker threads may still run while the process exits.
    static ThreadPool* pool = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}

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
        schedule();
    }

    static std::size_t inlineDepth() noexcept;
    static thread_local const State* current;
};
thread_local const SerialExecutor::State* SerialExecutor::State::current = nullptr;

namespace {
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

bool leaveInlineExecutor(Executor* from, Executor* back) noexcept
{
    return from && back && from->tryLeaveInline() && back->isCurrent();
}
} // namespace detail

SerialExecutor::SerialExecutor(Executor* target) : state_(std::make_shared<State>())
{
    state_->target = target ? target : &globalExecutor();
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

bool SerialExecutor::tryEnterInline()
{
    // Only a thread of the global pool the actor drains on may take its place (those threads
    // release what they entered after every job), and only while the actor has nothing else
    // to do. Actors on other executors, such as a test's run loop, always take a hand-off.
    if (state_->target != &globalExecutor() || !state_->target->isCurrent() || !state_->tryOccupy()) {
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

// MARK: - RunLoop

namespace {
thread_local const RunLoop* drivingLoop = nullptr;

struct DrivingScope {
    explicit DrivingScope(const RunLoop* loop) : previous(drivingLoop) { drivingLoop = loop; }
    ~DrivingScope() { drivingLoop = previous; }
    const RunLoop* previous;
};
} // namespace

void RunLoop::enqueue(Job job)
{
    // Notify under the lock: the thread that drives the loop may destroy it as soon as it
    // has run this job.
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

bool RunLoop::isCurrent() const { return drivingLoop == this; }

bool RunLoop::runOne(std::unique_lock<std::mutex>& lock)
{
    if (jobs_.empty()) {
        return false;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    {
        DrivingScope scope(this);
        job();
        job = nullptr;
    }
    lock.lock();
    return true;
}

std::size_t RunLoop::runUntilIdle()
{
    std::size_t count = 0;
    std::unique_lock lock(mutex_);
    while (runOne(lock)) {
        ++count;
    }
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    while (true) {
        while (runOne(lock)) {
            lock.unlock();
            bool finished = done();
            lock.lock();
            if (finished) {
                return true;
            }
        }
        lock.unlock();
        if (done()) {
            return true;
        }
        lock.lock();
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
    std::unique_lock lock(mutex_);
    stopRequested_ = false;
    while (true) {
        wake_.wait(lock, [this] { return !jobs_.empty() || stopRequested_; });
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        runOne(lock);
    }
}

void RunLoop::stop()
{
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    wake_.notify_all();
}

std::size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

} // namespace Architecture
