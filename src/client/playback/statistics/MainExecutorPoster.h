#pragma once

// Hands jobs from other threads (a pool read, a system notice) to the main executor only while
// their owner lives. The owner's destruction waits for a hand-over under way and refuses every
// later one, so nothing such a thread posts reaches the main executor once the owner is gone:
// a test's main loop, which goes with the test, outlives every monitor the test made, but not a
// read the pool finished after the monitor.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Job.h"

#include <memory>
#include <mutex>
#include <utility>

namespace Vantrel {

class MainExecutorPoster {
    struct State {
        std::mutex mutex;
        bool open = true;
    };

public:
    /// What another thread keeps to post with; copyable, outlives the owner harmlessly.
    class Handle {
    public:
        /// Enqueues `job` on the main executor unless the owner is gone; returns whether it did.
        bool post(Architecture::Job job) const
        {
            const std::lock_guard lock(state_->mutex);
            if (!state_->open) {
                return false;
            }
            Architecture::mainExecutor().enqueue(std::move(job));
            return true;
        }

    private:
        friend class MainExecutorPoster;
        explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    MainExecutorPoster() = default;
    ~MainExecutorPoster() { close(); }
    MainExecutorPoster(const MainExecutorPoster&) = delete;
    MainExecutorPoster& operator=(const MainExecutorPoster&) = delete;

    Handle handle() const { return Handle(state_); }
    /// Refuses every later post; returns once a post under way has been enqueued.
    void close()
    {
        const std::lock_guard lock(state_->mutex);
        state_->open = false;
    }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace Vantrel
