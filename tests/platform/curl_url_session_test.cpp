/*
 * Runs CurlURLSession end to end against servers on the loopback interface. A test scripts replies
 * on the fixture's FakeServer, or uses a raw peer where exact bytes, connection numbers or silence
 * matter, sends requests through transfer() and send(), and compares the answer with what the
 * server recorded. Expected failures go through failureCode(), which turns the thrown URLError
 * into a code to compare. Sessions are built for the run's driving mode, mostly by makeSession(),
 * so a test must hold both when the calling task drives a transfer and when the worker does.
 */
#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/client/CredentialRequestPolicy.h"
#include "network/core/URLError.h"
#include "../support/FakeServer.h"
#include "raw_listener.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace CurlUrlSessionTests {

using namespace std::chrono_literals;
using Architecture::blockingWait;
using Architecture::Task;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::TransportResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;
using VantrelNetwork::URLSessionTaskMetrics;
using Vantrel::Testing::eventually;
using Vantrel::Testing::RawListener;

// Both parameters are values, so the coroutine frame owns them: a detached task keeps its session
// and request alive after the caller's locals are gone.
Task<TransportResponse> transfer(std::shared_ptr<CurlURLSession> session, URLRequest request)
{
    co_return co_await session->data(request);
}

URLRequest makeRequest(const std::string& url, const std::string& method = "GET")
{
    URLRequest request{URL(url)};
    request.setHTTPMethod(method);
    return request;
}

// The reference points into the given response, so it must not outlive it. Calling this on a
// temporary, as in http(send(post)).statusCode(), works because the temporary lives to the end of
// the full expression. A response that is not an HTTP one makes the cast throw std::bad_cast.
const HTTPURLResponse& http(const TransportResponse& response)
{
    return dynamic_cast<const HTTPURLResponse&>(*response.response);
}

/// The code of the URL error the transfer fails with.
URLError::Code failureCode(Task<TransportResponse> transferring)
{
    try {
        // Exceptions other than URLError are not caught here and end the test as an unexpected
        // exception.
        blockingWait(std::move(transferring));
    } catch (const URLError& error) {
        return error.errorCode();
    }
    // An unexpected success is recorded as a failure without throwing; the code returned after it
    // merely lets the caller's comparison go on.
    ADD_FAILURE() << "the transfer succeeded";
    return URLError::Code::unknown;
}

// Starts the transfer through transfer() and waits for its failure in the overload above.
URLError::Code failureCode(std::shared_ptr<CurlURLSession> session, URLRequest request)
{
    return failureCode(transfer(std::move(session), std::move(request)));
}

/// Every test runs twice: with calling pool tasks driving their own transfers for the default
/// share, and with the worker driving every transfer.
class CurlURLSessionTest : public ::testing::TestWithParam<std::chrono::microseconds> {
protected:
    // Members are destroyed in reverse order, so the fixture lets go of its session, and with it
    // the kept-alive connections, before this server stops.
    FakeServer server;
    std::shared_ptr<CurlURLSession> session = makeSession();

    bool callersDrive() const { return GetParam().count() > 0; }
    /// A session with this run's caller share, unless the configuration sets one of its own.
    std::shared_ptr<CurlURLSession> makeSession(CurlURLSession::Configuration configuration = {}) const
    {
        // A share equal to the default counts as not set. In the WorkerOnly run it becomes zero;
        // in the CallerDrives run the parameter is the default itself, so nothing changes. A
        // configuration that asks for the default on purpose cannot be told apart and is
        // overridden as well.
        if (configuration.callerDriveShare == CurlURLSession::Configuration().callerDriveShare) {
            configuration.callerDriveShare = GetParam();
        }
        return std::make_shared<CurlURLSession>(std::move(configuration));
    }
    TransportResponse send(URLRequest request) { return blockingWait(transfer(session, std::move(request))); }

    /// Replaces `session` with one whose transfer figures are kept; `recordedMetrics` reads them.
    void recordMetrics()
    {
        // The observer belongs to the new session alone, so this has to be called before the
        // transfers whose figures a test wants to read.
        CurlURLSession::Configuration configuration;
        configuration.taskMetricsObserver = [this](const URLRequest&, const URLSessionTaskMetrics& m) {
            // The observer can run on a pool thread or on the worker, while the test reads from
            // its own thread.
            std::lock_guard lock(metricsLock_);
            metrics_.push_back(m);
        };
        session = makeSession(std::move(configuration));
    }
    // Returns a copy made under the lock, so a test can index into it while later transfers add
    // entries.
    std::vector<URLSessionTaskMetrics> recordedMetrics()
    {
        std::lock_guard lock(metricsLock_);
        return metrics_;
    }

private:
    std::mutex metricsLock_;
    std::vector<URLSessionTaskMetrics> metrics_;
};

// gtest needs a distinct name for each parameter; the two names here differ as long as the default
// share is above zero.
INSTANTIATE_TEST_SUITE_P(Driving, CurlURLSessionTest,
                         ::testing::Values(CurlURLSession::Configuration().callerDriveShare, std::chrono::microseconds(0)),
                         [](const auto& info) { return info.param.count() > 0 ? "CallerDrives" : "WorkerOnly"; });

// The requests go out one after another, each send() blocking until its answer is in, so the
// server's record can be checked by index.
TEST_P(CurlURLSessionTest, SendsExactlyTheRequestsMethodHeadersAndBody)
{
    server.on("POST", "/items", ScriptedReply::json(R"({"ok":true})", 201));
    server.on("DELETE", "/items/1", ScriptedReply::withStatus(204));
    server.on("PUT", "/items/2", ScriptedReply::withStatus(204));

    URLRequest post = makeRequest(server.baseURL() + "/items?b=2&a=x%20y%2B1", "POST");
    post.setHeaderValue("Content-Type", "application/json; charset=utf-8");
    // A body above libcurl's threshold for "Expect: 100-continue".
    const std::string body = R"({"name":")" + std::string(2'000'000, 'a') + R"("})";
    post.setHTTPBody(Data(body));
    EXPECT_EQ(http(send(post)).statusCode(), 201);

    URLRequest remove = makeRequest(server.baseURL() + "/items/1", "DELETE");
    EXPECT_EQ(http(send(remove)).statusCode(), 204);

    URLRequest put = makeRequest(server.baseURL() + "/items/2", "PUT");
    put.setHTTPBody(Data(std::string("plain")));
    EXPECT_EQ(http(send(put)).statusCode(), 204);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    // The query must arrive byte for byte: b still before a, and %20 and %2B neither decoded nor
    // encoded a second time.
    EXPECT_EQ(requests[0].rawQuery, "b=2&a=x%20y%2B1");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=utf-8");
    // libcurl adds this field to large HTTP/1.1 uploads unless told not to, and would then hold
    // the body back while waiting for an interim answer.
    EXPECT_FALSE(requests[0].hasHeader("Expect"));
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    EXPECT_EQ(requests[0].body, body);

    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_TRUE(requests[1].body.empty());
    EXPECT_FALSE(requests[1].hasHeader("Content-Type"));

    EXPECT_EQ(requests[2].method, "PUT");
    EXPECT_EQ(requests[2].body, "plain");
    // No Content-Type of libcurl's own choosing.
    EXPECT_FALSE(requests[2].hasHeader("Content-Type"));
}

// Reads the request as raw bytes, since a parsed record would hide how an empty field is written
// or where the body begins.
TEST_P(CurlURLSessionTest, WritesOnlyTheRequestsOwnHeaderFields)
{
    RawListener listener(/*answer*/ true);
    URLRequest request = makeRequest(listener.url("/raw"), "PATCH");
    request.setHeaderValue("X-Empty", "");
    request.setHeaderValue("Authorization", "Bearer abc");
    request.setHTTPBody(Data(std::string("{}")));
    EXPECT_EQ(http(send(request)).statusCode(), 204);

    const std::string raw = listener.raw();
    EXPECT_TRUE(raw.starts_with("PATCH /raw HTTP/1.1\r\n")) << raw;
    // libcurl takes a bare "X-Empty:" in its header list as an order to leave the field out, so a
    // field with an empty value needs its own treatment to reach the wire at all.
    EXPECT_NE(raw.find("\r\nX-Empty:\r\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\r\nAuthorization: Bearer abc\r\n"), std::string::npos) << raw;
    // The length counts the two bytes of the body "{}", which is also what has to follow the blank
    // line at the end.
    EXPECT_NE(raw.find("\r\nContent-Length: 2\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Content-Type"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Expect"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Cookie"), std::string::npos) << raw;
    EXPECT_TRUE(raw.ends_with("\r\n\r\n{}")) << raw;
}

TEST_P(CurlURLSessionTest, ReturnsStatusHeadersAndDecodedBodyOfAnyStatus)
{
    // 50,002 bytes, nearly all of them spaces, compress to a small fraction, so the received count
    // further down is sure to be below the decoded one.
    const std::string big = "[" + std::string(50'000, ' ') + "]";
    server.on("GET", "/big", ScriptedReply::json(big));
    ScriptedReply missing = ScriptedReply::withStatus(404, R"({"error":true,"reason":"gone"})");
    // The same field twice in different case: the lookup has to ignore case and join both values
    // in the order they came, giving "one, two".
    missing.headers = {{"X-Trace", "one"}, {"x-trace", "two"}};
    server.on("GET", "/missing", missing);

    recordMetrics();

    const TransportResponse ok = send(makeRequest(server.baseURL() + "/big"));
    EXPECT_EQ(http(ok).statusCode(), 200);
    EXPECT_EQ(ok.data.bytes(), big);

    const TransportResponse notFound = send(makeRequest(server.baseURL() + "/missing"));
    EXPECT_EQ(http(notFound).statusCode(), 404);
    EXPECT_EQ(notFound.data.bytes(), R"({"error":true,"reason":"gone"})");
    EXPECT_EQ(http(notFound).headerValue("X-TRACE"), "one, two");
    EXPECT_EQ(http(notFound).headerValue("content-type"), "application/json");
    EXPECT_EQ(notFound.response->url()->absoluteString(), server.baseURL() + "/missing");

    // Entry 0 belongs to /big and entry 1 to /missing because the sends ran in turn. The size
    // check also relies on the observer having run by the time send() returns.
    const auto metrics = recordedMetrics();
    ASSERT_EQ(metrics.size(), 2u);
    // The server compresses the large answer: the caller gets, and the figures count, the decoded bytes.
    EXPECT_EQ(metrics[0].countOfResponseBodyBytesAfterDecoding, static_cast<std::int64_t>(big.size()));
    EXPECT_LT(metrics[0].countOfResponseBodyBytesReceived, metrics[0].countOfResponseBodyBytesAfterDecoding);
    EXPECT_EQ(metrics[0].statusCode, 200);
    EXPECT_EQ(metrics[0].networkProtocolName, "http/1.1");
    EXPECT_EQ(metrics[0].remoteAddress, "127.0.0.1");
    EXPECT_EQ(metrics[0].remotePort, server.port());
    // The first transfer opens the connection and the second one finds it kept alive, so a session
    // that dropped its connections between requests would fail here.
    EXPECT_FALSE(metrics[0].isReusedConnection);
    EXPECT_TRUE(metrics[1].isReusedConnection);
    EXPECT_EQ(metrics[1].statusCode, 404);
}

TEST_P(CurlURLSessionTest, HeadHasNoBodyAndRedirectsAreFollowedWithinHttp)
{
    // The reply is scripted with a body, yet a HEAD answer carries none; a client that waited for
    // the announced bytes would hang or time out.
    server.on("HEAD", "/file", ScriptedReply::json("{}"));
    ScriptedReply moved = ScriptedReply::withStatus(302);
    moved.headers = {{"Location", "/target"}};
    server.on("GET", "/moved", moved);
    server.on("GET", "/target", ScriptedReply::json(R"("here")"));
    ScriptedReply away = ScriptedReply::withStatus(302);
    away.headers = {{"Location", "file:///etc/passwd"}};
    server.on("GET", "/away", away);

    const TransportResponse head = send(makeRequest(server.baseURL() + "/file", "HEAD"));
    EXPECT_EQ(http(head).statusCode(), 200);
    EXPECT_TRUE(head.data.empty());

    const TransportResponse followed = send(makeRequest(server.baseURL() + "/moved"));
    EXPECT_EQ(http(followed).statusCode(), 200);
    EXPECT_EQ(followed.data.bytes(), R"("here")");
    // The response reports the address that finally answered, not the one that was asked.
    EXPECT_EQ(followed.response->url()->absoluteString(), server.baseURL() + "/target");

    // With following turned off, the redirect answer is the response and nothing else is asked.
    CurlURLSession::Configuration staying;
    staying.followsRedirects = false;
    // The followed request above has already reached /target, so the check compares with this
    // count instead of zero.
    const std::size_t before = server.count("GET", "/target");
    const TransportResponse kept = blockingWait(transfer(makeSession(staying), makeRequest(server.baseURL() + "/moved")));
    EXPECT_EQ(http(kept).statusCode(), 302);
    EXPECT_EQ(http(kept).headerValue("Location"), "/target");
    EXPECT_EQ(server.count("GET", "/target"), before);

    // A 303 answer to a POST is fetched with GET, and the "{}" that was posted must not travel
    // along.
    ScriptedReply seeOther = ScriptedReply::withStatus(303);
    seeOther.headers = {{"Location", "/target"}};
    server.on("POST", "/form", seeOther);
    URLRequest post = makeRequest(server.baseURL() + "/form", "POST");
    post.setHTTPBody(Data(std::string("{}")));
    EXPECT_EQ(http(send(post)).statusCode(), 200);
    const auto requests = server.requests();
    EXPECT_EQ(requests.back().method, "GET");
    EXPECT_EQ(requests.back().path, "/target");
    EXPECT_TRUE(requests.back().body.empty());

    // Three refusals with two codes: a redirect that leaves HTTP and a file URL asked for directly
    // are both unsupported, while a request without any URL is a bad one.
    EXPECT_EQ(failureCode(session, makeRequest(server.baseURL() + "/away")), URLError::Code::unsupportedURL);
    EXPECT_EQ(failureCode(session, makeRequest("file:///etc/passwd")), URLError::Code::unsupportedURL);
    EXPECT_EQ(failureCode(session, URLRequest()), URLError::Code::badURL);
}

TEST_P(CurlURLSessionTest, AuthorizationStaysWithItsOriginAcrossRedirects)
{
    // Also for the GET that the session itself sends after a 303 to a DELETE.
    FakeServer elsewhere;
    elsewhere.on("GET", "/landing", ScriptedReply::json("{}"));
    server.on("GET", "/landing", ScriptedReply::json("{}"));
    // Picks out the requests that reached the redirect's target. Both servers keep their records
    // across the loop, so the checks compare sizes before and after each round.
    const auto landings = [](const FakeServer& at) {
        std::vector<Vantrel::Testing::RecordedRequest> found;
        for (const auto& request : at.requests()) {
            if (request.path == "/landing") {
                found.push_back(request);
            }
        }
        return found;
    };
    // A 307 keeps the GET and a 303 turns the DELETE into a GET, so both rounds arrive at /landing
    // as GET, the one method scripted there.
    for (const auto& [method, status] : {std::pair<std::string, int>{"GET", 307}, {"DELETE", 303}}) {
        SCOPED_TRACE(method);
        ScriptedReply sameOrigin = ScriptedReply::withStatus(status);
        sameOrigin.headers = {{"Location", "/landing"}};
        server.on(method, "/here", sameOrigin);
        ScriptedReply otherOrigin = ScriptedReply::withStatus(status);
        // Both servers run on the same machine and differ in port, which is enough to make this
        // another origin.
        otherOrigin.headers = {{"Location", elsewhere.baseURL() + "/landing"}};
        server.on(method, "/there", otherOrigin);

        const std::size_t before = landings(server).size();
        const std::size_t beforeElsewhere = landings(elsewhere).size();
        for (const char* path : {"/here", "/there"}) {
            URLRequest request = makeRequest(server.baseURL() + path, method);
            request.setHeaderValue("Authorization", "Bearer secret");
            EXPECT_EQ(http(send(request)).statusCode(), 200);
        }
        // Of the two requests in a round, /here lands on this server and /there on the other, so
        // each record grows by exactly one and back() is this round's request.
        ASSERT_EQ(landings(server).size(), before + 1);
        EXPECT_EQ(landings(server).back().method, "GET");
        EXPECT_EQ(landings(server).back().header("Authorization"), "Bearer secret");
        ASSERT_EQ(landings(elsewhere).size(), beforeElsewhere + 1);
        EXPECT_EQ(landings(elsewhere).back().method, "GET");
        EXPECT_FALSE(landings(elsewhere).back().hasHeader("Authorization"));
    }
    session.reset(); // closes the kept-alive connection before the second server stops
}

TEST_P(CurlURLSessionTest, ACredentialInTheBodyFollowsNoRedirectToAnotherOrigin)
{
    // Another origin is another scheme, host or port; "localhost" names the same machine but
    // not the same origin. A same-origin redirect is followed as before.
    FakeServer elsewhere;
    // The targets would answer with 200 for each method used. A redirect followed by mistake would
    // therefore succeed and show up, rather than fail for some other reason.
    for (const char* method : {"GET", "POST", "PATCH"}) {
        elsewhere.on(method, "/landing", ScriptedReply::json("{}"));
        server.on(method, "/landing", ScriptedReply::json("{}"));
    }
    struct Case {
        const char* method;
        int status;
        std::string location;
        bool followed;
    };
    const std::string otherPort = elsewhere.baseURL() + "/landing";
    // Same machine and same port as the first server, so the host name is the only thing that
    // differs.
    const std::string otherHost = "http://localhost:" + std::to_string(server.port()) + "/landing";
    // The refused cases include 302 and 303 on a POST, where the follow-up would be a GET without
    // the body: a marked request is stopped at the border between origins whatever the status. The
    // followed cases name the same origin once as a path and once as a full URL.
    const Case cases[] = {
        {"POST", 307, otherPort, false}, {"POST", 308, otherPort, false}, {"POST", 302, otherPort, false},
        {"POST", 303, otherPort, false}, {"PATCH", 307, otherPort, false}, {"PATCH", 303, otherPort, false},
        {"POST", 307, otherHost, false}, {"POST", 307, "/landing", true},  {"PATCH", 308, "/landing", true},
        {"POST", 307, server.baseURL() + "/landing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status) + " to " + c.location);
        ScriptedReply redirect = ScriptedReply::withStatus(c.status);
        redirect.headers = {{"Location", c.location}};
        // Each case scripts /sign-in again, often for the same method, so the latest reply has to
        // be the one that counts.
        server.on(c.method, "/sign-in", redirect);
        const std::size_t before = server.requests().size();
        URLRequest request = makeRequest(server.baseURL() + "/sign-in", c.method);
        request.setHTTPBody(Data(std::string(R"({"password":"hunter2"})")));
        // Marks the request as carrying a credential in its body. Headers get no mention here: the
        // session cannot see from the body alone that it must not be passed on.
        VantrelNetwork::CredentialRequestPolicy::configure(request, true);
        if (c.followed) {
            EXPECT_EQ(http(send(request)).statusCode(), 200);
            // Two new requests, the sign-in and its follow-up. In the refused branch there is one,
            // because the session stops after reading the redirect.
            ASSERT_EQ(server.requests().size(), before + 2);
            EXPECT_EQ(server.requests().back().path, "/landing");
        } else {
            // A refused redirect is reported as a failure; the caller does not get the 3xx answer
            // as if it were the result.
            EXPECT_EQ(failureCode(session, request), URLError::Code::badServerResponse);
            EXPECT_EQ(server.requests().size(), before + 1) << "no second request";
        }
    }
    EXPECT_TRUE(elsewhere.requests().empty());

    // Unmarked, a GET still follows to the other origin (without its credential header).
    server.on("GET", "/download", [&] {
        ScriptedReply redirect = ScriptedReply::withStatus(302);
        redirect.headers = {{"Location", otherPort}};
        return redirect;
    }());
    URLRequest download = makeRequest(server.baseURL() + "/download");
    download.setHeaderValue("Authorization", "Bearer secret");
    EXPECT_EQ(http(send(download)).statusCode(), 200);
    // The record was still empty after the marked cases, so the single request found here comes
    // from the download.
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_FALSE(elsewhere.requests()[0].hasHeader("Authorization"));
    session.reset(); // closes the kept-alive connection before the second server stops
}

TEST_P(CurlURLSessionTest, ARedirectKeepsOrChangesTheMethodAsBrowsersDo)
{
    // 301 and 302 turn only a POST into a GET; 303 turns every method into a GET without a body;
    // 307 and 308 keep method and body. Whatever goes to the target is answered at once.
    struct Case {
        const char* method;
        bool withBody;
        int status;
        const char* methodAtTarget;
    };
    // The rows pair statuses with methods that are easy to get wrong. PUT with 301 stays PUT and
    // keeps its body, while PUT with 303 becomes a GET without one; DELETE with 302 stays DELETE
    // although it has no body to resend.
    const Case cases[] = {
        {"POST", true, 302, "GET"},     {"PUT", true, 301, "PUT"},    {"PATCH", true, 302, "PATCH"},
        {"DELETE", false, 302, "DELETE"}, {"PUT", true, 303, "GET"},    {"PATCH", true, 303, "GET"},
        {"DELETE", false, 303, "GET"},  {"PATCH", true, 307, "PATCH"}, {"DELETE", true, 308, "DELETE"},
    };
    // Replaces the session, so it has to come before the transfers whose redirect counts are read
    // in the loop.
    recordMetrics();
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        server.on(method, "/target", ScriptedReply::json(R"("here")"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " answered " + std::to_string(c.status));
        ScriptedReply redirect = ScriptedReply::withStatus(c.status);
        redirect.headers = {{"Location", "/target"}};
        server.on(c.method, "/origin", redirect);
        URLRequest request = makeRequest(server.baseURL() + "/origin", c.method);
        if (c.withBody) {
            request.setHTTPBody(Data(std::string(R"({"a":1})")));
        }
        const TransportResponse answer = send(request);
        EXPECT_EQ(http(answer).statusCode(), 200);
        EXPECT_EQ(answer.response->url()->absoluteString(), server.baseURL() + "/target");
        const auto requests = server.requests();
        ASSERT_EQ(requests.back().path, "/target");
        EXPECT_EQ(requests.back().method, c.methodAtTarget);
        // The body survives when there was one and the method did not become GET. PATCH answered
        // 307 arrives with {"a":1}, PATCH answered 303 arrives empty, and DELETE answered 302 had
        // none to begin with.
        const bool keepsBody = c.withBody && std::string(c.methodAtTarget) != "GET";
        EXPECT_EQ(requests.back().body, keepsBody ? R"({"a":1})" : "");
        const auto metrics = recordedMetrics();
        ASSERT_FALSE(metrics.empty());
        // send() waits for each transfer, so the last entry belongs to this case. Exactly one hop
        // was followed.
        EXPECT_EQ(metrics.back().redirectCount, 1);
    }
}

TEST_P(CurlURLSessionTest, FailuresMapToURLErrorCodes)
{
    ScriptedReply slow = ScriptedReply::json("{}");
    slow.delay = 800ms;
    server.on("GET", "/slow", slow);
    ScriptedReply dropped = ScriptedReply::json(std::string(64, 'x'));
    dropped.dropConnection = true;
    server.on("GET", "/dropped", dropped);

    // The request's time-out is an idle time-out.
    URLRequest impatient = makeRequest(server.baseURL() + "/slow");
    // The answer comes after 800 ms and the idle time-out is 200 ms. An end before 700 ms shows
    // that the time-out stopped the transfer and not the late reply.
    impatient.setTimeoutInterval(0.2);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureCode(session, impatient), URLError::Code::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms);

    // The resource time-out bounds the whole transfer, however patient the request is.
    CurlURLSession::Configuration configuration;
    // The request keeps its own default time-out here, so this limit of 200 ms is what has to end
    // the wait.
    configuration.timeoutIntervalForResource = 200ms;
    EXPECT_EQ(failureCode(makeSession(configuration), makeRequest(server.baseURL() + "/slow")),
              URLError::Code::timedOut);

    EXPECT_EQ(failureCode(session, makeRequest(server.baseURL() + "/dropped")), URLError::Code::networkConnectionLost);

    // The redirect points back at itself, so the transfer can end only by the session's limit on
    // the number of hops.
    ScriptedReply loop = ScriptedReply::withStatus(302);
    loop.headers = {{"Location", "/loop"}};
    server.on("GET", "/loop", loop);
    EXPECT_EQ(failureCode(session, makeRequest(server.baseURL() + "/loop")), URLError::Code::httpTooManyRedirects);

    // A Content-Length that is not a number makes the answer unreadable even though the status
    // line is fine.
    Vantrel::Testing::RawServer babbling([](const std::string&) {
        return std::optional<std::string>("HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n");
    });
    EXPECT_EQ(failureCode(session, makeRequest(babbling.url("/"))), URLError::Code::badServerResponse);

    // A server that has come and gone supplies a port that was free a moment ago and has no
    // listener once the inner scope ends, so the connection is refused.
    int closedPort = 0;
    {
        FakeServer gone;
        closedPort = gone.port();
    }
    EXPECT_EQ(failureCode(session, makeRequest("http://127.0.0.1:" + std::to_string(closedPort) + "/")),
              URLError::Code::cannotConnectToHost);
    // TLS against a server that does not speak it.
    EXPECT_EQ(failureCode(session, makeRequest("https://127.0.0.1:" + std::to_string(server.port()) + "/")),
              URLError::Code::secureConnectionFailed);
}

// libcurl may send a request again by itself when a kept-alive connection turns out to be closed.
// The session has to prevent that for requests whose repetition could have a second effect.
TEST_P(CurlURLSessionTest, ARequestThatMayNotBeRepeatedReachesTheServerAtMostOnce)
{
    // The server answers reads and keeps the connection open; it reads anything else and
    // closes the connection without answering, as a server that ran the request and died would.
    struct Case {
        std::string method;
        std::optional<std::string> idempotencyKey;
        /// Whether it may go out on the kept-alive connection (and so be sent again after it closed).
        bool mayReuse;
    };
    // A POST with an idempotency key may be repeated, just as a PUT may. LOCK shows that a method
    // beyond the common ones is held to the strict rule too.
    const Case cases[] = {
        {"POST", std::nullopt, false},
        {"PATCH", std::nullopt, false},
        {"LOCK", std::nullopt, false},
        {"POST", "order-17", true},
        {"PUT", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + (c.idempotencyKey ? " with a key" : ""));
        Vantrel::Testing::RawServer peer([](const std::string& requestLine) -> std::optional<std::string> {
            if (requestLine.starts_with("GET ")) {
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: application/json\r\n\r\n{}");
            }
            // Without a value the peer closes the connection, having read the request but sent no
            // answer.
            return std::nullopt;
        });
        // Each case gets a peer and a session of its own, so the one idle connection in the pool
        // is the one left by the warm-up.
        auto fresh = makeSession();
        EXPECT_EQ(http(blockingWait(transfer(fresh, makeRequest(peer.url("/warm-up"))))).statusCode(), 200);

        URLRequest request = makeRequest(peer.url("/orders"), c.method);
        request.setHTTPBody(Data(std::string(R"({"item":1})")));
        if (c.idempotencyKey) {
            request.setHeaderValue("Idempotency-Key", *c.idempotencyKey);
        }
        // The caller sees the same failure in each case; the difference lies in what reached the
        // peer.
        EXPECT_EQ(failureCode(fresh, request), URLError::Code::networkConnectionLost);

        const auto received = peer.received();
        // Entry 0 is the warm-up and entry 1 the first attempt at the order. There may be more
        // when the request was allowed to go out again.
        ASSERT_GE(received.size(), 2u);
        const int warmUpConnection = received[0].connection;
        const auto sends = std::count_if(received.begin(), received.end(), [&](const auto& r) {
            return r.requestLine.starts_with(c.method + " /orders");
        });
        // A repeatable request goes out on the warm connection, and the number of sends is left
        // open. The others must use a new connection, where the automatic second attempt does not
        // apply, and must arrive exactly once.
        if (c.mayReuse) {
            EXPECT_EQ(received[1].connection, warmUpConnection);
        } else {
            EXPECT_EQ(sends, 1);
            EXPECT_NE(received[1].connection, warmUpConnection);
        }
        // Reads still share the kept-alive connection.
        fresh.reset();
    }
}

TEST_P(CurlURLSessionTest, SendingARequestCountsAsActivityAndTheResourceTimeOutBoundsTheWait)
{
    // Twelve requests to one host: six go out at once, six wait for a connection.
    const auto sendTwelve = [this](const std::string& url, double timeout, CurlURLSession::Configuration configuration) {
        // The twelve share one session, so they compete for the same connections to the host. Each
        // coroutine holds a reference to it as well.
        auto twelve = makeSession(std::move(configuration));
        std::vector<Architecture::TaskHandle<TransportResponse>> handles;
        for (int i = 0; i < 12; ++i) {
            URLRequest request = makeRequest(url + "?n=" + std::to_string(i));
            request.setTimeoutInterval(timeout);
            handles.push_back(Architecture::spawnDetached(transfer(twelve, std::move(request))));
        }
        // An error with another code adds to neither counter, so the pair then no longer sums to
        // twelve and the comparison fails.
        int succeeded = 0;
        int timedOut = 0;
        for (auto& handle : handles) {
            try {
                succeeded += http(blockingWait(handle.value())).statusCode() == 200 ? 1 : 0;
            } catch (const URLError& error) {
                timedOut += error.errorCode() == URLError::Code::timedOut ? 1 : 0;
            }
        }
        return std::pair{succeeded, timedOut};
    };

    // Each answer takes two thirds of the idle time-out: the waiting six wait that long, go out
    // (which counts as activity) and wait that long again, and a busy machine (a sanitizer build
    // on two cores) still has a whole second to spare each time.
    ScriptedReply slow = ScriptedReply::json("{}");
    // With a time-out of 3 s, the second six wait 2 s for a connection and 2 s for the answer, 4 s
    // in all. They succeed only if going out starts the idle clock again.
    slow.delay = 2s;
    server.on("GET", "/slow", slow);
    EXPECT_EQ(sendTwelve(server.baseURL() + "/slow", 3, {}), std::pair(12, 0));
    EXPECT_EQ(server.requests().size(), 12u);

    // A server that never answers, requests with a long idle time-out: the resource time-out
    // ends every one of them, those that waited for a connection included.
    Vantrel::Testing::RawServer silent([](const std::string&) { return std::optional<std::string>(std::string()); });
    CurlURLSession::Configuration bounded;
    // The requests allow 60 s of silence, so finishing within 10 s with twelve time-outs can only
    // be the work of this limit of 300 ms.
    bounded.timeoutIntervalForResource = 300ms;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sendTwelve(silent.url("/never"), 60, bounded), std::pair(0, 12));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_P(CurlURLSessionTest, ARequestWaitingForAConnectionTimesOutCountingFromWhenItWasHandedOver)
{
    // A server that reads every request and never answers: six held requests take the host's
    // six connections (their time-out is long, yet short enough that a seventh still waiting
    // for one of them after it would reach the server).
    Vantrel::Testing::RawServer silent([](const std::string&) { return std::optional<std::string>(std::string()); });
    auto held = makeSession();
    std::vector<Architecture::TaskHandle<TransportResponse>> six;
    for (int i = 0; i < 6; ++i) {
        URLRequest request = makeRequest(silent.url("/held?n=" + std::to_string(i)));
        request.setTimeoutInterval(15);
        six.push_back(Architecture::spawnDetached(transfer(held, std::move(request))));
    }
    // The seventh request must not start before the six have reached the peer, or it could take
    // one of the connections itself and time out for a different reason.
    ASSERT_TRUE(eventually([&] { return silent.received().size() == 6; }, 10s));

    URLRequest seventh = makeRequest(silent.url("/seventh"));
    // Far shorter than the 15 s of the held requests, so no connection becomes free before this
    // one gives up.
    seventh.setTimeoutInterval(0.3);
    EXPECT_EQ(failureCode(transfer(held, std::move(seventh))), URLError::Code::timedOut);
    // It timed out waiting: it never went out, and the six still hold their connections.
    const auto received = silent.received();
    EXPECT_EQ(received.size(), 6u);
    EXPECT_TRUE(std::none_of(received.begin(), received.end(),
                             [](const auto& r) { return r.requestLine.starts_with("GET /seventh"); }));
    // Cancelling ends the held requests at once instead of after their 15 s. That each fails as
    // cancelled also shows that the seventh's time-out left them running.
    for (auto& handle : six) {
        handle.cancel();
        EXPECT_EQ(failureCode(handle.value()), URLError::Code::cancelled);
    }
}

TEST_P(CurlURLSessionTest, CancellingTheTaskClosesTheTransferAndFailsWithCancelled)
{
    RawListener listener;
    Architecture::TaskHandle<TransportResponse> handle =
        Architecture::spawnDetached(transfer(session, makeRequest(listener.url("/hang"))));
    // Cancelling before the request has arrived would test a transfer that had not gone out yet;
    // here it has to be one in flight.
    ASSERT_TRUE(eventually([&] { return listener.received(); }));

    handle.cancel();
    EXPECT_EQ(failureCode(handle.value()), URLError::Code::cancelled);
    // The caller's failure is not enough: the peer must also see the connection close, which may
    // happen slightly after the task has ended.
    EXPECT_TRUE(eventually([&] { return listener.closed(); }, 2s));
}

TEST_P(CurlURLSessionTest, AnAlreadyCancelledTaskSendsNothing)
{
    server.on("GET", "/never", ScriptedReply::json("{}"));
    auto cancelledFirst = [](std::shared_ptr<CurlURLSession> session, URLRequest request) -> Task<TransportResponse> {
        // Cancel ourselves before the transfer starts.
        Architecture::detail::currentTask()->cancel();
        co_return co_await session->data(request);
    };
    EXPECT_THROW(blockingWait(cancelledFirst(session, makeRequest(server.baseURL() + "/never"))), URLError);
    // Gives a request sent by mistake time to arrive, since the count right after the failure
    // could be zero in that case too.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server.count("GET", "/never"), 0u);
}

TEST_P(CurlURLSessionTest, ManyConcurrentTransfersEachGetTheirOwnAnswer)
{
    // The answer repeats the number from the query, so two transfers that got each other's bytes
    // would be noticed.
    server.onHandler("GET", "/echo", [](const Vantrel::Testing::RecordedRequest& request) {
        return ScriptedReply::json("\"" + request.query.at(0).second + "\"");
    });
    // Far more than the six connections a host gets, so some transfers have to wait and then run
    // on a connection that has served another.
    constexpr int count = 24;
    std::vector<Architecture::TaskHandle<TransportResponse>> handles;
    for (int i = 0; i < count; ++i) {
        handles.push_back(Architecture::spawnDetached(
            transfer(session, makeRequest(server.baseURL() + "/echo?n=" + std::to_string(i)))));
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(blockingWait(handles[i].value()).data.bytes(), "\"" + std::to_string(i) + "\"");
    }
}

TEST_P(CurlURLSessionTest, APoolTaskDrivesAQuickTransferItselfAndLeavesASlowOneToTheWorker)
{
    server.on("GET", "/quick", ScriptedReply::json("\"quick\""));
    ScriptedReply slow = ScriptedReply::json("\"slow\"");
    slow.delay = 250ms;
    server.on("GET", "/slow", slow);
    std::mutex mutex;
    // The observer runs on the thread that finishes the transfer, so the recorded id tells who
    // drove it to its end.
    std::vector<std::thread::id> finishedOn;
    CurlURLSession::Configuration configuration;
    configuration.taskMetricsObserver = [&](const URLRequest&, const URLSessionTaskMetrics&) {
        std::lock_guard lock(mutex);
        finishedOn.push_back(std::this_thread::get_id());
    };
    // A share that a loopback answer fits in many times over, also under the sanitizers.
    configuration.callerDriveShare = callersDrive() ? std::chrono::microseconds(50ms) : std::chrono::microseconds(0);
    // Built directly, so that makeSession() has no say in the share chosen above.
    session = std::make_shared<CurlURLSession>(configuration);

    struct Outcome {
        std::vector<std::thread::id> callers;
        std::string slowBody;
    };
    auto scenario = [](CurlURLSession* session, std::string base) -> Task<Outcome> {
        Outcome outcome;
        // A loopback answer takes far less than the caller's share of the work; a few tries
        // leave room for a busy machine.
        for (int i = 0; i < 20; ++i) {
            // Noted anew before each request, because a task can continue on another pool thread
            // after it was suspended.
            outcome.callers.push_back(std::this_thread::get_id());
            TransportResponse quick = co_await session->data(makeRequest(base + "/quick"));
            EXPECT_EQ(quick.data.bytes(), "\"quick\"");
        }
        outcome.callers.push_back(std::this_thread::get_id());
        outcome.slowBody = (co_await session->data(makeRequest(base + "/slow"))).data.bytes();
        co_return outcome;
    };
    // The bare pointer is enough here: the fixture holds the session and the test blocks until the
    // coroutine is done.
    const Outcome outcome = blockingWait(scenario(session.get(), server.baseURL()));
    EXPECT_EQ(outcome.slowBody, "\"slow\"");

    std::lock_guard lock(mutex);
    // One observer call per transfer, 21 on each side, so entry i of both lists describes the same
    // request.
    ASSERT_EQ(finishedOn.size(), outcome.callers.size());
    int drivenByCaller = 0;
    // Stops before the last entry, which is the slow request and is checked separately.
    for (std::size_t i = 0; i + 1 < finishedOn.size(); ++i) {
        drivenByCaller += finishedOn[i] == outcome.callers[i] ? 1 : 0;
    }
    if (callersDrive()) {
        // One quick transfer finished by its caller is enough, since on a busy machine some may
        // pass to the worker. Without a share for callers there must be none.
        EXPECT_GT(drivenByCaller, 0);
    } else {
        EXPECT_EQ(drivenByCaller, 0);
    }
    // The 250 ms delay outlasts even the 50 ms share, so this holds in both modes.
    EXPECT_NE(finishedOn.back(), outcome.callers.back()); // the worker finished the slow one
}

TEST_P(CurlURLSessionTest, CallersAndTheWorkerTakeTurnsDrivingWithoutLosingATransfer)
{
    // Pool tasks send quick and slow requests in a row while others are cancelled at random:
    // the multi handle passes between callers and the worker again and again. Every transfer
    // ends, with its own answer or, for a cancelled task, with the cancellation.
    server.onHandler("GET", "/mixed", [](const Vantrel::Testing::RecordedRequest& request) {
        const std::string n = request.query.at(0).second;
        ScriptedReply reply = ScriptedReply::json("\"" + n + "\"");
        // Numbers divisible by three are answered after 4 ms and the others at once, so every
        // sequence mixes quick transfers with slower ones.
        reply.delay = std::chrono::milliseconds(std::stoi(n) % 3 == 0 ? 4 : 0);
        return reply;
    });
    auto sequence = [](std::shared_ptr<CurlURLSession> session, std::string base, int first) -> Task<int> {
        int answered = 0;
        for (int n = first; n < first + 8; ++n) {
            TransportResponse response = co_await session->data(makeRequest(base + "/mixed?n=" + std::to_string(n)));
            EXPECT_EQ(response.data.bytes(), "\"" + std::to_string(n) + "\"");
            ++answered;
        }
        co_return answered;
    };
    std::vector<Architecture::TaskHandle<int>> handles;
    for (int i = 0; i < 8; ++i) {
        // Sequence i asks for i * 8 up to i * 8 + 7, so the 64 numbers are all different and an
        // answer that went to the wrong task cannot pass as its own.
        handles.push_back(Architecture::spawnDetached(sequence(session, server.baseURL(), i * 8)));
    }
    // Lets the sequences get under way, so that the cancellations meet transfers in different
    // stages.
    std::this_thread::sleep_for(3ms);
    // Cancels sequences 0, 3 and 6, which is why a failure below is accepted only where i is
    // divisible by three.
    for (int i = 0; i < 8; i += 3) {
        handles[i].cancel();
    }
    for (int i = 0; i < 8; ++i) {
        try {
            EXPECT_EQ(blockingWait(handles[i].value()), 8); // a cancelled task may have been done already
        } catch (const URLError& error) {
            EXPECT_EQ(error.errorCode(), URLError::Code::cancelled);
            EXPECT_EQ(i % 3, 0);
        }
    }
}

TEST_P(CurlURLSessionTest, DestroyingTheSessionFailsTransfersInFlight)
{
    RawListener listener;
    CurlURLSession::Configuration configuration;
    configuration.callerDriveShare = GetParam();
    // Held by a unique_ptr, and the coroutine below gets a bare pointer. With transfer() the task
    // would share ownership, and the reset further down would not destroy the session.
    auto owned = std::make_unique<CurlURLSession>(configuration);
    auto send = [](CurlURLSession* session, URLRequest request) -> Task<TransportResponse> {
        co_return co_await session->data(request);
    };
    auto handle = Architecture::spawnDetached(send(owned.get(), makeRequest(listener.url("/hang"))));
    // The request has to be in flight first, so that the destructor finds a transfer that is
    // waiting for its answer.
    ASSERT_TRUE(eventually([&] { return listener.received(); }));
    owned.reset();
    // The task must still end, with the same code as a cancelled one; a session that dropped its
    // transfers silently would leave this wait hanging.
    EXPECT_EQ(failureCode(handle.value()), URLError::Code::cancelled);
}

} // namespace CurlUrlSessionTests
