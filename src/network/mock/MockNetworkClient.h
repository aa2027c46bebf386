#pragma once

#include "architecture/runtime/Task.h"
#include "network/client/NetworkClient.h"
#include "network/core/URL.h"
#include "network/core/URLRequest.h"

#include <functional>

namespace VantrelNetwork {

/// A network client whose answers come from a closure instead of a network. It builds the URL
/// request, maps failed statuses and decodes bodies as the real client does, and nothing else:
/// no default headers, interceptors, conditional requests, coalescing, retries, time-outs,
/// cancellation checks or log lines.
class MockNetworkClient final : public NetworkClient {
public:
    /// Answers a request with the body and the HTTP answer, or fails. May be called from any
    /// thread and several times at once; the request stays valid until its task completes.
    using Handler = std::function<Architecture::Task<NetworkResponse>(const URLRequest& request)>;

    MockNetworkClient(URL baseURL, Handler handler) : baseURL_(std::move(baseURL)), handler_(std::move(handler)) {}

    const URL& baseURL() const noexcept { return baseURL_; }

    /// Fails with the request value's build error unchanged; a handler's `NetworkError`
    /// unchanged, its cancellation as `CancellationError`, any other error as
    /// `NetworkError::transport`; a status outside 200 to 299 as the mapped error; and the
    /// decoding error of the body.
    Architecture::Task<NetworkResponse> sendRequest(const URLRequestConvertible& request,
                                                    ResponseBodyReader readBody) override;

private:
    URL baseURL_;
    Handler handler_;
};

} // namespace VantrelNetwork
