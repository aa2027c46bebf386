/*
 * Turns each admin operation into one network request and decodes the answer into the type the
 * caller awaits. The methods go through `send`, or `sendMade` where the request is to be built
 * late, and both end in one coroutine that hops to the main executor, checks access, makes the
 * request and sends it. Calls that yield a user also map the decoded transfer object to the domain
 * type. Nothing is cached or retried here, and failures reach the caller as exceptions. No call
 * depends on an earlier one.
 */
#include "client/data/remote/RemoteAdminRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "network/coding/CodingError.h"
#include "network/coding/EmptyResponse.h"

namespace Vantrel {

using Architecture::Task;
using Requests = RemoteAdminRequests;
using VantrelNetwork::EmptyResponse;

namespace {

/// One call: on the main executor, after the access check, the request `make` builds (which may
/// fail, before anything is sent), decoded as a `Response`. Holds its own copies of the client
/// and the decoder.
template <class Response, class Make>
Task<Response> sendAdminRequest(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                VantrelNetwork::JSONDecoder decoder, RemoteAdminRepository::AccessCheck accessCheck,
                                Make make)
{
    // Both the access check and `make` run after this hop, so they may use state that belongs to
    // the main executor.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // A missing check counts as a refusal, so a repository built without one sends nothing. The
    // check is asked anew for every call, so a change of access takes effect with the next one.
    if (!accessCheck || !accessCheck()) {
        throw Architecture::AppError::unknown(RemoteAdminRepository::accessRequiredText);
    }
    // Made only once access is granted. If this throws, the client has not been touched.
    auto request = make();
    // The client pointer lives in this coroutine's frame, which keeps the client alive until the
    // answer is decoded, even if the repository is gone by then.
    co_return co_await client->template send<Response>(std::move(request), std::move(decoder));
}

} // namespace

// `encoder_` is used here only by importTMDB, which hands it to its request; the other methods
// pass their values straight to the request types.
RemoteAdminRepository::RemoteAdminRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                             VantrelNetwork::JSONEncoder encoder, VantrelNetwork::JSONDecoder decoder,
                                             UserPublicDTOMapper userMapper, AccessCheck accessCheck)
    : client_(std::move(client)), encoder_(std::move(encoder)), decoder_(std::move(decoder)), userMapper_(userMapper),
      accessCheck_(std::move(accessCheck))
{
}

// Not a coroutine: it copies the client, the decoder and the check into the task's own parameters,
// so the sending does not refer back to the repository.
template <class Response, class MakeRequest>
Task<Response> RemoteAdminRepository::sendMade(MakeRequest makeRequest)
{
    return sendAdminRequest<Response>(client_, decoder_, accessCheck_, std::move(makeRequest));
}

// For a request that is already built. The building happens in the calling method, before the hop
// and the access check; only the sending is guarded. In methods that return this task directly, a
// request constructor that throws does so from the call itself, not through the task.
template <class Response, class Request>
Task<Response> RemoteAdminRepository::send(Request request)
{
    // The lambda is not mutable, so it hands out a copy of its captured request.
    return sendMade<Response>([request = std::move(request)] { return request; });
}

// People and their sessions.

Task<User> RemoteAdminRepository::createUser(AdminCreateUserRequest request)
{
    // Copied before the suspension, so nothing after the `co_await` reads a member of the
    // repository.
    const UserPublicDTOMapper mapper = userMapper_;
    const UserPublicDTO created = co_await send<UserPublicDTO>(Requests::CreateAdminUserRequest(std::move(request)));
    // The ID of a new user can come only from the answer, so it is required here; the update calls
    // already know theirs.
    if (!created.id()) {
        // Thrown after the server has answered, so the account may well exist by now. A caller
        // must not read this error as proof that nothing was created, or a second attempt could
        // meet the first account.
        throw VantrelNetwork::DecodingError(VantrelNetwork::DecodingError::Kind::dataCorrupted, "",
                                            "Admin creation response is missing a user ID.");
    }
    co_return mapper.domain(created, *created.id());
}

// Maps with the ID the caller gave and does not look at one in the answer, so unlike createUser it
// cannot fail for a missing ID.
Task<User> RemoteAdminRepository::updateUser(UUID userID, AdminUserUpdateRequest request)
{
    const UserPublicDTOMapper mapper = userMapper_;
    const UserPublicDTO updated =
        co_await send<UserPublicDTO>(Requests::UpdateAdminUserRequest(userID, std::move(request)));
    co_return mapper.domain(updated, userID);
}

// Awaits instead of returning the task, because `send` yields an EmptyResponse and this method
// yields nothing. Normal completion is the only sign of success; the other void methods work the
// same way.
Task<void> RemoteAdminRepository::resetUserPassword(UUID userID, AdminUserPasswordResetRequest request)
{
    co_await send<EmptyResponse>(Requests::ResetAdminUserPasswordRequest(userID, request));
}

Task<void> RemoteAdminRepository::deleteUser(UUID userID)
{
    co_await send<EmptyResponse>(Requests::DeleteAdminUserRequest(userID));
}

// Sends the wanted value, not a toggle, so repeating the call asks for the same state again. As in
// updateUser, the user is mapped with the ID passed in.
Task<User> RemoteAdminRepository::setUserAdminStatus(UUID userID, bool isAdmin)
{
    const UserPublicDTOMapper mapper = userMapper_;
    const UserPublicDTO updated =
        co_await send<UserPublicDTO>(Requests::UpdateAdminUserAdminStatusRequest(userID, isAdmin));
    co_return mapper.domain(updated, userID);
}

// The page number and size go to the request unchanged, here and in the other paged calls; this
// class neither checks nor clamps them.
Task<UserSessionPage> RemoteAdminRepository::fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per)
{
    return send<UserSessionPage>(Requests::GetAdminUserSessionsRequest(userID, page, per));
}

// Needs only the user. To end a single session, use revokeUserSession, which needs the session's
// ID as well.
Task<void> RemoteAdminRepository::revokeAllUserSessions(UUID userID)
{
    co_await send<EmptyResponse>(Requests::DeleteAdminUserSessionsRequest(userID));
}

Task<void> RemoteAdminRepository::revokeUserSession(UUID userID, std::string sessionID)
{
    // Uses `sendMade` so that the request is built from the session ID text inside the task, after
    // the access check. Should the building fail, the error comes after a possible refusal and
    // before anything is sent. The captures are copies, so the lambda depends on nothing outside
    // itself.
    co_await sendMade<EmptyResponse>(
        [userID, sessionID] { return Requests::DeleteAdminUserSessionRequest(userID, sessionID); });
}

// Library.

Task<LibraryScanResponse> RemoteAdminRepository::triggerLibraryScan()
{
    // Yields the server's answer to the trigger request; nothing here waits for or polls a scan.
    return send<LibraryScanResponse>(Requests::TriggerScanRequest());
}

Task<TMDBImportResponse> RemoteAdminRepository::importTMDB(TMDBImportRequest request)
{
    // The request gets the encoder while it is being built, which happens in this call and not in
    // the task. An encoding error at that point would be thrown directly to whoever calls
    // importTMDB, before there is a task to await.
    return send<TMDBImportResponse>(Requests::ImportTMDBRequest(request, encoder_));
}

// Release feed and acquisition jobs.

Task<RorAravItemsPage> RemoteAdminRepository::fetchRorAravItems(std::int64_t page, std::int64_t per)
{
    return send<RorAravItemsPage>(Requests::GetRorAravItemsRequest(page, per));
}

Task<TorrentDownloadsPage> RemoteAdminRepository::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                        std::optional<Status> status,
                                                                        std::optional<MediaType> mediaType,
                                                                        std::optional<UUID> rorAravItemID,
                                                                        std::optional<HLSStatus> hlsStatus,
                                                                        std::optional<std::string> infoHash)
{
    // The overload without the flag leaves failed downloads unrequested by passing false;
    // everything else goes through as given.
    return fetchTorrentDownloads(page, per, status, mediaType, rorAravItemID, hlsStatus, std::move(infoHash), false);
}

// Takes at most one status and one media type. The overload with sets, further down, is for
// several at once, and the argument types decide which of the two a call reaches.
Task<TorrentDownloadsPage> RemoteAdminRepository::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                        std::optional<Status> status,
                                                                        std::optional<MediaType> mediaType,
                                                                        std::optional<UUID> rorAravItemID,
                                                                        std::optional<HLSStatus> hlsStatus,
                                                                        std::optional<std::string> infoHash,
                                                                        bool includeFailed)
{
    // An absent filter is passed on as an empty optional, so the request type decides how to leave
    // it out.
    return send<TorrentDownloadsPage>(Requests::GetTorrentDownloadsRequest(page, per, status, mediaType, rorAravItemID,
                                                                           hlsStatus, infoHash, includeFailed));
}

Task<TorrentDownload> RemoteAdminRepository::fetchTorrentDownload(UUID id)
{
    return send<TorrentDownload>(Requests::GetTorrentDownloadDetailRequest(id));
}

// Takes the ID of a feed item, while the fetch, retry and delete calls take the ID of a download.
// Both are plain UUIDs, so the compiler does not catch a mix-up; later calls need the ID from the
// TorrentDownload returned here.
Task<TorrentDownload> RemoteAdminRepository::createRorAravDownload(UUID itemID)
{
    return send<TorrentDownload>(Requests::CreateRorAravDownloadRequest(itemID));
}

Task<TorrentDownload> RemoteAdminRepository::retryTorrentDownload(UUID id)
{
    return send<TorrentDownload>(Requests::RetryTorrentDownloadRequest(id));
}

// A request of its own with the same argument and result as retryTorrentDownload. Neither falls
// back to the other, so a caller whose plain retry is refused has to choose this one explicitly.
Task<TorrentDownload> RemoteAdminRepository::forceRetryTorrentDownload(UUID id)
{
    return send<TorrentDownload>(Requests::ForceRetryTorrentDownloadRequest(id));
}

// Returns no updated list, so a caller that shows downloads has to remove the entry or fetch the
// page again.
Task<void> RemoteAdminRepository::deleteTorrentDownload(UUID id)
{
    co_await send<EmptyResponse>(Requests::DeleteTorrentDownloadRequest(id));
}

// Followed shows, shows and the server.

Task<std::vector<AutoDownloadShow>> RemoteAdminRepository::fetchAutoDownloadShows()
{
    // Decoded as a plain list with no page around it, so there is no paging to follow.
    return send<std::vector<AutoDownloadShow>>(Requests::GetAutoDownloadShowsRequest());
}

// The request is moved on because this is its last use; the answer is the single entry, not the
// whole list.
Task<AutoDownloadShow> RemoteAdminRepository::addAutoDownloadShow(AutoDownloadShowRequest request)
{
    return send<AutoDownloadShow>(Requests::CreateAutoDownloadShowRequest(std::move(request)));
}

// Identified by the integer TMDB number and not by a UUID as users and downloads are.
Task<void> RemoteAdminRepository::deleteAutoDownloadShow(std::int64_t tmdbID)
{
    co_await send<EmptyResponse>(Requests::DeleteAutoDownloadShowRequest(tmdbID));
}

// Takes the same kind of number as deleteAutoDownloadShow but sends a different request, aimed at
// the show itself and not at its entry among the followed shows. Swapping the two calls would
// compile, so check which one is meant.
Task<void> RemoteAdminRepository::deleteShow(std::int64_t tmdbID)
{
    co_await send<EmptyResponse>(Requests::DeleteShowByTMDBRequest(tmdbID));
}

Task<AdminMissingReleasedEpisodesReport> RemoteAdminRepository::fetchMissingReleasedEpisodes()
{
    return send<AdminMissingReleasedEpisodesReport>(Requests::GetAdminMissingReleasedEpisodesRequest());
}

// Preparing, resuming and asking for the status all yield a ShutdownStatus, so a caller can
// refresh its view from whichever answer came last. The repository keeps no copy, and following
// progress means calling fetchShutdownStatus again.
Task<ShutdownStatus> RemoteAdminRepository::prepareShutdown()
{
    return send<ShutdownStatus>(Requests::PrepareShutdownRequest());
}

Task<ShutdownStatus> RemoteAdminRepository::resumeShutdown()
{
    return send<ShutdownStatus>(Requests::ResumeShutdownRequest());
}

Task<ShutdownStatus> RemoteAdminRepository::fetchShutdownStatus()
{
    return send<ShutdownStatus>(Requests::GetShutdownStatusRequest());
}

// The set form of the filter. The request's single status and media type stay empty and the sets
// go in its last two parameters, so only one form is filled in per call.
Task<TorrentDownloadsPage> RemoteAdminRepository::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                        std::set<Status> statuses,
                                                                        std::set<MediaType> mediaTypes,
                                                                        std::optional<UUID> rorAravItemID,
                                                                        std::optional<HLSStatus> hlsStatus,
                                                                        std::optional<std::string> infoHash,
                                                                        bool includeFailed)
{
    return send<TorrentDownloadsPage>(Requests::GetTorrentDownloadsRequest(page, per, std::nullopt, std::nullopt,
                                                                           rorAravItemID, hlsStatus, infoHash,
                                                                           includeFailed, statuses, mediaTypes));
}

// Analytics.

Task<AdminAnalyticsOverview> RemoteAdminRepository::fetchAnalyticsOverview()
{
    return send<AdminAnalyticsOverview>(Requests::GetAdminAnalyticsOverviewRequest());
}

// Filters by at most one activity type; the overload with a set, below, takes several.
Task<AdminActivityFeed> RemoteAdminRepository::fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                      std::optional<Date> since,
                                                                      std::optional<UUID> userID,
                                                                      std::optional<ActivityFilter> type)
{
    return send<AdminActivityFeed>(Requests::GetAdminAnalyticsActivityRequest(page, per, since, userID, type));
}

Task<AdminUserSessionActivityPage> RemoteAdminRepository::fetchAnalyticsUserSessions(std::int64_t page,
                                                                                    std::int64_t per)
{
    // An empty user ID means that the sessions are not narrowed to one user.
    return fetchAnalyticsUserSessions(page, per, std::nullopt);
}

Task<AdminUserSessionActivityPage> RemoteAdminRepository::fetchAnalyticsUserSessions(std::int64_t page,
                                                                                    std::int64_t per,
                                                                                    std::optional<UUID> userID)
{
    return send<AdminUserSessionActivityPage>(Requests::GetAdminAnalyticsUserSessionsRequest(page, per, userID));
}

// The three optional IDs have the same type, so their order matters: a session ID passed in the
// place of the user ID compiles and filters by the wrong thing. They are independent and can be
// combined.
Task<AdminPlaybackHistoryPage> RemoteAdminRepository::fetchPlaybackHistory(std::int64_t page, std::int64_t per,
                                                                           std::optional<double> snapshot,
                                                                           std::optional<UUID> userID,
                                                                           std::optional<UUID> sessionID,
                                                                           std::optional<UUID> appSessionID)
{
    return send<AdminPlaybackHistoryPage>(
        Requests::GetAdminPlaybackHistoryRequest(page, per, snapshot, userID, sessionID, appSessionID));
}

// The session is required here and comes first, whereas fetchPlaybackHistory takes it as an
// optional filter after the paging values.
Task<AdminUserSessionDetail> RemoteAdminRepository::fetchAnalyticsUserSessionDetail(UUID sessionID, std::int64_t page,
                                                                                    std::int64_t per,
                                                                                    std::optional<double> snapshot)
{
    return send<AdminUserSessionDetail>(
        Requests::GetAdminAnalyticsUserSessionDetailRequest(sessionID, page, per, snapshot));
}

Task<AdminUserListPage> RemoteAdminRepository::fetchAnalyticsUsers(std::int64_t page, std::int64_t per)
{
    // Same as the full form with no search text.
    return fetchAnalyticsUsers(page, per, std::nullopt);
}

Task<AdminUserListPage> RemoteAdminRepository::fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                                   std::optional<std::string> query)
{
    // The text is passed on as given, without trimming, and an empty string is not turned into an
    // absent query here.
    return send<AdminUserListPage>(Requests::GetAdminAnalyticsUsersRequest(page, per, query));
}

Task<AdminUserDetail> RemoteAdminRepository::fetchAnalyticsUserDetail(UUID userID)
{
    return send<AdminUserDetail>(Requests::GetAdminAnalyticsUserDetailRequest(userID));
}

// Movie and episode progress are separate requests with separate page types, so each list is paged
// on its own.
Task<AdminUserMovieProgressPage> RemoteAdminRepository::fetchAnalyticsUserMovieProgress(UUID userID, std::int64_t page,
                                                                                       std::int64_t per)
{
    return send<AdminUserMovieProgressPage>(Requests::GetAdminAnalyticsUserMovieProgressRequest(userID, page, per));
}

Task<AdminUserEpisodeProgressPage> RemoteAdminRepository::fetchAnalyticsUserEpisodeProgress(UUID userID,
                                                                                           std::int64_t page,
                                                                                           std::int64_t per)
{
    return send<AdminUserEpisodeProgressPage>(
        Requests::GetAdminAnalyticsUserEpisodeProgressRequest(userID, page, per));
}

// Movies and shows on a watchlist are paged apart as well; a full watchlist takes both this call
// and the next.
Task<AdminUserWatchlistMoviesPage> RemoteAdminRepository::fetchAnalyticsUserMovieWatchlist(UUID userID,
                                                                                          std::int64_t page,
                                                                                          std::int64_t per)
{
    return send<AdminUserWatchlistMoviesPage>(Requests::GetAdminAnalyticsUserMovieWatchlistRequest(userID, page, per));
}

Task<AdminUserWatchlistShowsPage> RemoteAdminRepository::fetchAnalyticsUserShowWatchlist(UUID userID,
                                                                                        std::int64_t page,
                                                                                        std::int64_t per)
{
    return send<AdminUserWatchlistShowsPage>(Requests::GetAdminAnalyticsUserShowWatchlistRequest(userID, page, per));
}

Task<AdminUserDevicePage> RemoteAdminRepository::fetchAnalyticsUserDevices(UUID userID, std::int64_t page,
                                                                          std::int64_t per)
{
    return send<AdminUserDevicePage>(Requests::GetAdminAnalyticsUserDevicesRequest(userID, page, per));
}

Task<AdminContentMovieListPage> RemoteAdminRepository::fetchAnalyticsContentMovies(std::int64_t page, std::int64_t per)
{
    return send<AdminContentMovieListPage>(Requests::GetAdminAnalyticsContentMoviesRequest(page, per));
}

// Yields a page of the movie's viewers, so reading it fully means asking for further pages, as
// with the list calls.
Task<AdminContentMovieViewerPage> RemoteAdminRepository::fetchAnalyticsContentMovieDetail(UUID movieID,
                                                                                         std::int64_t page,
                                                                                         std::int64_t per)
{
    return send<AdminContentMovieViewerPage>(Requests::GetAdminAnalyticsContentMovieDetailRequest(movieID, page, per));
}

// The episode's ID is enough; the show is not passed along.
Task<AdminContentEpisodeViewerPage> RemoteAdminRepository::fetchAnalyticsContentEpisodeViewers(UUID episodeID,
                                                                                             std::int64_t page,
                                                                                             std::int64_t per)
{
    return send<AdminContentEpisodeViewerPage>(
        Requests::GetAdminAnalyticsContentEpisodeViewersRequest(episodeID, page, per));
}

Task<AdminContentShowListPage> RemoteAdminRepository::fetchAnalyticsContentShows(std::int64_t page, std::int64_t per)
{
    return send<AdminContentShowListPage>(Requests::GetAdminAnalyticsContentShowsRequest(page, per));
}

// Takes the show's ID and pages through its episodes. The ID of an episode found there is what
// fetchAnalyticsContentEpisodeViewers expects.
Task<AdminContentShowEpisodesPage> RemoteAdminRepository::fetchAnalyticsContentShowEpisodes(UUID showID,
                                                                                           std::int64_t page,
                                                                                           std::int64_t per)
{
    return send<AdminContentShowEpisodesPage>(Requests::GetAdminAnalyticsContentShowEpisodesRequest(showID, page, per));
}

// `since` and `until` have the same type and are not compared here, so the caller must pass them
// in the right order. The type is free text, unlike the ActivityFilter of the activity feed, so a
// misspelt value is not caught at compile time.
Task<AdminErrorSummary> RemoteAdminRepository::fetchAnalyticsErrorSummary(std::optional<Date> since,
                                                                          std::optional<Date> until,
                                                                          std::optional<std::string> type,
                                                                          std::optional<UUID> userID)
{
    return send<AdminErrorSummary>(Requests::GetAdminAnalyticsErrorSummaryRequest(since, until, type, userID));
}

// Has only a lower time bound, and both paging values are required, in contrast to the summary
// above.
Task<AdminErrorEventsPage> RemoteAdminRepository::fetchAnalyticsRecentErrors(std::int64_t page, std::int64_t per,
                                                                             std::optional<Date> since)
{
    return send<AdminErrorEventsPage>(Requests::GetAdminAnalyticsRecentErrorsRequest(page, per, since));
}

Task<AdminErrorDetail> RemoteAdminRepository::fetchAnalyticsErrorDetail(UUID errorID)
{
    return send<AdminErrorDetail>(Requests::GetAdminAnalyticsErrorDetailRequest(errorID));
}

// The set form of the activity filter: the request's single type stays empty and the set follows
// it.
Task<AdminActivityFeed> RemoteAdminRepository::fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                      std::optional<Date> since,
                                                                      std::optional<UUID> userID,
                                                                      std::set<ActivityFilter> types)
{
    return send<AdminActivityFeed>(
        Requests::GetAdminAnalyticsActivityRequest(page, per, since, userID, std::nullopt, types));
}

// Media requests.

Task<AdminRequestsPage> RemoteAdminRepository::fetchRequests(std::int64_t page, std::int64_t per,
                                                             std::optional<std::string> locale,
                                                             std::optional<MediaRequestStatus> status,
                                                             std::optional<MediaRequestMediaType> mediaType,
                                                             std::optional<std::string> query)
{
    // An absent locale is passed on as absent; no default is filled in here.
    return send<AdminRequestsPage>(Requests::GetAdminRequestsRequest(page, per, locale, status, mediaType, query));
}

// Chosen when the statuses and media types are sets. The request's single-value filters are left
// empty so that they do not compete with the sets, while the locale and the query work as in the
// overload above.
Task<AdminRequestsPage> RemoteAdminRepository::fetchRequests(std::int64_t page, std::int64_t per,
                                                             std::optional<std::string> locale,
                                                             std::set<MediaRequestStatus> statuses,
                                                             std::set<MediaRequestMediaType> mediaTypes,
                                                             std::optional<std::string> query)
{
    return send<AdminRequestsPage>(Requests::GetAdminRequestsRequest(page, per, locale, std::nullopt, std::nullopt,
                                                                     query, statuses, mediaTypes));
}

} // namespace Vantrel
