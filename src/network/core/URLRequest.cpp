#include "network/core/URLRequest.h"

#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <algorithm>

namespace VantrelNetwork {

namespace {
/// RFC 9110 token characters: the only ones a field name or a method may hold.
bool isTokenCharacter(char c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) noexcept
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

/// A field value holds no control character but horizontal tab (so no CR, LF, NUL, VT or
/// DEL); bytes from 0x80 up pass as they are.
bool isFieldValue(std::string_view value) noexcept
{
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

/// The header fields of every request without any: shared, never changed, never destroyed.
const std::shared_ptr<const std::optional<HTTPHeaders>>& noHeaders()
{
    static const auto* none = new std::shared_ptr<const std::optional<HTTPHeaders>>(
        std::make_shared<const std::optional<HTTPHeaders>>());
    return *none;
}
} // namespace

URLRequest::URLRequest() : headers_(noHeaders()) {}

URLRequest::URLRequest(URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), headers_(noHeaders()), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval)
{
}

// Shared state is never changed: a change goes to a fresh copy that this request alone holds
// (whether another request still shares the old one cannot be told without a race).
std::optional<HTTPHeaders>& URLRequest::ownHeaders()
{
    auto own = std::make_shared<std::optional<HTTPHeaders>>(*headers_);
    std::optional<HTTPHeaders>& fields = *own;
    headers_ = std::move(own);
    return fields;
}

URLRequest::Properties& URLRequest::ownProperties()
{
    auto own = properties_ ? std::make_shared<Properties>(*properties_) : std::make_shared<Properties>();
    Properties& properties = *own;
    properties_ = std::move(own);
    return properties;
}

void URLRequest::setHTTPMethod(std::optional<std::string> method)
{
    if (method && !isToken(*method)) {
        throw NetworkError::invalidURL();
    }
    httpMethod_ = std::move(method);
}

bool URLRequest::isValidHeaderField(std::string_view name, std::string_view value) noexcept
{
    return isToken(name) && isFieldValue(value);
}

void URLRequest::setAllHTTPHeaderFields(std::optional<HTTPHeaders> fields)
{
    if (!fields) {
        headers_ = noHeaders();
        return;
    }
    for (const auto& [name, value] : *fields) {
        if (!isValidHeaderField(name, value)) {
            throw NetworkError::invalidURL();
        }
    }
    // Merging into an empty map drops names that differ only in case.
    headers_ = std::make_shared<const std::optional<HTTPHeaders>>(HTTPHeaders().mergingCaseInsensitive(*fields));
}

std::optional<std::string> URLRequest::headerValue(std::string_view name) const
{
    const std::optional<HTTPHeaders>& fields = *headers_;
    if (!fields) {
        return std::nullopt;
    }
    for (const auto& [key, value] : *fields) {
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
    std::optional<HTTPHeaders>& fields = ownHeaders();
    if (!fields) {
        fields.emplace();
    }
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        if (Text::equalsIgnoringASCIICase(it->first, name)) {
            fields->erase(it);
            break;
        }
    }
    fields->insert_or_assign(std::string(name), std::move(value));
}

void URLRequest::removeHeaderValue(std::string_view name)
{
    const std::optional<HTTPHeaders>& shared = *headers_;
    if (!shared) {
        return;
    }
    const auto found = std::find_if(shared->begin(), shared->end(), [&](const auto& field) {
        return Text::equalsIgnoringASCIICase(field.first, name);
    });
    if (found == shared->end()) {
        return;
    }
    const std::string key = found->first;
    ownHeaders()->erase(key);
}

void URLRequest::setProperty(std::string key, std::any value)
{
    auto stored = std::make_shared<const std::any>(std::move(value));
    ownProperties().insert_or_assign(std::move(key), std::move(stored));
}

void URLRequest::setProperty(std::string_view key, const URLRequest& other)
{
    const auto theirs = other.properties_ ? other.properties_->find(key) : Properties::const_iterator();
    const bool theyHaveIt = other.properties_ && theirs != other.properties_->end();
    const auto mine = properties_ ? properties_->find(key) : Properties::const_iterator();
    const bool iHaveIt = properties_ && mine != properties_->end();
    if (!theyHaveIt) {
        if (iHaveIt) {
            removeProperty(key);
        }
        return;
    }
    if (iHaveIt && mine->second == theirs->second) {
        return; // the same value already
    }
    ownProperties().insert_or_assign(std::string(key), theirs->second);
}

void URLRequest::removeProperty(std::string_view key)
{
    if (!properties_ || properties_->find(key) == properties_->end()) {
        return;
    }
    Properties& properties = ownProperties();
    properties.erase(properties.find(key));
}

const std::any* URLRequest::property(std::string_view key) const
{
    if (!properties_) {
        return nullptr;
    }
    auto it = properties_->find(key);
    return it == properties_->end() ? nullptr : it->second.get();
}

} // namespace VantrelNetwork
