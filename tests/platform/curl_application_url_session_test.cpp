/*
 * Runs the curl-backed application session against a loopback server and checks what it reports
 * about each transfer. The fixture installs the curl session maker, then makes a session that logs
 * to a recording logger and hands its metrics to a callback, which stores them under a mutex for
 * published() to copy. One test compares a successful and a refused transfer, and the other
 * invalidates the session during a transfer and again afterwards.
 */
#include "platform/CurlApplicationURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "network/core/URLError.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace Vantrel {
namespace {

using AccountTesting::RecordingLogger;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;

class CurlApplicationURLSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        // The final argument, 3, is the value the first test expects back as transportGeneration.
        session = ApplicationURLSession::make(
            logger, std::nullopt,
            [this](const ApplicationNetworkTaskMetric& metric) {
                std::lock_guard lock(mutex);
                metrics.push_back(metric);
            },
            {}, 3);
    }

    std::vector<ApplicationNetworkTaskMetric> published()
    {
        std::lock_guard lock(mutex);
        return metrics;
    }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::mutex mutex;
    std::vector<ApplicationNetworkTaskMetric> metrics;
    // Declared last so that it is destroyed first: its callback uses the mutex and metrics of this
    // fixture through the captured this.
    std::shared_ptr<InvalidatableURLSession> session;
};

TEST_F(CurlApplicationURLSessionTest, EveryTransferIsDescribedOnceByLineAndMetric)
{
    FakeServer server;
    const std::string body(1234, 'x');
    server.on("GET", "/api/movies/12345", ScriptedReply::json(body));
    Architecture::blockingWait(session->data(URLRequest(URL(server.baseURL() + "/api/movies/12345"))));

    int closedPort = 0;
    {
        // Takes a port that was just in use and lets its server go, so that connecting to it is
        // refused.
        FakeServer gone;
        closedPort = gone.port();
    }
    EXPECT_THROW(Architecture::blockingWait(
                     session->data(URLRequest(URL("http://127.0.0.1:" + std::to_string(closedPort) + "/api/x")))),
                 URLError);

    const auto lines = logger->lines();
    ASSERT_EQ(lines.size(), 2u);
    // The endpoint keeps the port but replaces the numeric path segment: on port 8080,
    // /api/movies/12345 becomes ipv4_p8080_api_movies_id. Timings vary between runs and match as
    // any digits, while tls_ms must be 0 because the transfer is plain http.
    const std::regex success("INFO network_metrics endpoint=ipv4_p" + std::to_string(server.port()) +
                             "_api_movies_id status=200 duration_ms=\\d+ callback_delay_ms=\\d+ transactions=1 "
                             "dns_ms=\\d+ connect_ms=\\d+ tls_ms=0 ttfb_ms=\\d+ transfer_ms=\\d+ response_bytes=\\d+");
    EXPECT_TRUE(std::regex_match(lines[0], success)) << lines[0];
    EXPECT_NE(lines[1].find("endpoint=ipv4_p" + std::to_string(closedPort) + "_api_x status=nil "), std::string::npos)
        << lines[1];

    const auto all = published();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[0].isTaskMetricFallback);
    EXPECT_EQ(all[0].statusCode, 200);
    EXPECT_EQ(all[0].protocols, std::vector<std::string>{"http/1.1"});
    EXPECT_EQ(all[0].transportGeneration, 3u);
    EXPECT_FALSE(all[1].statusCode);
    EXPECT_EQ(all[1].errorDomain, "url");
    EXPECT_EQ(all[1].errorCode, static_cast<std::int64_t>(URLError::Code::cannotConnectToHost));
    EXPECT_EQ(all[1].transactionCount, 0);
    EXPECT_GT(all[0].responseBodyBytes, 0); // compressed on the wire
    session.reset(); // closes the kept-alive connection before the server goes
}

TEST_F(CurlApplicationURLSessionTest, InvalidationCancelsRunningTransfersAndRefusesNewOnes)
{
    FakeServer server;
    ScriptedReply slow = ScriptedReply::json("{}");
    // Long enough for the invalidation below to arrive while the transfer is still waiting for its
    // answer.
    slow.delay = std::chrono::seconds(2);
    server.on("GET", "/api/slow", slow);

    // Written by the caller thread and read only after join(), so it needs no lock.
    std::optional<URLError::Code> failure;
    std::thread caller([&] {
        try {
            Architecture::blockingWait(session->data(URLRequest(URL(server.baseURL() + "/api/slow"))));
        } catch (const URLError& error) {
            failure = error.errorCode();
        }
    });
    // Waits until the server has the request. Without this, the invalidation could come before the
    // transfer starts and test the refusal of new requests instead.
    ASSERT_TRUE(server.waitForRequests(1));
    session->invalidateAndCancel();
    caller.join();
    EXPECT_EQ(failure, URLError::Code::cancelled);

    const auto all = published();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].errorDomain, "url");
    // The number is written out, so the test pins the published value and not just the name of the
    // enum member.
    EXPECT_EQ(all[0].errorCode, -999);

    try {
        Architecture::blockingWait(session->data(URLRequest(URL(server.baseURL() + "/api/slow"))));
        ADD_FAILURE() << "an invalidated session sent a request";
    } catch (const URLError& error) {
        EXPECT_EQ(error.errorCode(), URLError::Code::cancelled);
    }
    // A repeated invalidation must be harmless. The count staying at 1 shows that neither it nor
    // the refused request published a metric.
    session->invalidateAndCancel();
    EXPECT_EQ(published().size(), 1u);
}

} // namespace
} // namespace Vantrel
