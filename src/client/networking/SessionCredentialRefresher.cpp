/*
 * Produces the bearer credentials that requests carry and exchanges a refresh token for a new pair
 * when the access token nears its expiry or a server has refused it. The constructor hands a set
 * of callbacks to a refresh coordinator: they find the credential, build and parse the exchange,
 * store its result and react to its failure. The request paths load a session from storage, let
 * the coordinator run the exchange, then read storage again, because the new tokens reach them
 * only through it. Session storage is therefore the shared state, and updates and removals name
 * the old token pair so that a session changed meanwhile can be told apart.
 */
#include "client/networking/SessionCredentialRefresher.h"

#include "architecture/core/AppError.h"
#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/session/SessionStorage.h"
#include "network/client/CredentialRequestPolicy.h"
#include "network/coding/JSONCoder.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <utility>

namespace Vantrel {

using Architecture::AppError;

namespace {

using VantrelNetwork::AuthTokenInterceptor;
using RefreshCredential = AuthTokenInterceptor::RefreshCredential;
using RequestCredential = AuthTokenInterceptor::RequestCredential;
using Architecture::Task;

// An access token with this much life left or less is renewed before use. With the clock at
// 12:00:00, an expiry of 12:01:00 triggers a refresh and one of 12:01:01 does not.
constexpr auto proactiveRefreshWindow = std::chrono::seconds(60);

std::string trimmed(const std::string& text)
{
    return std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text));
}

// None when the credential has no identity or its text does not parse as a UUID; callers handle
// both cases alike.
std::optional<boost::uuids::uuid> identityOf(const RefreshCredential& credential)
{
    return credential.identity ? AccountCoding::parseUUID(*credential.identity) : std::nullopt;
}

struct RefreshPayload {
    std::string refreshToken;
    void encode(VantrelNetwork::JsonWriter& writer) const { writer.encode("refreshToken", refreshToken); }
};

// The expiry is optional in the reply. A token stored without one is not renewed ahead of time,
// only after a server refuses it.
struct RefreshToken {
    std::string token;
    std::optional<VantrelNetwork::Date> expiresAt;
    static RefreshToken decode(const VantrelNetwork::JsonReader& reader)
    {
        return {reader.decode<std::string>("token"), reader.decodeIfPresent<VantrelNetwork::Date>("expiresAt")};
    }
};

struct RefreshResponse {
    RefreshToken accessToken;
    RefreshToken refreshToken;
    static RefreshResponse decode(const VantrelNetwork::JsonReader& reader)
    {
        return {reader.decode<RefreshToken>("accessToken"), reader.decode<RefreshToken>("refreshToken")};
    }
};

// Uses the plain conversion without the freshness check: this runs as a coordinator callback, and
// the checking variant would call the coordinator again. Fails when nobody is signed in or either
// token is blank.
Task<RefreshCredential> activeRefreshCredential(std::shared_ptr<SessionStorage> storage)
{
    const auto session = co_await storage->currentSession();
    if (!session) {
        throw AppError::network("Missing access token");
    }
    co_return SessionCredentialRefresher::requestCredential(*session).refreshCredential;
}

// Coroutine parameters are taken by value here and in the callbacks below, since the task may
// resume after the references given to the lambda are gone. `credential` holds the pair that was
// exchanged, `result` the pair that replaces it.
Task<void> storeRefreshedTokens(std::shared_ptr<SessionStorage> storage, VantrelNetwork::URL streamingBaseURL,
                                AuthTokenInterceptor::RefreshResult result, RefreshCredential credential)
{
    const auto userID = identityOf(credential);
    if (!userID || !credential.accessToken) {
        throw AppError::network("Refresh session identity is unavailable");
    }
    // Both the old and the new pair are passed. A false answer is treated as the session having
    // changed during the exchange, and the new tokens are then dropped with an error.
    const bool stored = co_await storage->updateTokens(*userID, *credential.accessToken, credential.refreshToken,
                                                       result.accessToken, result.refreshToken,
                                                       result.accessTokenExpiresAt, result.refreshTokenExpiresAt);
    if (!stored) {
        throw AppError::network("Session changed while refreshed credentials were in flight");
    }
    // Comes after the successful store, so streaming does not receive a token that the session
    // itself did not take.
    co_await storage->updateStreamingAuthorizationToken(result.accessToken, streamingBaseURL, *userID);
}

// Signs the account out only when the server answered 401. Time-outs, other statuses and failures
// without a usable credential leave the session in place, so a passing outage does not cost the
// user the sign-in.
Task<void> handleFailedRefresh(std::shared_ptr<SessionStorage> storage,
                               SessionCredentialRefresher::PreservationSwitch preserves, std::exception_ptr error,
                               std::optional<RefreshCredential> credential)
{
    if (preserves()) {
        co_return;
    }
    if (!credential || !SessionCredentialRefresher::isTerminalUnauthorized(error)) {
        co_return;
    }
    const auto userID = identityOf(*credential);
    if (!userID || !credential->accessToken) {
        co_return;
    }
    // Names the refused token pair as well as the user, so that the removal is tied to the session
    // that failed and not merely to the account.
    co_await storage->removeSession(*userID, *credential->accessToken, credential->refreshToken);
}

// Decides whether a request may be sent again under this credential. Suppose A's request is
// refused and the user switches to B: a request bound to A explicitly may still be replayed while
// A is saved, but an unbound one may not, as it would no longer act for the active account.
Task<bool> mayReplay(std::shared_ptr<SessionStorage> storage, RefreshCredential credential)
{
    const auto userID = identityOf(credential);
    if (!userID) {
        co_return false;
    }
    if (credential.isExplicitlyIdentityBound) {
        co_return (co_await storage->session(*userID)).has_value();
    }
    const auto active = co_await storage->currentSession();
    co_return active && active->user().id() == *userID;
}

Task<bool> needsRefresh(std::shared_ptr<SessionStorage> storage, RefreshCredential credential)
{
    const auto userID = identityOf(credential);
    if (!userID || !credential.accessToken) {
        // Without an access token a refresh is needed; with a token but no usable identity there
        // is no stored session to compare, so the answer is false.
        co_return !credential.accessToken;
    }
    const auto stored = co_await storage->session(*userID);
    if (!stored) {
        co_return false;
    }
    // True only while storage still holds this very pair. If another refresh has already replaced
    // it, exchanging the old refresh token again would be pointless. The stored side is trimmed
    // because credentials are built from trimmed tokens.
    co_return trimmed(stored->accessToken().token()) == *credential.accessToken &&
        trimmed(stored->refreshToken().token()) == credential.refreshToken;
}

} // namespace

SessionCredentialRefresher::SessionCredentialRefresher(std::shared_ptr<SessionStorage> sessionStorage,
                                                       URLSessionProvider urlSessionProvider,
                                                       VantrelNetwork::URL streamingBaseURL,
                                                       std::optional<VantrelNetwork::URL> fallbackBaseURL,
                                                       VantrelNetwork::HTTPHeaders applicationHeaders,
                                                       DateProvider dateProvider,
                                                       PreservationSwitch preservesInvalidUITestSessions)
    : sessionStorage_(std::move(sessionStorage)), urlSessionProvider_(std::move(urlSessionProvider)),
      streamingBaseURL_(std::move(streamingBaseURL)), fallbackBaseURL_(std::move(fallbackBaseURL)),
      dateProvider_(std::move(dateProvider))
{
    if (!dateProvider_) {
        dateProvider_ = [] { return std::chrono::system_clock::now(); };
    }
    // The environment is read each time a refresh fails, not once at construction.
    if (!preservesInvalidUITestSessions) {
        preservesInvalidUITestSessions = [] { return isUITestMode(processEnvironment()); };
    }
    // The callbacks capture these copies instead of `this`, so they stay valid whatever the
    // lifetime of the refresher.
    auto storage = sessionStorage_;
    auto streamingBase = streamingBaseURL_;
    VantrelNetwork::AuthTokenInterceptor::RefreshConfiguration configuration(
        [storage] { return activeRefreshCredential(storage); },
        [headers = std::move(applicationHeaders)](const VantrelNetwork::URL& baseURL, const std::string& refreshToken) {
            return makeRefreshRequest(baseURL, refreshToken, headers);
        },
        [](const VantrelNetwork::Data& body, const VantrelNetwork::HTTPURLResponse&) {
            return parseRefreshResponse(body);
        },
        [storage, streamingBase](const AuthTokenInterceptor::RefreshResult& result,
                                 const RefreshCredential& credential) {
            return storeRefreshedTokens(storage, streamingBase, result, credential);
        },
        [storage, preserves = std::move(preservesInvalidUITestSessions)](
            const std::exception_ptr& error, const std::optional<RefreshCredential>& credential) {
            return handleFailedRefresh(storage, preserves, error, credential);
        },
        [storage](const RefreshCredential& credential) { return mayReplay(storage, credential); },
        [storage](const RefreshCredential& credential) { return needsRefresh(storage, credential); });
    coordinator_ = VantrelNetwork::AuthTokenRefreshCoordinator::make(std::move(configuration));
}

// Only the exact value "1" counts; an unset variable, "true" or an empty lookup function gives
// false.
bool SessionCredentialRefresher::isUITestMode(const EnvironmentLookup& environment)
{
    return environment && environment("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

// Both tokens must be non-blank, although only the access token goes into the header: the refresh
// token travels along for a later exchange. The user's id is stored as text and read back by
// `identityOf`.
RequestCredential SessionCredentialRefresher::requestCredential(const UserSession& session)
{
    std::string access = trimmed(session.accessToken().token());
    if (access.empty()) {
        throw AppError::network("Missing access token");
    }
    std::string refresh = trimmed(session.refreshToken().token());
    if (refresh.empty()) {
        throw AppError::network("Missing refresh token");
    }
    RefreshCredential credential{access, std::move(refresh), AccountCoding::uuidText(session.user().id()), false};
    return RequestCredential{"Bearer " + access, std::move(credential)};
}

// The refresh token is sent in the JSON body, and the path is fixed while scheme, host and port
// come from `baseURL`. This lets the exchange go to whichever configured server the caller is
// using.
VantrelNetwork::URLRequest SessionCredentialRefresher::makeRefreshRequest(const VantrelNetwork::URL& baseURL,
                                                                          const std::string& refreshToken,
                                                                          const VantrelNetwork::HTTPHeaders& applicationHeaders)
{
    // An absolute path: whatever path the base URL has is replaced.
    const std::string root = serverAddress(baseURL.scheme(), baseURL.host().value_or(""),
                                           baseURL.port() ? std::optional<int>(*baseURL.port()) : std::nullopt);
    VantrelNetwork::URLRequest request(VantrelNetwork::URL(root + "/api/users/refresh"));
    request.setHTTPMethod("POST");
    request.setTimeoutInterval(30);
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    request.setHTTPBody(encoder.encode(RefreshPayload{refreshToken}));
    VantrelNetwork::CredentialRequestPolicy::configure(request, true);
    request.setHeaderValue("Content-Type", "application/json");
    for (const auto& [name, value] : applicationHeaders) {
        request.setHeaderValue(name, value);
    }
    return request;
}

// Tokens are returned as received, untrimmed, which is why later comparisons and header values
// trim them. A reply lacking either token object fails to decode.
AuthTokenInterceptor::RefreshResult SessionCredentialRefresher::parseRefreshResponse(const VantrelNetwork::Data& body)
{
    const auto decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
    auto reply = decoder.decode<RefreshResponse>(body);
    return {std::move(reply.accessToken.token), std::move(reply.refreshToken.token), reply.accessToken.expiresAt,
            reply.refreshToken.expiresAt};
}

// Looks through interceptor wrappers recursively until it reaches the underlying error. A wrapped
// 401 gives true; a 403, a 500, a null pointer or any other exception type gives false.
bool SessionCredentialRefresher::isTerminalUnauthorized(const std::exception_ptr& error)
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& networkError) {
        if (const auto* wrapped = networkError.asInterceptor()) {
            return isTerminalUnauthorized(wrapped->error);
        }
        return (networkError.isBadStatus() || networkError.isAPI()) && networkError.statusCode() == 401;
    } catch (...) {
        return false;
    }
}

// Compares scheme, host and effective port and ignores the path. HTTPS without a port equals HTTPS
// on 443, but not HTTP on 443. A first URL without scheme or host matches nothing.
bool SessionCredentialRefresher::isSameServer(const VantrelNetwork::URL& a, const VantrelNetwork::URL& b)
{
    const auto lower = [](std::string text) {
        for (auto& c : text) {
            // The cast to unsigned char is required: `std::tolower` is undefined for negative
            // values, which a plain char can hold.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const auto effectivePort = [&](const VantrelNetwork::URL& url) -> std::optional<int> {
        if (url.port()) {
            return *url.port();
        }
        const auto scheme = lower(url.scheme());
        if (scheme == "https") {
            return 443;
        }
        if (scheme == "http") {
            return 80;
        }
        return std::nullopt;
    };
    return !a.scheme().empty() && a.host().has_value() && lower(a.scheme()) == lower(b.scheme()) &&
        lower(a.host().value_or("")) == lower(b.host().value_or("")) && effectivePort(a) == effectivePort(b);
}

Task<RequestCredential> SessionCredentialRefresher::requestCredential() const
{
    auto session = co_await sessionStorage_->currentSession();
    if (!session) {
        throw AppError::network("Missing access token");
    }
    co_return co_await requestCredentialEnsuringFresh(std::move(*session));
}

// Serves a named saved account, whether or not it is the active one.
Task<RequestCredential> SessionCredentialRefresher::requestCredential(UUID userID) const
{
    auto session = co_await sessionStorage_->session(userID);
    if (!session) {
        throw AppError::network("Saved account is unavailable");
    }
    co_return co_await requestCredentialEnsuringFresh(std::move(*session));
}

// Returns the session's credential, renewed first when it is close to expiry. A failed early
// renewal is tolerated while the old token still works. The session is held by value because it is
// compared with storage after the suspension points.
Task<RequestCredential> SessionCredentialRefresher::requestCredentialEnsuringFresh(UserSession session) const
{
    RequestCredential credential = requestCredential(session);
    const auto expiry = session.accessToken().expiresAt();
    if (!expiry) {
        co_return credential;
    }
    const auto now = dateProvider_();
    if (*expiry > now + proactiveRefreshWindow) {
        co_return credential;
    }
    // The exception is carried out of the handler because `co_await` is not allowed inside a catch
    // block.
    std::exception_ptr failure;
    try {
        co_await coordinator_->refresh(credential.refreshCredential, streamingBaseURL_, urlSessionProvider_());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The coordinator's boolean is ignored here; what storage holds decides. A changed access
        // token means a newer pair is in place, whoever obtained it.
        const auto stored = co_await sessionStorage_->session(session.user().id());
        if (!stored) {
            throw AppError::network("Saved account is unavailable");
        }
        if (stored->accessToken().token() != session.accessToken().token()) {
            co_return requestCredential(*stored);
        }
        // The clock is read again, since the exchange may have outlasted the remaining life of the
        // token.
        if (*expiry > dateProvider_()) {
            co_return credential;
        }
        throw AppError::network("Access token expired and could not be refreshed");
    }
    // A 401 or an expired token leaves nothing usable. With 40 seconds left and a time-out, the
    // code goes on to the check below.
    if (isTerminalUnauthorized(failure) || *expiry <= dateProvider_()) {
        std::rethrow_exception(failure);
    }
    // The old credential is handed out only if storage still holds the same pair; if the account
    // was removed or its tokens changed meanwhile, the failure is passed on.
    const auto stored = co_await sessionStorage_->session(session.user().id());
    if (stored && stored->accessToken().token() == session.accessToken().token() &&
        stored->refreshToken().token() == session.refreshToken().token()) {
        co_return credential;
    }
    std::rethrow_exception(failure);
}

// Answers none when the server is not a configured one, the account is gone or no refresh took
// place; errors of the exchange itself are thrown to the caller.
Task<std::optional<std::string>> SessionCredentialRefresher::refreshAccessToken(VantrelNetwork::URL baseURL,
                                                                                UUID userID,
                                                                                std::string rejectedAccessToken) const
{
    // The refresh token goes only to the servers this refresher was configured for.
    if (!isSameServer(baseURL, streamingBaseURL_) && !(fallbackBaseURL_ && isSameServer(baseURL, *fallbackBaseURL_))) {
        co_return std::nullopt;
    }
    auto session = co_await sessionStorage_->session(userID);
    if (!session) {
        co_return std::nullopt;
    }
    // The stored token already differs from the refused one, so someone else has renewed it. It is
    // returned without a forced exchange, though it is still renewed if its own expiry is near.
    if (trimmed(session->accessToken().token()) != rejectedAccessToken) {
        const auto current = co_await requestCredentialEnsuringFresh(std::move(*session));
        co_return current.refreshCredential.accessToken;
    }
    const RequestCredential credential = requestCredential(*session);
    // The exchange goes to the server that refused the token, which may be the fallback, whereas
    // early renewal uses the primary base URL.
    const bool refreshed = co_await coordinator_->refresh(credential.refreshCredential, baseURL, urlSessionProvider_());
    if (!refreshed) {
        co_return std::nullopt;
    }
    const auto stored = co_await sessionStorage_->session(userID);
    if (!stored) {
        co_return std::nullopt;
    }
    std::string access = trimmed(stored->accessToken().token());
    if (access.empty()) {
        co_return std::nullopt;
    }
    co_return access;
}

} // namespace Vantrel
