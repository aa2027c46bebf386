#pragma once

// The driver's timer as its units' tests hold it: each timer a unit sets is kept, with its delay,
// and fires only when the test says.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vantrel::Testing {

struct ManualTimers {
    struct Timer {
        std::chrono::nanoseconds delay;
        std::function<void()> fire;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Timer>> timers;

    /// A unit's `schedule`: `fire` after `delay`, unless the returned cancel came first.
    auto schedule()
    {
        return [this](std::chrono::nanoseconds delay, std::function<void()> fire) {
            auto timer = std::make_shared<Timer>(Timer{delay, std::move(fire)});
            timers.push_back(timer);
            return std::function<void()>([timer] { timer->cancelled = true; });
        };
    }
    /// How many timers are still set.
    std::size_t set() const
    {
        return static_cast<std::size_t>(
            std::count_if(timers.begin(), timers.end(), [](const auto& timer) { return !timer->cancelled; }));
    }
    /// Fires the timers still set, of this delay only when one is given.
    void elapse(std::optional<std::chrono::nanoseconds> delay = std::nullopt)
    {
        for (const auto& timer : std::vector(timers)) {
            if ((!delay || timer->delay == *delay) && !timer->cancelled) {
                timer->cancelled = true;
                timer->fire();
            }
        }
    }
};

} // namespace Vantrel::Testing
