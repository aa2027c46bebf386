/*
 * Holds the stateless rules for repeating a request and choosing the wait, and builds the log
 * lines that report the outcome. A response's header goes through `retryAfterDelay` and
 * `parseRetryAfterDelay`; the optional result then goes to `resolvedRetryDelay`, which caps it or
 * falls back to the policy's back-off. The log lines share one layout, an event name followed by
 * key=value fields. URLs pass through `redactedForLogging`, and errors are reduced to a kind with
 * a domain and code or a status, so an error's own message text is not written.
 */
#include "network/retry/RetryDecisions.h"

#include "network/logging/URLRedaction.h"
#include "network/retry/RetryAfterDateParser.h"
#include "network/support/Text.h"

#include <charconv>
#include <cmath>

namespace VantrelNetwork {

namespace {

/// Fixed notation with three decimals, independent of the process locale.
std::string threeDecimals(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    // Fixed notation of a very large double can need over 300 digits; a value that does not fit
    // the 64 characters is printed as zero. `to_chars` writes no terminator, which is why the
    // string is built from the pointer range.
    if (result.ec != std::errc()) {
        return "0.000";
    }
    return std::string(buffer, result.ptr);
}

std::string bracketed(const char* name, const std::exception_ptr& error)
{
    const Architecture::ErrorInfo info = Architecture::errorInfo(error);
    return std::string(name) + "[" + info.domain + ":" + std::to_string(info.code) + "]";
}

// Begins with a space, as `errorPart` does, so that the parts can be appended directly to the
// preceding field.
std::string requestPart(const URLRequest& request)
{
    return " request=\"" + RetryDecisions::requestLogContext(request) + "\"";
}

std::string errorPart(const NetworkError& error) { return " error=\"" + RetryDecisions::errorLogContext(error) + "\""; }

} // namespace

bool RetryDecisions::hasIdempotencyKey(const URLRequest& request)
{
    const std::optional<std::string> key = request.headerValue("Idempotency-Key");
    // A key made only of whitespace counts as missing.
    return key && !Text::trimmingWhitespaceAndNewlines(*key).empty();
}

bool RetryDecisions::requestSupportsRetry(const URLRequest& request)
{
    if (!request.httpMethod()) {
        return false;
    }
    // The comparison is made in upper case, so "post" still needs a key and "get" is still
    // repeatable.
    const std::string method = Text::asciiUppercased(*request.httpMethod());
    if (method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS" ||
        method == "TRACE") {
        return true;
    }
    // Repeating these could carry out the operation twice, so the request must bring a key by
    // which a server can recognise the repeat.
    if (method == "POST" || method == "PATCH") {
        return hasIdempotencyKey(request);
    }
    return false;
}

std::optional<Duration> RetryDecisions::retryAfterDelay(const HTTPURLResponse& response, Date now)
{
    // For other statuses the header is ignored, and the absent result lets the policy's own
    // back-off apply.
    if (response.statusCode() != 429 && response.statusCode() != 503) {
        return std::nullopt;
    }
    const std::optional<std::string> header = response.headerValue("Retry-After");
    if (!header) {
        return std::nullopt;
    }
    // A view into `header`, which therefore has to stay alive until the parsing below returns.
    const std::string_view trimmed = Text::trimmingWhitespaceAndNewlines(*header);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return parseRetryAfterDelay(trimmed, now);
}

std::optional<Duration> RetryDecisions::parseRetryAfterDelay(std::string_view text, Date now)
{
    // Seconds are tried first, so "120" gives two minutes. A negative or non-finite number drops
    // through to the date parser, whose forms all begin with a day name, so the result is absent.
    if (const std::optional<double> seconds = Text::parseDouble(text); seconds && std::isfinite(*seconds) && *seconds >= 0) {
        return durationFromSeconds(*seconds);
    }
    return RetryAfterDateParser::parseDateDelay(text, now);
}

Duration RetryDecisions::cappedRetryDelay(Duration delay, Duration maxDelay) noexcept
{
    // Both values are raised to zero before the minimum is taken, so the result is never negative.
    // A delay of 90 s under a cap of 30 s gives 30 s; a negative cap gives zero.
    return std::min(std::max(delay, Duration::zero()), std::max(maxDelay, Duration::zero()));
}

Duration RetryDecisions::resolvedRetryDelay(const RetryPolicy& policy, std::int64_t attempt,
                                            std::optional<Duration> serverSuggestedRetryDelay)
{
    // What counts is that a value is present, not its size: a suggested delay of zero means an
    // immediate retry and does not fall back to the back-off. `attempt` has no effect on this
    // branch.
    if (serverSuggestedRetryDelay) {
        return cappedRetryDelay(*serverSuggestedRetryDelay, policy.maxDelay());
    }
    return policy.retryDelay(attempt);
}

std::string RetryDecisions::requestLogContext(const URLRequest& request)
{
    return request.httpMethod().value_or("<nil>") + " " +
           (request.url() ? redactedForLogging(*request.url()) : std::string("<nil>"));
}

std::string RetryDecisions::errorLogContext(const NetworkError& error)
{
    // One overload for each kind of error and no catch-all, so a new alternative in the variant
    // without a matching overload here stops the build.
    struct Context {
        std::string operator()(const NetworkError::Transport& c) const { return bracketed("transport", c.error); }
        std::string operator()(const NetworkError::BadStatus& c) const
        {
            return "bad_status[" + std::to_string(c.statusCode) + "]";
        }
        std::string operator()(const NetworkError::API& c) const { return "api[" + std::to_string(c.statusCode) + "]"; }
        std::string operator()(const NetworkError::Decoding& c) const { return bracketed("decoding", c.error); }
        std::string operator()(const NetworkError::Interceptor& c) const { return bracketed("interceptor", c.error); }
        std::string operator()(const NetworkError::InvalidURL&) const { return "invalid_url"; }
        std::string operator()(const NetworkError::RetryLimitReached&) const { return "retry_limit_reached"; }
        std::string operator()(const NetworkError::Unknown&) const { return "unknown"; }
    };
    return std::visit(Context{}, error.value());
}

std::string RetryDecisions::formattedDelay(Duration delay) { return threeDecimals(secondsValue(delay)) + "s"; }

std::string RetryDecisions::retryScheduledLogMessage(const URLRequest& request, const NetworkError& error,
                                                     std::int64_t attempt, Duration delay)
{
    // `attempt` counts retries from 0, so the first failure prints "attempt=1 next_attempt=2".
    return "retry_scheduled attempt=" + std::to_string(attempt + 1) + " next_attempt=" + std::to_string(attempt + 2) +
           " delay=" + formattedDelay(delay) + requestPart(request) + errorPart(error);
}

std::string RetryDecisions::retrySkippedNonIdempotentLogMessage(const URLRequest& request, const NetworkError& error,
                                                                std::int64_t attempt)
{
    return "retry_skipped_non_idempotent attempt=" + std::to_string(attempt + 1) + requestPart(request) +
           errorPart(error);
}

std::string RetryDecisions::retryLimitReachedLogMessage(const URLRequest& request, const NetworkError& error,
                                                        std::int64_t attempt, double elapsedSeconds)
{
    // Prints the total number of sends: three retries already made plus the first send give
    // "attempts=4". The comparison also turns a NaN time into 0.
    return "retry_limit_reached attempts=" + std::to_string(attempt + 1) +
           " elapsed=" + threeDecimals(elapsedSeconds > 0 ? elapsedSeconds : 0.0) + "s" + requestPart(request) +
           errorPart(error);
}

std::string RetryDecisions::terminalFailureLogMessage(const URLRequest& request, const NetworkError& error,
                                                      std::int64_t attempt)
{
    return "request_failed attempt=" + std::to_string(attempt + 1) + requestPart(request) + errorPart(error);
}

// The context is written as given, so it must already be redacted, as the text from
// `requestLogContext` is.
std::string RetryDecisions::notModifiedLogMessage(const std::string& requestContext)
{
    return "request_not_modified request=\"" + requestContext + "\"";
}

std::string RetryDecisions::unauthorizedRecoverySucceededLogMessage(std::int64_t transferCount,
                                                                    const std::string& requestContext)
{
    // `transferCount` is already a total, so it is printed without the plus 1 used for `attempt`.
    return "unauthorized_recovery_succeeded attempts=" + std::to_string(transferCount) + " request=\"" +
           requestContext + "\"";
}

} // namespace VantrelNetwork
