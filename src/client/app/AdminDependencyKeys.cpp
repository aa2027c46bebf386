/*
 * Builds the default and fallback values of the two admin keys. A default is a stub with fixtures,
 * while the composed fallback is a repository whose operations all fail with one message, so an
 * application that falls back to it gets errors rather than made-up data. Both use-case values are
 * made over the shared object of the repository key, not over a value set in some dependency
 * values, so replacing the repository alone leaves these use cases unchanged. Each of them also
 * gets a logger of its own from `makeUseCaseDefaultLogger()`.
 */
#include "client/app/AdminDependencyKeys.h"

#include "client/app/AppDependencyKeys.h"
#include "client/data/stubs/StubAdminRepository.h"
#include "client/support/UnavailableDefault.h"
#include "client/domain/repositories/AdminRepository.h"

namespace Vantrel {

namespace {

using Architecture::Task;

// Shared by every operation, so the message doesn't tell which one was called. A literal lives as
// long as the process, so the pointer stays valid even in a task that outlives the call. The
// header quotes this text, so change both together.
constexpr const char* adminUnavailable = "Admin repository is unavailable.";

/// Sends nothing: every operation fails before anything leaves the process.
class UnavailableAdminRepository final : public AdminRepository {
public:
    // The single way out for the overrides below: `T` only picks the result type of the task, so
    // `refuse<void>()` and `refuse<User>()` fail alike. It takes no arguments, hence no request,
    // id or filter can reach the error.
    template <class T>
    static Task<T> refuse()
    {
        return refuseUnavailable<T>(adminUnavailable);
    }

    // The parameters are unnamed because none is read: a malformed request or an unknown id gets
    // the same failure as a valid one. Should the base class give an operation a body, leaving its
    // override out here would still compile and bring that body back, so add one for every new
    // operation.
    Task<User> createUser(AdminCreateUserRequest) override { return refuse<User>(); }
    Task<User> updateUser(UUID, AdminUserUpdateRequest) override { return refuse<User>(); }
    Task<void> resetUserPassword(UUID, AdminUserPasswordResetRequest) override { return refuse<void>(); }
    Task<void> deleteUser(UUID) override { return refuse<void>(); }
    Task<User> setUserAdminStatus(UUID, bool) override { return refuse<User>(); }
    Task<UserSessionPage> fetchUserSessions(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<UserSessionPage>();
    }
    Task<void> revokeAllUserSessions(UUID) override { return refuse<void>(); }
    Task<void> revokeUserSession(UUID, std::string) override { return refuse<void>(); }
    Task<LibraryScanResponse> triggerLibraryScan() override { return refuse<LibraryScanResponse>(); }
    Task<TMDBImportResponse> importTMDB(TMDBImportRequest) override { return refuse<TMDBImportResponse>(); }
    Task<RorAravItemsPage> fetchRorAravItems(std::int64_t, std::int64_t) override { return refuse<RorAravItemsPage>(); }
    // The list of torrent downloads has three overloads, and each is overridden on its own, as an
    // override replaces just the signature it matches. This one takes at most one status and one
    // media type.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t, std::int64_t, std::optional<Status>,
                                                     std::optional<MediaType>, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>) override
    {
        return refuse<TorrentDownloadsPage>();
    }
    // Same filters as the overload above plus a trailing bool, which makes it a separate virtual
    // function.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t, std::int64_t, std::optional<Status>,
                                                     std::optional<MediaType>, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool) override
    {
        return refuse<TorrentDownloadsPage>();
    }
    Task<TorrentDownload> fetchTorrentDownload(UUID) override { return refuse<TorrentDownload>(); }
    Task<TorrentDownload> createRorAravDownload(UUID) override { return refuse<TorrentDownload>(); }
    Task<TorrentDownload> retryTorrentDownload(UUID) override { return refuse<TorrentDownload>(); }
    Task<TorrentDownload> forceRetryTorrentDownload(UUID) override { return refuse<TorrentDownload>(); }
    Task<void> deleteTorrentDownload(UUID) override { return refuse<void>(); }
    Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() override
    {
        return refuse<std::vector<AutoDownloadShow>>();
    }
    Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest) override { return refuse<AutoDownloadShow>(); }
    Task<void> deleteAutoDownloadShow(std::int64_t) override { return refuse<void>(); }
    Task<void> deleteShow(std::int64_t) override { return refuse<void>(); }
    Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() override
    {
        return refuse<AdminMissingReleasedEpisodesReport>();
    }
    Task<ShutdownStatus> prepareShutdown() override { return refuse<ShutdownStatus>(); }
    Task<ShutdownStatus> resumeShutdown() override { return refuse<ShutdownStatus>(); }
    Task<ShutdownStatus> fetchShutdownStatus() override { return refuse<ShutdownStatus>(); }
    // The third overload takes sets in place of the optional status and media type. It is refused
    // directly rather than passed on to a single-value overload, so an empty set, one entry or
    // many end the same way.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t, std::int64_t, std::set<Status>,
                                                     std::set<MediaType>, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool) override
    {
        return refuse<TorrentDownloadsPage>();
    }
    Task<AdminAnalyticsOverview> fetchAnalyticsOverview() override { return refuse<AdminAnalyticsOverview>(); }
    Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t, std::int64_t, std::optional<Date>, std::optional<UUID>,
                                                   std::optional<ActivityFilter>) override
    {
        return refuse<AdminActivityFeed>();
    }
    // The set form of the activity filter is a separate virtual function from the optional form
    // above, so both need an override to fail.
    Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t, std::int64_t, std::optional<Date>, std::optional<UUID>,
                                                   std::set<ActivityFilter>) override
    {
        return refuse<AdminActivityFeed>();
    }
    Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserSessionActivityPage>();
    }
    Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t, std::int64_t,
                                                                  std::optional<UUID>) override
    {
        return refuse<AdminUserSessionActivityPage>();
    }
    Task<AdminPlaybackHistoryPage> fetchPlaybackHistory(std::int64_t, std::int64_t, std::optional<double>,
                                                        std::optional<UUID>, std::optional<UUID>,
                                                        std::optional<UUID>) override
    {
        return refuse<AdminPlaybackHistoryPage>();
    }
    Task<AdminUserSessionDetail> fetchAnalyticsUserSessionDetail(UUID, std::int64_t, std::int64_t,
                                                                 std::optional<double>) override
    {
        return refuse<AdminUserSessionDetail>();
    }
    Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserListPage>();
    }
    Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t, std::int64_t, std::optional<std::string>) override
    {
        return refuse<AdminUserListPage>();
    }
    Task<AdminUserDetail> fetchAnalyticsUserDetail(UUID) override { return refuse<AdminUserDetail>(); }
    Task<AdminUserMovieProgressPage> fetchAnalyticsUserMovieProgress(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserMovieProgressPage>();
    }
    Task<AdminUserEpisodeProgressPage> fetchAnalyticsUserEpisodeProgress(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserEpisodeProgressPage>();
    }
    Task<AdminUserWatchlistMoviesPage> fetchAnalyticsUserMovieWatchlist(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserWatchlistMoviesPage>();
    }
    Task<AdminUserWatchlistShowsPage> fetchAnalyticsUserShowWatchlist(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserWatchlistShowsPage>();
    }
    Task<AdminUserDevicePage> fetchAnalyticsUserDevices(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminUserDevicePage>();
    }
    Task<AdminContentMovieListPage> fetchAnalyticsContentMovies(std::int64_t, std::int64_t) override
    {
        return refuse<AdminContentMovieListPage>();
    }
    Task<AdminContentMovieViewerPage> fetchAnalyticsContentMovieDetail(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminContentMovieViewerPage>();
    }
    Task<AdminContentEpisodeViewerPage> fetchAnalyticsContentEpisodeViewers(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminContentEpisodeViewerPage>();
    }
    Task<AdminContentShowListPage> fetchAnalyticsContentShows(std::int64_t, std::int64_t) override
    {
        return refuse<AdminContentShowListPage>();
    }
    Task<AdminContentShowEpisodesPage> fetchAnalyticsContentShowEpisodes(UUID, std::int64_t, std::int64_t) override
    {
        return refuse<AdminContentShowEpisodesPage>();
    }
    Task<AdminErrorSummary> fetchAnalyticsErrorSummary(std::optional<Date>, std::optional<Date>,
                                                       std::optional<std::string>, std::optional<UUID>) override
    {
        return refuse<AdminErrorSummary>();
    }
    Task<AdminErrorEventsPage> fetchAnalyticsRecentErrors(std::int64_t, std::int64_t, std::optional<Date>) override
    {
        return refuse<AdminErrorEventsPage>();
    }
    Task<AdminErrorDetail> fetchAnalyticsErrorDetail(UUID) override { return refuse<AdminErrorDetail>(); }
    Task<AdminRequestsPage> fetchRequests(std::int64_t, std::int64_t, std::optional<std::string>,
                                          std::optional<MediaRequestStatus>, std::optional<MediaRequestMediaType>,
                                          std::optional<std::string>) override
    {
        return refuse<AdminRequestsPage>();
    }
    Task<AdminRequestsPage> fetchRequests(std::int64_t, std::int64_t, std::optional<std::string>,
                                          std::set<MediaRequestStatus>, std::set<MediaRequestMediaType>,
                                          std::optional<std::string>) override
    {
        return refuse<AdminRequestsPage>();
    }
};

} // namespace

AdminRepositoryKey::Value AdminRepositoryKey::defaultValue()
{
    // Each direct call makes a new stub. Readers share one object only by going through the
    // dependency values or `sharedDefaultValue`, so don't call this to reach the shared default.
    return std::make_shared<StubAdminRepository>();
}

AdminRepositoryKey::Value AdminRepositoryKey::composedFallbackValue()
{
    // The return type is the interface, so a caller can't tell this object from a live repository
    // until an operation fails.
    return std::make_shared<UnavailableAdminRepository>();
}

AdminUseCaseKey::Value AdminUseCaseKey::defaultValue()
{
    // Takes the repository from `sharedDefaultValue`, not from `defaultValue()`: a direct call
    // would build a second stub, and this use case would then work on another object than readers
    // of the repository key's default.
    return AdminUseCase(Architecture::detail::sharedDefaultValue<AdminRepositoryKey>(), makeUseCaseDefaultLogger());
}

AdminUseCaseKey::Value AdminUseCaseKey::composedFallbackValue()
{
    // Has to ask for the fallback, not the default, of the repository key. With
    // `sharedDefaultValue` here, a composed application would get the refusing repository when it
    // reads the repository key but fixture data through the use case.
    return AdminUseCase(Architecture::detail::sharedComposedFallbackValue<AdminRepositoryKey>(), makeUseCaseDefaultLogger());
}

} // namespace Vantrel
