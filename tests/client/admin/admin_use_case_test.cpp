/*
 * Runs admin use-case operations against a scripted repository and a recording logger, then checks
 * the log lines, the source attached to them and the error that comes out. The expectations sit in
 * one table whose rows pair a call with its start line, success line and failure prefix, and the
 * main tests loop over it. A scripted failure has to be placed in the repository before the call
 * is run, since the call then throws it in place of an answer. Operations that log nothing,
 * refused retries, cancellation and password handling have tests of their own. The last test
 * replaces the scripted repository with the one resolved from dependency values that hold no admin
 * keys.
 */
#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/catalog/catalog_test_support.h"
#include "client/usecases/AdminUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/account_test_support.h"
#include "client/config/NetworkErrorMapping.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using AdminTesting::idLine;
using AdminTesting::idOf;
using Architecture::AppError;
using Architecture::LogRecord;
using AdminTesting::discard;
using Architecture::Task;
using Job = TorrentDownload;
using VantrelNetwork::NetworkError;

/// Implements every operation, the ones with defaults too, recording include-failed and the
/// sets as given.
class FullAdminRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using ScriptedAdminRepository::fetchAnalyticsActivity;
    using ScriptedAdminRepository::fetchAnalyticsUserSessions;
    using ScriptedAdminRepository::fetchAnalyticsUsers;

    // The using-declarations above keep the inherited overloads callable; without them, declaring
    // this override would hide the other base functions of the same name. The 3 in the recorded
    // name is the number of parameters, so a test can tell which overload was reached.
    Task<AdminUserSessionActivityPage> fetchAnalyticsUserSessions(std::int64_t, std::int64_t,
                                                                  std::optional<UUID>) override
    {
        record("fetchAnalyticsUserSessions3");
        co_return AdminUserSessionActivityPage({}, metadata());
    }
    Task<AdminPlaybackHistoryPage> fetchPlaybackHistory(std::int64_t, std::int64_t, std::optional<double>,
                                                        std::optional<UUID>, std::optional<UUID>,
                                                        std::optional<UUID>) override
    {
        record("fetchPlaybackHistory");
        co_return AdminPlaybackHistoryPage({}, metadata());
    }
    Task<AdminUserListPage> fetchAnalyticsUsers(std::int64_t, std::int64_t, std::optional<std::string>) override
    {
        record("fetchAnalyticsUsers3");
        co_return AdminUserListPage({}, metadata());
    }
    using ScriptedAdminRepository::fetchRequests;
    using ScriptedAdminRepository::fetchTorrentDownloads;

    // Only the number of activity filters is recorded, not their values, so a set of two gives
    // "fetchAnalyticsActivitySets 2". The Sets suffix separates this form from the one taking a
    // single filter.
    Task<AdminActivityFeed> fetchAnalyticsActivity(std::int64_t, std::int64_t, std::optional<Date>, std::optional<UUID>,
                                                   std::set<ActivityFilter> types) override
    {
        record("fetchAnalyticsActivitySets " + std::to_string(types.size()));
        co_return AdminActivityFeed({}, metadata(), {});
    }
    // Records the size of the status set alone; the media types, locale and query are unnamed and
    // leave no trace in the recorded call.
    Task<AdminRequestsPage> fetchRequests(std::int64_t, std::int64_t, std::optional<std::string>,
                                          std::set<MediaRequestStatus> statuses, std::set<MediaRequestMediaType>,
                                          std::optional<std::string>) override
    {
        record("fetchRequestsSets " + std::to_string(statuses.size()));
        co_return AdminRequestsPage{};
    }
    // The requested episode ID is echoed in the returned item, while its other seven values stay
    // empty and the viewer list has no entries.
    Task<AdminContentEpisodeViewerPage> fetchAnalyticsContentEpisodeViewers(UUID episodeID, std::int64_t,
                                                                           std::int64_t) override
    {
        record("fetchAnalyticsContentEpisodeViewers");
        co_return AdminContentEpisodeViewerPage(AdminContentEpisodeListItem(episodeID, std::nullopt, std::nullopt,
                                                                            std::nullopt, std::nullopt, std::nullopt,
                                                                            std::nullopt, std::nullopt),
                                                {}, metadata());
    }

    Task<User> createUser(AdminCreateUserRequest request) override
    {
        record("createUser " + request.email);
        co_return user();
    }
    Task<ShutdownStatus> resumeShutdown() override
    {
        record("resumeShutdown");
        co_return shutdown();
    }
    // The 8 in the recorded name counts the parameters and marks the form with an explicit
    // include-failed flag. Page, size, status, media type and the flag are written out; the item
    // ID, HLS status and info hash are not, so a test comparing this text says nothing about those
    // three.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per, std::optional<Status> status,
                                                     std::optional<MediaType> mediaType, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool includeFailed) override
    {
        record("fetchTorrentDownloads8 " + std::to_string(page) + " " + std::to_string(per) + " " + raw(status) + " " +
               raw(mediaType) + (includeFailed ? " true" : " false"));
        co_return jobs();
    }
    // The overload taking sets has as many parameters as the single-value one, so it records a
    // different name, followed by the number of statuses.
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t, std::int64_t, std::set<Status> statuses,
                                                     std::set<MediaType>, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool) override
    {
        record("fetchTorrentDownloadsSets " + std::to_string(statuses.size()));
        co_return jobs();
    }
};

/// Keeps the records it builds; builds none below `minimum`.
class LevelledRecordingLogger final : public Architecture::Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    // The default minimum must let both info and error records through, because most tests compare
    // complete lists of lines.
    explicit LevelledRecordingLogger(Architecture::LogLevel minimum = Architecture::LogLevel::trace)
        : minimum_(minimum)
    {
    }

    // The minimum itself counts as enabled: with a minimum of error, an error record passes and an
    // info record does not.
    bool isEnabled(Architecture::LogLevel level) const override { return level >= minimum_; }
    // There is no level check here, so whoever logs has to ask isEnabled first. That makes the
    // counter below a measure of how many records got past that question.
    void log(Architecture::Deferred<LogRecord> record) override
    {
        // Counted before the deferred record is evaluated, so even a record whose construction
        // throws would be included.
        ++built;
        // Calling the deferred value is what builds the message text; a record that is filtered
        // out earlier never pays for it.
        records.push_back(record());
    }
    // The plain info and error entry points drop their message, so a line sent through them would
    // be absent from the records and fail the comparisons below.
    void info(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(Architecture::LogMessage, const char*, const char*, std::uint64_t) override {}

    // Flattens each record to its level label, a space and its message, such as "INFO Fetching
    // shutdown status", in the order logged. Source, metadata and trace context are left out and
    // are checked separately by expectPlainRecords.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        for (const LogRecord& record : records) {
            result.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
        }
        return result;
    }

    std::vector<LogRecord> records;
    int built = 0;

private:
    Architecture::LogLevel minimum_;
};

// One isolated set of loop, repository, logger and use case. Tests normally build a new one per
// case so that recorded calls and log lines from one case can't leak into the next.
struct World {
    CatalogTesting::MainLoop main;
    std::shared_ptr<FullAdminRepository> repository = std::make_shared<FullAdminRepository>();
    std::shared_ptr<LevelledRecordingLogger> logger = std::make_shared<LevelledRecordingLogger>();
    // Must stay declared after the repository and the logger: members are initialized in
    // declaration order, and this one is built from both.
    AdminUseCase useCase{repository, logger};

    // Drives a task to its end on the main loop and hands back its result. An exception from the
    // task comes out of this call, which is why the failure tests put it inside a try block.
    template <class T>
    T run(Task<T> task)
    {
        return main.run(std::move(task));
    }
};

// One operation with the log text it should produce. Calls return Task<void> so that operations
// with different result types fit in the same table; rows whose operation yields a value wrap it
// in discard.
struct UseCaseRow {
    // Compared exactly with the function name stored in each log record, and also used as the
    // trace label when a check fails. Several rows may share a name, since overloads and
    // forwarding calls can log under the same one.
    const char* function;
    // Takes the use case as an argument instead of capturing one, so the same row can be run
    // against a fresh World for success and again for failure.
    std::function<Task<void>(const AdminUseCase&)> call;
    /// The start line, or empty when there is none.
    std::string start;
    /// The success line, or empty when there is none.
    std::string success;
    /// The text before the error's description.
    std::string failure;
};

// Changes the email and leaves the other two fields untouched. It lives at namespace scope so that
// the capture-free lambda in the table can use it.
const AdminUserUpdateRequest update(FieldUpdate<std::string>::set("new@example.com"),
                                    FieldUpdate<std::string>::unchanged(), FieldUpdate<std::string>::unchanged());

// Builds the table anew on every call. Expected text mixes the arguments a row passes with the
// values the scripted repository answers, so changing either side means changing the matching
// strings here.
std::vector<UseCaseRow> rows()
{
    const std::string user = idLine(1);
    // This is the ID of the job the scripted repository returns. The row that creates a download
    // passes item 6 yet expects job 9 in its success line, because that line must name the created
    // job and not the requested item.
    const std::string job = idLine(9);
    // Success lines report the server's answer, not the request: the admin-status row sends true
    // but expects isAdmin=false, the value carried by the scripted user. An empty second or third
    // string means that no such line may appear.
    return {
        {"createUser(_:)", [](const AdminUseCase& u) { return discard(u.createUser({"a@b.c", "pw", std::nullopt})); },
         "", "", "Admin account creation failed: "},
        {"updateUser(userID:request:)", [](const AdminUseCase& u) { return discard(u.updateUser(idOf(1), update)); },
         "Updating admin user id=" + user, "Updated admin user email=ada@example.com", "Admin user update failed: "},
        {"resetUserPassword(userID:request:)",
         [](const AdminUseCase& u) { return u.resetUserPassword(idOf(1), {"pw"}); },
         "Resetting admin user password id=" + user, "Reset admin user password id=" + user,
         "Admin user password reset failed: "},
        {"deleteUser(userID:)", [](const AdminUseCase& u) { return u.deleteUser(idOf(1)); },
         "Deleting admin user id=" + user, "Deleted admin user id=" + user, "Admin user delete failed: "},
        {"setUserAdminStatus(userID:isAdmin:)",
         [](const AdminUseCase& u) { return discard(u.setUserAdminStatus(idOf(1), true)); },
         "Updating admin access id=" + user + " isAdmin=true",
         "Updated admin access email=ada@example.com isAdmin=false", "Admin access update failed: "},
        {"fetchUserSessions(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchUserSessions(idOf(1), 2, 10)); },
         "Fetching admin user sessions id=" + user + " page=2 per=10", "Fetched admin user sessions count=1",
         "Admin user sessions fetch failed: "},
        {"revokeAllUserSessions(userID:)", [](const AdminUseCase& u) { return u.revokeAllUserSessions(idOf(1)); },
         "Revoking all sessions for user id=" + user, "Revoked all sessions for user id=" + user,
         "Admin revoke all sessions failed: "},
        {"revokeUserSession(userID:sessionID:)",
         [](const AdminUseCase& u) { return u.revokeUserSession(idOf(1), "s-1"); },
         "Revoking session id=s-1 for user id=" + user, "Revoked session id=s-1 for user id=" + user,
         "Admin revoke session failed: "},
        {"triggerLibraryScan()", [](const AdminUseCase& u) { return discard(u.triggerLibraryScan()); },
         "Triggering library scan", "Library scan finished: created=2 updated=1", "Library scan failed: "},
        {"importTMDB(id:)", [](const AdminUseCase& u) { return discard(u.importTMDB(603)); }, "Importing TMDB id=603",
         "TMDB import completed for movieID=" + idLine(5), "TMDB import failed: "},
        {"fetchRorAravItems(page:per:)", [](const AdminUseCase& u) { return discard(u.fetchRorAravItems(1, 50)); },
         "Fetching LAT-TEAM items page=1 per=50", "Fetched LAT-TEAM items count=1", "LAT-TEAM fetch failed: "},
        {"fetchTorrentDownloads(page:per:status:mediaType:rorAravItemID:hlsStatus:infoHash:includeFailed:)",
         [](const AdminUseCase& u) {
             // The empty status is written as a typed optional to match the single-value form, not
             // the one taking sets. Empty filters must print as nil, and the explicit true must
             // reach the end of the line.
             return discard(u.fetchTorrentDownloads(1, 20, std::optional<Job::Status>(), std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, true));
         },
         "Fetching torrent downloads page=1 per=20 status=nil mediaType=nil includeFailed=true",
         "Fetched torrent downloads count=2", "Torrent downloads fetch failed: "},
        {"fetchTorrentDownloads(page:per:status:mediaType:rorAravItemID:hlsStatus:infoHash:includeFailed:)",
         [](const AdminUseCase& u) {
             // Leaves out the include-failed flag, and the expected line shows it as false. The
             // expected function name is still that of the eight-argument form, so the shorter
             // call has to log through it and must not add lines of its own.
             return discard(u.fetchTorrentDownloads(3, 10, Job::Status::failed, Job::MediaType::show, idOf(2),
                                                    Job::HLSStatus::failed, "abc"));
         },
         "Fetching torrent downloads page=3 per=10 status=failed mediaType=show includeFailed=false",
         "Fetched torrent downloads count=2", "Torrent downloads fetch failed: "},
        {"fetchTorrentDownload(id:)", [](const AdminUseCase& u) { return discard(u.fetchTorrentDownload(idOf(9))); },
         "Fetching torrent download id=" + job, "Fetched torrent download id=" + job, "Torrent download fetch failed: "},
        {"createRorAravDownload(itemID:)",
         [](const AdminUseCase& u) { return discard(u.createRorAravDownload(idOf(6))); },
         "Triggering LAT-TEAM download itemID=" + idLine(6), "LAT-TEAM download created id=" + job,
         "Failed to trigger LAT-TEAM download: "},
        {"retryTorrentDownload(id:)", [](const AdminUseCase& u) { return discard(u.retryTorrentDownload(idOf(9))); },
         "Retrying torrent download id=" + job, "Retry triggered for torrent download id=" + job,
         "Torrent download retry failed: "},
        {"forceRetryTorrentDownload(id:)",
         [](const AdminUseCase& u) { return discard(u.forceRetryTorrentDownload(idOf(9))); },
         "Force retrying torrent download id=" + job, "Force retry triggered for torrent download id=" + job,
         "Torrent download force retry failed: "},
        {"deleteTorrentDownload(id:)", [](const AdminUseCase& u) { return u.deleteTorrentDownload(idOf(9)); },
         "Deleting torrent download id=" + job, "Deleted torrent download id=" + job, "Torrent download delete failed: "},
        {"fetchAutoDownloadShows()", [](const AdminUseCase& u) { return discard(u.fetchAutoDownloadShows()); },
         "Fetching auto-download shows", "Fetched auto-download shows count=1", "Auto-download shows fetch failed: "},
        {"addAutoDownloadShow(tmdbID:title:)",
         [](const AdminUseCase& u) { return discard(u.addAutoDownloadShow(1399, "Winter")); },
         "Adding auto-download show tmdbID=1399", "Auto-download show added id=" + idLine(8),
         "Auto-download show add failed: "},
        {"deleteAutoDownloadShow(tmdbID:)", [](const AdminUseCase& u) { return u.deleteAutoDownloadShow(1399); },
         "Deleting auto-download show tmdbID=1399", "Auto-download show deleted tmdbID=1399",
         "Auto-download show delete failed: "},
        {"deleteShow(tmdbID:)", [](const AdminUseCase& u) { return u.deleteShow(1399); },
         "Deleting show by TMDB id=1399", "Show deleted tmdbID=1399", "Show delete failed: "},
        {"fetchMissingReleasedEpisodes()",
         [](const AdminUseCase& u) { return discard(u.fetchMissingReleasedEpisodes()); },
         "Fetching missing released episodes report", "", "Missing released episodes report fetch failed: "},
        {"prepareShutdown()", [](const AdminUseCase& u) { return discard(u.prepareShutdown()); },
         "Preparing server shutdown", "Shutdown prepare status accepting=false active=3", "Shutdown prepare failed: "},
        {"fetchShutdownStatus()", [](const AdminUseCase& u) { return discard(u.fetchShutdownStatus()); },
         "Fetching shutdown status", "Shutdown status accepting=false active=3", "Shutdown status fetch failed: "},
        {"resumeShutdown()", [](const AdminUseCase& u) { return discard(u.resumeShutdown()); }, "", "",
         "Shutdown resume failed: "},
        {"fetchAnalyticsOverview()", [](const AdminUseCase& u) { return discard(u.fetchAnalyticsOverview()); },
         "Fetching admin analytics overview", "", "Admin analytics overview fetch failed: "},
        {"fetchAnalyticsOverview()",
         [](const AdminUseCase& u) { return discard(const_cast<AdminUseCase&>(u)()); },
         "Fetching admin analytics overview", "", "Admin analytics overview fetch failed: "},
        {"fetchAnalyticsActivity(page:per:since:userID:type:)",
         [](const AdminUseCase& u) {
             // A single filter selects the form that logs; the form taking a set is silent and is
             // tested with the quiet operations. The user and filter passed here are not part of
             // the expected line.
             return discard(u.fetchAnalyticsActivity(2, 25, std::nullopt, idOf(1), AdminAnalyticsActivityFilter::error));
         },
         "Fetching admin analytics activity page=2 per=25", "", "Admin analytics activity fetch failed: "},
        {"fetchAnalyticsUserSessions(page:per:userID:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserSessions(1, 25, std::nullopt)); },
         "Fetching admin analytics user sessions page=1 per=25", "", "Admin analytics user sessions fetch failed: "},
        {"fetchPlaybackHistory(page:per:snapshot:userID:sessionID:appSessionID:)",
         [](const AdminUseCase& u) {
             // The snapshot and user ID are given real values to show that the line still mentions
             // only the page and the page size.
             return discard(u.fetchPlaybackHistory(1, 25, 86400.0, idOf(1), std::nullopt, std::nullopt));
         },
         "Fetching admin playback history page=1 per=25", "", "Admin playback history fetch failed: "},
        {"fetchAnalyticsUserSessionDetail(sessionID:page:per:snapshot:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserSessionDetail(idOf(7), 2, 50, 1.25)); },
         "Fetching admin analytics user session detail id=" + idLine(7) + " page=2 per=50", "",
         "Admin analytics user session detail fetch failed id=" + idLine(7) + ": "},
        {"fetchAnalyticsUsers(page:per:query:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUsers(1, 25, std::nullopt)); },
         "Fetching admin analytics users page=1 per=25", "", "Admin analytics users fetch failed: "},
        {"fetchAnalyticsUserDetail(userID:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserDetail(idOf(1))); },
         "Fetching admin analytics user detail id=" + idLine(1), "", "Admin analytics user detail fetch failed: "},
        {"fetchAnalyticsUserMovieProgress(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserMovieProgress(idOf(1), 3, 20)); },
         "Fetching admin analytics user movie progress id=" + idLine(1) + " page=3", "",
         "Admin analytics user movie progress fetch failed: "},
        {"fetchAnalyticsUserEpisodeProgress(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserEpisodeProgress(idOf(1), 3, 20)); },
         "Fetching admin analytics user episode progress id=" + idLine(1) + " page=3", "",
         "Admin analytics user episode progress fetch failed: "},
        {"fetchAnalyticsUserMovieWatchlist(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserMovieWatchlist(idOf(1), 3, 20)); },
         "Fetching admin analytics user movie watchlist id=" + idLine(1) + " page=3", "",
         "Admin analytics user movie watchlist fetch failed: "},
        {"fetchAnalyticsUserShowWatchlist(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserShowWatchlist(idOf(1), 3, 20)); },
         "Fetching admin analytics user show watchlist id=" + idLine(1) + " page=3", "",
         "Admin analytics user show watchlist fetch failed: "},
        {"fetchAnalyticsUserDevices(userID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsUserDevices(idOf(1), 3, 20)); },
         "Fetching admin analytics user devices id=" + idLine(1) + " page=3 per=20", "",
         "Admin analytics user devices fetch failed: "},
        {"fetchAnalyticsContentMovies(page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsContentMovies(1, 30)); },
         "Fetching admin analytics content movies page=1 per=30", "", "Admin analytics content movies fetch failed: "},
        {"fetchAnalyticsContentMovieDetail(movieID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsContentMovieDetail(idOf(4), 3, 30)); },
         "Fetching admin analytics content movie detail id=" + idLine(4) + " page=3", "",
         "Admin analytics content movie detail fetch failed: "},
        {"fetchAnalyticsContentShows(page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsContentShows(1, 30)); },
         "Fetching admin analytics content shows page=1 per=30", "", "Admin analytics content shows fetch failed: "},
        {"fetchAnalyticsContentShowEpisodes(showID:page:per:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsContentShowEpisodes(idOf(5), 2, 30)); },
         "Fetching admin analytics content show episodes id=" + idLine(5) + " page=2", "",
         "Admin analytics content show episodes fetch failed: "},
        {"fetchAnalyticsErrorSummary(since:until:type:userID:)",
         [](const AdminUseCase& u) {
             // The expected line is fixed text, so the error type given here must not show up in
             // it.
             return discard(u.fetchAnalyticsErrorSummary(std::nullopt, std::nullopt, "network", std::nullopt));
         },
         "Fetching admin analytics error summary", "", "Admin analytics error summary fetch failed: "},
        {"fetchAnalyticsRecentErrors(page:per:since:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsRecentErrors(1, 10, std::nullopt)); },
         "Fetching admin analytics recent errors page=1 per=10", "", "Admin analytics recent errors fetch failed: "},
        {"fetchAnalyticsErrorDetail(errorID:)",
         [](const AdminUseCase& u) { return discard(u.fetchAnalyticsErrorDetail(idOf(6))); },
         "Fetching admin analytics error detail id=" + idLine(6), "", "Admin analytics error detail fetch failed: "},
        {"fetchRequests(page:per:locale:status:mediaType:query:)",
         [](const AdminUseCase& u) {
             // With no locale the line says nil, and neither the status nor the search text is
             // printed. The next row passes "es" to cover the case where a locale is present.
             return discard(u.fetchRequests(1, 20, std::nullopt, MediaRequestStatus::pending, std::nullopt, "dune"));
         },
         "Fetching admin requests page=1 per=20 locale=nil", "", "Admin requests fetch failed: "},
        {"fetchRequests(page:per:locale:status:mediaType:query:)",
         [](const AdminUseCase& u) {
             return discard(u.fetchRequests(1, 20, "es", std::nullopt, std::nullopt, std::nullopt));
         },
         "Fetching admin requests page=1 per=20 locale=es", "", "Admin requests fetch failed: "},
    };
}

// Assembles the complete list of lines for one run. The start text gets its INFO label here, while
// the end text must bring its own, because a run may finish with either INFO or ERROR.
std::vector<std::string> expectedLines(const std::string& start, const std::string& end)
{
    std::vector<std::string> lines;
    if (!start.empty()) {
        lines.push_back("INFO " + start);
    }
    // Skipping empty text lets one helper serve every kind of row: a successful resumeShutdown
    // expects an empty list, and a failing one expects just its error line.
    if (!end.empty()) {
        lines.push_back(end);
    }
    return lines;
}

// Checks what lines() drops: that records name the public operation and the use case's source
// file, and carry no subsystem, category, trace context or metadata. An empty list passes, so
// callers compare the lines as well.
void expectPlainRecords(const std::vector<LogRecord>& records, const char* function)
{
    for (const LogRecord& record : records) {
        EXPECT_EQ(std::string(record.source.function), function);
        // Searches for the file name instead of comparing the whole path, since the leading
        // directories depend on how the build was invoked.
        EXPECT_NE(std::string(record.source.file).find("AdminUseCase.cpp"), std::string::npos);
        EXPECT_EQ(record.subsystem, std::nullopt);
        EXPECT_EQ(record.category, std::nullopt);
        EXPECT_EQ(record.traceContext, std::nullopt);
        EXPECT_TRUE(record.metadata.empty());
    }
}

// Runs each row twice, once with the scripted answer and once with a scripted failure, using
// separate worlds so that the second list of lines starts empty.
TEST(AdminUseCase, EveryOperationWritesItsLinesAndConvertsItsFailure)
{
    const AppError failure = AppError::network("server down");
    for (const UseCaseRow& row : rows()) {
        SCOPED_TRACE(row.function);
        {
            World world;
            world.run(row.call(world.useCase));
            // The INFO label is added only when a success text exists; otherwise a bare "INFO "
            // would be expected for operations that stay silent on success.
            EXPECT_EQ(world.logger->lines(), expectedLines(row.start, row.success.empty() ? "" : "INFO " + row.success));
            expectPlainRecords(world.logger->records, row.function);
            // Exactly one repository call per operation, which also catches an overload that
            // forwards to another and asks the repository itself as well.
            EXPECT_EQ(world.repository->calls.size(), 1u);
        }
        {
            World world;
            world.repository->failure = std::make_exception_ptr(failure);
            try {
                world.run(row.call(world.useCase));
                ADD_FAILURE() << "succeeded";
            } catch (const AppError& error) {
                // The failure is already an application error, so it must arrive equal to the
                // original and not wrapped a second time. An exception of another type would
                // escape this handler and fail the test.
                EXPECT_EQ(error, failure);
            }
            // The start line is still expected, since it is written before the repository is
            // asked. For the library scan the list is "INFO Triggering library scan", then "ERROR
            // Library scan failed: Network error: server down".
            EXPECT_EQ(world.logger->lines(),
                      expectedLines(row.start, "ERROR " + row.failure + "Network error: server down"));
            expectPlainRecords(world.logger->records, row.function);
        }
    }
}

TEST(AdminUseCase, TheSevenArgumentJobListAsksTheIncludeFailedFormWithFalse)
{
    World world;
    world.run(world.useCase.fetchTorrentDownloads(3, 10, Job::Status::failed, Job::MediaType::show, idOf(2),
                                                  Job::HLSStatus::failed, "abc"));
    // Comparing the whole vector proves both that the flag arrived as false and that no other
    // repository form was called on the way.
    EXPECT_EQ(world.repository->calls, std::vector<std::string>{"fetchTorrentDownloads8 3 10 failed show false"});
}

TEST(AdminUseCase, QuietOperationsWriteNothingAndStillConvert)
{
    // These operations have no log lines at all, so they can't be rows in the table, whose failure
    // check always expects an error line.
    const std::function<Task<void>(const AdminUseCase&)> quiet[] = {
        [](const AdminUseCase& u) {
            return discard(u.fetchAnalyticsActivity(1, 20, std::nullopt, std::nullopt,
                                                    std::set{AdminAnalyticsActivityFilter::movie}));
        },
        [](const AdminUseCase& u) {
            // The empty media-type set spells out its element type because there is no element to
            // deduce it from, unlike the status set beside it.
            return discard(u.fetchRequests(1, 20, std::nullopt, std::set{MediaRequestStatus::failed},
                                           std::set<MediaRequestMediaType>{}, std::nullopt));
        },
        [](const AdminUseCase& u) { return discard(u.fetchAnalyticsContentEpisodeViewers(idOf(3), 1, 20)); },
        [](const AdminUseCase& u) {
            return discard(u.fetchTorrentDownloads(1, 20, std::set{Job::Status::queued, Job::Status::failed},
                                                   std::set<Job::MediaType>{}, std::nullopt, std::nullopt,
                                                   std::nullopt, false));
        },
    };
    for (const auto& call : quiet) {
        World world;
        world.run(call(world.useCase));
        EXPECT_TRUE(world.logger->records.empty());
        // Uses a network-layer error so that conversion is visible: status 502 has to come out as
        // an AppError reading "Network error: HTTP 502". The world can be reused because the
        // successful run left no records.
        world.repository->failure = std::make_exception_ptr(NetworkError::badStatus(502, std::nullopt));
        try {
            world.run(call(world.useCase));
            ADD_FAILURE() << "succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), "Network error: HTTP 502");
        }
        EXPECT_TRUE(world.logger->records.empty());
    }
}

// Covers the one retry outcome with its own error type. A 409 becomes TorrentDownloadRetryError
// whether or not the response had a decoded body, while other failures follow the usual
// conversion.
TEST(AdminUseCase, ARetryTheServerRefusesIsUnavailableAndOtherFailuresAreConverted)
{
    const std::string job = idLine(9);
    VantrelNetwork::APIErrorPayload body;
    body.error = true;
    body.reason = "Download already running";
    struct Case {
        const char* name;
        std::exception_ptr failure;
        /// The error line, and the `AppError` text, or empty for the unavailable retry.
        std::string line;
        // Doubles as the selector for the expected exception type: empty stands for the
        // unavailable retry, and any other text is the AppError description.
        std::string thrown;
    };
    const Case cases[] = {
        {"bare 409", std::make_exception_ptr(NetworkError::badStatus(409, std::nullopt)),
         "Retry unavailable for torrent download id=" + job, ""},
        {"API 409", std::make_exception_ptr(NetworkError::api(409, body)),
         "Retry unavailable for torrent download id=" + job, ""},
        {"500", std::make_exception_ptr(NetworkError::badStatus(500, std::nullopt)),
         "Torrent download retry failed: Network error: HTTP 500", "Network error: HTTP 500"},
        {"app error", std::make_exception_ptr(AppError::validation("nope")),
         "Torrent download retry failed: Validation error: nope", "Validation error: nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.repository->failure = c.failure;
        try {
            world.run(world.useCase.retryTorrentDownload(idOf(9)));
            ADD_FAILURE() << "succeeded";
        } catch (const TorrentDownloadRetryError& error) {
            // Fails if a case that expected an AppError ends up here. The opposite mix-up is
            // caught in the next handler, where a 409 case would compare a real description with
            // an empty string.
            EXPECT_TRUE(c.thrown.empty());
            EXPECT_EQ(error, TorrentDownloadRetryError::unavailable());
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), c.thrown);
        }
        // Both kinds of failure keep the start line and add exactly one error line. For a 409 that
        // line omits the usual failure prefix and the server's reason.
        EXPECT_EQ(world.logger->lines(),
                  (std::vector<std::string>{"INFO Retrying torrent download id=" + job, "ERROR " + c.line}));
    }

    // The special treatment of 409 belongs to the plain retry alone. A forced retry given the same
    // status must throw the ordinary network error, and a TorrentDownloadRetryError would escape
    // the handler and fail the test.
    World world;
    world.repository->failure = std::make_exception_ptr(NetworkError::badStatus(409, std::nullopt));
    try {
        world.run(world.useCase.forceRetryTorrentDownload(idOf(9)));
        ADD_FAILURE() << "succeeded";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::network("HTTP 409"));
    }
}

TEST(AdminUseCase, ACancellationIsWrittenAsAnErrorAndThrownAsAnApplicationError)
{
    World world;
    world.repository->failure = std::make_exception_ptr(Architecture::CancellationError());
    try {
        world.run(world.useCase.fetchTorrentDownload(idOf(9)));
        ADD_FAILURE() << "succeeded";
    } catch (const AppError& error) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check. The text after the prefix is left open and printed if the check fails.
        EXPECT_EQ(error.description().rfind("Operation cancelled: ", 0), 0u) << error.description();
        // Built from the caught error, so the logged text and the thrown text have to agree word
        // for word.
        EXPECT_EQ(world.logger->lines().back(), "ERROR Torrent download fetch failed: " + error.description());
    }
}

TEST(AdminUseCase, ALoggerAboveInfoBuildsNoLineAndNoPasswordIsEverWritten)
{
    const std::string canary = "CANARY-secret-7731";
    // Both outcomes matter: success shows that info lines are not even built, and failure shows
    // that error lines still are, with no password in them.
    for (const bool fails : {false, true}) {
        World world;
        world.logger = std::make_shared<LevelledRecordingLogger>(Architecture::LogLevel::error);
        // Replacing the logger member does not by itself change the use case that was built with
        // the earlier one, so the use case is rebuilt too.
        world.useCase = AdminUseCase(world.repository, world.logger);
        if (fails) {
            world.repository->failure = std::make_exception_ptr(AppError::network("down"));
        }
        // All rows share this world on purpose, letting the count of built records add up over the
        // whole table. Errors are swallowed because only that count is checked.
        for (const UseCaseRow& row : rows()) {
            try {
                world.run(row.call(world.useCase));
            } catch (const AppError&) {
            }
        }
        // On failure each row builds its error line and not its start line, giving one record per
        // row. On success there are only info lines, so nothing may be built.
        EXPECT_EQ(world.logger->built, fails ? static_cast<int>(rows().size()) : 0);

        // A second world with the default minimum is needed for the password check, because the
        // error-only logger above would hide the info lines that must be searched too.
        World full;
        if (fails) {
            full.repository->failure = std::make_exception_ptr(AppError::network("down"));
        }
        try {
            full.run(full.useCase.createUser({"a@b.c", canary, "Ada"}));
        } catch (const AppError&) {
        }
        try {
            full.run(full.useCase.resetUserPassword(idOf(1), {canary}));
        } catch (const AppError&) {
        }
        // Account creation logs only when it fails, while the password reset also logs its start
        // and success, so the successful pass still has lines to search.
        for (const std::string& line : full.logger->lines()) {
            EXPECT_EQ(line.find(canary), std::string::npos) << line;
        }
    }
}

TEST(AdminDependencyKeys, ComposedValuesWithoutTheKeysRefuseEveryOperationBeforeSending)
{
    CatalogTesting::MainLoop main;
    Architecture::DependencyValues values;
    // Marks the values as composed without registering any admin keys, which is the state under
    // test. Resolving the repository must still return an object; the refusal comes later, when an
    // operation is run.
    values.markComposed();
    const std::shared_ptr<AdminRepository> repository = adminRepository(values);
    const AppError refused = AppError::network("Admin repository is unavailable.");
    // Mixes operations with different result types, including the list form that takes sets, to
    // show that the refusal does not depend on which overload is called.
    const std::function<Task<void>(AdminRepository&)> calls[] = {
        [](AdminRepository& r) { return discard(r.createUser({"a", "b", std::nullopt})); },
        [](AdminRepository& r) { return discard(r.resumeShutdown()); },
        [](AdminRepository& r) { return discard(r.fetchTorrentDownload(idOf(1))); },
        [](AdminRepository& r) {
            return discard(r.fetchTorrentDownloads(1, 2, std::set<Job::Status>{}, std::set<Job::MediaType>{},
                                                   std::nullopt, std::nullopt, std::nullopt, true));
        },
    };
    for (const auto& call : calls) {
        try {
            main.run(call(*repository));
            ADD_FAILURE() << "succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, refused);
        }
    }
    const AdminUseCase useCase = adminUseCase(values);
    // Pointer equality: resolving the repository directly and through the use case must give the
    // very same object, not two equal ones.
    EXPECT_EQ(useCase.repository(), repository);
    try {
        // The refusal has to pass through the use case unchanged, so callers see the same error
        // whether they hold the use case or the repository.
        main.run(useCase.deleteShow(1));
        ADD_FAILURE() << "succeeded";
    } catch (const AppError& error) {
        EXPECT_EQ(error, refused);
    }
}

} // namespace
} // namespace Vantrel
