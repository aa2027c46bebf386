#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/AdminUserUpdateRequest.h"
#include "client/domain/entities/account/User.h"
#include "client/domain/entities/account/UserSessionPage.h"
#include "client/domain/entities/admin/AdminAccountRequests.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/admin/LibraryOperations.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// The one contract through which the admin side of the client reaches the server: people and
/// their sign-in sessions, the library scan and movie-database import, the release feed and the
/// acquisition jobs, followed shows and show removal, the missing-episodes report, the
/// controlled shutdown, usage analytics and the administration of media requests.
///
/// Every operation is entered on the main executor (the defaults below hop there first) and
/// suspends there while its request is in flight. Ids, pages, page sizes and filters are passed
/// on unchanged; failures reach the caller as the implementation reports them.
///
/// Defaults let an implementation serve only the narrower form of an operation: the set forms
/// narrow to the single-filter forms when every set holds at most one value, the users listing
/// with a query to the plain one when the query is absent or blank, the sessions listing with a
/// person to the plain one when no person is given, and the include-failed job list answers as
/// the seven-argument one. Where the arguments do not fit, and for `createUser`,
/// `resumeShutdown`, `fetchPlaybackHistory` and `fetchAnalyticsContentEpisodeViewers`, the
/// default fails with `URLError(unsupportedURL)` (no message) and sends nothing. Implementations
/// that override one overload bring the others back with `using AdminRepository::…;`.
class AdminRepository {
public:
    using UUID = boost::uuids::uuid;
    using Status = TorrentDownload::Status;
    using MediaType = TorrentDownload::MediaType;
    using HLSStatus = TorrentDownload::HLSStatus;

    virtual ~AdminRepository() = default;

    // People and their sessions.

    virtual Architecture::Task<User> createUser(AdminCreateUserRequest request);
    virtual Architecture::Task<User> updateUser(UUID userID, AdminUserUpdateRequest request) = 0;
    virtual Architecture::Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) = 0;
    virtual Architecture::Task<void> deleteUser(UUID userID) = 0;
    virtual Architecture::Task<User> setUserAdminStatus(UUID userID, bool isAdmin) = 0;
    virtual Architecture::Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page,
                                                                  std::int64_t per) = 0;
    virtual Architecture::Task<void> revokeAllUserSessions(UUID userID) = 0;
    virtual Architecture::Task<void> revokeUserSession(UUID userID, std::string sessionID) = 0;

    // Library.

    virtual Architecture::Task<LibraryScanResponse> triggerLibraryScan() = 0;
    virtual Architecture::Task<TMDBImportResponse> importTMDB(TMDBImportRequest request) = 0;

    // Release feed and acquisition jobs.

    virtual Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) = 0;
    virtual Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(
        std::int64_t page, std::int64_t per, std::optional<Status> status, std::optional<MediaType> mediaType,
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash) = 0;
    virtual Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(
        std::int64_t page, std::int64_t per, std::optional<Status> status, std::optional<MediaType> mediaType,
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash,
        bool includeFailed);
    virtual Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) = 0;
    virtual Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) = 0;
    virtual Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) = 0;
    virtual Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) = 0;
    virtual Architecture::Task<void> deleteTorrentDownload(UUID id) = 0;

    // Followed shows, shows and the server.

    virtual Architecture::Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() = 0;
    virtual Architecture::Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest request) = 0;
    virtual Architecture::Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) = 0;
    virtual Architecture::Task<void> deleteShow(std::int64_t tmdbID) = 0;
    virtual Architecture::Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() = 0;
    virtual Architecture::Task<ShutdownStatus> prepareShutdown() = 0;
    virtual Architecture::Task<ShutdownStatus> resumeShutdown();
    virtual Architecture::Task<ShutdownStatus> fetchShutdownStatus() = 0;

    // The set forms.

    virtual Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(
        std::int64_t page, std::int64_t per, std::set<Status> statuses, std::set<MediaType> mediaTypes,
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash,
        bool includeFailed);
};

} // namespace Vantrel
