#pragma once

#include "client/session/StreamingAuthorizationContext.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel {

/// The secret that names one registration in the loopback proxy's URLs: 256 random bits.
using StreamCapability = std::array<unsigned char, 32>;

/// The table of stream authorizations: for each lower-cased host, the registrations made by
/// `StreamingAuthorizationURLProtocol::configure`, each with its token, path prefixes, scheme,
/// port, order and capability. Every operation takes the table's lock itself and holds it only
/// around the table; nothing else is called under it.
class HostConfigurationStore {
public:
    struct Registration {
        std::string token;
        std::set<std::string> pathPrefixes;
        std::optional<std::string> scheme;
        std::optional<std::uint16_t> port;
        std::uint64_t order = 0;
        StreamCapability capability{};
    };

    /// What a lookup by URL returns.
    struct HostConfiguration {
        boost::uuids::uuid registrationID;
        std::string token;
        std::set<std::string> pathPrefixes;
        StreamCapability capability{};
    };

    /// What a lookup by capability returns: everything the proxy needs to reach the upstream
    /// server of that registration.
    struct Upstream {
        boost::uuids::uuid registrationID;
        std::string host;
        std::optional<std::string> scheme;
        std::optional<std::uint16_t> port;
    };

    void registerHost(const boost::uuids::uuid& id, const std::string& host, std::optional<std::string> scheme,
                      std::optional<std::uint16_t> port, std::string token, std::set<std::string> pathPrefixes,
                      const StreamCapability& capability);
    /// Removes the contexts' prefixes; returns the ids of registrations left without prefixes
    /// (and therefore removed).
    std::set<boost::uuids::uuid> clear(const std::vector<StreamingAuthorizationContext>& contexts);
    /// Removes every registration and starts the order count again; returns their ids.
    std::set<boost::uuids::uuid> clearAll();
    /// Gives every registration of the base URL's host, scheme and port the token; false when
    /// the base URL has no host or there is no such registration.
    bool updateToken(const std::string& token, const VantrelNetwork::URL& baseURL);

    /// The registration that best covers the URL (longest matching prefix, then the newest).
    std::optional<HostConfiguration> configuration(const VantrelNetwork::URL& url) const;
    /// That registration, when it exists under the URL's host with the URL's scheme and port
    /// and one of its prefixes covers the URL's path.
    std::optional<HostConfiguration> configuration(const boost::uuids::uuid& registrationID,
                                                   const VantrelNetwork::URL& url) const;
    /// The registration holding this capability (compared in constant time), if any.
    std::optional<Upstream> registration(const StreamCapability& capability) const;
    /// The capability of a live registration.
    std::optional<StreamCapability> capability(const boost::uuids::uuid& registrationID) const;

    bool isEmpty() const;

    static std::string normalizedHost(std::string_view host);
    static std::optional<std::string> normalizedScheme(const VantrelNetwork::URL& url);
    static std::optional<std::uint16_t> normalizedPort(const VantrelNetwork::URL& url);
    /// Case-sensitive: the prefix covers the path itself and everything below it.
    static bool pathMatchesPrefix(std::string_view path, std::string_view prefix);
    /// The id and registration that best cover (scheme, port, path), if any.
    static std::optional<std::pair<boost::uuids::uuid, Registration>>
    bestRegistration(const std::map<boost::uuids::uuid, Registration>& registrations,
                     const std::optional<std::string>& scheme, const std::optional<std::uint16_t>& port,
                     std::string_view path);

private:
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::map<boost::uuids::uuid, Registration>> registrationsByHost_;
    std::uint64_t nextRegistrationOrder_ = 0;
};

/// Compares two capabilities in time that does not depend on where they differ.
bool capabilitiesEqual(const StreamCapability& a, const StreamCapability& b) noexcept;
/// Lower-case hexadecimal text of a capability (64 characters), and back.
std::string capabilityText(const StreamCapability& capability);
std::optional<StreamCapability> capabilityFromText(std::string_view text);

/// The part of a loopback URL that names the upstream resource: the URL's percent-encoded path
/// without its leading "/", then "?" and the query when it has one.
std::string loopbackResourcePath(const VantrelNetwork::URL& url);

/// "http://127.0.0.1:<port>/secure/<capability>/<path and query of url>" for a registration
/// that covers `url`; absent when its token is empty or the URL is neither http nor https.
std::optional<VantrelNetwork::URL> loopbackURLFor(std::uint16_t port, const VantrelNetwork::URL& url,
                                                  const HostConfigurationStore::HostConfiguration& configuration);

} // namespace Vantrel
