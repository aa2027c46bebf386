#include "client/session/StreamingAuthorizationURLProtocol.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/session/HostConfigurationStore.h"
#include "client/session/StreamingProxyService.h"

#include <boost/uuid/random_generator.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace Vantrel {

namespace {

struct ProxyServiceSlot {
    std::mutex lock;
    std::shared_ptr<StreamingProxyService> service;
    StreamingAuthorizationURLProtocol::TokenRefresh refresh;
};

ProxyServiceSlot& proxyServiceSlot()
{
    static auto* slot = new ProxyServiceSlot(); // never destroyed (process-wide)
    return *slot;
}

std::shared_ptr<StreamingProxyService> proxyService()
{
    auto& slot = proxyServiceSlot();
    std::lock_guard guard(slot.lock);
    return slot.service;
}

StreamCapability randomCapability()
{
    StreamCapability capability{};
    if (getentropy(capability.data(), capability.size()) != 0) {
        throw std::system_error(errno, std::generic_category(), "no random source for a stream capability");
    }
    return capability;
}

std::string normalizedPrefix(const std::string& prefix)
{
    std::string result = prefix.empty() ? std::string("/") : prefix;
    if (result.front() != '/') {
        result.insert(result.begin(), '/');
    }
    if (result.size() >= 2 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

std::optional<VantrelNetwork::URL> loopbackURL(const VantrelNetwork::URL& url,
                                               const HostConfigurationStore::HostConfiguration& configuration)
{
    const auto service = proxyService();
    const auto port = service ? service->port() : std::nullopt;
    if (!port) {
        return std::nullopt;
    }
    return loopbackURLFor(*port, url, configuration);
}

} // namespace

HostConfigurationStore& StreamingAuthorizationURLProtocol::store()
{
    static auto* table = new HostConfigurationStore(); // never destroyed (process-wide)
    return *table;
}

void StreamingAuthorizationURLProtocol::installProxyService(std::shared_ptr<StreamingProxyService> service)
{
    auto& slot = proxyServiceSlot();
    std::lock_guard guard(slot.lock);
    slot.service = std::move(service);
}

void StreamingAuthorizationURLProtocol::installTokenRefresh(TokenRefresh refresh)
{
    auto& slot = proxyServiceSlot();
    std::lock_guard guard(slot.lock);
    slot.refresh = std::move(refresh);
}

std::optional<std::string> StreamingAuthorizationURLProtocol::refreshedToken(const VantrelNetwork::URL& server,
                                                                           const std::string& refused)
{
    TokenRefresh refresh;
    {
        auto& slot = proxyServiceSlot();
        std::lock_guard guard(slot.lock);
        refresh = slot.refresh;
    }
    if (!refresh) {
        return std::nullopt;
    }
    try {
        return Architecture::blockingWait(refresh(server, refused));
    } catch (...) {
        return std::nullopt; // a renewal that failed gives no token
    }
}

std::vector<StreamingAuthorizationContext>
StreamingAuthorizationURLProtocol::configure(const std::string& token, const VantrelNetwork::URL& baseURL,
                                             const std::vector<std::string>& pathPrefixes)
{
    const auto rawHost = baseURL.host();
    if (!rawHost || rawHost->empty()) {
        return {};
    }
    const auto host = HostConfigurationStore::normalizedHost(*rawHost);
    std::vector<std::string> prefixes;
    for (const auto& prefix : pathPrefixes) {
        auto normalized = normalizedPrefix(prefix);
        if (std::find(prefixes.begin(), prefixes.end(), normalized) == prefixes.end()) {
            prefixes.push_back(std::move(normalized));
        }
    }
    static thread_local boost::uuids::random_generator makeID;
    const auto id = makeID();
    std::vector<StreamingAuthorizationContext> contexts;
    contexts.reserve(prefixes.size());
    for (const auto& prefix : prefixes) {
        contexts.emplace_back(host, prefix, id);
    }
    store().registerHost(id, host, HostConfigurationStore::normalizedScheme(baseURL),
                         HostConfigurationStore::normalizedPort(baseURL), token,
                         std::set<std::string>(prefixes.begin(), prefixes.end()), randomCapability());
    if (const auto service = proxyService()) {
        service->start(); // only the first call starts it
    }
    return contexts;
}

bool StreamingAuthorizationURLProtocol::updateToken(const std::string& token, const VantrelNetwork::URL& baseURL)
{
    return store().updateToken(token, baseURL);
}

void StreamingAuthorizationURLProtocol::clear(const std::vector<StreamingAuthorizationContext>& contexts)
{
    if (contexts.empty()) {
        return;
    }
    const auto removed = store().clear(contexts);
    if (removed.empty()) {
        return;
    }
    if (const auto service = proxyService()) {
        service->retire(std::vector<boost::uuids::uuid>(removed.begin(), removed.end()), false);
    }
}

void StreamingAuthorizationURLProtocol::clearAll()
{
    store().clearAll();
    if (const auto service = proxyService()) {
        service->retireAll(true);
    }
}

std::optional<VantrelNetwork::URL> StreamingAuthorizationURLProtocol::playerURL(const VantrelNetwork::URL& url)
{
    const auto configuration = store().configuration(url);
    if (!configuration) {
        return std::nullopt;
    }
    return loopbackURL(url, *configuration);
}

std::optional<VantrelNetwork::URL> StreamingAuthorizationURLProtocol::playerURL(const VantrelNetwork::URL& url,
                                                                                const boost::uuids::uuid& registrationID)
{
    const auto configuration = store().configuration(registrationID, url);
    if (!configuration) {
        return std::nullopt;
    }
    return loopbackURL(url, *configuration);
}

} // namespace Vantrel
