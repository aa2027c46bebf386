#pragma once

#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"

#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

/// The answer to a transfer. Immutable once made; held as `std::shared_ptr<const URLResponse>`
/// so several callers can share one answer.
class URLResponse {
public:
    explicit URLResponse(std::optional<URL> url) : url_(std::move(url)) {}
    virtual ~URLResponse() = default;

    const std::optional<URL>& url() const noexcept { return url_; }

private:
    std::optional<URL> url_;
};

/// An HTTP answer: status code and header fields (names looked up without regard to case;
/// repeated fields are joined by the transport with ", ").
class HTTPURLResponse final : public URLResponse {
public:
    HTTPURLResponse(std::optional<URL> url, int statusCode, HTTPHeaders headerFields = {})
        : URLResponse(std::move(url)), statusCode_(statusCode), headerFields_(std::move(headerFields))
    {
    }

    int statusCode() const noexcept { return statusCode_; }
    const HTTPHeaders& allHeaderFields() const noexcept { return headerFields_; }
    std::optional<std::string> headerValue(std::string_view name) const;

private:
    int statusCode_;
    HTTPHeaders headerFields_;
};

} // namespace VantrelNetwork
