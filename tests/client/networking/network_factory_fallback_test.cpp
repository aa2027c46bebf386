/*
 * Sends requests over loopback HTTP to check how clients made by NetworkFactory move from a
 * primary server to a fallback server and back. The fixture holds the fallback server, the
 * FallbackState, the recording logger and a clock set by hand, and makeFactory hands them to the
 * factory, so a test can inspect the state and log its clients work with. A test first scripts the
 * servers, then sends through blockingWait, and last compares replies, request counts, log lines
 * and the stored fallback address.
 */
#include "client/networking/NetworkFactory.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/networking/loopback_application_session.h"
#include "network/RecordingLogger.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace Vantrel {
namespace NetworkFactoryFallbackTests {

using namespace std::chrono_literals;
using Architecture::blockingWait;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::URL;

// A fixed moment, 50 years of 365 days past the default Date, so that elapsed time depends on at()
// and not on the real clock.
const Architecture::Date start = Architecture::Date{} + std::chrono::hours(24 * 365 * 50);

/// The address of a loopback port that nothing listens on any more.
std::string closedPortBaseURL()
{
    // The return value is built before this local server is destroyed, so the address is read
    // while the server still exists.
    FakeServer gone;
    return gone.baseURL();
}

class NetworkFactoryFallbackTest : public ::testing::Test {
protected:
    FakeServer fallbackServer;
    std::shared_ptr<FallbackState> state = std::make_shared<FallbackState>();
    std::shared_ptr<VantrelNetwork::Testing::RecordingLogger> logger =
        std::make_shared<VantrelNetwork::Testing::RecordingLogger>();
    // Atomic because the date provider may read it on another thread than the one calling at().
    std::atomic<std::int64_t> elapsedMilliseconds{0};

    NetworkFactory makeFactory(const std::string& primaryBaseURL)
    {
        NetworkFactory::Dependencies dependencies;
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            nullptr);
        dependencies.platformProvider = [] { return std::optional<std::string>("linux"); };
        dependencies.networkLogger = logger;
        dependencies.fallbackState = state;
        // Reads the elapsed time at each call, so at() also affects clients made earlier. It
        // captures the fixture, which therefore has to outlive the factory and its clients.
        dependencies.dateProvider = [this] { return start + std::chrono::milliseconds(elapsedMilliseconds.load()); };
        return NetworkFactory(APIConfiguration(URL(primaryBaseURL), URL(fallbackServer.baseURL())),
                              std::move(dependencies));
    }
    void at(std::chrono::milliseconds elapsed) { elapsedMilliseconds = elapsed.count(); }

    std::vector<std::string> fallbackLines() const
    {
        // Filters a copy, so the logger keeps its full record. Other network log lines are
        // dropped, which lets the tests compare the exact list of fallback events.
        auto lines = logger->lines();
        std::erase_if(lines, [](const std::string& line) {
            return !line.starts_with("Fallback ") && !line.starts_with("Primary ");
        });
        return lines;
    }
};

TEST_F(NetworkFactoryFallbackTest, APrimaryOutOfReachSendsTheAPIClientsToTheFallbackServer)
{
    fallbackServer.on("GET", "/api/ping", ScriptedReply::json(R"("from fallback")"));
    auto factory = makeFactory(closedPortBaseURL());
    auto client = factory.makeUnauthenticatedClient();

    EXPECT_EQ(blockingWait(client->send<std::string>(Testing::LoopbackGet("/api/ping"), JSONDecoder())),
              "from fallback");
    EXPECT_EQ(fallbackLines(), std::vector<std::string>{"Fallback activated for 127.0.0.1 reason=retry_limit_reached"});
    EXPECT_EQ(fallbackServer.requests().front().header("X-Platform"), "linux");
    // The state is keyed by the primary's host without its port. The status client uses that host
    // with a suffix, so this activation leaves it on the primary.
    EXPECT_EQ(state->fallbackURL("127.0.0.1"), URL(fallbackServer.baseURL()));
    EXPECT_FALSE(state->fallbackURL("127.0.0.1-startup-status")) << "the status client has its own activation";

    // The cast gives null for a client that has no fallback wrapper, so one helper serves both the
    // positive checks and the movie database check below.
    const auto wrapped = [](const std::shared_ptr<VantrelNetwork::NetworkClient>& client) {
        return std::dynamic_pointer_cast<FallbackNetworkClient>(client);
    };
    using Policy = FallbackNetworkClient::FailurePolicy;
    const struct {
        std::shared_ptr<FallbackNetworkClient> client;
        const char* identifier;
        Policy policy;
    } cases[] = {
        {wrapped(factory.makeAuthenticatedClient()), "127.0.0.1", Policy::standard},
        {wrapped(client), "127.0.0.1", Policy::standard},
        {wrapped(factory.makeStatusClient()), "127.0.0.1-startup-status", Policy::includeTimeout},
    };
    for (const auto& c : cases) {
        // Must be a fatal check, since the lines after it dereference the pointer.
        ASSERT_TRUE(c.client) << c.identifier;
        EXPECT_EQ(c.client->identifier(), c.identifier);
        EXPECT_EQ(c.client->failurePolicy(), c.policy);
        EXPECT_EQ(c.client->state(), state);
        const auto fallback = std::dynamic_pointer_cast<ApplicationTransportNetworkClient>(c.client->fallback());
        ASSERT_TRUE(fallback);
        EXPECT_EQ(fallback->baseURL(), URL(fallbackServer.baseURL()));
    }
    const TMDBConfiguration tmdb(URL(fallbackServer.baseURL()), TMDBConfiguration::Authentication::apiKey("k"));
    EXPECT_FALSE(wrapped(factory.makeTMDBClient(tmdb))) << "the movie database has no fallback";
}

TEST_F(NetworkFactoryFallbackTest, TheFirstRequestThirtySecondsLaterProbesTheRecoveredPrimary)
{
    FakeServer primary;
    std::atomic<bool> primaryFails = true;
    // The handler reads the flag at each request, so clearing it later heals the primary without
    // scripting it again.
    primary.onHandler("GET", "/api/ping", [&](const Testing::RecordedRequest&) {
        return primaryFails ? ScriptedReply::withStatus(503) : ScriptedReply::json(R"("from primary")");
    });
    fallbackServer.on("GET", "/api/ping", ScriptedReply::json(R"("from fallback")"));
    // The factory is a temporary that is gone after this statement, so the client has to work
    // without it.
    auto client = makeFactory(primary.baseURL()).makeUnauthenticatedClient();
    const auto ping = [&] {
        return blockingWait(client->send<std::string>(Testing::LoopbackGet("/api/ping"), JSONDecoder()));
    };

    // The primary answers 503 to the first attempt and to two retries, three requests in all,
    // before the fallback is asked.
    EXPECT_EQ(ping(), "from fallback");
    EXPECT_EQ(primary.count("GET", "/api/ping"), 3u) << "the primary's own retries come first";
    primaryFails = false;
    // One second short of the 30 second wait: the fallback answers and the primary's count stays
    // at 3, so no probe was sent.
    at(29s);
    EXPECT_EQ(ping(), "from fallback");
    EXPECT_EQ(primary.count("GET", "/api/ping"), 3u);
    // At 30.4 s the wait is over and the request goes to the primary. The log gives whole seconds,
    // hence "after 30s".
    at(30'400ms);
    EXPECT_EQ(ping(), "from primary");
    EXPECT_EQ(fallbackLines(), (std::vector<std::string>{"Fallback activated for 127.0.0.1 reason=retry_limit_reached",
                                                         "Primary recovered for 127.0.0.1 after 30s"}));
    // Recovery removes the stored address, so the host no longer counts as being on its fallback.
    EXPECT_FALSE(state->fallbackURL("127.0.0.1"));
}

} // namespace NetworkFactoryFallbackTests
} // namespace Vantrel
