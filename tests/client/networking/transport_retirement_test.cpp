#include "client/networking/NetworkFactory.h"

#include "architecture/core/single_flight_test_support.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/account_test_support.h"
#include "client/networking/NetworkDiagnosticsRelay.h"
#include "client/networking/loopback_application_session.h"
#include "network/core/URLError.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Vantrel {
namespace {

using Architecture::blockingWait;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::Data;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::URL;

class TransportRetirementTest : public ::testing::Test {
protected:
    FakeServer server;
    std::shared_ptr<AccountTesting::RecordingLogger> terminal = std::make_shared<AccountTesting::RecordingLogger>();

    NetworkFactory makeFactory(std::shared_ptr<const VantrelNetwork::Logger> networkLogger)
    {
        NetworkFactory::Dependencies dependencies;
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            nullptr);
        dependencies.networkLogger = std::move(networkLogger);
        return NetworkFactory(APIConfiguration(URL(server.baseURL())), std::move(dependencies));
    }

    bool sendsPing(const NetworkFactory& factory)
    {
        try {
            blockingWait(factory.makeUnauthenticatedClient()->send<Data>(Testing::LoopbackGet("/ping"), JSONDecoder()));
            return true;
        } catch (...) {
            return false; // a request on an invalidated transport ends as cancelled
        }
    }

    static Architecture::Task<void> waitFor(std::shared_ptr<CoreTestSupport::Gate> gate) { co_await gate->wait(); }

    static void waitUntilWaiting(const CoreTestSupport::Gate& gate)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }
};

TEST_F(TransportRetirementTest, RetiresOnceAfterTheGivenTaskWhileRequestsStillGoOutMeanwhile)
{
    server.on("GET", "/ping", ScriptedReply::json("{}"));
    auto relay = std::make_shared<NetworkDiagnosticsRelay>(std::make_shared<AccountTesting::RecordingLogger>());
    relay->install(terminal);
    auto factory = makeFactory(relay);

    auto gate = std::make_shared<CoreTestSupport::Gate>();
    const auto lastFlush = Architecture::spawnDetached(waitFor(gate));
    auto neverAwaited = std::make_shared<CoreTestSupport::Gate>();
    const auto retirement = factory.retireApplicationTransport(lastFlush);
    const auto again = factory.retireApplicationTransport(Architecture::spawnDetached(waitFor(neverAwaited)));
    EXPECT_EQ(again.id(), retirement.id());

    waitUntilWaiting(*gate);
    EXPECT_TRUE(sendsPing(factory));
    relay->logError([] { return "still reported"; });
    EXPECT_EQ(terminal->lines().size(), 1u);
    EXPECT_FALSE(retirement.isFinished());

    gate->open();
    blockingWait(retirement.value());
    EXPECT_FALSE(relay->uninstall()) << "the retirement uninstalled the terminal logger";
    EXPECT_FALSE(factory.applicationTransport()->invalidateAndCancel()) << "the retirement invalidated the transport";
    EXPECT_FALSE(sendsPing(factory));
    EXPECT_EQ(server.count("GET", "/ping"), 1u);
    neverAwaited->open();
}

TEST_F(TransportRetirementTest, WithoutARelayOnlyInvalidatesTheTransport)
{
    auto factory = makeFactory(std::make_shared<VantrelNetwork::NullLogger>());
    blockingWait(factory.retireApplicationTransport(Architecture::TaskHandle<void>()).value());
    EXPECT_FALSE(factory.applicationTransport()->invalidateAndCancel());
}

} // namespace
} // namespace Vantrel
