#pragma once

#include "architecture/runtime/Sleep.h"

#include <chrono>

namespace Vantrel {

/// Seconds measured from a fixed instant of the continuous clock (`CLOCK_BOOTTIME`: monotonic,
/// and it keeps counting while the machine sleeps), so offsets never run backwards when the wall
/// clock is changed. An immutable value; reading `now()` only queries the clock.
class TelemetryContinuousClock {
public:
    using Instant = Architecture::ContinuousClock::time_point;
    using Duration = Architecture::ContinuousClock::duration;

    explicit TelemetryContinuousClock(Instant origin) noexcept : origin_(origin) {}

    Instant origin() const noexcept { return origin_; }

    /// Seconds from the origin to the clock's current instant; never negative.
    double now() const noexcept;
    /// Seconds from the origin to `instant`; 0 for an instant before the origin.
    double elapsedSeconds(Instant instant) const noexcept;
    /// The duration in seconds, sign kept: nothing is rounded or clamped.
    static double seconds(Duration duration) noexcept;

private:
    Instant origin_;
};

} // namespace Vantrel
