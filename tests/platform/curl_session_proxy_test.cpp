// The program's own requests follow the session's proxy variables as libcurl reads them, and a
// proxy that refuses fails a request at once as a network error. The case runs again in a
// process started with those variables: libcurl reads them for each transfer from the process
// environment, which a test with threads must not change.

#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"
#include "support/FakeServer.h"
#include "support/RunCurrentTestAgain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace CurlSessionProxyTests {

using namespace std::chrono_literals;
using Vantrel::CurlURLSession;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::TransportResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;

constexpr const char* sessionRunMarker = "VANTREL_TEST_SESSION_PROXY";
/// A host that resolves nowhere: only the proxy can answer for it.
constexpr const char* remoteCatalog = "http://media.invalid/api/catalog";

Architecture::Task<TransportResponse> transfer(std::shared_ptr<CurlURLSession> session, std::string url)
{
    co_return co_await session->data(URLRequest{URL(url)});
}

int statusOf(const std::shared_ptr<CurlURLSession>& session, const std::string& url)
{
    const TransportResponse response = Architecture::blockingWait(transfer(session, url));
    return dynamic_cast<const HTTPURLResponse&>(*response.response).statusCode();
}

TEST(CurlSessionProxy, RequestsGoThroughTheSessionsProxyAndARefusingProxyFailsAtOnce)
{
    if (!std::getenv(sessionRunMarker)) {
        FakeServer proxy;
        proxy.on("GET", remoteCatalog, ScriptedReply::json(R"({"items":[]})"));
        // http through the proxy, https through one that refuses every connection; the loopback
        // server is reached by a name no_proxy lists.
        Vantrel::Testing::runCurrentTestAgain({}, {{sessionRunMarker, "1"},
                                                   {"http_proxy", proxy.baseURL()},
                                                   {"https_proxy", "http://127.0.0.1:9"},
                                                   {"no_proxy", "localhost"}});
        EXPECT_EQ(proxy.count("GET", remoteCatalog), 1U);
        EXPECT_EQ(proxy.requests().size(), 1U) << "the server named in no_proxy was reached directly";
        return;
    }
    FakeServer server;
    server.on("GET", "/api/health", ScriptedReply::json("{}"));
    const auto session = std::make_shared<CurlURLSession>();

    EXPECT_EQ(statusOf(session, remoteCatalog), 200);
    EXPECT_EQ(statusOf(session, "http://localhost:" + std::to_string(server.port()) + "/api/health"), 200);
    EXPECT_EQ(server.count("GET", "/api/health"), 1U);

    const auto started = std::chrono::steady_clock::now();
    try {
        Architecture::blockingWait(transfer(session, "https://media.invalid/api/catalog"));
        ADD_FAILURE() << "the request succeeded through a proxy that refuses";
    } catch (const URLError& error) {
        EXPECT_EQ(error.errorCode(), URLError::Code::cannotConnectToHost);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "a refusing proxy fails the request at once";
}

} // namespace CurlSessionProxyTests
