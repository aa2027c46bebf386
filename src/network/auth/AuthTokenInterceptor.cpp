/*
 * Writes an authorization value into a request header before sending and decides, after an
 * unauthorized reply, whether the request may go out again. In credential mode `intercept` asks a
 * provider for a credential, writes its value and records the credential as a property of the
 * request. `retryRequest` reads that property back, so the refresh concerns the credential that
 * failed and not whichever one is current by then. When the replayed request reaches `intercept`
 * again, the same property marks it as a replay, which the coordinator must allow and which stays
 * with the recorded identity.
 */
#include "network/auth/AuthTokenInterceptor.h"

#include "network/auth/AuthTokenRefreshCoordinator.h"

#include <ostream>

namespace VantrelNetwork {

using Architecture::CancellationError;
using Architecture::Task;

using RefreshCredential = AuthTokenInterceptor::RefreshCredential;
using RequestCredential = AuthTokenInterceptor::RequestCredential;
using RefreshResult = AuthTokenInterceptor::RefreshResult;
using RefreshConfiguration = AuthTokenInterceptor::RefreshConfiguration;

// --- Credential values: their text never shows a token or an identity.

std::string RefreshCredential::description() const { return "AuthTokenInterceptor.RefreshCredential(<redacted>)"; }
std::ostream& operator<<(std::ostream& out, const RefreshCredential& credential)
{
    return out << credential.description();
}

std::string RequestCredential::description() const { return "AuthTokenInterceptor.RequestCredential(<redacted>)"; }
std::ostream& operator<<(std::ostream& out, const RequestCredential& credential)
{
    return out << credential.description();
}

std::string RefreshResult::description() const { return "AuthTokenInterceptor.RefreshResult(<redacted>)"; }
std::ostream& operator<<(std::ostream& out, const RefreshResult& result) { return out << result.description(); }

// --- Refresh configuration

RefreshConfiguration::RefreshConfiguration(CredentialProvider refreshCredentialProvider, RequestBuilder makeRequest,
                                           ResponseParser parseResponse, RefreshHandler didRefresh,
                                           FailureHandler didFailRefresh, CredentialPredicate shouldReplayAfterRefresh,
                                           CredentialPredicate shouldRefresh)
    : refreshCredentialProvider(std::move(refreshCredentialProvider)),
      makeRequest(std::move(makeRequest)),
      parseResponse(std::move(parseResponse)),
      didRefresh(std::move(didRefresh)),
      didFailRefresh(std::move(didFailRefresh)),
      shouldReplayAfterRefresh(std::move(shouldReplayAfterRefresh)),
      shouldRefresh(std::move(shouldRefresh))
{
}

namespace {

// Adapters are coroutine functions with parameters, never coroutine lambdas with captures:
// the closure object of a temporary lambda would be gone before its coroutine runs.

Task<RefreshCredential> credentialFromToken(RefreshConfiguration::TokenProvider provider)
{
    std::string refreshToken = co_await provider();
    // Without access token or identity, the coordinator's run key tells such credentials apart by
    // refresh token alone, next to base URL and session.
    co_return RefreshCredential{std::nullopt, std::move(refreshToken), std::nullopt, false};
}

// `result` is taken by value, so the copy lives in the coroutine frame and the reference given to
// the handler stays valid until its task completes.
Task<void> forwardResult(RefreshConfiguration::ResultHandler handler, RefreshResult result)
{
    co_await handler(result);
}

Task<void> forwardError(RefreshConfiguration::ErrorHandler handler, std::exception_ptr error)
{
    co_await handler(error);
}

Task<std::string> authorizationValueOf(AuthTokenInterceptor::CredentialProvider provider)
{
    RequestCredential credential = co_await provider();
    // The explicit move is needed: a member of a local variable is not moved implicitly by
    // `co_return`, so without it the string would be copied.
    co_return std::move(credential.authorizationValue);
}

Task<std::string> authorizationValueFor(AuthTokenInterceptor::IdentityAwareCredentialProvider provider)
{
    const std::optional<std::string> noIdentity;
    RequestCredential credential = co_await provider(noIdentity);
    co_return std::move(credential.authorizationValue);
}

Task<RequestCredential> ignoringIdentity(AuthTokenInterceptor::CredentialProvider provider)
{
    co_return co_await provider();
}

} // namespace

RefreshConfiguration RefreshConfiguration::withRefreshTokenProvider(TokenProvider refreshTokenProvider,
                                                                    RequestBuilder makeRequest,
                                                                    ResponseParser parseResponse,
                                                                    ResultHandler didRefresh, ErrorHandler didFailRefresh,
                                                                    CredentialPredicate shouldReplayAfterRefresh,
                                                                    CredentialPredicate shouldRefresh)
{
    // These lambdas are plain functions that pass a copy of their capture to a coroutine. The
    // captured closure is therefore never used up, and the configuration can serve any number of
    // refreshes.
    return RefreshConfiguration(
        [provider = std::move(refreshTokenProvider)] { return credentialFromToken(provider); }, std::move(makeRequest),
        std::move(parseResponse),
        [handler = std::move(didRefresh)](const RefreshResult& result, const RefreshCredential&) {
            return forwardResult(handler, result);
        },
        [handler = std::move(didFailRefresh)](const std::exception_ptr& error, const std::optional<RefreshCredential>&) {
            return forwardError(handler, error);
        },
        std::move(shouldReplayAfterRefresh), std::move(shouldRefresh));
}

// --- Interceptor

AuthTokenInterceptor::AuthTokenInterceptor(std::string headerName, TokenProvider tokenProvider,
                                           std::optional<RefreshConfiguration> refreshConfiguration)
    : tokenProvider_(std::move(tokenProvider)), headerName_(std::move(headerName))
{
    // Without a configuration the coordinator stays null, which makes `retryRequest` answer "no
    // replay" at once.
    if (refreshConfiguration) {
        refreshCoordinator_ = AuthTokenRefreshCoordinator::make(std::move(*refreshConfiguration));
    }
}

// Wrapping the provider gives `requestCredentialProvider_` a target, and that is what selects
// credential mode in `intercept`. The wrapper drops the expected identity, so a mismatch shows
// only when `intercept` compares the result.
AuthTokenInterceptor::AuthTokenInterceptor(std::string headerName, CredentialProvider credentialProvider,
                                           std::shared_ptr<AuthTokenRefreshCoordinator> refreshCoordinator)
    : tokenProvider_([credentialProvider] { return authorizationValueOf(credentialProvider); }),
      requestCredentialProvider_([credentialProvider](const std::optional<std::string>&) {
          return ignoringIdentity(credentialProvider);
      }),
      headerName_(std::move(headerName)),
      refreshCoordinator_(std::move(refreshCoordinator))
{
}

// Members are initialized in declaration order, so `tokenProvider_` copies the provider before
// `requestCredentialProvider_` moves from it. Declaring them the other way round would make the
// lambda capture a moved-from function.
AuthTokenInterceptor::AuthTokenInterceptor(std::string headerName, std::string credentialIdentityHeaderName,
                                           IdentityAwareCredentialProvider identityAwareCredentialProvider,
                                           std::shared_ptr<AuthTokenRefreshCoordinator> refreshCoordinator)
    : tokenProvider_([identityAwareCredentialProvider] { return authorizationValueFor(identityAwareCredentialProvider); }),
      requestCredentialProvider_(std::move(identityAwareCredentialProvider)),
      credentialIdentityHeaderName_(std::move(credentialIdentityHeaderName)),
      headerName_(std::move(headerName)),
      refreshCoordinator_(std::move(refreshCoordinator))
{
}

Task<void> AuthTokenInterceptor::intercept(URLRequest& request) const
{
    Architecture::checkCancellation();
    if (!requestCredentialProvider_) {
        const std::string value = co_await tokenProvider_();
        // Checked before the header is written, so a task cancelled during the provider's wait
        // leaves the request unchanged.
        Architecture::checkCancellation();
        request.setHeaderValue(headerName_, value);
        co_return;
    }

    // Present when the request already went out once (a later attempt or a replay).
    const std::optional<RefreshCredential> carried = requestCredential(request);
    // Only a request that went out before can be refused a replay (asked before and after the
    // provider, which may wait).
    const bool validatesReplay = carried && refreshCoordinator_;
    if (validatesReplay) {
        co_await validateReplay(carried);
    }

    // The expected identity comes from the request header first, then from the recorded
    // credential, else there is none. With "u2" in the header and "u1" recorded, "u2" wins and
    // counts as explicit; with no header, "u1" applies along with its recorded flag.
    std::optional<std::string> identity;
    bool isExplicitlyIdentityBound = false;
    if (credentialIdentityHeaderName_) {
        if (auto named = request.headerValue(*credentialIdentityHeaderName_)) {
            identity = std::move(named);
            isExplicitlyIdentityBound = true;
        }
    }
    if (!isExplicitlyIdentityBound && carried) {
        identity = carried->identity;
        isExplicitlyIdentityBound = carried->isExplicitlyIdentityBound;
    }
    // Must follow the read above. Once the header is gone, the identity recorded at the end of
    // this method is what keeps a later attempt bound to the same user.
    if (credentialIdentityHeaderName_) {
        // An instruction to this interceptor, never for the server.
        request.removeHeaderValue(*credentialIdentityHeaderName_);
    }

    const RequestCredential provided = co_await requestCredentialProvider_(identity);
    Architecture::checkCancellation();
    // When "u1" is expected, both "u2" and a credential without identity are refused, before the
    // authorization header is written. With no expected identity, whatever the provider returns is
    // accepted.
    if (identity && provided.refreshCredential.identity != identity) {
        // A request never goes out under another user's credential.
        throw CancellationError();
    }
    if (validatesReplay) {
        co_await validateReplay(carried);
    }

    request.setHeaderValue(headerName_, provided.authorizationValue);
    // Replaces the older record, so a further 401 refreshes the credential used now. The binding
    // flag describes this request and is taken from the steps above, not from the provider's
    // value.
    setRequestCredential(RefreshCredential{provided.refreshCredential.accessToken, provided.refreshCredential.refreshToken,
                                           provided.refreshCredential.identity, isExplicitlyIdentityBound},
                         request);
}

Task<void> AuthTokenInterceptor::validateReplay(std::optional<RefreshCredential> carried) const
{
    if (!carried || !refreshCoordinator_) {
        co_return;
    }
    // The question concerns the credential the request was last sent with, not the one about to
    // replace it.
    const bool allowed = co_await refreshCoordinator_->shouldReplay(*carried);
    if (!allowed) {
        throw CancellationError();
    }
    Architecture::checkCancellation();
}

Task<std::optional<URLRequest>> AuthTokenInterceptor::retryRequest(const HTTPURLResponse&, const Data&,
                                                                   const URLRequest& originalRequest, const URL& baseURL,
                                                                   const std::shared_ptr<URLSession>& session) const
{
    Architecture::checkCancellation();
    if (!refreshCoordinator_) {
        co_return std::nullopt;
    }
    // Keeps the coordinator alive across the waits below; after this line no member of the
    // interceptor is read.
    const std::shared_ptr<AuthTokenRefreshCoordinator> coordinator = refreshCoordinator_;
    if (const std::optional<RefreshCredential> carried = requestCredential(originalRequest)) {
        // If two requests fail with the same credential and the second 401 arrives after the first
        // refresh finished, `shouldRefresh` can answer false; `refresh` then returns true without
        // network traffic. A failed refresh throws from here, while false means there was no
        // refresh token.
        if (!co_await coordinator->refresh(*carried, baseURL, session)) {
            co_return std::nullopt;
        }
        // Asked after the refresh because the answer may change during the wait. A refusal here
        // lets the 401 stand, whereas in `intercept` it throws `CancellationError`.
        if (!co_await coordinator->shouldReplay(*carried)) {
            co_return std::nullopt;
        }
        Architecture::checkCancellation();
        // Returned as it was sent: the renewed authorization value is written when `intercept`
        // runs on it again.
        co_return originalRequest;
    }
    // No credential is recorded, as in token mode, so the coordinator fetches the current one
    // itself. `shouldReplay` is skipped because there is no sent credential to ask about.
    const bool refreshed = co_await coordinator->refresh(baseURL, session);
    Architecture::checkCancellation();
    if (!refreshed) {
        co_return std::nullopt;
    }
    co_return originalRequest;
}

void AuthTokenInterceptor::preserveCredential(const URLRequest& from, URLRequest& on)
{
    // Checking first means that a source without a credential leaves any record already on the
    // target in place.
    if (from.property<RefreshCredential>(requestCredentialPropertyKey)) {
        on.setProperty(requestCredentialPropertyKey, from); // shares the stored credential
    }
}

// Returns a copy, so the value `intercept` holds stays intact when the property is overwritten
// later.
std::optional<RefreshCredential> AuthTokenInterceptor::requestCredential(const URLRequest& request)
{
    if (const auto* credential = request.property<RefreshCredential>(requestCredentialPropertyKey)) {
        return *credential;
    }
    return std::nullopt;
}

void AuthTokenInterceptor::setRequestCredential(RefreshCredential credential, URLRequest& request)
{
    request.setProperty(std::string(requestCredentialPropertyKey), std::move(credential));
}

} // namespace VantrelNetwork
