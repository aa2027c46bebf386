#pragma once

#include "network/request/RequestFactory.h"
#include "network/request/URLRequestConvertible.h"

#include <optional>
#include <string>
#include <vector>

namespace VantrelNetwork {

/// A request whose optional body is sent as JSON. Derive from `PostRequest`, `PutRequest`,
/// `PatchRequest` or `DeleteRequest`, which fix the method.
///
/// ```
/// struct RenameRequest final : PatchRequest<RenameBody> {
///     RenameBody value;
///     std::string path() const override { return "/api/me/display-name"; }
///     std::optional<HTTPHeaders> headers() const override { return HTTPHeaders::defaultJSON(); }
///     std::optional<RenameBody> body() const override { return value; }
/// };
/// ```
template <class Body>
    requires JsonEncodable<Body>
class BodyRequest : public URLRequestConvertible {
public:
    virtual std::string path() const = 0;
    virtual HTTPMethod method() const = 0;
    virtual std::optional<HTTPHeaders> headers() const { return std::nullopt; }
    virtual std::optional<QueryParameters> queryParameters() const { return std::nullopt; }
    virtual std::optional<std::vector<URLQueryItem>> queryItems() const { return std::nullopt; }
    /// Absent: no body bytes are sent.
    virtual std::optional<Body> body() const { return std::nullopt; }
    /// Dates as seconds since 1970, keys converted to snake case, keys sorted.
    virtual JSONEncoder encoder() const
    {
        return JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::convertToSnakeCase);
    }

    /// Sets "Content-Type" to "application/json" with a body, unless the headers give one.
    URLRequest asURLRequest(const URL& baseURL) const override
    {
        std::optional<AnyEncodable> wrapped;
        if (std::optional<Body> value = body()) {
            wrapped.emplace(std::move(*value));
        }
        return RequestFactory::makeRequest(baseURL, path(), method(), headers(), queryParameters(), queryItems(),
                                           wrapped, encoder());
    }
};

template <class Body>
class PostRequest : public BodyRequest<Body> {
public:
    HTTPMethod method() const final { return HTTPMethod::post; }
};

template <class Body>
class PutRequest : public BodyRequest<Body> {
public:
    HTTPMethod method() const final { return HTTPMethod::put; }
};

template <class Body>
class PatchRequest : public BodyRequest<Body> {
public:
    HTTPMethod method() const final { return HTTPMethod::patch; }
};

template <class Body>
class DeleteRequest : public BodyRequest<Body> {
public:
    HTTPMethod method() const final { return HTTPMethod::delete_; }
};

} // namespace VantrelNetwork
