#pragma once

// The real HTTP pipeline against the scripted loopback server: a libcurl session, a client
// without bearer authentication and an authenticated client whose token interceptor takes
// the account named in "X-Vantrel-Expected-User-ID".

#include "network/auth/AuthTokenInterceptor.h"
#include "network/logging/Logger.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "../support/FakeServer.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vantrel::AccountTesting {

class LoopbackAPI {
public:
    /// Every account but this one has a stored credential.
    static constexpr const char* accountWithoutCredential = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";

    Testing::FakeServer server;

    explicit LoopbackAPI(const std::string& basePath = "")
        : baseURL_(server.baseURL() + basePath),
          session_(std::make_shared<CurlURLSession>()),
          unauthenticated_(makeClient({})),
          authenticated_(makeClient({std::make_shared<VantrelNetwork::AuthTokenInterceptor>(
              "Authorization", "X-Vantrel-Expected-User-ID", &storedCredential, nullptr)}))
    {
    }

    const std::shared_ptr<VantrelNetwork::NetworkClient>& unauthenticatedClient() const { return unauthenticated_; }
    const std::shared_ptr<VantrelNetwork::NetworkClient>& authenticatedClient() const { return authenticated_; }

    /// The only request received (fails the test otherwise).
    Testing::RecordedRequest onlyRequest() const
    {
        const auto requests = server.requests();
        if (requests.size() != 1) {
            throw std::runtime_error("expected one request, got " + std::to_string(requests.size()));
        }
        return requests.front();
    }

private:
    /// "Bearer stored-<account>", or "Bearer stored-active" for the active account.
    static Architecture::Task<VantrelNetwork::AuthTokenInterceptor::RequestCredential>
    storedCredential(const std::optional<std::string>& identity)
    {
        if (identity == accountWithoutCredential) {
            throw std::runtime_error("no stored credential for the account");
        }
        VantrelNetwork::AuthTokenInterceptor::RefreshCredential credential;
        credential.accessToken = "stored-" + identity.value_or("active");
        credential.identity = identity;
        co_return VantrelNetwork::AuthTokenInterceptor::RequestCredential{"Bearer " + *credential.accessToken,
                                                                          credential};
    }

    std::shared_ptr<VantrelNetwork::NetworkClient>
    makeClient(VantrelNetwork::URLSessionNetworkClient::RequestInterceptors interceptors) const
    {
        return std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
            VantrelNetwork::URL(baseURL_), session_, std::move(interceptors),
            VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
            std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
    }

    std::string baseURL_;
    std::shared_ptr<CurlURLSession> session_;
    std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticated_;
    std::shared_ptr<VantrelNetwork::NetworkClient> authenticated_;
};

/// A client of a loopback port that was just free: nothing listens there.
inline std::shared_ptr<VantrelNetwork::NetworkClient> closedPortClient()
{
    std::string closed;
    {
        Testing::FakeServer server;
        closed = server.baseURL();
    }
    return std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
        VantrelNetwork::URL(closed), std::make_shared<CurlURLSession>(),
        VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{},
        VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
        std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
}

} // namespace Vantrel::AccountTesting
