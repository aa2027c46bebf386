/*
 * Serves admin repository calls from one set of canned answers, built at construction and
 * inherited as plain fields. Most methods ignore their arguments and pass a field to copyOnMain,
 * or return nothingOnMain when there is no result. The ones with logic of their own first hop to
 * the main executor, then read the fields, so keep that hop ahead of any access. No method writes
 * to a stored answer: creating, deleting or changing something does not show up in later fetches.
 */
#include "client/data/stubs/StubAdminRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/data/stubs/StubCopies.h"
#include "client/data/stubs/StubFixtures.h"
#include "client/text/TextPatterns.h"
#include "network/core/URLError.h"

#include <string_view>

namespace Vantrel {

using Architecture::Task;
using StubCopies::copyOnMain;
using StubCopies::nothingOnMain;

namespace {

// Lowercases the text but not the query, so the caller must pass a query already in lower case or
// its capitals will not match. For example, "admin" is found in "Admin User". An empty query would
// match any text; fetchAnalyticsUsers returns before that can happen.
bool adminStubTextContains(const std::string& lowercasedQuery, std::string_view text)
{
    return TextPatterns::lowercased(text).find(lowercasedQuery) != std::string::npos;
}

} // namespace

// The fixtures are made once here, so ids and dates stay the same for this object's lifetime,
// while a second stub gets different ones. Relative ages count from construction, not from the
// fetch.
StubAdminRepository::StubAdminRepository(StubAdminAnswers answers)
    : StubAdminResponses(makeStubAdminResponses(std::move(answers)))
{
}

// Echoes the requested email and name under a new id. The request is taken by value so that it
// lives in the coroutine frame across the hop and can be moved from afterwards. The new user is
// not added to the stored users list.
Task<User> StubAdminRepository::createUser(AdminCreateUserRequest request)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return User(StubFixtures::newID(), std::move(request.email), std::move(request.displayName), false, std::nullopt,
                   std::nullopt, std::nullopt);
}

// Returns the stored user whatever id and changes are passed, so the requested edits are not
// visible in the result.
Task<User> StubAdminRepository::updateUser(UUID, AdminUserUpdateRequest) { return copyOnMain(managedUserResponse); }
Task<void> StubAdminRepository::resetUserPassword(UUID, AdminUserPasswordResetRequest) { return nothingOnMain(); }
Task<void> StubAdminRepository::deleteUser(UUID) { return nothingOnMain(); }

Task<User> StubAdminRepository::setUserAdminStatus(UUID, bool isAdmin)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Changes a copy. The returned user carries the requested flag, while managedUserResponse, and
    // with it the next updateUser result, keeps its old one.
    User user = managedUserResponse;
    user.setIsAdmin(isAdmin);
    co_return user;
}

// The paging arguments are ignored: any page number gives the same rows and the stored metadata.
Task<UserSessionPage> StubAdminRepository::fetchUserSessions(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(userSessionsResponse);
}
Task<void> StubAdminRepository::revokeAllUserSessions(UUID) { return nothingOnMain(); }
Task<void> StubAdminRepository::revokeUserSession(UUID, std::string) { return nothingOnMain(); }
Task<LibraryScanResponse> StubAdminRepository::triggerLibraryScan() { return copyOnMain(scanResponse); }
Task<TMDBImportResponse> StubAdminRepository::importTMDB(TMDBImportRequest) { return copyOnMain(importResponse); }

Task<RorAravItemsPage> StubAdminRepository::fetchRorAravItems(std::int64_t, std::int64_t)
{
    return copyOnMain(rorAravItemsResponse);
}

// The filters are ignored too, so a status that no stored download has still returns the full
// page. To test a filtered result, supply an already filtered page.
Task<TorrentDownloadsPage> StubAdminRepository::fetchTorrentDownloads(std::int64_t, std::int64_t, std::optional<Status>,
                                                                      std::optional<MediaType>, std::optional<UUID>,
                                                                      std::optional<HLSStatus>,
                                                                      std::optional<std::string>)
{
    return copyOnMain(torrentDownloadsResponse);
}

// The set-based overload reads the same field as the one above, so both give the same answer.
Task<TorrentDownloadsPage> StubAdminRepository::fetchTorrentDownloads(std::int64_t, std::int64_t, std::set<Status>,
                                                                      std::set<MediaType>, std::optional<UUID>,
                                                                      std::optional<HLSStatus>,
                                                                      std::optional<std::string>, bool)
{
    return copyOnMain(torrentDownloadsResponse);
}

// Looks for the id among the listed downloads first, so a supplied list with several entries can
// be queried one by one.
Task<TorrentDownload> StubAdminRepository::fetchTorrentDownload(UUID id)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    for (const TorrentDownload& download : torrentDownloadsResponse.items) {
        if (download.id == id) {
            co_return download;
        }
    }
    // An unknown id is not an error: the detail answer is returned instead, whatever id it
    // carries.
    co_return torrentDownloadDetailResponse;
}

// Trigger, retry and force retry each have a field of their own, so a test can supply different
// answers and tell the calls apart.
Task<TorrentDownload> StubAdminRepository::createRorAravDownload(UUID) { return copyOnMain(rorAravDownloadTriggerResponse); }
Task<TorrentDownload> StubAdminRepository::retryTorrentDownload(UUID) { return copyOnMain(retryTorrentDownloadResponse); }
Task<TorrentDownload> StubAdminRepository::forceRetryTorrentDownload(UUID)
{
    return copyOnMain(forceRetryTorrentDownloadResponse);
}
Task<void> StubAdminRepository::deleteTorrentDownload(UUID) { return nothingOnMain(); }

Task<std::vector<AutoDownloadShow>> StubAdminRepository::fetchAutoDownloadShows()
{
    return copyOnMain(autoDownloadShowsResponse);
}
Task<AutoDownloadShow> StubAdminRepository::addAutoDownloadShow(AutoDownloadShowRequest)
{
    return copyOnMain(autoDownloadShowResponse);
}
Task<void> StubAdminRepository::deleteAutoDownloadShow(std::int64_t) { return nothingOnMain(); }
Task<void> StubAdminRepository::deleteShow(std::int64_t) { return nothingOnMain(); }

Task<AdminMissingReleasedEpisodesReport> StubAdminRepository::fetchMissingReleasedEpisodes()
{
    return copyOnMain(missingReleasedEpisodesResponse);
}
// Preparing and fetching return the same stored status, so a prepare call makes no difference to
// what a later fetch reports.
Task<ShutdownStatus> StubAdminRepository::prepareShutdown() { return copyOnMain(shutdownStatusResponse); }
Task<ShutdownStatus> StubAdminRepository::fetchShutdownStatus() { return copyOnMain(shutdownStatusResponse); }

Task<ShutdownStatus> StubAdminRepository::resumeShutdown()
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Sets two flags on a copy and keeps the remaining fields as stored. A fetchShutdownStatus
    // call afterwards still reports the stored flags, not the resumed ones.
    ShutdownStatus status = shutdownStatusResponse;
    status.acceptingJobs = true;
    status.safeToShutdown = false;
    co_return status;
}

Task<AdminAnalyticsOverview> StubAdminRepository::fetchAnalyticsOverview()
{
    return copyOnMain(analyticsOverviewResponse);
}

Task<AdminActivityFeed> StubAdminRepository::fetchAnalyticsActivity(std::int64_t, std::int64_t, std::optional<Date>,
                                                                    std::optional<UUID>, std::optional<ActivityFilter>)
{
    return copyOnMain(analyticsActivityResponse);
}

// As in the overload above, the date, user and filter arguments are not applied; the whole feed
// comes back.
Task<AdminActivityFeed> StubAdminRepository::fetchAnalyticsActivity(std::int64_t, std::int64_t, std::optional<Date>,
                                                                    std::optional<UUID>, std::set<ActivityFilter>)
{
    return copyOnMain(analyticsActivityResponse);
}

Task<AdminUserSessionActivityPage> StubAdminRepository::fetchAnalyticsUserSessions(std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUserSessionsResponse);
}

Task<AdminUserSessionActivityPage> StubAdminRepository::fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                                   std::optional<UUID> userID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Without a user id the stored page is returned with its own metadata, and the page and per
    // arguments have no effect.
    if (!userID) {
        co_return analyticsUserSessionsResponse;
    }
    // Keeps the rows of the given user. With the default fixtures, the sample user's id gives one
    // row and a total of 1, and any other id gives an empty page with a total of 0.
    std::vector<AdminUserSessionActivity> kept;
    for (const AdminUserSessionActivity& session : analyticsUserSessionsResponse.items) {
        if (session.userID == *userID) {
            kept.push_back(session);
        }
    }
    // Taken before kept is moved into the page. All matches go into that one page, even if there
    // are more than per; page and per are merely echoed in the metadata.
    const auto total = static_cast<std::int64_t>(kept.size());
    co_return AdminUserSessionActivityPage(std::move(kept), AdminAnalyticsPageMetadata(page, per, total, 1, std::nullopt));
}

Task<AdminUserSessionDetail> StubAdminRepository::fetchAnalyticsUserSessionDetail(UUID, std::int64_t, std::int64_t,
                                                                                  std::optional<double>)
{
    return copyOnMain(analyticsUserSessionDetailResponse);
}

Task<AdminUserListPage> StubAdminRepository::fetchAnalyticsUsers(std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUsersResponse);
}

Task<AdminUserListPage> StubAdminRepository::fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                                 std::optional<std::string> query)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::string_view trimmed = query ? TextPatterns::trimmingWhitespace(*query) : std::string_view();
    // A missing query and one that is empty after trimming both mean no search, and return the
    // stored page unchanged.
    if (trimmed.empty()) {
        co_return analyticsUsersResponse;
    }
    // Lowercased once here, as adminStubTextContains requires. With the default fixtures a query
    // of "ADMIN" becomes "admin" and matches the sample user's email.
    const std::string needle = TextPatterns::lowercased(trimmed);
    std::vector<AdminUserListItem> kept;
    for (const AdminUserListItem& item : analyticsUsersResponse.items) {
        const auto& name = item.user.displayName();
        // Either the email or the display name may match. The name is optional, so it is tested
        // before it is dereferenced; a user without one can still be found by email.
        if (adminStubTextContains(needle, item.user.email()) || (name && adminStubTextContains(needle, *name))) {
            kept.push_back(item);
        }
    }
    const auto total = static_cast<std::int64_t>(kept.size());
    // As with sessions, the matches are not cut into pages: the total is the number kept, and page
    // and per are echoed.
    co_return AdminUserListPage(std::move(kept), AdminAnalyticsPageMetadata(page, per, total, 1, std::nullopt));
}

Task<AdminUserDetail> StubAdminRepository::fetchAnalyticsUserDetail(UUID) { return copyOnMain(analyticsUserDetailResponse); }

Task<AdminUserMovieProgressPage> StubAdminRepository::fetchAnalyticsUserMovieProgress(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUserMovieProgressResponse);
}

Task<AdminUserEpisodeProgressPage> StubAdminRepository::fetchAnalyticsUserEpisodeProgress(UUID, std::int64_t,
                                                                                          std::int64_t)
{
    return copyOnMain(analyticsUserEpisodeProgressResponse);
}

Task<AdminUserWatchlistMoviesPage> StubAdminRepository::fetchAnalyticsUserMovieWatchlist(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUserWatchlistMoviesResponse);
}

Task<AdminUserWatchlistShowsPage> StubAdminRepository::fetchAnalyticsUserShowWatchlist(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUserWatchlistShowsResponse);
}

Task<AdminUserDevicePage> StubAdminRepository::fetchAnalyticsUserDevices(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsUserDevicesResponse);
}

Task<AdminContentMovieListPage> StubAdminRepository::fetchAnalyticsContentMovies(std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsContentMoviesResponse);
}

// The movie id is ignored. By default the page describes the same movie as the content list, so
// following that row leads to matching data.
Task<AdminContentMovieViewerPage> StubAdminRepository::fetchAnalyticsContentMovieDetail(UUID, std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsContentMovieDetailResponse);
}

// Finds the episode in the stored show-episodes page and answers with that row, no viewers and a
// total of 0. Supplying a different episodes page therefore changes which ids are known here.
Task<AdminContentEpisodeViewerPage> StubAdminRepository::fetchAnalyticsContentEpisodeViewers(UUID episodeID,
                                                                                             std::int64_t page,
                                                                                             std::int64_t per)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    for (const AdminContentEpisodeListItem& item : analyticsContentShowEpisodesResponse.items) {
        // Accepts the episode id, if the row has one, or the row's own id. The optional is checked
        // before it is dereferenced.
        if ((item.episodeID && *item.episodeID == episodeID) || item.id == episodeID) {
            co_return AdminContentEpisodeViewerPage(item, {}, AdminAnalyticsPageMetadata(page, per, 0, 1, std::nullopt));
        }
    }
    // Unlike the download lookup, an id that is not found has no fallback here and ends in an
    // error, which lets a caller's failure path be exercised.
    throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::resourceUnavailable);
}

Task<AdminContentShowListPage> StubAdminRepository::fetchAnalyticsContentShows(std::int64_t, std::int64_t)
{
    return copyOnMain(analyticsContentShowsResponse);
}

Task<AdminContentShowEpisodesPage> StubAdminRepository::fetchAnalyticsContentShowEpisodes(UUID, std::int64_t,
                                                                                          std::int64_t)
{
    return copyOnMain(analyticsContentShowEpisodesResponse);
}

Task<AdminErrorSummary> StubAdminRepository::fetchAnalyticsErrorSummary(std::optional<Date>, std::optional<Date>,
                                                                        std::optional<std::string>, std::optional<UUID>)
{
    return copyOnMain(analyticsErrorSummaryResponse);
}

Task<AdminErrorEventsPage> StubAdminRepository::fetchAnalyticsRecentErrors(std::int64_t, std::int64_t,
                                                                           std::optional<Date>)
{
    return copyOnMain(analyticsRecentErrorsResponse);
}

// The event id is ignored. By default the detail belongs to the one event in the recent-errors
// list.
Task<AdminErrorDetail> StubAdminRepository::fetchAnalyticsErrorDetail(UUID) { return copyOnMain(analyticsErrorDetailResponse); }

// Search text, status and type are ignored, so the default pending request comes back even when
// another status is asked for.
Task<AdminRequestsPage> StubAdminRepository::fetchRequests(std::int64_t, std::int64_t, std::optional<std::string>,
                                                           std::optional<MediaRequestStatus>,
                                                           std::optional<MediaRequestMediaType>,
                                                           std::optional<std::string>)
{
    return copyOnMain(requestsResponse);
}

// Reads the same field as the overload above, so single-value and set filters give the same page.
Task<AdminRequestsPage> StubAdminRepository::fetchRequests(std::int64_t, std::int64_t, std::optional<std::string>,
                                                           std::set<MediaRequestStatus>, std::set<MediaRequestMediaType>,
                                                           std::optional<std::string>)
{
    return copyOnMain(requestsResponse);
}

} // namespace Vantrel
