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
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"
#include "client/domain/entities/analytics/AdminUserDevice.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// The operations every implementation provides, declared once for the contract and its
/// implementations: `BEFORE` and `AFTER` frame each declaration (`virtual`, `= 0`; `override`).
#define VANTREL_ADMIN_REQUIRED_OPERATIONS(BEFORE, AFTER)                                                            \
    /* People and their sessions. */                                                                                 \
    BEFORE Architecture::Task<User> updateUser(UUID userID, AdminUserUpdateRequest request) AFTER;                   \
    BEFORE Architecture::Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) AFTER;     \
    BEFORE Architecture::Task<void> deleteUser(UUID userID) AFTER;                                                   \
    BEFORE Architecture::Task<User> setUserAdminStatus(UUID userID, bool isAdmin) AFTER;                             \
    BEFORE Architecture::Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per)   \
        AFTER;                                                                                                       \
    BEFORE Architecture::Task<void> revokeAllUserSessions(UUID userID) AFTER;                                        \
    BEFORE Architecture::Task<void> revokeUserSession(UUID userID, std::string sessionID) AFTER;                     \
    /* Library. */                                                                                                   \
    BEFORE Architecture::Task<LibraryScanResponse> triggerLibraryScan() AFTER;                                       \
    BEFORE Architecture::Task<TMDBImportResponse> importTMDB(TMDBImportRequest request) AFTER;                       \
    /* Release feed and acquisition jobs. */                                                                         \
    BEFORE Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) AFTER;        \
    BEFORE Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(                                           \
        std::int64_t page, std::int64_t per, std::optional<Status> status, std::optional<MediaType> mediaType,       \
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash)  \
        AFTER;                                                                                                       \
    BEFORE Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) AFTER;                                  \
    BEFORE Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) AFTER;                             \
    BEFORE Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) AFTER;                                  \
    BEFORE Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) AFTER;                             \
    BEFORE Architecture::Task<void> deleteTorrentDownload(UUID id) AFTER;                                            \
    /* Followed shows, shows and the server. */                                                                      \
    BEFORE Architecture::Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() AFTER;                         \
    BEFORE Architecture::Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest request) AFTER;          \
    BEFORE Architecture::Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) AFTER;                               \
    BEFORE Architecture::Task<void> deleteShow(std::int64_t tmdbID) AFTER;                                           \
    BEFORE Architecture::Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() AFTER;              \
    BEFORE Architecture::Task<ShutdownStatus> prepareShutdown() AFTER;                                               \
    BEFORE Architecture::Task<ShutdownStatus> fetchShutdownStatus() AFTER;                                           \
    /* Analytics. */                                                                                                 \
    BEFORE Architecture::Task<AdminAnalyticsOverview> fetchAnalyticsOverview() AFTER;                                \
    BEFORE Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,         \
                                                                        std::optional<Date> since,                   \
                                                                        std::optional<UUID> userID,                  \
                                                                        std::optional<ActivityFilter> type) AFTER;   \
    VANTREL_ADMIN_PEOPLE_ANALYTICS_OPERATIONS(BEFORE, AFTER)                                                         \
    BEFORE Architecture::Task<AdminContentMovieListPage> fetchAnalyticsContentMovies(std::int64_t page,              \
                                                                                     std::int64_t per) AFTER;        \
    BEFORE Architecture::Task<AdminContentMovieViewerPage> fetchAnalyticsContentMovieDetail(                         \
        UUID movieID, std::int64_t page, std::int64_t per) AFTER;                                                    \
    BEFORE Architecture::Task<AdminContentShowListPage> fetchAnalyticsContentShows(std::int64_t page,                \
                                                                                   std::int64_t per) AFTER;          \
    BEFORE Architecture::Task<AdminContentShowEpisodesPage> fetchAnalyticsContentShowEpisodes(                       \
        UUID showID, std::int64_t page, std::int64_t per) AFTER;                                                     \
    BEFORE Architecture::Task<AdminErrorSummary> fetchAnalyticsErrorSummary(                                         \
        std::optional<Date> since, std::optional<Date> until, std::optional<std::string> type,                      \
        std::optional<UUID> userID) AFTER;                                                                           \
    BEFORE Architecture::Task<AdminErrorEventsPage> fetchAnalyticsRecentErrors(std::int64_t page, std::int64_t per,  \
                                                                               std::optional<Date> since) AFTER;     \
    BEFORE Architecture::Task<AdminErrorDetail> fetchAnalyticsErrorDetail(UUID errorID) AFTER;                       \
    /* Media requests. */                                                                                            \
    BEFORE Architecture::Task<AdminRequestsPage> fetchRequests(                                                      \
        std::int64_t page, std::int64_t per, std::optional<std::string> locale,                                     \
        std::optional<MediaRequestStatus> status, std::optional<MediaRequestMediaType> mediaType,                    \
        std::optional<std::string> query) AFTER

/// The people and session analytics of the required operations.
#define VANTREL_ADMIN_PEOPLE_ANALYTICS_OPERATIONS(BEFORE, AFTER)                                                    \
    BEFORE Architecture::Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t page,            \
                                                                                       std::int64_t per) AFTER;      \
    BEFORE Architecture::Task<AdminUserSessionDetail> fetchAnalyticsUserSessionDetail(                               \
        UUID sessionID, std::int64_t page, std::int64_t per, std::optional<double> snapshot) AFTER;                  \
    BEFORE Architecture::Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per) AFTER;     \
    BEFORE Architecture::Task<AdminUserDetail> fetchAnalyticsUserDetail(UUID userID) AFTER;                          \
    BEFORE Architecture::Task<AdminUserMovieProgressPage> fetchAnalyticsUserMovieProgress(                           \
        UUID userID, std::int64_t page, std::int64_t per) AFTER;                                                     \
    BEFORE Architecture::Task<AdminUserEpisodeProgressPage> fetchAnalyticsUserEpisodeProgress(                       \
        UUID userID, std::int64_t page, std::int64_t per) AFTER;                                                     \
    BEFORE Architecture::Task<AdminUserWatchlistMoviesPage> fetchAnalyticsUserMovieWatchlist(                        \
        UUID userID, std::int64_t page, std::int64_t per) AFTER;                                                     \
    BEFORE Architecture::Task<AdminUserWatchlistShowsPage> fetchAnalyticsUserShowWatchlist(                          \
        UUID userID, std::int64_t page, std::int64_t per) AFTER;                                                     \
    BEFORE Architecture::Task<AdminUserDevicePage> fetchAnalyticsUserDevices(UUID userID, std::int64_t page,         \
                                                                             std::int64_t per) AFTER;

/// The operations the contract gives defaults for (see the contract).
#define VANTREL_ADMIN_DEFAULTED_OPERATIONS(BEFORE, AFTER)                                                           \
    BEFORE Architecture::Task<User> createUser(AdminCreateUserRequest request) AFTER;                                \
    BEFORE Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(                                           \
        std::int64_t page, std::int64_t per, std::optional<Status> status, std::optional<MediaType> mediaType,       \
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash,  \
        bool includeFailed) AFTER;                                                                                   \
    BEFORE Architecture::Task<ShutdownStatus> resumeShutdown() AFTER;                                                \
    VANTREL_ADMIN_DEFAULTED_PEOPLE_ANALYTICS_OPERATIONS(BEFORE, AFTER)                                               \
    BEFORE Architecture::Task<AdminContentEpisodeViewerPage> fetchAnalyticsContentEpisodeViewers(                    \
        UUID episodeID, std::int64_t page, std::int64_t per) AFTER;                                                  \
    BEFORE Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(                                           \
        std::int64_t page, std::int64_t per, std::set<Status> statuses, std::set<MediaType> mediaTypes,              \
        std::optional<UUID> rorAravItemID, std::optional<HLSStatus> hlsStatus, std::optional<std::string> infoHash,  \
        bool includeFailed) AFTER;                                                                                   \
    BEFORE Architecture::Task<AdminRequestsPage> fetchRequests(                                                      \
        std::int64_t page, std::int64_t per, std::optional<std::string> locale,                                     \
        std::set<MediaRequestStatus> statuses, std::set<MediaRequestMediaType> mediaTypes,                           \
        std::optional<std::string> query) AFTER;                                                                     \
    BEFORE Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,         \
                                                                        std::optional<Date> since,                   \
                                                                        std::optional<UUID> userID,                  \
                                                                        std::set<ActivityFilter> types) AFTER

/// The people and session analytics of the defaulted operations.
#define VANTREL_ADMIN_DEFAULTED_PEOPLE_ANALYTICS_OPERATIONS(BEFORE, AFTER)                                          \
    BEFORE Architecture::Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(                              \
        std::int64_t page, std::int64_t per, std::optional<UUID> userID) AFTER;                                      \
    BEFORE Architecture::Task<AdminPlaybackHistoryPage> fetchPlaybackHistory(                                        \
        std::int64_t page, std::int64_t per, std::optional<double> snapshot, std::optional<UUID> userID,            \
        std::optional<UUID> sessionID, std::optional<UUID> appSessionID) AFTER;                                      \
    BEFORE Architecture::Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per,            \
                                                                     std::optional<std::string> query) AFTER;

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
/// that override one overload bring the others back with `using AdminRepository::…;`; the two
/// operation lists below declare every operation once for the contract and its implementations.
class AdminRepository {
public:
    using UUID = boost::uuids::uuid;
    using Date = VantrelNetwork::Date;
    using Status = TorrentDownload::Status;
    using MediaType = TorrentDownload::MediaType;
    using HLSStatus = TorrentDownload::HLSStatus;
    using ActivityFilter = AdminAnalyticsActivityFilter;

    virtual ~AdminRepository() = default;

    VANTREL_ADMIN_REQUIRED_OPERATIONS(virtual, = 0);
    VANTREL_ADMIN_DEFAULTED_OPERATIONS(virtual, );
};

} // namespace Vantrel
