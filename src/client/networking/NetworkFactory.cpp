/*
 * Builds the application's network clients over one transport, credential refresher, coalescer and
 * fallback state, which the constructor takes or creates. Each client is a choice of interceptors,
 * retry policy, headers and contract version; makeAPIClient pairs two of them in a
 * FallbackNetworkClient when a fallback base URL is configured. Tokens flow two ways:
 * bearerCredential fetches one for a request and passes it on to the streams, while
 * installStreamTokenRefresh lets a refused stream ask the refresher for a new one. The
 * constructor's steps depend on each other, since later objects are built from members filled in
 * earlier.
 */
#include "client/networking/NetworkFactory.h"

#include "architecture/core/AppError.h"
#include "client/config/AppVersion.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/networking/ApplicationRequestTimeoutPolicy.h"
#include "client/networking/NetworkDiagnosticsRelay.h"
#include "client/session/SessionStorage.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/support/Text.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

namespace Vantrel {

using Architecture::AppError;

namespace {

/// The signed-in user's token renewed after a stream's server refused `refused`.
Architecture::Task<std::optional<std::string>> refreshedStreamToken(std::weak_ptr<const SessionCredentialRefresher> refresher,
                                                                    std::weak_ptr<SessionStorage> storage,
                                                                    VantrelNetwork::URL server, std::string refused)
{
    // The strong references last for the whole coroutine, so neither object can go away while the
    // refresh is awaited. If either is already gone, the stream simply gets no new token.
    const auto heldRefresher = refresher.lock();
    const auto heldStorage = storage.lock();
    if (!heldRefresher || !heldStorage) {
        co_return std::nullopt;
    }
    // The user is read when the refusal is handled, not when the closure was installed, so a
    // change of account in between is respected; with nobody signed in there is nothing to renew.
    const auto user = heldStorage->activeUserIDSnapshot();
    if (!user) {
        co_return std::nullopt;
    }
    co_return co_await heldRefresher->refreshAccessToken(std::move(server), *user, std::move(refused));
}


/// Numbers the sessions one session factory makes: 0, 1, 2, ...
class GenerationCounter {
public:
    std::uint64_t next()
    {
        // Reading and incrementing under one lock gives two sessions made at the same moment
        // different numbers.
        std::lock_guard lock(lock_);
        return value_++;
    }

private:
    std::mutex lock_;
    std::uint64_t value_ = 0;
};

using VantrelNetwork::AuthTokenInterceptor;

/// The bearer credential of a request: the named account's, or the active one's. The token is
/// also given to the stream registrations of the API base, so streams use what the API uses.
Architecture::Task<AuthTokenInterceptor::RequestCredential>
bearerCredential(std::shared_ptr<const SessionCredentialRefresher> refresher, std::shared_ptr<SessionStorage> storage,
                 VantrelNetwork::URL baseURL, std::optional<std::string> expectedIdentity)
{
    AuthTokenInterceptor::RequestCredential credential;
    if (expectedIdentity) {
        // A named identity that is not a UUID fails the request. Falling through to the active
        // account instead could send the request with another user's token.
        const auto userID = AccountCoding::parseUUID(*expectedIdentity);
        if (!userID) {
            throw AppError::network("Invalid request account identity");
        }
        credential = co_await refresher->requestCredential(*userID);
        // The same user: the interceptor compares identities as text, and the request may
        // name the user in either letter case.
        credential.refreshCredential.identity = *expectedIdentity;
    } else {
        credential = co_await refresher->requestCredential();
    }
    const auto& refresh = credential.refreshCredential;
    // The token is passed on only when the credential has both a readable user and a token;
    // otherwise the credential is returned and the stream registrations are left as they are. The
    // update is awaited, so the streams have the token before the caller gets the credential.
    if (const auto userID = refresh.identity ? AccountCoding::parseUUID(*refresh.identity) : std::nullopt;
        userID && refresh.accessToken) {
        co_await storage->updateStreamingAuthorizationToken(*refresh.accessToken, baseURL, *userID);
    }
    co_return credential;
}

} // namespace

NetworkFactory::NetworkFactory(APIConfiguration configuration, Dependencies dependencies)
    : configuration_(std::move(configuration)), sessionStorage_(std::move(dependencies.sessionStorage)),
      logger_(std::move(dependencies.logger)), inFlightRequestCoalescer_(std::move(dependencies.inFlightRequestCoalescer)),
      networkLogger_(std::move(dependencies.networkLogger)),
      appVersionProvider_(std::move(dependencies.appVersionProvider)),
      platformProvider_(std::move(dependencies.platformProvider)),
      deviceLabelProvider_(std::move(dependencies.deviceLabelProvider))
{
    // This has to come before the transport's retirement object and any client is made, because
    // they are given networkLogger_ as it stands at that point.
    if (!networkLogger_) {
        networkLogger_ = std::make_shared<AppNetworkLogger>(logger_);
    }
    if (!inFlightRequestCoalescer_) {
        inFlightRequestCoalescer_ = VantrelNetwork::InFlightRequestCoalescer::make();
    }
    if (!appVersionProvider_) {
        appVersionProvider_ = [] { return AppVersion::telemetryValue(); };
    }
    applicationTransport_ = std::move(dependencies.applicationTransport);
    if (!applicationTransport_) {
        // The counters are shared pointers because the closures below are copied, and every copy
        // must continue the same count. Event streams and ordinary sessions have one each, so both
        // series start at 0 and advance independently.
        auto applicationGenerations = std::make_shared<GenerationCounter>();
        auto eventStreamGenerations = std::make_shared<GenerationCounter>();
        const auto logger = logger_;
        const auto observer = dependencies.applicationNetworkMetricObserver;
        const auto correlation = dependencies.applicationNetworkCorrelationProvider;
        // The closures capture local copies and not the factory itself, so the transport can go on
        // making sessions after the factory is gone.
        applicationTransport_ = std::make_shared<ApplicationURLSessionTransport>(
            std::move(dependencies.urlSession),
            [=] {
                return ApplicationURLSession::make(logger, ApplicationURLSession::eventStreamConfiguration(), observer,
                                                   correlation, eventStreamGenerations->next());
            },
            [=] {
                return ApplicationURLSession::make(logger, std::nullopt, observer, correlation,
                                                   applicationGenerations->next());
            });
    }
    // The cast gives null when the network logger is not a relay, as with the default
    // AppNetworkLogger, so the retirement object then has no relay to work with.
    applicationTransportRetirement_ = std::make_shared<ApplicationTransportRetirement>(
        applicationTransport_, std::dynamic_pointer_cast<const NetworkDiagnosticsRelay>(networkLogger_));
    fallbackState_ = dependencies.fallbackState ? std::move(dependencies.fallbackState) : FallbackState::shared();
    // Copied here because the same provider is moved into the refresher further down; swapping the
    // two steps would leave this member with a moved-from function.
    dateProvider_ = dependencies.dateProvider;
    offlineDownloadSession_ = dependencies.offlineDownloadSession ? std::move(dependencies.offlineDownloadSession)
                                                                  : OfflineDownloadSession::shared();
    const auto transport = applicationTransport_;
    // The refresher asks the transport for its session at each use instead of keeping one, so it
    // follows the transport when the session changes. The default headers, in contrast, are worked
    // out once here and stay fixed for the refresher, while clients made later read the providers
    // again.
    credentialRefresher_ = std::make_shared<const SessionCredentialRefresher>(
        sessionStorage_, [transport]() -> std::shared_ptr<VantrelNetwork::URLSession> { return transport->session(); },
        configuration_.baseURL(), configuration_.fallbackBaseURL(), applicationDefaultHeaders(),
        std::move(dependencies.dateProvider), std::move(dependencies.preservesInvalidUITestSessions));
}

Architecture::TaskHandle<void> NetworkFactory::retireApplicationTransport(Architecture::TaskHandle<void> after) const
{
    return applicationTransportRetirement_->schedule(std::move(after));
}

// Absent, empty and blank values all give none, and other values lose their outer white space: "
// 2.1" followed by a newline becomes "2.1".
std::optional<std::string> NetworkFactory::resolvedHeaderValue(const std::optional<std::string>& value)
{
    if (!value) {
        return std::nullopt;
    }
    const auto trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*value);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

VantrelNetwork::HTTPHeaders NetworkFactory::applicationHeaders(const std::optional<std::string>& appVersion,
                                                               const std::optional<std::string>& platform,
                                                               const std::optional<std::string>& deviceLabel)
{
    VantrelNetwork::HTTPHeaders headers;
    const std::pair<const char*, const std::optional<std::string>*> entries[] = {
        {"X-App-Version", &appVersion}, {"X-Platform", &platform}, {"X-Device-Label", &deviceLabel}};
    // A value that resolves to none leaves its header out altogether, so a server sees a missing
    // header and not an empty one.
    for (const auto& [name, value] : entries) {
        if (auto resolved = resolvedHeaderValue(*value)) {
            headers[name] = std::move(*resolved);
        }
    }
    return headers;
}

VantrelNetwork::HTTPHeaders NetworkFactory::applicationDefaultHeaders() const
{
    // A provider that was not set counts as one that has no value, which avoids calling an empty
    // function.
    const auto current = [](const TextProvider& provider) -> std::optional<std::string> {
        return provider ? provider() : std::nullopt;
    };
    return applicationHeaders(current(appVersionProvider_), current(platformProvider_),
                              current(deviceLabelProvider_));
}

VantrelNetwork::RetryPolicy NetworkFactory::standardRetryPolicy()
{
    using namespace std::chrono_literals;
    return VantrelNetwork::RetryPolicy(2, 200ms, 30s, 0.2);
}

ApplicationTransportNetworkClient::RequestInterceptors NetworkFactory::plainRequestInterceptors() const
{
    return {std::make_shared<ApplicationRequestTimeoutInterceptor>(),
            std::make_shared<VantrelNetwork::LoggingInterceptor>(networkLogger_)};
}

// The common base of every client made here. Clients differ in what is passed in, but they share
// the factory's transport, network logger and coalescer, so a change to one of those members
// affects them all.
std::shared_ptr<ApplicationTransportNetworkClient>
NetworkFactory::makeURLSessionClient(const VantrelNetwork::URL& baseURL,
                                     ApplicationTransportNetworkClient::RequestInterceptors requestInterceptors,
                                     std::optional<VantrelNetwork::RetryPolicy> retryPolicy,
                                     VantrelNetwork::HTTPHeaders defaultHeaders,
                                     std::string coalescingContractVersion) const
{
    ApplicationTransportNetworkClient::ResponseInterceptors responseInterceptors{
        std::make_shared<VantrelNetwork::LoggingInterceptor>(networkLogger_)};
    return std::make_shared<ApplicationTransportNetworkClient>(
        baseURL, applicationTransport_, std::move(requestInterceptors), std::move(responseInterceptors),
        std::move(retryPolicy), networkLogger_, std::move(defaultHeaders), inFlightRequestCoalescer_,
        std::move(coalescingContractVersion));
}

// The host alone is enough when there is one, so base URLs that differ only in their path share
// one fallback state; without a host the whole URL text keeps the identifier from being empty.
std::string NetworkFactory::fallbackIdentifier() const
{
    const auto& baseURL = configuration_.baseURL();
    const auto host = baseURL.host();
    return host && !host->empty() ? *host : baseURL.absoluteString();
}

std::shared_ptr<VantrelNetwork::NetworkClient>
NetworkFactory::makeAPIClient(ApplicationTransportNetworkClient::RequestInterceptors requestInterceptors,
                              std::optional<VantrelNetwork::RetryPolicy> retryPolicy, std::string coalescingContractVersion,
                              std::string fallbackIdentifier, FallbackNetworkClient::FailurePolicy failurePolicy) const
{
    // Interceptors, policy and version are copied for the primary because the fallback client
    // needs them again; only the second call may move them. Both clients therefore run the same
    // interceptor objects.
    auto primary = makeURLSessionClient(configuration_.networkEnvironment().baseURL(), requestInterceptors, retryPolicy,
                                        applicationDefaultHeaders(), coalescingContractVersion);
    const auto& fallbackBaseURL = configuration_.fallbackBaseURL();
    // Without a fallback server the plain client is returned, and the identifier and failure
    // policy have no effect.
    if (!fallbackBaseURL) {
        return primary;
    }
    auto fallback = makeURLSessionClient(*fallbackBaseURL, std::move(requestInterceptors), std::move(retryPolicy),
                                         applicationDefaultHeaders(), std::move(coalescingContractVersion));
    using namespace std::chrono_literals;
    // The three durations are the probe cooldown of 30 seconds, its ceiling of 300 seconds and the
    // longest activation of 600 seconds, in that order. They have the same type, so the compiler
    // would not notice a swap.
    return std::make_shared<FallbackNetworkClient>(std::move(fallbackIdentifier), *fallbackBaseURL, std::move(primary),
                                                   std::move(fallback), networkLogger_, 30s, 300s, 600s, failurePolicy,
                                                   fallbackState_, dateProvider_);
}

std::shared_ptr<VantrelNetwork::NetworkClient> NetworkFactory::makeAuthenticatedClient() const
{
    // The provider holds its own references, so a client can outlive the factory. Its base URL is
    // the configured primary one, so tokens are registered for streams under that server even when
    // the request itself goes to the fallback.
    auto provider = [refresher = credentialRefresher_, storage = sessionStorage_,
                     baseURL = configuration_.baseURL()](const std::optional<std::string>& expectedIdentity) {
        return bearerCredential(refresher, storage, baseURL, expectedIdentity);
    };
    ApplicationTransportNetworkClient::RequestInterceptors interceptors{
        std::make_shared<ApplicationRequestTimeoutInterceptor>(),
        std::make_shared<AuthTokenInterceptor>("Authorization", "X-Vantrel-Expected-User-ID", std::move(provider),
                                               credentialRefresher_->coordinator()),
        std::make_shared<VantrelNetwork::LoggingInterceptor>(networkLogger_)};
    return makeAPIClient(std::move(interceptors), standardRetryPolicy(), apiContractVersion, fallbackIdentifier(),
                         FallbackNetworkClient::FailurePolicy::standard);
}

// Uses the same identifier and state as the authenticated client, so a fallback activated by
// either one also moves the other's replayable requests.
std::shared_ptr<VantrelNetwork::NetworkClient> NetworkFactory::makeUnauthenticatedClient() const
{
    return makeAPIClient(plainRequestInterceptors(), standardRetryPolicy(), apiContractVersion, fallbackIdentifier(),
                         FallbackNetworkClient::FailurePolicy::standard);
}

// The status check has no retry policy and treats a time-out as a reason to switch, so it gives up
// on a silent primary sooner. The suffix on the identifier keeps its activations apart from those
// of the API clients: a slow status answer does not move ordinary requests to the fallback.
std::shared_ptr<VantrelNetwork::NetworkClient> NetworkFactory::makeStatusClient() const
{
    return makeAPIClient(plainRequestInterceptors(), std::nullopt, statusContractVersion,
                         fallbackIdentifier() + "-startup-status", FallbackNetworkClient::FailurePolicy::includeTimeout);
}

// This client is not wrapped for fallback and sends the headers of its own configuration, so the
// application's version, platform and device headers are not added here.
std::shared_ptr<VantrelNetwork::NetworkClient> NetworkFactory::makeTMDBClient(const TMDBConfiguration& configuration) const
{
    return makeURLSessionClient(configuration.baseURL(), plainRequestInterceptors(), standardRetryPolicy(),
                                configuration.defaultHeaders(), tmdbContractVersion);
}

void NetworkFactory::installStreamTokenRefresh() const
{
    // The closure is handed to a static function and may be kept longer than this factory. Weak
    // references stop it from keeping the refresher and the storage alive, and once either is gone
    // refreshedStreamToken answers with none.
    StreamingAuthorizationURLProtocol::installTokenRefresh(
        [refresher = std::weak_ptr<const SessionCredentialRefresher>(credentialRefresher_),
         storage = std::weak_ptr<SessionStorage>(sessionStorage_)](VantrelNetwork::URL server, std::string refused) {
            return refreshedStreamToken(refresher, storage, std::move(server), std::move(refused));
        });
}

} // namespace Vantrel
