/*
 * Sends each request through a session client built for that request alone. The client takes its
 * session from the transport at the moment of sending, so a later request follows a replaced
 * session while a running one keeps its own. Interceptors, retry policy and coalescer are handed
 * to every such client.
 */
#include "client/networking/ApplicationTransportNetworkClient.h"

#include <utility>

namespace Vantrel {

ApplicationTransportNetworkClient::ApplicationTransportNetworkClient(
    VantrelNetwork::URL baseURL, std::shared_ptr<ApplicationURLSessionTransport> transport,
    RequestInterceptors requestInterceptors, ResponseInterceptors responseInterceptors,
    std::optional<VantrelNetwork::RetryPolicy> retryPolicy, std::shared_ptr<const VantrelNetwork::Logger> logger,
    VantrelNetwork::HTTPHeaders defaultHeaders,
    std::shared_ptr<VantrelNetwork::InFlightRequestCoalescer> inFlightRequestCoalescer,
    std::string coalescingContractVersion)
    : baseURL_(std::move(baseURL)), transport_(std::move(transport)),
      requestInterceptors_(std::move(requestInterceptors)), responseInterceptors_(std::move(responseInterceptors)),
      retryPolicy_(std::move(retryPolicy)), logger_(std::move(logger)), defaultHeaders_(std::move(defaultHeaders)),
      inFlightRequestCoalescer_(std::move(inFlightRequestCoalescer)),
      coalescingContractVersion_(std::move(coalescingContractVersion))
{
}

// Base "v1" and generation 3 give "v1-transport-3".
std::string ApplicationTransportNetworkClient::transportContractVersion(const std::string& base,
                                                                        std::uint64_t generation)
{
    return base + "-transport-" + std::to_string(generation);
}

VantrelNetwork::URLSessionNetworkClient ApplicationTransportNetworkClient::currentSessionClient() const
{
    // One snapshot supplies both session and generation; reading them separately could pair a new
    // session with an old generation and let requests coalesce across sessions.
    const auto snapshot = transport_->snapshot();
    return VantrelNetwork::URLSessionNetworkClient(
        baseURL_, snapshot.session, requestInterceptors_, responseInterceptors_, retryPolicy_, logger_,
        defaultHeaders_, inFlightRequestCoalescer_,
        transportContractVersion(coalescingContractVersion_, snapshot.generation));
}

Architecture::Task<VantrelNetwork::NetworkResponse>
ApplicationTransportNetworkClient::sendRequest(const VantrelNetwork::URLRequestConvertible& request,
                                               VantrelNetwork::ResponseBodyReader readBody)
{
    // The client lives in the coroutine frame until the awaited request ends. The request is held
    // by reference, so the caller must keep it alive as long.
    auto client = currentSessionClient();
    co_return co_await client.sendRequest(request, std::move(readBody));
}

} // namespace Vantrel
