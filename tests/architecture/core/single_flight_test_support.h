#pragma once

// Small helpers for the tests of the shared-work objects: a gate that holds operations back
// until the test opens it, and bounded polling of asynchronous state.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Task.h"

#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

namespace CoreTestSupport {

/// Tasks that wait on a closed gate stay suspended until `open()`. Not cancellable on
/// purpose: an operation decides itself what to do with its cancellation after the gate.
class Gate {
public:
    Architecture::Task<void> wait()
    {
        co_await Architecture::withContinuation<void>([this](Architecture::Continuation<void> continuation) {
            {
                std::lock_guard guard(mutex_);
                if (!open_) {
                    waiters_.push_back(std::move(continuation));
                    return;
                }
            }
            continuation.resume();
        });
    }

    void open()
    {
        std::vector<Architecture::Continuation<void>> waiting;
        {
            std::lock_guard guard(mutex_);
            open_ = true;
            waiting.swap(waiters_);
        }
        for (auto& continuation : waiting) {
            continuation.resume();
        }
    }

    std::size_t waiting() const
    {
        std::lock_guard guard(mutex_);
        return waiters_.size();
    }

private:
    mutable std::mutex mutex_;
    bool open_ = false;
    std::vector<Architecture::Continuation<void>> waiters_;
};

/// One operation a test controls: it counts its starts, waits for the gate, then notes
/// whether its task was cancelled and ends accordingly (cancelled, failing or with its value).
struct Probe {
    Gate gate;
    std::atomic<int> started{0};
    std::atomic<bool> sawCancellation{false};
    std::atomic<bool> fails{false};
};

inline Architecture::Task<int> runProbe(std::shared_ptr<Probe> probe, int value)
{
    ++probe->started;
    co_await probe->gate.wait();
    probe->sawCancellation = Architecture::isCurrentTaskCancelled();
    Architecture::checkCancellation();
    if (probe->fails) {
        throw std::runtime_error("operation failed");
    }
    co_return value;
}

inline std::function<Architecture::Task<int>()> probed(std::shared_ptr<Probe> probe, int value)
{
    return [probe, value] { return runProbe(probe, value); };
}

/// Polls `condition` until it holds or the time is up; returns whether it held.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::steady_clock::duration timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace CoreTestSupport
