#pragma once

#include "architecture/logging/Logger.h"
#include "client/config/APIConfiguration.h"
#include "client/config/TMDBConfiguration.h"
#include "client/networking/ApplicationTransportNetworkClient.h"
#include "client/networking/ApplicationTransportRetirement.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/FallbackNetworkClient.h"
#include "client/networking/OfflineDownloadSession.h"
#include "client/networking/SessionCredentialRefresher.h"
#include "network/client/InFlightRequestCoalescer.h"
#include "network/core/HTTPHeaders.h"
#include "network/logging/Logger.h"
#include "network/retry/RetryPolicy.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class SessionStorage;

/// Turns one API configuration into the network clients of the application. Built once per
/// configuration; every client it makes shares its transport, coalescer and network logger.
/// Copies share those objects; nothing changes after construction.
class NetworkFactory {
public:
    /// Current application version, platform name or device label; none when unknown.
    using TextProvider = std::function<std::optional<std::string>()>;

    struct Dependencies {
        std::shared_ptr<SessionStorage> sessionStorage;
        /// Logger of every URL session the factory makes.
        std::shared_ptr<Architecture::Logger> logger;
        /// Initial application session of a transport the factory makes.
        std::shared_ptr<InvalidatableURLSession> urlSession;
        /// Used as is when given; otherwise the factory makes one.
        std::shared_ptr<ApplicationURLSessionTransport> applicationTransport;
        ApplicationURLSessionDelegate::MetricObserver applicationNetworkMetricObserver;
        ApplicationURLSessionDelegate::CorrelationContextProvider applicationNetworkCorrelationProvider;
        /// Kept for the downloads of these services; `OfflineDownloadSession::shared()` when absent.
        std::shared_ptr<OfflineDownloadSession> offlineDownloadSession;
        /// The fallback activations the API clients share; `FallbackState::shared()` when absent.
        std::shared_ptr<FallbackState> fallbackState;
        /// A new coalescer when absent.
        std::shared_ptr<VantrelNetwork::InFlightRequestCoalescer> inFlightRequestCoalescer;
        /// The application's telemetry version when absent.
        TextProvider appVersionProvider;
        TextProvider platformProvider;
        TextProvider deviceLabelProvider;
        /// Clock of the credential refresher and of the fallback clients; the current date when
        /// absent.
        SessionCredentialRefresher::DateProvider dateProvider;
        /// Whether a session the server rejected on refresh stays; by default only in UI-test mode.
        SessionCredentialRefresher::PreservationSwitch preservesInvalidUITestSessions;
        /// Lines of the HTTP client layer; when absent an `AppNetworkLogger` over `logger`. When
        /// it is a `NetworkDiagnosticsRelay`, retiring the transport uninstalls its terminal logger.
        std::shared_ptr<const VantrelNetwork::Logger> networkLogger;
    };

    NetworkFactory(APIConfiguration configuration, Dependencies dependencies);

    /// The three API clients below go through a `FallbackNetworkClient` when the configuration
    /// names a fallback base URL: the authenticated and unauthenticated clients share one
    /// activation (the base URL's host), the status client has its own (host + "-startup-status")
    /// and also falls back on time-outs.

    /// The API client that sends the signed-in user's bearer token. A request that must run as
    /// a particular account names its user in "X-Vantrel-Expected-User-ID" (never sent).
    std::shared_ptr<VantrelNetwork::NetworkClient> makeAuthenticatedClient() const;
    /// The API client without bearer token.
    std::shared_ptr<VantrelNetwork::NetworkClient> makeUnauthenticatedClient() const;
    /// The client of the server's start-up status check: never retries.
    std::shared_ptr<VantrelNetwork::NetworkClient> makeStatusClient() const;
    /// The movie-database client: its configuration's headers only, no application headers,
    /// no bearer token.
    std::shared_ptr<VantrelNetwork::NetworkClient> makeTMDBClient(const TMDBConfiguration& configuration) const;

    /// Retires the transport once `after` has finished: uninstalls the diagnostics relay's
    /// terminal logger and invalidates the transport. Every call returns the one retirement task.
    Architecture::TaskHandle<void> retireApplicationTransport(Architecture::TaskHandle<void> after) const;

    /// "X-App-Version", "X-Platform" and "X-Device-Label" with their values trimmed of white
    /// space and newlines; a missing or blank value leaves its header out.
    static VantrelNetwork::HTTPHeaders applicationHeaders(const std::optional<std::string>& appVersion,
                                                          const std::optional<std::string>& platform,
                                                          const std::optional<std::string>& deviceLabel);
    /// The value trimmed of white space and newlines; none when absent or blank.
    static std::optional<std::string> resolvedHeaderValue(const std::optional<std::string>& value);
    /// Two retries, 0.2 s base delay, 30 s cap, jitter ratio 0.2.
    static VantrelNetwork::RetryPolicy standardRetryPolicy();

    static constexpr const char* apiContractVersion = "vantrel-api-v1";
    static constexpr const char* statusContractVersion = "vantrel-status-v1";
    static constexpr const char* tmdbContractVersion = "tmdb-v3";

    const APIConfiguration& configuration() const noexcept { return configuration_; }
    const std::shared_ptr<ApplicationURLSessionTransport>& applicationTransport() const noexcept
    {
        return applicationTransport_;
    }
    const std::shared_ptr<const VantrelNetwork::Logger>& networkLogger() const noexcept { return networkLogger_; }
    const SessionCredentialRefresher& credentialRefresher() const noexcept { return *credentialRefresher_; }
    /// The refresher, for those that keep it (the downloader's token renewal).
    const std::shared_ptr<const SessionCredentialRefresher>& sharedCredentialRefresher() const noexcept
    {
        return credentialRefresher_;
    }
    /// Makes this factory's refresher renew the signed-in user's token when a stream's server
    /// refuses it (`StreamingAuthorizationURLProtocol::installTokenRefresh`), for as long as
    /// the refresher and the session storage live; only the configured servers get a refresh.
    void installStreamTokenRefresh() const;
    const std::shared_ptr<FallbackState>& fallbackState() const noexcept { return fallbackState_; }
    const std::shared_ptr<OfflineDownloadSession>& offlineDownloadSession() const noexcept
    {
        return offlineDownloadSession_;
    }
    /// The application headers of the providers' current values; read each time a client is built.
    VantrelNetwork::HTTPHeaders applicationDefaultHeaders() const;

private:
    std::shared_ptr<ApplicationTransportNetworkClient>
    makeURLSessionClient(const VantrelNetwork::URL& baseURL, ApplicationTransportNetworkClient::RequestInterceptors requestInterceptors,
                         std::optional<VantrelNetwork::RetryPolicy> retryPolicy, VantrelNetwork::HTTPHeaders defaultHeaders,
                         std::string coalescingContractVersion) const;
    ApplicationTransportNetworkClient::RequestInterceptors plainRequestInterceptors() const;
    /// The primary client, wrapped with a client for the fallback base URL when one is configured.
    std::shared_ptr<VantrelNetwork::NetworkClient>
    makeAPIClient(ApplicationTransportNetworkClient::RequestInterceptors requestInterceptors,
                  std::optional<VantrelNetwork::RetryPolicy> retryPolicy, std::string coalescingContractVersion,
                  std::string fallbackIdentifier, FallbackNetworkClient::FailurePolicy failurePolicy) const;
    /// The base URL's host; its absolute text when it has none.
    std::string fallbackIdentifier() const;

    APIConfiguration configuration_;
    std::shared_ptr<SessionStorage> sessionStorage_;
    std::shared_ptr<Architecture::Logger> logger_;
    std::shared_ptr<ApplicationURLSessionTransport> applicationTransport_;
    std::shared_ptr<VantrelNetwork::InFlightRequestCoalescer> inFlightRequestCoalescer_;
    std::shared_ptr<const VantrelNetwork::Logger> networkLogger_;
    TextProvider appVersionProvider_;
    TextProvider platformProvider_;
    TextProvider deviceLabelProvider_;
    std::shared_ptr<ApplicationTransportRetirement> applicationTransportRetirement_;
    std::shared_ptr<OfflineDownloadSession> offlineDownloadSession_;
    std::shared_ptr<FallbackState> fallbackState_;
    SessionCredentialRefresher::DateProvider dateProvider_;
    std::shared_ptr<const SessionCredentialRefresher> credentialRefresher_;
};

} // namespace Vantrel
