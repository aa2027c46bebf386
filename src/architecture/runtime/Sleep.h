#pragma once

#include "architecture/runtime/Deadline.h"
#include "architecture/runtime/Task.h"

#include <chrono>

namespace Architecture {

/// The continuous clock: monotonic, and it keeps counting while the computer sleeps
/// (CLOCK_BOOTTIME), so a periodic wait spans a suspend correctly.
struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

/// Suspends the calling task until the deadline. Cancelling the task ends the wait early
/// with `CancellationError`. The clock's last instant (where `sleepFor(Duration::max())` ends)
/// never comes: such a wait ends only when the task is cancelled.
Task<void> sleepUntil(ContinuousClock::time_point deadline);
Task<void> sleepFor(std::chrono::nanoseconds duration);

namespace detail {
/// Calls `fire` on the timer thread once the deadline passes, unless cancelled first.
std::uint64_t scheduleTimer(ContinuousClock::time_point deadline, std::function<void()> fire);
/// True when the timer was removed before it fired.
bool cancelTimer(std::uint64_t id);
} // namespace detail

} // namespace Architecture
