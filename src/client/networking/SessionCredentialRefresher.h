#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Task.h"
#include "client/config/ProcessEnvironment.h"
#include "client/networking/SessionCredentialRefreshing.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/client/URLSession.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class SessionStorage;
class UserSession;

/// Turns the stored sessions into bearer credentials and renews them through POST
/// "/api/users/refresh". Owns the token-refresh coordinator that the authenticated client's
/// bearer interceptor shares, so concurrent refreshes of one credential run once. Copies share
/// the coordinator and the storage; tokens live only in the storage. Writes no log lines.
///
/// Failures it raises itself are `AppError::network` with the texts "Missing access token",
/// "Missing refresh token", "Saved account is unavailable", "Access token expired and could not
/// be refreshed", "Refresh session identity is unavailable" and "Session changed while
/// refreshed credentials were in flight".
class SessionCredentialRefresher final : public SessionCredentialRefreshing {
public:
    using UUID = boost::uuids::uuid;
    using URLSessionProvider = std::function<std::shared_ptr<VantrelNetwork::URLSession>()>;
    using DateProvider = std::function<Architecture::Date()>;
    /// Asked at every failed refresh: true keeps a session the server rejected.
    using PreservationSwitch = std::function<bool()>;

    /// `streamingBaseURL` is the configured API base URL: proactive refreshes go there, and
    /// stream registrations of that base get renewed tokens. A refresh requested for another
    /// base goes only to `fallbackBaseURL` (same scheme, host and port).
    SessionCredentialRefresher(std::shared_ptr<SessionStorage> sessionStorage, URLSessionProvider urlSessionProvider,
                               VantrelNetwork::URL streamingBaseURL, std::optional<VantrelNetwork::URL> fallbackBaseURL,
                               VantrelNetwork::HTTPHeaders applicationHeaders, DateProvider dateProvider,
                               PreservationSwitch preservesInvalidUITestSessions = {});

    /// True exactly when "VANTREL2_UI_TEST_MODE" is "1".
    static bool isUITestMode(const EnvironmentLookup& environment);

    /// The active session's credential, renewed first when it expires within 60 s.
    Architecture::Task<VantrelNetwork::AuthTokenInterceptor::RequestCredential> requestCredential() const;
    /// That user's credential, renewed first when it expires within 60 s.
    Architecture::Task<VantrelNetwork::AuthTokenInterceptor::RequestCredential> requestCredential(UUID userID) const;
    /// The access token to use instead of `rejectedAccessToken`, refreshing it against
    /// `baseURL` when it is still the stored one; none when the user has no stored session, no
    /// usable token results, or `baseURL` is not one of the configured servers (then no
    /// request goes out and no token leaves the process).
    Architecture::Task<std::optional<std::string>> refreshAccessToken(VantrelNetwork::URL baseURL, UUID userID,
                                                                      std::string rejectedAccessToken) const override;

    const std::shared_ptr<VantrelNetwork::AuthTokenRefreshCoordinator>& coordinator() const noexcept
    {
        return coordinator_;
    }

    /// The credential of a stored session (tokens trimmed; identity as upper-case UUID text).
    static VantrelNetwork::AuthTokenInterceptor::RequestCredential requestCredential(const UserSession& session);
    /// The refresh request: POST "/api/users/refresh" at the root of the base URL's server,
    /// body {"refreshToken": T}, "Content-Type" "application/json", the application headers,
    /// 30 s time-out, no "Authorization".
    static VantrelNetwork::URLRequest makeRefreshRequest(const VantrelNetwork::URL& baseURL,
                                                         const std::string& refreshToken,
                                                         const VantrelNetwork::HTTPHeaders& applicationHeaders);
    /// Reads the refresh reply; its keys must be exactly "accessToken" and "refreshToken".
    static VantrelNetwork::AuthTokenInterceptor::RefreshResult parseRefreshResponse(const VantrelNetwork::Data& body);
    /// A 401 status (also wrapped in an interceptor failure).
    static bool isTerminalUnauthorized(const std::exception_ptr& error);
    /// Same scheme, host and port.
    static bool isSameServer(const VantrelNetwork::URL& a, const VantrelNetwork::URL& b);

private:
    Architecture::Task<VantrelNetwork::AuthTokenInterceptor::RequestCredential>
    requestCredentialEnsuringFresh(UserSession session) const;

    std::shared_ptr<VantrelNetwork::AuthTokenRefreshCoordinator> coordinator_;
    std::shared_ptr<SessionStorage> sessionStorage_;
    URLSessionProvider urlSessionProvider_;
    VantrelNetwork::URL streamingBaseURL_;
    std::optional<VantrelNetwork::URL> fallbackBaseURL_;
    DateProvider dateProvider_;
};

} // namespace Vantrel
