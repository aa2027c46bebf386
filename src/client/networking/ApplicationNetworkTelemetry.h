#pragma once

#include "architecture/core/Clock.h"
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "client/networking/ApplicationNetworkTaskMetric.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Vantrel {

/// One network telemetry event: a name ("network_request_metrics", "network_request_succeeded",
/// "network_request_cancelled" or "network_request_failed"), the endpoint class as screen (at
/// most 96 characters), a compact timing summary as target (at most 128), the task's duration
/// (for the limiter only) and typed diagnostics. Holds no identifier of the URL.
struct ApplicationNetworkTelemetryEvent {
    std::string name;
    std::string screen;
    std::string target{};
    std::int64_t durationMilliseconds = 0;
    SessionTelemetryDiagnostics diagnostics{};

    bool operator==(const ApplicationNetworkTelemetryEvent&) const = default;
};

/// Turns a published network metric into a telemetry event; metrics of telemetry requests give
/// none.
class ApplicationNetworkTelemetryPolicy {
public:
    ApplicationNetworkTelemetryPolicy() = delete;
    static std::optional<ApplicationNetworkTelemetryEvent> event(const ApplicationNetworkTaskMetric& metric);

    /// The same event with only what the limiter reads (name, screen and duration); `complete`
    /// adds the target and diagnostics. Both depend on the metric alone, so a caller that asks
    /// the limiter first and completes only admitted events submits exactly what `event` gives.
    static std::optional<ApplicationNetworkTelemetryEvent> admissionEvent(const ApplicationNetworkTaskMetric& metric);
    static void complete(ApplicationNetworkTelemetryEvent& event, const ApplicationNetworkTaskMetric& metric);
};

/// How many network telemetry events may leave per one-hour window: per key (the screen for
/// ordinary events, the name and screen for failures) the first three, then the 20th, 40th, ...,
/// and any that took 500 ms or more; at most 240 ordinary and 120 failure events and 64 keys of
/// each class per window. A window starts with its first event and ends with an event 3600 s or
/// more later, or dated before its start. A value; its owner serialises calls.
class ApplicationNetworkTelemetryLimiter {
public:
    static constexpr std::int64_t maximumEvents = 240;
    static constexpr std::int64_t maximumFailureEvents = 120;
    static constexpr std::size_t maximumKeys = 64;

    bool shouldSubmit(const ApplicationNetworkTelemetryEvent& event, Architecture::Date now);

private:
    void resetWindowIfNeeded(Architecture::Date now);

    std::int64_t submittedEventCount_ = 0;
    std::int64_t endpointCount_ = 0;
    std::int64_t submittedFailureCount_ = 0;
    std::map<std::string, std::int64_t, std::less<>> failureRequestCounts_;
    std::map<std::string, std::int64_t, std::less<>> observedRequestCounts_;
    std::optional<Architecture::Date> windowStartedAt_;
};

} // namespace Vantrel
