#pragma once

#include <chrono>

namespace VantrelNetwork {

/// A signed span of time.
using Duration = std::chrono::nanoseconds;

/// The duration in seconds, as a double.
double secondsValue(Duration duration) noexcept;

/// Seconds to a duration, to the nearest nanosecond; held at the limits of `Duration`
/// instead of overflowing, and zero for NaN.
Duration durationFromSeconds(double seconds) noexcept;

/// The duration times `factor`, computed in seconds.
Duration scaled(Duration duration, double factor) noexcept;

} // namespace VantrelNetwork
