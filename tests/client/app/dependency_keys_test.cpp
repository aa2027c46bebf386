/*
 * Checks what the dependency accessors return from an empty DependencyValues and how a written
 * value takes the default's place. A default is one object shared by all containers, so a test can
 * fetch the stub that another key uses and watch its counters, which also carry over from test to
 * test. Writes belong to a single container and do not reach copies taken earlier. Asynchronous
 * calls are run to their end with blockingWait, or stepped with a RunLoop and a ManualClock where
 * timing matters.
 */
#include "client/app/AppDependencyKeys.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/data/stubs/InMemoryUserRepository.h"
#include "client/data/stubs/StubSessionRepository.h"
#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/networking/SessionCredentialRefreshing.h"
#include "network/client/NetworkClient.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace Vantrel;
using namespace Architecture;
using namespace std::chrono_literals;

namespace {

// Fetches the default session repository through a temporary empty container. Since defaults are
// shared, this is the same stub that the default auth use case calls.
std::shared_ptr<StubSessionRepository> defaultSessionStub()
{
    auto stub = std::dynamic_pointer_cast<StubSessionRepository>(sessionRepository(DependencyValues()));
    EXPECT_NE(stub, nullptr);
    return stub;
}

/// A request aimed at a loopback server whatever base it is given; counts how often it was
/// turned into a URL request.
struct LoopbackRequest final : VantrelNetwork::URLRequestConvertible {
    explicit LoopbackRequest(std::string url) : url(std::move(url)) {}
    // Ignores the base URL it is passed and counts the call. The counter is mutable because this
    // method is const, and atomic so that a call from another thread is counted correctly.
    VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL&) const override
    {
        ++built;
        return VantrelNetwork::URLRequest(VantrelNetwork::URL(url));
    }
    std::string url;
    mutable std::atomic<int> built{0};
};

} // namespace

TEST(AppDependencyKeysTest, EveryKeyReadsItsDefaultAndTwoReadsShareTheObject)
{
    // Two separate containers, so equal pointers below prove that a default belongs to its key and
    // not to the container it is read through.
    const DependencyValues empty;
    const DependencyValues other;
    EXPECT_EQ(userRepository(empty), userRepository(other));
    EXPECT_EQ(sessionRepository(empty), sessionRepository(other));
    EXPECT_EQ(authenticatedNetworkClient(empty), authenticatedNetworkClient(other));
    EXPECT_EQ(downloadTransferCoordinator(empty), downloadTransferCoordinator(other));
    EXPECT_EQ(deviceInfoProvider(empty), deviceInfoProvider(other));
    EXPECT_EQ(errorReporter(empty), errorReporter(other));
    EXPECT_EQ(sessionTelemetryReporter(empty), sessionTelemetryReporter(other));
    EXPECT_EQ(sessionCredentialRefresher(empty), sessionCredentialRefresher(other));

    // The cast gives null for any other type, so these checks pin the concrete class of each
    // default.
    EXPECT_NE(std::dynamic_pointer_cast<InMemoryUserRepository>(userRepository(empty)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoopDownloadTransferCoordinator>(downloadTransferCoordinator(empty)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoopErrorReporter>(errorReporter(empty)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoopSessionTelemetryReporter>(sessionTelemetryReporter(empty)), nullptr);
    EXPECT_EQ(blockingWait(sessionCredentialRefresher(empty)->refreshAccessToken(
                  VantrelNetwork::URL("https://media.example.com"), boost::uuids::uuid{}, "rejected")),
              std::nullopt);
    EXPECT_EQ(deviceInfoProvider(empty)->deviceLabel(), std::nullopt);
    const auto capabilities = platformCapabilitiesProvider(empty);
    EXPECT_TRUE(capabilities->supportsProfileImageUpload());
    EXPECT_TRUE(capabilities->supportsPictureInPicturePlayback());
    EXPECT_TRUE(capabilities->supportsOrientationManagement());
    EXPECT_EQ(empty.count(), 0u) << "reading stores nothing";
}

TEST(AppDependencyKeysTest, TheAuthUseCaseDefaultKeepsTheStubAfterTheRepositoryKeyIsWritten)
{
    // Taken before the write, from an empty container, to have a handle on the stub that login is
    // expected to reach.
    const auto stub = defaultSessionStub();
    const auto placeholder = stub->nextSession();
    auto written = std::make_shared<StubSessionRepository>(UserSession::placeholder());

    DependencyValues values;
    setSessionRepository(values, written);
    EXPECT_EQ(sessionRepository(values), written);

    // Compared as a difference because the stub is shared by the whole process and may already
    // have counted logins.
    const auto before = stub->loginCallCount();
    const UserSession session = blockingWait(authUseCase(values).login(LoginRequest("a@example.com", "pw", std::nullopt, std::nullopt)));
    EXPECT_EQ(stub->loginCallCount(), before + 1);
    // The use case was read from `values`, yet the repository written there is not called: the
    // default use case is bound to the default repository.
    EXPECT_EQ(written->loginCallCount(), 0);
    EXPECT_EQ(session.user().id(), placeholder.user().id());
}

TEST(AppDependencyKeysTest, ACopyTakenBeforeAWriteStillReadsTheDefault)
{
    DependencyValues values;
    // The copy must be made before the setters run, since the test is about writes that come after
    // it.
    const DependencyValues before = values;
    auto written = std::make_shared<NoopDownloadTransferCoordinator>();
    setDownloadTransferCoordinator(values, written);
    setDeviceInfoProvider(values, std::make_shared<MacDeviceInfoProvider>(
                                      [] { return std::optional<std::string>("Laptop"); },
                                      [] { return OperatingSystemVersion{6, 1, 0}; }));

    EXPECT_EQ(downloadTransferCoordinator(values), written);
    EXPECT_EQ(downloadTransferCoordinator(before), downloadTransferCoordinator(DependencyValues()));
    EXPECT_NE(downloadTransferCoordinator(before), written);
    EXPECT_EQ(deviceInfoProvider(before)->deviceLabel(), std::nullopt);
    EXPECT_EQ(before.count(), 0u);
}

TEST(AppDependencyKeysTest, TheDefaultAuthenticatedClientRefusesWithoutReachingTheServer)
{
    Testing::FakeServer server;
    // The route would answer 200, so an empty request list at the end means that nothing was sent,
    // not that the path was unknown.
    server.on("GET", "/api/users/me", {200, "{}"});
    LoopbackRequest request(server.baseURL() + "/api/users/me");

    try {
        blockingWait(authenticatedNetworkClient(DependencyValues())->sendRequest(request, {}));
        FAIL() << "the default client sent a request";
    } catch (const AppError& error) {
        EXPECT_EQ(error.description(), "Network error: Authenticated network client is unavailable.");
    }
    // Zero shows that the refusal comes before the request is even turned into a URL request.
    EXPECT_EQ(request.built.load(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST(AppDependencyKeysTest, TheUserRepositoryDefaultShapeWaitsThenFindsNobody)
{
    // The default's own arguments (120 ms, no users) over a clock the test moves.
    auto clock = std::make_shared<ManualClock>();
    InMemoryUserRepository repository(clock, {}, 120ms);
    RunLoop loop;

    std::optional<std::string> failure;
    // The coroutine outlives this statement but the lambda object does not, so captures would
    // dangle. Parameters live in the coroutine frame, and the two references point to locals
    // declared before the task.
    auto current = spawnDetached(
        [](InMemoryUserRepository& repository, std::optional<std::string>& failure) -> Task<void> {
            try {
                co_await repository.fetchCurrentUser();
            } catch (const AppError& error) {
                failure = error.description();
            }
        }(repository, failure),
        &loop);
    // The clock may move only once the task is asleep on it; advancing earlier would not count
    // towards its 120 ms.
    ASSERT_TRUE(loop.runUntil([&] { return clock->sleeperCount() == 1; }, 10s));
    clock->advance(119ms);
    // Gives a task woken too early the chance to finish; without this the check below would pass
    // even for a shorter delay.
    loop.runUntilIdle();
    EXPECT_FALSE(current.isFinished());
    // 119 + 1 reaches the full 120 ms, so the task must now complete.
    clock->advance(1ms);
    ASSERT_TRUE(loop.runUntil([&] { return current.isFinished(); }, 10s));
    EXPECT_EQ(failure, "Resource not found");

    auto pageTask = spawnDetached(repository.fetchCurrentUserSessions(2, 20), &loop);
    ASSERT_TRUE(loop.runUntil([&] { return clock->sleeperCount() == 1; }, 10s));
    // The page request waits out the same delay, counted afresh from its own start.
    clock->advance(120ms);
    ASSERT_TRUE(loop.runUntil([&] { return pageTask.isFinished(); }, 10s));
    const UserSessionPage page = blockingWait(pageTask.value());
    EXPECT_TRUE(page.items().empty());
    // The requested 2 and 20 are echoed back, with zeros for the rest, so an empty result is a
    // page and not an error.
    EXPECT_EQ(page.metadata(), UserSessionPageMetadata(2, 20, 0, 0));
}
