/*
 * Converts between nanosecond counts and seconds held as doubles; scaling goes through both
 * conversions, so its result is rounded and held at the limits too.
 */
#include "network/support/Duration.h"

#include <cmath>
#include <limits>

namespace VantrelNetwork {

double secondsValue(Duration duration) noexcept
{
    // Each part converts to double exactly, even when the full count is above 2^53: 1'500'000'000
    // splits into 1 and 500'000'000, giving 1.5.
    const long long count = duration.count();
    const long long whole = count / 1'000'000'000;
    const long long rest = count % 1'000'000'000;
    return static_cast<double>(whole) + static_cast<double>(rest) / 1e9;
}

Duration durationFromSeconds(double seconds) noexcept
{
    if (std::isnan(seconds)) {
        return Duration::zero();
    }
    const double nanoseconds = seconds * 1e9;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Infinities are caught here and below, before llround, which cannot represent them.
    if (nanoseconds >= limit) {
        return Duration::max();
    }
    if (nanoseconds <= -limit) {
        return Duration::min();
    }
    return Duration(std::llround(nanoseconds));
}

Duration scaled(Duration duration, double factor) noexcept { return durationFromSeconds(secondsValue(duration) * factor); }

} // namespace VantrelNetwork
