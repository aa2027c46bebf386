// The send pipeline end to end: URL-session client, bearer tokens and refresh, retries and
// coalescing over the libcurl transport against the loopback server.

#include "../network/RecordingLogger.h"
#include "../network/session_fakes.h"
#include "../support/FakeServer.h"
#include "raw_listener.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/auth/AuthTokenRefreshCoordinator.h"
#include "network/core/NetworkError.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/session/URLSessionNetworkClient.h"
#include "platform/CurlURLSession.h"

#include <gtest/gtest.h>

#include <atomic>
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

// Decoded from the refresh endpoint's answer, whose keys are camel case, unlike the snake-case
// "refresh_token" key of the request that the session's closure sends.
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
    // The state sits behind shared pointers so that copies of the session, such as those the
    // interceptor's closures capture, see the same tokens and failures. The mutex guards the two
    // strings and the failure list; it is not recursive, so nothing that holds it may call
    // credential().
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::string> accessToken = std::make_shared<std::string>("old-access");
    std::shared_ptr<std::string> refreshToken = std::make_shared<std::string>("old-refresh");
    /// What the failure handler was told, in order.
    std::shared_ptr<std::vector<std::exception_ptr>> refreshFailures = std::make_shared<std::vector<std::exception_ptr>>();

    // Const because only the strings pointed to change. Both are replaced under one lock, so
    // credential() cannot pair a new access token with an old refresh token.
    void signIn(std::string access, std::string refresh) const
    {
        std::lock_guard lock(*mutex);
        *accessToken = std::move(access);
        *refreshToken = std::move(refresh);
    }
    // Returns a copy, so the caller can walk the list without holding the lock.
    std::vector<std::exception_ptr> failures() const
    {
        std::lock_guard lock(*mutex);
        return *refreshFailures;
    }

    // Builds the header value and the refresh credential under one lock, so both describe the same
    // sign-in. At the start that is "Bearer old-access" beside a credential of "old-access",
    // "old-refresh" and "user-1".
    RequestCredential credential() const
    {
        std::lock_guard lock(*mutex);
        return RequestCredential{"Bearer " + *accessToken, RefreshCredential{*accessToken, *refreshToken, "user-1", false}};
    }

    // Every call builds an interceptor with a coordinator made from its own configuration, while
    // the tokens behind them all stay those of this session.
    std::shared_ptr<AuthTokenInterceptor> interceptor() const
    {
        // The closures capture a copy rather than `this`, so they stay valid if the fixture's
        // object goes first. Captures of a coroutine lambda live in the closure and not in the
        // coroutine's frame, so the closure has to outlive each task it starts.
        SignedInSession self = *this;
        AuthTokenInterceptor::RefreshConfiguration configuration(
            [self]() -> Task<RefreshCredential> { co_return self.credential().refreshCredential; },
            [](const URL& base, const std::string& token) {
                URLRequest request{URL(base.absoluteString() + "/api/users/refresh")};
                request.setHTTPMethod("POST");
                request.setHeaderValue("Content-Type", "application/json");
                // The token is pasted in without JSON escaping, so test tokens must hold no quote
                // or backslash. "old-refresh" gives {"refresh_token":"old-refresh"}, the exact
                // body that the shared-refresh test compares.
                request.setHTTPBody(Data("{\"refresh_token\":\"" + token + "\"}"));
                return request;
            },
            [](const Data& body, const HTTPURLResponse&) {
                const TokenReply reply = JSONDecoder().decode<TokenReply>(body);
                return RefreshResult{reply.accessToken, reply.refreshToken, std::nullopt, std::nullopt};
            },
            [self](const RefreshResult& result, const RefreshCredential&) -> Task<void> {
                // The lock is held up to the end of a coroutine that never suspends. A co_await
                // added below it could resume on another thread, and a mutex must be unlocked by
                // the thread that locked it.
                std::lock_guard lock(*self.mutex);
                *self.accessToken = result.accessToken;
                *self.refreshToken = result.refreshToken;
                co_return;
            },
            [self](const std::exception_ptr& error, const std::optional<RefreshCredential>&) -> Task<void> {
                std::lock_guard lock(*self.mutex);
                // Only records the error and leaves the tokens in place, so requests sent after a
                // refused refresh still carry the last access token.
                self.refreshFailures->push_back(error);
                co_return;
            },
            [](const RefreshCredential&) -> Task<bool> { co_return true; },
            [self](const RefreshCredential& failed) -> Task<bool> {
                std::lock_guard lock(*self.mutex);
                // Tells whether the failed token is still the session's own. Once a refresh has
                // stored "new-access", a late failure with "old-access" gives false.
                co_return failed.accessToken == *self.accessToken;
            });
        // The provider ignores its argument and reads the session at each call, which is how a
        // replay after a refresh picks up the new token.
        return std::make_shared<AuthTokenInterceptor>(
            "Authorization", "X-Vantrel-Expected-User-ID",
            [self](const std::optional<std::string>&) -> Task<RequestCredential> { co_return self.credential(); },
            AuthTokenRefreshCoordinator::make(std::move(configuration)));
    }
};

// Googletest builds a new fixture for each test, so server, tokens and log lines start fresh.
// Clients made here share the one session and, unless told otherwise, the one logger, so log
// counts add up over all clients of a test.
class SendPipelineTest : public ::testing::Test {
protected:
    FakeServer server;
    // Declared after the server and therefore destroyed before it, since members go in reverse
    // order.
    std::shared_ptr<CurlURLSession> session = std::make_shared<CurlURLSession>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    SignedInSession signedIn;

    // The policy's first number counts retries, not sends: 2 allows three requests in all. The
    // second is the wait before the first retry, which doubles for the next. Passing nullopt
    // leaves the client without a policy.
    URLSessionNetworkClient client(std::optional<RetryPolicy> policy = RetryPolicy(2, 50ms, 30s, 0.0),
                                   std::shared_ptr<InFlightRequestCoalescer> coalescer = nullptr)
    {
        return clientAt(server.baseURL(), std::move(policy), std::move(coalescer));
    }

    /// The signed-in client of the application against any server; `extra` interceptors run
    /// after the token and logging ones.
    URLSessionNetworkClient clientAt(const std::string& baseURL, std::optional<RetryPolicy> policy,
                                     std::shared_ptr<InFlightRequestCoalescer> coalescer = nullptr,
                                     URLSessionNetworkClient::RequestInterceptors extra = {},
                                     std::shared_ptr<const Logger> log = nullptr)
    {
        // A default argument cannot name a non-static member, so null stands for the fixture's own
        // logger.
        if (!log) {
            log = logger;
        }
        // One object serves both interceptor lists passed to the client below.
        auto logging = std::make_shared<LoggingInterceptor>(log);
        URLSessionNetworkClient::RequestInterceptors interceptors{signedIn.interceptor(), logging};
        interceptors.insert(interceptors.end(), extra.begin(), extra.end());
        return URLSessionNetworkClient(URL(baseURL), session, std::move(interceptors), {logging}, std::move(policy), log,
                                       HTTPHeaders(), std::move(coalescer), "vantrel-api-v1");
    }

    // Matches at the start of the line only, so "retry_" does not count a line that begins with
    // "ERROR retry_limit_reached".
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
    // The expected user is the same "user-1" that the session's credential names. The header is
    // meant for the token interceptor, and the check below shows that it stays off the wire.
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
    // The explicit items come first as given, then the parameters ordered by key, so a precedes b
    // although b was listed first. In "x y+1" the space becomes %20 and the plus %2B, because a
    // bare plus in a query is often read back as a space.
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
    // The handlers run long after this function has returned, so the mutex, condition and counter
    // are shared and captured by value.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto refused = std::make_shared<std::size_t>(0);
    server.onHandler("GET", "/api/items", [=](const RecordedRequest& request) {
        // With `acceptNewToken` false, the new token falls through to the 401 as well, so replays
        // are refused and counted like first sends.
        if (acceptNewToken && request.header("Authorization") == "Bearer new-access") {
            return ScriptedReply::json(R"("ok")");
        }
        {
            std::lock_guard lock(state->first);
            // Counted under the mutex that the refresh handler waits with; otherwise its wake-up
            // could be lost between its test of the count and its sleep.
            ++*refused;
        }
        state->second.notify_all();
        return ScriptedReply::withStatus(401, R"({"error":true,"reason":"Unauthorized"})");
    });
    server.onHandler("POST", "/api/users/refresh", [=](const RecordedRequest&) {
        std::unique_lock lock(state->first);
        // The time limit keeps a missing request from hanging the test: after 5 s the answer goes
        // out anyway and the counts checked by the test show the gap. The wait blocks this
        // handler, so the server has to go on answering the reads meanwhile.
        state->second.wait_for(lock, 5s, [&] { return *refused >= expectedFailures; });
        return ScriptedReply::json(R"({"accessToken":"new-access","refreshToken":"new-refresh"})");
    });
}

// `authorization` is the whole header value, "Bearer " included. Only "/api/items" counts, which
// keeps refresh requests out of the number.
std::size_t countWithToken(const FakeServer& server, const std::string& authorization)
{
    std::size_t count = 0;
    for (const RecordedRequest& request : server.requests()) {
        count += request.path == "/api/items" && request.header("Authorization") == authorization ? 1 : 0;
    }
    return count;
}

/// `count` identical reads of "/api/items", each its own task, all started at once.
std::vector<Architecture::TaskHandle<std::string>> concurrentReads(URLSessionNetworkClient& api, std::size_t count)
{
    std::vector<Architecture::TaskHandle<std::string>> calls;
    for (std::size_t i = 0; i < count; ++i) {
        // Spawning starts each call without waiting for the one before, so the reads overlap; the
        // caller then awaits the handles one by one.
        calls.push_back(Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder())));
    }
    return calls;
}

// The ten reads make 21 requests: ten refused with the old token, one refresh, ten replays with
// the new one. Holding the refresh until all ten have failed matters, as a read that started after
// it would carry the new token at once and leave fewer than ten old ones.
TEST_F(SendPipelineTest, ConcurrentUnauthorizedRequestsShareOneRefreshAndAreEachReplayedOnce)
{
    constexpr std::size_t count = 10;
    serveTokens(server, count, /*acceptNewToken*/ true);
    URLSessionNetworkClient api = client();
    for (auto& call : concurrentReads(api, count)) {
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
    // The two attempts are the refused send and its replay; one such line is due for each read.
    EXPECT_EQ(linesStartingWith("unauthorized_recovery_succeeded attempts=2 request=\"GET "), count);
}

// Here the replays are refused too. A second 401 has to end in the caller's hands, since
// refreshing on it again could go round without end while the server keeps refusing.
TEST_F(SendPipelineTest, AnUnauthorizedReplayIsNotRefreshedAgain)
{
    constexpr std::size_t count = 10;
    serveTokens(server, count, /*acceptNewToken*/ false);
    URLSessionNetworkClient api = client();
    for (auto& call : concurrentReads(api, count)) {
        try {
            blockingWait(call.value());
            // Without this a read that succeeded would pass unnoticed, as the status is checked
            // only in the handler below.
            ADD_FAILURE() << "succeeded";
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.statusCode(), 401);
        }
    }
    EXPECT_EQ(server.count("POST", "/api/users/refresh"), 1u);
    EXPECT_EQ(countWithToken(server, "Bearer old-access"), count);
    EXPECT_EQ(countWithToken(server, "Bearer new-access"), count);
    // The replay does not count as a retry: the failure is still logged as attempt 1, although the
    // policy would allow two more.
    EXPECT_EQ(linesStartingWith("ERROR request_failed attempt=1 request=\"GET "), count);
}

TEST_F(SendPipelineTest, RetryAfterIsHonouredInRealTime)
{
    ScriptedReply busy = ScriptedReply::withStatus(503);
    // The value is in seconds, twenty times the 50 ms that the client's own policy would wait, so
    // the gap shows which of the two was followed.
    busy.headers = {{"Retry-After", "1"}};
    server.onSequence("GET", "/api/items", {busy, ScriptedReply::json(R"("ok")")});
    URLSessionNetworkClient api = client();
    EXPECT_EQ(blockingWait(api.send<std::string>(TestGetRequest{}, JSONDecoder())), "ok");
    const auto requests = server.requests();
    // Fatal, because the next line indexes the second request.
    ASSERT_EQ(requests.size(), 2u);
    const auto gap = requests[1].receivedAt - requests[0].receivedAt;
    // The gap is taken between arrivals at the server, so the lower bound allows 50 ms for a first
    // request that was slower on its way than the second. The upper bound leaves half a second for
    // a busy machine.
    EXPECT_GE(gap, 950ms);
    EXPECT_LT(gap, 1500ms);
}

// A GET may be repeated without further effect, so it is sent three times; a POST may not, so the
// same 503 ends it after one send.
TEST_F(SendPipelineTest, PersistentFailuresFollowTheBackOffAndNonIdempotentRequestsAreSentOnce)
{
    server.on("GET", "/api/items", ScriptedReply::withStatus(503));
    server.on("POST", "/api/items", ScriptedReply::withStatus(503));
    URLSessionNetworkClient api = client(RetryPolicy(2, 100ms, 30s, 0.0));

    EXPECT_THROW(blockingWait(api.send<std::string>(TestGetRequest{}, JSONDecoder())), NetworkError);
    // Taken before the POST is sent, so the three entries are the reads alone.
    const auto reads = server.requests();
    ASSERT_EQ(reads.size(), 3u);
    // Back-off gaps of 0.1 s and 0.2 s.
    EXPECT_GE(reads[1].receivedAt - reads[0].receivedAt, 100ms);
    EXPECT_GE(reads[2].receivedAt - reads[1].receivedAt, 200ms);
    // The two waits add up to 0.3 s, which leaves 0.7 s for the transfers.
    EXPECT_LT(reads[2].receivedAt - reads[0].receivedAt, 1s);
    EXPECT_EQ(linesStartingWith("ERROR retry_limit_reached attempts=3"), 1u);

    EXPECT_THROW(blockingWait(api.send<EmptyResponse>(TestPostRequest{}, JSONDecoder())), NetworkError);
    EXPECT_EQ(server.count("POST", "/api/items"), 1u);
    EXPECT_EQ(linesStartingWith("retry_skipped_non_idempotent attempt=1"), 1u);
}

TEST_F(SendPipelineTest, ConcurrentIdenticalReadsReachTheServerOnce)
{
    ScriptedReply slow = ScriptedReply::json(R"("shared")");
    // The delay keeps the first read in flight while the other four start; with an instant answer
    // a late one could find nothing to join and be sent by itself.
    slow.delay = 300ms;
    server.on("GET", "/api/items", slow);
    // No retry policy, so a single request in the count below can only come from sharing.
    URLSessionNetworkClient api = client(std::nullopt, InFlightRequestCoalescer::make());
    for (auto& call : concurrentReads(api, 5)) {
        EXPECT_EQ(blockingWait(call.value()), "shared");
    }
    EXPECT_EQ(server.count("GET", "/api/items"), 1u);
}

TEST_F(SendPipelineTest, CancellingMidTransferClosesItAndLogsNoFailure)
{
    // Built without `answer`, the listener reads but never replies, so the transfer stays open
    // until the client gives it up.
    Vantrel::Testing::RawListener listener;
    URLSessionNetworkClient api = clientAt(listener.url(""), RetryPolicy(2, 50ms, 30s, 0.0));
    auto call = Architecture::spawnDetached(api.send<std::string>(TestGetRequest{}, JSONDecoder()));
    // Cancelling before any bytes have arrived would test a request that was never under way.
    ASSERT_TRUE(Vantrel::Testing::eventually([&] { return listener.received(); }));

    const auto started = std::chrono::steady_clock::now();
    call.cancel();
    EXPECT_THROW(blockingWait(call.value()), CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    // The listener sets this flag when its read ends, so the check sees the connection closed from
    // the peer's side and not merely the caller's task ending.
    EXPECT_TRUE(Vantrel::Testing::eventually([&] { return listener.closed(); }, 2s));
    EXPECT_EQ(linesStartingWith("ERROR"), 0u);
    // A cancelled call must not be taken for a transient failure, so neither an error nor any
    // retry line may appear.
    EXPECT_EQ(linesStartingWith("retry_"), 0u);
}

/// Gives every request an idle time-out short enough for a test to wait out.
class ShortIdleTimeout final : public RequestInterceptor {
public:
    Task<void> intercept(URLRequest& request) const override
    {
        // Long enough that a loaded machine still sends the request before it runs out.
        request.setTimeoutInterval(0.4);
        co_return;
    }
};

// Each case fails in the transport before a usable answer exists. The caller should get a
// NetworkError that wraps the original URL error, with the same domain and code that Apple's URL
// loading system uses.
TEST_F(SendPipelineTest, TransportFailuresReachTheCallerAsURLErrorsAfterTheRetries)
{
    ScriptedReply slow = ScriptedReply::json(R"("late")");
    slow.delay = 1500ms;
    server.on("GET", "/api/slow", slow);
    // The body need not be JSON, as the connection drops before it could be decoded.
    ScriptedReply dropped = ScriptedReply::json(std::string(64, 'x'));
    dropped.dropConnection = true;
    server.on("GET", "/api/dropped", dropped);
    std::string refusing;
    {
        // The inner scope stops the server but keeps its address, so connecting to that port is
        // refused.
        FakeServer gone; // nothing listens on its port once it has stopped
        refusing = gone.baseURL();
    }

    struct Case {
        const char* label;
        std::string baseURL;
        std::string path;
        std::int64_t code;
    };
    const Case cases[] = {
        {"connection refused", refusing, "/api/items", -1004},
        {"idle time-out", server.baseURL(), "/api/slow", -1001},
        {"connection dropped mid-answer", server.baseURL(), "/api/dropped", -1005},
    };
    for (const Case& c : cases) {
        // A client per case, all writing to the fixture's logger, which is why the log counts
        // after the loop cover the three cases together.
        URLSessionNetworkClient api =
            clientAt(c.baseURL, RetryPolicy(1, 10ms, 30s, 0.0), nullptr, {std::make_shared<ShortIdleTimeout>()});
        TestGetRequest request;
        request.requestPath = c.path;
        try {
            blockingWait(api.send<std::string>(request, JSONDecoder()));
            ADD_FAILURE() << c.label << ": succeeded";
        } catch (const NetworkError& error) {
            // Checked before unwrapping, so a failure of another kind is reported with its
            // description and not as a wrong domain.
            ASSERT_TRUE(error.isTransport()) << c.label << ": " << error.description();
            const Architecture::ErrorInfo info = Architecture::errorInfo(error.wrappedError());
            EXPECT_EQ(info.domain, "NSURLErrorDomain") << c.label;
            EXPECT_EQ(info.code, c.code) << c.label << ": " << info.description;
        }
    }
    // Each is a transient failure: tried again once, then handed over as it was. The server may
    // read the second slow request only after the client has given up on it.
    EXPECT_TRUE(Vantrel::Testing::eventually([&] { return server.count("GET", "/api/slow") == 2u; }));
    // No waiting is needed here: the client has seen both connections drop, so the server had
    // already taken both requests.
    EXPECT_EQ(server.count("GET", "/api/dropped"), 2u);
    // One retry is allowed for each of three cases, hence three scheduled retries and three lines
    // that give up after the second attempt.
    EXPECT_EQ(linesStartingWith("retry_scheduled attempt=1"), 3u);
    EXPECT_EQ(linesStartingWith("ERROR retry_limit_reached attempts=2"), 3u);
}

/// Every line goes to the recording logger and to standard output.
class TeeLogger final : public Logger {
public:
    explicit TeeLogger(std::shared_ptr<const Logger> recording) : recording_(std::move(recording)) {}
    void log(LogMessage message) const override
    {
        // The message is passed on as a copy and must not be moved here, because the console
        // logger uses it next.
        recording_->log(message);
        console_.log(message);
    }
    void logError(LogMessage message) const override
    {
        recording_->logError(message);
        console_.logError(message);
    }

private:
    std::shared_ptr<const Logger> recording_;
    ConsoleLogger console_;
};

/// The texts of an error and of every error it wraps.
void collectDescriptions(const std::exception_ptr& error, std::vector<std::string>& texts)
{
    // Ends the recursion at an error that wraps nothing; rethrowing a null exception pointer is
    // not allowed.
    if (!error) {
        return;
    }
    texts.push_back(Architecture::errorInfo(error).description);
    try {
        // Rethrowing is the way to reach the type behind an exception pointer. Handlers are tried
        // in order, so the NetworkError one stays first: only it goes on to the wrapped error.
        // Such an error with another inside gives at least three texts, its description, its
        // what() and the inner description.
        std::rethrow_exception(error);
    } catch (const NetworkError& networkError) {
        texts.push_back(networkError.what());
        collectDescriptions(networkError.wrappedError(), texts);
    } catch (const std::exception& other) {
        texts.push_back(other.what());
    } catch (...) {
    }
}

// Walks through success, refresh, refused refresh, retry and unretried failure, then searches
// everything the client logged, printed or threw for the tokens. All of them share one prefix, so
// a single search finds any of them, even when cut off after it.
TEST_F(SendPipelineTest, NoTokenReachesALogLineOrAnErrorDescription)
{
    const std::string canary = "canary-7f3a";
    signedIn.signIn(canary + "-access-1", canary + "-refresh-1");

    // The server accepts one access token at a time and quotes the token it refuses, the way a
    // careless server might; the first refresh succeeds, the second is refused.
    auto accepted = std::make_shared<std::pair<std::mutex, std::string>>();
    accepted->second = canary + "-access-1";
    const auto accept = [accepted](std::string token) {
        std::lock_guard lock(accepted->first);
        accepted->second = std::move(token);
    };
    server.onHandler("GET", "/api/items", [accepted](const RecordedRequest& request) {
        std::lock_guard lock(accepted->first);
        if (request.header("Authorization") == "Bearer " + accepted->second) {
            return ScriptedReply::json(R"("ok")");
        }
        // The refused header comes back in the body, so a client that copied a server's reason
        // into an error or a log line would be caught.
        return ScriptedReply::withStatus(
            401, R"({"error":true,"reason":"expired: )" + request.header("Authorization") + R"("})");
    });
    // The counter is shared and atomic because the handler's own captures are const and it may run
    // on a server thread. The first call sees 1 and succeeds; each later one is refused.
    server.onHandler("POST", "/api/users/refresh", [canary, accept, calls = std::make_shared<std::atomic<int>>(0)](
                                                       const RecordedRequest& request) {
        if (++*calls == 1) {
            // Accepted before the reply goes out, so the replay that follows cannot arrive too
            // early.
            accept(canary + "-access-2");
            return ScriptedReply::json(R"({"accessToken":")" + canary + R"(-access-2","refreshToken":")" + canary +
                                       R"(-refresh-2"})");
        }
        const std::string field = R"("refresh_token":")";
        // Steps over the field name and its opening quote, then takes everything up to the next
        // quote: {"refresh_token":"abc"} gives abc. This relies on the field being there, as the
        // session's request closure writes it.
        const std::size_t start = request.body.find(field) + field.size();
        const std::string token = request.body.substr(start, request.body.find('"', start) - start);
        return ScriptedReply::withStatus(401, R"({"error":true,"reason":"revoked: )" + token + R"("})");
    });
    server.onSequence("GET", "/api/flaky", {ScriptedReply::withStatus(503), ScriptedReply::json(R"("ok")")});
    ScriptedReply dropped = ScriptedReply::json(std::string(64, 'x'));
    dropped.dropConnection = true;
    server.on("GET", "/api/dropped", dropped);
    server.on("POST", "/api/items", ScriptedReply::withStatus(503));

    URLSessionNetworkClient api = clientAt(server.baseURL(), RetryPolicy(1, 10ms, 30s, 0.0), nullptr, {},
                                           std::make_shared<TeeLogger>(logger));
    std::vector<std::string> texts;
    // Turns a failed read into nullopt and keeps the texts of its error, so the scenario runs on
    // to its end whatever each step does.
    const auto read = [&](const std::string& path) -> std::optional<std::string> {
        TestGetRequest request;
        request.requestPath = path;
        try {
            return blockingWait(api.send<std::string>(request, JSONDecoder()));
        } catch (...) {
            collectDescriptions(std::current_exception(), texts);
            return std::nullopt;
        }
    };

    // Capture begins before the first request, as the console logger writes while the calls run.
    // No check stands between here and the end of the capture, because googletest prints its
    // failures to standard output as well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<std::string> plain = read("/api/items");
    // The session still holds the first access token, so from here the server refuses it and the
    // next read has to refresh.
    accept(canary + "-access-2");
    const std::optional<std::string> refreshed = read("/api/items"); // 401, refresh, replay
    // No refresh hands this token out, so the second access token is refused in turn, and the
    // refresh that follows is the second call, which the server rejects.
    accept("a token nobody has");
    const std::optional<std::string> refused = read("/api/items"); // 401, the refresh is refused
    const std::optional<std::string> lost = read("/api/dropped");     // transport failure, retried once
    const std::optional<std::string> flaky = read("/api/flaky");      // 503, retried, then fine
    try {
        blockingWait(api.send<EmptyResponse>(TestPostRequest{}, JSONDecoder())); // 503, not retried
    } catch (...) {
        collectDescriptions(std::current_exception(), texts);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // The scenario ran as intended.
    EXPECT_EQ(plain, "ok");
    EXPECT_EQ(refreshed, "ok");
    EXPECT_FALSE(refused.has_value());
    EXPECT_FALSE(lost.has_value());
    EXPECT_EQ(flaky, "ok");
    EXPECT_EQ(server.count("POST", "/api/users/refresh"), 2u);
    EXPECT_EQ(linesStartingWith("unauthorized_recovery_succeeded"), 1u);
    // One from the dropped connection and one from the 503 that later succeeds; the token replay
    // adds none.
    EXPECT_EQ(linesStartingWith("retry_scheduled"), 2u);
    EXPECT_EQ(linesStartingWith("retry_skipped_non_idempotent"), 1u);
    const std::vector<std::exception_ptr> refreshFailures = signedIn.failures();
    EXPECT_EQ(refreshFailures.size(), 1u);
    // At least one text for each of the three failing calls: the refused read, the dropped read
    // and the POST.
    EXPECT_GE(texts.size(), 3u);
    std::size_t sentWithCanary = 0;
    for (const RecordedRequest& request : server.requests()) {
        sentWithCanary += (request.header("Authorization") + request.body).find(canary) != std::string::npos ? 1 : 0;
    }
    // Proves that the tokens really went out, since the search below would pass trivially if they
    // had not. The scenario makes eleven sends, 1 + 3 + 2 + 2 + 2 + 1 in the order of its steps,
    // so five is a loose lower bound.
    EXPECT_GE(sentWithCanary, 5u);

    // Added only after the count above, which is about errors the caller saw; these went to the
    // session's failure handler.
    for (const std::exception_ptr& failure : refreshFailures) {
        collectDescriptions(failure, texts);
    }
    std::vector<std::string> everything = logger->lines();
    EXPECT_FALSE(everything.empty());
    // An empty capture would make the search meaningless. Standard error is searched too but may
    // well be empty, so nothing is asked of it.
    EXPECT_FALSE(out.empty());
    everything.push_back(out);
    everything.push_back(err);
    everything.insert(everything.end(), texts.begin(), texts.end());
    for (const std::string& text : everything) {
        EXPECT_EQ(text.find(canary), std::string::npos) << text;
    }
}

} // namespace
