#include "network/request/RequestFactory.h"

#include "network/core/NetworkError.h"
#include "network/request/PercentEncoding.h"
#include "network/support/URLAssembly.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

namespace VantrelNetwork {

namespace {

bool isHexDigit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

/// Appends one item to the query that starts at `queryStart` of `text`.
void appendQueryItem(std::string& text, std::size_t queryStart, std::string_view name,
                     const std::optional<std::string>& value)
{
    if (text.size() > queryStart) {
        text += '&';
    }
    appendPercentEncoded(text, name, URLCharacterSet::queryComponent);
    if (value) {
        text += '=';
        appendPercentEncoded(text, *value, URLCharacterSet::queryComponent);
    }
}

/// Whether a percent-encoded path (only path characters and valid escapes) stays a path when it
/// is read as a relative reference: "//" would start a host, and a first segment with ":"
/// would read as a scheme.
bool readsAsAPath(std::string_view encodedPath) noexcept
{
    if (encodedPath.starts_with("//")) {
        return false;
    }
    if (!encodedPath.starts_with('/')) {
        const std::string_view firstSegment = encodedPath.substr(0, encodedPath.find('/'));
        return firstSegment.find(':') == std::string_view::npos;
    }
    return true;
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

URLRequest RequestFactory::makeRequest(const URL& baseURL, std::string_view path, HTTPMethod method,
                                       const std::optional<HTTPHeaders>& headers,
                                       const std::optional<QueryParameters>& queryParameters,
                                       const std::optional<std::vector<URLQueryItem>>& queryItems,
                                       const std::optional<AnyEncodable>& body, const JSONEncoder& encoder)
{
    if (!hasValidPercentEscapes(path)) {
        throw NetworkError::invalidURL();
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        throw NetworkError::invalidURL(); // would start a query or a fragment
    }

    // The base's parts are viewed where they stand; the URL's text is written once, in place,
    // and the one parse of `URL::make` checks all of it.
    const std::string& baseText = baseURL.absoluteString();
    const auto parsed = boost::urls::parse_uri_reference(baseText);
    if (!parsed) {
        throw NetworkError::invalidURL();
    }
    const boost::urls::url_view& base = *parsed;
    const std::string_view basePath = base.encoded_path();
    std::string text;
    text.reserve(baseText.size() + 3 * path.size() + 2);
    detail::appendSchemeAndAuthority(text, base);

    const std::size_t pathStart = text.size();
    if (!path.empty() && path.front() == '/') {
        // replaces the base URL's path
    } else if (basePath.empty() || basePath == "/") {
        text += '/';
    } else {
        text += basePath; // already percent-encoded
        if (basePath.back() != '/') {
            text += '/';
        }
    }
    appendPercentEncoded(text, path, URLCharacterSet::path);
    if (!readsAsAPath(std::string_view(text).substr(pathStart))) {
        throw NetworkError::invalidURL();
    }

    // The base URL's own query is kept exactly as written; the request's items follow it.
    const bool addsItems = queryItems && !queryItems->empty();
    const bool addsParameters = queryParameters && !queryParameters->empty();
    if (base.has_query() || addsItems || addsParameters) {
        text += '?';
    }
    const std::size_t queryStart = text.size();
    if (base.has_query()) {
        text += base.encoded_query();
    }
    if (addsItems) {
        for (const URLQueryItem& item : *queryItems) {
            appendQueryItem(text, queryStart, item.name, item.value);
        }
    }
    if (addsParameters) {
        // A std::map iterates in ascending name order.
        for (const auto& [name, value] : *queryParameters) {
            appendQueryItem(text, queryStart, name, value);
        }
    }
    if (base.has_fragment()) {
        text += '#';
        text += base.encoded_fragment();
    }

    std::optional<URL> url = URL::make(text);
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
