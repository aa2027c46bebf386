#pragma once

#include "architecture/runtime/Deadline.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Architecture {

/// A wall-clock instant.
using Date = std::chrono::system_clock::time_point;
/// A signed span of time.
using Duration = std::chrono::nanoseconds;

/// A duration in seconds, as a double.
double coreTimeInterval(Duration duration) noexcept;
/// Seconds (as a double) to a duration, rounded to the nearest nanosecond and held at the
/// shortest and longest durations; NaN is zero.
Duration durationFromSeconds(double seconds) noexcept;

/// Where code reads the time and waits, so tests can control both.
class Clock {
public:
    virtual ~Clock() = default;
    /// The current wall-clock instant.
    virtual Task<Date> now() = 0;
    /// Returns once the clock has passed `duration`.
    virtual Task<void> sleep(Duration duration) = 0;
    /// The same, with the time in seconds.
    Task<void> sleep(double seconds);
};

/// Real time: `now()` reads the wall clock; `sleep` waits on the continuous clock (which is
/// not moved by changes of the system time) and ends early with `CancellationError`.
/// `sleep(Duration::max())` ends only when cancelled.
class SystemClock final : public Clock {
public:
    SystemClock() = default;
    Task<Date> now() override;
    Task<void> sleep(Duration duration) override;
    using Clock::sleep;
};

/// A clock for previews and tests whose time moves only when told: `sleep` reports the
/// duration to `onSleep`, moves the time by it and returns at once (it never waits, never
/// looks at cancellation and never fails); `advance` moves the time without reporting. Time
/// stops at the clock's first and last instants instead of wrapping around.
/// Operations are serialised on the clock's own executor.
class TestClock final : public Clock {
public:
    explicit TestClock(Date now, std::function<void(Duration)> onSleep = {});
    Task<Date> now() override;
    Task<void> sleep(Duration duration) override;
    using Clock::sleep;
    Task<void> advance(Duration duration);

private:
    SerialExecutor executor_;
    Date currentDate_;
    std::function<void(Duration)> onSleep_;
};

} // namespace Architecture
