#pragma once

#include "client/telemetry/SessionTelemetryCorrelationContext.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// How one network task went: what was asked (method and two redacted forms of the URL), what
/// came back, how long each phase took, how much was transferred, and the identifiers that tie
/// the task to the server's request log, a playback session and the user's telemetry session.
/// Built by `ApplicationURLSessionDelegate` from the transport's figures (or, when they are
/// late, from the task alone) and stamped when it is published.
struct ApplicationNetworkTaskMetric {
    // Fixed when the metric is built.
    std::string method;
    /// `ApplicationNetworkMetricRedactor::endpoint` of the original request's URL.
    std::string endpoint;
    /// `ApplicationNetworkMetricRedactor::telemetryEndpoint` of the same URL.
    std::string telemetryEndpoint;
    std::optional<std::int64_t> statusCode;
    bool isTelemetryRequest = false;
    std::int64_t taskDurationMilliseconds = 0;
    std::int64_t transactionCount = 0;
    std::int64_t redirectCount = 0;
    std::int64_t reusedConnectionCount = 0;
    /// Distinct protocol names, ascending.
    std::vector<std::string> protocols;
    std::int64_t dnsMilliseconds = 0;
    std::int64_t connectMilliseconds = 0;
    std::int64_t tlsMilliseconds = 0;
    std::int64_t timeToFirstByteMilliseconds = 0;
    std::int64_t transferMilliseconds = 0;
    /// Never negative.
    std::int64_t requestBodyBytes = 0;
    /// Never negative.
    std::int64_t responseBodyBytes = 0;

    // Set when the metric is published.
    std::optional<boost::uuids::uuid> requestID;
    std::optional<boost::uuids::uuid> serverRequestID;
    std::optional<boost::uuids::uuid> playbackSessionID;
    std::optional<SessionTelemetryCorrelationContext> originatingContext;
    std::optional<SessionTelemetryCorrelationContext> completionContext;
    std::uint64_t transportGeneration = 0;
    std::optional<std::int64_t> errorCode;
    /// "url" (URL-loading failures), "cancellation" (a cancelled task) or "unknown".
    std::optional<std::string> errorDomain;
    std::int64_t callbackDelayMilliseconds = 0;
    bool isTaskMetricFallback = false;
    bool isMetricsEnrichment = false;
    bool handlesNotModifiedResponse = false;

    bool operator==(const ApplicationNetworkTaskMetric&) const = default;
};

} // namespace Vantrel
