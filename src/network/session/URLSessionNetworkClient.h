#pragma once

#include "architecture/runtime/Task.h"
#include "network/client/InFlightRequestCoalescer.h"
#include "network/client/Interceptors.h"
#include "network/client/NetworkClient.h"
#include "network/client/NetworkConfiguration.h"
#include "network/client/URLSession.h"
#include "network/coding/JsonReader.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"
#include "network/logging/Logger.h"
#include "network/retry/RetryPolicy.h"
#include "network/support/Duration.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VantrelNetwork {

class NetworkEnvironment;

/// The client that performs real transfers over a `URLSession`. Each call builds its URL
/// request once, then runs attempts: default headers, request interceptors in order, the
/// conditional-request mark, an optional shared in-flight transfer, the transfer, response
/// interceptors, at most one token refresh and replay after a 401, the mapping of failed
/// statuses to `NetworkError`, retries under the retry policy, and reading the body.
///
/// All fields are fixed at construction and copies behave identically; one client serves any
/// number of concurrent calls. A client must outlive the calls made on it.
///
/// ```
/// URLSessionNetworkClient client(URL("https://media.example"), session, {auth, logging}, {logging},
///                                RetryPolicy(2, 200ms, 30s, 0.2), logger, HTTPHeaders::defaultJSON(),
///                                coalescer, "vantrel-api-v1");
/// Movie movie = co_await client.send<Movie>(FetchMovieRequest{id}, decoder);
/// ```
class URLSessionNetworkClient final : public NetworkClient {
public:
    using RequestInterceptors = std::vector<std::shared_ptr<const RequestInterceptor>>;
    using ResponseInterceptors = std::vector<std::shared_ptr<const ResponseInterceptor>>;
    /// The client's clock: the start of each call, the reference time of date-valued
    /// "Retry-After" headers, the end of the elapsed time of the limit line.
    using NowProvider = std::function<Date()>;
    /// Waits between retries; fails (with `CancellationError`) when the waiting task is cancelled.
    using Sleeper = std::function<Architecture::Task<void>(const Duration& delay)>;

    /// The wall clock and a cancellable sleep on the continuous clock.
    URLSessionNetworkClient(URL baseURL, std::shared_ptr<URLSession> session, RequestInterceptors requestInterceptors,
                            ResponseInterceptors responseInterceptors, std::optional<RetryPolicy> retryPolicy,
                            std::shared_ptr<const Logger> logger, HTTPHeaders defaultHeaders,
                            std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                            std::string coalescingContractVersion);

    /// Base URL and default headers read once from the configuration.
    URLSessionNetworkClient(const NetworkConfiguration& configuration, std::shared_ptr<URLSession> session,
                            RequestInterceptors requestInterceptors, ResponseInterceptors responseInterceptors,
                            std::optional<RetryPolicy> retryPolicy, std::shared_ptr<const Logger> logger,
                            std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                            std::string coalescingContractVersion);

    /// The environment's base URL, no default headers, no coalescer, contract version "1".
    URLSessionNetworkClient(const NetworkEnvironment& environment, std::shared_ptr<URLSession> session,
                            RequestInterceptors requestInterceptors, ResponseInterceptors responseInterceptors,
                            std::optional<RetryPolicy> retryPolicy, std::shared_ptr<const Logger> logger);

    /// The largest successful reply the client reads, 64 MiB by default: the largest page of the
    /// server fits it many times over. A larger one fails the attempt with a decoding error
    /// (`DecodingError`, corrupted data) that names both sizes, before it is decoded.
    static constexpr std::uint64_t defaultMaximumReplyBytes = 64 * 1024 * 1024;

    /// Every field given.
    URLSessionNetworkClient(URL baseURL, std::shared_ptr<URLSession> session, RequestInterceptors requestInterceptors,
                            ResponseInterceptors responseInterceptors, std::optional<RetryPolicy> retryPolicy,
                            std::shared_ptr<const Logger> logger, HTTPHeaders defaultHeaders,
                            std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                            std::string coalescingContractVersion, NowProvider nowProvider, Sleeper sleeper,
                            std::uint64_t maximumReplyBytes = defaultMaximumReplyBytes);

    /// Fails with `NetworkError`; with `CancellationError` when the task is cancelled (a
    /// cancelled transfer included); with the request value's own error when its URL request
    /// cannot be built; and with the sleeper's error when a retry wait fails.
    Architecture::Task<NetworkResponse> sendRequest(const URLRequestConvertible& request,
                                                    ResponseBodyReader readBody) override;

    const URL& baseURL() const noexcept { return baseURL_; }
    const std::shared_ptr<URLSession>& session() const noexcept { return session_; }
    const RequestInterceptors& requestInterceptors() const noexcept { return requestInterceptors_; }
    const ResponseInterceptors& responseInterceptors() const noexcept { return responseInterceptors_; }
    const std::optional<RetryPolicy>& retryPolicy() const noexcept { return retryPolicy_; }
    const std::shared_ptr<const Logger>& logger() const noexcept { return logger_; }
    const HTTPHeaders& defaultHeaders() const noexcept { return defaultHeaders_; }
    const std::shared_ptr<InFlightRequestCoalescer>& inFlightRequestCoalescer() const noexcept
    {
        return inFlightRequestCoalescer_;
    }
    const std::string& coalescingContractVersion() const noexcept { return coalescingContractVersion_; }
    std::uint64_t maximumReplyBytes() const noexcept { return maximumReplyBytes_; }

private:
    void applyDefaultHeaders(URLRequest& request) const;
    static std::exception_ptr normalizedInterceptorError(std::exception_ptr error);
    Architecture::Task<std::optional<URLRequest>> recoverFromUnauthorized(const URLRequest& originalRequest,
                                                                          const Data& data,
                                                                          const HTTPURLResponse& response) const;
    Architecture::Task<TransportResponse> transfer(const URLRequest& request) const;

    URL baseURL_;
    std::shared_ptr<URLSession> session_;
    RequestInterceptors requestInterceptors_;
    ResponseInterceptors responseInterceptors_;
    std::optional<RetryPolicy> retryPolicy_;
    std::shared_ptr<const Logger> logger_;
    HTTPHeaders defaultHeaders_;
    std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer_;
    std::string coalescingContractVersion_;
    NowProvider nowProvider_;
    Sleeper sleeper_;
    std::uint64_t maximumReplyBytes_;
};

} // namespace VantrelNetwork
