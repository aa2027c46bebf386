#pragma once

#include "architecture/core/Clock.h"

#include <chrono>
#include <cstdint>

namespace Vantrel {

/// The back-off rule of every poller in the client: poll quickly while results change, back
/// off exponentially with jitter while they stay the same. A value owned and mutated by its
/// poller alone (no locking).
///
/// Every poller uses 5 s fast, 60 s maximum, multiplier 2 and jitter fraction 0.15: the
/// nominal intervals are 5 s after a change, then 10, 20, 40 and 60 s, with jitter within
/// 8.5–11.5, 17–23, 34–46 and 51–60 s. An interval never exceeds the maximum.
class AdaptivePollingSchedule {
public:
    using Duration = Architecture::Duration;

    /// Unchanged polls in a row are counted up to this many.
    static constexpr std::int64_t maximumUnchangedPollCount = 12;

    AdaptivePollingSchedule(Duration fastInterval, Duration maximumInterval, double multiplier, double jitterFraction);
    /// The schedule every poller uses: 5 s, 60 s, 2, 0.15.
    static AdaptivePollingSchedule standard();

    /// At the start of a polling run: the next interval is the fast one again.
    void reset() noexcept { unchangedPollCount_ = 0; }
    /// After each poll: a change resets the count, no change raises it (up to 12).
    void recordResult(bool changed) noexcept;
    /// How long to wait before the next poll. `jitterUnit` is drawn uniformly from 0…1 by the
    /// caller and clamped to that range. With no unchanged poll, exactly the fast interval.
    Duration nextInterval(double jitterUnit) const;

    Duration fastInterval() const noexcept { return fastInterval_; }
    Duration maximumInterval() const noexcept { return maximumInterval_; }
    double multiplier() const noexcept { return multiplier_; }
    double jitterFraction() const noexcept { return jitterFraction_; }
    std::int64_t unchangedPollCount() const noexcept { return unchangedPollCount_; }

    bool operator==(const AdaptivePollingSchedule&) const = default;

private:
    Duration fastInterval_;
    Duration maximumInterval_;
    double multiplier_;
    double jitterFraction_;
    std::int64_t unchangedPollCount_ = 0;
};

} // namespace Vantrel
