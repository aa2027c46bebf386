/*
 * Computes the wait before the next poll from a count of unchanged results. recordResult moves the
 * count and nextInterval only reads it, so asking twice does not advance the back-off.
 */
#include "client/config/AdaptivePollingSchedule.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

using namespace std::chrono_literals;

AdaptivePollingSchedule::AdaptivePollingSchedule(Duration fastInterval, Duration maximumInterval, double multiplier,
                                                 double jitterFraction)
    : fastInterval_(fastInterval), maximumInterval_(maximumInterval), multiplier_(multiplier),
      jitterFraction_(jitterFraction)
{
}

AdaptivePollingSchedule AdaptivePollingSchedule::standard()
{
    return AdaptivePollingSchedule(5s, 60s, 2.0, 0.15);
}

void AdaptivePollingSchedule::recordResult(bool changed) noexcept
{
    unchangedPollCount_ = changed ? 0 : std::min(unchangedPollCount_ + 1, maximumUnchangedPollCount);
}

AdaptivePollingSchedule::Duration AdaptivePollingSchedule::nextInterval(double jitterUnit) const
{
    if (unchangedPollCount_ <= 0) {
        return fastInterval_;
    }
    const auto seconds = [](Duration duration) { return std::chrono::duration<double>(duration).count(); };
    const double maximum = std::max(seconds(maximumInterval_), 0.0);
    // With the standard values the cap takes over at count 4, where 5 × 2^4 = 80 becomes 60.
    const double base = seconds(fastInterval_) * std::pow(multiplier_, static_cast<double>(std::min<std::int64_t>(unchangedPollCount_, 8)));
    const double capped = std::min(base, seconds(maximumInterval_));
    // NaN counts as 0, like any unit below the range.
    const double unit = jitterUnit > 1.0 ? 1.0 : (jitterUnit > 0.0 ? jitterUnit : 0.0);
    // The unit is spread over -1 to 1: a base of 10 gives 8.5 at unit 0 and 11.5 at unit 1.
    const double jittered = std::max(capped * (1.0 + (2.0 * unit - 1.0) * jitterFraction_), 0.0);
    const double value = std::min(jittered, maximum);
    // Written as a negation so that NaN is caught too; llround must not receive a value outside
    // its range.
    if (!(value < static_cast<double>(Duration::max().count()) / 1e9)) {
        return Duration::max();
    }
    return Duration(std::llround(value * 1e9));
}

} // namespace Vantrel
