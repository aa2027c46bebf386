#pragma once

#include "architecture/core/Clock.h"

#include <cstddef>
#include <map>
#include <mutex>

namespace Architecture {

/// A clock for tests whose sleepers really wait until the test moves time past their
/// deadline. `advance` wakes every sleeper whose deadline has come, earliest first (ties in
/// the order they began to sleep). A sleep of zero or less returns at once; cancelling a
/// sleeper ends its wait with `CancellationError`. Time stops at the last instant instead of
/// wrapping around, and a sleep that would end there (`Duration::max()`) ends only when
/// cancelled. Safe to use from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date{});

    Task<Date> now() override;
    Task<void> sleep(Duration duration) override;
    using Clock::sleep;

    /// Moves time forward and wakes the sleepers that are due.
    void advance(Duration duration);
    /// The current time, read synchronously.
    Date currentDate() const;
    /// How many tasks are sleeping now.
    std::size_t sleeperCount() const;

private:
    mutable std::mutex mutex_;
    Date now_;
    std::uint64_t lastSequence_ = 0;
    std::map<std::pair<Date, std::uint64_t>, std::function<void(bool)>> sleepers_;
};

} // namespace Architecture
