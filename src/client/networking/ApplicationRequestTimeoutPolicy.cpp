/*
 * Classifies a request by its lower-cased path, then by its method, and writes the resulting
 * time-out into the request. The telemetry test is shared by the time-out choice and stands on its
 * own for other callers.
 */
#include "client/networking/ApplicationRequestTimeoutPolicy.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace Vantrel {

namespace {

// The character goes in as unsigned because std::tolower is undefined for negative values.
std::string lowerCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string lowerCasedPath(const std::optional<VantrelNetwork::URL>& url)
{
    return url ? lowerCased(url->path()) : std::string();
}

} // namespace

bool ApplicationTelemetryEndpointPolicy::matches(const std::optional<VantrelNetwork::URL>& url)
{
    if (!url) {
        return false;
    }
    const std::string path = lowerCasedPath(url);
    // The view borrows from the local string, which must outlive it.
    const std::string_view view(path);
    // "/api/telemetry/x" matches but "/api/telemetryx" does not.
    return view == "/api/telemetry" || view.starts_with("/api/telemetry/") || view.ends_with("/client-errors") ||
           view.ends_with("/session-events");
}

double ApplicationRequestTimeoutPolicy::timeout(const VantrelNetwork::URLRequest& request)
{
    // Tested first, so "/api/telemetry/status" gets 60 and not 15.
    if (ApplicationTelemetryEndpointPolicy::matches(request.url())) {
        return 60;
    }
    const std::string path = lowerCasedPath(request.url());
    // "/recommended" and "/status" count anywhere in the path, so "/api/jobs/status-log" gets 15
    // whatever its method.
    if (path == "/api/search" || path.find("/recommended") != std::string::npos ||
        path == "/api/recommendations/query" || path.find("/status") != std::string::npos) {
        return 15;
    }
    if (!request.httpMethod()) {
        return 20;
    }
    std::string method = *request.httpMethod();
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return method == "GET" || method == "HEAD" ? 20 : 30;
}

Architecture::Task<void> ApplicationRequestTimeoutInterceptor::intercept(VantrelNetwork::URLRequest& request) const
{
    request.setTimeoutInterval(ApplicationRequestTimeoutPolicy::timeout(request));
    co_return;
}

} // namespace Vantrel
