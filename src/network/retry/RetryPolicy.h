#pragma once

#include "architecture/runtime/Task.h"
#include "network/core/NetworkError.h"
#include "network/support/Duration.h"

#include <cstdint>
#include <functional>

namespace VantrelNetwork {

/// Whether a failed request is sent again and how long the client waits first: a retry
/// budget, an exponential back-off with a cap, a multiplicative jitter, and an evaluator that
/// says which errors are worth another attempt. Immutable; usable from any thread.
///
/// "attempt" is always the number of retries already performed (0 after the first failure).
class RetryPolicy {
public:
    using Evaluator = std::function<bool(const NetworkError& error, std::int64_t attempt)>;
    /// A value in [0, 1]; values outside are clamped.
    using JitterSource = std::function<double()>;

    /// Negative retries and delays count as 0; the jitter ratio is held in [0, 1].
    RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio,
                JitterSource jitterSource, Evaluator shouldRetry);
    /// Jitter from the system random generator.
    RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio, Evaluator shouldRetry);
    /// The default evaluator: transient transport failures and the statuses 408, 429, 500,
    /// 502, 503 and 504.
    RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio);

    std::int64_t maxRetries() const noexcept { return maxRetries_; }
    Duration baseDelay() const noexcept { return baseDelay_; }
    Duration maxDelay() const noexcept { return maxDelay_; }
    double jitterRatio() const noexcept { return jitterRatio_; }

    /// attempt < maxRetries and the evaluator agrees (it is not asked once the budget is spent).
    bool shouldRetry(std::int64_t attempt, const NetworkError& error) const;
    /// The evaluator's answer alone, whatever the budget.
    bool isRetriable(const NetworkError& error, std::int64_t attempt) const;

    /// Base delay × 2^attempt, capped at the maximum, without jitter.
    Duration delay(std::int64_t attempt) const;
    /// The back-off delay spread by the jitter, then capped at the maximum.
    Duration retryDelay(std::int64_t attempt) const;
    /// Sleeps `retryDelay(attempt)` on the continuous clock; fails with `CancellationError`
    /// when the task is cancelled meanwhile.
    Architecture::Task<void> sleep(std::int64_t attempt) const;

private:
    static bool defaultShouldRetry(const NetworkError& error, std::int64_t attempt);
    static bool isRetriableTransportError(const std::exception_ptr& error);
    Duration cappedDelay(double seconds) const noexcept;

    std::int64_t maxRetries_;
    Duration baseDelay_;
    Duration maxDelay_;
    double jitterRatio_;
    Evaluator evaluator_;
    JitterSource jitterSource_;
};

} // namespace VantrelNetwork
