/*
 * Decides whether a failure is worth another send and how long to wait before it. The constructors
 * lead to one that brings the numbers into range, and the const methods rely on those ranges
 * without checking again. For the wait, `sleep` calls `retryDelay`, which takes the exponential
 * value from `delay` and spreads it by the jitter; both results pass through `cappedDelay`.
 */
#include "network/retry/RetryPolicy.h"

#include "architecture/runtime/Sleep.h"
#include "network/core/HTTPStatus.h"
#include "network/core/URLError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace VantrelNetwork {

namespace {

/// A uniform double in [0, 1], both ends included: an integer in [0, 2^53] times 2^-53.
double systemJitter()
{
    // One engine per thread, seeded on first use, so concurrent callers share no state and need no
    // lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::uint64_t> distribution(0, std::uint64_t{1} << 53);
    return static_cast<double>(distribution(engine)) * 0x1p-53;
}

// URL-loading failures that are usually transient.
constexpr std::array<std::int64_t, 11> retriableTransportCodes = {
    -1001, // timedOut
    -1003, // cannotFindHost
    -1004, // cannotConnectToHost
    -1005, // networkConnectionLost
    -1006, // dnsLookupFailed
    -1008, // resourceUnavailable
    -1009, // notConnectedToInternet
    -1018, // internationalRoamingOff
    -1019, // callIsActive
    -1020, // dataNotAllowed
    -2000, // cannotLoadFromNetwork
};

} // namespace

// A NaN jitter ratio fails both comparisons and becomes 0, which turns the jitter off.
RetryPolicy::RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio,
                         JitterSource jitterSource, Evaluator shouldRetry)
    : maxRetries_(std::max<std::int64_t>(maxRetries, 0)),
      baseDelay_(delay < Duration::zero() ? Duration::zero() : delay),
      maxDelay_(maxDelay < Duration::zero() ? Duration::zero() : maxDelay),
      jitterRatio_(jitterRatio > 1 ? 1.0 : (jitterRatio > 0 ? jitterRatio : 0.0)),
      evaluator_(std::move(shouldRetry)),
      jitterSource_(std::move(jitterSource))
{
}

RetryPolicy::RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio,
                         Evaluator shouldRetry)
    : RetryPolicy(maxRetries, delay, maxDelay, jitterRatio, systemJitter, std::move(shouldRetry))
{
}

RetryPolicy::RetryPolicy(std::int64_t maxRetries, Duration delay, Duration maxDelay, double jitterRatio)
    : RetryPolicy(maxRetries, delay, maxDelay, jitterRatio, systemJitter, defaultShouldRetry)
{
}

bool RetryPolicy::shouldRetry(std::int64_t attempt, const NetworkError& error) const
{
    // With `maxRetries_` at 3, attempts 0, 1 and 2 may be retried and 3 may not, which makes four
    // sends at most.
    return attempt < maxRetries_ && evaluator_(error, attempt);
}

bool RetryPolicy::isRetriable(const NetworkError& error, std::int64_t attempt) const { return evaluator_(error, attempt); }

Duration RetryPolicy::cappedDelay(double seconds) const noexcept
{
    // The cap is applied while the value is still a double, so a huge or infinite back-off is
    // never converted to a `Duration`.
    const double capped = std::min(seconds, secondsValue(maxDelay_));
    return durationFromSeconds(capped > 0 ? capped : 0.0); // NaN counts as 0
}

Duration RetryPolicy::delay(std::int64_t attempt) const
{
    const double exponent = static_cast<double>(std::max<std::int64_t>(attempt, 0));
    const double base = secondsValue(baseDelay_);
    // A base of 0.2 s at attempt 3 gives 0.2 × 8 = 1.6 s. For very large attempts `pow` returns
    // infinity, which the cap reduces to the maximum; the test on `base` avoids multiplying zero
    // by infinity.
    return cappedDelay(base > 0 ? base * std::pow(2.0, exponent) : 0.0);
}

Duration RetryPolicy::retryDelay(std::int64_t attempt) const
{
    const Duration backOff = delay(attempt);
    if (backOff <= Duration::zero() || jitterRatio_ <= 0) {
        return backOff;
    }
    // Without a source the midpoint 0.5 is used, which gives a factor of exactly 1.
    double u = jitterSource_ ? jitterSource_() : 0.5;
    u = u > 1 ? 1.0 : (u > 0 ? u : 0.0); // NaN counts as 0
    // Maps `u` to the range 1 ± ratio: with a ratio of 0.2, 0 gives 0.8 and 1 gives 1.2. The
    // factor can exceed 1, so the cap is needed again: 10 s × 1.2 under a maximum of 10 s stays 10
    // s.
    const double factor = std::max(0.0, 1 + jitterRatio_ * (2 * u - 1));
    return cappedDelay(secondsValue(scaled(backOff, factor)));
}

Architecture::Task<void> RetryPolicy::sleep(std::int64_t attempt) const
{
    // Draws its own jitter, so the wait can differ from the result of a separate `retryDelay`
    // call.
    co_await Architecture::sleepFor(retryDelay(attempt));
}

bool RetryPolicy::isRetriableTransportError(const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    // Codes have meaning only within their domain; the same number from another domain must not
    // match the table.
    if (info.domain != URLError::errorDomain) {
        return false;
    }
    return std::find(retriableTransportCodes.begin(), retriableTransportCodes.end(), info.code) !=
           retriableTransportCodes.end();
}

bool RetryPolicy::defaultShouldRetry(const NetworkError& error, std::int64_t)
{
    // Transport failures are judged by code alone, others by status; an error with neither is not
    // retried.
    if (const auto* transport = error.asTransport()) {
        return isRetriableTransportError(transport->error);
    }
    if (const std::optional<int> status = error.statusCode()) {
        return HTTPStatus(*status).isRetriableError();
    }
    return false;
}

} // namespace VantrelNetwork
