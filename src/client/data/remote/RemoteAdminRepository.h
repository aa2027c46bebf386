#pragma once

#include "client/data/remote/RemoteAdminRequests.h"
#include "client/domain/entities/account/UserDTO.h"
#include "client/domain/repositories/AdminRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>

namespace Vantrel {

/// The admin contract over the server's admin API, through the client it is given (the
/// authenticated one in the application). Every operation hops to the main executor, asks the
/// access check, sends one request value and decodes its reply with the repository's decoder;
/// it logs nothing, retries nothing and converts nothing, so every failure of the client
/// reaches the caller unchanged.
///
/// While the access check answers false (nobody signed in, or no administrator) every
/// operation fails at once with `AppError::unknown("Admin access required")` and sends nothing.
class RemoteAdminRepository final : public AdminRepository {
public:
    using Requests = RemoteAdminRequests;
    /// Whether the signed-in person may use the admin API; asked at every call, on the main
    /// executor.
    using AccessCheck = std::function<bool()>;

    /// `encoder` writes the import body (snake-case keys); the other bodies keep their field
    /// names. `decoder` reads every reply.
    RemoteAdminRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONEncoder encoder,
                          VantrelNetwork::JSONDecoder decoder, UserPublicDTOMapper userMapper, AccessCheck accessCheck);

    /// The text of the refusal while the access check answers false.
    static constexpr const char* accessRequiredText = "Admin access required";

    Architecture::Task<User> createUser(AdminCreateUserRequest request) override;
    Architecture::Task<User> updateUser(UUID userID, AdminUserUpdateRequest request) override;
    Architecture::Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) override;
    Architecture::Task<void> deleteUser(UUID userID) override;
    Architecture::Task<User> setUserAdminStatus(UUID userID, bool isAdmin) override;
    Architecture::Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per) override;
    Architecture::Task<void> revokeAllUserSessions(UUID userID) override;
    Architecture::Task<void> revokeUserSession(UUID userID, std::string sessionID) override;
    Architecture::Task<LibraryScanResponse> triggerLibraryScan() override;
    Architecture::Task<TMDBImportResponse> importTMDB(TMDBImportRequest request) override;
    Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) override;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::optional<Status> status,
                                                                   std::optional<MediaType> mediaType,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash) override;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::optional<Status> status,
                                                                   std::optional<MediaType> mediaType,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash,
                                                                   bool includeFailed) override;
    Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) override;
    Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) override;
    Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) override;
    Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) override;
    Architecture::Task<void> deleteTorrentDownload(UUID id) override;
    Architecture::Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() override;
    Architecture::Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest request) override;
    Architecture::Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) override;
    Architecture::Task<void> deleteShow(std::int64_t tmdbID) override;
    Architecture::Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() override;
    Architecture::Task<ShutdownStatus> prepareShutdown() override;
    Architecture::Task<ShutdownStatus> resumeShutdown() override;
    Architecture::Task<ShutdownStatus> fetchShutdownStatus() override;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::set<Status> statuses,
                                                                   std::set<MediaType> mediaTypes,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash,
                                                                   bool includeFailed) override;

private:
    /// Hops to the main executor, checks access, sends `request` and decodes a `Response`.
    template <class Response, class Request>
    Architecture::Task<Response> send(Request request);
    /// The same, for a request built after the access check (its building may fail).
    template <class Response, class MakeRequest>
    Architecture::Task<Response> sendMade(MakeRequest makeRequest);

    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
    UserPublicDTOMapper userMapper_;
    AccessCheck accessCheck_;
};

} // namespace Vantrel
