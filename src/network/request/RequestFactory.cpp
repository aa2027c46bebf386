#include "network/request/RequestFactory.h"

#include "network/core/NetworkError.h"
#include "network/request/PercentEncoding.h"
#include "network/support/URLAssembly.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

namespace VantrelNetwork {

namespace {

bool isHexDigit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

void appendQueryItem(std::string& query, std::string_view name, const std::optional<std::string>& value)
{
    if (!query.empty()) {
        query += '&';
    }
    appendPercentEncoded(query, name, URLCharacterSet::queryComponent);
    if (value) {
        query += '=';
        appendPercentEncoded(query, *value, URLCharacterSet::queryComponent);
    }
}

} // namespace

bool RequestFactory::hasValidPercentEscapes(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size()) {
                return false;
            }
            if (!isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        }
    }
    return true;
}

std::string RequestFactory::normalizedPercentEncodedPath(std::string_view path)
{
    if (!hasValidPercentEscapes(path)) {
        throw NetworkError::invalidURL();
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        throw NetworkError::invalidURL(); // would start a query or a fragment
    }
    const std::string encoded = percentEncoded(path, URLCharacterSet::path);
    const auto reference = boost::urls::parse_relative_ref(encoded);
    if (!reference || reference->has_authority() || reference->has_query() || reference->has_fragment()) {
        throw NetworkError::invalidURL();
    }
    return std::string(reference->encoded_path());
}

URLRequest RequestFactory::makeRequest(const URL& baseURL, std::string_view path, HTTPMethod method,
                                       const std::optional<HTTPHeaders>& headers,
                                       const std::optional<QueryParameters>& queryParameters,
                                       const std::optional<std::vector<URLQueryItem>>& queryItems,
                                       const std::optional<AnyEncodable>& body, const JSONEncoder& encoder)
{
    const auto parsed = boost::urls::parse_uri_reference(baseURL.absoluteString());
    if (!parsed) {
        throw NetworkError::invalidURL();
    }
    const boost::urls::url_view& components = *parsed;

    const std::string basePath(components.encoded_path());
    std::string joined;
    if (!path.empty() && path.front() == '/') {
        joined = path;
    } else if (basePath.empty() || basePath == "/") {
        joined = "/" + std::string(path);
    } else if (basePath.back() == '/') {
        joined = basePath + std::string(path);
    } else {
        joined = basePath + "/" + std::string(path);
    }
    const std::string normalizedPath = normalizedPercentEncodedPath(joined);

    // The base URL's own query is kept exactly as written; the request's items follow it.
    const bool addsItems = queryItems && !queryItems->empty();
    const bool addsParameters = queryParameters && !queryParameters->empty();
    std::optional<std::string> query;
    if (addsItems || addsParameters) {
        query = components.has_query() ? std::string(components.encoded_query()) : std::string();
        if (addsItems) {
            for (const URLQueryItem& item : *queryItems) {
                appendQueryItem(*query, item.name, item.value);
            }
        }
        if (addsParameters) {
            // A std::map iterates in ascending name order.
            for (const auto& [name, value] : *queryParameters) {
                appendQueryItem(*query, name, value);
            }
        }
    }

    std::optional<URL> url = URL::make(detail::assembleURL(components, normalizedPath, query ? &*query : nullptr));
    if (!url) {
        throw NetworkError::invalidURL();
    }

    URLRequest request(std::move(*url), URLRequestCachePolicy::useProtocolCachePolicy, URLRequest::defaultTimeoutInterval);
    request.setHTTPMethod(std::string(rawValue(method)));
    if (headers) {
        request.setAllHTTPHeaderFields(HTTPHeaders().mergingCaseInsensitive(*headers));
    }
    if (body) {
        request.setHTTPBody(encoder.encode(*body)); // the encoder's error passes through unchanged
        if (!request.headerValue("Content-Type")) {
            request.setHeaderValue("Content-Type", "application/json");
        }
    }
    return request;
}

} // namespace VantrelNetwork
