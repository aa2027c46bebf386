#pragma once

#include "network/core/Data.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

enum class URLRequestCachePolicy {
    /// Defer to the protocol's own caching rules.
    useProtocolCachePolicy,
    reloadIgnoringLocalCacheData,
    returnCacheDataElseLoad,
    returnCacheDataDontLoad,
};

/// One HTTP request as the transport sends it: URL, method, header fields, body, cache
/// policy and time-out, plus a store of in-process properties that travel with every copy of
/// the request and are never sent.
///
/// Copies share their header fields and properties until one of them changes its own (a
/// request is copied at every step of the send pipeline, and changed at few).
///
/// Header names are compared without regard to letter case and hold one value each. Every
/// header goes in through this type, which refuses with `NetworkError::invalidURL()` a name
/// that is not an RFC 9110 token (empty, or with a space, a colon or any other separator or
/// control character) and a value with any control character but horizontal tab (CR, LF, NUL,
/// VT and DEL included). A method must be a token too.
class URLRequest {
public:
    static constexpr double defaultTimeoutInterval = 60.0;

    URLRequest();
    explicit URLRequest(URL url, URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy,
                        double timeoutInterval = defaultTimeoutInterval);

    const std::optional<URL>& url() const noexcept { return url_; }
    void setURL(std::optional<URL> url) { url_ = std::move(url); }

    /// Absent until set; the transport sends a request without a method as "GET".
    const std::optional<std::string>& httpMethod() const noexcept { return httpMethod_; }
    void setHTTPMethod(std::optional<std::string> method);

    /// Absent until a header is set (an empty map is not the same as none). The reference holds
    /// until this request's header fields next change.
    const std::optional<HTTPHeaders>& allHTTPHeaderFields() const noexcept { return *headers_; }
    /// Replaces every header field. Of names that differ only in letter case one survives.
    void setAllHTTPHeaderFields(std::optional<HTTPHeaders> fields);
    /// The value of the header whose name equals `name` ignoring case.
    std::optional<std::string> headerValue(std::string_view name) const;
    /// Sets the header, replacing one whose name differs only in case (the new spelling wins).
    void setHeaderValue(std::string_view name, std::string value);
    void removeHeaderValue(std::string_view name);

    /// Absent: no body. Present and empty: a body of zero bytes.
    const std::optional<Data>& httpBody() const noexcept { return body_; }
    void setHTTPBody(std::optional<Data> body) { body_ = std::move(body); }

    URLRequestCachePolicy cachePolicy() const noexcept { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) noexcept { cachePolicy_ = policy; }

    /// Seconds.
    double timeoutInterval() const noexcept { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) noexcept { timeoutInterval_ = seconds; }

    /// In-process properties (for instance "VantrelNetwork.HandlesNotModifiedResponse").
    void setProperty(std::string key, std::any value);
    void removeProperty(std::string_view key);
    /// The stored property, or null; it holds until this request's properties next change.
    const std::any* property(std::string_view key) const;
    /// The stored property when it holds a `T`, or null (a value of another type counts as none).
    template <class T>
    const T* property(std::string_view key) const
    {
        const std::any* value = property(key);
        return value ? std::any_cast<T>(value) : nullptr;
    }
    /// Gives this request the property `key` of `other` (the same stored value, not a copy of
    /// it); removes it here when `other` has none.
    void setProperty(std::string_view key, const URLRequest& other);

    /// True when the name is a token and the value holds no control character but tab.
    static bool isValidHeaderField(std::string_view name, std::string_view value) noexcept;

private:
    using Properties = std::map<std::string, std::shared_ptr<const std::any>, std::less<>>;

    /// A copy of the header fields that this request alone holds, to be changed.
    std::optional<HTTPHeaders>& ownHeaders();
    /// The same for the properties.
    Properties& ownProperties();

    std::optional<URL> url_;
    std::optional<std::string> httpMethod_;
    /// Never null; shared with copies, never changed once shared.
    std::shared_ptr<const std::optional<HTTPHeaders>> headers_;
    std::optional<Data> body_;
    URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::useProtocolCachePolicy;
    double timeoutInterval_ = defaultTimeoutInterval;
    /// Null when there are none; shared with copies, never changed once shared.
    std::shared_ptr<const Properties> properties_;
};

} // namespace VantrelNetwork
