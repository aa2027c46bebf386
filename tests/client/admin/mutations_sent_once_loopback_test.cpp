// Requests that may not be replayed reach the server once, even when it reads them on a kept-alive
// connection and closes it without answering; replayable ones keep the kept-alive connection.

#include "client/account_test_support.h"
#include "client/admin/admin_scripted_repository.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/LiveTVRequests.h"
#include "client/data/remote/PersonalStateRequests.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "client/data/remote/RemoteUserRepository.h"
#include "client/downloads/RemoteDownloadsRequests.h"

#include "network/coding/EmptyResponse.h"
#include "network/core/NetworkError.h"
#include "network/core/URLError.h"
#include "network/retry/RetryPolicy.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"
#include "platform/raw_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel {
namespace {

using AdminTesting::discard;
using AdminTesting::idOf;
using Architecture::Task;
using VantrelNetwork::NetworkClient;

// One request under test. The method and path are compared with the request line that reached the
// server, so the path must be what the request really builds; a wrong one leaves the row without a
// match and stops the test.
struct Row {
    const char* method;
    std::string path;
    // Takes the client as an argument, because each row runs against a server and a client of its
    // own.
    std::function<Task<void>(NetworkClient&)> call;
    /// What its request value answers to `allowsAutomaticReplay()`.
    bool replayable;
};

// Writes keys as they are declared and dates as seconds since 1970. The rows compare methods,
// paths and connections, not bodies, so the choice of key style does not affect the outcome.
VantrelNetwork::JSONEncoder plainEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

/// A mutation through the admin repository over `client`.
std::function<Task<void>(NetworkClient&)> admin(std::function<Task<void>(RemoteAdminRepository&)> call)
{
    // A coroutine lambda reads its captures through the closure object, so the returned function
    // must outlive the task it makes. The row keeps it for the whole run; a function made in place
    // lives until the end of the full expression that runs the task.
    return [call](NetworkClient& client) -> Task<void> {
        // The repository is given the client it sends through; the test keeps the client alive.
        std::shared_ptr<NetworkClient> unowned(&client, [](NetworkClient*) {});
        // The last argument answers whether the caller is an administrator. It must be true here:
        // with false the repository refuses by itself and no request would reach the server.
        RemoteAdminRepository repository(unowned, plainEncoder(), AccountTesting::snakeCaseDecoder(),
                                         UserPublicDTOMapper(), [] { return true; });
        // Awaited rather than returned, so that the repository, a local of this coroutine, lives
        // until the call has ended.
        co_await call(repository);
    };
}

/// A request value sent through `client` as its repository sends it.
template <class Request>
std::function<Task<void>(NetworkClient&)> value(Request request)
{
    // The request is copied into the closure and serves every send from there. The lifetime rule
    // of admin() holds here too: the function must outlive its task.
    return [request](NetworkClient& client) -> Task<void> {
        // The decoded answer is dropped. A row gets no answer at all, and the warm-up gets an
        // empty JSON object.
        co_await client.send<VantrelNetwork::EmptyResponse>(request, VantrelNetwork::JSONDecoder());
    };
}

/// Whether the failure is the lost connection, as the caller sees it.
bool isLostConnection(const std::exception_ptr& failure)
{
    // An exception_ptr can only be inspected by throwing it again, so the type is found by the
    // handler that catches it.
    try {
        std::rethrow_exception(failure);
    } catch (const VantrelNetwork::NetworkError& error) {
        // The network error wraps the transport error as a second exception_ptr, which needs its
        // own rethrow. This inner try also needs its own catch-all, because the outer one does not
        // cover exceptions thrown inside a sibling handler.
        try {
            std::rethrow_exception(error.wrappedError());
        } catch (const VantrelNetwork::URLError& transport) {
            // Both layers must agree. Another transport code, or a network error of another kind
            // around the same code, counts as a different failure.
            return error.isTransport() &&
                   transport.errorCode() == VantrelNetwork::URLError::Code::networkConnectionLost;
        } catch (...) {
            return false;
        }
    } catch (...) {
        return false;
    }
}

// Each row first makes a warm-up request that leaves a kept-alive connection behind, then sends
// its own request, which the server reads and drops. The connection numbers the server recorded
// then tell whether the request reused the warm connection and how often it was sent.
TEST(MutationsSentOnce, AServerThatClosesWithoutAnsweringSeesEachMutationOnceAndReplayableRequestsKeepTheConnection)
{
    // The id and the path text are built from the same small number, so a call with idOf(1) has to
    // arrive under the path made with idLine(1).
    const auto person = idOf(1);
    const std::string personPath = "/api/admin/users/" + AdminTesting::idLine(1);
    const std::string jobPath = "/api/admin/torrent-downloads/" + AdminTesting::idLine(2);
    const AdminUserUpdateRequest update(FieldUpdate<std::string>::set("new@example.com"),
                                        FieldUpdate<std::string>::unchanged(), FieldUpdate<std::string>::unchanged());
    // Some calls capture person and update by reference, so both must stay declared before the
    // table and outlive it. A new row needs the replay answer its request value really gives,
    // since that picks the set of expectations below.
    const Row rows[] = {
        // Every mutation of the admin contract.
        {"POST", "/api/admin/users",
         admin([](RemoteAdminRepository& r) { return discard(r.createUser({"bo@example.com", "pw", std::nullopt})); }),
         false},
        {"PATCH", personPath, admin([&](RemoteAdminRepository& r) { return discard(r.updateUser(person, update)); }),
         false},
        {"PATCH", personPath + "/admin",
         admin([&](RemoteAdminRepository& r) { return discard(r.setUserAdminStatus(person, true)); }), false},
        {"POST", personPath + "/password/reset",
         admin([&](RemoteAdminRepository& r) { return r.resetUserPassword(person, {"n3w-pass"}); }), false},
        {"DELETE", personPath + "/sessions/s1",
         admin([&](RemoteAdminRepository& r) { return r.revokeUserSession(person, "s1"); }), false},
        {"DELETE", personPath + "/sessions",
         admin([&](RemoteAdminRepository& r) { return r.revokeAllUserSessions(person); }), false},
        {"DELETE", personPath, admin([&](RemoteAdminRepository& r) { return r.deleteUser(person); }), false},
        {"POST", "/api/admin/movies/scan",
         admin([](RemoteAdminRepository& r) { return discard(r.triggerLibraryScan()); }), false},
        {"POST", "/api/admin/movies/tmdb-import",
         admin([](RemoteAdminRepository& r) { return discard(r.importTMDB({603})); }), false},
        {"POST", jobPath + "/force-retry",
         admin([](RemoteAdminRepository& r) { return discard(r.forceRetryTorrentDownload(idOf(2))); }), false},
        {"POST", jobPath + "/retry",
         admin([](RemoteAdminRepository& r) { return discard(r.retryTorrentDownload(idOf(2))); }), false},
        {"DELETE", jobPath, admin([](RemoteAdminRepository& r) { return r.deleteTorrentDownload(idOf(2)); }), false},
        {"POST", "/api/rorarav/items/" + AdminTesting::idLine(3) + "/download",
         admin([](RemoteAdminRepository& r) { return discard(r.createRorAravDownload(idOf(3))); }), false},
        {"POST", "/api/admin/auto-downloads/shows",
         admin([](RemoteAdminRepository& r) { return discard(r.addAutoDownloadShow({1399, std::nullopt})); }), false},
        {"DELETE", "/api/admin/auto-downloads/shows/1399",
         admin([](RemoteAdminRepository& r) { return r.deleteAutoDownloadShow(1399); }), false},
        {"DELETE", "/api/admin/shows/tmdb/1399", admin([](RemoteAdminRepository& r) { return r.deleteShow(1399); }),
         false},
        {"POST", "/api/admin/shutdown/prepare",
         admin([](RemoteAdminRepository& r) { return discard(r.prepareShutdown()); }), false},
        {"POST", "/api/admin/shutdown/resume",
         admin([](RemoteAdminRepository& r) { return discard(r.resumeShutdown()); }), false},
        // The member's mutation whose value forbids a replay.
        {"POST", "/api/downloads/season-jobs",
         value(RemoteDownloadsRequests::CreateSeasonDownloadJobsRequest(
             SeasonDownloadJobRequestBody(idOf(4), 1, {}), RemoteDownloadsRequests::jobRequestEncoder())),
         false},
        // The member's DELETEs: their values allow a replay (DELETE is idempotent).
        {"DELETE", "/api/movies/" + AdminTesting::idLine(5) + "/watchlist",
         value(RemoteWatchlistRepositoryRequests::RemoveFromWatchlistRequest(idOf(5), idOf(9))), true},
        {"DELETE", "/api/shows/" + AdminTesting::idLine(5) + "/watchlist",
         value(RemoteWatchlistRepositoryRequests::RemoveFromShowWatchlistRequest(idOf(5), idOf(9))), true},
        {"DELETE", "/api/movies/" + AdminTesting::idLine(5) + "/rating",
         value(RemoteRatingsRepositoryRequests::RemoveMovieRatingRequest(idOf(5), idOf(9))), true},
        {"DELETE", "/api/shows/" + AdminTesting::idLine(5) + "/rating",
         value(RemoteRatingsRepositoryRequests::RemoveShowRatingRequest(idOf(5), idOf(9))), true},
        {"DELETE", "/api/downloads/jobs/job-6", value(RemoteDownloadsRequests::CancelDownloadJobRequest("job-6")), true},
        {"DELETE", "/api/requests/" + AdminTesting::idLine(7),
         value(RemoteRequestsRepository::DeleteRequestByID(idOf(7))), true},
        {"DELETE", "/api/me/recommendation-preferences",
         value(RemoteRecommendationsRepository::DeleteRecommendationPreferencesRequest(plainEncoder())),
         true},
        {"DELETE", "/api/live-tv/channels/" + AdminTesting::idLine(8) + "/favorite",
         value(LiveTVRequests::RemoveFavoriteRequest(idOf(8))), true},
        {"DELETE", "/api/me/sessions/s2", value(RemoteUserRepository::DeleteCurrentUserSessionRequest("s2")), true},
        // A read, for comparison.
        {"GET", "/api/admin/shutdown/status",
         admin([](RemoteAdminRepository& r) { return discard(r.fetchShutdownStatus()); }), true},
    };
    // One loop serves all rows, while the server, the client and so the pool of connections are
    // new for each row. No connection is carried from one row to the next.
    CatalogTesting::MainLoop main;
    for (const Row& row : rows) {
        // Ids may be written with letters of either case, so both sides are lowered before they
        // are compared. The parameter is an unsigned char because std::tolower is undefined for
        // negative char values.
        const auto lowercased = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        const std::string line = lowercased(std::string(row.method) + " " + row.path);
        // Names the row in each failure message, which would otherwise show only a line shared by
        // the whole table.
        SCOPED_TRACE(line);
        // Answers the warm-up; reads every other request and closes its connection unanswered.
        Testing::RawServer server([](const std::string& requestLine) -> std::optional<std::string> {
            // The space after the path ends the target in the request line, so a longer path that
            // begins the same way is not taken for the warm-up.
            if (requestLine.starts_with("GET /warm-up ")) {
                // Content-Length lets the client see the end of the two-byte body without the
                // connection closing, which is what leaves the connection open for reuse.
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: application/json\r\n\r\n{}");
            }
            return std::nullopt;
        });
        // A retry policy that would repeat at once whatever it may.
        auto client = std::make_shared<VantrelNetwork::URLSessionNetworkClient>(
            VantrelNetwork::URL(server.url("")), std::make_shared<CurlURLSession>(),
            VantrelNetwork::URLSessionNetworkClient::RequestInterceptors{},
            VantrelNetwork::URLSessionNetworkClient::ResponseInterceptors{},
            VantrelNetwork::RetryPolicy(2, std::chrono::milliseconds(0), std::chrono::milliseconds(0), 0.0), nullptr,
            VantrelNetwork::HTTPHeaders::defaultJSON(), nullptr, "1");
        // Must run before the row's call: it opens the connection that a replayable request then
        // reuses, and becomes the first entry the server records.
        main.run(value(RemoteAdminRequests::AdminGetRequest("/warm-up"))(*client));

        std::exception_ptr failure;
        try {
            main.run(row.call(*client));
        } catch (...) {
            failure = std::current_exception();
        }
        // Holds for both kinds of row. A replayable request is sent again, but its repeats go
        // unanswered too, so it ends with the same error.
        EXPECT_TRUE(isLostConnection(failure));

        const auto received = server.received();
        // The warm-up and at least one sending of the row's request. The assertion ends the test
        // before the first entry is read from a list that is too short.
        ASSERT_GE(received.size(), 2u);
        const int warm = received[0].connection;
        std::vector<int> connections;
        for (const auto& request : received) {
            const std::string sent = lowercased(request.requestLine);
            // The character after the path must end it or start a query. Without that check, the
            // row that deletes all sessions would also match a deletion of ".../sessions/s1".
            if (sent.starts_with(line + " ") || sent.starts_with(line + "?")) {
                connections.push_back(request.connection);
            }
        }
        ASSERT_FALSE(connections.empty());
        if (row.replayable) {
            // Out on the kept-alive connection; sent again after it closed.
            EXPECT_EQ(connections.front(), warm);
            // A lower bound, because both the transport and the retry policy may repeat such a
            // request and the exact number is not what is tested.
            EXPECT_GE(connections.size(), 2u);
        } else {
            // Exactly one: a second entry would mean that the mutation was replayed after the
            // server had already read it.
            EXPECT_EQ(connections.size(), 1u);
            // libcurl may itself send a request again when a reused connection closes before any
            // byte of the answer. A fresh connection rules that out, so a mutation has to avoid
            // the warm one even though it is still open.
            EXPECT_NE(connections.front(), warm);
        }
    }
}

} // namespace
} // namespace Vantrel
