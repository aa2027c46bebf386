#pragma once

// The canned admin data set: one administrator (the sample user) with one sign-in session and
// one device, one acquisition job, one followed show, one show with one missing episode, six
// recent activity entries, one row in every analytics list, one client error and one pending
// media request with two requesters.

#include "client/domain/repositories/AdminRepository.h"

#include <optional>
#include <vector>

namespace Vantrel {

/// The administrator fixture address, used wherever the sample user's fields are repeated.
inline constexpr const char* stubAdminEmail = "admin@example.com";
/// The second requester's fixture address.
inline constexpr const char* stubSecondRequesterEmail = "second.requester@example.com";

/// Every answer of the canned admin repository, each present.
struct StubAdminResponses {
    User managedUserResponse;
    UserSessionPage userSessionsResponse;
    LibraryScanResponse scanResponse;
    TMDBImportResponse importResponse;
    RorAravItemsPage rorAravItemsResponse;
    TorrentDownloadsPage torrentDownloadsResponse;
    TorrentDownload torrentDownloadDetailResponse;
    TorrentDownload rorAravDownloadTriggerResponse;
    TorrentDownload retryTorrentDownloadResponse;
    TorrentDownload forceRetryTorrentDownloadResponse;
    std::vector<AutoDownloadShow> autoDownloadShowsResponse;
    AutoDownloadShow autoDownloadShowResponse;
    AdminMissingReleasedEpisodesReport missingReleasedEpisodesResponse;
    ShutdownStatus shutdownStatusResponse;
    AdminAnalyticsOverview analyticsOverviewResponse;
    AdminActivityFeed analyticsActivityResponse;
    AdminUserSessionActivityPage analyticsUserSessionsResponse;
    AdminUserSessionDetail analyticsUserSessionDetailResponse;
    AdminUserListPage analyticsUsersResponse;
    AdminUserDetail analyticsUserDetailResponse;
    AdminUserMovieProgressPage analyticsUserMovieProgressResponse;
    AdminUserEpisodeProgressPage analyticsUserEpisodeProgressResponse;
    AdminUserWatchlistMoviesPage analyticsUserWatchlistMoviesResponse;
    AdminUserWatchlistShowsPage analyticsUserWatchlistShowsResponse;
    AdminUserDevicePage analyticsUserDevicesResponse;
    AdminContentMovieListPage analyticsContentMoviesResponse;
    AdminContentMovieViewerPage analyticsContentMovieDetailResponse;
    AdminContentShowListPage analyticsContentShowsResponse;
    AdminContentShowEpisodesPage analyticsContentShowEpisodesResponse;
    AdminErrorSummary analyticsErrorSummaryResponse;
    AdminErrorEventsPage analyticsRecentErrorsResponse;
    AdminErrorDetail analyticsErrorDetailResponse;
    AdminRequestsPage requestsResponse;
};

/// The answers a caller supplies, named as in `StubAdminResponses`; each absent one takes its
/// fixture. No fixture depends on a supplied answer: a supplied answer replaces only itself.
struct StubAdminAnswers {
    std::optional<User> managedUserResponse{};
    std::optional<UserSessionPage> userSessionsResponse{};
    std::optional<LibraryScanResponse> scanResponse{};
    std::optional<TMDBImportResponse> importResponse{};
    std::optional<RorAravItemsPage> rorAravItemsResponse{};
    std::optional<TorrentDownloadsPage> torrentDownloadsResponse{};
    std::optional<TorrentDownload> torrentDownloadDetailResponse{};
    std::optional<TorrentDownload> rorAravDownloadTriggerResponse{};
    std::optional<TorrentDownload> retryTorrentDownloadResponse{};
    std::optional<TorrentDownload> forceRetryTorrentDownloadResponse{};
    std::optional<std::vector<AutoDownloadShow>> autoDownloadShowsResponse{};
    std::optional<AutoDownloadShow> autoDownloadShowResponse{};
    std::optional<AdminMissingReleasedEpisodesReport> missingReleasedEpisodesResponse{};
    std::optional<ShutdownStatus> shutdownStatusResponse{};
    std::optional<AdminAnalyticsOverview> analyticsOverviewResponse{};
    std::optional<AdminActivityFeed> analyticsActivityResponse{};
    std::optional<AdminUserSessionActivityPage> analyticsUserSessionsResponse{};
    std::optional<AdminUserSessionDetail> analyticsUserSessionDetailResponse{};
    std::optional<AdminUserListPage> analyticsUsersResponse{};
    std::optional<AdminUserDetail> analyticsUserDetailResponse{};
    std::optional<AdminUserMovieProgressPage> analyticsUserMovieProgressResponse{};
    std::optional<AdminUserEpisodeProgressPage> analyticsUserEpisodeProgressResponse{};
    std::optional<AdminUserWatchlistMoviesPage> analyticsUserWatchlistMoviesResponse{};
    std::optional<AdminUserWatchlistShowsPage> analyticsUserWatchlistShowsResponse{};
    std::optional<AdminUserDevicePage> analyticsUserDevicesResponse{};
    std::optional<AdminContentMovieListPage> analyticsContentMoviesResponse{};
    std::optional<AdminContentMovieViewerPage> analyticsContentMovieDetailResponse{};
    std::optional<AdminContentShowListPage> analyticsContentShowsResponse{};
    std::optional<AdminContentShowEpisodesPage> analyticsContentShowEpisodesResponse{};
    std::optional<AdminErrorSummary> analyticsErrorSummaryResponse{};
    std::optional<AdminErrorEventsPage> analyticsRecentErrorsResponse{};
    std::optional<AdminErrorDetail> analyticsErrorDetailResponse{};
    std::optional<AdminRequestsPage> requestsResponse{};
};

/// The supplied answers, each absent one replaced by its fixture. New ids and dates on the
/// system clock are made on every call; the six activity entries keep fixed ids.
StubAdminResponses makeStubAdminResponses(StubAdminAnswers answers = {});

} // namespace Vantrel
