#include "client/telemetry/TelemetryContinuousClock.h"

#include "architecture/core/Clock.h"

namespace Vantrel {

double TelemetryContinuousClock::now() const noexcept { return elapsedSeconds(Architecture::ContinuousClock::now()); }

double TelemetryContinuousClock::elapsedSeconds(Instant instant) const noexcept
{
    const double elapsed = seconds(instant - origin_);
    return elapsed >= 0 ? elapsed : 0; // NaN compares false and gives 0 too
}

double TelemetryContinuousClock::seconds(Duration duration) noexcept
{
    // Whole seconds plus the remainder, as the clock's durations are held.
    return Architecture::coreTimeInterval(duration);
}

} // namespace Vantrel
