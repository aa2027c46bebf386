#pragma once

#include "client/data/remote/RequestSupport.h"
#include "client/domain/repositories/SessionRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/BodyRequest.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The session endpoints of the platform API.
///
/// Registration, sign-in, refresh and the sign-out of a given session go through the client
/// without bearer authentication (their credential is in the body, or is the session's own
/// token); the other two sign-outs go through the authenticated client, whose token
/// interceptor attaches the stored credential. Failures of the client reach the caller unchanged.
class RemoteSessionRepository final : public SessionRepository {
public:
    class RegisterUserRequest final : public StoredBodyRequest<VantrelNetwork::PostRequest, RegisterRequest> {
    public:
        using StoredBodyRequest::StoredBodyRequest;
        bool carriesCredential() const override { return true; }
    };
    class LoginUserRequest final : public StoredBodyRequest<VantrelNetwork::PostRequest, LoginRequest> {
    public:
        using StoredBodyRequest::StoredBodyRequest;
        bool carriesCredential() const override { return true; }
    };
    class RefreshUserRequest final : public StoredBodyRequest<VantrelNetwork::PostRequest, RefreshRequest> {
    public:
        using StoredBodyRequest::StoredBodyRequest;
        bool carriesCredential() const override { return true; }
    };

    /// POST without a body. Names the account to sign out in "X-Vantrel-Expected-User-ID", or
    /// carries the session's own access token as "Authorization" (trimmed; a blank token sends
    /// no such header).
    class LogoutRequest final : public VantrelNetwork::PostRequest<NoRequestBody> {
    public:
        LogoutRequest(std::string path, std::optional<boost::uuids::uuid> ownerUserID,
                      std::optional<std::string> accessToken, VantrelNetwork::JSONEncoder encoder)
            : path_(std::move(path)), ownerUserID_(ownerUserID), accessToken_(std::move(accessToken)),
              encoder_(std::move(encoder))
        {
        }

        std::string path() const override { return path_; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        VantrelNetwork::JSONEncoder encoder() const override { return encoder_; }

    private:
        std::string path_;
        std::optional<boost::uuids::uuid> ownerUserID_;
        std::optional<std::string> accessToken_;
        VantrelNetwork::JSONEncoder encoder_;
    };

    /// The composition root's form: replies decoded with snake-case key conversion and the
    /// library's date rule.
    RemoteSessionRepository(std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticatedClient,
                            std::shared_ptr<VantrelNetwork::NetworkClient> authenticatedClient);
    RemoteSessionRepository(std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticatedClient,
                            std::shared_ptr<VantrelNetwork::NetworkClient> authenticatedClient,
                            VantrelNetwork::JSONDecoder decoder);

    Architecture::Task<UserSession> register_(RegisterRequest request) override;
    Architecture::Task<UserSession> login(LoginRequest request) override;
    Architecture::Task<UserSession> refresh(RefreshRequest request) override;
    Architecture::Task<void> logout() override;
    Architecture::Task<void> logout(boost::uuids::uuid ownerUserID) override;
    Architecture::Task<void> logout(UserSession session) override;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> unauthenticatedClient_;
    std::shared_ptr<VantrelNetwork::NetworkClient> authenticatedClient_;
    VantrelNetwork::JSONDecoder decoder_;
};

} // namespace Vantrel
