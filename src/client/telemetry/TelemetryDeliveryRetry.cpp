/*
 * Turns a failed telemetry send into a decision and a wait. statusCode reads an optional HTTP
 * status out of the caught exception, disposition maps that status to an outcome, and the delays
 * prepared by clampedRetryDelays can be waited out with liveRetrySleep. Apart from the constant
 * default ladder, nothing is remembered between calls.
 */
#include "client/telemetry/TelemetryDeliveryRetry.h"

#include "architecture/runtime/Sleep.h"
#include "network/core/NetworkError.h"

#include <cmath>

namespace Vantrel::TelemetryDelivery {

const std::vector<double>& defaultRetryDelays()
{
    // Allocated once and never freed, so the returned reference stays valid even while other
    // statics are being destroyed at exit.
    static const auto* const delays = new std::vector<double>{1, 5, 15, 60};
    return *delays;
}

std::vector<double> clampedRetryDelays(std::vector<double> delays)
{
    // RetryLadder::advance computes size() - 1, so the list it receives must hold at least one
    // delay.
    if (delays.empty()) {
        return defaultRetryDelays();
    }
    for (double& delay : delays) {
        if (std::isnan(delay) || delay < 0) {
            delay = 0;
        }
    }
    return delays;
}

std::chrono::nanoseconds liveRetrySleepDuration(double seconds) noexcept
{
    // Written as a negation so that NaN, which fails every comparison, also ends here instead of
    // reaching the cast.
    if (!(seconds > 0)) {
        return std::chrono::nanoseconds(0);
    }
    constexpr double oneDay = 86'400;
    // Capping comes before the cast because an infinite or huge double has no integer equivalent:
    // 1e300 becomes 86,400 s, which is 86,400,000,000,000 ns.
    const double capped = std::min(seconds, oneDay);
    return std::chrono::nanoseconds(static_cast<std::uint64_t>(capped * 1'000'000'000.0));
}

Architecture::Task<void> liveRetrySleep(double seconds)
{
    co_await Architecture::sleepFor(liveRetrySleepDuration(seconds));
}

std::optional<int> statusCode(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& networkError) {
        if (const std::optional<int> status = networkError.statusCode()) {
            return status;
        }
        // These kinds carry no status themselves, so the wrapped error is searched in turn; a null
        // one ends at the first check.
        if (networkError.isTransport() || networkError.isInterceptor()) {
            return statusCode(networkError.wrappedError());
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

FailureDisposition disposition(std::optional<int> status, bool retriesConflicts) noexcept
{
    if (!status) {
        return FailureDisposition::retry;
    }
    if (*status == 401) {
        return FailureDisposition::blockAuthorization;
    }
    if (*status == 408 || *status == 429 || (*status == 409 && retriesConflicts)) {
        return FailureDisposition::retry;
    }
    // A 409 arrives here when retriesConflicts is false, and is discarded.
    if (*status >= 400 && *status <= 499) {
        return FailureDisposition::discard;
    }
    return FailureDisposition::retry;
}

} // namespace Vantrel::TelemetryDelivery
