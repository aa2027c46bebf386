/*
 * Checks the two steps between a finished network task and a telemetry submission.
 * ApplicationNetworkTelemetryPolicy::event turns a metric into an event with a name, screen,
 * target and diagnostics, or into nothing for a telemetry request.
 * ApplicationNetworkTelemetryLimiter then decides by name, screen, duration and time whether an
 * event may go out. The limiter remembers what it has counted, so the order of calls in its tests
 * matters, and each expectation builds on the calls before it.
 */
#include "client/networking/ApplicationNetworkTelemetry.h"

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Gives a complete baseline that the tests then change field by field. An empty status stands for
// a task that got no HTTP response.
ApplicationNetworkTaskMetric metric(std::optional<std::int64_t> status)
{
    ApplicationNetworkTaskMetric metric;
    metric.method = "GET";
    metric.endpoint = "https://h.example/api/movies/:id";
    metric.telemetryEndpoint = "api_movies_id";
    metric.statusCode = status;
    metric.taskDurationMilliseconds = 42;
    metric.transactionCount = 1;
    metric.responseBodyBytes = 512;
    return metric;
}

TEST(ApplicationNetworkTelemetryPolicyTest, NameOutcomeScreenAndTarget)
{
    struct Case {
        const char* label;
        std::optional<std::int64_t> status;
        // A 304 is a success only when the request says it handles that answer; otherwise it
        // counts as an HTTP error.
        bool handlesNotModified;
        // Code and domain are judged together: -999 means cancelled in the "url" domain, but is a
        // plain transport error in "unknown".
        std::optional<std::int64_t> errorCode;
        std::optional<std::string> errorDomain;
        // Changes the event's name but not its outcome: a 404 is still "http_error".
        bool enrichment;
        const char* name;
        const char* outcome;
    };
    const Case cases[] = {
        {"200", 200, false, {}, {}, false, "network_request_succeeded", "succeeded"},
        {"404", 404, false, {}, {}, false, "network_request_failed", "http_error"},
        {"handled 304", 304, true, {}, {}, false, "network_request_succeeded", "succeeded"},
        {"unhandled 304", 304, false, {}, {}, false, "network_request_failed", "http_error"},
        {"cancelled", {}, false, -999, "url", false, "network_request_cancelled", "cancelled"},
        {"task cancelled", {}, false, 1, "cancellation", false, "network_request_cancelled", "cancelled"},
        {"-999 elsewhere", {}, false, -999, "unknown", false, "network_request_failed", "transport_error"},
        {"nothing", {}, false, {}, {}, false, "network_request_failed", "transport_error"},
        {"enrichment", 404, false, {}, {}, true, "network_request_metrics", "http_error"},
    };
    for (const Case& c : cases) {
        ApplicationNetworkTaskMetric m = metric(c.status);
        m.handlesNotModifiedResponse = c.handlesNotModified;
        m.errorCode = c.errorCode;
        m.errorDomain = c.errorDomain;
        m.isMetricsEnrichment = c.enrichment;
        const auto event = ApplicationNetworkTelemetryPolicy::event(m);
        ASSERT_TRUE(event) << c.label;
        EXPECT_EQ(event->name, c.name) << c.label;
        EXPECT_EQ(event->diagnostics[Field::outcome], Value::category(c.outcome)) << c.label;
        // Underscores inside the endpoint token become hyphens, so "_" is left to separate the
        // prefix, the method and the endpoint.
        EXPECT_EQ(event->screen, "net_get_api-movies-id") << c.label;
    }

    // Without a status the target says "sc0", and figures that were not set also show as 0. An
    // empty protocol list gives "p-unknown".
    ApplicationNetworkTaskMetric failed = metric(std::nullopt);
    EXPECT_EQ(ApplicationNetworkTelemetryPolicy::event(failed)->target,
              "sc0_d42_fb0_n0_c0_t0_x0_r0_tc1_rd0_u0_b512_p-unknown");
    failed.protocols = {"h2", "spdy/3.1"};
    // A negative duration is written as 0 in the target, while the event's own duration field
    // keeps -5.
    failed.taskDurationMilliseconds = -5;
    // Too large for the target, which stops at ten digits: 9999999999.
    failed.responseBodyBytes = 99'999'999'999;
    const auto event = ApplicationNetworkTelemetryPolicy::event(failed);
    EXPECT_EQ(event->target, "sc0_d0_fb0_n0_c0_t0_x0_r0_tc1_rd0_u0_b9999999999_p-h2-spdy-3.1");
    EXPECT_EQ(event->durationMilliseconds, -5);

    ApplicationNetworkTaskMetric telemetry = metric(200);
    // The metric is otherwise an ordinary success, so the flag alone suppresses the event. Without
    // this, reporting a telemetry upload would itself produce more telemetry.
    telemetry.isTelemetryRequest = true;
    EXPECT_FALSE(ApplicationNetworkTelemetryPolicy::event(telemetry));
}

TEST(ApplicationNetworkTelemetryPolicyTest, DiagnosticsCarryFiguresAndIdentifiers)
{
    ApplicationNetworkTaskMetric m = metric(503);
    // This flag is what makes the source read "task_completion" below.
    m.isTaskMetricFallback = true;
    m.transportGeneration = 7;
    m.requestID = boost::uuids::uuid{{1}};
    // Set together with status 503 to show that the diagnostics carry both figures.
    m.errorCode = -1001;
    m.errorDomain = "url";
    const auto event = ApplicationNetworkTelemetryPolicy::event(m);
    ASSERT_TRUE(event);
    const auto& d = event->diagnostics;
    EXPECT_EQ(d[Field::phase], Value::category("ended"));
    EXPECT_EQ(d[Field::source], Value::category("task_completion"));
    EXPECT_EQ(d[Field::durationMilliseconds], Value::number(42));
    EXPECT_EQ(d[Field::transportGeneration], Value::number(7));
    EXPECT_EQ(d[Field::responseBodyBytes], Value::number(512));
    EXPECT_EQ(d[Field::requestID], Value::uuid(boost::uuids::uuid{{1}}));
    EXPECT_EQ(d[Field::statusCode], Value::number(503));
    EXPECT_EQ(d[Field::errorCode], Value::number(-1001));
    // A figure that is not known stays absent and is not reported as zero.
    EXPECT_FALSE(d[Field::serverRequestID]);
}

// The default duration of 10 ms is far below the 500 ms from which an event counts as slow, so
// such events are subject to sampling.
ApplicationNetworkTelemetryEvent event(std::string name, std::string screen, std::int64_t duration = 10)
{
    return ApplicationNetworkTelemetryEvent{.name = std::move(name), .screen = std::move(screen),
                                            .durationMilliseconds = duration};
}

// The limiter is given the time with each call, so the tests can jump an hour ahead without
// waiting.
const Architecture::Date limiterStart = Architecture::Date{} + std::chrono::hours(24 * 365 * 50);

TEST(ApplicationNetworkTelemetryLimiterTest, PerKeySampling)
{
    for (const char* name : {"network_request_succeeded", "network_request_failed"}) {
        ApplicationNetworkTelemetryLimiter limiter;
        std::vector<int> passed;
        // For one key the first three events pass, then those whose number is a multiple of 20.
        for (int n = 1; n <= 60; ++n) {
            if (limiter.shouldSubmit(event(name, "net_get_a"), limiterStart + seconds(n))) {
                passed.push_back(n);
            }
        }
        EXPECT_EQ(passed, (std::vector<int>{1, 2, 3, 20, 40, 60})) << name;
        // Numbers 61 and 62 are not due by count. At 500 ms the event passes as slow; at 499 ms it
        // is sampled like the others and dropped.
        EXPECT_TRUE(limiter.shouldSubmit(event(name, "net_get_a", 500), limiterStart + seconds(61))) << name;
        EXPECT_FALSE(limiter.shouldSubmit(event(name, "net_get_a", 499), limiterStart + seconds(62))) << name;
    }

    // Failed and cancelled events count under separate keys; succeeded and metrics share one.
    ApplicationNetworkTelemetryLimiter limiter;
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(limiter.shouldSubmit(event("network_request_failed", "s"), limiterStart));
        EXPECT_TRUE(limiter.shouldSubmit(event("network_request_cancelled", "s"), limiterStart));
    }
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(limiter.shouldSubmit(event("network_request_succeeded", "s"), limiterStart));
    }
    // The fourth event on the key shared with the three successes, so sampling drops it.
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_metrics", "s"), limiterStart));
}

TEST(ApplicationNetworkTelemetryLimiterTest, WindowCapsAndKeyTables)
{
    ApplicationNetworkTelemetryLimiter limiter;
    // 64 screens pass; the 65th is refused and not counted, known screens go on.
    for (int s = 0; s < 64; ++s) {
        EXPECT_TRUE(limiter.shouldSubmit(event("network_request_succeeded", "s" + std::to_string(s)), limiterStart));
    }
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_succeeded", "s64"), limiterStart));
    // Asked a second time to show that the refusal did not add the screen to the table.
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_succeeded", "s64"), limiterStart));
    // The second event for "s0", still among its first three. It brings the total to 65, where the
    // count below starts.
    EXPECT_TRUE(limiter.shouldSubmit(event("network_request_succeeded", "s0"), limiterStart));
    // Slow events always pass per key, until 240 ordinary events have left.
    int submitted = 65;
    // Ends only when the cap refuses an event, after 175 more have passed; without a cap this loop
    // would not finish.
    while (limiter.shouldSubmit(event("network_request_succeeded", "s1", 900), limiterStart)) {
        ++submitted;
    }
    EXPECT_EQ(submitted, 240);
    // A known screen and a slow event, yet refused: the cap covers all screens of the window
    // together.
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_succeeded", "s2", 900), limiterStart));
    // Failures have their own cap of 120.
    int failures = 0;
    // Passes although the ordinary events have used up both their cap and their 64 keys, so
    // failures share neither.
    while (limiter.shouldSubmit(event("network_request_failed", "f", 900), limiterStart)) {
        ++failures;
    }
    EXPECT_EQ(failures, 120);

    // 3599.9 s keeps the window; 3600 s opens a new one; so does a clock set back.
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_succeeded", "s3"), limiterStart + milliseconds(3'599'900)));
    EXPECT_TRUE(limiter.shouldSubmit(event("network_request_succeeded", "s3"), limiterStart + seconds(3600)));
    // The "s3" event above already used one place in the new window, so 239 of these pass and the
    // last is refused. The results are ignored because the aim is just to fill the window.
    for (int n = 0; n < 240; ++n) {
        limiter.shouldSubmit(event("network_request_succeeded", "s4", 900), limiterStart + seconds(3600));
    }
    EXPECT_FALSE(limiter.shouldSubmit(event("network_request_succeeded", "s5"), limiterStart + seconds(3601)));
    // 3000 s lies before the window's start at 3600 s. Opening a new window keeps a clock that was
    // set back from blocking events until it catches up.
    EXPECT_TRUE(limiter.shouldSubmit(event("network_request_succeeded", "s5"), limiterStart + seconds(3000)));

    // A 65th failure key is refused.
    ApplicationNetworkTelemetryLimiter failuresOnly;
    for (int s = 0; s < 64; ++s) {
        EXPECT_TRUE(failuresOnly.shouldSubmit(event("network_request_failed", "f" + std::to_string(s)), limiterStart));
    }
    // The screen "f0" is known, but only for failures. As a cancellation it would be a 65th key,
    // while the failure below uses an existing one.
    EXPECT_FALSE(failuresOnly.shouldSubmit(event("network_request_cancelled", "f0"), limiterStart));
    EXPECT_TRUE(failuresOnly.shouldSubmit(event("network_request_failed", "f0"), limiterStart));
}

} // namespace
} // namespace Vantrel
