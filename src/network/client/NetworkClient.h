#pragma once

#include "architecture/runtime/Task.h"
#include "network/coding/JSONCoder.h"
#include "network/coding/ResponseDecoding.h"
#include "network/core/Data.h"
#include "network/core/URLResponse.h"
#include "network/request/URLRequestConvertible.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace VantrelNetwork {

/// What a successful exchange hands back: the body and the HTTP answer as the response
/// interceptors left them.
struct NetworkResponse {
    Data data;
    std::shared_ptr<const HTTPURLResponse> response;
};

/// Reads the body of a successful answer inside the attempt that received it (a failure it
/// throws is that attempt's decoding failure, with the client's retry and log rules).
using ResponseBodyReader = std::function<void(const Data& body)>;

/// The one operation through which every caller reaches a server.
///
/// ```
/// Movie movie = co_await client.send<Movie>(FetchMovieRequest{id}, decoder);
/// ```
class NetworkClient {
public:
    virtual ~NetworkClient() = default;

    /// Sends the request value and, on success, calls `readBody` with the body (at most once
    /// per attempt) before returning the answer. Fails with `NetworkError`, the runtime's
    /// `CancellationError`, or the request value's own error while its URL request is built.
    /// `request` must stay valid until the task completes (await it at once).
    virtual Architecture::Task<NetworkResponse> sendRequest(const URLRequestConvertible& request,
                                                            ResponseBodyReader readBody) = 0;

    /// Sends the request value and decodes the answer as a `Response` with `decoder`
    /// (`Data` for the raw body, `EmptyResponse` for an answer that carries nothing). The
    /// request is copied into the operation, so a temporary is fine.
    template <class Response, class Request>
        requires std::derived_from<Request, URLRequestConvertible> && std::copy_constructible<Request> &&
                 (std::same_as<Response, Data> || JsonDecodable<Response>)
    Architecture::Task<Response> send(Request request, JSONDecoder decoder)
    {
        std::optional<Response> decoded;
        NetworkResponse answer = co_await sendRequest(request, [&decoded, &decoder](const Data& body) {
            decoded.emplace(ResponseDecoding::decode<Response>(body, decoder));
        });
        if (!decoded) {
            // A client that did not read the body itself.
            decoded.emplace(ResponseDecoding::decode<Response>(answer.data, decoder));
        }
        co_return std::move(*decoded);
    }
};

} // namespace VantrelNetwork

