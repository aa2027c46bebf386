/*
 * Supplies tests with an AdminRepository whose overrides share one path: each builds a line from
 * its name and some or all of its arguments, hands it to record, and only then produces its
 * answer. Tests read the lines back from calls and the matching executor flags from onMain. The id
 * helpers let a test write the expected text with the same formatting the overrides use, and
 * discard gives tasks of different result types one common shape. Answers are built on the spot
 * and do not depend on earlier calls.
 */
#pragma once

// An admin repository that implements only the contract's narrow forms: it records each call
// with its arguments and whether it ran on the main executor, answers with fixed values, and
// fails every call with `failure` when one is set.

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/repositories/AdminRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/admin/admin_test_support.h"
#include "support/AdminAnalyticsBodies.h"

#include <exception>
#include <string>
#include <vector>

namespace Vantrel::AdminTesting {

// Builds a recognisable id that differs only in its last byte: idOf(3) has 0xAB first, 0x03 last
// and zeros between. The fixed answers use small numbers such as 1 for the user and 9 for the job,
// so a test can tell which entity came back.
inline boost::uuids::uuid idOf(unsigned char last)
{
    // The braces zero all sixteen bytes; without them the fourteen bytes not set below would be
    // indeterminate and ids would not compare equal.
    boost::uuids::uuid id{};
    id.data[0] = 0xAB;
    id.data[15] = last;
    return id;
}

/// "ABxxxxxx-…-0000000000NN" as the lines write it.
inline std::string idLine(unsigned char last) { return AccountCoding::uuidText(idOf(last)); }

/// Awaits the task and drops its value.
template <class T>
Architecture::Task<void> discard(Architecture::Task<T> task)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the await
    // finishes. An exception from the awaited task still passes through; only the value is
    // dropped.
    co_await std::move(task);
}

// Overriding one overload hides the base's other overloads of that name when the static type is
// this class. The using declaration brings the wider fetchTorrentDownloads forms back; for other
// names, such as fetchRequests, go through an AdminRepository reference to reach the wider forms.
class ScriptedAdminRepository : public AdminRepository {
public:
    using AdminRepository::fetchTorrentDownloads;

    // Lines in call order, a method name followed by space-separated arguments. Tests compare them
    // as exact text, so changing a format here means changing the expected strings too.
    std::vector<std::string> calls;
    /// One entry per call: whether it ran on the main executor.
    std::vector<bool> onMain;
    // Null by default, meaning calls succeed. Once set it stays in force for every later call
    // until a test clears it.
    std::exception_ptr failure;

    // The id is idOf(1) whatever user a caller asked about, so compare the recorded line, not the
    // answer, to check which id was sent.
    static User user(bool isAdmin = true)
    {
        return User(idOf(1), "ada@example.com", std::nullopt, isAdmin, std::nullopt, std::nullopt, std::nullopt);
    }
    static TorrentDownload job() { return TorrentDownload{.id = idOf(9), .status = TorrentDownload::Status::queued}; }
    // Holds two equal jobs and fixed page data; the requested page and size show up only in the
    // recorded line.
    static TorrentDownloadsPage jobs() { return TorrentDownloadsPage{{job(), job()}, {1, 20, 2, std::nullopt}}; }
    // Both prepareShutdown and fetchShutdownStatus answer with this value, so preparing does not
    // alter what a later fetch reports.
    static ShutdownStatus shutdown() { return ShutdownStatus{false, 3, std::nullopt, false}; }

    // The request is left unnamed because its contents are neither recorded nor applied to the
    // returned user.
    Architecture::Task<User> updateUser(UUID userID, AdminUserUpdateRequest) override
    {
        record("updateUser " + text(userID));
        co_return user();
    }
    Architecture::Task<void> resetUserPassword(UUID userID, AdminUserPasswordResetRequest) override
    {
        record("resetUserPassword " + text(userID));
        // The co_return makes this body a coroutine; without it the function would be an ordinary
        // one that ends without returning its Task.
        co_return;
    }
    Architecture::Task<void> deleteUser(UUID userID) override
    {
        record("deleteUser " + text(userID));
        co_return;
    }
    // The returned user is a non-admin for either value of isAdmin. The requested value appears
    // only as the last word of the line, true or false.
    Architecture::Task<User> setUserAdminStatus(UUID userID, bool isAdmin) override
    {
        record("setUserAdminStatus " + text(userID) + (isAdmin ? " true" : " false"));
        co_return user(false);
    }
    // Echoes page and per into the answer's metadata, unlike the analytics pages, which use the
    // fixed metadata().
    Architecture::Task<UserSessionPage> fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per) override
    {
        record("fetchUserSessions " + text(userID) + " " + std::to_string(page) + " " + std::to_string(per));
        co_return UserSessionPage({UserSessionSummary(std::string("s1"), std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, 1, false)},
                                  UserSessionPageMetadata(page, per, 1, std::nullopt));
    }
    Architecture::Task<void> revokeAllUserSessions(UUID userID) override
    {
        record("revokeAllUserSessions " + text(userID));
        co_return;
    }
    Architecture::Task<void> revokeUserSession(UUID userID, std::string sessionID) override
    {
        record("revokeUserSession " + text(userID) + " " + sessionID);
        co_return;
    }
    Architecture::Task<LibraryScanResponse> triggerLibraryScan() override
    {
        record("triggerLibraryScan");
        // The ids differ from each other and the last two lists are empty, so a mix-up between the
        // lists is visible in a test.
        co_return LibraryScanResponse{{idOf(2), idOf(3)}, {idOf(4)}, {}, {}};
    }
    Architecture::Task<TMDBImportResponse> importTMDB(TMDBImportRequest request) override
    {
        // Only the TMDB id is written; any other content of the request leaves no trace in the
        // line.
        record("importTMDB " + std::to_string(request.tmdbID));
        co_return TMDBImportResponse{idOf(5), true, true, false};
    }
    Architecture::Task<RorAravItemsPage> fetchRorAravItems(std::int64_t page, std::int64_t per) override
    {
        record("fetchRorAravItems " + std::to_string(page) + " " + std::to_string(per));
        co_return RorAravItemsPage{{RorAravItem{.id = idOf(6)}}, {page, per, 1, std::nullopt}};
    }
    // The narrow form that the wider overloads are expected to reach. It takes at most one value
    // per filter, and each absent filter is written as a dash so the positions stay fixed.
    Architecture::Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                                   std::optional<Status> status,
                                                                   std::optional<MediaType> mediaType,
                                                                   std::optional<UUID> rorAravItemID,
                                                                   std::optional<HLSStatus> hlsStatus,
                                                                   std::optional<std::string> infoHash) override
    {
        // For page 2, size 5, failed, show, idOf(3), packaging and a two-space hash, the line
        // reads: fetchTorrentDownloads 2 5 failed show, the id text, packaging [  ]. The brackets
        // make blanks in the hash visible and keep them apart from an absent one, [-].
        record("fetchTorrentDownloads " + std::to_string(page) + " " + std::to_string(per) + " " + raw(status) + " " +
               raw(mediaType) + " " + (rorAravItemID ? text(*rorAravItemID) : "-") + " " + raw(hlsStatus) + " [" +
               infoHash.value_or("-") + "]");
        co_return jobs();
    }
    Architecture::Task<TorrentDownload> fetchTorrentDownload(UUID id) override
    {
        record("fetchTorrentDownload " + text(id));
        co_return job();
    }
    Architecture::Task<TorrentDownload> createRorAravDownload(UUID itemID) override
    {
        record("createRorAravDownload " + text(itemID));
        co_return job();
    }
    Architecture::Task<TorrentDownload> retryTorrentDownload(UUID id) override
    {
        record("retryTorrentDownload " + text(id));
        co_return job();
    }
    // Answers exactly like retryTorrentDownload; the method name in the line is what tells a
    // forced retry from a plain one.
    Architecture::Task<TorrentDownload> forceRetryTorrentDownload(UUID id) override
    {
        record("forceRetryTorrentDownload " + text(id));
        co_return job();
    }
    Architecture::Task<void> deleteTorrentDownload(UUID id) override
    {
        record("deleteTorrentDownload " + text(id));
        co_return;
    }
    Architecture::Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() override
    {
        record("fetchAutoDownloadShows");
        co_return std::vector<AutoDownloadShow>{AutoDownloadShow{.id = idOf(7), .tmdbID = 1399}};
    }
    Architecture::Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest request) override
    {
        // An absent title is written as a dash in the line, while the answer below keeps the
        // optional empty.
        record("addAutoDownloadShow " + std::to_string(request.tmdbID) + " " + request.title.value_or("-"));
        co_return AutoDownloadShow{.id = idOf(8), .tmdbID = request.tmdbID, .title = request.title};
    }
    Architecture::Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) override
    {
        record("deleteAutoDownloadShow " + std::to_string(tmdbID));
        co_return;
    }
    // Takes the same kind of number as deleteAutoDownloadShow, so the leading name is the only
    // difference between the two lines.
    Architecture::Task<void> deleteShow(std::int64_t tmdbID) override
    {
        record("deleteShow " + std::to_string(tmdbID));
        co_return;
    }
    Architecture::Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() override
    {
        record("fetchMissingReleasedEpisodes");
        co_return AdminMissingReleasedEpisodesReport{};
    }
    Architecture::Task<ShutdownStatus> prepareShutdown() override
    {
        record("prepareShutdown");
        co_return shutdown();
    }
    Architecture::Task<ShutdownStatus> fetchShutdownStatus() override
    {
        record("fetchShutdownStatus");
        co_return shutdown();
    }

    // Shared by the analytics pages and always the same: a request for page 2 with 10 per page
    // still gets the values built from 1 and 20.
    static AdminAnalyticsPageMetadata metadata() { return AdminAnalyticsPageMetadata(1, 20, 0, std::nullopt, std::nullopt); }

    Architecture::Task<AdminAnalyticsOverview> fetchAnalyticsOverview() override
    {
        record("fetchAnalyticsOverview");
        co_return AdminAnalyticsOverview(1, 1, 1, 0, 0, 0, 0, 0, std::nullopt);
    }
    Architecture::Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                                 std::optional<Date> since, std::optional<UUID> userID,
                                                                 std::optional<ActivityFilter> type) override
    {
        // The date is reduced to the word since, so a test can see that one was passed but not
        // which. User and type follow as text or a dash, as in: 1 20 - - - for a call without
        // filters.
        record("fetchAnalyticsActivity " + std::to_string(page) + " " + std::to_string(per) + " " +
               (since ? "since" : "-") + " " + (userID ? text(*userID) : "-") + " " +
               (type ? std::string(RawValueCoding::rawValue(*type)) : "-"));
        co_return AdminActivityFeed({}, metadata(), {});
    }
    // Has no parameter for a person, which is why the wider form can reach it only when none is
    // given.
    Architecture::Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t page,
                                                                                std::int64_t per) override
    {
        record("fetchAnalyticsUserSessions " + std::to_string(page) + " " + std::to_string(per));
        co_return AdminUserSessionActivityPage({}, metadata());
    }
    Architecture::Task<AdminUserSessionDetail> fetchAnalyticsUserSessionDetail(UUID sessionID, std::int64_t,
                                                                               std::int64_t,
                                                                               std::optional<double>) override
    {
        record("fetchAnalyticsUserSessionDetail " + text(sessionID));
        // Decoded from a test body instead of built by hand, so this answer also depends on the
        // decoder accepting that body. The paging and the optional number are ignored. With
        // failure set, record throws first and nothing is decoded.
        co_return adminDecoder().decode<AdminUserSessionDetail>(TestSupport::AdminAnalyticsBodies::sessionDetail(0, 0));
    }
    // Has no query parameter, so a wider call with a real search text cannot be expressed here.
    Architecture::Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t page, std::int64_t per) override
    {
        record("fetchAnalyticsUsers " + std::to_string(page) + " " + std::to_string(per));
        co_return AdminUserListPage({}, metadata());
    }
    Architecture::Task<AdminUserDetail> fetchAnalyticsUserDetail(UUID userID) override
    {
        record("fetchAnalyticsUserDetail " + text(userID));
        co_return adminDecoder().decode<AdminUserDetail>(TestSupport::AdminAnalyticsBodies::userDetail());
    }
    // Neither the user nor the paging is recorded here or in the progress, watchlist and device
    // calls that follow. Their lines are the bare method name, so tests can check that the call
    // happened but not its arguments.
    Architecture::Task<AdminUserMovieProgressPage> fetchAnalyticsUserMovieProgress(UUID, std::int64_t,
                                                                                   std::int64_t) override
    {
        record("fetchAnalyticsUserMovieProgress");
        co_return AdminUserMovieProgressPage({}, metadata());
    }
    Architecture::Task<AdminUserEpisodeProgressPage> fetchAnalyticsUserEpisodeProgress(UUID, std::int64_t,
                                                                                       std::int64_t) override
    {
        record("fetchAnalyticsUserEpisodeProgress");
        co_return AdminUserEpisodeProgressPage({}, metadata());
    }
    Architecture::Task<AdminUserWatchlistMoviesPage> fetchAnalyticsUserMovieWatchlist(UUID, std::int64_t,
                                                                                      std::int64_t) override
    {
        record("fetchAnalyticsUserMovieWatchlist");
        co_return AdminUserWatchlistMoviesPage({}, metadata());
    }
    Architecture::Task<AdminUserWatchlistShowsPage> fetchAnalyticsUserShowWatchlist(UUID, std::int64_t,
                                                                                    std::int64_t) override
    {
        record("fetchAnalyticsUserShowWatchlist");
        co_return AdminUserWatchlistShowsPage({}, metadata());
    }
    Architecture::Task<AdminUserDevicePage> fetchAnalyticsUserDevices(UUID, std::int64_t, std::int64_t) override
    {
        record("fetchAnalyticsUserDevices");
        co_return AdminUserDevicePage({}, metadata());
    }
    Architecture::Task<AdminContentMovieListPage> fetchAnalyticsContentMovies(std::int64_t, std::int64_t) override
    {
        record("fetchAnalyticsContentMovies");
        co_return AdminContentMovieListPage({}, metadata());
    }
    Architecture::Task<AdminContentMovieViewerPage> fetchAnalyticsContentMovieDetail(UUID movieID, std::int64_t,
                                                                                     std::int64_t) override
    {
        // The movie id is recorded but the paging is not; fetchAnalyticsContentShowEpisodes treats
        // its show id the same way.
        record("fetchAnalyticsContentMovieDetail " + text(movieID));
        co_return AdminContentMovieViewerPage(std::nullopt, std::nullopt, {}, metadata());
    }
    Architecture::Task<AdminContentShowListPage> fetchAnalyticsContentShows(std::int64_t, std::int64_t) override
    {
        record("fetchAnalyticsContentShows");
        co_return AdminContentShowListPage({}, metadata());
    }
    Architecture::Task<AdminContentShowEpisodesPage> fetchAnalyticsContentShowEpisodes(UUID showID, std::int64_t,
                                                                                       std::int64_t) override
    {
        record("fetchAnalyticsContentShowEpisodes " + text(showID));
        co_return AdminContentShowEpisodesPage(std::nullopt, std::nullopt, {}, metadata());
    }
    // All four filters are ignored, and the summary is empty for any of them.
    Architecture::Task<AdminErrorSummary> fetchAnalyticsErrorSummary(std::optional<Date>, std::optional<Date>,
                                                                     std::optional<std::string>,
                                                                     std::optional<UUID>) override
    {
        record("fetchAnalyticsErrorSummary");
        co_return AdminErrorSummary(0, {}, {}, {}, {});
    }
    Architecture::Task<AdminErrorEventsPage> fetchAnalyticsRecentErrors(std::int64_t, std::int64_t,
                                                                        std::optional<Date>) override
    {
        record("fetchAnalyticsRecentErrors");
        co_return AdminErrorEventsPage({}, metadata());
    }
    Architecture::Task<AdminErrorDetail> fetchAnalyticsErrorDetail(UUID errorID) override
    {
        record("fetchAnalyticsErrorDetail " + text(errorID));
        // The event carries the requested id, so a test can match answer to request; the remaining
        // fields are value-initialised.
        co_return AdminErrorDetail(AdminErrorEvent(errorID, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}),
                                   std::nullopt, std::nullopt);
    }
    Architecture::Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t per,
                                                        std::optional<std::string> locale,
                                                        std::optional<MediaRequestStatus> status,
                                                        std::optional<MediaRequestMediaType> mediaType,
                                                        std::optional<std::string> query) override
    {
        // Locale and query stand in brackets to keep blanks visible, status and media type do not.
        // Locale es, status failed, no media type and the query q with a blank on each side give:
        // fetchRequests 2 10 [es] failed - [ q ].
        record("fetchRequests " + std::to_string(page) + " " + std::to_string(per) + " [" + locale.value_or("-") + "] " +
               raw(status) + " " + (mediaType ? std::string(rawValue(*mediaType)) : "-") + " [" + query.value_or("-") +
               "]");
        co_return AdminRequestsPage{};
    }

protected:
    // Uses the same conversion as idLine, which keeps recorded ids and expected ids in one format.
    static std::string text(const UUID& id) { return AccountCoding::uuidText(id); }
    template <class E>
    static std::string raw(const std::optional<E>& value)
    {
        // Works for any enum that has a matching rawValue function. The dash for an empty optional
        // assumes that no raw value is itself a dash.
        return value ? std::string(rawValue(*value)) : std::string("-");
    }
    // Every override calls this before producing its answer. The order inside matters: both
    // vectors grow before failure is checked, so a failing call is still listed and entry n of
    // onMain belongs to entry n of calls. The vectors have no lock, so calls must not overlap on
    // different threads.
    void record(std::string call)
    {
        calls.push_back(std::move(call));
        // Asked here, inside the override's own body, so it reflects where the call really runs
        // and not where the caller started.
        onMain.push_back(Architecture::mainExecutor().isCurrent());
        if (failure) {
            // Leaves the override before its co_return, so no answer is made. The pointer is kept,
            // and the next call throws the same exception again.
            std::rethrow_exception(failure);
        }
    }
};

} // namespace Vantrel::AdminTesting
