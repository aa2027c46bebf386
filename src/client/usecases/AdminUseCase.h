#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Error.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/AdminRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <memory>

namespace Vantrel {

/// What the retry of an acquisition job throws when the server refuses it (status 409). It
/// carries no message of its own.
class TorrentDownloadRetryError final : public Architecture::Error {
public:
    enum class Case { unavailable };

    static TorrentDownloadRetryError unavailable() noexcept { return TorrentDownloadRetryError(Case::unavailable); }

    Case value() const noexcept { return case_; }

    /// "Vantrel.TorrentDownloadRetryError", code 0.
    std::string domain() const override;
    std::int64_t code() const override { return static_cast<std::int64_t>(case_); }
    /// "TorrentDownloadRetryError.unavailable".
    std::string description() const override;

    friend bool operator==(const TorrentDownloadRetryError& a, const TorrentDownloadRetryError& b) noexcept
    {
        return a.case_ == b.case_;
    }

private:
    explicit TorrentDownloadRetryError(Case value) noexcept : case_(value) {}
    Case case_;
};

/// The one way the admin console reaches the server. Each operation writes its start line,
/// awaits the repository's operation of the same name and writes its success line (each only
/// where the operation has one); every failure, a cancellation included, is converted to
/// `AppError`, written at level error after the operation's failure text and thrown. Four
/// quiet operations (the set-filter job list, activity and requests, and the episode viewers)
/// write nothing and only convert. The retry of a job that the server refuses with 409 writes
/// "Retry unavailable for torrent download id=…" and throws `TorrentDownloadRetryError`.
///
/// Lines name the operation as the console's format writes it ("fetchTorrentDownload(id:)"),
/// with no subsystem, category, trace context or metadata; identifiers are written upper-case,
/// never a body, query, password or date bound. Messages are built only when the logger keeps
/// the record. The use case holds no state and runs in its caller's executor; ids, pages and
/// filters go to the repository as given.
///
/// A value: copies share the repository and the logger. As a use case it fetches the analytics
/// overview.
class AdminUseCase final : public Architecture::UseCase<std::tuple<>, AdminAnalyticsOverview> {
public:
    using UUID = boost::uuids::uuid;
    using Date = VantrelNetwork::Date;
    using ActivityFilter = AdminAnalyticsActivityFilter;
    using Status = TorrentDownload::Status;
    using MediaType = TorrentDownload::MediaType;
    using HLSStatus = TorrentDownload::HLSStatus;

    AdminUseCase(std::shared_ptr<AdminRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    // People and their sessions.

    Architecture::Task<User> createUser(AdminCreateUserRequest request) const;
    Architecture::Task<User> updateUser(UUID userID, AdminUserUpdateRequest request) const;
    Architecture::Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) const;
    Architecture::Task<void> deleteUser(UUID userID) const;
    Architecture::Task<User> setUserAdminStatus(UUID userID, bool isAdmin) const;
    Architecture::Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per) const;
    Architecture::Task<void> revokeAllUserSessions(UUID userID) const;
    Architecture::Task<void> revokeUserSession(UUID userID, std::string sessionID) const;

    // Library.

    Architecture::Task<LibraryScanResponse> triggerLibraryScan() const;
    /// Sends a `TMDBImportRequest` for `id`.
    Architecture::Task<TMDBImportResponse> importTMDB(std::int64_t id) const;

    // Release feed and acquisition jobs.

    Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) const;
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::optional<Status> status,
                                                                   std::optional<MediaType> mediaType,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash,
                                                                   bool includeFailed) const;
    /// The include-failed form with `includeFailed` false (its lines too).
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::optional<Status> status,
                                                                   std::optional<MediaType> mediaType,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash) const;
    /// Quiet.
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::set<Status> statuses,
                                                                   std::set<MediaType> mediaTypes,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash,
                                                                   bool includeFailed) const;
    Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) const;
    Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) const;
    /// A refusal with status 409 throws `TorrentDownloadRetryError::unavailable()`.
    Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) const;
    Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) const;
    Architecture::Task<void> deleteTorrentDownload(UUID id) const;

    // Followed shows, shows and the server.

    Architecture::Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() const;
    /// Sends an `AutoDownloadShowRequest` of `tmdbID` and `title`.
    Architecture::Task<AutoDownloadShow> addAutoDownloadShow(std::int64_t tmdbID,
                                                             std::optional<std::string> title) const;
    Architecture::Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) const;
    Architecture::Task<void> deleteShow(std::int64_t tmdbID) const;
    Architecture::Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() const;
    Architecture::Task<ShutdownStatus> prepareShutdown() const;
    Architecture::Task<ShutdownStatus> fetchShutdownStatus() const;
    Architecture::Task<ShutdownStatus> resumeShutdown() const;

    // Analytics (no success lines).

    Architecture::Task<AdminAnalyticsOverview> fetchAnalyticsOverview() const;
    Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                 std::optional<Date> since, std::optional<UUID> userID,
                                                                 std::optional<ActivityFilter> type) const;
    /// Quiet.
    Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                 std::optional<Date> since, std::optional<UUID> userID,
                                                                 std::set<ActivityFilter> types) const;
    Architecture::Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                                std::optional<UUID> userID) const;
    Architecture::Task<AdminPlaybackHistoryPage> fetchPlaybackHistory(std::int64_t page, std::int64_t per,
                                                                      std::optional<double> snapshot,
                                                                      std::optional<UUID> userID,
                                                                      std::optional<UUID> sessionID,
                                                                      std::optional<UUID> appSessionID) const;
    Architecture::Task<AdminUserSessionDetail> fetchAnalyticsUserSessionDetail(UUID sessionID, std::int64_t page,
                                                                               std::int64_t per,
                                                                               std::optional<double> snapshot) const;
    Architecture::Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                              std::optional<std::string> query) const;
    Architecture::Task<AdminUserDetail> fetchAnalyticsUserDetail(UUID userID) const;
    Architecture::Task<AdminUserMovieProgressPage> fetchAnalyticsUserMovieProgress(UUID userID, std::int64_t page,
                                                                                   std::int64_t per) const;
    Architecture::Task<AdminUserEpisodeProgressPage> fetchAnalyticsUserEpisodeProgress(UUID userID, std::int64_t page,
                                                                                       std::int64_t per) const;
    Architecture::Task<AdminUserWatchlistMoviesPage> fetchAnalyticsUserMovieWatchlist(UUID userID, std::int64_t page,
                                                                                      std::int64_t per) const;
    Architecture::Task<AdminUserWatchlistShowsPage> fetchAnalyticsUserShowWatchlist(UUID userID, std::int64_t page,
                                                                                    std::int64_t per) const;
    Architecture::Task<AdminUserDevicePage> fetchAnalyticsUserDevices(UUID userID, std::int64_t page,
                                                                      std::int64_t per) const;
    Architecture::Task<AdminContentMovieListPage> fetchAnalyticsContentMovies(std::int64_t page, std::int64_t per) const;
    Architecture::Task<AdminContentMovieViewerPage> fetchAnalyticsContentMovieDetail(UUID movieID, std::int64_t page,
                                                                                     std::int64_t per) const;
    /// Quiet.
    Architecture::Task<AdminContentEpisodeViewerPage> fetchAnalyticsContentEpisodeViewers(UUID episodeID,
                                                                                         std::int64_t page,
                                                                                         std::int64_t per) const;
    Architecture::Task<AdminContentShowListPage> fetchAnalyticsContentShows(std::int64_t page, std::int64_t per) const;
    Architecture::Task<AdminContentShowEpisodesPage> fetchAnalyticsContentShowEpisodes(UUID showID, std::int64_t page,
                                                                                       std::int64_t per) const;
    Architecture::Task<AdminErrorSummary> fetchAnalyticsErrorSummary(std::optional<Date> since,
                                                                     std::optional<Date> until,
                                                                     std::optional<std::string> type,
                                                                     std::optional<UUID> userID) const;
    Architecture::Task<AdminErrorEventsPage> fetchAnalyticsRecentErrors(std::int64_t page, std::int64_t per,
                                                                        std::optional<Date> since) const;
    Architecture::Task<AdminErrorDetail> fetchAnalyticsErrorDetail(UUID errorID) const;

    // Media requests (no success lines).

    Architecture::Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t per,
                                                        std::optional<std::string> locale,
                                                        std::optional<MediaRequestStatus> status,
                                                        std::optional<MediaRequestMediaType> mediaType,
                                                        std::optional<std::string> query) const;
    /// Quiet.
    Architecture::Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t per,
                                                        std::optional<std::string> locale,
                                                        std::set<MediaRequestStatus> statuses,
                                                        std::set<MediaRequestMediaType> mediaTypes,
                                                        std::optional<std::string> query) const;

    /// `fetchAnalyticsOverview()`.
    Architecture::Task<AdminAnalyticsOverview> callAsFunction(std::tuple<>) override;

    const std::shared_ptr<AdminRepository>& repository() const noexcept { return repository_; }
    const std::shared_ptr<Architecture::Logger>& logger() const noexcept { return log_.logger(); }

private:
    std::shared_ptr<AdminRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
