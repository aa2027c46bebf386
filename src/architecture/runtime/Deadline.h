#pragma once

#include <chrono>
#include <ratio>

namespace Architecture {

/// `start + step`, held at the clock's first or last instant instead of overflowing. A wait of
/// `Duration::max()` thus ends at the clock's last instant, which code treats as "never".
template <class TimePoint, class Rep, class Period>
constexpr TimePoint saturatingAdd(TimePoint start, std::chrono::duration<Rep, Period> step) noexcept
{
    using Target = typename TimePoint::duration;
    using Step = std::chrono::duration<Rep, Period>;
    if constexpr (!std::ratio_less_equal_v<Period, typename Target::period>) {
        // A coarser step can overflow on conversion: hold it at what the clock can express.
        constexpr Step most = std::chrono::duration_cast<Step>(Target::max());
        if (step > most) {
            return TimePoint::max();
        }
        if (step < -most) {
            return TimePoint::min();
        }
    }
    const Target delta = std::chrono::duration_cast<Target>(step);
    typename Target::rep sum{};
    if (__builtin_add_overflow(start.time_since_epoch().count(), delta.count(), &sum)) {
        return delta.count() > 0 ? TimePoint::max() : TimePoint::min();
    }
    return TimePoint(Target(sum));
}

} // namespace Architecture
