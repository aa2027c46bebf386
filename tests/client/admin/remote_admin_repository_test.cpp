/*
 * Drives the remote admin repository against a loopback HTTP server and checks what goes over the
 * wire, what comes back and which errors surface. The first tests build request objects directly
 * and compare their query parameters, with no server involved. The later ones run repository calls
 * through a main loop, then read the server's log of recorded requests, so a call must finish
 * before its request is looked up. Data is put straight into the fake admin server, which leaves
 * that log holding just the traffic the repository caused. Replies scripted on a method and path
 * stand in for failures, sparse answers and redirects.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteAdminRepository.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/retry/RetryPolicy.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using AdminTesting::discard;
using Architecture::AppError;
using Architecture::Task;
using Job = TorrentDownload;
using Requests = RemoteAdminRequests;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::QueryParameters;

// The parse result is dereferenced without a check, so pass only well-formed UUID text, such as
// the ids the fake admin server hands out.
boost::uuids::uuid uuid(const std::string& text) { return *AccountCoding::parseUUID(text); }

// The repository is handed this snake-case encoder, yet most expected bodies below keep names such
// as newPassword and tmdbID. Of the bodies checked here, the TMDB import is the one in snake case,
// with tmdb_id. A change to which encoder a request uses therefore shows up as a body mismatch.
VantrelNetwork::JSONEncoder snakeCaseEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
}

// Members are built in declaration order, and the order matters: admin attaches to api.server, and
// repository takes its client from api. The access lambda captures this, so an AdminWorld must
// stay where it was created and not be copied or moved.
struct AdminWorld {
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    CatalogTesting::MainLoop main;
    // The lambda given to the repository reads this flag when it is called, not when the
    // repository is built, so a test can withdraw access simply by setting it to false after
    // construction.
    bool allowed = true;
    RemoteAdminRepository repository{api.authenticatedClient(), snakeCaseEncoder(), AccountTesting::snakeCaseDecoder(),
                                     UserPublicDTOMapper(), [this] { return allowed; }};

    // This is the token the signed-in client sends; the request table below expects it back as
    // "Bearer stored-active".
    AdminWorld() { admin.allowAdministratorToken("stored-active"); }

    // Drives the task on the main loop and returns its result. An exception from the task comes
    // out of this call, which is what the try blocks in the tests rely on.
    template <class T>
    T run(Task<T> task)
    {
        return main.run(std::move(task));
    }

    /// The one request of this method and path (fails the test when there is not exactly one).
    RecordedRequest request(const std::string& method, const std::string& path) const
    {
        std::vector<RecordedRequest> matching;
        for (const RecordedRequest& request : api.server.requests()) {
            if (request.method == method && request.path == path) {
                matching.push_back(request);
            }
        }
        // A non-fatal expectation is used because the fatal ASSERT form cannot appear in a
        // function that returns a value. The test thus carries on after a mismatch, and the next
        // line must cope with an empty list.
        EXPECT_EQ(matching.size(), 1u) << method << " " << path;
        return matching.empty() ? RecordedRequest{} : matching.front();
    }
};

// Pins down when a filter becomes a query key and when it is left out. The rules differ between
// requests, so each expectation holds for its own request type and should not be carried over to
// another.
TEST(RemoteAdminRequests, QueriesFollowTheirRules)
{
    using VantrelNetwork::QueryParameters;
    // Fixes page 1 and size 20 and leaves the item id slot, the fifth argument, empty; that filter
    // gets its own check further down.
    const auto jobs = [](std::optional<Job::Status> status, std::optional<Job::MediaType> mediaType,
                         std::optional<Job::HLSStatus> hls, std::optional<std::string> infoHash, bool includeFailed,
                         std::set<Job::Status> statuses = {}, std::set<Job::MediaType> mediaTypes = {}) {
        return Requests::GetTorrentDownloadsRequest(1, 20, status, mediaType, std::nullopt, hls, infoHash,
                                                    includeFailed, statuses, mediaTypes)
            .queryParameters();
    };
    // includeFailed belongs to the base because it is written even when false, unlike the optional
    // filters, which vanish when unset.
    const QueryParameters base{{"page", "1"}, {"per", "20"}, {"includeFailed", "false"}};
    // Adds keys to a copy of base, or replaces them. Assigning through the index is what lets
    // includeFailed change from "false" to "true" instead of keeping its first value.
    const auto with = [&](QueryParameters more) {
        QueryParameters query = base;
        for (auto& [key, value] : more) {
            query[key] = value;
        }
        return query;
    };
    EXPECT_EQ(jobs(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false), base);
    EXPECT_EQ(jobs(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true), with({{"includeFailed", "true"}}));
    // A single filter set to unknown is dropped, and so is an empty info hash, so this query
    // equals the one with no filters.
    EXPECT_EQ(jobs(Job::Status::unknown, Job::MediaType::unknown, Job::HLSStatus::unknown, "", false), base);
    // Only the empty info hash counts as absent: two spaces are sent exactly as given, neither
    // trimmed nor dropped.
    EXPECT_EQ(jobs(Job::Status::cancelled, Job::MediaType::show, Job::HLSStatus::packaging, "  ", false),
              with({{"status", "cancelled"}, {"mediaType", "show"}, {"hlsStatus", "packaging"}, {"infoHash", "  "}}));
    // Sets follow another rule than single values: unknown is written here. The values are joined
    // by commas in alphabetical order, so queued, failed, unknown becomes "failed,queued,unknown",
    // and they go under the plural keys.
    EXPECT_EQ(jobs(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                   {Job::Status::queued, Job::Status::failed, Job::Status::unknown},
                   {Job::MediaType::show, Job::MediaType::movie}),
              with({{"statuses", "failed,queued,unknown"}, {"mediaTypes", "movie,show"}}));
    EXPECT_EQ(Requests::GetTorrentDownloadsRequest(1, 20, std::nullopt, std::nullopt, AdminTesting::idOf(0xEF),
                                                   std::nullopt, std::nullopt, false)
                  .queryParameters(),
              with({{"rorAravItemID", AdminTesting::idLine(0xEF)}}));

    // This listing names its page size limit rather than per. An empty locale, an unknown status
    // and a search text of blanks all disappear, leaving the page keys and mediaType.
    EXPECT_EQ(Requests::GetAdminRequestsRequest(2, 20, "", MediaRequestStatus::unknown, MediaRequestMediaType::show,
                                                "   ")
                  .queryParameters(),
              (QueryParameters{{"page", "2"}, {"limit", "20"}, {"mediaType", "show"}}));
    // Blanks decide only whether the search text is sent, not how: " dune " keeps its outer
    // spaces. The empty media type set at the end adds no mediaTypes key.
    EXPECT_EQ(Requests::GetAdminRequestsRequest(1, 5, "es", std::nullopt, std::nullopt, " dune ",
                                                {MediaRequestStatus::failed, MediaRequestStatus::available,
                                                 MediaRequestStatus::unknown},
                                                {})
                  .queryParameters(),
              (QueryParameters{{"page", "1"},
                               {"limit", "5"},
                               {"locale", "es"},
                               {"query", " dune "},
                               {"statuses", "available,failed,unknown"}}));
    // Page 0 goes out as "0"; the request does not raise it to 1.
    EXPECT_EQ(Requests::GetAdminUserSessionsRequest(AdminTesting::idOf(1), 0, 10).queryParameters(),
              (QueryParameters{{"page", "0"}, {"per", "10"}}));
}

// Covers the analytics queries, whose dates are written as whole seconds while snapshots keep
// their fraction, and whose text filters have blank rules of their own.
TEST(RemoteAdminRequests, AnalyticsQueriesWriteDatesSnapshotsAndTypesByTheirRules)
{
    using Filter = AdminAnalyticsActivityFilter;
    // Goes through a double-based duration so that fractions reach the Date. Casting straight from
    // whole seconds would lose the .9 and .5 that the rounding checks need.
    const auto at = [](double seconds) {
        return VantrelNetwork::Date(std::chrono::duration_cast<VantrelNetwork::Date::duration>(
            std::chrono::duration<double>(seconds)));
    };
    // Dates are cut toward zero, not rounded and not floored: 1.9 gives "1", and -1.5 gives "-1"
    // where flooring would give "-2".
    EXPECT_EQ(Requests::secondsText(at(1.9)), "1");
    EXPECT_EQ(Requests::secondsText(at(-1.5)), "-1");
    // A whole snapshot still carries a decimal part, so 86400 becomes "86400.0". It is passed as a
    // number and must not go through the whole-second date text.
    EXPECT_EQ(Requests::snapshotText(86400), "86400.0");
    EXPECT_EQ(Requests::snapshotText(1.25), "1.25");
    // A single activity filter uses the key type and the wire spelling live_tv, while a set uses
    // types, as the next check shows.
    EXPECT_EQ(Requests::GetAdminAnalyticsActivityRequest(1, 20, at(1.9), AdminTesting::idOf(1), Filter::liveTV)
                  .queryParameters(),
              (QueryParameters{{"page", "1"}, {"per", "20"}, {"since", "1"}, {"userID", AdminTesting::idLine(1)},
                               {"type", "live_tv"}}));
    // The list is alphabetical by wire text, not in the order given: movie is passed first and
    // comes out last.
    EXPECT_EQ(Requests::GetAdminAnalyticsActivityRequest(
                  1, 20, std::nullopt, std::nullopt, std::nullopt,
                  {Filter::movie, Filter::episode, Filter::liveTV, Filter::download, Filter::error})
                  .queryParameters(),
              (QueryParameters{{"page", "1"}, {"per", "20"}, {"types", "download,episode,error,live_tv,movie"}}));
    // Text made up only of spaces and newlines counts as no search at all, so the query key is
    // missing.
    EXPECT_EQ(Requests::GetAdminAnalyticsUsersRequest(1, 25, std::string(" \n ")).queryParameters(),
              (QueryParameters{{"page", "1"}, {"per", "25"}}));
    // Here the search text is trimmed before sending, "  ada \n" to "ada", whereas the admin
    // requests listing above keeps the outer spaces.
    EXPECT_EQ(Requests::GetAdminAnalyticsUsersRequest(1, 25, std::string("  ada \n")).queryParameters(),
              (QueryParameters{{"page", "1"}, {"per", "25"}, {"query", "ada"}}));
    EXPECT_EQ(Requests::GetAdminPlaybackHistoryRequest(1, 25, std::nullopt, std::nullopt, std::nullopt, std::nullopt)
                  .queryParameters(),
              (QueryParameters{{"page", "1"}, {"per", "25"}}));
    // Three different ids are used so that swapping the user, playback session and app session
    // arguments would be caught by the keys they land under.
    EXPECT_EQ(Requests::GetAdminPlaybackHistoryRequest(1, 25, 86400.0, AdminTesting::idOf(1), AdminTesting::idOf(2),
                                                       AdminTesting::idOf(3))
                  .queryParameters(),
              (QueryParameters{{"page", "1"},
                               {"per", "25"},
                               {"snapshot", "86400.0"},
                               {"userID", AdminTesting::idLine(1)},
                               {"sessionID", AdminTesting::idLine(2)},
                               {"appSessionID", AdminTesting::idLine(3)}}));
    EXPECT_EQ(Requests::GetAdminAnalyticsUserSessionDetailRequest(AdminTesting::idOf(4), 2, 50, 1.25).queryParameters(),
              (QueryParameters{{"page", "2"}, {"per", "50"}, {"snapshot", "1.25"}}));
    // With no filter set the request reports no parameters at all, an empty optional rather than
    // an empty map; code that reads the result must allow for that.
    EXPECT_EQ(Requests::GetAdminAnalyticsErrorSummaryRequest(std::nullopt, std::nullopt, std::nullopt, std::nullopt)
                  .queryParameters(),
              std::nullopt);
    // An empty type is dropped while the user id beside it stays.
    EXPECT_EQ(Requests::GetAdminAnalyticsErrorSummaryRequest(std::nullopt, std::nullopt, "", AdminTesting::idOf(2))
                  .queryParameters(),
              (QueryParameters{{"userID", AdminTesting::idLine(2)}}));
    // A type made of blanks is sent untouched, so this filter is not trimmed. The since value also
    // repeats the cut toward zero, from -1.5 to "-1".
    EXPECT_EQ(Requests::GetAdminAnalyticsErrorSummaryRequest(at(-1.5), at(10), "  ", std::nullopt).queryParameters(),
              (QueryParameters{{"since", "-1"}, {"until", "10"}, {"type", "  "}}));
}

// Runs one table of repository calls and compares method, path, raw query, body and headers with
// what the server recorded. A new operation can be covered by adding a row, provided its method
// and path pair is not already in the table.
TEST(RemoteAdminRepository, EveryOperationSendsItsRequest)
{
    AdminWorld world;
    const std::string person = world.admin.addPerson("ada@example.com", false);
    world.admin.addSession(person, "s1");
    const std::string job = world.admin.addJob("failed");
    const std::string item = world.admin.addFeedItem("Release");
    const std::string personPath = "/api/admin/users/" + person;
    const std::string jobPath = "/api/admin/torrent-downloads/" + job;
    RemoteAdminRepository& r = world.repository;
    // Shows the field states side by side: a new email is written, the display name is set to
    // nothing and so goes out as null, and the unchanged third field does not appear in the body.
    const AdminUserUpdateRequest update(FieldUpdate<std::string>::set("new@example.com"),
                                        FieldUpdate<std::string>::set(std::nullopt),
                                        FieldUpdate<std::string>::unchanged());
    struct Row {
        // Holds a function rather than a task, so a request starts when the loop reaches its row
        // and not while the table is being built.
        std::function<Task<void>()> call;
        const char* method;
        std::string path;
        // Compared as sent, before any decoding: the keys are in alphabetical order and a space is
        // written as %20, as in query=%20q%20 in the last row.
        std::string rawQuery;
        std::string body;
    };
    // The rows share one fake server that keeps state, and they run from top to bottom. Those that
    // act on the person or the job therefore come before the row that deletes it, and the show is
    // followed before it is unfollowed.
    const Row rows[] = {
        {[&] { return discard(r.fetchUserSessions(uuid(person), 1, 20)); }, "GET", personPath + "/sessions",
         "page=1&per=20", ""},
        {[&] { return discard(r.updateUser(uuid(person), update)); }, "PATCH", personPath, "",
         R"({"displayName":null,"email":"new@example.com"})"},
        {[&] { return discard(r.setUserAdminStatus(uuid(person), false)); }, "PATCH", personPath + "/admin", "",
         R"({"isAdmin":false})"},
        {[&] { return r.resetUserPassword(uuid(person), {"n3w-pass"}); }, "POST", personPath + "/password/reset", "",
         R"({"newPassword":"n3w-pass"})"},
        {[&] { return r.revokeUserSession(uuid(person), "s1"); }, "DELETE", personPath + "/sessions/s1", "", ""},
        {[&] { return r.revokeAllUserSessions(uuid(person)); }, "DELETE", personPath + "/sessions", "", ""},
        {[&] { return r.deleteUser(uuid(person)); }, "DELETE", personPath, "", ""},
        {[&] { return discard(r.createUser({"bo@example.com", "pw", std::nullopt})); }, "POST", "/api/admin/users", "",
         R"({"email":"bo@example.com","password":"pw"})"},
        {[&] { return discard(r.triggerLibraryScan()); }, "POST", "/api/admin/movies/scan", "", ""},
        {[&] { return discard(r.importTMDB({603})); }, "POST", "/api/admin/movies/tmdb-import", "",
         R"({"tmdb_id":603})"},
        {[&] { return discard(r.fetchRorAravItems(1, 50)); }, "GET", "/api/admin/rorarav/items", "page=1&per=50", ""},
        {[&] {
             // The call leaves includeFailed out, and the row expects it to be sent as false all
             // the same.
             return discard(r.fetchTorrentDownloads(1, 20, std::optional<Job::Status>(), std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt));
         },
         "GET", "/api/admin/torrent-downloads", "includeFailed=false&page=1&per=20", ""},
        {[&] { return discard(r.fetchTorrentDownload(uuid(job))); }, "GET", jobPath, "", ""},
        {[&] { return discard(r.forceRetryTorrentDownload(uuid(job))); }, "POST", jobPath + "/force-retry", "", ""},
        {[&] { return discard(r.retryTorrentDownload(uuid(job))); }, "POST", jobPath + "/retry", "", ""},
        {[&] { return r.deleteTorrentDownload(uuid(job)); }, "DELETE", jobPath, "", ""},
        {[&] { return discard(r.createRorAravDownload(uuid(item))); }, "POST", "/api/rorarav/items/" + item + "/download",
         "", ""},
        {[&] { return discard(r.addAutoDownloadShow({1399, std::nullopt})); }, "POST",
         "/api/admin/auto-downloads/shows", "", R"({"tmdbID":1399})"},
        {[&] { return discard(r.fetchAutoDownloadShows()); }, "GET", "/api/admin/auto-downloads/shows", "", ""},
        {[&] { return r.deleteAutoDownloadShow(1399); }, "DELETE", "/api/admin/auto-downloads/shows/1399", "", ""},
        {[&] { return r.deleteShow(1399); }, "DELETE", "/api/admin/shows/tmdb/1399", "", ""},
        {[&] { return discard(r.fetchMissingReleasedEpisodes()); }, "GET", "/api/admin/shows/missing-released-episodes",
         "", ""},
        {[&] { return discard(r.prepareShutdown()); }, "POST", "/api/admin/shutdown/prepare", "", ""},
        {[&] { return discard(r.fetchShutdownStatus()); }, "GET", "/api/admin/shutdown/status", "", ""},
        {[&] { return discard(r.resumeShutdown()); }, "POST", "/api/admin/shutdown/resume", "", ""},
        {[&] { return discard(r.fetchRequests(2, 10, "es", MediaRequestStatus::failed, MediaRequestMediaType::movie,
                                              " q ")); },
         "GET", "/api/admin/requests", "limit=10&locale=es&mediaType=movie&page=2&query=%20q%20&status=failed", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.path);
        world.run(row.call());
        // The lookup covers the whole log so far and demands exactly one match, so a row that sent
        // its request twice would fail here.
        const RecordedRequest sent = world.request(row.method, row.path);
        EXPECT_EQ(sent.rawQuery, row.rawQuery);
        EXPECT_EQ(sent.body, row.body);
        EXPECT_EQ(sent.header("Accept"), "application/json");
        EXPECT_EQ(sent.header("Authorization"), "Bearer stored-active");
    }
    // Show 1399 was added to the auto-downloads and then removed, so nothing is followed any more.
    // The separate library deletion is recorded in its own list, which shows that the two delete
    // calls reach different endpoints.
    EXPECT_EQ(world.admin.followedShows(), std::vector<std::int64_t>{});
    EXPECT_EQ(world.admin.deletedShows(), std::vector<std::int64_t>{1399});
}

// Checks the path and query of the analytics reads. The decoded values are thrown away, so
// decoding is tested by the call returning without an exception.
TEST(RemoteAdminRepository, EveryAnalyticsOperationAsksItsPathAndDecodesTheAnswer)
{
    AdminWorld world;
    RemoteAdminRepository& r = world.repository;
    // No record is created for this id; it serves wherever a user, session, movie, show, episode
    // or error id is needed, and the fake server still has to answer with something that decodes.
    const auto id = AdminTesting::idOf(0xAB);
    const std::string idText = AdminTesting::idLine(0xAB);
    const std::string base = "/api/admin/analytics";
    // Has no method column because the analytics operations in this table are all reads, and the
    // count below looks for GET alone.
    struct Row {
        std::function<Task<void>()> call;
        std::string path;
        std::string rawQuery;
    };
    const Row rows[] = {
        {[&] { return discard(r.fetchAnalyticsOverview()); }, base + "/overview", ""},
        {[&] {
             // The empty filter is typed as an optional single activity type, while the next row
             // passes a set. With nothing chosen, neither type nor types is sent.
             return discard(r.fetchAnalyticsActivity(1, 20, std::nullopt, std::nullopt,
                                                     std::optional<AdminAnalyticsActivityFilter>()));
         },
         base + "/activity", "page=1&per=20"},
        {[&] {
             // Checks the set form over the wire: movie, error and liveTV arrive as
             // types=error,live_tv,movie, with the commas left unescaped.
             return discard(r.fetchAnalyticsActivity(1, 20, std::nullopt, std::nullopt,
                                                     std::set{AdminAnalyticsActivityFilter::movie,
                                                              AdminAnalyticsActivityFilter::error,
                                                              AdminAnalyticsActivityFilter::liveTV}));
         },
         base + "/activity", "page=1&per=20&types=error,live_tv,movie"},
        {[&] { return discard(r.fetchAnalyticsUserSessions(1, 20)); }, base + "/sessions", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUserSessions(1, 20, id)); }, base + "/sessions",
         "page=1&per=20&userID=" + idText},
        {[&] { return discard(r.fetchPlaybackHistory(1, 20, 1.25, std::nullopt, id, std::nullopt)); },
         base + "/playbacks", "page=1&per=20&sessionID=" + idText + "&snapshot=1.25"},
        {[&] { return discard(r.fetchAnalyticsUserSessionDetail(id, 1, 20, std::nullopt)); },
         base + "/sessions/" + idText, "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUsers(1, 20)); }, base + "/users", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUsers(1, 20, std::optional<std::string>(" ada "))); }, base + "/users",
         "page=1&per=20&query=ada"},
        {[&] { return discard(r.fetchAnalyticsUserDetail(id)); }, base + "/users/" + idText, ""},
        {[&] { return discard(r.fetchAnalyticsUserMovieProgress(id, 1, 20)); },
         base + "/users/" + idText + "/progress/movies", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUserEpisodeProgress(id, 1, 20)); },
         base + "/users/" + idText + "/progress/episodes", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUserMovieWatchlist(id, 1, 20)); },
         base + "/users/" + idText + "/watchlist/movies", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUserShowWatchlist(id, 1, 20)); },
         base + "/users/" + idText + "/watchlist/shows", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsUserDevices(id, 1, 20)); }, base + "/users/" + idText + "/devices",
         "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsContentMovies(1, 20)); }, base + "/content/movies", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsContentMovieDetail(id, 1, 20)); }, base + "/content/movies/" + idText,
         "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsContentEpisodeViewers(id, 1, 20)); },
         base + "/content/episodes/" + idText + "/viewers", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsContentShows(1, 20)); }, base + "/content/shows", "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsContentShowEpisodes(id, 1, 20)); },
         base + "/content/shows/" + idText + "/episodes", "page=1&per=20"},
        {[&] {
             return discard(r.fetchAnalyticsErrorSummary(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
         },
         base + "/errors", ""},
        {[&] { return discard(r.fetchAnalyticsRecentErrors(1, 20, std::nullopt)); }, base + "/errors/recent",
         "page=1&per=20"},
        {[&] { return discard(r.fetchAnalyticsErrorDetail(id)); }, base + "/errors/" + idText, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path + "?" + row.rawQuery);
        // Matches on the query as well as the path because some paths appear in more than one row,
        // such as /activity with and without types. AdminWorld::request would fail on those, as it
        // wants a single match per path.
        const auto matching = [&] {
            std::size_t count = 0;
            for (const RecordedRequest& request : world.api.server.requests()) {
                // The comparison is a bool that adds 1 or 0 to the count.
                count += request.method == "GET" && request.path == row.path && request.rawQuery == row.rawQuery;
            }
            return count;
        };
        const std::size_t before = matching();
        world.run(row.call());
        // Comparing with the count taken before the call proves that this row sent exactly one
        // request, whatever earlier rows have left in the log.
        EXPECT_EQ(matching(), before + 1);
    }
}

// Checks bodies at two levels: first the update request encoded on its own, then two requests as
// the server received them, this time with their optional fields filled in.
TEST(RemoteAdminRepository, BodiesKeepTheirFieldNamesAndTheUpdateWritesEachFieldByItsState)
{
    // Encodes the body without a server or a repository. The body is dereferenced unchecked, so
    // the request must have one even when no field changes.
    const auto bodyOf = [](const AdminUserUpdateRequest& update) {
        const Requests::UpdateAdminUserRequest request(AdminTesting::idOf(1), update);
        return Requests::fieldNameEncoder().encode(*request.body()).bytes();
    };
    using Update = FieldUpdate<std::string>;
    // Three unchanged fields still produce an object, "{}", not a missing body.
    EXPECT_EQ(bodyOf(AdminUserUpdateRequest(Update::unchanged(), Update::unchanged(), Update::unchanged())), "{}");
    // Setting a field to nothing writes null, while leaving it unchanged omits the key. The two
    // must stay distinct, or an update of one field would also clear the others.
    EXPECT_EQ(bodyOf(AdminUserUpdateRequest(Update::set("a@b.c"), Update::unchanged(), Update::set(std::nullopt))),
              R"({"email":"a@b.c","profileImageURL":null})");
    EXPECT_EQ(bodyOf(AdminUserUpdateRequest(Update::unchanged(), Update::set("Ada"), Update::set("/p.png"))),
              R"({"displayName":"Ada","profileImageURL":"/p.png"})");

    AdminWorld world;
    world.run(world.repository.createUser({"cy@example.com", "pw", "Cy"}));
    world.run(world.repository.addAutoDownloadShow({1399, "Winter"}));
    // With a display name given the key is present; the earlier table creates a user without one
    // and expects the key to be absent, not null.
    EXPECT_EQ(world.request("POST", "/api/admin/users").body,
              R"({"displayName":"Cy","email":"cy@example.com","password":"pw"})");
    EXPECT_EQ(world.request("POST", "/api/admin/auto-downloads/shows").body, R"({"title":"Winter","tmdbID":1399})");
}

// Uses sparse and failing replies to show what the repository fills in itself, what it refuses and
// which errors it hands on.
TEST(RemoteAdminRepository, RepliesAreMappedAndFailuresPassUnchanged)
{
    AdminWorld world;
    const std::string person = world.admin.addPerson("ada@example.com", true);
    // The reply lacks an id. For a new user there is no other source for it, so creation has to
    // fail instead of returning a user without one.
    world.api.server.on("POST", "/api/admin/users", ScriptedReply::json(R"({"email":"x@example.com","isAdmin":false})"));
    try {
        world.run(world.repository.createUser({"x@example.com", "pw", std::nullopt}));
        ADD_FAILURE() << "created";
    } catch (const VantrelNetwork::NetworkError& error) {
        ASSERT_TRUE(error.isDecoding());
        try {
            // Rethrowing is the way to get at the concrete type of an error held as an exception
            // pointer.
            std::rethrow_exception(error.wrappedError());
        } catch (const VantrelNetwork::DecodingError& decoding) {
            EXPECT_EQ(decoding.kind(), VantrelNetwork::DecodingError::Kind::dataCorrupted);
            // The empty coding path places the error at the top of the reply, not at one of its
            // fields.
            EXPECT_EQ(decoding.codingPath(), "");
            EXPECT_EQ(decoding.debugDescription(), "Admin creation response is missing a user ID.");
        }
    } catch (const VantrelNetwork::DecodingError& decoding) {
        EXPECT_EQ(decoding.kind(), VantrelNetwork::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(decoding.codingPath(), "");
        EXPECT_EQ(decoding.debugDescription(), "Admin creation response is missing a user ID.");
    }

    const std::string path = "/api/admin/users/" + person;
    // These replies lack an id too, but here the caller has already named the user, so the result
    // is expected to carry the id from the request.
    world.api.server.on("PATCH", path, ScriptedReply::json(R"({"email":"ada@example.com","isAdmin":true})"));
    world.api.server.on("PATCH", path + "/admin", ScriptedReply::json(R"({"email":"ada@example.com","isAdmin":false})"));
    const AdminUserUpdateRequest nothing(FieldUpdate<std::string>::unchanged(), FieldUpdate<std::string>::unchanged(),
                                         FieldUpdate<std::string>::unchanged());
    EXPECT_EQ(world.run(world.repository.updateUser(uuid(person), nothing)).id(), uuid(person));
    const User demoted = world.run(world.repository.setUserAdminStatus(uuid(person), false));
    EXPECT_EQ(demoted.id(), uuid(person));
    // The admin flag comes from the reply, in contrast to the id.
    EXPECT_FALSE(demoted.isAdmin());

    // A deletion answered with 200 and an empty body must succeed; treating the empty text as JSON
    // to decode would make this call throw.
    world.api.server.on("DELETE", path, ScriptedReply::withStatus(200, ""));
    world.run(world.repository.deleteUser(uuid(person)));

    // A server failure must reach the caller as a network error with its status code intact, not
    // turned into an application error.
    world.admin.failWith("GET", "/api/admin/shutdown/status", 500);
    try {
        world.run(world.repository.fetchShutdownStatus());
        ADD_FAILURE() << "succeeded";
    } catch (const VantrelNetwork::NetworkError& error) {
        EXPECT_EQ(error.statusCode(), 500);
    }
}

// A session id is free text placed in a path, so it has to remain a single segment whatever
// characters it contains.
TEST(RemoteAdminRepository, ASessionIDIsOneSegmentAndDotSegmentsAreRefusedBeforeSending)
{
    AdminWorld world;
    const std::string person = world.admin.addPerson("ada@example.com", false);
    // By the usual URL rules, "." and ".." are resolved away. The request would then point at the
    // whole session list or at the user, and both of those paths accept DELETE with a much wider
    // effect. An empty id would likewise leave just the list's path.
    for (const char* refused : {"", ".", ".."}) {
        try {
            world.run(world.repository.revokeUserSession(uuid(person), refused));
            ADD_FAILURE() << "sent " << refused;
        } catch (const VantrelNetwork::NetworkError& error) {
            EXPECT_TRUE(error.isInvalidURL()) << refused;
        }
    }
    // The refusal has to happen before anything is sent. Adding the person left no entry in the
    // log, because that does not go over HTTP.
    EXPECT_TRUE(world.api.server.requests().empty());
    EXPECT_TRUE(world.admin.hasPerson(person));

    // The server sees the path decoded; the address as sent keeps the id in one segment.
    const std::string sessionPath = "/api/admin/users/" + person + "/sessions/";
    // The slash must become %2F to stay inside the segment, and the ampersand becomes %26, so
    // "a/b&c" is sent as "a%2Fb%26c".
    EXPECT_EQ(Requests::DeleteAdminUserSessionRequest(uuid(person), "a/b&c")
                  .asURLRequest(VantrelNetwork::URL(world.api.server.baseURL()))
                  .url()
                  ->absoluteString(),
              world.api.server.baseURL() + sessionPath + "a%2Fb%26c");
    // The reply is registered under the decoded path, since that is the form the server matches
    // and counts.
    world.api.server.on("DELETE", sessionPath + "a/b&c", ScriptedReply::withStatus(204));
    world.run(world.repository.revokeUserSession(uuid(person), "a/b&c"));
    EXPECT_EQ(world.api.server.count("DELETE", sessionPath + "a/b&c"), 1u);
}

// Checks that the access test comes first, for a read, a deletion and a call whose argument is
// itself invalid.
TEST(RemoteAdminRepository, WithoutAdministratorAccessNothingIsSent)
{
    AdminWorld world;
    world.allowed = false;
    // The last call passes "..", which on its own gives an invalid URL error. Expecting the access
    // error instead proves that access is checked before the request is built.
    const std::function<Task<void>(RemoteAdminRepository&)> calls[] = {
        [](RemoteAdminRepository& r) { return discard(r.fetchShutdownStatus()); },
        [](RemoteAdminRepository& r) { return r.deleteShow(1); },
        [](RemoteAdminRepository& r) { return r.revokeUserSession(AdminTesting::idOf(1), ".."); },
    };
    for (const auto& call : calls) {
        try {
            world.run(call(world.repository));
            ADD_FAILURE() << "succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::unknown("Admin access required"));
        }
    }
    EXPECT_TRUE(world.api.server.requests().empty());
}

/// A signed-in client that retries as the application's does (three more tries, short waits).
std::shared_ptr<VantrelNetwork::NetworkClient> retryingClient(AccountTesting::LoopbackAPI& api)
{
    using namespace std::chrono_literals;
    // Up to four sends can result from one call, the first plus three retries, which is the number
    // the listing check below counts. Waits of 5 to 20 milliseconds keep the test quick.
    return std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
        VantrelNetwork::URL(api.server.baseURL()), std::make_shared<CurlURLSession>(),
        VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{std::make_shared<VantrelNetwork::AuthTokenInterceptor>(
            "Authorization", "X-Vantrel-Expected-User-ID",
            [](const std::optional<std::string>&) -> Task<VantrelNetwork::AuthTokenInterceptor::RequestCredential> {
                // The credential is the same fixed token on each request, and it must match the
                // one the test allows on the fake server. The lambda captures nothing, so the
                // coroutine does not depend on the lambda object staying alive.
                co_return VantrelNetwork::AuthTokenInterceptor::RequestCredential{"Bearer stored-active", {}};
            },
            nullptr)},
        VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{},
        VantrelNetwork::RetryPolicy(3, std::chrono::milliseconds(5), std::chrono::milliseconds(20),
                                    0),
        std::make_shared<VantrelNetwork::NullLogger>(), VantrelNetwork::HTTPHeaders{}, nullptr, "1");
}

// A repeated change could act twice, for instance if the first attempt worked but its answer was
// lost, so changes must opt out of the client's retries. Reads may keep them.
TEST(RemoteAdminRepository, EveryChangeIsSentOnceWhileListingsStillRetry)
{
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin(api.server);
    admin.allowAdministratorToken("stored-active");
    CatalogTesting::MainLoop main;
    // Built by hand instead of through AdminWorld because this test needs the retrying client;
    // access is simply always granted.
    RemoteAdminRepository repository(retryingClient(api), snakeCaseEncoder(), AccountTesting::snakeCaseDecoder(),
                                     UserPublicDTOMapper(), [] { return true; });
    const std::string person = admin.addPerson("ada@example.com", false);
    const std::string job = admin.addJob("failed");
    const std::string personPath = "/api/admin/users/" + person;
    const std::string jobPath = "/api/admin/torrent-downloads/" + job;
    struct Change {
        std::function<Task<void>()> call;
        const char* method;
        std::string path;
    };
    // Order does not matter in this table, unlike the earlier one: each path is made to fail
    // before its call, so deleting the person early does not affect the rows after it.
    const Change changes[] = {
        {[&] { return discard(repository.prepareShutdown()); }, "POST", "/api/admin/shutdown/prepare"},
        {[&] { return discard(repository.resumeShutdown()); }, "POST", "/api/admin/shutdown/resume"},
        {[&] { return repository.deleteShow(1399); }, "DELETE", "/api/admin/shows/tmdb/1399"},
        {[&] { return repository.deleteAutoDownloadShow(1399); }, "DELETE", "/api/admin/auto-downloads/shows/1399"},
        {[&] { return repository.deleteTorrentDownload(uuid(job)); }, "DELETE", jobPath},
        {[&] { return discard(repository.retryTorrentDownload(uuid(job))); }, "POST", jobPath + "/retry"},
        {[&] { return discard(repository.forceRetryTorrentDownload(uuid(job))); }, "POST", jobPath + "/force-retry"},
        {[&] { return repository.deleteUser(uuid(person)); }, "DELETE", personPath},
        {[&] { return repository.revokeAllUserSessions(uuid(person)); }, "DELETE", personPath + "/sessions"},
        {[&] { return repository.revokeUserSession(uuid(person), "s1"); }, "DELETE", personPath + "/sessions/s1"},
        {[&] { return discard(repository.createUser({"a@b.c", "pw", std::nullopt})); }, "POST", "/api/admin/users"},
        {[&] { return repository.resetUserPassword(uuid(person), {"pw"}); }, "POST", personPath + "/password/reset"},
        {[&] { return discard(repository.setUserAdminStatus(uuid(person), true)); }, "PATCH", personPath + "/admin"},
        {[&] {
             return discard(repository.updateUser(uuid(person), AdminUserUpdateRequest(FieldUpdate<std::string>::set("x"),
                                                                                       FieldUpdate<std::string>::unchanged(),
                                                                                       FieldUpdate<std::string>::unchanged())));
         },
         "PATCH", personPath},
        {[&] { return discard(repository.createRorAravDownload(AdminTesting::idOf(4))); }, "POST",
         "/api/rorarav/items/" + AdminTesting::idLine(4) + "/download"},
        {[&] { return discard(repository.triggerLibraryScan()); }, "POST", "/api/admin/movies/scan"},
        {[&] { return discard(repository.importTMDB({603})); }, "POST", "/api/admin/movies/tmdb-import"},
        {[&] { return discard(repository.addAutoDownloadShow({1399, std::nullopt})); }, "POST",
         "/api/admin/auto-downloads/shows"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.method) + " " + change.path);
        // 503 is the same status that makes the read at the end of this test retry, so a change
        // sent through the ordinary retry path would be counted more than once.
        admin.failWith(change.method, change.path, 503);
        try {
            main.run(change.call());
            ADD_FAILURE() << "succeeded";
        } catch (const VantrelNetwork::NetworkError& error) {
            EXPECT_EQ(error.statusCode(), 503);
        }
        // The server's own count is what proves the rule; the caller sees the same 503 whether or
        // not there were retries.
        EXPECT_EQ(api.server.count(change.method, change.path), 1u);
    }

    // This is the control for the loop above. The same client and the same failure give four
    // requests for a read, one plus three retries, so the single sends are not explained by a
    // client that never retries.
    admin.failWith("GET", "/api/admin/shutdown/status", 503);
    EXPECT_THROW(main.run(repository.fetchShutdownStatus()), VantrelNetwork::NetworkError);
    EXPECT_EQ(api.server.count("GET", "/api/admin/shutdown/status"), 4u);
}

// Covers the two calls whose bodies carry a password, creating a user and resetting one.
TEST(RemoteAdminRepository, PasswordBodiesFollowNoRedirectToAnotherOrigin)
{
    AdminWorld world;
    // A second server with its own base URL is a different origin, and its log shows whether
    // anything was forwarded to it.
    Testing::FakeServer elsewhere;
    const std::string person = world.admin.addPerson("ada@example.com", false);
    const std::string resetPath = "/api/admin/users/" + person + "/password/reset";
    for (const std::string& path : {std::string("/api/admin/users"), resetPath}) {
        // 307 is chosen because it tells a client to repeat the same method and body at the new
        // address; following it would hand the password to the other server.
        ScriptedReply redirect = ScriptedReply::withStatus(307);
        redirect.headers.emplace_back("Location", elsewhere.baseURL() + path);
        world.api.server.on("POST", path, redirect);
    }
    // Any exception will do here, since what matters is that the call fails and, as checked below,
    // that the other server receives nothing.
    EXPECT_ANY_THROW(world.run(world.repository.createUser({"a@b.c", "s3cret", std::nullopt})));
    EXPECT_ANY_THROW(world.run(world.repository.resetUserPassword(uuid(person), {"s3cret"})));
    EXPECT_TRUE(elsewhere.requests().empty());
}

} // namespace
} // namespace Vantrel
