#pragma once

#include "network/request/RequestFactory.h"
#include "network/request/URLRequestConvertible.h"

#include <optional>
#include <string>
#include <vector>

namespace VantrelNetwork {

/// A "GET" request without a body.
///
/// ```
/// struct FetchMovieRequest final : GetRequest {
///     std::string id;
///     std::string path() const override { return "/api/movies/" + id; }
///     std::optional<HTTPHeaders> headers() const override { return HTTPHeaders::defaultJSON(); }
/// };
/// ```
class GetRequest : public URLRequestConvertible {
public:
    virtual std::string path() const = 0;
    virtual std::optional<HTTPHeaders> headers() const { return std::nullopt; }
    virtual std::optional<QueryParameters> queryParameters() const { return std::nullopt; }
    virtual std::optional<std::vector<URLQueryItem>> queryItems() const { return std::nullopt; }

    URLRequest asURLRequest(const URL& baseURL) const override;
};

} // namespace VantrelNetwork
