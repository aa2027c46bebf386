/*
 * Checks what a session client does around a transfer: how often it sends, how long it waits,
 * which lines it logs and which error it throws. A test sets the harness's session first and then
 * asks it for a client; the fake session, logger and sleep list are shared by pointer, so what
 * several clients of one harness do adds up in one place. The send helper runs a request to its
 * end, and the failure helper turns the expected exception into a value. Interceptor fakes step in
 * before a request leaves or before a body is decoded.
 */
#include "RecordingLogger.h"
#include "session_fakes.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/client/ReplayRequestPolicy.h"
#include "network/coding/CodingError.h"
#include "network/core/URLError.h"
#include "network/logging/LoggingInterceptor.h"
#include "network/session/URLSessionNetworkClient.h"

#include <future>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;
using namespace VantrelNetwork;
using namespace VantrelNetwork::Testing;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;

const std::string requestContext = R"(request="GET https://api.example/api/items")";

/// A client over a fake session with a recording logger, a fixed clock and a sleeper that
/// only records.
struct Harness {
    // Null until the test assigns it. That must happen before client() is called, since the client
    // gets a copy of the pointer as it is then.
    std::shared_ptr<FakeURLSession> session;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<std::vector<Duration>> sleeps = std::make_shared<std::vector<Duration>>();
    // Guards the list while sleepers append to it. The tests read the list without the lock, which
    // holds only because their sends have finished by then.
    std::shared_ptr<std::mutex> sleepsMutex = std::make_shared<std::mutex>();

    URLSessionNetworkClient client(std::optional<RetryPolicy> policy = std::nullopt,
                                   URLSessionNetworkClient::RequestInterceptors requestInterceptors = {},
                                   URLSessionNetworkClient::ResponseInterceptors responseInterceptors = {},
                                   HTTPHeaders defaultHeaders = {},
                                   std::shared_ptr<InFlightRequestCoalescer> coalescer = nullptr) const
    {
        // The sleeper captures copies of the pointers and not the harness itself, so a client
        // stays usable independently of the harness's lifetime.
        auto recorded = sleeps;
        auto mutex = sleepsMutex;
        // The clock stands still, which is why the retry limit line can be expected to say
        // elapsed=0.000s. The sleeper returns at once, so a wait of 30 s costs the tests no time.
        return URLSessionNetworkClient(
            URL("https://api.example"), session, std::move(requestInterceptors), std::move(responseInterceptors),
            std::move(policy), logger, std::move(defaultHeaders), std::move(coalescer), "test-v1",
            [] { return Date(std::chrono::seconds(1'700'000'000)); },
            [recorded, mutex](const Duration& delay) -> Task<void> {
                // Nothing is awaited while the lock is held. A suspension here could resume on
                // another thread, which must not unlock the mutex.
                std::lock_guard lock(*mutex);
                recorded->push_back(delay);
                co_return;
            });
    }
    std::vector<std::string> lines() const { return logger->lines(); }
};

// Response comes first so that a test can name it alone, as in send<std::string>, and leave
// Request to be deduced.
template <class Response = Data, class Request>
Response send(URLSessionNetworkClient& client, Request request)
{
    return blockingWait(client.send<Response>(std::move(request), JSONDecoder()));
}

// Only a NetworkError is caught; a CancellationError goes on to the test. If the send succeeds,
// the test is marked as failed and a placeholder error is returned so that the caller's checks can
// still run.
template <class Request>
NetworkError failure(URLSessionNetworkClient& client, Request request)
{
    try {
        send(client, std::move(request));
    } catch (const NetworkError& error) {
        return error;
    }
    ADD_FAILURE() << "no NetworkError";
    return NetworkError::unknown();
}

// Two retries make at most three transfers. The waits start at 200 ms and double, so two failures
// in a row wait 200 ms and then 400 ms, and no wait exceeds 30 s.
RetryPolicy twoRetries() { return RetryPolicy(2, 200ms, 30s, 0.0); }

/// Changes the request or the answer the way a test needs.
struct Interceptor final : RequestInterceptor {
    std::function<void(URLRequest&)> change;
    explicit Interceptor(std::function<void(URLRequest&)> change) : change(std::move(change)) {}
    Task<void> intercept(URLRequest& request) const override
    {
        // An exception from the function leaves through the awaited task, which is how the tests
        // make an interceptor fail.
        change(request);
        co_return;
    }
};

// Overwrites the body through the reference, so the new text is what the client goes on to decode.
// The response object stays as it was.
struct BodyReplacer final : ResponseInterceptor {
    Task<void> intercept(Data& data, std::shared_ptr<const HTTPURLResponse>&) const override
    {
        data = Data(std::string(R"("replaced")"));
        co_return;
    }
};

/// Recovers from a 401 by handing back the request with a new token.
struct Recovering final : UnauthorizedRequestInterceptor {
    // Both overrides are const, so the count sits behind a pointer to remain changeable. Tests
    // also read it to see how many recoveries were asked for.
    std::shared_ptr<std::atomic<int>> recoveries = std::make_shared<std::atomic<int>>(0);
    Task<void> intercept(URLRequest& request) const override
    {
        // The token is chosen anew on each pass. A replay that skipped the interceptors would
        // therefore never get the new one from here.
        request.setHeaderValue("Authorization", *recoveries == 0 ? "Bearer old" : "Bearer new");
        co_return;
    }
    Task<std::optional<URLRequest>> retryRequest(const HTTPURLResponse&, const Data&, const URLRequest& original,
                                                 const URL&, const std::shared_ptr<URLSession>&) const override
    {
        // The request is returned unchanged; raising the count is what makes intercept write the
        // new token on the next pass.
        ++*recoveries;
        co_return original;
    }
};

TEST(SessionClient, DefaultHeadersNeverOverrideTheRequestsOwn)
{
    Harness h;
    h.session = FakeURLSession::answering(200, "{}");

    // No defaults: a request without header fields keeps none at all.
    URLSessionNetworkClient plain = h.client();
    send(plain, TestGetRequest{});
    EXPECT_FALSE(h.session->requests().at(0).allHTTPHeaderFields().has_value());

    // The request's own field differs from the default in case only. Field names ignore case, so
    // accept keeps text/plain, no second Accept appears, and just X-Client is added.
    URLSessionNetworkClient withDefaults = h.client(std::nullopt, {}, {}, {{"Accept", "application/json"}, {"X-Client", "desktop"}});
    TestGetRequest own;
    own.requestHeaders = HTTPHeaders{{"accept", "text/plain"}};
    send(withDefaults, own);
    // Both clients send through the same session, so index 0 is the plain client's request and
    // index 1 is this one.
    const auto fields = h.session->requests().at(1).allHTTPHeaderFields().value();
    EXPECT_EQ(fields, (HTTPHeaders{{"accept", "text/plain"}, {"X-Client", "desktop"}}));
}

TEST(SessionClient, CancelledOrUnbuildableRequestsFailBeforeAnyTransferOrLine)
{
    Harness h;
    h.session = FakeURLSession::answering(200, "{}");
    URLSessionNetworkClient client = h.client(twoRetries());

    TestGetRequest request;
    auto sendCancelled = [](URLSessionNetworkClient* client, TestGetRequest request) -> Task<Data> {
        // The coroutine cancels its own task before it awaits the client, so send starts on a task
        // that is already cancelled.
        Architecture::detail::currentTask()->cancel();
        co_return co_await client->send<Data>(request, JSONDecoder());
    };
    EXPECT_THROW(blockingWait(sendCancelled(&client, request)), CancellationError);
    // The count is reached through a pointer and so includes builds made from copies of the
    // request. Zero means that cancellation is noticed before the request is built.
    EXPECT_EQ(*request.builds, 0);

    TestGetRequest invalid;
    // The letters zz are not hex digits, so the escape is malformed and building the URL fails.
    invalid.requestPath = "/a%zz";
    EXPECT_TRUE(failure(client, invalid).isInvalidURL());
    EXPECT_EQ(h.session->count(), 0u);
    EXPECT_TRUE(h.lines().empty());
}

TEST(SessionClient, ASuccessLogsOneAttemptLineAndDecodesTheBodyAsInterceptorsLeftIt)
{
    Harness h;
    h.session = FakeURLSession::answering(200, R"("original")");
    URLSessionNetworkClient client = h.client(twoRetries(), {}, {std::make_shared<BodyReplacer>()});
    TestGetRequest request;
    // Given out of order on purpose: the logged URL has the names sorted and the values replaced,
    // so a line is stable and shows no query value.
    request.parameters = QueryParameters{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(send<std::string>(client, request), "replaced");
    EXPECT_EQ(h.lines(), std::vector<std::string>{"Request attempt #1 -> GET https://api.example/api/items?a=REDACTED&b=REDACTED"});
    // The mark travels with the request and is never a header.
    const URLRequest sent = h.session->requests().at(0);
    // Only the presence of the mark is checked, not its value. This must be an assertion on the
    // property, since the header check below cannot show that a mark exists.
    ASSERT_NE(sent.property<bool>(ConditionalResponsePolicy::propertyKey), nullptr);
    EXPECT_FALSE(sent.allHTTPHeaderFields().has_value());
}

TEST(SessionClient, ARequestValueThatMayNotBeReplayedIsMarkedForTheTransport)
{
    Harness h;
    h.session = FakeURLSession::answering(200, "{}");
    URLSessionNetworkClient client = h.client(twoRetries());
    TestGetRequest once;
    once.replay = false;
    send(client, once);
    send(client, TestGetRequest{});
    // The policy is asked about the request the session received, so the flag must have travelled
    // from the request value down to the transport.
    EXPECT_FALSE(ReplayRequestPolicy::allowsAutomaticReplay(h.session->requests().at(0)));
    EXPECT_TRUE(ReplayRequestPolicy::allowsAutomaticReplay(h.session->requests().at(1)));
    EXPECT_FALSE(h.session->requests().at(0).allHTTPHeaderFields().has_value());
}

TEST(SessionClient, AReplyLargerThanTheLimitFailsBeforeItIsDecodedNamingTheLimit)
{
    Harness h;
    // With its quotes the first body has 21 bytes, one more than the limit of 20. The second has 6
    // and fits.
    h.session = FakeURLSession::sequence({httpAnswer(200, R"("twenty-one bytes...")"), httpAnswer(200, R"("fits")")});
    // Built by hand because the harness has no parameter for the reply limit, the last argument.
    URLSessionNetworkClient client(URL("https://api.example"), h.session, {}, {}, twoRetries(), h.logger, {}, nullptr,
                                   "test-v1", nullptr, nullptr, 20);
    EXPECT_EQ(client.maximumReplyBytes(), 20u);
    bool decoded = false;
    // The lambda is called on the spot to turn the exception into a value. If nothing is thrown it
    // yields an unknown error, which the isDecoding check then rejects. The callback given to
    // sendRequest records whether the body was handed over at all.
    const NetworkError error = [&] {
        try {
            blockingWait(client.sendRequest(TestGetRequest{}, [&](const Data&) { decoded = true; }));
        } catch (const NetworkError& failure) {
            return failure;
        }
        return NetworkError::unknown();
    }();
    ASSERT_TRUE(error.isDecoding());
    EXPECT_FALSE(decoded);
    try {
        // Rethrowing is the way to look inside an exception_ptr. An exception of another type
        // would leave the test body and be reported as a failure.
        std::rethrow_exception(error.wrappedError());
    } catch (const DecodingError& decoding) {
        EXPECT_EQ(decoding.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(decoding.debugDescription(), "The reply of 21 bytes is larger than the 20 bytes the client decodes at most.");
    }
    EXPECT_EQ(h.session->count(), 1u); // not retried
    // One refused reply does not spoil the client: the same one takes the next answer of the
    // sequence and decodes it.
    EXPECT_EQ(send<std::string>(client, TestGetRequest{}), "fits");
    // Without the last argument the limit is 64 MiB, that is 67108864 bytes.
    EXPECT_EQ(URLSessionNetworkClient(URL("https://api.example"), h.session, {}, {}, std::nullopt, nullptr, {}, nullptr,
                                      "test-v1")
                  .maximumReplyBytes(),
              64u * 1024 * 1024);
}

TEST(SessionClient, FailuresAreClassifiedRetriedAndLoggedByThePolicy)
{
    // The rows fill these fields by position, so a field inserted in the middle would shift the
    // values of every row.
    struct Case {
        const char* name;
        // The second argument is the index of the transfer, counted from 0, which lets a row fail
        // first and succeed on the retry.
        std::function<TransportResponse(const URLRequest&, std::size_t)> answer;
        bool post = false;
        std::int64_t maxRetries = 2;
        std::size_t transfers;
        std::vector<Duration> sleeps;
        std::vector<std::string> lines;
        // Left empty when the send must succeed; otherwise it judges the thrown error.
        std::function<bool(const NetworkError&)> expected;
    };
    const std::string post = R"(request="POST https://api.example/api/items")";
    // An attempt line precedes each transfer, and a retry_scheduled line precedes each wait. The
    // closing line depends on what came before: retry_limit_reached after at least one retry,
    // request_failed when none was made. The POST row has budget left, yet it stops after one
    // transfer and logs the skipped retry before the failure.
    const std::vector<Case> cases = {
        {"persistent 503 on a GET", [](auto&, auto) { return httpAnswer(503); }, false, 2, 3, {200ms, 400ms},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "retry_scheduled attempt=1 next_attempt=2 delay=0.200s " + requestContext + R"( error="bad_status[503]")",
          "Request attempt #2 -> GET https://api.example/api/items",
          "retry_scheduled attempt=2 next_attempt=3 delay=0.400s " + requestContext + R"( error="bad_status[503]")",
          "Request attempt #3 -> GET https://api.example/api/items",
          "ERROR retry_limit_reached attempts=3 elapsed=0.000s " + requestContext + R"( error="bad_status[503]")"},
         [](const NetworkError& e) { return e == NetworkError::badStatus(503, std::nullopt); }},
        {"503 then success", [](auto&, std::size_t i) { return i == 0 ? httpAnswer(503) : httpAnswer(200, R"("ok")"); }, false,
         2, 2, {200ms},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "retry_scheduled attempt=1 next_attempt=2 delay=0.200s " + requestContext + R"( error="bad_status[503]")",
          "Request attempt #2 -> GET https://api.example/api/items"},
         nullptr},
        {"POST without an idempotency key", [](auto&, auto) { return httpAnswer(503); }, true, 2, 1, {},
         {"Request attempt #1 -> POST https://api.example/api/items",
          "retry_skipped_non_idempotent attempt=1 " + post + R"( error="bad_status[503]")",
          "ERROR request_failed attempt=1 " + post + R"( error="bad_status[503]")"},
         [](const NetworkError& e) { return e.statusCode() == 503; }},
        {"no retry budget", [](auto&, auto) { return httpAnswer(502); }, false, 0, 1, {},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "ERROR request_failed attempt=1 " + requestContext + R"( error="bad_status[502]")"},
         [](const NetworkError& e) { return e.statusCode() == 502; }},
        {"a status that is never retried", [](auto&, auto) { return httpAnswer(404, R"({"error":true,"reason":"gone"})"); },
         false, 2, 1, {},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "ERROR request_failed attempt=1 " + requestContext + R"( error="api[404]")"},
         [](const NetworkError& e) { return e.isAPI() && e.asAPI()->payload.reason == "gone"; }},
        {"a transient transport failure", [](auto&, std::size_t i) {
             // Throwing stands for a transfer that brought no reply. A time-out is retried like a
             // 503, with the same first wait of 200 ms.
             if (i == 0) {
                 throw URLError(URLError::Code::timedOut);
             }
             return httpAnswer(200, R"("ok")");
         },
         false, 2, 2, {200ms},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "retry_scheduled attempt=1 next_attempt=2 delay=0.200s " + requestContext +
              R"( error="transport[NSURLErrorDomain:-1001]")",
          "Request attempt #2 -> GET https://api.example/api/items"},
         nullptr},
        {"an answer that is not HTTP", [](auto&, auto) {
             // A plain URLResponse has no status to classify, so the error is unknown. It is not
             // retried, even though this is a GET with two retries left.
             return TransportResponse{Data(), std::make_shared<const URLResponse>(std::nullopt)};
         },
         false, 2, 1, {},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "ERROR request_failed attempt=1 " + requestContext + R"( error="unknown")"},
         [](const NetworkError& e) { return e.isUnknown(); }},
        {"a body that does not decode", [](auto&, auto) { return httpAnswer(200, "not json"); }, false, 2, 1, {},
         {"Request attempt #1 -> GET https://api.example/api/items",
          "ERROR request_failed attempt=1 " + requestContext + R"( error="decoding[NSCocoaErrorDomain:4864]")"},
         [](const NetworkError& e) { return e.isDecoding(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each row, so that transfers, waits and lines are counted from zero.
        Harness h;
        h.session = std::make_shared<FakeURLSession>(c.answer);
        URLSessionNetworkClient client = h.client(RetryPolicy(c.maxRetries, 200ms, 30s, 0.0));
        try {
            if (c.post) {
                send<std::string>(client, TestPostRequest{});
            } else {
                send<std::string>(client, TestGetRequest{});
            }
            // The function is tested as a bool: a row that has a check for the error must not get
            // this far.
            EXPECT_FALSE(c.expected) << "succeeded";
        } catch (const NetworkError& error) {
            // This has to stop the test, because calling an empty std::function in the next line
            // would throw bad_function_call.
            ASSERT_TRUE(c.expected) << error.description();
            EXPECT_TRUE(c.expected(error)) << error.description();
        }
        EXPECT_EQ(h.session->count(), c.transfers);
        EXPECT_EQ(*h.sleeps, c.sleeps);
        // The whole list is compared, so an extra line or a changed order fails as well as a wrong
        // text.
        EXPECT_EQ(h.lines(), c.lines);
    }
}

TEST(SessionClient, RetryAfterOnA429Or503ReplacesTheBackOffAndTheBodysDelay)
{
    // One row pairs the first wait with the delay in the thrown payload, because the two can
    // differ: a header of 120 waits 30 s but is reported as 120.
    struct Case {
        int status;
        std::string retryAfter;
        Duration expectedWait;
        double payloadSeconds;
    };
    const Case cases[] = {
        {503, "1", 1s, 1.0},        // the header, not the policy's 0.2 s
        {503, "120", 30s, 120.0},   // waits the policy's maximum; the payload keeps the server's word
        {429, "0", 0s, 0.0},        // at once
        {500, "1", 200ms, 99.0},    // another status: the policy's own delay, the body's value
        {503, "-5", 200ms, 99.0},   // refused: the policy's own delay, the body's value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        Harness h;
        // The value 99 matches none of the headers, so the payload shows whether the body or the
        // header supplied the delay.
        const std::string body = R"({"error":true,"reason":"slow down","retryAfterSeconds":99})";
        // Two retries need three answers, one for each transfer.
        h.session = FakeURLSession::sequence(
            {httpAnswer(c.status, body, {{"Retry-After", c.retryAfter}}), httpAnswer(c.status, body, {{"Retry-After", c.retryAfter}}),
             httpAnswer(c.status, body, {{"Retry-After", c.retryAfter}})});
        URLSessionNetworkClient client = h.client(twoRetries());
        const NetworkError error = failure(client, TestGetRequest{});
        // Calling front() on an empty vector is undefined, so the test must stop here if no wait
        // was recorded.
        ASSERT_FALSE(h.sleeps->empty());
        // Only the first wait is compared, as the policy's own delay grows with later attempts.
        EXPECT_EQ(h.sleeps->front(), c.expectedWait);
        ASSERT_TRUE(error.isAPI());
        // The thrown payload carries the header's delay whenever the header was usable.
        EXPECT_EQ(error.asAPI()->payload.retryAfterSeconds, c.payloadSeconds);
    }
}

TEST(SessionClient, NotModifiedIsAnOutcomeOnlyForMarkedConditionalReads)
{
    Harness h;
    h.session = FakeURLSession::answering(304);
    URLSessionNetworkClient client = h.client(twoRetries());

    TestGetRequest conditional;
    // This flag marks the request as one that expects a 304; the header alone does not, as the
    // second half shows.
    conditional.notModified = true;
    conditional.requestHeaders = HTTPHeaders{{"If-None-Match", "\"rev-7\""}};
    // The caller still gets the 304 as a thrown error. What the mark changes is the log, which has
    // a request_not_modified line in place of an error line.
    EXPECT_EQ(failure(client, conditional), NetworkError::badStatus(304, std::nullopt));
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"Request attempt #1 -> GET https://api.example/api/items",
                                                    "request_not_modified " + requestContext}));

    // Not marked: an ordinary failure with the failure line.
    Harness unmarked;
    unmarked.session = FakeURLSession::answering(304);
    URLSessionNetworkClient other = unmarked.client(twoRetries());
    TestGetRequest plain;
    // The same header as above, so the flag is the only difference between the two requests.
    plain.requestHeaders = HTTPHeaders{{"If-None-Match", "\"rev-7\""}};
    EXPECT_EQ(failure(other, plain).statusCode(), 304);
    EXPECT_EQ(unmarked.lines().back(), "ERROR request_failed attempt=1 " + requestContext + R"( error="bad_status[304]")");
}

TEST(SessionClient, A401IsRecoveredOnceAndTheReplayGoesThroughTheInterceptorsAgain)
{
    Harness h;
    // The answer depends on the token alone, so a 200 proves that the replay carried the new one.
    h.session = std::make_shared<FakeURLSession>([](const URLRequest& request, std::size_t) {
        return request.headerValue("Authorization") == "Bearer new" ? httpAnswer(200, R"("ok")") : httpAnswer(401);
    });
    auto recovering = std::make_shared<Recovering>();
    URLSessionNetworkClient client = h.client(twoRetries(), {recovering});
    // The first pass sends the old token and gets a 401. The recovery raises the count to 1, the
    // interceptor runs again and writes the new token, and the second transfer gets the 200.
    EXPECT_EQ(send<std::string>(client, TestGetRequest{}), "ok");
    EXPECT_EQ(h.session->count(), 2u);
    // The replay follows at once: recovery does not use the back-off of the retry policy.
    EXPECT_TRUE(h.sleeps->empty());
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"Request attempt #1 -> GET https://api.example/api/items",
                                                    "Request attempt #2 -> GET https://api.example/api/items",
                                                    "unauthorized_recovery_succeeded attempts=2 " + requestContext}));

    // A second 401 on the replay is the call's error: no second recovery.
    Harness always;
    // This session refuses whatever token it is given, so the replay fails too.
    always.session = FakeURLSession::answering(401);
    auto again = std::make_shared<Recovering>();
    URLSessionNetworkClient stubborn = always.client(twoRetries(), {again});
    EXPECT_EQ(failure(stubborn, TestGetRequest{}).statusCode(), 401);
    EXPECT_EQ(*again->recoveries, 1);
    // The first transfer and one replay. The two retries of the policy are not spent on a 401.
    EXPECT_EQ(always.session->count(), 2u);

    // A request that may not be replayed is neither recovered nor retried.
    Harness once;
    once.session = FakeURLSession::answering(401);
    auto never = std::make_shared<Recovering>();
    URLSessionNetworkClient strict = once.client(twoRetries(), {never});
    TestGetRequest noReplay;
    noReplay.replay = false;
    EXPECT_EQ(failure(strict, noReplay).statusCode(), 401);
    EXPECT_EQ(*never->recoveries, 0);
    EXPECT_EQ(once.session->count(), 1u);
}

TEST(SessionClient, InterceptorFailuresKeepANetworkErrorAndWrapAnyOther)
{
    Harness h;
    h.session = FakeURLSession::answering(200, "{}");
    // The runtime_error is wrapped, but it stays reachable through wrappedError with its own type.
    auto plainFailure = std::make_shared<Interceptor>([](URLRequest&) { throw std::runtime_error("no token"); });
    URLSessionNetworkClient wrapping = h.client(twoRetries(), {plainFailure});
    const NetworkError wrapped = failure(wrapping, TestGetRequest{});
    ASSERT_TRUE(wrapped.isInterceptor());
    EXPECT_THROW(std::rethrow_exception(wrapped.wrappedError()), std::runtime_error);

    // Already a NetworkError, so it must arrive as invalidURL and not inside an interceptor error.
    auto invalid = std::make_shared<Interceptor>([](URLRequest&) { throw NetworkError::invalidURL(); });
    URLSessionNetworkClient passing = h.client(twoRetries(), {invalid});
    EXPECT_TRUE(failure(passing, TestGetRequest{}).isInvalidURL());
    // No transfer happened; the request-failed lines are the only lines.
    EXPECT_EQ(h.session->count(), 0u);
    // Both clients write to the same logger, so the loop covers both failures. No attempt line
    // appears because the interceptors run before it is written.
    for (const std::string& line : h.lines()) {
        EXPECT_TRUE(line.starts_with("ERROR request_failed attempt=1")) << line;
    }
}

TEST(SessionClient, CancellationIsNeverWrappedRetriedOrLoggedAsAFailure)
{
    // A transfer that fails as cancelled.
    Harness h;
    // The return type is spelled out because the body only throws. It would otherwise be deduced
    // as void, and the lambda would not fit the session's function type.
    h.session = std::make_shared<FakeURLSession>([](const URLRequest&, std::size_t) -> TransportResponse {
        throw URLError(URLError::Code::cancelled);
    });
    URLSessionNetworkClient client = h.client(twoRetries());
    // The failure helper is of no use here, since it catches a NetworkError only.
    EXPECT_THROW(send(client, TestGetRequest{}), CancellationError);
    EXPECT_EQ(h.lines(), std::vector<std::string>{"Request attempt #1 -> GET https://api.example/api/items"});

    // A task cancelled during the retry wait: the sleeper's error, and no failure line.
    Harness waiting;
    waiting.session = FakeURLSession::answering(503);
    // The harness's sleeper returns at once and would leave no wait to cancel, so this client is
    // built by hand with null in its place.
    URLSessionNetworkClient patient(URL("https://api.example"), waiting.session, {}, {}, twoRetries(), waiting.logger,
                                    {}, nullptr, "v", nullptr, nullptr);
    // The send runs detached while this thread watches the log. The client is a local, so the
    // handle must be awaited before the scope ends.
    auto handle = Architecture::spawnDetached(patient.send<Data>(TestGetRequest{}, JSONDecoder()));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The second line is the retry_scheduled one and tells that the wait is due. Polling every
    // millisecond lets the cancel fall within its 200 ms, and the deadline keeps a client that
    // never logs from hanging the test.
    while (waiting.lines().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    handle.cancel();
    EXPECT_THROW(blockingWait(handle.value()), CancellationError);
    // Stops the test before the second line is indexed if it is not there.
    ASSERT_EQ(waiting.lines().size(), 2u);
    EXPECT_TRUE(waiting.lines()[1].starts_with("retry_scheduled attempt=1"));

    // Cancelled after the body was decoded: the value is dropped.
    Harness late;
    late.session = FakeURLSession::answering(200, R"("value")");
    URLSessionNetworkClient lateClient = late.client();
    auto cancelWhileReading = [](URLSessionNetworkClient* client) -> Task<NetworkResponse> {
        // The callback cancels the task that is running it, so the transfer and the reading both
        // succeed and only a check made afterwards can notice the cancellation.
        co_return co_await client->sendRequest(TestGetRequest{}, [](const Data&) {
            Architecture::detail::currentTask()->cancel();
        });
    };
    EXPECT_THROW(blockingWait(cancelWhileReading(&lateClient)), CancellationError);
}

TEST(SessionClient, IdenticalConcurrentReadsShareOneTransferThroughTheCoalescer)
{
    // The transfer is held until all five callers wait on it, however late the last one comes.
    std::promise<void> release;
    // A shared_future can be copied, as the session's function requires, and can be waited on by
    // several transfers. If sharing failed, the extra transfers would also be let go, and the
    // count below would show them.
    std::shared_future<void> released = release.get_future().share();
    Harness h;
    h.session = std::make_shared<FakeURLSession>([released](const URLRequest&, std::size_t) {
        released.wait();
        return httpAnswer(200, R"("shared")");
    });
    const auto coalescer = InFlightRequestCoalescer::make();
    URLSessionNetworkClient client = h.client(std::nullopt, {}, {}, {}, coalescer);
    std::vector<Architecture::TaskHandle<std::string>> handles;
    for (int i = 0; i < 5; ++i) {
        // Each caller is a task of its own, so all five can be in flight while the one transfer is
        // held.
        handles.push_back(Architecture::spawnDetached(client.send<std::string>(TestGetRequest{}, JSONDecoder())));
    }
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (coalescer->waitingCallers() < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    // A mere expectation, so that a shortfall still releases the transfer and awaits the handles.
    // Returning here would destroy the client while its tasks are running.
    EXPECT_EQ(coalescer->waitingCallers(), 5u);
    release.set_value();
    for (auto& handle : handles) {
        EXPECT_EQ(blockingWait(handle.value()), "shared");
    }
    EXPECT_EQ(h.session->count(), 1u);
    // Callers that got their value must no longer be counted as waiting.
    EXPECT_EQ(coalescer->waitingCallers(), 0u);
}

} // namespace
