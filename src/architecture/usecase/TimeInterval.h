#pragma once

#include <chrono>
#include <cstdint>

namespace Architecture {

/// A duration in seconds as a double: whole seconds plus the attosecond remainder divided
/// by 1e18, each converted on its own so whole seconds never lose precision to the fraction.
inline double timeInterval(std::chrono::nanoseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const std::int64_t attoseconds = (duration - seconds).count() * std::int64_t{1'000'000'000};
    return static_cast<double>(seconds.count()) + static_cast<double>(attoseconds) / 1e18;
}

} // namespace Architecture
