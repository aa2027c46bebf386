/*
 * Checks when a failed request is tried again, how long the wait is and what is logged about it.
 * RetryPolicy holds the budget, the evaluator and the back-off with jitter; RetryDecisions adds
 * the request's method, the server's Retry-After header and the log lines;
 * ConditionalResponsePolicy marks requests that expect a 304. Time and chance are passed in, as a
 * fixed now and a jitter closure with a constant result, so the expected delays are exact. Only
 * the cancellation test starts a real sleep.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/coding/CodingError.h"
#include "network/core/URLError.h"
#include "network/retry/RetryAfterDateParser.h"
#include "network/retry/RetryDecisions.h"
#include "network/retry/RetryPolicy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace VantrelNetwork;
using namespace std::chrono_literals;

namespace {

// Base delay 200 ms, maximum 30 s, jitter ratio 0.2, and an evaluator that accepts every error.
// The closure captures the jitter by value because the policy outlives this call.
RetryPolicy policyWithJitter(double jitter, std::int64_t maxRetries = 2)
{
    return RetryPolicy(maxRetries, 200ms, 30s, 0.2, [jitter] { return jitter; },
                       [](const NetworkError&, std::int64_t) { return true; });
}

URLRequest requestWith(std::string method, HTTPHeaders headers = {})
{
    // The query carries a value so that the log tests can see it replaced by REDACTED.
    URLRequest request(URL("https://host/api/items?id=7"));
    request.setHTTPMethod(std::move(method));
    if (!headers.empty()) {
        request.setAllHTTPHeaderFields(std::move(headers));
    }
    return request;
}

// 2024-05-01T12:00:00Z, a Wednesday.
const Date now = Date(std::chrono::seconds(1714564800));

} // namespace

TEST(RetryPolicy, BackOffWithInjectedJitter)
{
    struct Case {
        double jitter;
        std::int64_t attempt;
        Duration expected;
    };
    // The delay doubles from 200 ms with each attempt, is capped at 30 s and then scaled by 0.8 to
    // 1.2 as jitter goes from 0 to 1. Attempt 8 would be 51.2 s, so it is capped to 30 s; jitter 0
    // makes that 24 s, while jitter 1 would make it 36 s and is capped again. Jitter outside 0 to
    // 1 is clamped, and a negative attempt counts as 0.
    const Case cases[] = {
        {0.5, 0, 200ms}, {0.5, 1, 400ms},  {0.5, 2, 800ms},  {0.0, 0, 160ms}, {1.0, 0, 240ms},
        {7.0, 0, 240ms}, {-3.0, 0, 160ms}, {0.5, 8, 30s},    {1.0, 8, 30s},   {0.0, 8, 24s},
        {0.5, -4, 200ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(policyWithJitter(c.jitter).retryDelay(c.attempt), c.expected)
            << "jitter " << c.jitter << " attempt " << c.attempt;
    }
    const RetryPolicy policy = policyWithJitter(0.5);
    // Without jitter, attempt 7 is the last one below the maximum: 200 ms times 128 is 25.6 s.
    EXPECT_EQ(policy.delay(7), 25600ms);
    EXPECT_EQ(policy.delay(8), 30s);
    EXPECT_EQ(policy.delay(1000), 30s);
    // The doubling must not overflow for huge attempt numbers; they stay at the maximum.
    EXPECT_EQ(policy.delay(100000), 30s);
}

TEST(RetryPolicy, ClampsItsArgumentsAndSkipsJitterForZeroDelays)
{
    std::atomic<int> jitterCalls = 0;
    // Each out-of-range argument is pulled to the nearest allowed value: -1 retries to 0, a base
    // of -5 s to zero, a ratio of 1.5 to 1.
    const RetryPolicy policy(-1, -5s, 30s, 1.5, [&] {
        ++jitterCalls;
        return 0.5;
    }, [](const NetworkError&, std::int64_t) { return true; });
    EXPECT_EQ(policy.maxRetries(), 0);
    EXPECT_EQ(policy.baseDelay(), Duration::zero());
    EXPECT_EQ(policy.jitterRatio(), 1.0);
    EXPECT_EQ(policy.retryDelay(0), Duration::zero());
    EXPECT_EQ(policy.retryDelay(5000), Duration::zero());
    // A zero delay stays zero whatever the jitter, so the closure is not called at all.
    EXPECT_EQ(jitterCalls, 0);

    // A maximum below the base makes every delay the maximum.
    EXPECT_EQ(RetryPolicy(1, 5s, 1s, 0.0).retryDelay(0), 1s);
}

TEST(RetryPolicy, BudgetAndEvaluator)
{
    int evaluated = 0;
    const RetryPolicy policy(2, 200ms, 30s, 0.2, [&](const NetworkError&, std::int64_t) {
        ++evaluated;
        return true;
    });
    // Attempts count from 0. With two retries allowed, attempts 0 and 1 may be followed by
    // another, and attempt 2 may not.
    EXPECT_TRUE(policy.shouldRetry(1, NetworkError::unknown()));
    EXPECT_EQ(evaluated, 1);
    EXPECT_FALSE(policy.shouldRetry(2, NetworkError::unknown()));
    EXPECT_EQ(evaluated, 1); // not asked once the budget is spent
    // isRetriable asks only about the error and ignores the budget, so the evaluator runs even for
    // attempt 2.
    EXPECT_TRUE(policy.isRetriable(NetworkError::unknown(), 2));
    EXPECT_EQ(evaluated, 2);
}

TEST(RetryPolicy, DefaultEvaluator)
{
    // Leaving out the fifth and sixth arguments selects the built-in evaluator.
    const RetryPolicy policy(2, 200ms, 30s, 0.2);
    // Among the statuses, 408, 429 and 503 are worth another try, while 501 and 505 are not,
    // although they are 5xx codes too. The outer kind counts as well as the cause: the same
    // time-out is retriable as a transport error but not as an interceptor error.
    const std::pair<NetworkError, bool> cases[] = {
        {NetworkError::badStatus(503, std::nullopt), true},
        {NetworkError::api(429, {true, "slow", std::nullopt, std::nullopt}), true},
        {NetworkError::badStatus(408, std::nullopt), true},
        {NetworkError::badStatus(501, std::nullopt), false},
        {NetworkError::badStatus(505, std::nullopt), false},
        {NetworkError::badStatus(404, std::nullopt), false},
        {NetworkError::api(401, {true, "r", std::nullopt, std::nullopt}), false},
        {NetworkError::transport(URLError(URLError::Code::timedOut)), true},
        {NetworkError::transport(URLError(URLError::Code::networkConnectionLost)), true},
        {NetworkError::transport(URLError(URLError::Code::cannotLoadFromNetwork)), true},
        {NetworkError::transport(URLError(URLError::Code::cancelled)), false},
        {NetworkError::transport(URLError(URLError::Code::secureConnectionFailed)), false},
        {NetworkError::transport(std::make_exception_ptr(std::runtime_error("other domain"))), false},
        {NetworkError::decoding(DecodingError(DecodingError::Kind::dataCorrupted, "", "x")), false},
        {NetworkError::interceptor(URLError(URLError::Code::timedOut)), false},
        {NetworkError::unknown(), false},
        {NetworkError::invalidURL(), false},
    };
    for (const auto& [error, retriable] : cases) {
        EXPECT_EQ(policy.isRetriable(error, 0), retriable) << error.description();
    }
}

TEST(RetryPolicy, SleepEndsEarlyWhenCancelled)
{
    // With an hour as base and maximum and no jitter, the test can only finish soon if cancelling
    // really ends the sleep.
    const RetryPolicy policy(1, 3600s, 3600s, 0.0);
    auto handle = Architecture::spawnDetached(policy.sleep(0));
    handle.cancel();
    EXPECT_THROW(Architecture::blockingWait(handle.value()), Architecture::CancellationError);
}

TEST(RetryDecisions, IdempotencyRule)
{
    // Method names are compared without regard to case. POST and PATCH qualify only with an
    // Idempotency-Key that is not blank, while CONNECT stays excluded even with one. An unlisted
    // method such as PURGE, or a request with no method set, is not retried.
    const std::pair<URLRequest, bool> cases[] = {
        {requestWith("get"), true},
        {requestWith("HEAD"), true},
        {requestWith("PUT"), true},
        {requestWith("DELETE"), true},
        {requestWith("options"), true},
        {requestWith("TRACE"), true},
        {requestWith("POST"), false},
        {requestWith("POST", {{"Idempotency-Key", "  \t"}}), false},
        {requestWith("POST", {{"idempotency-key", "k-1"}}), true},
        {requestWith("PATCH", {{"Idempotency-Key", "k-2"}}), true},
        {requestWith("PATCH"), false},
        {requestWith("CONNECT", {{"Idempotency-Key", "k"}}), false},
        {requestWith("PURGE"), false},
        {URLRequest(URL("https://host/")), false},
    };
    for (const auto& [request, supported] : cases) {
        EXPECT_EQ(RetryDecisions::requestSupportsRetry(request), supported) << request.httpMethod().value_or("<nil>");
    }
}

TEST(RetryDecisions, RetryAfterForms)
{
    struct Case {
        int status;
        const char* header;
        std::optional<Duration> expected;
    };
    // The header counts for 429 and 503 but not for 500. Numbers may have a fraction or exponent
    // and surrounding white space; negative ones are refused, except that "-0" is zero. Dates are
    // measured from now: 12:01:30 less 12:00:00 is 90 s, and a past date gives zero, not nothing.
    // An impossible day or an ISO date gives nothing.
    const Case cases[] = {
        {503, "120", 120s},
        {503, "0", 0s},
        {429, "1.5", 1500ms},
        {429, "1e2", 100s},
        {503, " 10 \r\n", 10s},
        {503, "-0", 0s},
        {503, "-5", std::nullopt},
        {503, "inf", std::nullopt},
        {503, "soon", std::nullopt},
        {503, "", std::nullopt},
        {500, "10", std::nullopt},
        {429, nullptr, std::nullopt},
        {503, "Wed, 01 May 2024 12:01:30 GMT", 90s},
        {503, "Wednesday, 01-May-24 12:01:30 GMT", 90s},
        {503, "Wed May  1 12:01:30 2024", 90s},
        {503, "wed, 01 may 2024 12:01:30 gmt", 90s},
        {503, "Tue, 30 Apr 2024 12:00:00 GMT", 0s},
        {503, "Wed, 31 Feb 2024 12:00:00 GMT", std::nullopt},
        {503, "2024-05-01T12:01:30Z", std::nullopt},
    };
    for (const Case& c : cases) {
        HTTPHeaders headers;
        // A null pointer means the header is missing, which is a different case from a header with
        // empty text.
        if (c.header) {
            headers["retry-after"] = c.header;
        }
        const HTTPURLResponse response(URL("https://host/"), c.status, headers);
        EXPECT_EQ(RetryDecisions::retryAfterDelay(response, now), c.expected)
            << c.status << " " << (c.header ? c.header : "<none>");
    }
    // Two-digit years fall in the century window around now.
    EXPECT_EQ(RetryAfterDateParser::parseDate("Sunday, 06-Nov-94 08:49:37 GMT", now),
              Date(std::chrono::seconds(784111777)));
    // A number too large for any duration is held at the limit instead of overflowing.
    EXPECT_EQ(RetryDecisions::parseRetryAfterDelay("1e300", now), Duration::max());
}

TEST(RetryDecisions, ServerDelayReplacesTheBackOffUpToTheMaximum)
{
    const RetryPolicy policy = policyWithJitter(0.5);
    // Without a server delay the policy's own back-off applies: 200 ms doubled once, with the
    // neutral jitter of 0.5.
    EXPECT_EQ(RetryDecisions::resolvedRetryDelay(policy, 1, std::nullopt), 400ms);
    EXPECT_EQ(RetryDecisions::resolvedRetryDelay(policy, 1, 1s), 1s);
    EXPECT_EQ(RetryDecisions::resolvedRetryDelay(policy, 1, 120s), 30s);
    // Zero from the server is a real answer and means retry at once; it does not fall back to the
    // computed delay.
    EXPECT_EQ(RetryDecisions::resolvedRetryDelay(policy, 1, 0s), 0s);
    // An oversized Retry-After number arrives as this limit value and must end at the maximum like
    // any other long delay.
    EXPECT_EQ(RetryDecisions::resolvedRetryDelay(policy, 1, Duration::max()), 30s);
}

TEST(RetryDecisions, LogLines)
{
    const URLRequest request = requestWith("GET");
    const NetworkError timeout = NetworkError::transport(URLError(URLError::Code::timedOut));
    const NetworkError status = NetworkError::badStatus(503, std::nullopt);

    // The attempt passed in counts from 0 and the logged one from 1, so attempt 0 prints as
    // attempt=1 next_attempt=2.
    EXPECT_EQ(RetryDecisions::retryScheduledLogMessage(request, timeout, 0, 200ms),
              R"(retry_scheduled attempt=1 next_attempt=2 delay=0.200s request="GET https://host/api/items?id=REDACTED" error="transport[NSURLErrorDomain:-1001]")");
    EXPECT_EQ(RetryDecisions::retrySkippedNonIdempotentLogMessage(requestWith("POST"), status, 0),
              R"(retry_skipped_non_idempotent attempt=1 request="POST https://host/api/items?id=REDACTED" error="bad_status[503]")");
    // Elapsed seconds are rounded to three decimals, so 1.23456 prints as 1.235. Attempt 2 is the
    // third try, hence attempts=3.
    EXPECT_EQ(RetryDecisions::retryLimitReachedLogMessage(request, status, 2, 1.23456),
              R"(retry_limit_reached attempts=3 elapsed=1.235s request="GET https://host/api/items?id=REDACTED" error="bad_status[503]")");
    // A negative elapsed time is shown as zero.
    EXPECT_EQ(RetryDecisions::retryLimitReachedLogMessage(request, status, 2, -4), 
              R"(retry_limit_reached attempts=3 elapsed=0.000s request="GET https://host/api/items?id=REDACTED" error="bad_status[503]")");
    // A default-constructed request has neither method nor URL, and each prints as a placeholder.
    EXPECT_EQ(RetryDecisions::terminalFailureLogMessage(URLRequest(), NetworkError::invalidURL(), 0),
              R"(request_failed attempt=1 request="<nil> <nil>" error="invalid_url")");
    EXPECT_EQ(RetryDecisions::notModifiedLogMessage(RetryDecisions::requestLogContext(request)),
              R"(request_not_modified request="GET https://host/api/items?id=REDACTED")");
    // Unlike the attempt arguments above, this number is printed as given.
    EXPECT_EQ(RetryDecisions::unauthorizedRecoverySucceededLogMessage(2, RetryDecisions::requestLogContext(request)),
              R"(unauthorized_recovery_succeeded attempts=2 request="GET https://host/api/items?id=REDACTED")");

    // The context names the kind of error with its status, or with domain and code. The message
    // texts given to the errors are left out.
    const std::pair<NetworkError, const char*> contexts[] = {
        {NetworkError::api(429, {true, "r", std::nullopt, std::nullopt}), "api[429]"},
        {NetworkError::decoding(DecodingError(DecodingError::Kind::keyNotFound, "a", "b")), "decoding[NSCocoaErrorDomain:4865]"},
        {NetworkError::interceptor(std::make_exception_ptr(std::runtime_error("x"))), "interceptor[std::exception:0]"},
        {NetworkError::retryLimitReached(), "retry_limit_reached"},
        {NetworkError::unknown(), "unknown"},
    };
    for (const auto& [error, text] : contexts) {
        EXPECT_EQ(RetryDecisions::errorLogContext(error), text);
    }
    EXPECT_EQ(RetryDecisions::formattedDelay(1234567us), "1.235s");
}

TEST(ConditionalResponsePolicy, MarksAndRecognisesExpected304s)
{
    struct Case {
        std::optional<std::string> method;
        std::optional<bool> mark;
        HTTPHeaders headers;
        bool expected;
    };
    // A 304 is expected only when three things hold together: the method is GET or HEAD in any
    // letter case, the mark is true, and at least one of If-None-Match and If-Modified-Since is
    // not blank.
    const Case cases[] = {
        {"GET", true, {{"If-None-Match", "\"r1\""}}, true},
        {"HEAD", true, {{"if-modified-since", "Wed, 01 May 2024 12:00:00 GMT"}}, true},
        {"get", true, {{"If-None-Match", "\"r1\""}}, true},
        {"POST", true, {{"If-None-Match", "\"r1\""}}, false},
        {"DELETE", true, {{"If-None-Match", "\"r1\""}}, false},
        {"GET", true, {}, false},
        {"GET", true, {{"If-None-Match", "  "}, {"If-Modified-Since", "\t"}}, false},
        {"GET", false, {{"If-None-Match", "\"r1\""}}, false},
        {"GET", std::nullopt, {{"If-None-Match", "\"r1\""}}, false},
        {std::nullopt, true, {{"If-None-Match", "\"r1\""}}, false},
    };
    for (const Case& c : cases) {
        URLRequest request(URL("https://host/p"));
        request.setHTTPMethod(c.method);
        request.setAllHTTPHeaderFields(c.headers);
        // An unset mark means configure is not called, which must give the same answer as a mark
        // of false.
        if (c.mark) {
            ConditionalResponsePolicy::configure(request, *c.mark);
        }
        EXPECT_EQ(ConditionalResponsePolicy::handlesNotModifiedResponse(request), c.expected)
            << c.method.value_or("<nil>");
        // In the row without headers, the list that was set reads back as present but empty, not
        // as absent.
        EXPECT_EQ(request.allHTTPHeaderFields(), std::optional<HTTPHeaders>(c.headers)); // headers untouched
    }

    URLRequest request = requestWith("GET", {{"If-None-Match", "\"r1\""}});
    ConditionalResponsePolicy::configure(request, true);
    ConditionalResponsePolicy::configure(request, false);
    EXPECT_FALSE(ConditionalResponsePolicy::handlesNotModifiedResponse(request)); // the last mark counts
    // Writes the property directly, past configure. Properties are typed, so the text "true" does
    // not count as the boolean.
    request.setProperty(std::string(ConditionalResponsePolicy::propertyKey), std::string("true"));
    EXPECT_FALSE(ConditionalResponsePolicy::handlesNotModifiedResponse(request)); // not a boolean
}
