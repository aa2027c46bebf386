#pragma once

// Holds a loopback server's handlers (on the server's threads) until the test opens the gate,
// counting those waiting at once; a handler is let go after `longest` (20 s unless told) in any
// case.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Vantrel::Testing {

class HandlerGate {
public:
    explicit HandlerGate(bool open = false, std::chrono::seconds longest = std::chrono::seconds(20))
        : open_(open), longest_(longest)
    {
    }

    void pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        most_ = std::max(most_, waiting_);
        changed_.notify_all();
        changed_.wait_for(lock, longest_, [&] { return open_; });
        --waiting_;
    }
    /// Handlers from now on wait.
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    int waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    /// The most handlers that waited at once.
    int most() const
    {
        std::lock_guard lock(mutex_);
        return most_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_;
    std::chrono::seconds longest_;
    int waiting_ = 0;
    int most_ = 0;
};

} // namespace Vantrel::Testing
