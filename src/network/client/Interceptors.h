#pragma once

#include "architecture/runtime/Task.h"
#include "network/client/URLSession.h"
#include "network/core/Data.h"
#include "network/core/URL.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <memory>
#include <optional>

namespace VantrelNetwork {

// One interceptor value serves every concurrent call of its client, from any thread; it sees
// the request or reply of one attempt at a time. Arguments are references into the caller's
// attempt, valid until the returned task completes (the client awaits it at once).

/// Adapts each request before it is sent.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    /// May change any part of the request (headers, URL, properties) and may fail.
    virtual Architecture::Task<void> intercept(URLRequest& request) const = 0;
};

/// Adapts each HTTP reply before it is read.
class ResponseInterceptor {
public:
    virtual ~ResponseInterceptor() = default;
    /// May replace the body or the response, and may fail.
    virtual Architecture::Task<void> intercept(Data& data, std::shared_ptr<const HTTPURLResponse>& response) const = 0;
};

/// A request interceptor that can recover from an HTTP 401.
class UnauthorizedRequestInterceptor : public RequestInterceptor {
public:
    /// The request to send again, or absent when this interceptor does not recover.
    virtual Architecture::Task<std::optional<URLRequest>>
    retryRequest(const HTTPURLResponse& unauthorizedResponse, const Data& data, const URLRequest& originalRequest,
                 const URL& baseURL, const std::shared_ptr<URLSession>& session) const = 0;
};

} // namespace VantrelNetwork
