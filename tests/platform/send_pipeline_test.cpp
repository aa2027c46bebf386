// The send pipeline end to end: URL-session client, bearer tokens and refresh, retries and
// coalescing over the libcurl transport against the loopback server.

#include "../network/RecordingLogger.h"
#include "../network/session_fakes.h"
#include "../support/FakeServer.h"
#include "raw_listener.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using namespace VantrelNetwork;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::RecordedRequest;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::Testing::RecordingLogger;
using VantrelNetwork::Testing::TestGetRequest;
using VantrelNetwork::Testing::TestPostRequest;
using RefreshCredential = AuthTokenInterceptor::RefreshCredential;
using RequestCredential = AuthTokenInterceptor::RequestCredential;
using RefreshResult = AuthTokenInterceptor::RefreshResult;

struct TokenReply {
    std::string accessToken;
    std::string refreshToken;
    static TokenReply decode(const JsonReader& r)
    {
        return TokenReply{r.decode<std::string>("accessToken"), r.decode<std::string>("refreshToken")};
    }
};

/// The application's signed-in session as the HTTP library sees it: a token store, the
/// identity-aware credential provider and the refresh closures.
struct SignedInSession {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::string> accessToken = std::make_shared<std::string>("old-access");
    std::shared_ptr<std::string> refreshToken = std::make_shared<std::string>("old-refresh");

    RequestCredential credential() const
    {
        std::lock_guard lock(*mutex);
        return RequestCredential{"Bearer " + *accessToken, RefreshCredential{*accessToken, *refreshToken, "user-1", false}};
    }

    std::shared_ptr<AuthTokenInterceptor> interceptor() const
    {
        SignedInSession self = *this;
        AuthTokenInterceptor::RefreshConfiguration configuration(
            [self]() -> Task<RefreshCredential> { co_return self.credential().refreshCredential; },
            [](const URL& base, const std::string& token) {
                URLRequest request{URL(base.absoluteString() + "/api/users/refresh")};
                request.setHTTPMethod("POST");
                request.setHeaderValue("Content-Type", "application/json");
                request.setHTTPBody(Data("{\"refresh_token\":\"" + token + "\"}"));
                return request;
            },
            [](const Data& body, const HTTPURLResponse&) {
                const TokenReply reply = JSONDecoder().decode<TokenReply>(body);
                return RefreshResult{reply.accessToken, reply.refreshToken, std::nullopt, std::nullopt};
            },
            [self](const RefreshResult& result, const RefreshCredential&) -> Task<void> {
                std::lock_guard lock(*self.mutex);
                *self.accessToken = result.accessToken;
                *self.refreshToken = result.refreshToken;
                co_return;
            },
            [](const std::exception_ptr&, const std::optional<RefreshCredential>&) -> Task<void> { co_return; },
            [](const RefreshCredential&) -> Task<bool> { co_return true; },
            [self](const RefreshCredential& failed) -> Task<bool> {
                std::lock_guard lock(*self.mutex);
                co_return failed.accessToken == *self.accessToken;
            });
        return std::make_shared<AuthTokenInterceptor>(
            "Authorization", "X-Vantrel-Expected-User-ID",
            [self](const std::optional<std::string>&) -> Task<RequestCredential> { co_return self.credential(); },
            AuthTokenRefreshCoordinator::make(std::move(configuration)));
    }
};

class SendPipelineTest : public ::testing::Test {
protected:
    FakeServer server;
    std::shared_ptr<CurlURLSession> session = std::make_shared<CurlURLSession>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    SignedInSession signedIn;

    URLSessionNetworkClient client(std::optional<RetryPolicy> policy = RetryPolicy(2, 50ms, 30s, 0.0),
                                   std::shared_ptr<InFlightRequestCoalescer> coalescer = nullptr)
    {
        auto logging = std::make_shared<LoggingInterceptor>(logger);
        return URLSessionNetworkClient(URL(server.baseURL()), session, {signedIn.interceptor(), logging}, {logging},
                                       std::move(policy), logger, HTTPHeaders(), std::move(coalescer), "vantrel-api-v1");
    }

    std::size_t linesStartingWith(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const std::string& line : logger->lines()) {
            count += line.starts_with(prefix) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SendPipelineTest, TheServerSeesExactlyTheDeclaredHeadersQueryAndBody)
{
    server.on("GET", "/api/items", ScriptedReply::json(R"("ok")"));
    server.on("POST", "/api/items", ScriptedReply::json("{}"));
    URLSessionNetworkClient api = client();

    TestGetRequest get;
    get.requestHeaders = HTTPHeaders::defaultJSON().merging({{"X-Vantrel-Expected-User-ID", "user-1"}});
    get.items = std::vector<URLQueryItem>{{"z", "9"}};
    get.parameters = QueryParameters{{"b", "2"}, {"a", "x y+1"}};
    EXPECT_EQ(blockingWait(api.send<std::string>(get, JSONDecoder())), "ok");
    blockingWait(api.send<EmptyResponse>(TestPostRequest{}, JSONDecoder()));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest& read = requests[0];
    EXPECT_EQ(read.header("Accept"), "application/json");
    EXPECT_EQ(read.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(read.header("Authorization"), "Bearer old-access");
    EXPECT_FALSE(read.hasHeader("X-Vantrel-Expected-User-ID"));
    EXPECT_EQ(read.rawQuery, "z=9&a=x%20y%2B1&b=2");

    const RecordedRequest& write = requests[1];
    EXPECT_EQ(write.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(write.header("Authorization"), "Bearer old-access");
    EXPECT_EQ(write.body, R"({"display_name":"Ada","user_id":"u-1"})");

    // The token never reaches a log line.
    for (const std::string& line : logger->lines()) {
        EXPECT_EQ(line.find("old-access"), std::string::npos) << line;
    }
}

/// A server on which every token but "new-access" is refused, and whose refresh endpoint holds
/// its answer until `expectedFailures` refused requests have arrived, so that all of them fail
/// with the old token before any is replayed.
void serveTokens(FakeServer& server, std::size_t expectedFailures, bool acceptNewToken)
{
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto refused = std::make_shared<std::size_t>(0);
    server.onHandler("GET", "/api/items", [=](const RecordedRequest& request) {
        if (acceptNewToken && request.header("Authorization") == "Bearer new-access") {
            return ScriptedReply::json(R"("ok")");
        }
        {
            std::lock_guard lock(state->first);
            ++*refused;
        }
        state->second.notify_all();
        return ScriptedReply::withStatus(401, R"({"error":true,"reason":"Unauthorized"})");
    });
    server.onHandler("POST", "/api/users/refresh", [=](const RecordedRequest&) {
        std::unique_lock lock(state->first);
        state->second.wait_for(lock, 5s, [&] { return *refused >= expectedFailures; });
        return ScriptedReply::json(R"({"accessToken":"new-access","refreshToken":"new-refresh"})");
    });
}

std::size_t countWithToken(const FakeServer& server, const std::string& authorization)
{
    std::size_t count = 0;
    for (const RecordedRequest& request : server.requests()) {
        count += request.path == "/api/items" && request.header("Authorization") == authorization ? 1 : 0;
    }
    return count;
}

TEST_F(SendPipelineTest, ConcurrentUnauthorizedRequestsShareOneRefreshAndAreEachReplayedOnce)
{
    constexpr std::size_t count = 10;
    serveTokens(server, count, /*acceptNewToken*/ true);
    URLSessionNetworkClient api = client();
    std::vector<Architecture::TaskHandle<std::string>> calls;
    for (std::size_t i = 0; i < count; ++i) {
        calls.push_back(Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder())));
    }
    for (auto& call : calls) {
        EXPECT_EQ(blockingWait(call.value()), "ok");
    }
    EXPECT_EQ(server.count("POST", "/api/users/refresh"), 1u);
    EXPECT_EQ(countWithToken(server, "Bearer old-access"), count);
    EXPECT_EQ(countWithToken(server, "Bearer new-access"), count);
    for (const RecordedRequest& request : server.requests()) {
        if (request.path == "/api/users/refresh") {
            EXPECT_EQ(request.body, R"({"refresh_token":"old-refresh"})");
        }
    }
    EXPECT_EQ(linesStartingWith("unauthorized_recovery_succeeded attempts=2 request=\"GET "), count);
}

TEST_F(SendPipelineTest, AnUnauthorizedReplayIsNotRefreshedAgain)
{
    constexpr std::size_t count = 10;
    serveTokens(server, count, /*acceptNewToken*/ false);
    URLSessionNetworkClient api = client();
    std::vector<Architecture::TaskHandle<std::string>> calls;
    for (std::size_t i = 0; i < count; ++i) {
        calls.push_back(Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder())));
    }
    for (auto& call : calls) {
        try {
            blockingWait(call.value());
            ADD_FAILURE() << "succeeded";
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.statusCode(), 401);
        }
    }
    EXPECT_EQ(server.count("POST", "/api/users/refresh"), 1u);
    EXPECT_EQ(countWithToken(server, "Bearer old-access"), count);
    EXPECT_EQ(countWithToken(server, "Bearer new-access"), count);
    EXPECT_EQ(linesStartingWith("ERROR request_failed attempt=1 request=\"GET "), count);
}

TEST_F(SendPipelineTest, RetryAfterIsHonouredInRealTime)
{
    ScriptedReply busy = ScriptedReply::withStatus(503);
    busy.headers = {{"Retry-After", "1"}};
    server.onSequence("GET", "/api/items", {busy, ScriptedReply::json(R"("ok")")});
    URLSessionNetworkClient api = client();
    EXPECT_EQ(blockingWait(api.send<std::string>(TestGetRequest{}, JSONDecoder())), "ok");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto gap = requests[1].receivedAt - requests[0].receivedAt;
    EXPECT_GE(gap, 950ms);
    EXPECT_LT(gap, 1500ms);
}

TEST_F(SendPipelineTest, PersistentFailuresFollowTheBackOffAndNonIdempotentRequestsAreSentOnce)
{
    server.on("GET", "/api/items", ScriptedReply::withStatus(503));
    server.on("POST", "/api/items", ScriptedReply::withStatus(503));
    URLSessionNetworkClient api = client(RetryPolicy(2, 100ms, 30s, 0.0));

    EXPECT_THROW(blockingWait(api.send<std::string>(TestGetRequest{}, JSONDecoder())), NetworkError);
    const auto reads = server.requests();
    ASSERT_EQ(reads.size(), 3u);
    // Back-off gaps of 0.1 s and 0.2 s.
    EXPECT_GE(reads[1].receivedAt - reads[0].receivedAt, 100ms);
    EXPECT_GE(reads[2].receivedAt - reads[1].receivedAt, 200ms);
    EXPECT_LT(reads[2].receivedAt - reads[0].receivedAt, 1s);
    EXPECT_EQ(linesStartingWith("ERROR retry_limit_reached attempts=3"), 1u);

    EXPECT_THROW(blockingWait(api.send<EmptyResponse>(TestPostRequest{}, JSONDecoder())), NetworkError);
    EXPECT_EQ(server.count("POST", "/api/items"), 1u);
    EXPECT_EQ(linesStartingWith("retry_skipped_non_idempotent attempt=1"), 1u);
}

TEST_F(SendPipelineTest, ConcurrentIdenticalReadsReachTheServerOnce)
{
    ScriptedReply slow = ScriptedReply::json(R"("shared")");
    slow.delay = 300ms;
    server.on("GET", "/api/items", slow);
    URLSessionNetworkClient api = client(std::nullopt, InFlightRequestCoalescer::make());
    std::vector<Architecture::TaskHandle<std::string>> calls;
    for (int i = 0; i < 5; ++i) {
        calls.push_back(Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder())));
    }
    for (auto& call : calls) {
        EXPECT_EQ(blockingWait(call.value()), "shared");
    }
    EXPECT_EQ(server.count("GET", "/api/items"), 1u);
}

TEST_F(SendPipelineTest, CancellingMidTransferClosesItAndLogsNoFailure)
{
    Vantrel::Testing::RawListener listener;
    auto logging = std::make_shared<LoggingInterceptor>(logger);
    URLSessionNetworkClient api(URL(listener.url("")), session, {signedIn.interceptor(), logging}, {logging},
                                RetryPolicy(2, 50ms, 30s, 0.0), logger, HTTPHeaders(), nullptr, "vantrel-api-v1");
    auto call = Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder()));
    ASSERT_TRUE(Vantrel::Testing::eventually([&] { return listener.received(); }));

    const auto started = std::chrono::steady_clock::now();
    call.cancel();
    EXPECT_THROW(blockingWait(call.value()), CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_TRUE(Vantrel::Testing::eventually([&] { return listener.closed(); }, 2s));
    EXPECT_EQ(linesStartingWith("ERROR"), 0u);
    EXPECT_EQ(linesStartingWith("retry_"), 0u);
}

} // namespace
