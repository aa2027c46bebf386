#pragma once

// Building blocks for the request values of the remote repositories.

#include "network/coding/JSONCoder.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"
#include "network/request/BodyRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The body type of a body request that never sends one (a sign-out, a DELETE).
struct NoRequestBody {
    void encode(VantrelNetwork::JsonWriter&) const {}
};

/// A body request that sends exactly what it was built with: path, headers, optional body and
/// the encoder for that body. `Method` is `PostRequest`, `PutRequest`, `PatchRequest` or
/// `DeleteRequest`. A repository names each of its requests by deriving from it:
///
/// ```
/// class LoginUserRequest final : public StoredBodyRequest<VantrelNetwork::PostRequest, LoginRequest> {
///     using StoredBodyRequest::StoredBodyRequest;
/// };
/// ```
template <template <class> class Method, class Body>
class StoredBodyRequest : public Method<Body> {
public:
    StoredBodyRequest(std::string path, std::optional<VantrelNetwork::HTTPHeaders> headers, std::optional<Body> body,
                      VantrelNetwork::JSONEncoder encoder)
        : path_(std::move(path)), headers_(std::move(headers)), body_(std::move(body)), encoder_(std::move(encoder))
    {
    }

    std::string path() const override { return path_; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override { return headers_; }
    std::optional<Body> body() const override { return body_; }
    VantrelNetwork::JSONEncoder encoder() const override { return encoder_; }

private:
    std::string path_;
    std::optional<VantrelNetwork::HTTPHeaders> headers_;
    std::optional<Body> body_;
    VantrelNetwork::JSONEncoder encoder_;
};

/// The text as one URL path segment: every byte outside the characters a path may hold
/// unescaped is percent-encoded (upper-case hexadecimal), and so are "/" and "&". Letters,
/// digits and ! $ ' ( ) * + , - . : = @ _ ~ stay as they are.
std::string encodedForPathComponent(std::string_view text);

/// `path` resolved against the base URL as a URL reference (RFC 3986: an absolute path replaces
/// the base's path, a full URL stands for itself); when it is no valid reference, the base URL
/// with the path (without its outer slashes) appended as one segment. None when the base URL is
/// not absolute.
std::optional<VantrelNetwork::URL> resolvedAgainstBase(const VantrelNetwork::URL& baseURL, std::string_view path);

/// True for a segment that would not name a resource of its own below its parent: empty,
/// "." or ".." (after encoding these still read as the parent itself or its parent).
bool isDotOrEmptyPathSegment(std::string_view segment) noexcept;

} // namespace Vantrel
