#pragma once

#include "network/core/URL.h"
#include "network/core/URLRequest.h"

namespace VantrelNetwork {

/// A request value: one call to a server, which builds its URL request against the client's
/// base URL. Most request types derive from `GetRequest` or one of the body requests and only
/// state their path, headers and query.
class URLRequestConvertible {
public:
    virtual ~URLRequestConvertible() = default;

    /// Whether the client may send the request again on its own (retries, the replay after a 401).
    virtual bool allowsAutomaticReplay() const { return true; }
    /// Whether the caller deals itself with a 304 answer to a conditional request.
    virtual bool handlesNotModifiedResponse() const { return false; }
    /// Whether the body carries a credential (a password, a refresh token): such a request
    /// follows no redirect to another origin (`CredentialRequestPolicy`).
    virtual bool carriesCredential() const { return false; }
    /// May fail with `NetworkError::invalidURL()` or a body encoder's error.
    virtual URLRequest asURLRequest(const URL& baseURL) const = 0;

protected:
    URLRequestConvertible() = default;
    URLRequestConvertible(const URLRequestConvertible&) = default;
    URLRequestConvertible& operator=(const URLRequestConvertible&) = default;
};

} // namespace VantrelNetwork
