/*
 * Checks how NetworkFactory sets up each kind of client: its headers, retries, session and the
 * contract under which requests are shared. The fixture builds factories over loopback sessions
 * with a chosen version, platform and device label, and points them at one FakeServer. Some tests
 * send through blockingWait and then read what the server recorded, while others cast a client to
 * its concrete type and inspect its settings. The last tests cover the choice of offline download
 * session and a credential refresher that yields no token.
 */
#include "client/networking/NetworkFactory.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/networking/loopback_application_session.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
namespace {

using Architecture::blockingWait;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::URL;

using Get = Testing::LoopbackGet;
using Testing::LoopbackSession;

class NetworkFactoryTest : public ::testing::Test {
protected:
    FakeServer server;

    // The defaults are untidy on purpose: the version has blanks around it, so a trimmed header
    // proves trimming, and the label is nothing but blanks, so its header must be missing.
    NetworkFactory makeFactory(std::optional<std::string> version = " 2.4.1 (812)\n",
                               std::optional<std::string> platform = "linux",
                               std::optional<std::string> deviceLabel = "  \n")
    {
        auto transport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<LoopbackSession>(), [] { return std::make_shared<LoopbackSession>(); },
            [] { return std::make_shared<LoopbackSession>(); });
        NetworkFactory::Dependencies dependencies;
        dependencies.applicationTransport = transport;
        // The providers hold copies of the arguments, because the factory calls them after
        // makeFactory has returned and its parameters are gone.
        dependencies.appVersionProvider = [version] { return version; };
        dependencies.platformProvider = [platform] { return platform; };
        dependencies.deviceLabelProvider = [deviceLabel] { return deviceLabel; };
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        // No fallback address is given, which is why the clients can be cast straight to
        // ApplicationTransportNetworkClient in the contract test.
        return NetworkFactory(APIConfiguration(URL(server.baseURL())), std::move(dependencies));
    }

    Testing::RecordedRequest onlyRequest() const
    {
        const auto requests = server.requests();
        // This check does not stop the test, so the next line must handle an empty list itself:
        // calling front() on an empty vector is undefined.
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? Testing::RecordedRequest{} : requests.front();
    }
};

TEST(NetworkFactoryHeaders, TrimsValuesAndLeavesOutBlankOrMissingOnes)
{
    struct Case {
        std::optional<std::string> version, platform, deviceLabel;
        VantrelNetwork::HTTPHeaders expected;
    };
    // Blanks go from both ends but stay inside a value: " Living room \r\n" becomes "Living room".
    // A value that is missing, empty or all blanks gives no header, so the third row expects an
    // empty set.
    const Case cases[] = {
        {"2.4.1", "linux", "Den", {{"X-App-Version", "2.4.1"}, {"X-Platform", "linux"}, {"X-Device-Label", "Den"}}},
        {" 2.4.1\n", "\tlinux ", " Living room \r\n",
         {{"X-App-Version", "2.4.1"}, {"X-Platform", "linux"}, {"X-Device-Label", "Living room"}}},
        {" \n\t", std::nullopt, "", {}},
        {std::nullopt, "linux", "   ", {{"X-Platform", "linux"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkFactory::applicationHeaders(c.version, c.platform, c.deviceLabel), c.expected)
            << c.version.value_or("<none>");
    }
}

TEST_F(NetworkFactoryTest, APIClientsSendTrimmedApplicationHeaders)
{
    server.on("GET", "/api/ping", ScriptedReply::json("{}"));
    auto factory = makeFactory();
    // Data is requested as the reply type because these tests look at the request and not at the
    // body.
    blockingWait(factory.makeUnauthenticatedClient()->send<Data>(Get("/api/ping"), JSONDecoder()));
    blockingWait(factory.makeStatusClient()->send<Data>(Get("/api/ping"), JSONDecoder()));

    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("X-App-Version"), "2.4.1 (812)");
        EXPECT_EQ(request.header("X-Platform"), "linux");
        EXPECT_FALSE(request.hasHeader("X-Device-Label"));
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    // Needed besides the loop, which would pass without checking anything if no request had
    // arrived.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(NetworkFactoryTest, MovieDatabaseClientSendsOnlyItsOwnHeaders)
{
    server.on("GET", "/movie/603", ScriptedReply::json("{}"));
    // All three values are filled in, so their absence from the request shows that this client
    // leaves them out, not that they were blank.
    auto factory = makeFactory("2.4.1", "linux", "Den");
    const TMDBConfiguration tmdb(URL(server.baseURL()), TMDBConfiguration::Authentication::bearerToken("t"));
    blockingWait(factory.makeTMDBClient(tmdb)->send<Data>(Get("/movie/603"), JSONDecoder()));

    const auto request = onlyRequest();
    EXPECT_EQ(request.header("Authorization"), "Bearer t");
    for (const char* name : {"X-App-Version", "X-Platform", "X-Device-Label"}) {
        EXPECT_FALSE(request.hasHeader(name)) << name;
    }
}

TEST_F(NetworkFactoryTest, ClientsShareRequestsOnlyUnderTheirOwnContractOnTheTransportGeneration)
{
    auto factory = makeFactory();
    const TMDBConfiguration tmdb(TMDBConfiguration::apiBaseURL(), TMDBConfiguration::Authentication::apiKey("k"));
    // The three clients use the same session, so the contract version is what tells their requests
    // apart. Its ending is the transport generation, 0 for a transport that has just been made.
    const struct {
        std::shared_ptr<VantrelNetwork::NetworkClient> client;
        std::string contractVersion;
    } cases[] = {
        {factory.makeUnauthenticatedClient(), "vantrel-api-v1-transport-0"},
        {factory.makeStatusClient(), "vantrel-status-v1-transport-0"},
        {factory.makeTMDBClient(tmdb), "tmdb-v3-transport-0"},
    };
    for (const auto& c : cases) {
        auto client = std::dynamic_pointer_cast<ApplicationTransportNetworkClient>(c.client);
        ASSERT_TRUE(client);
        const auto perRequest = client->currentSessionClient();
        EXPECT_EQ(perRequest.coalescingContractVersion(), c.contractVersion);
        // Compares with the transport's current session, which shows that no client has opened one
        // of its own.
        EXPECT_EQ(perRequest.session(), factory.applicationTransport()->session());
        EXPECT_TRUE(perRequest.inFlightRequestCoalescer());
    }
}

TEST_F(NetworkFactoryTest, StatusClientNeverRetriesWhileTheOthersRetryTwice)
{
    server.on("GET", "/x", ScriptedReply::withStatus(503));
    auto factory = makeFactory();
    const TMDBConfiguration tmdb(URL(server.baseURL()), TMDBConfiguration::Authentication::apiKey("k"));
    // Attempts include the first one, so a limit of two retries gives three requests and no
    // retries gives one.
    const struct {
        std::shared_ptr<VantrelNetwork::NetworkClient> client;
        std::size_t attempts;
    } cases[] = {
        {factory.makeStatusClient(), 1},
        {factory.makeUnauthenticatedClient(), 3},
        {factory.makeTMDBClient(tmdb), 3},
    };
    for (const auto& c : cases) {
        // The server's count runs on across the clients, so each case measures the difference from
        // its own starting point.
        const auto before = server.count("GET", "/x");
        // A 503 that outlasts the retries reaches the caller as a NetworkError and not as an
        // ordinary reply.
        EXPECT_THROW(blockingWait(c.client->send<Data>(Get("/x"), JSONDecoder())), VantrelNetwork::NetworkError);
        EXPECT_EQ(server.count("GET", "/x") - before, c.attempts);
    }
    const auto policy = NetworkFactory::standardRetryPolicy();
    EXPECT_EQ(policy.maxRetries(), 2);
    EXPECT_EQ(policy.baseDelay(), std::chrono::milliseconds(200));
    EXPECT_EQ(policy.maxDelay(), std::chrono::seconds(30));
    EXPECT_DOUBLE_EQ(policy.jitterRatio(), 0.2);
}

TEST_F(NetworkFactoryTest, KeepsTheGivenOfflineDownloadSessionOrTheSharedOne)
{
    // The factory here was given no offline session, so it falls back to the shared one. The
    // comparison is by pointer: it has to be the same object, not one configured alike.
    EXPECT_EQ(makeFactory().offlineDownloadSession(), OfflineDownloadSession::shared());
    EXPECT_EQ(OfflineDownloadSession::shared()->configuration().identifier, "hvx.Vantrel2.offline-downloads");

    auto own = std::make_shared<OfflineDownloadSession>("org.example.vantrel");
    NetworkFactory::Dependencies dependencies;
    // Taken from a temporary factory; the shared pointer keeps the transport alive after that
    // factory is gone.
    dependencies.applicationTransport = makeFactory().applicationTransport();
    dependencies.offlineDownloadSession = own;
    EXPECT_EQ(NetworkFactory(APIConfiguration(URL(server.baseURL())), std::move(dependencies)).offlineDownloadSession(),
              own);
}

TEST(UnavailableSessionCredentialRefresher, GivesNoToken)
{
    const UnavailableSessionCredentialRefresher refresher;
    // Calls through the interface, the way code that knows just the base type would.
    const SessionCredentialRefreshing& refreshing = refresher;
    EXPECT_FALSE(blockingWait(refreshing.refreshAccessToken(URL("https://api.example.com"), {}, "rejected")));
}

} // namespace
} // namespace Vantrel
