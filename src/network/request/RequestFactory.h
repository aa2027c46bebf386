#pragma once

#include "network/coding/JSONCoder.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/HTTPMethod.h"
#include "network/core/URL.h"
#include "network/core/URLRequest.h"
#include "network/request/AnyEncodable.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelNetwork {

/// Query parameters of a request value: written after its query items, sorted by name.
using QueryParameters = std::map<std::string, std::string>;

/// Builds the URL request of a request value against a base URL.
class RequestFactory {
public:
    RequestFactory() = delete;

    /// A path that begins with "/" replaces the base URL's path; any other path is appended to
    /// it. The query is the base URL's own, then `queryItems` in order, then `queryParameters`
    /// by name. Fails with `NetworkError::invalidURL()` when the URL cannot be built (an invalid
    /// "%" escape, or a path that would carry a query, a fragment or a host), and with the
    /// encoder's own error when the body cannot be encoded.
    static URLRequest makeRequest(const URL& baseURL, std::string_view path, HTTPMethod method,
                                  const std::optional<HTTPHeaders>& headers,
                                  const std::optional<QueryParameters>& queryParameters,
                                  const std::optional<std::vector<URLQueryItem>>& queryItems,
                                  const std::optional<AnyEncodable>& body, const JSONEncoder& encoder);

private:
    static bool hasValidPercentEscapes(std::string_view text) noexcept;
};

} // namespace VantrelNetwork
