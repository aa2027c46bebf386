#pragma once

#include "network/core/URL.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Turns a request URL into the two forms in which network metrics may leave the process,
/// neither holding user information, fragments, query values, credential segments or
/// identifier segments.
///
/// Path segments are the pieces of the decoded path between "/" (empty ones dropped). A
/// segment is an identifier when it is a UUID, when every character of it is numeric (the
/// Unicode numeric property, not only ASCII digits) or when it is longer than 40 characters;
/// the segment after a "secure" segment (any letter case) is a credential.
class ApplicationNetworkMetricRedactor {
public:
    ApplicationNetworkMetricRedactor() = delete;

    /// The loggable URL: scheme, host, port and the shape of the path; no user information or
    /// fragment; every query value "redacted" (names kept, items without a value stay so);
    /// identifier segments ":id", credential segments ":credential". "<nil>" without a URL,
    /// "<redacted>" when the redacted parts no longer form a URL.
    static std::string endpoint(const std::optional<VantrelNetwork::URL>& url);

    /// The endpoint class as a short token of `[a-z0-9._-]`, at most 76 characters: "ipv4",
    /// "ipv6" or the normalised host, "p<port>" for an explicit port, then the segments
    /// ("secure", "credential", "id" for identifiers and for segments with a run of three or
    /// more numeric characters, else the normalised segment), joined with "_". "unknown"
    /// without a URL; "root" when nothing remains.
    static std::string telemetryEndpoint(const std::optional<VantrelNetwork::URL>& url);

    /// The token form of a text: lower-cased; ASCII letters, digits and "." kept; every run of
    /// other characters becomes one "-" (never a leading one); the walk stops once `limit`
    /// characters are held, the result is cut to `limit` and trimmed of "-" and "." at both
    /// ends; `fallback` when nothing remains.
    static std::string telemetryToken(std::string_view value, std::size_t limit = 32,
                                      std::string_view fallback = "unknown");

    static constexpr std::size_t maximumTelemetryEndpointLength = 76;

    /// `endpoint` and `telemetryEndpoint` of one URL, and whether it is a telemetry endpoint
    /// (`ApplicationTelemetryEndpointPolicy::matches`).
    struct Forms {
        std::string endpoint;
        std::string telemetryEndpoint;
        bool telemetryRequest = false;
    };
    /// The forms, from a small process-wide cache: an application talks to few distinct URLs
    /// again and again, and each form costs a full parse. The forms depend on the URL's text
    /// alone, so a cached entry is always right; the cache holds at most
    /// `cachedFormsCapacity` URLs (all are dropped when it is full) and lives in memory only.
    static Forms cachedForms(const std::optional<VantrelNetwork::URL>& url);
    static constexpr std::size_t cachedFormsCapacity = 256;
};

} // namespace Vantrel
