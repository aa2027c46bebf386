/*
 * Keeps a table of stream registrations by host, finds the one that covers a URL or holds a
 * capability, and converts capabilities to and from the text used in loopback URLs. Lookups by URL
 * first reduce host, scheme and port to a normal form, then take the lock, match those exactly and
 * test the path against the prefixes. Registration stores its arguments as given, so callers must
 * pass them already normalized or lookups will not find them. Results are copies: they stay valid
 * after the lock is released, but a later token update or clear does not reach them.
 */
#include "client/session/HostConfigurationStore.h"

#include "network/support/Text.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

namespace Vantrel {

namespace {

// Treats an absent and an empty host alike. Callers test this before dereferencing `url.host()`,
// which would otherwise be undefined for a URL without a host.
bool hasHost(const VantrelNetwork::URL& url)
{
    const auto host = url.host();
    return host && !host->empty();
}

} // namespace

std::string HostConfigurationStore::normalizedHost(std::string_view host)
{
    return VantrelNetwork::Text::asciiLowercased(host);
}

// An empty scheme becomes an absent one, which equals only a registration stored without a scheme.
std::optional<std::string> HostConfigurationStore::normalizedScheme(const VantrelNetwork::URL& url)
{
    auto scheme = url.scheme();
    if (scheme.empty()) {
        return std::nullopt;
    }
    return normalizedHost(scheme);
}

std::optional<std::uint16_t> HostConfigurationStore::normalizedPort(const VantrelNetwork::URL& url)
{
    if (const auto port = url.port()) {
        return port;
    }
    const auto scheme = normalizedScheme(url);
    if (scheme == "https") {
        return 443;
    }
    if (scheme == "http") {
        return 80;
    }
    return std::nullopt;
}

bool HostConfigurationStore::pathMatchesPrefix(std::string_view path, std::string_view prefix)
{
    if (!path.starts_with(prefix)) {
        return false;
    }
    // The match must end at a path segment: "/live" covers "/live" and "/live/a" but not
    // "/lively", where the character at index 5 is "l". The size test must come before the
    // indexing, because a prefix equal to the path has no character after it.
    return prefix == "/" || prefix.size() >= path.size() || prefix.ends_with('/') || path[prefix.size()] == '/';
}

std::optional<std::pair<boost::uuids::uuid, HostConfigurationStore::Registration>>
HostConfigurationStore::bestRegistration(const std::map<boost::uuids::uuid, Registration>& registrations,
                                         const std::optional<std::string>& scheme,
                                         const std::optional<std::uint16_t>& port, std::string_view path)
{
    const std::pair<const boost::uuids::uuid, Registration>* best = nullptr;
    long bestLength = -1;
    for (const auto& entry : registrations) {
        const auto& registration = entry.second;
        if (registration.scheme != scheme || registration.port != port) {
            continue;
        }
        // -1 means that no prefix matched, which keeps it distinct from 0, the length of a
        // matching empty prefix.
        long length = -1;
        for (const auto& prefix : registration.pathPrefixes) {
            if (pathMatchesPrefix(path, prefix)) {
                length = std::max(length, static_cast<long>(prefix.size()));
            }
        }
        if (length < 0) {
            continue;
        }
        // For path "/a/b/c", a registration with "/a/b" (length 4) beats one with "/a" (length 2)
        // even if the latter is newer; order decides only between equal lengths. `best` is set
        // whenever the lengths are equal, since `length` is at least 0 here and `bestLength`
        // starts at -1.
        if (length > bestLength || (length == bestLength && registration.order > best->second.order)) {
            best = &entry;
            bestLength = length;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return *best;
}

void HostConfigurationStore::registerHost(const boost::uuids::uuid& id, const std::string& host,
                                          std::optional<std::string> scheme, std::optional<std::uint16_t> port,
                                          std::string token, std::set<std::string> pathPrefixes,
                                          const StreamCapability& capability)
{
    std::lock_guard guard(lock_);
    ++nextRegistrationOrder_; // wraps around
    // Registering an id again under the same host replaces the whole entry: earlier prefixes are
    // not merged, and the new order makes it the newest for ties.
    registrationsByHost_[host][id] = Registration{std::move(token), std::move(pathPrefixes), std::move(scheme), port,
                                                  nextRegistrationOrder_, capability};
}

// Contexts are matched by their host text as it stands, without lower-casing. Unknown hosts or ids
// are skipped, so clearing the same context twice is harmless.
std::set<boost::uuids::uuid> HostConfigurationStore::clear(const std::vector<StreamingAuthorizationContext>& contexts)
{
    std::set<boost::uuids::uuid> removed;
    std::lock_guard guard(lock_);
    for (const auto& context : contexts) {
        const auto host = registrationsByHost_.find(context.host);
        if (host == registrationsByHost_.end()) {
            continue;
        }
        const auto registration = host->second.find(context.registrationID);
        if (registration == host->second.end()) {
            continue;
        }
        registration->second.pathPrefixes.erase(context.pathPrefix);
        if (registration->second.pathPrefixes.empty()) {
            // The id is copied out before the erase, which invalidates the iterator.
            removed.insert(registration->first);
            host->second.erase(registration);
        }
        // Hosts without registrations are dropped because `isEmpty` looks only at the outer map.
        if (host->second.empty()) {
            registrationsByHost_.erase(host);
        }
    }
    return removed;
}

std::set<boost::uuids::uuid> HostConfigurationStore::clearAll()
{
    std::set<boost::uuids::uuid> removed;
    std::lock_guard guard(lock_);
    for (const auto& [host, registrations] : registrationsByHost_) {
        for (const auto& entry : registrations) {
            removed.insert(entry.first);
        }
    }
    registrationsByHost_.clear();
    // Restarting the count cannot upset the newest-wins rule, as no older registration is left to
    // compare with.
    nextRegistrationOrder_ = 0;
    return removed;
}

// The path of the base URL plays no part, so registrations with different prefixes all get the
// token. Their capabilities stay the same, so loopback URLs built earlier still name them.
bool HostConfigurationStore::updateToken(const std::string& token, const VantrelNetwork::URL& baseURL)
{
    if (!hasHost(baseURL)) {
        return false;
    }
    const auto host = normalizedHost(*baseURL.host());
    const auto scheme = normalizedScheme(baseURL);
    const auto port = normalizedPort(baseURL);
    bool updated = false;
    std::lock_guard guard(lock_);
    const auto entry = registrationsByHost_.find(host);
    if (entry == registrationsByHost_.end()) {
        return false;
    }
    for (auto& [id, registration] : entry->second) {
        if (registration.scheme == scheme && registration.port == port) {
            registration.token = token;
            updated = true;
        }
    }
    return updated;
}

std::optional<HostConfigurationStore::HostConfiguration>
HostConfigurationStore::configuration(const VantrelNetwork::URL& url) const
{
    if (!hasHost(url)) {
        return std::nullopt;
    }
    const auto host = normalizedHost(*url.host());
    const auto scheme = normalizedScheme(url);
    const auto port = normalizedPort(url);
    const auto path = url.path();
    std::lock_guard guard(lock_);
    const auto entry = registrationsByHost_.find(host);
    if (entry == registrationsByHost_.end()) {
        return std::nullopt;
    }
    auto best = bestRegistration(entry->second, scheme, port, path);
    if (!best) {
        return std::nullopt;
    }
    // `best` is a copy of the table's entry, so moving its strings out leaves the table intact.
    return HostConfiguration{best->first, std::move(best->second.token), std::move(best->second.pathPrefixes),
                             best->second.capability};
}

std::optional<HostConfigurationStore::HostConfiguration>
HostConfigurationStore::configuration(const boost::uuids::uuid& registrationID, const VantrelNetwork::URL& url) const
{
    if (!hasHost(url)) {
        return std::nullopt;
    }
    const auto host = normalizedHost(*url.host());
    const auto scheme = normalizedScheme(url);
    const auto port = normalizedPort(url);
    const auto path = url.path();
    std::lock_guard guard(lock_);
    const auto entry = registrationsByHost_.find(host);
    if (entry == registrationsByHost_.end()) {
        return std::nullopt;
    }
    // Only this id is considered; there is no falling back to another registration that might
    // cover the URL.
    const auto found = entry->second.find(registrationID);
    if (found == entry->second.end()) {
        return std::nullopt;
    }
    const auto& registration = found->second;
    if (registration.scheme != scheme || registration.port != port) {
        return std::nullopt;
    }
    for (const auto& prefix : registration.pathPrefixes) {
        if (pathMatchesPrefix(path, prefix)) {
            return HostConfiguration{registrationID, registration.token, registration.pathPrefixes,
                                     registration.capability};
        }
    }
    return std::nullopt;
}

std::optional<HostConfigurationStore::Upstream> HostConfigurationStore::registration(const StreamCapability& capability) const
{
    // Every registration is compared, so the time taken does not tell how far a guess got.
    std::optional<Upstream> found;
    std::lock_guard guard(lock_);
    for (const auto& [host, registrations] : registrationsByHost_) {
        for (const auto& [id, registration] : registrations) {
            // The comparison stands to the left of `!found` because && skips its right side;
            // swapped, comparing would stop after the first match.
            if (capabilitiesEqual(registration.capability, capability) && !found) {
                found = Upstream{id, host, registration.scheme, registration.port};
            }
        }
    }
    return found;
}

std::optional<StreamCapability> HostConfigurationStore::capability(const boost::uuids::uuid& registrationID) const
{
    std::lock_guard guard(lock_);
    // The id does not tell its host, so each host's map is searched until one holds it.
    for (const auto& [host, registrations] : registrationsByHost_) {
        if (const auto found = registrations.find(registrationID); found != registrations.end()) {
            return found->second.capability;
        }
    }
    return std::nullopt;
}

bool HostConfigurationStore::isEmpty() const
{
    std::lock_guard guard(lock_);
    return registrationsByHost_.empty();
}

bool capabilitiesEqual(const StreamCapability& a, const StreamCapability& b) noexcept
{
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // XOR leaves a bit set wherever two bytes differ, and OR keeps it to the end: 0x5a against
        // 0x5b gives 1, and no later byte can clear it.
        difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
    }
    // Keep the compiler from ending the loop early.
    volatile unsigned char result = difference;
    return result == 0;
}

std::string capabilityText(const StreamCapability& capability)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(capability.size() * 2);
    for (const unsigned char byte : capability) {
        // The high half goes first and leading zeros are kept, so 0x0f becomes "0f" and the text
        // always has two digits per byte.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

// Upper-case digits are refused, so each capability has exactly one accepted text. The length
// check comes first and keeps the indexes below within the text.
std::optional<StreamCapability> capabilityFromText(std::string_view text)
{
    StreamCapability capability{};
    if (text.size() != capability.size() * 2) {
        return std::nullopt;
    }
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    for (std::size_t i = 0; i < capability.size(); ++i) {
        const int high = value(text[2 * i]);
        const int low = value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "3f" gives 3 << 4 | 15, which is 63; the shift binds tighter than the OR.
        capability[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return capability;
}

std::optional<VantrelNetwork::URL> loopbackURLFor(std::uint16_t port, const VantrelNetwork::URL& url,
                                                  const HostConfigurationStore::HostConfiguration& configuration)
{
    // An empty token authorizes nothing; the proxy speaks http and https upstream only.
    const auto scheme = HostConfigurationStore::normalizedScheme(url);
    if (configuration.token.empty() || (scheme != "http" && scheme != "https")) {
        return std::nullopt;
    }
    // With port 8080, path "/a/b" and query "x=1" the URL ends in "/a/b?x=1" after the capability.
    // The upstream host, scheme and port are not in it; `registration` finds them again from the
    // capability. Prefixes are not checked here, so the configuration must come from a lookup for
    // this same URL.
    return VantrelNetwork::URL::make("http://127.0.0.1:" + std::to_string(port) + "/secure/" +
                                     capabilityText(configuration.capability) + "/" + loopbackResourcePath(url));
}

std::string loopbackResourcePath(const VantrelNetwork::URL& url)
{
    const auto path = url.percentEncodedPath();
    // One leading slash is removed because the caller adds its own: "/a" becomes "a". The path
    // stays percent-encoded, so an encoded "?" in it is not taken for the start of the query.
    std::string text = path.starts_with('/') ? path.substr(1) : path;
    // A query that is present but empty still adds the "?".
    if (const auto query = url.percentEncodedQuery()) {
        text += '?';
        text += *query;
    }
    return text;
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::StreamingAuthorizationContext>::operator()(
    const Vantrel::StreamingAuthorizationContext& context) const noexcept
{
    std::size_t seed = 0;
    // Equal contexts must hash alike, so a field may be added here only if equality compares it
    // too.
    boost::hash_combine(seed, context.host);
    boost::hash_combine(seed, context.pathPrefix);
    boost::hash_combine(seed, boost::uuids::hash_value(context.registrationID));
    return seed;
}
