#pragma once

#include "network/client/Interceptors.h"
#include "network/core/URL.h"
#include "network/core/URLRequest.h"

#include <optional>

namespace Vantrel {

/// Tells the server's telemetry endpoints from every other address: the lower-cased path is
/// "/api/telemetry", starts with "/api/telemetry/", or ends with "/client-errors" or
/// "/session-events". Scheme, host and query play no part; no URL is no telemetry endpoint.
class ApplicationTelemetryEndpointPolicy {
public:
    ApplicationTelemetryEndpointPolicy() = delete;
    static bool matches(const std::optional<VantrelNetwork::URL>& url);
};

/// The time-out, in seconds, that a request to the server gets by what it is: 60 for
/// telemetry uploads; 15 for searches, recommendations and status checks; 20 for other reads
/// (and requests without a method); 30 for every other method.
class ApplicationRequestTimeoutPolicy {
public:
    ApplicationRequestTimeoutPolicy() = delete;
    static double timeout(const VantrelNetwork::URLRequest& request);
};

/// Gives each outgoing request the policy's time-out, replacing whatever it carried. Keeps no
/// state: one instance serves any number of concurrent requests. Never fails.
class ApplicationRequestTimeoutInterceptor final : public VantrelNetwork::RequestInterceptor {
public:
    Architecture::Task<void> intercept(VantrelNetwork::URLRequest& request) const override;
};

} // namespace Vantrel
