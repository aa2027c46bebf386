#pragma once

#include "network/core/URL.h"
#include "network/mock/NetworkEnvironment.h"

#include <optional>
#include <string>

namespace Vantrel {

class FallbackState;

/// Which platform server the client talks to. One composition of services is built for one
/// configuration; switching servers builds a new configuration and new services.
class APIConfiguration {
public:
    /// A missing locale becomes the device default locale; a missing network environment
    /// becomes `custom(baseURL)`.
    explicit APIConfiguration(VantrelNetwork::URL baseURL, std::optional<VantrelNetwork::URL> fallbackBaseURL = std::nullopt,
                              std::optional<std::string> defaultLocale = std::nullopt,
                              std::optional<VantrelNetwork::NetworkEnvironment> networkEnvironment = std::nullopt);

    /// https, the production host and its port (the default one unless the setting names
    /// another), no path; `production(baseURL)`.
    static APIConfiguration production();
    /// https, the development host and its port (as production's), no path;
    /// `development(baseURL)`. The configuration used when none is given.
    static APIConfiguration development();
    /// http, the loopback host, port 3006, no path; `custom(baseURL)`. Not the same server as
    /// the local development option, which points at the local-network host.
    static APIConfiguration localDevelopment();

    const VantrelNetwork::URL& baseURL() const noexcept { return baseURL_; }
    const std::optional<VantrelNetwork::URL>& fallbackBaseURL() const noexcept { return fallbackBaseURL_; }
    /// The locale sent with catalogue requests, "-" between its parts.
    const std::string& defaultLocale() const noexcept { return defaultLocale_; }
    const VantrelNetwork::NetworkEnvironment& networkEnvironment() const noexcept { return networkEnvironment_; }

    /// The name that keeps this server's stored state apart from other servers': none for the
    /// production environment; otherwise the base URL's scheme, host, port and path (each
    /// trimmed, empty ones left out) joined by "-", lowercased, every run of characters other
    /// than a-z and 0-9 replaced by one "-", "-" trimmed from both ends; none when nothing is
    /// left. "http://192.0.2.10:3005" gives "http-192-0-2-10-3005".
    std::optional<std::string> sessionPersistenceNamespace() const;

    /// The base URL to build addresses on outside the network clients: the fallback URL of the
    /// activation that `fallbackState` holds for the base URL's host, when a fallback base URL
    /// is configured and the base URL has a host; otherwise the base URL.
    VantrelNetwork::URL resolvedBaseURL(const FallbackState& fallbackState) const;
    /// `resolvedBaseURL` over the process-wide fallback state.
    VantrelNetwork::URL resolvedBaseURL() const;

    friend bool operator==(const APIConfiguration&, const APIConfiguration&) = default;

private:
    VantrelNetwork::URL baseURL_;
    std::optional<VantrelNetwork::URL> fallbackBaseURL_;
    std::string defaultLocale_;
    VantrelNetwork::NetworkEnvironment networkEnvironment_;
};

/// The absolute text of a server address: scheme, "://", host (an IPv6 address in brackets)
/// and, when given, ":" and the port; no trailing "/".
std::string serverAddress(std::string_view scheme, std::string_view host, std::optional<int> port = std::nullopt);

/// The https address of a server: `serverAddress` with the port, which is left out when it is
/// https's own 443, so "host:443" and "host" name one server (one address text, one stored state).
std::string httpsServerAddress(std::string_view host, std::optional<int> port);

} // namespace Vantrel
