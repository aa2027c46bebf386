/*
 * Turns a deployment setting into a full server configuration: each preset asks DeploymentHosts
 * for a host, writes it as address text, parses that into a URL and hands the same URL to the
 * network environment. That URL later answers two questions: which base address applies while a
 * fallback is active, and which name keeps the server's stored state apart. Both answers are
 * worked out from the members on each call and are not cached.
 */
#include "client/config/APIConfiguration.h"

#include "client/config/DeploymentHosts.h"
#include "client/config/DeviceLocale.h"
#include "client/config/FallbackState.h"
#include "network/support/Text.h"

#include <vector>

namespace Vantrel {

using VantrelNetwork::NetworkEnvironment;
using VantrelNetwork::URL;

std::string serverAddress(std::string_view scheme, std::string_view host, std::optional<int> port)
{
    std::string text(scheme);
    text += "://";
    // A colon in the host is taken as the sign of an IPv6 address, because the port comes as its
    // own argument. Without brackets the address would run into the port: "::1" with 3006 becomes
    // "[::1]:3006". A host already in brackets is not wrapped twice.
    const bool bareIPv6 = host.find(':') != std::string_view::npos && !host.starts_with('[');
    if (bareIPv6) {
        text += '[';
    }
    text += host;
    if (bareIPv6) {
        text += ']';
    }
    if (port) {
        text += ':';
        text += std::to_string(*port);
    }
    return text;
}

std::string httpsServerAddress(std::string_view host, std::optional<int> port)
{
    return serverAddress("https", host, port == 443 ? std::nullopt : port);
}

// Members are initialized in declaration order, and networkEnvironment_ comes last. That is why
// baseURL is copied into its own member and moved only in the final initializer; declaring the
// environment ahead of baseURL_ would make baseURL_ copy a moved-from URL.
APIConfiguration::APIConfiguration(URL baseURL, std::optional<URL> fallbackBaseURL, std::optional<std::string> defaultLocale,
                                   std::optional<NetworkEnvironment> networkEnvironment)
    : baseURL_(baseURL)
    , fallbackBaseURL_(std::move(fallbackBaseURL))
    , defaultLocale_(defaultLocale ? std::move(*defaultLocale) : deviceLocaleIdentifier())
    , networkEnvironment_(networkEnvironment ? std::move(*networkEnvironment) : NetworkEnvironment::custom(std::move(baseURL)))
{
}

// The preset addresses are built from checked hosts (the deployment settings' or the build's),
// so `URL` cannot fail on them; if it did, the process stops.
APIConfiguration APIConfiguration::production()
{
    const ServerHost server = DeploymentHosts::resolve(DeploymentHosts::Setting::production);
    const URL base(httpsServerAddress(server.host, server.port));
    return APIConfiguration(base, std::nullopt, std::nullopt, NetworkEnvironment::production(base));
}

APIConfiguration APIConfiguration::development()
{
    const ServerHost server = DeploymentHosts::resolve(DeploymentHosts::Setting::development);
    const URL base(httpsServerAddress(server.host, server.port));
    return APIConfiguration(base, std::nullopt, std::nullopt, NetworkEnvironment::development(base));
}

APIConfiguration APIConfiguration::localDevelopment()
{
    const ServerHost loopback = DeploymentHosts::resolve(DeploymentHosts::Setting::loopback);
    // A port in the loopback setting wins over 3006. The plain serverAddress is used because
    // dropping 443 is right for https only.
    const URL base(serverAddress("http", loopback.host, loopback.port.value_or(3006)));
    return APIConfiguration(base, std::nullopt, std::nullopt, NetworkEnvironment::custom(base));
}

VantrelNetwork::URL APIConfiguration::resolvedBaseURL(const FallbackState& fallbackState) const
{
    const auto host = baseURL_.host();
    if (!fallbackBaseURL_ || !host || host->empty()) {
        return baseURL_;
    }
    // The configured fallback URL only switches this lookup on; the address returned comes from
    // the state, keyed by the base URL's host.
    return fallbackState.fallbackURL(*host).value_or(baseURL_);
}

VantrelNetwork::URL APIConfiguration::resolvedBaseURL() const
{
    return resolvedBaseURL(*FallbackState::shared());
}

std::optional<std::string> APIConfiguration::sessionPersistenceNamespace() const
{
    // The environment's kind decides, not the address, so a custom environment on the production
    // host still gets a namespace.
    if (networkEnvironment_.kind() == NetworkEnvironment::Kind::production) {
        return std::nullopt;
    }
    std::vector<std::string> parts{baseURL_.scheme()};
    if (auto host = baseURL_.host()) {
        parts.push_back(std::move(*host));
    }
    if (const auto port = baseURL_.port()) {
        parts.push_back(std::to_string(*port));
    }
    parts.push_back(baseURL_.path());

    std::string joined;
    for (const std::string& part : parts) {
        const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(part);
        if (trimmed.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += '-';
        }
        joined += trimmed;
    }
    if (joined.empty()) {
        joined = baseURL_.absoluteString();
    }

    std::string slug;
    bool pendingSeparator = false;
    for (const char c : VantrelNetwork::Text::asciiLowercased(joined)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pendingSeparator && !slug.empty()) {
                slug += '-';
            }
            pendingSeparator = false;
            slug += c;
        } else {
            pendingSeparator = true; // a run of other characters; leading and trailing ones vanish
        }
    }
    if (slug.empty()) {
        return std::nullopt;
    }
    return slug;
}

} // namespace Vantrel
