#pragma once

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/client/URLSession.h"
#include "network/core/URL.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace VantrelNetwork {

/// Performs the refresh-token exchange for the bearer-token interceptor and makes concurrent
/// failures share it: every request that failed with the same credential against the same
/// server (and, per session, over the same session) waits for one refresh and is then told
/// whether to replay. An actor: its operations and every call of a configuration closure run
/// one at a time on its own serial executor. Hold it through `std::shared_ptr` (`make`).
class AuthTokenRefreshCoordinator : public std::enable_shared_from_this<AuthTokenRefreshCoordinator> {
public:
    using RefreshConfiguration = AuthTokenInterceptor::RefreshConfiguration;
    using RefreshCredential = AuthTokenInterceptor::RefreshCredential;

    enum class SessionScope {
        /// Runs are shared only by requests of the same URL session.
        perSession,
        /// Runs are shared whatever the session.
        shared,
    };

    static std::shared_ptr<AuthTokenRefreshCoordinator> make(RefreshConfiguration configuration,
                                                             SessionScope sessionScope = SessionScope::perSession);

    /// The provider's current credential. Fails with its error, or with `CancellationError`.
    Architecture::Task<RefreshCredential> currentCredential();

    /// Refreshes the current credential (see the other form). A failure to obtain the credential
    /// is reported to `didFailRefresh` (without a credential) unless it is a cancellation.
    Architecture::Task<bool> refresh(URL baseURL, std::shared_ptr<URLSession> session);

    /// True when a request that failed with `credential` should be replayed; false when the
    /// credential cannot be refreshed (no refresh token). Concurrent calls for the same
    /// credential, base URL and (per session) session share one refresh run; each caller gets
    /// its outcome: true, or the run's error after `didFailRefresh` returned. A caller
    /// cancelled while waiting fails with `CancellationError` at once; the run goes on.
    Architecture::Task<bool> refresh(RefreshCredential credential, URL baseURL, std::shared_ptr<URLSession> session);

    /// The answer of `shouldReplayAfterRefresh`.
    Architecture::Task<bool> shouldReplay(RefreshCredential credential);

    AuthTokenRefreshCoordinator(const AuthTokenRefreshCoordinator&) = delete;
    AuthTokenRefreshCoordinator& operator=(const AuthTokenRefreshCoordinator&) = delete;

private:
    struct RefreshScope {
        std::string baseURL;
        const void* sessionID = nullptr;
        std::optional<std::string> identity;
        std::optional<std::string> accessToken;
        std::string refreshToken;
        friend auto operator<=>(const RefreshScope&, const RefreshScope&) = default;
    };
    using Outcome = std::variant<bool, std::exception_ptr>;
    struct Entry {
        std::uint64_t id;
        std::map<std::uint64_t, Architecture::Continuation<bool>> waiters;
    };

    AuthTokenRefreshCoordinator(RefreshConfiguration configuration, SessionScope sessionScope);

    void registerWaiter(std::uint64_t waiterID, Architecture::Continuation<bool> continuation, const RefreshScope& scope,
                        const RefreshCredential& credential, const URL& baseURL,
                        const std::shared_ptr<URLSession>& session);
    void cancelWaiter(std::uint64_t waiterID, const RefreshScope& scope);
    void complete(const RefreshScope& scope, std::uint64_t entryID, const Outcome& outcome);
    static Architecture::Task<void> runRefresh(std::shared_ptr<AuthTokenRefreshCoordinator> self,
                                               RefreshCredential credential, URL baseURL,
                                               std::shared_ptr<URLSession> session, RefreshScope scope,
                                               std::uint64_t entryID);

    const RefreshConfiguration configuration_;
    const SessionScope sessionScope_;
    Architecture::SerialExecutor executor_;
    // On the executor only.
    std::map<RefreshScope, Entry> inFlightRefresh_;
    std::uint64_t lastWaiterID_ = 0;
    std::uint64_t lastEntryID_ = 0;
};

} // namespace VantrelNetwork
