#pragma once

// Keeps a test's run loop until the work that may still resume a task on it is done.
//
// An executor must outlive every task that may still resume on it, and a test's `RunLoop` goes
// with its harness. Work on the pool (an actor such as the session storage, a task a model starts
// there) hands its caller back to the caller's executor when it ends, and for a task of the test
// that is the loop: once the test is over, nothing else tells the harness whether such work is
// still under way. But it holds what it works for until it is done: the session store's
// observation holds its storage until it ends, on the loop, and so does every operation of the
// store. So a harness watches those objects, and before its loop goes it drives the loop until
// nobody holds any of them; then no task of that work can come back.

#include "architecture/runtime/Executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace Vantrel::Testing {

class LoopKeeper {
public:
    explicit LoopKeeper(Architecture::RunLoop& loop) : loop_(loop) {}
    /// Waits for what is still watched: a harness that declares its keeper right after its loop
    /// keeps the loop until then whatever its own end does.
    ~LoopKeeper() { wait(); }
    LoopKeeper(const LoopKeeper&) = delete;
    LoopKeeper& operator=(const LoopKeeper&) = delete;

    /// Keeps the loop until nobody holds `object` either; returns it.
    template <class T>
    std::shared_ptr<T> watch(std::shared_ptr<T> object)
    {
        watched_.emplace_back(object);
        return object;
    }

    /// Drives the loop until no watched object has an owner left, then runs what the loop still
    /// holds. One still held after `longest` fails the test: its work would outlive the loop.
    void wait(std::chrono::milliseconds longest = std::chrono::minutes(1))
    {
        if (watched_.empty()) {
            return;
        }
        const auto released = [&] {
            return std::all_of(watched_.begin(), watched_.end(), [](const auto& weak) { return weak.expired(); });
        };
        if (!loop_.runUntil(released, longest)) {
            const auto held = std::count_if(watched_.begin(), watched_.end(), [](const auto& weak) { return !weak.expired(); });
            ADD_FAILURE() << held << " object(s) whose work may still resume on the test's run loop are held after "
                          << std::chrono::duration_cast<std::chrono::seconds>(longest).count()
                          << " s: the loop would go before that work ends";
        }
        watched_.clear();
        loop_.runUntilIdle();
    }

private:
    Architecture::RunLoop& loop_;
    std::vector<std::weak_ptr<const void>> watched_;
};

} // namespace Vantrel::Testing
