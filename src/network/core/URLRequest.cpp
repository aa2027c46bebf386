#include "network/core/URLRequest.h"

#include "network/core/NetworkError.h"
#include "network/support/Text.h"

namespace VantrelNetwork {

namespace {
bool breaksFraming(std::string_view text) noexcept
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}
} // namespace

URLRequest::URLRequest(URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval)
{
}

void URLRequest::setHTTPMethod(std::optional<std::string> method)
{
    if (method && (method->empty() || breaksFraming(*method) ||
                   method->find_first_of(" \t") != std::string::npos)) {
        throw NetworkError::invalidURL();
    }
    httpMethod_ = std::move(method);
}

bool URLRequest::isValidHeaderField(std::string_view name, std::string_view value) noexcept
{
    return !name.empty() && name.find(':') == std::string_view::npos && !breaksFraming(name) &&
           !breaksFraming(value);
}

void URLRequest::setAllHTTPHeaderFields(std::optional<HTTPHeaders> fields)
{
    if (!fields) {
        headers_.reset();
        return;
    }
    for (const auto& [name, value] : *fields) {
        if (!isValidHeaderField(name, value)) {
            throw NetworkError::invalidURL();
        }
    }
    // Merging into an empty map drops names that differ only in case.
    headers_ = HTTPHeaders().mergingCaseInsensitive(*fields);
}

std::optional<std::string> URLRequest::headerValue(std::string_view name) const
{
    if (!headers_) {
        return std::nullopt;
    }
    for (const auto& [key, value] : *headers_) {
        if (Text::equalsIgnoringASCIICase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void URLRequest::setHeaderValue(std::string_view name, std::string value)
{
    if (!isValidHeaderField(name, value)) {
        throw NetworkError::invalidURL();
    }
    removeHeaderValue(name);
    if (!headers_) {
        headers_.emplace();
    }
    headers_->insert_or_assign(std::string(name), std::move(value));
}

void URLRequest::removeHeaderValue(std::string_view name)
{
    if (!headers_) {
        return;
    }
    for (auto it = headers_->begin(); it != headers_->end(); ++it) {
        if (Text::equalsIgnoringASCIICase(it->first, name)) {
            headers_->erase(it);
            return;
        }
    }
}

void URLRequest::setProperty(std::string key, std::any value) { properties_.insert_or_assign(std::move(key), std::move(value)); }

void URLRequest::removeProperty(std::string_view key)
{
    if (auto it = properties_.find(key); it != properties_.end()) {
        properties_.erase(it);
    }
}

const std::any* URLRequest::property(std::string_view key) const
{
    auto it = properties_.find(key);
    return it == properties_.end() ? nullptr : &it->second;
}

} // namespace VantrelNetwork
