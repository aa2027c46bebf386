/*
 * Turns a finished network task's metric into a telemetry event and rations how many events leave
 * in a window. The policy functions keep no state: a caller can build a light event, ask the
 * limiter, then complete it, or get both steps at once. The limiter counts while it decides, so
 * asking twice about one event uses up two places in its key's count. Its counters and maps belong
 * to one window and are cleared together when that window lapses. Nothing here locks.
 */
#include "client/networking/ApplicationNetworkTelemetry.h"

#include "client/networking/ApplicationNetworkMetricRedactor.h"
#include "network/core/URLError.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Vantrel {

namespace {

using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;

// These caps bound the digits of a number in the target: eight here, ten for byte counts. The
// length sum in targetOf depends on them.
constexpr std::int64_t maximumBoundedNumber = 99'999'999;
constexpr std::int64_t maximumBoundedBytes = 9'999'999'999;

std::string token(std::string_view value, std::string_view fallback, std::size_t limit)
{
    return ApplicationNetworkMetricRedactor::telemetryToken(value, limit, fallback);
}

// Negative values become 0 and large ones the maximum, which must not be below zero.
void appendClamped(std::string& out, std::int64_t value, std::int64_t maximum)
{
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not checked.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::clamp<std::int64_t>(value, 0, maximum)).ptr;
    out.append(digits, end);
}

// An error code outranks a status: a task that received 200 and then failed is a transport error
// or a cancellation, not a success. With neither error nor status it is a transport error.
std::string outcomeOf(const ApplicationNetworkTaskMetric& metric)
{
    if (metric.errorCode) {
        // The "url" domain needs the matching code, while "cancellation" suffices with any code.
        // An empty domain equals neither text, so a code without a domain counts as a transport
        // error.
        const bool cancelled =
            (metric.errorDomain == "url" &&
             *metric.errorCode == static_cast<std::int64_t>(VantrelNetwork::URLError::Code::cancelled)) ||
            metric.errorDomain == "cancellation";
        return cancelled ? "cancelled" : "transport_error";
    }
    if (!metric.statusCode) {
        return "transport_error";
    }
    const std::int64_t status = *metric.statusCode;
    // A 304 is a success only for a caller that handles it; otherwise it is an "http_error", as is
    // a 302.
    const bool good = (status >= 200 && status <= 299) || (status == 304 && metric.handlesNotModifiedResponse);
    return good ? "succeeded" : "http_error";
}

// Yields text such as "sc200_d350_fb120_n5_c20_t30_x80_r0_tc1_rd0_u0_b2048_p-h2". A missing status
// is written as "sc0".
std::string targetOf(const ApplicationNetworkTaskMetric& metric)
{
    std::string protocols;
    // At most three names of 16 characters each are used; as the list is ascending, these are the
    // first in sort order.
    for (std::size_t i = 0; i < metric.protocols.size() && i < 3; ++i) {
        if (i > 0) {
            protocols.push_back('-');
        }
        protocols += token(metric.protocols[i], "unknown", 16);
    }
    if (protocols.empty()) {
        protocols = "unknown";
    }
    std::string target;
    target.reserve(160);
    const auto field = [&target](std::string_view prefix, std::int64_t value, std::int64_t maximum) {
        target += prefix;
        appendClamped(target, value, maximum);
    };
    field("sc", metric.statusCode.value_or(0), maximumBoundedNumber);
    field("_d", metric.taskDurationMilliseconds, maximumBoundedNumber);
    field("_fb", metric.timeToFirstByteMilliseconds, maximumBoundedNumber);
    field("_n", metric.dnsMilliseconds, maximumBoundedNumber);
    field("_c", metric.connectMilliseconds, maximumBoundedNumber);
    field("_t", metric.tlsMilliseconds, maximumBoundedNumber);
    field("_x", metric.transferMilliseconds, maximumBoundedNumber);
    field("_r", metric.reusedConnectionCount, maximumBoundedNumber);
    field("_tc", metric.transactionCount, maximumBoundedNumber);
    field("_rd", metric.redirectCount, maximumBoundedNumber);
    field("_u", metric.requestBodyBytes, maximumBoundedBytes);
    field("_b", metric.responseBodyBytes, maximumBoundedBytes);
    target += "_p-";
    target += protocols;
    // With every number at its cap the fields take 127 characters and "_p-" brings them to 130, so
    // the cut only ever reaches the protocol part at the end and leaves the numbers whole.
    if (target.size() > 128) {
        target.resize(128);
    }
    return target;
}

SessionTelemetryDiagnostics diagnosticsOf(const ApplicationNetworkTaskMetric& metric, std::string_view outcome)
{
    // Every field goes into one map that is sanitized once.
    auto number = [](auto value) { return Value::number(static_cast<double>(value)); };
    // Numbers travel as doubles, which are exact up to 2^53. Unlike in the target, they are not
    // clamped here.
    SessionTelemetryDiagnostics::Values values{
        {Field::phase, Value::category("ended")},
        {Field::source, Value::category(metric.isTaskMetricFallback ? "task_completion" : "task_metrics")},
        {Field::outcome, Value::category(std::string(outcome))},
        {Field::durationMilliseconds, number(metric.taskDurationMilliseconds)},
        {Field::callbackDelayMilliseconds, number(metric.callbackDelayMilliseconds)},
        {Field::dnsMilliseconds, number(metric.dnsMilliseconds)},
        {Field::connectMilliseconds, number(metric.connectMilliseconds)},
        {Field::tlsMilliseconds, number(metric.tlsMilliseconds)},
        {Field::timeToFirstByteMilliseconds, number(metric.timeToFirstByteMilliseconds)},
        {Field::transferMilliseconds, number(metric.transferMilliseconds)},
        {Field::transportGeneration, number(metric.transportGeneration)},
        {Field::transactionCount, number(metric.transactionCount)},
        {Field::redirectCount, number(metric.redirectCount)},
        {Field::reusedConnectionCount, number(metric.reusedConnectionCount)},
        {Field::requestBodyBytes, number(metric.requestBodyBytes)},
        {Field::responseBodyBytes, number(metric.responseBodyBytes)},
    };
    // Optional values are entered only when present, so a missing field means "not known" rather
    // than zero.
    if (metric.requestID) {
        values.insert_or_assign(Field::requestID, Value::uuid(*metric.requestID));
    }
    if (metric.serverRequestID) {
        values.insert_or_assign(Field::serverRequestID, Value::uuid(*metric.serverRequestID));
    }
    if (metric.playbackSessionID) {
        values.insert_or_assign(Field::playbackSessionID, Value::uuid(*metric.playbackSessionID));
    }
    if (metric.statusCode) {
        values.insert_or_assign(Field::statusCode, number(*metric.statusCode));
    }
    if (metric.errorCode) {
        values.insert_or_assign(Field::errorCode, number(*metric.errorCode));
    }
    if (metric.errorDomain) {
        values.insert_or_assign(Field::errorDomain, Value::category(*metric.errorDomain));
    }
    return SessionTelemetryDiagnostics(std::move(values));
}

/// Submits the n-th event of a key when n ≤ 3, n is a multiple of 20, or it took 500 ms or more.
bool admits(std::int64_t count, std::int64_t durationMilliseconds)
{
    // For quick requests counts 1, 2, 3, 20 and 40 pass while 4 to 19 do not; a fourth request of
    // 500 ms passes, one of 499 ms does not.
    return count <= 3 || count % 20 == 0 || durationMilliseconds >= 500;
}

// Stops at the largest value because signed overflow is undefined behaviour.
std::int64_t incremented(std::int64_t count)
{
    return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

} // namespace

std::optional<ApplicationNetworkTelemetryEvent>
ApplicationNetworkTelemetryPolicy::event(const ApplicationNetworkTaskMetric& metric)
{
    std::optional<ApplicationNetworkTelemetryEvent> event = admissionEvent(metric);
    if (event) {
        complete(*event, metric);
    }
    return event;
}

std::optional<ApplicationNetworkTelemetryEvent>
ApplicationNetworkTelemetryPolicy::admissionEvent(const ApplicationNetworkTaskMetric& metric)
{
    // Without this exit, uploading telemetry would itself produce telemetry events.
    if (metric.isTelemetryRequest) {
        return std::nullopt;
    }
    const std::string outcome = outcomeOf(metric);
    std::string name;
    // Enrichment is tested before the outcome, so even a failed task gets this name here and the
    // limiter treats it as an ordinary event. The outcome itself still appears in the diagnostics.
    if (metric.isMetricsEnrichment) {
        name = "network_request_metrics";
    } else if (outcome == "succeeded") {
        name = "network_request_succeeded";
    } else if (outcome == "cancelled") {
        name = "network_request_cancelled";
    } else {
        name = "network_request_failed";
    }
    // Method "GET" and endpoint "ipv4_p8080_status" give "net_get_ipv4-p8080-status", since the
    // token form turns "_" into "-". The longest result is 4 + 12 + 1 + 76 = 93 characters, so the
    // cut to 96 matters only if one of these limits grows.
    std::string screen =
        "net_" + token(metric.method, "unknown", 12) + "_" + token(metric.telemetryEndpoint, "unknown", 76);
    if (screen.size() > 96) {
        screen.resize(96);
    }
    return ApplicationNetworkTelemetryEvent{.name = std::move(name),
                                            .screen = std::move(screen),
                                            .target = {},
                                            .durationMilliseconds = metric.taskDurationMilliseconds,
                                            .diagnostics = {}};
}

// Expects the metric the event was made from; the outcome is worked out again here and would
// otherwise disagree with the event's name.
void ApplicationNetworkTelemetryPolicy::complete(ApplicationNetworkTelemetryEvent& event,
                                                 const ApplicationNetworkTaskMetric& metric)
{
    event.target = targetOf(metric);
    event.diagnostics = diagnosticsOf(metric, outcomeOf(metric));
}

void ApplicationNetworkTelemetryLimiter::resetWindowIfNeeded(Architecture::Date now)
{
    if (!windowStartedAt_) {
        windowStartedAt_ = now;
        return;
    }
    const auto elapsed = now - *windowStartedAt_;
    // A negative span means the clock was set back; without that test a start lying in the future
    // would keep the old window open. At 3599 s the window still holds, at 3600 s a new one begins
    // with this event.
    if (elapsed < Architecture::Date::duration::zero() || elapsed >= std::chrono::seconds(3600)) {
        submittedEventCount_ = 0;
        endpointCount_ = 0;
        submittedFailureCount_ = 0;
        failureRequestCounts_.clear();
        observedRequestCounts_.clear();
        windowStartedAt_ = now;
    }
}

bool ApplicationNetworkTelemetryLimiter::shouldSubmit(const ApplicationNetworkTelemetryEvent& event,
                                                      Architecture::Date now)
{
    resetWindowIfNeeded(now);
    if (event.name == "network_request_failed" || event.name == "network_request_cancelled") {
        // A spent quota refuses before anything is counted, so slow events are turned away too.
        if (submittedFailureCount_ >= maximumFailureEvents) {
            return false;
        }
        // Failed and cancelled requests to one screen have separate counts but share the failure
        // quota and the key limit.
        const std::string key = event.name + ":" + event.screen;
        auto found = failureRequestCounts_.find(key);
        if (found == failureRequestCounts_.end()) {
            // Only new keys are refused when the map is full; known ones go on being counted.
            if (failureRequestCounts_.size() >= maximumKeys) {
                return false;
            }
            found = failureRequestCounts_.emplace(key, 0).first;
        }
        // Counted before the admission test so that refused events advance the count too;
        // otherwise it would stick at 4 and never reach 20.
        found->second = incremented(found->second);
        if (!admits(found->second, event.durationMilliseconds)) {
            return false;
        }
        ++submittedFailureCount_;
        return true;
    }
    if (submittedEventCount_ >= maximumEvents) {
        return false;
    }
    // Keyed by screen alone, so success and enrichment events of one endpoint share a count.
    auto found = observedRequestCounts_.find(event.screen);
    if (found == observedRequestCounts_.end()) {
        // This counter rises with each insertion and is reset with the map, so it equals the map's
        // size.
        if (endpointCount_ >= static_cast<std::int64_t>(maximumKeys)) {
            return false;
        }
        ++endpointCount_;
        found = observedRequestCounts_.emplace(event.screen, 0).first;
    }
    found->second = incremented(found->second);
    if (!admits(found->second, event.durationMilliseconds)) {
        return false;
    }
    ++submittedEventCount_;
    return true;
}

} // namespace Vantrel
