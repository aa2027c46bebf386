/*
 * Turns each session operation into one POST request value, sends it through one of two clients
 * and awaits the reply. Register, login and refresh differ only in path and body type, and each
 * decodes a UserSession with the shared decoder. The three logout overloads post to the same path
 * and differ in what LogoutRequest::headers() adds and in which client sends the request. The
 * methods are coroutines that read the clients and the decoder through `this`, so the repository
 * must stay alive until their tasks finish.
 */
#include "client/data/remote/RemoteSessionRepository.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/EmptyResponse.h"
#include "network/support/Text.h"

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::DateEncodingStrategy;
using VantrelNetwork::EmptyResponse;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::JSONCoder;
using VantrelNetwork::JSONEncoder;
using VantrelNetwork::KeyEncodingStrategy;

namespace {

constexpr const char* expectedUserHeader = "X-Vantrel-Expected-User-ID";

// Credential bodies keep their field names on the wire ("deviceLabel", not "device_label").
JSONEncoder credentialEncoder()
{
    return JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::useDefaultKeys);
}

// Unlike credentialEncoder() this converts keys to snake case, but a logout has no body, so there
// is no key to convert.
JSONEncoder logoutEncoder()
{
    return JSONCoder::encoder(DateEncodingStrategy::secondsSince1970(), KeyEncodingStrategy::convertToSnakeCase);
}

} // namespace

std::optional<HTTPHeaders> RemoteSessionRepository::LogoutRequest::headers() const
{
    HTTPHeaders headers = HTTPHeaders::defaultJSON();
    if (ownerUserID_) {
        headers[expectedUserHeader] = AccountCoding::uuidText(*ownerUserID_);
    }
    // A token of " abc\n" gives "Bearer abc". One made only of spaces trims to nothing and is
    // treated like an absent token.
    if (accessToken_) {
        const std::string_view token = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*accessToken_);
        if (!token.empty()) {
            headers["Authorization"] = "Bearer " + std::string(token);
        }
    }
    return headers;
}

RemoteSessionRepository::RemoteSessionRepository(std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticatedClient,
                                                 std::shared_ptr<VantrelNetwork::NetworkClient> authenticatedClient)
    : RemoteSessionRepository(std::move(unauthenticatedClient), std::move(authenticatedClient),
                              JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase))
{
}

RemoteSessionRepository::RemoteSessionRepository(std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticatedClient,
                                                 std::shared_ptr<VantrelNetwork::NetworkClient> authenticatedClient,
                                                 VantrelNetwork::JSONDecoder decoder)
    : unauthenticatedClient_(std::move(unauthenticatedClient)), authenticatedClient_(std::move(authenticatedClient)),
      decoder_(std::move(decoder))
{
}

// The request is taken by value because a reference parameter could dangle once the coroutine
// suspends; login and refresh do the same.
Task<UserSession> RemoteSessionRepository::register_(RegisterRequest request)
{
    co_return co_await unauthenticatedClient_->send<UserSession>(
        RegisterUserRequest("/api/users/register", HTTPHeaders::defaultJSON(), std::move(request), credentialEncoder()),
        decoder_);
}

Task<UserSession> RemoteSessionRepository::login(LoginRequest request)
{
    co_return co_await unauthenticatedClient_->send<UserSession>(
        LoginUserRequest("/api/users/login", HTTPHeaders::defaultJSON(), std::move(request), credentialEncoder()),
        decoder_);
}

Task<UserSession> RemoteSessionRepository::refresh(RefreshRequest request)
{
    co_return co_await unauthenticatedClient_->send<UserSession>(
        RefreshUserRequest("/api/users/refresh", HTTPHeaders::defaultJSON(), std::move(request), credentialEncoder()),
        decoder_);
}

Task<void> RemoteSessionRepository::logout()
{
    co_await authenticatedClient_->send<EmptyResponse>(
        LogoutRequest("/api/logout", std::nullopt, std::nullopt, logoutEncoder()), decoder_);
}

Task<void> RemoteSessionRepository::logout(boost::uuids::uuid ownerUserID)
{
    co_await authenticatedClient_->send<EmptyResponse>(
        LogoutRequest("/api/logout", ownerUserID, std::nullopt, logoutEncoder()), decoder_);
}

// Passes the given session's own token and uses the client without bearer authentication, so the
// sign-out applies to this session and does not depend on the stored credential.
Task<void> RemoteSessionRepository::logout(UserSession session)
{
    co_await unauthenticatedClient_->send<EmptyResponse>(
        LogoutRequest("/api/logout", std::nullopt, session.accessToken().token(), logoutEncoder()), decoder_);
}

} // namespace Vantrel
