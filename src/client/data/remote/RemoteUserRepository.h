#pragma once

#include "client/data/remote/RequestSupport.h"
#include "client/domain/repositories/UserRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/core/Data.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"
#include "network/request/URLRequestConvertible.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The signed-in user's account endpoints of the platform API, through the authenticated
/// client. Each operation sends one request value and decodes the reply; failures of the
/// client reach the caller unchanged.
class RemoteUserRepository final : public UserRepository {
public:
    /// GET "/api/users/<ID in upper case>".
    class GetUserRequest final : public VantrelNetwork::GetRequest {
    public:
        explicit GetUserRequest(boost::uuids::uuid userID) : userID_(userID) {}
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;

    private:
        boost::uuids::uuid userID_;
    };

    /// GET "/api/me".
    class GetCurrentUserRequest final : public VantrelNetwork::GetRequest {
    public:
        std::string path() const override { return "/api/me"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    /// GET "/api/me/sessions?page=<page>&per=<per>".
    class GetCurrentUserSessionsRequest final : public VantrelNetwork::GetRequest {
    public:
        GetCurrentUserSessionsRequest(std::int64_t page, std::int64_t per) : page_(page), per_(per) {}
        std::string path() const override { return "/api/me/sessions"; }
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        std::optional<std::vector<VantrelNetwork::URLQueryItem>> queryItems() const override;

    private:
        std::int64_t page_;
        std::int64_t per_;
    };

    /// DELETE "/api/me/sessions/<session ID as one path segment>". An identifier that is empty,
    /// "." or ".." would address the session list or the account itself, so building the
    /// request refuses it with `NetworkError::invalidURL()` and nothing is sent.
    class DeleteCurrentUserSessionRequest final : public VantrelNetwork::DeleteRequest<NoRequestBody> {
    public:
        explicit DeleteCurrentUserSessionRequest(std::string sessionID) : sessionID_(std::move(sessionID)) {}
        std::string path() const override;
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
        VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;

    private:
        std::string sessionID_;
    };

    /// PATCH "/api/me/display-name" with {"displayName": ...}, or {} to clear the name.
    struct DisplayNameBody {
        std::optional<std::string> displayName;

        static DisplayNameBody decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const DisplayNameBody&, const DisplayNameBody&) = default;
    };
    class UpdateDisplayNameRequest final : public StoredBodyRequest<VantrelNetwork::PatchRequest, DisplayNameBody> {
    public:
        using Body = DisplayNameBody;
        using StoredBodyRequest::StoredBodyRequest;
    };

    /// PATCH "/api/me/password" with {"currentPassword": ..., "newPassword": ...}.
    struct PasswordBody {
        std::string currentPassword;
        std::string newPassword;

        static PasswordBody decode(const VantrelNetwork::JsonReader& reader);
        void encode(VantrelNetwork::JsonWriter& writer) const;
        friend bool operator==(const PasswordBody&, const PasswordBody&) = default;
    };
    class ChangePasswordRequest final : public StoredBodyRequest<VantrelNetwork::PatchRequest, PasswordBody> {
    public:
        using Body = PasswordBody;
        using StoredBodyRequest::StoredBodyRequest;
        bool carriesCredential() const override { return true; }
    };

    /// POST of one multipart form part named "file". The path is resolved against the base URL
    /// as a URL reference, so an absolute path replaces the base URL's own path.
    ///
    /// The file name is sent as a quoted string with its quotes and backslashes escaped; a file
    /// name or media type holding a control character (CR, LF and NUL included) could forge
    /// part headers, so building the request refuses it with `NetworkError::invalidURL()`.
    class UploadProfileImageRequest final : public VantrelNetwork::URLRequestConvertible {
    public:
        UploadProfileImageRequest(std::string fileName, std::string mimeType, VantrelNetwork::Data data,
                                  std::string boundary, std::string path)
            : fileName_(std::move(fileName)), mimeType_(std::move(mimeType)), data_(std::move(data)),
              boundary_(std::move(boundary)), path_(std::move(path))
        {
        }

        const std::string& boundary() const noexcept { return boundary_; }

        VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;

    private:
        std::string fileName_;
        std::string mimeType_;
        VantrelNetwork::Data data_;
        std::string boundary_;
        std::string path_;
    };

    /// `decoder` reads every reply (the composition root passes one with snake-case key
    /// conversion and the library's date rule).
    RemoteUserRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONDecoder decoder);

    Architecture::Task<User> fetchUser(boost::uuids::uuid id) override;
    Architecture::Task<User> fetchCurrentUser() override;
    Architecture::Task<UserSessionPage> fetchCurrentUserSessions(std::int64_t page, std::int64_t per) override;
    Architecture::Task<User> updateDisplayName(std::optional<std::string> displayName) override;
    Architecture::Task<User> uploadProfileImage(VantrelNetwork::Data data, std::string fileName,
                                                std::string mimeType) override;
    Architecture::Task<void> revokeCurrentUserSession(std::string sessionID) override;
    Architecture::Task<void> changePassword(std::string currentPassword, std::string newPassword) override;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
};

} // namespace Vantrel
