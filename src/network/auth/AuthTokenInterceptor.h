#pragma once

#include "architecture/runtime/Task.h"
#include "network/client/Interceptors.h"
#include "network/coding/JsonReader.h"
#include "network/core/Data.h"
#include "network/core/URL.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

class AuthTokenRefreshCoordinator;

/// The request interceptor of signed-in clients: writes the current authorization value into
/// one header and, after a 401, has the refresh coordinator renew the credential the request
/// was sent with and hands the request back for one replay.
///
/// Token mode: a provider returns the complete header value; nothing else happens.
/// Credential mode: a provider returns a `RequestCredential`; the request records (in a
/// property that is never sent) which credential authorized it, a request may name the user
/// whose credential must be used through an identity header that is consumed here and never
/// sent, and a request never goes out under another user's credential.
///
/// Asynchronous closures are called with arguments that stay valid until their task
/// completes, so they may take them by reference. Every closure may be called from any thread.
class AuthTokenInterceptor final : public UnauthorizedRequestInterceptor {
public:
    /// The tokens and identity behind a request. Its text form never shows them.
    struct RefreshCredential {
        std::optional<std::string> accessToken;
        /// Empty: the credential cannot be refreshed.
        std::string refreshToken;
        std::optional<std::string> identity;
        /// True when the request named its identity explicitly.
        bool isExplicitlyIdentityBound = false;

        /// "AuthTokenInterceptor.RefreshCredential(<redacted>)"
        std::string description() const;
        std::string debugDescription() const { return description(); }
        friend bool operator==(const RefreshCredential&, const RefreshCredential&) = default;
        friend std::ostream& operator<<(std::ostream& out, const RefreshCredential& credential);
    };

    /// A complete authorization header value (scheme included) and the credential behind it.
    struct RequestCredential {
        std::string authorizationValue;
        RefreshCredential refreshCredential;

        /// "AuthTokenInterceptor.RequestCredential(<redacted>)"
        std::string description() const;
        std::string debugDescription() const { return description(); }
        friend bool operator==(const RequestCredential&, const RequestCredential&) = default;
        friend std::ostream& operator<<(std::ostream& out, const RequestCredential& credential);
    };

    /// The outcome of a refresh exchange, carried from `parseResponse` to `didRefresh`.
    struct RefreshResult {
        std::string accessToken;
        std::string refreshToken;
        std::optional<Date> accessTokenExpiresAt;
        std::optional<Date> refreshTokenExpiresAt;

        /// "AuthTokenInterceptor.RefreshResult(<redacted>)"
        std::string description() const;
        friend bool operator==(const RefreshResult&, const RefreshResult&) = default;
        friend std::ostream& operator<<(std::ostream& out, const RefreshResult& result);
    };

    /// What a refresh means to the application, as closures.
    struct RefreshConfiguration {
        /// The current credential, used when the failed request carries none.
        using CredentialProvider = std::function<Architecture::Task<RefreshCredential>()>;
        /// Builds the complete refresh request (it goes straight to the session: no default
        /// header, interceptor or retry touches it).
        using RequestBuilder = std::function<URLRequest(const URL& baseURL, const std::string& refreshToken)>;
        /// Reads a 2xx refresh reply.
        using ResponseParser = std::function<RefreshResult(const Data& body, const HTTPURLResponse& response)>;
        /// Stores the new tokens.
        using RefreshHandler = std::function<Architecture::Task<void>(const RefreshResult&, const RefreshCredential&)>;
        /// Told of every failed refresh (without a credential when none could be obtained).
        using FailureHandler =
            std::function<Architecture::Task<void>(const std::exception_ptr&, const std::optional<RefreshCredential>&)>;
        using CredentialPredicate = std::function<Architecture::Task<bool>(const RefreshCredential&)>;

        using TokenProvider = std::function<Architecture::Task<std::string>()>;
        using ResultHandler = std::function<Architecture::Task<void>(const RefreshResult&)>;
        using ErrorHandler = std::function<Architecture::Task<void>(const std::exception_ptr&)>;

        RefreshConfiguration(CredentialProvider refreshCredentialProvider, RequestBuilder makeRequest,
                             ResponseParser parseResponse, RefreshHandler didRefresh, FailureHandler didFailRefresh,
                             CredentialPredicate shouldReplayAfterRefresh, CredentialPredicate shouldRefresh);

        /// For callers that know only a refresh token: the credential has no access token, no
        /// identity and is not bound; the handlers are not told the credential.
        static RefreshConfiguration withRefreshTokenProvider(TokenProvider refreshTokenProvider, RequestBuilder makeRequest,
                                                             ResponseParser parseResponse, ResultHandler didRefresh,
                                                             ErrorHandler didFailRefresh,
                                                             CredentialPredicate shouldReplayAfterRefresh,
                                                             CredentialPredicate shouldRefresh);

        CredentialProvider refreshCredentialProvider;
        RequestBuilder makeRequest;
        ResponseParser parseResponse;
        RefreshHandler didRefresh;
        FailureHandler didFailRefresh;
        /// May a request sent with this credential go out again?
        CredentialPredicate shouldReplayAfterRefresh;
        /// Is a network refresh needed for this failed credential? False: it was already replaced.
        CredentialPredicate shouldRefresh;
    };

    using TokenProvider = std::function<Architecture::Task<std::string>()>;
    using CredentialProvider = std::function<Architecture::Task<RequestCredential>()>;
    using IdentityAwareCredentialProvider =
        std::function<Architecture::Task<RequestCredential>(const std::optional<std::string>& expectedIdentity)>;

    /// The request property that records the credential that authorized a request.
    static constexpr std::string_view requestCredentialPropertyKey = "Network.AuthTokenInterceptor.RequestCredential";

    /// Token mode. With a refresh configuration the interceptor makes its own coordinator
    /// (per-session scope); without one it never recovers from a 401.
    AuthTokenInterceptor(std::string headerName, TokenProvider tokenProvider,
                         std::optional<RefreshConfiguration> refreshConfiguration);
    /// Credential mode without an identity header.
    AuthTokenInterceptor(std::string headerName, CredentialProvider credentialProvider,
                         std::shared_ptr<AuthTokenRefreshCoordinator> refreshCoordinator);
    /// Credential mode; `credentialIdentityHeaderName` names the request header that carries
    /// the expected identity.
    AuthTokenInterceptor(std::string headerName, std::string credentialIdentityHeaderName,
                         IdentityAwareCredentialProvider identityAwareCredentialProvider,
                         std::shared_ptr<AuthTokenRefreshCoordinator> refreshCoordinator);

    /// Fails with the providers' errors unchanged, or with `CancellationError` when the task is
    /// cancelled, the provided credential belongs to another identity, or a replay is refused.
    Architecture::Task<void> intercept(URLRequest& request) const override;

    /// The request to replay after a refresh, or absent when the 401 stands.
    Architecture::Task<std::optional<URLRequest>>
    retryRequest(const HTTPURLResponse& unauthorizedResponse, const Data& data, const URLRequest& originalRequest,
                 const URL& baseURL, const std::shared_ptr<URLSession>& session) const override;

    /// Copies the recorded credential of `from` onto `on`; nothing when `from` carries none.
    static void preserveCredential(const URLRequest& from, URLRequest& on);

    /// The credential recorded on a request (none when the property is missing or of another type).
    static std::optional<RefreshCredential> requestCredential(const URLRequest& request);

private:
    static void setRequestCredential(RefreshCredential credential, URLRequest& request);
    Architecture::Task<void> validateReplay(std::optional<RefreshCredential> carried) const;

    TokenProvider tokenProvider_;
    IdentityAwareCredentialProvider requestCredentialProvider_;
    std::optional<std::string> credentialIdentityHeaderName_;
    std::string headerName_;
    std::shared_ptr<AuthTokenRefreshCoordinator> refreshCoordinator_;
};

} // namespace VantrelNetwork
