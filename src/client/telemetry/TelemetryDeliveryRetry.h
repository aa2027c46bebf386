#pragma once

// The parts both telemetry channels (error reports and session telemetry batches) use to
// deliver with retries: the ladder of delays, the live sleep between attempts, the status read
// out of a send failure and the rule that turns it into retry, discard or an authorization hold.

#include "architecture/runtime/Task.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace Vantrel::TelemetryDelivery {

/// Seconds to wait; may fail (it does when the waiting task is cancelled).
using RetrySleeper = std::function<Architecture::Task<void>(double seconds)>;

/// 1, 5, 15 and 60 seconds.
const std::vector<double>& defaultRetryDelays();

/// Negative or not-a-number delays become 0, order kept; an empty list becomes the default.
std::vector<double> clampedRetryDelays(std::vector<double> delays);

/// How long `liveRetrySleep` waits: 0 for 0 or less (or not a number), else the delay capped at
/// one day.
std::chrono::nanoseconds liveRetrySleepDuration(double seconds) noexcept;
/// The default sleeper: a cancellable sleep on the continuous clock.
Architecture::Task<void> liveRetrySleep(double seconds);

/// The position on a retry ladder: each step takes the next delay and stays on the last one.
class RetryLadder {
public:
    explicit RetryLadder(std::vector<double> delays) : delays_(clampedRetryDelays(std::move(delays))) {}

    /// The delay of the next retry; moves one step up (never past the last).
    double advance() noexcept
    {
        const std::size_t last = delays_.size() - 1;
        const double delay = delays_[std::min(attempt_, last)];
        attempt_ = std::min(attempt_ + 1, last);
        return delay;
    }
    void reset() noexcept { attempt_ = 0; }
    std::size_t attempt() const noexcept { return attempt_; }
    const std::vector<double>& delays() const noexcept { return delays_; }

private:
    std::vector<double> delays_;
    std::size_t attempt_ = 0;
};

enum class FailureDisposition { retry, discard, blockAuthorization };

/// The HTTP status of a send failure: `badStatus` and `api` give theirs, `transport` and
/// `interceptor` that of the error they wrap; anything else none.
std::optional<int> statusCode(const std::exception_ptr& error) noexcept;

/// No status: retry. 401: hold back until the authorization changes. 408, 429 (and 409 when
/// `retriesConflicts`): retry. Other 4xx: discard. Anything else: retry.
FailureDisposition disposition(std::optional<int> status, bool retriesConflicts) noexcept;

} // namespace Vantrel::TelemetryDelivery
