/*
 * Builds the requests for reading and changing user accounts and sends them through one client.
 * Each repository method moves its arguments into a request value, and that value supplies the
 * path, headers, query or body when the client turns it into a URLRequest. Two request types
 * override that step to refuse unsuitable input: session deletion checks its identifier, and the
 * image upload checks its file name and media type before writing a multipart body by hand. The
 * methods are coroutines that use the client and decoder through `this`, so the repository must
 * outlive their tasks.
 */
#include "client/data/remote/RemoteUserRepository.h"

#include "client/data/remote/RequestSupport.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/UserAccountError.h"
#include "network/coding/EmptyResponse.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <boost/uuid/random_generator.hpp>

#include <string_view>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::Data;
using VantrelNetwork::DateEncodingStrategy;
using VantrelNetwork::EmptyResponse;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::JSONCoder;
using VantrelNetwork::JSONEncoder;
using VantrelNetwork::KeyEncodingStrategy;
using VantrelNetwork::NetworkError;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;

namespace {

// Account-change bodies keep their field names on the wire ("displayName").
JSONEncoder accountChangeEncoder()
{
    return JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::useDefaultKeys);
}

bool hasControlCharacter(std::string_view text) noexcept
{
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the `< 0x20` test.
        // The cast keeps UTF-8 names valid: the first byte of "é" is 0xC3, which is 195 here
        // rather than -61.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

/// The text as the content of a quoted string: backslashes and quotes escaped.
std::string quotedStringContent(std::string_view text)
{
    // The five characters a"b\c become the seven a\"b\\c. Without the escape, a quote in the name
    // would end the filename parameter early.
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

/// "Boundary-" and a new random identifier in upper case (45 characters), one per upload.
std::string makeBoundary()
{
    return "Boundary-" + AccountCoding::uuidText(boost::uuids::random_generator()());
}

} // namespace

// Request values.

std::string RemoteUserRepository::GetUserRequest::path() const
{
    return "/api/users/" + AccountCoding::uuidText(userID_);
}

std::optional<HTTPHeaders> RemoteUserRepository::GetUserRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<HTTPHeaders> RemoteUserRepository::GetCurrentUserRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<HTTPHeaders> RemoteUserRepository::GetCurrentUserSessionsRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<std::vector<VantrelNetwork::URLQueryItem>>
RemoteUserRepository::GetCurrentUserSessionsRequest::queryItems() const
{
    // Both numbers are sent as given, with no range check: page 2 with 20 per page gives
    // "page=2&per=20".
    return std::vector<VantrelNetwork::URLQueryItem>{{"page", std::to_string(page_)}, {"per", std::to_string(per_)}};
}

std::string RemoteUserRepository::DeleteCurrentUserSessionRequest::path() const
{
    return "/api/me/sessions/" + encodedForPathComponent(sessionID_);
}

std::optional<HTTPHeaders> RemoteUserRepository::DeleteCurrentUserSessionRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

URLRequest RemoteUserRepository::DeleteCurrentUserSessionRequest::asURLRequest(const URL& baseURL) const
{
    // Tested on the raw identifier, because dots are unreserved characters in a URL and
    // percent-encoding normally leaves them unchanged, so encoding alone would not stop ".." from
    // acting as a parent segment.
    if (isDotOrEmptyPathSegment(sessionID_)) {
        throw NetworkError::invalidURL();
    }
    // The qualified name calls the base class version; an unqualified call would come back to this
    // override and recurse without end.
    return DeleteRequest::asURLRequest(baseURL);
}

RemoteUserRepository::DisplayNameBody RemoteUserRepository::DisplayNameBody::decode(
    const VantrelNetwork::JsonReader& reader)
{
    return DisplayNameBody{reader.decodeIfPresent<std::string>("displayName")};
}

void RemoteUserRepository::DisplayNameBody::encode(VantrelNetwork::JsonWriter& writer) const
{
    // A null name leaves the key out instead of writing a JSON null, which is how the empty object
    // that clears the name comes about.
    writer.encodeIfPresent("displayName", displayName);
}

RemoteUserRepository::PasswordBody RemoteUserRepository::PasswordBody::decode(const VantrelNetwork::JsonReader& reader)
{
    std::string currentPassword = reader.decode<std::string>("currentPassword");
    std::string newPassword = reader.decode<std::string>("newPassword");
    return PasswordBody{std::move(currentPassword), std::move(newPassword)};
}

void RemoteUserRepository::PasswordBody::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("currentPassword", currentPassword);
    writer.encode("newPassword", newPassword);
}

URLRequest RemoteUserRepository::UploadProfileImageRequest::asURLRequest(const URL& baseURL) const
{
    // Checked here as well as in uploadProfileImage(), so a request value built directly cannot
    // skip the rule. It runs before anything is written because quotedStringContent() escapes only
    // quotes and backslashes and would let a line break through.
    if (hasControlCharacter(fileName_) || hasControlCharacter(mimeType_)) {
        throw NetworkError::invalidURL();
    }
    const std::optional<URL> url = resolvedAgainstBase(baseURL, path_);
    if (!url) {
        throw NetworkError::invalidURL();
    }

    URLRequest request(*url);
    request.setHTTPMethod("POST");
    // The header gives the boundary without the leading dashes that the body's delimiter lines
    // add. Both use boundary_, and they must match or the server cannot find the part.
    request.setHeaderValue("Content-Type", "multipart/form-data; boundary=" + boundary_);
    request.setHeaderValue("Accept", "application/json");

    static constexpr std::string_view crlf = "\r\n";
    std::string body;
    // Room for the variable parts, the boundary twice and the fixed text. The fixed text takes 88
    // bytes, which leaves 40 of the 128 for escaping backslashes; a name needing more only makes
    // the string grow again.
    body.reserve(data_.size() + fileName_.size() + mimeType_.size() + 2 * boundary_.size() + 128);
    body.append("--").append(boundary_).append(crlf);
    body.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
        .append(quotedStringContent(fileName_))
        .append("\"")
        .append(crlf);
    // The second line break forms the blank line that separates the part's headers from its
    // content; without it the file's bytes would be read as headers.
    body.append("Content-Type: ").append(mimeType_).append(crlf).append(crlf);
    body.append(data_.view());
    // This line break belongs to the delimiter that follows, not to the file, so the receiver does
    // not count it as content.
    body.append(crlf);
    // The trailing dashes mark this as the closing delimiter, after which no more parts are
    // expected.
    body.append("--").append(boundary_).append("--").append(crlf);
    request.setHTTPBody(Data(std::move(body)));
    return request;
}

// The repository.

RemoteUserRepository::RemoteUserRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                           VantrelNetwork::JSONDecoder decoder)
    : client_(std::move(client)), decoder_(std::move(decoder))
{
}

Task<User> RemoteUserRepository::fetchUser(boost::uuids::uuid id)
{
    co_return co_await client_->send<User>(GetUserRequest(id), decoder_);
}

Task<User> RemoteUserRepository::fetchCurrentUser()
{
    co_return co_await client_->send<User>(GetCurrentUserRequest(), decoder_);
}

Task<UserSessionPage> RemoteUserRepository::fetchCurrentUserSessions(std::int64_t page, std::int64_t per)
{
    co_return co_await client_->send<UserSessionPage>(GetCurrentUserSessionsRequest(page, per), decoder_);
}

Task<User> RemoteUserRepository::updateDisplayName(std::optional<std::string> displayName)
{
    co_return co_await client_->send<User>(
        UpdateDisplayNameRequest("/api/me/display-name", HTTPHeaders::defaultJSON(),
                                 DisplayNameBody{std::move(displayName)}, accountChangeEncoder()),
        decoder_);
}

Task<User> RemoteUserRepository::uploadProfileImage(Data data, std::string fileName, std::string mimeType)
{
    // Refused before the request is built (which refuses them too), with a message that names
    // the field rather than a malformed request.
    if (hasControlCharacter(fileName)) {
        throw UserAccountError::validation(
            "The profile image's file name contains a line break or another control character.");
    }
    if (hasControlCharacter(mimeType)) {
        throw UserAccountError::validation(
            "The profile image's media type contains a line break or another control character.");
    }
    // The order differs from this method's parameters: file name and media type come first, then
    // the data. Both names are strings, so swapping them would compile. Each upload gets a fresh
    // boundary, which makes a clash with the file's own bytes extremely unlikely.
    co_return co_await client_->send<User>(UploadProfileImageRequest(std::move(fileName), std::move(mimeType),
                                                                     std::move(data), makeBoundary(),
                                                                     "/api/me/profile-image"),
                                           decoder_);
}

// An identifier that the request refuses fails while the URLRequest is being built, so that error
// comes out of send() and not from a check here.
Task<void> RemoteUserRepository::revokeCurrentUserSession(std::string sessionID)
{
    co_await client_->send<EmptyResponse>(DeleteCurrentUserSessionRequest(std::move(sessionID)), decoder_);
}

// Both passwords are plain strings matched by position, in the order current then new, here and in
// PasswordBody; a swap would compile unnoticed.
Task<void> RemoteUserRepository::changePassword(std::string currentPassword, std::string newPassword)
{
    co_await client_->send<EmptyResponse>(
        ChangePasswordRequest("/api/me/password", HTTPHeaders::defaultJSON(),
                              PasswordBody{std::move(currentPassword), std::move(newPassword)},
                              accountChangeEncoder()),
        decoder_);
}

} // namespace Vantrel
