#pragma once

#include "client/networking/ApplicationURLSession.h"
#include "network/session/URLSessionNetworkClient.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// A client bound to one base URL and to an application transport rather than to a session:
/// every request runs through a `URLSessionNetworkClient` made for the transport's current
/// session, so its retries and its token-refresh replay stay on that session. Requests are
/// shared by the coalescer only within one session generation. Immutable; any task may use it.
class ApplicationTransportNetworkClient final : public VantrelNetwork::NetworkClient {
public:
    using RequestInterceptors = VantrelNetwork::URLSessionNetworkClient::RequestInterceptors;
    using ResponseInterceptors = VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors;

    ApplicationTransportNetworkClient(VantrelNetwork::URL baseURL,
                                      std::shared_ptr<ApplicationURLSessionTransport> transport,
                                      RequestInterceptors requestInterceptors,
                                      ResponseInterceptors responseInterceptors,
                                      std::optional<VantrelNetwork::RetryPolicy> retryPolicy,
                                      std::shared_ptr<const VantrelNetwork::Logger> logger,
                                      VantrelNetwork::HTTPHeaders defaultHeaders,
                                      std::shared_ptr<VantrelNetwork::InFlightRequestCoalescer> inFlightRequestCoalescer,
                                      std::string coalescingContractVersion);

    /// Failures are those of the per-request `URLSessionNetworkClient`, unchanged.
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible& request,
                                                                    VantrelNetwork::ResponseBodyReader readBody) override;

    /// `base` followed by "-transport-" and the generation in decimal.
    static std::string transportContractVersion(const std::string& base, std::uint64_t generation);

    /// The per-request client for the transport's current session.
    VantrelNetwork::URLSessionNetworkClient currentSessionClient() const;

    const VantrelNetwork::URL& baseURL() const noexcept { return baseURL_; }
    const std::shared_ptr<ApplicationURLSessionTransport>& transport() const noexcept { return transport_; }
    const RequestInterceptors& requestInterceptors() const noexcept { return requestInterceptors_; }
    const std::optional<VantrelNetwork::RetryPolicy>& retryPolicy() const noexcept { return retryPolicy_; }
    const VantrelNetwork::HTTPHeaders& defaultHeaders() const noexcept { return defaultHeaders_; }
    const std::string& coalescingContractVersion() const noexcept { return coalescingContractVersion_; }

private:
    VantrelNetwork::URL baseURL_;
    std::shared_ptr<ApplicationURLSessionTransport> transport_;
    RequestInterceptors requestInterceptors_;
    ResponseInterceptors responseInterceptors_;
    std::optional<VantrelNetwork::RetryPolicy> retryPolicy_;
    std::shared_ptr<const VantrelNetwork::Logger> logger_;
    VantrelNetwork::HTTPHeaders defaultHeaders_;
    std::shared_ptr<VantrelNetwork::InFlightRequestCoalescer> inFlightRequestCoalescer_;
    std::string coalescingContractVersion_;
};

} // namespace Vantrel
