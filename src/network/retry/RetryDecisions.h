#pragma once

#include "network/coding/JsonReader.h"
#include "network/core/NetworkError.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"
#include "network/retry/RetryPolicy.h"
#include "network/support/Duration.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

/// The rules a client applies around its retry policy: which requests may be repeated, how a
/// "Retry-After" header replaces the back-off, and the text of the retry and failure lines.
/// "attempt" is the number of retries already performed; lines print it plus 1.
class RetryDecisions {
public:
    RetryDecisions() = delete;

    /// GET, HEAD, PUT, DELETE, OPTIONS and TRACE (any letter case) may be repeated; POST and
    /// PATCH only with a non-blank "Idempotency-Key"; anything else, or no method, may not.
    static bool requestSupportsRetry(const URLRequest& request);
    static bool hasIdempotencyKey(const URLRequest& request);

    /// The server's suggested delay: only for 429 and 503, from a "Retry-After" header.
    static std::optional<Duration> retryAfterDelay(const HTTPURLResponse& response, Date now);
    /// A non-negative number of seconds (fraction kept), else one of the three HTTP-date forms.
    static std::optional<Duration> parseRetryAfterDelay(std::string_view text, Date now);

    /// The server's delay capped at the policy's maximum when there is one (no doubling, no
    /// jitter), else the policy's `retryDelay(attempt)`.
    static Duration resolvedRetryDelay(const RetryPolicy& policy, std::int64_t attempt,
                                       std::optional<Duration> serverSuggestedRetryDelay);
    static Duration cappedRetryDelay(Duration delay, Duration maxDelay) noexcept;

    /// "GET https://host/api/movies/42?locale=REDACTED" ("<nil>" for a missing method or URL).
    static std::string requestLogContext(const URLRequest& request);
    /// "transport[NSURLErrorDomain:-1001]", "bad_status[503]", "api[429]", "invalid_url", ...
    static std::string errorLogContext(const NetworkError& error);
    /// "0.200s".
    static std::string formattedDelay(Duration delay);

    static std::string retryScheduledLogMessage(const URLRequest& request, const NetworkError& error,
                                                std::int64_t attempt, Duration delay);
    static std::string retrySkippedNonIdempotentLogMessage(const URLRequest& request, const NetworkError& error,
                                                           std::int64_t attempt);
    /// `elapsedSeconds` from the start of the send call; a negative value prints as 0.
    static std::string retryLimitReachedLogMessage(const URLRequest& request, const NetworkError& error,
                                                   std::int64_t attempt, double elapsedSeconds);
    static std::string terminalFailureLogMessage(const URLRequest& request, const NetworkError& error,
                                                 std::int64_t attempt);
    /// The not-modified and recovery lines take the request context worked out beforehand.
    static std::string notModifiedLogMessage(const std::string& requestContext);
    static std::string unauthorizedRecoverySucceededLogMessage(std::int64_t transferCount,
                                                               const std::string& requestContext);
};

} // namespace VantrelNetwork
