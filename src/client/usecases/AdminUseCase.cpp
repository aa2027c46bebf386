/*
 * Runs the administration operations of the client by handing each one to the shared repository
 * and wrapping the call in log lines and error conversion. Most methods go through runLogged,
 * which takes the start text, the repository call, the success text and the failure prefix as
 * separate pieces. The overloads that filter by sets, and the episode viewers, use runQuietly
 * instead and write nothing. retryTorrentDownload has its own coroutine because one refusal gets
 * an error of its own. The calls capture a copy of the repository pointer and of their arguments,
 * not the use case, so a task does not depend on this object staying alive.
 */
#include "client/usecases/AdminUseCase.h"

#include "architecture/core/AppError.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "network/core/NetworkError.h"

#include <exception>
#include <source_location>
#include <type_traits>
#include <utility>

namespace Vantrel {

using Architecture::Task;
using CatalogUseCaseShape::NoStartLine;
using CatalogUseCaseShape::NoSuccessLine;

namespace {

using UUID = boost::uuids::uuid;

// The one spelling of an identifier for the lines below, so that the start and success lines of an
// operation can be matched by their id.
std::string uuidLine(const UUID& id) { return AccountCoding::uuidText(id); }
// Returns a plain C string, so it can only be added to something that is already a std::string;
// two C strings have no operator+.
const char* boolLine(bool value) { return value ? "true" : "false"; }
std::string intLine(std::int64_t value) { return std::to_string(value); }

/// A job filter as its raw value, "nil" when absent.
template <class E>
std::string filterLine(const std::optional<E>& value)
{
    // Both branches are made std::string explicitly so that the conditional has one type.
    return value ? std::string(rawValue(*value)) : std::string("nil");
}

/// One logged operation: `start` (or `NoStartLine`), the repository call, `success` built from
/// the result (or `NoSuccessLine`), and on any failure, a cancellation included, the error
/// converted to `AppError` and written after `failurePrefix` (a literal or a text maker).
template <class Start, class Call, class Success, class FailurePrefix>
auto runLogged(const UseCaseLog& log, const char* function, Start start, Call call, Success success,
            FailurePrefix failurePrefix, std::source_location where = std::source_location::current())
{
    // Brings both kinds of prefix to one callable that returns std::string. A literal passed by
    // value has decayed to const char*, so the type test below can tell it from a text maker.
    auto prefix = [failurePrefix = std::move(failurePrefix)] {
        // Has to be decided at compile time: the branch not taken is dropped, and it would not
        // compile, since a const char* cannot be called and a text maker does not turn into a
        // string.
        if constexpr (std::is_convertible_v<FailurePrefix, const char*>) {
            return std::string(failurePrefix);
        } else {
            return failurePrefix();
        }
    };
    // The location is passed on explicitly. As a default argument of runLogged it was evaluated
    // where the use case method called it, so it names that method and not this helper.
    return CatalogUseCaseShape::run(log, function, std::move(start), std::move(call), std::move(success), "",
                                    std::move(prefix), CatalogUseCaseShape::Cancellation::converted, where);
}

/// The quiet operations: no line at all, the failure converted to `AppError`.
template <class Call, class Value = typename std::invoke_result_t<Call&>::value_type>
Task<Value> runQuietly(Call call)
{
    // Keeps the failure past the end of the handler, so that the conversion and the throw happen
    // after the try block has been left.
    std::exception_ptr failure;
    try {
        // The callable is a by-value parameter and so lives in the coroutine frame; its captured
        // arguments and repository pointer stay valid until the awaited call has ended.
        co_return co_await call();
    } catch (...) {
        failure = std::current_exception();
    }
    throw convertToAppError(failure);
}

/// Whether the server refused with status 409, with or without an error body.
bool isRefusedRetry(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is found. The exception stays inside
        // this function: either handler turns it into an answer.
        std::rethrow_exception(failure);
    } catch (const VantrelNetwork::NetworkError& error) {
        // The kind is tested before the status, so the code is compared only for the two kinds of
        // error that come from a server's answer. A 409 in either kind gives true, a 500 gives
        // false.
        return (error.isBadStatus() || error.isAPI()) && error.statusCode() == 409;
    } catch (...) {
        // Other exception types, a cancellation among them, are no refusal, and the caller then
        // treats them as ordinary failures.
        return false;
    }
}

// Shared by the lines of the hand-written retry below, so that its start, success and failure are
// logged under one operation name.
constexpr const char* retryOperationName = "retryTorrentDownload(id:)";
constexpr const char* jobListOperationName =
    "fetchTorrentDownloads(page:per:status:mediaType:rorAravItemID:hlsStatus:infoHash:includeFailed:)";

} // namespace

std::string TorrentDownloadRetryError::domain() const { return "Vantrel.TorrentDownloadRetryError"; }

std::string TorrentDownloadRetryError::description() const { return "TorrentDownloadRetryError.unavailable"; }

// Both pointers are shared. The methods copy repository_ into their calls, which keeps the
// repository alive for a task that outlasts this object.
AdminUseCase::AdminUseCase(std::shared_ptr<AdminRepository> repository, std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

// People and their sessions.

Task<User> AdminUseCase::createUser(AdminCreateUserRequest request) const
{
    // With neither a start nor a success line, a created account leaves no trace in this log; only
    // a failure is written. The request is moved into the call, the one place that needs it.
    return runLogged(
        log_, "createUser(_:)", NoStartLine{},
        [repository = repository_, request = std::move(request)] { return repository->createUser(request); },
        NoSuccessLine{}, "Admin account creation failed: ");
}

Task<User> AdminUseCase::updateUser(UUID userID, AdminUserUpdateRequest request) const
{
    // The start line knows only the id, as no account has been read yet; the success line takes
    // the email from the user the repository returned, so it shows the value after the update.
    return runLogged(
        log_, "updateUser(userID:request:)", [userID] { return "Updating admin user id=" + uuidLine(userID); },
        [repository = repository_, userID, request = std::move(request)] {
            // The closure is not mutable, so the request is passed on as a const value and remains
            // owned by the closure.
            return repository->updateUser(userID, request);
        },
        [](const User& user) { return "Updated admin user email=" + user.email(); }, "Admin user update failed: ");
}

Task<void> AdminUseCase::resetUserPassword(UUID userID, AdminUserPasswordResetRequest request) const
{
    // The repository returns no value here, so the success text takes no argument and has to
    // capture the id itself. The request appears in neither text.
    return runLogged(
        log_, "resetUserPassword(userID:request:)",
        [userID] { return "Resetting admin user password id=" + uuidLine(userID); },
        [repository = repository_, userID, request = std::move(request)] {
            return repository->resetUserPassword(userID, request);
        },
        [userID] { return "Reset admin user password id=" + uuidLine(userID); }, "Admin user password reset failed: ");
}

Task<void> AdminUseCase::deleteUser(UUID userID) const
{
    // The id is captured separately by the start, the call and the success text, because each of
    // these closures is stored on its own and may run at a different time.
    return runLogged(
        log_, "deleteUser(userID:)", [userID] { return "Deleting admin user id=" + uuidLine(userID); },
        [repository = repository_, userID] { return repository->deleteUser(userID); },
        [userID] { return "Deleted admin user id=" + uuidLine(userID); }, "Admin user delete failed: ");
}

Task<User> AdminUseCase::setUserAdminStatus(UUID userID, bool isAdmin) const
{
    // The start line shows the flag that was asked for, the success line the one found in the
    // returned user. When they differ, the server did not apply the request as sent.
    return runLogged(
        log_, "setUserAdminStatus(userID:isAdmin:)",
        [userID, isAdmin] { return "Updating admin access id=" + uuidLine(userID) + " isAdmin=" + boolLine(isAdmin); },
        [repository = repository_, userID, isAdmin] { return repository->setUserAdminStatus(userID, isAdmin); },
        [](const User& user) {
            return "Updated admin access email=" + user.email() + " isAdmin=" + boolLine(user.isAdmin());
        },
        "Admin access update failed: ");
}

Task<UserSessionPage> AdminUseCase::fetchUserSessions(UUID userID, std::int64_t page, std::int64_t per) const
{
    return runLogged(
        log_, "fetchUserSessions(userID:page:per:)",
        [=] {
            return "Fetching admin user sessions id=" + uuidLine(userID) + " page=" + intLine(page) + " per=" + intLine(per);
        },
        [repository = repository_, userID, page, per] { return repository->fetchUserSessions(userID, page, per); },
        [](const UserSessionPage& sessions) {
            // Counts the entries of the returned page, not all sessions of the user: page 3 with 4
            // entries is logged as count=4 whatever page size was asked for.
            return "Fetched admin user sessions count=" + std::to_string(sessions.items().size());
        },
        "Admin user sessions fetch failed: ");
}

Task<void> AdminUseCase::revokeAllUserSessions(UUID userID) const
{
    // Acts on the user as a whole and needs no session id; revokeUserSession below is the one that
    // ends a single session.
    return runLogged(
        log_, "revokeAllUserSessions(userID:)", [userID] { return "Revoking all sessions for user id=" + uuidLine(userID); },
        [repository = repository_, userID] { return repository->revokeAllUserSessions(userID); },
        [userID] { return "Revoked all sessions for user id=" + uuidLine(userID); }, "Admin revoke all sessions failed: ");
}

Task<void> AdminUseCase::revokeUserSession(UUID userID, std::string sessionID) const
{
    // The session id is a string needed by three closures, so each holds its own copy. Moving it
    // into one of them would leave the others with a moved-from text.
    return runLogged(
        log_, "revokeUserSession(userID:sessionID:)",
        [userID, sessionID] { return "Revoking session id=" + sessionID + " for user id=" + uuidLine(userID); },
        [repository = repository_, userID, sessionID] { return repository->revokeUserSession(userID, sessionID); },
        [userID, sessionID] { return "Revoked session id=" + sessionID + " for user id=" + uuidLine(userID); },
        "Admin revoke session failed: ");
}

// Library.

Task<LibraryScanResponse> AdminUseCase::triggerLibraryScan() const
{
    // A fixed start text can be given as a plain literal; a closure is needed only where the text
    // depends on arguments.
    return runLogged(
        log_, "triggerLibraryScan()", "Triggering library scan",
        [repository = repository_] { return repository->triggerLibraryScan(); },
        [](const LibraryScanResponse& scan) {
            // Only the sizes of the two lists are logged. A scan that created 3 entries and
            // updated none reads "created=3 updated=0".
            return "Library scan finished: created=" + std::to_string(scan.created.size()) +
                   " updated=" + std::to_string(scan.updated.size());
        },
        "Library scan failed: ");
}

Task<TMDBImportResponse> AdminUseCase::importTMDB(std::int64_t id) const
{
    // Two different ids appear in the log: the start line has the TMDB number that was asked for,
    // the success line the UUID of the movie in the answer.
    return runLogged(
        log_, "importTMDB(id:)", [id] { return "Importing TMDB id=" + intLine(id); },
        [repository = repository_, id] { return repository->importTMDB(TMDBImportRequest{id}); },
        [](const TMDBImportResponse& response) {
            return "TMDB import completed for movieID=" + uuidLine(response.movieID);
        },
        "TMDB import failed: ");
}

// Release feed and acquisition jobs.

Task<RorAravItemsPage> AdminUseCase::fetchRorAravItems(std::int64_t page, std::int64_t per) const
{
    // Page and size are passed to the repository as they come, with no range check here, and the
    // success line counts the entries of the returned page only.
    return runLogged(
        log_, "fetchRorAravItems(page:per:)",
        [=] { return "Fetching LAT-TEAM items page=" + intLine(page) + " per=" + intLine(per); },
        [repository = repository_, page, per] { return repository->fetchRorAravItems(page, per); },
        [](const RorAravItemsPage& items) { return "Fetched LAT-TEAM items count=" + std::to_string(items.items.size()); },
        "LAT-TEAM fetch failed: ");
}

Task<TorrentDownloadsPage> AdminUseCase::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                               std::optional<Status> status,
                                                               std::optional<MediaType> mediaType,
                                                               std::optional<UUID> rorAravItemID,
                                                               std::optional<HLSStatus> hlsStatus,
                                                               std::optional<std::string> infoHash,
                                                               bool includeFailed) const
{
    // This is the overload that does the logged work for the single-value filters; the shorter one
    // below ends here too, so both are logged under the same full operation name.
    return runLogged(
        log_, jobListOperationName,
        [=] {
            // Only part of the filter is written: the item id, the HLS status and the info hash
            // are left out of the line. With page 1, size 20 and no filters it reads "page=1
            // per=20 status=nil mediaType=nil includeFailed=false".
            return "Fetching torrent downloads page=" + intLine(page) + " per=" + intLine(per) +
                   " status=" + filterLine(status) + " mediaType=" + filterLine(mediaType) +
                   " includeFailed=" + boolLine(includeFailed);
        },
        [=, repository = repository_] {
            // The default capture copies the filters this call uses, while the repository is
            // captured by name. Writing repository_ here instead would capture this and tie the
            // call to the life of the use case.
            return repository->fetchTorrentDownloads(page, per, status, mediaType, rorAravItemID, hlsStatus, infoHash,
                                                     includeFailed);
        },
        [](const TorrentDownloadsPage& jobs) {
            return "Fetched torrent downloads count=" + std::to_string(jobs.items.size());
        },
        "Torrent downloads fetch failed: ");
}

Task<TorrentDownloadsPage> AdminUseCase::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                               std::optional<Status> status,
                                                               std::optional<MediaType> mediaType,
                                                               std::optional<UUID> rorAravItemID,
                                                               std::optional<HLSStatus> hlsStatus,
                                                               std::optional<std::string> infoHash) const
{
    // Fixes includeFailed to false, so a caller that wants failed jobs has to use the longer
    // overload. The hash can be moved because this is its last use.
    return fetchTorrentDownloads(page, per, status, mediaType, rorAravItemID, hlsStatus, std::move(infoHash), false);
}

Task<TorrentDownloadsPage> AdminUseCase::fetchTorrentDownloads(std::int64_t page, std::int64_t per,
                                                               std::set<Status> statuses,
                                                               std::set<MediaType> mediaTypes,
                                                               std::optional<UUID> rorAravItemID,
                                                               std::optional<HLSStatus> hlsStatus,
                                                               std::optional<std::string> infoHash,
                                                               bool includeFailed) const
{
    // Several statuses and media types may be given at once. The sets are handed over as they are,
    // empty ones included, and nothing is logged; a failure still arrives as an AppError.
    return runQuietly([=, repository = repository_] {
        return repository->fetchTorrentDownloads(page, per, statuses, mediaTypes, rorAravItemID, hlsStatus, infoHash,
                                                 includeFailed);
    });
}

Task<TorrentDownload> AdminUseCase::fetchTorrentDownload(UUID id) const
{
    // The success line takes its id from the returned job and not from the argument, so the log
    // shows which job the answer really described.
    return runLogged(
        log_, "fetchTorrentDownload(id:)", [id] { return "Fetching torrent download id=" + uuidLine(id); },
        [repository = repository_, id] { return repository->fetchTorrentDownload(id); },
        [](const TorrentDownload& job) { return "Fetched torrent download id=" + uuidLine(job.id); },
        "Torrent download fetch failed: ");
}

Task<TorrentDownload> AdminUseCase::createRorAravDownload(UUID itemID) const
{
    // The argument names a feed item, while the answer is a new job with an id of its own. The
    // success line logs the job's id, which is the one the fetch, retry and delete operations
    // take.
    return runLogged(
        log_, "createRorAravDownload(itemID:)", [itemID] { return "Triggering LAT-TEAM download itemID=" + uuidLine(itemID); },
        [repository = repository_, itemID] { return repository->createRorAravDownload(itemID); },
        [](const TorrentDownload& job) { return "LAT-TEAM download created id=" + uuidLine(job.id); },
        "Failed to trigger LAT-TEAM download: ");
}

Task<TorrentDownload> AdminUseCase::retryTorrentDownload(UUID id) const
{
    // Holds its own copies: the value may go away while the retry is in flight.
    const UseCaseLog log = log_;
    // These locals are only handed on: this method is no coroutine itself and returns as soon as
    // the coroutine below has made its task.
    const std::shared_ptr<AdminRepository> repository = repository_;
    // The lambda captures nothing on purpose. The closure is a temporary that is gone after this
    // statement, and captures would go with it, while by-value parameters are kept in the
    // coroutine frame.
    return [](UseCaseLog log, std::shared_ptr<AdminRepository> repository, UUID id) -> Task<TorrentDownload> {
        log.info(retryOperationName, [id] { return "Retrying torrent download id=" + uuidLine(id); });
        std::exception_ptr failure;
        try {
            TorrentDownload job = co_await repository->retryTorrentDownload(id);
            // The id comes from the job the server returned. This line is written only after the
            // awaited call has succeeded.
            log.info(retryOperationName, [&job] { return "Retry triggered for torrent download id=" + uuidLine(job.id); });
            co_return job;
        } catch (...) {
            // Kept for the code after the handler, which has to look at the failure twice: once
            // for the 409 test and once for the conversion.
            failure = std::current_exception();
        }
        // Has to come before the general conversion. A 409 gets its own line and the dedicated
        // error, so callers can tell "cannot be retried now" from a call that failed for another
        // reason.
        if (isRefusedRetry(failure)) {
            log.error(retryOperationName, [id] { return "Retry unavailable for torrent download id=" + uuidLine(id); });
            throw TorrentDownloadRetryError::unavailable();
        }
        // Covers the remaining failures, a cancellation included: they are converted to AppError,
        // passed to the log with the prefix, and what the log call gives back is thrown.
        throw log.failure(retryOperationName, "Torrent download retry failed: ", convertToAppError(failure));
    }(log, repository, id);
}

Task<TorrentDownload> AdminUseCase::forceRetryTorrentDownload(UUID id) const
{
    // Unlike the plain retry, this one has no special case for status 409: such a refusal is
    // converted and logged like other failures, and TorrentDownloadRetryError is not thrown from
    // here.
    return runLogged(
        log_, "forceRetryTorrentDownload(id:)", [id] { return "Force retrying torrent download id=" + uuidLine(id); },
        [repository = repository_, id] { return repository->forceRetryTorrentDownload(id); },
        [](const TorrentDownload& job) { return "Force retry triggered for torrent download id=" + uuidLine(job.id); },
        "Torrent download force retry failed: ");
}

Task<void> AdminUseCase::deleteTorrentDownload(UUID id) const
{
    // Nothing comes back from the delete, so both lines repeat the id that was passed in.
    return runLogged(
        log_, "deleteTorrentDownload(id:)", [id] { return "Deleting torrent download id=" + uuidLine(id); },
        [repository = repository_, id] { return repository->deleteTorrentDownload(id); },
        [id] { return "Deleted torrent download id=" + uuidLine(id); }, "Torrent download delete failed: ");
}

// Followed shows, shows and the server.

Task<std::vector<AutoDownloadShow>> AdminUseCase::fetchAutoDownloadShows() const
{
    // The answer is a plain list with no paging, so the logged count is the full number of shows
    // received.
    return runLogged(
        log_, "fetchAutoDownloadShows()", "Fetching auto-download shows",
        [repository = repository_] { return repository->fetchAutoDownloadShows(); },
        [](const std::vector<AutoDownloadShow>& shows) {
            return "Fetched auto-download shows count=" + std::to_string(shows.size());
        },
        "Auto-download shows fetch failed: ");
}

Task<AutoDownloadShow> AdminUseCase::addAutoDownloadShow(std::int64_t tmdbID, std::optional<std::string> title) const
{
    // The start line has only the TMDB number; the optional title goes into the request but not
    // into the log.
    return runLogged(
        log_, "addAutoDownloadShow(tmdbID:title:)", [tmdbID] { return "Adding auto-download show tmdbID=" + intLine(tmdbID); },
        [repository = repository_, tmdbID, title = std::move(title)] {
            // The request is built when the call runs. The title is copied into it, because the
            // captured one is const inside a closure that is not mutable.
            return repository->addAutoDownloadShow(AutoDownloadShowRequest{tmdbID, title});
        },
        [](const AutoDownloadShow& show) { return "Auto-download show added id=" + uuidLine(show.id); },
        "Auto-download show add failed: ");
}

Task<void> AdminUseCase::deleteAutoDownloadShow(std::int64_t tmdbID) const
{
    // Followed shows are removed by their TMDB number, not by the UUID that the add operation
    // logs. The two lines of one show therefore carry different ids.
    return runLogged(
        log_, "deleteAutoDownloadShow(tmdbID:)", [tmdbID] { return "Deleting auto-download show tmdbID=" + intLine(tmdbID); },
        [repository = repository_, tmdbID] { return repository->deleteAutoDownloadShow(tmdbID); },
        [tmdbID] { return "Auto-download show deleted tmdbID=" + intLine(tmdbID); }, "Auto-download show delete failed: ");
}

Task<void> AdminUseCase::deleteShow(std::int64_t tmdbID) const
{
    // Also keyed by the TMDB number, but a separate repository operation from the removal of a
    // followed show above. The failure prefixes differ, so the two can be told apart in the log.
    return runLogged(
        log_, "deleteShow(tmdbID:)", [tmdbID] { return "Deleting show by TMDB id=" + intLine(tmdbID); },
        [repository = repository_, tmdbID] { return repository->deleteShow(tmdbID); },
        [tmdbID] { return "Show deleted tmdbID=" + intLine(tmdbID); }, "Show delete failed: ");
}

Task<AdminMissingReleasedEpisodesReport> AdminUseCase::fetchMissingReleasedEpisodes() const
{
    // Has a start line but no success line, so in the log a finished report shows only by the
    // absence of a failure line.
    return runLogged(
        log_, "fetchMissingReleasedEpisodes()", "Fetching missing released episodes report",
        [repository = repository_] { return repository->fetchMissingReleasedEpisodes(); }, NoSuccessLine{},
        "Missing released episodes report fetch failed: ");
}

namespace {

// Shared by the two shutdown operations that log their result. The lead ends with a space of its
// own: "Shutdown status " with two running jobs and no new ones accepted gives "Shutdown status
// accepting=false active=2".
std::string shutdownLine(const char* lead, const ShutdownStatus& status)
{
    // The lead becomes a std::string first, since the sum would otherwise start with two C
    // strings.
    return std::string(lead) + "accepting=" + boolLine(status.acceptingJobs) +
           " active=" + std::to_string(status.activeJobCount);
}

} // namespace

Task<ShutdownStatus> AdminUseCase::prepareShutdown() const
{
    // The returned status may still report active jobs, and the call does not wait for them here:
    // it hands back one snapshot, and fetchShutdownStatus reads a later one.
    return runLogged(
        log_, "prepareShutdown()", "Preparing server shutdown",
        [repository = repository_] { return repository->prepareShutdown(); },
        [](const ShutdownStatus& status) { return shutdownLine("Shutdown prepare status ", status); },
        "Shutdown prepare failed: ");
}

Task<ShutdownStatus> AdminUseCase::fetchShutdownStatus() const
{
    // A single read with no polling; a caller that waits for the active count to reach 0 has to
    // call it again itself.
    return runLogged(
        log_, "fetchShutdownStatus()", "Fetching shutdown status",
        [repository = repository_] { return repository->fetchShutdownStatus(); },
        [](const ShutdownStatus& status) { return shutdownLine("Shutdown status ", status); },
        "Shutdown status fetch failed: ");
}

Task<ShutdownStatus> AdminUseCase::resumeShutdown() const
{
    // Of the three shutdown operations this one writes only failures. Its status is still
    // returned, so the caller can see whether jobs are accepted again.
    return runLogged(
        log_, "resumeShutdown()", NoStartLine{}, [repository = repository_] { return repository->resumeShutdown(); },
        NoSuccessLine{}, "Shutdown resume failed: ");
}

// Analytics.

namespace {

// Begins with a space so that it can follow a text or an id directly: pageLine(2, 50) gives "
// page=2 per=50".
std::string pageLine(std::int64_t page, std::int64_t per) { return " page=" + intLine(page) + " per=" + intLine(per); }

} // namespace

Task<AdminAnalyticsOverview> AdminUseCase::fetchAnalyticsOverview() const
{
    // Takes no arguments and is also what callAsFunction at the end of the file runs, so both ways
    // in produce the same log lines.
    return runLogged(
        log_, "fetchAnalyticsOverview()", "Fetching admin analytics overview",
        [repository = repository_] { return repository->fetchAnalyticsOverview(); }, NoSuccessLine{},
        "Admin analytics overview fetch failed: ");
}

Task<AdminActivityFeed> AdminUseCase::fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                             std::optional<Date> since, std::optional<UUID> userID,
                                                             std::optional<ActivityFilter> type) const
{
    // The line has the paging only; the start date, the user and the activity type reach the
    // repository but are not logged. Two calls with different filters therefore look alike in the
    // log.
    return runLogged(
        log_, "fetchAnalyticsActivity(page:per:since:userID:type:)",
        [=] { return "Fetching admin analytics activity" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsActivity(page, per, since, userID, type); },
        NoSuccessLine{}, "Admin analytics activity fetch failed: ");
}

Task<AdminActivityFeed> AdminUseCase::fetchAnalyticsActivity(std::int64_t page, std::int64_t per,
                                                             std::optional<Date> since, std::optional<UUID> userID,
                                                             std::set<ActivityFilter> types) const
{
    // The variant for several activity types at once. It writes no line, neither at the start nor
    // on failure, so its caller is the only one who learns of an error.
    return runQuietly([=, repository = repository_] {
        return repository->fetchAnalyticsActivity(page, per, since, userID, types);
    });
}

Task<AdminUserSessionActivityPage> AdminUseCase::fetchAnalyticsUserSessions(std::int64_t page, std::int64_t per,
                                                                           std::optional<UUID> userID) const
{
    // The user is optional: without one the repository gets an empty optional. The line does not
    // show which of the two cases was asked for.
    return runLogged(
        log_, "fetchAnalyticsUserSessions(page:per:userID:)",
        [=] { return "Fetching admin analytics user sessions" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsUserSessions(page, per, userID); },
        NoSuccessLine{}, "Admin analytics user sessions fetch failed: ");
}

Task<AdminPlaybackHistoryPage> AdminUseCase::fetchPlaybackHistory(std::int64_t page, std::int64_t per,
                                                                  std::optional<double> snapshot,
                                                                  std::optional<UUID> userID,
                                                                  std::optional<UUID> sessionID,
                                                                  std::optional<UUID> appSessionID) const
{
    // The snapshot and the three ids are optional and passed through untouched. Only page and size
    // are logged, so the filter cannot be read from the log.
    return runLogged(
        log_, "fetchPlaybackHistory(page:per:snapshot:userID:sessionID:appSessionID:)",
        [=] { return "Fetching admin playback history" + pageLine(page, per); },
        [=, repository = repository_] {
            return repository->fetchPlaybackHistory(page, per, snapshot, userID, sessionID, appSessionID);
        },
        NoSuccessLine{}, "Admin playback history fetch failed: ");
}

Task<AdminUserSessionDetail> AdminUseCase::fetchAnalyticsUserSessionDetail(UUID sessionID, std::int64_t page,
                                                                           std::int64_t per,
                                                                           std::optional<double> snapshot) const
{
    // The one operation whose failure prefix is a closure, as it includes the session id.
    // runLogged sees that it does not convert to const char* and calls it when the text is needed.
    return runLogged(
        log_, "fetchAnalyticsUserSessionDetail(sessionID:page:per:snapshot:)",
        [=] { return "Fetching admin analytics user session detail id=" + uuidLine(sessionID) + pageLine(page, per); },
        [=, repository = repository_] {
            return repository->fetchAnalyticsUserSessionDetail(sessionID, page, per, snapshot);
        },
        NoSuccessLine{},
        [sessionID] { return "Admin analytics user session detail fetch failed id=" + uuidLine(sessionID) + ": "; });
}

Task<AdminUserListPage> AdminUseCase::fetchAnalyticsUsers(std::int64_t page, std::int64_t per,
                                                          std::optional<std::string> query) const
{
    // The search text is passed to the repository but does not appear in the line, which shows
    // only the paging.
    return runLogged(
        log_, "fetchAnalyticsUsers(page:per:query:)",
        [=] { return "Fetching admin analytics users" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsUsers(page, per, query); }, NoSuccessLine{},
        "Admin analytics users fetch failed: ");
}

Task<AdminUserDetail> AdminUseCase::fetchAnalyticsUserDetail(UUID userID) const
{
    // The failure prefix is a fixed text without the id; the id is found in the start line of the
    // same operation.
    return runLogged(
        log_, "fetchAnalyticsUserDetail(userID:)",
        [userID] { return "Fetching admin analytics user detail id=" + uuidLine(userID); },
        [repository = repository_, userID] { return repository->fetchAnalyticsUserDetail(userID); }, NoSuccessLine{},
        "Admin analytics user detail fetch failed: ");
}

Task<AdminUserMovieProgressPage> AdminUseCase::fetchAnalyticsUserMovieProgress(UUID userID, std::int64_t page,
                                                                               std::int64_t per) const
{
    // The line names the user and the page but not the page size, unlike the operations that use
    // pageLine.
    return runLogged(
        log_, "fetchAnalyticsUserMovieProgress(userID:page:per:)",
        [=] { return "Fetching admin analytics user movie progress id=" + uuidLine(userID) + " page=" + intLine(page); },
        [=, repository = repository_] { return repository->fetchAnalyticsUserMovieProgress(userID, page, per); },
        NoSuccessLine{}, "Admin analytics user movie progress fetch failed: ");
}

Task<AdminUserEpisodeProgressPage> AdminUseCase::fetchAnalyticsUserEpisodeProgress(UUID userID, std::int64_t page,
                                                                                   std::int64_t per) const
{
    // Same shape as the movie progress above, with its own operation name and texts, so that
    // failures of the two lists can be told apart.
    return runLogged(
        log_, "fetchAnalyticsUserEpisodeProgress(userID:page:per:)",
        [=] {
            return "Fetching admin analytics user episode progress id=" + uuidLine(userID) + " page=" + intLine(page);
        },
        [=, repository = repository_] { return repository->fetchAnalyticsUserEpisodeProgress(userID, page, per); },
        NoSuccessLine{}, "Admin analytics user episode progress fetch failed: ");
}

Task<AdminUserWatchlistMoviesPage> AdminUseCase::fetchAnalyticsUserMovieWatchlist(UUID userID, std::int64_t page,
                                                                                  std::int64_t per) const
{
    // The page size is used for the call but is not part of the line. An empty watchlist is an
    // ordinary result and is not marked in the log.
    return runLogged(
        log_, "fetchAnalyticsUserMovieWatchlist(userID:page:per:)",
        [=] {
            return "Fetching admin analytics user movie watchlist id=" + uuidLine(userID) + " page=" + intLine(page);
        },
        [=, repository = repository_] { return repository->fetchAnalyticsUserMovieWatchlist(userID, page, per); },
        NoSuccessLine{}, "Admin analytics user movie watchlist fetch failed: ");
}

Task<AdminUserWatchlistShowsPage> AdminUseCase::fetchAnalyticsUserShowWatchlist(UUID userID, std::int64_t page,
                                                                                std::int64_t per) const
{
    // Reads the shows of a watchlist; the movies come from a separate operation, so a screen with
    // both needs two calls that can fail independently.
    return runLogged(
        log_, "fetchAnalyticsUserShowWatchlist(userID:page:per:)",
        [=] {
            return "Fetching admin analytics user show watchlist id=" + uuidLine(userID) + " page=" + intLine(page);
        },
        [=, repository = repository_] { return repository->fetchAnalyticsUserShowWatchlist(userID, page, per); },
        NoSuccessLine{}, "Admin analytics user show watchlist fetch failed: ");
}

Task<AdminUserDevicePage> AdminUseCase::fetchAnalyticsUserDevices(UUID userID, std::int64_t page,
                                                                  std::int64_t per) const
{
    // The id is followed directly by pageLine, whose leading space separates the two: "id=<uuid>
    // page=1 per=20".
    return runLogged(
        log_, "fetchAnalyticsUserDevices(userID:page:per:)",
        [=] { return "Fetching admin analytics user devices id=" + uuidLine(userID) + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsUserDevices(userID, page, per); },
        NoSuccessLine{}, "Admin analytics user devices fetch failed: ");
}

Task<AdminContentMovieListPage> AdminUseCase::fetchAnalyticsContentMovies(std::int64_t page, std::int64_t per) const
{
    // Lists movies across users. The UUID of an entry is what the detail operation below takes as
    // its movie.
    return runLogged(
        log_, "fetchAnalyticsContentMovies(page:per:)",
        [=] { return "Fetching admin analytics content movies" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsContentMovies(page, per); }, NoSuccessLine{},
        "Admin analytics content movies fetch failed: ");
}

Task<AdminContentMovieViewerPage> AdminUseCase::fetchAnalyticsContentMovieDetail(UUID movieID, std::int64_t page,
                                                                                 std::int64_t per) const
{
    // The paging applies to the viewers of the one movie, not to the list of movies it was picked
    // from.
    return runLogged(
        log_, "fetchAnalyticsContentMovieDetail(movieID:page:per:)",
        [=] { return "Fetching admin analytics content movie detail id=" + uuidLine(movieID) + " page=" + intLine(page); },
        [=, repository = repository_] { return repository->fetchAnalyticsContentMovieDetail(movieID, page, per); },
        NoSuccessLine{}, "Admin analytics content movie detail fetch failed: ");
}

Task<AdminContentEpisodeViewerPage> AdminUseCase::fetchAnalyticsContentEpisodeViewers(UUID episodeID,
                                                                                     std::int64_t page,
                                                                                     std::int64_t per) const
{
    // The only single-purpose analytics read that goes through runQuietly: a failure is converted
    // to AppError but leaves no line, so it has to be reported by the caller.
    return runQuietly([=, repository = repository_] {
        return repository->fetchAnalyticsContentEpisodeViewers(episodeID, page, per);
    });
}

Task<AdminContentShowListPage> AdminUseCase::fetchAnalyticsContentShows(std::int64_t page, std::int64_t per) const
{
    // Counterpart of the movie list for shows. The range of page and size is not checked before
    // the call.
    return runLogged(
        log_, "fetchAnalyticsContentShows(page:per:)",
        [=] { return "Fetching admin analytics content shows" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsContentShows(page, per); }, NoSuccessLine{},
        "Admin analytics content shows fetch failed: ");
}

Task<AdminContentShowEpisodesPage> AdminUseCase::fetchAnalyticsContentShowEpisodes(UUID showID, std::int64_t page,
                                                                                   std::int64_t per) const
{
    // The middle step between the list of shows and the viewers of one episode: it takes a show's
    // id, and its paging runs over the episodes of that show.
    return runLogged(
        log_, "fetchAnalyticsContentShowEpisodes(showID:page:per:)",
        [=] { return "Fetching admin analytics content show episodes id=" + uuidLine(showID) + " page=" + intLine(page); },
        [=, repository = repository_] { return repository->fetchAnalyticsContentShowEpisodes(showID, page, per); },
        NoSuccessLine{}, "Admin analytics content show episodes fetch failed: ");
}

Task<AdminErrorSummary> AdminUseCase::fetchAnalyticsErrorSummary(std::optional<Date> since, std::optional<Date> until,
                                                                 std::optional<std::string> type,
                                                                 std::optional<UUID> userID) const
{
    // The start text is fixed, so the log does not show the period, type or user of the query.
    // Both ends of the period are optional and their order is not checked here.
    return runLogged(
        log_, "fetchAnalyticsErrorSummary(since:until:type:userID:)", "Fetching admin analytics error summary",
        [=, repository = repository_] { return repository->fetchAnalyticsErrorSummary(since, until, type, userID); },
        NoSuccessLine{}, "Admin analytics error summary fetch failed: ");
}

Task<AdminErrorEventsPage> AdminUseCase::fetchAnalyticsRecentErrors(std::int64_t page, std::int64_t per,
                                                                    std::optional<Date> since) const
{
    // Takes only a lower limit in time, which is optional; the line shows the paging but not that
    // limit.
    return runLogged(
        log_, "fetchAnalyticsRecentErrors(page:per:since:)",
        [=] { return "Fetching admin analytics recent errors" + pageLine(page, per); },
        [=, repository = repository_] { return repository->fetchAnalyticsRecentErrors(page, per, since); },
        NoSuccessLine{}, "Admin analytics recent errors fetch failed: ");
}

Task<AdminErrorDetail> AdminUseCase::fetchAnalyticsErrorDetail(UUID errorID) const
{
    // The argument is the id of one error event and not of a user or session. It is logged at the
    // start, while the failure line has a fixed prefix.
    return runLogged(
        log_, "fetchAnalyticsErrorDetail(errorID:)",
        [errorID] { return "Fetching admin analytics error detail id=" + uuidLine(errorID); },
        [repository = repository_, errorID] { return repository->fetchAnalyticsErrorDetail(errorID); },
        NoSuccessLine{}, "Admin analytics error detail fetch failed: ");
}

// Media requests.

Task<AdminRequestsPage> AdminUseCase::fetchRequests(std::int64_t page, std::int64_t per,
                                                    std::optional<std::string> locale,
                                                    std::optional<MediaRequestStatus> status,
                                                    std::optional<MediaRequestMediaType> mediaType,
                                                    std::optional<std::string> query) const
{
    // The locale is the only filter in the line, written as "nil" when absent: "page=1 per=20
    // locale=nil". Status, media type and search text are passed on without being logged.
    return runLogged(
        log_, "fetchRequests(page:per:locale:status:mediaType:query:)",
        [=] { return "Fetching admin requests" + pageLine(page, per) + " locale=" + locale.value_or("nil"); },
        [=, repository = repository_] {
            return repository->fetchRequests(page, per, locale, status, mediaType, query);
        },
        NoSuccessLine{}, "Admin requests fetch failed: ");
}

Task<AdminRequestsPage> AdminUseCase::fetchRequests(std::int64_t page, std::int64_t per,
                                                    std::optional<std::string> locale,
                                                    std::set<MediaRequestStatus> statuses,
                                                    std::set<MediaRequestMediaType> mediaTypes,
                                                    std::optional<std::string> query) const
{
    // The variant for several statuses and media types. It returns the same page type as the
    // overload above, but neither its use nor its failure is written to the log.
    return runQuietly([=, repository = repository_] {
        return repository->fetchRequests(page, per, locale, statuses, mediaTypes, query);
    });
}

// The empty tuple stands for "no arguments", so generic code that calls a use case with one
// argument pack can run this class too; it gets the analytics overview.
Task<AdminAnalyticsOverview> AdminUseCase::callAsFunction(std::tuple<>) { return fetchAnalyticsOverview(); }

} // namespace Vantrel
