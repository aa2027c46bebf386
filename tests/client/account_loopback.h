/*
 * Ties network clients to one scripted server, so that a test scripts replies on `server`, calls
 * through a client and then reads the recorded requests back. The clients made by a LoopbackAPI
 * share its base URL and its curl session and differ only in their request interceptors. Tokens
 * are derived from the account name, which lets a test write the expected header down in advance.
 * The refreshing client instead holds mutable token state that its callbacks share, and its
 * refresh reply is scripted before the client is built. The closed-port client stands apart and
 * points at an address whose server is already gone.
 */
#pragma once

// The real HTTP pipeline against the scripted loopback server: a libcurl session, a client
// without bearer authentication, an authenticated client whose token interceptor takes
// the account named in "X-Vantrel-Expected-User-ID", and on request one that refreshes its
// credential after a 401.

#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/JsonReader.h"
#include "network/logging/Logger.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "../support/FakeServer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vantrel::AccountTesting {

class LoopbackAPI {
public:
    /// Every account but this one has a stored credential.
    static constexpr const char* accountWithoutCredential = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";

    // Declared first because the constructor takes the base URL from it. It is also destroyed
    // last, after this object's own references to the clients and the session.
    Testing::FakeServer server;

    // The base path is appended as plain text, so it needs its own leading slash: "/v1" gives the
    // server's address followed by "/v1".
    explicit LoopbackAPI(const std::string& basePath = "")
        : baseURL_(server.baseURL() + basePath),
          session_(std::make_shared<CurlURLSession>()),
          unauthenticated_(makeClient({})),
          authenticated_(makeClient({std::make_shared<VantrelNetwork::AuthTokenInterceptor>(
              "Authorization", "X-Vantrel-Expected-User-ID", &storedCredential, nullptr)}))
    {
    }

    // Returns a reference to the member; copy the pointer if the client must outlive this object.
    const std::shared_ptr<VantrelNetwork::NetworkClient>& unauthenticatedClient() const { return unauthenticated_; }
    const std::shared_ptr<VantrelNetwork::NetworkClient>& authenticatedClient() const { return authenticated_; }

    /// The authorization a refresh hands out.
    static constexpr const char* refreshedAuthorization = "Bearer refreshed-access";

    /// A signed-in client that recovers from a 401 as the application's session does: it sends
    /// "Bearer stored-active" until the first 401, then refreshes once at
    /// "POST /api/users/refresh" (scripted here) and sends `refreshedAuthorization`.
    std::shared_ptr<VantrelNetwork::NetworkClient> refreshingClient()
    {
        using Interceptor = VantrelNetwork::AuthTokenInterceptor;
        // Token state of one refreshing client. The callbacks below hold it through a shared_ptr,
        // so it lives as long as they do, and a second call of refreshingClient() starts again
        // from "stored-active".
        struct Tokens {
            std::mutex mutex;
            std::string access = "stored-active";
            // Returns a snapshot taken under the lock, which a later refresh does not change. The
            // mutex is not recursive, so never call this while holding it.
            Interceptor::RefreshCredential credential()
            {
                std::lock_guard lock(mutex);
                return Interceptor::RefreshCredential{access, "stored-refresh", std::nullopt, false};
            }
        };
        // Reads the access token alone; the refresh token in the reply is not decoded.
        struct TokenReply {
            std::string accessToken;
            static TokenReply decode(const VantrelNetwork::JsonReader& reader)
            {
                return TokenReply{reader.decode<std::string>("accessToken")};
            }
        };
        // The access token here, prefixed with "Bearer ", must stay equal to
        // `refreshedAuthorization`.
        server.on("POST", "/api/users/refresh",
                  Testing::ScriptedReply::json(R"({"accessToken":"refreshed-access","refreshToken":"next-refresh"})"));
        auto tokens = std::make_shared<Tokens>();
        // The callbacks are matched by position. Those that are coroutines with captures read them
        // from the closure object, not from the coroutine frame, so the closures must outlive the
        // tasks they start.
        Interceptor::RefreshConfiguration configuration(
            [tokens]() -> Architecture::Task<Interceptor::RefreshCredential> { co_return tokens->credential(); },
            [](const VantrelNetwork::URL& base, const std::string& refreshToken) {
                VantrelNetwork::URLRequest request{VantrelNetwork::URL(base.absoluteString() + "/api/users/refresh")};
                request.setHTTPMethod("POST");
                request.setHeaderValue("Content-Type", "application/json");
                // The token is spliced in without JSON escaping, which holds for "stored-refresh"
                // but not for a token with a quote or a backslash.
                request.setHTTPBody(VantrelNetwork::Data(R"({"refresh_token":")" + refreshToken + R"("})"));
                return request;
            },
            [](const VantrelNetwork::Data& body, const VantrelNetwork::HTTPURLResponse&) {
                const TokenReply reply = VantrelNetwork::JSONDecoder().decode<TokenReply>(body);
                // The refresh token is a constant that repeats the one in the scripted reply.
                return Interceptor::RefreshResult{reply.accessToken, "next-refresh", std::nullopt, std::nullopt};
            },
            [tokens](const Interceptor::RefreshResult& result, const Interceptor::RefreshCredential&) -> Architecture::Task<void> {
                std::lock_guard lock(tokens->mutex);
                // Only the access token is replaced. Later snapshots carry "refreshed-access" and
                // still "stored-refresh".
                tokens->access = result.accessToken;
                co_return;
            },
            [](const std::exception_ptr&, const std::optional<Interceptor::RefreshCredential>&) -> Architecture::Task<void> {
                co_return;
            },
            [](const Interceptor::RefreshCredential&) -> Architecture::Task<bool> { co_return true; },
            [tokens](const Interceptor::RefreshCredential& failed) -> Architecture::Task<bool> {
                // True while the failed token is still the current one. After a refresh, a late
                // failure of "stored-active" compares with "refreshed-access" and gives false.
                co_return failed.accessToken == tokens->credential().accessToken;
            });
        return makeClient({std::make_shared<Interceptor>(
            "Authorization", "X-Vantrel-Expected-User-ID",
            [tokens](const std::optional<std::string>&) -> Architecture::Task<Interceptor::RequestCredential> {
                // One snapshot serves both the header and the credential handed back with it, so
                // the two name the same token even if a refresh lands in between. The requested
                // account is ignored here.
                Interceptor::RefreshCredential credential = tokens->credential();
                co_return Interceptor::RequestCredential{"Bearer " + *credential.accessToken, credential};
            },
            VantrelNetwork::AuthTokenRefreshCoordinator::make(std::move(configuration)))});
    }

    /// The only request received (fails the test otherwise).
    Testing::RecordedRequest onlyRequest() const
    {
        const auto requests = server.requests();
        // Checked before front(), which is undefined on an empty list.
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
        // An empty identity never equals the constant, so the active account always gets past this
        // check. The parameter is a reference and the coroutine frame does not copy the string, so
        // the caller's value must last until the task ends.
        if (identity == accountWithoutCredential) {
            throw std::runtime_error("no stored credential for the account");
        }
        VantrelNetwork::AuthTokenInterceptor::RefreshCredential credential;
        // The stored token has no "Bearer " prefix; that is added only for the header value below.
        credential.accessToken = "stored-" + identity.value_or("active");
        credential.identity = identity;
        co_return VantrelNetwork::AuthTokenInterceptor::RequestCredential{"Bearer " + *credential.accessToken,
                                                                          credential};
    }

    // Runs inside the constructor's initializer list and reads baseURL_ and session_, so both must
    // already be initialized.
    std::shared_ptr<VantrelNetwork::NetworkClient>
    makeClient(VantrelNetwork::URLSessionNetworkClient::RequestInterceptors interceptors) const
    {
        return std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
            VantrelNetwork::URL(baseURL_), session_, std::move(interceptors),
            VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{}, std::nullopt,
            std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
    }

    // Members are initialized in declaration order, whatever the initializer list says. Moving a
    // client above baseURL_ or session_ would build it from members that do not exist yet.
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
        // The server lives only in this block. Its address is copied out, and the port is released
        // before the client is built.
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
