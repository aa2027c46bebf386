/*
 * Exercises AppEnvironment::bootstrap against a scripted server and examines the result through
 * the container's keys and the requests received. A World supplies the server, the main loop and
 * the stored defaults, so compositions bootstrapped from the same World see what an earlier one
 * left behind. Work that bootstrap starts proceeds only while the loop is run, which is why tests
 * wait on a condition or drain the loop before they count requests. Signing in takes two steps:
 * the login use case returns a session, and the test then puts it into the session storage.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyKeys.h"
#include "client/reporting/ErrorReporting.h"
#include "client/session/SessionStore.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/app/AppDependencyKeys.h"
#include "client/config/AppVersion.h"
#include "client/app/SessionTelemetryRelay.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

// Used both as the whole answer for the profile and as the user object nested in the sign-in
// reply, so it has to remain a complete JSON object.
constexpr const char* userJSON =
    R"({"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com","display_name":"Ada","is_admin":false})";

std::string signedInReply()
{
    return std::string(R"({"user":)") + userJSON + R"(,"access_token":{"token":"A"},"refresh_token":{"token":"R"}})";
}

TEST(BootstrapTest, SignInGoesOutWithoutTokenAndTheProfileWithIt_BothWithTheApplicationHeaders)
{
    for (const std::optional<std::string>& label : {std::optional<std::string>("Laptop 14 · Linux 6.1.0"),
                                                    std::optional<std::string>()}) {
        // A fresh world for each label starts with no recorded requests, so the login is at index
        // 0 and the profile at index 1 in both rounds.
        World world;
        world.server.on("POST", "/api/users/login", ScriptedReply::json(signedInReply()));
        world.server.on("GET", "/api/me", ScriptedReply::json(userJSON));
        const AppEnvironment environment = world.bootstrap(label);

        const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
        const UserSession session = world.run(auth.login(LoginRequest("ada@example.com", "pw", label, "1.0")));
        // The session has to be in storage before the profile is fetched, since the token A
        // expected on that request comes from it.
        ASSERT_TRUE(world.run(environment.sessionStorage->setSession(session)));
        const UserUseCase users = environment.container.resolve<UserUseCaseKey>();
        EXPECT_EQ(world.run(users.fetchCurrentUser()).email(), "ada@example.com");

        const auto requests = world.server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].path, "/api/users/login");
        EXPECT_FALSE(requests[0].hasHeader("Authorization"));
        EXPECT_EQ(requests[1].path, "/api/me");
        EXPECT_EQ(requests[1].header("Authorization"), "Bearer A");
        for (const auto& request : requests) {
            EXPECT_EQ(request.header("X-App-Version"), AppVersion::telemetryValue().value_or(""));
            EXPECT_EQ(request.header("X-Platform"), "macos");
            // Without a label the header must be left out altogether, not sent empty.
            EXPECT_EQ(request.hasHeader("X-Device-Label"), label.has_value());
            if (label) {
                EXPECT_EQ(request.header("X-Device-Label"), *label);
            }
        }
    }
}

// Two compositions run one after the other on the same defaults. The first fills both queues while
// the server answers 503; the second finds them at start-up, with the user still signed in, and
// has to empty them in order.
TEST(BootstrapTest, TheStartUpFlushSendsQueuedTelemetryBeforeQueuedErrorReports)
{
    // Declared before the world: the server's threads read it until the world is gone.
    std::atomic<bool> accepting = false;
    World world;
    // Captures the flag by reference, so the same handlers change their answer as soon as it
    // flips. The flag is atomic because the test writes it while server threads read it.
    const auto answer = [&](const Testing::RecordedRequest&) {
        return accepting ? ScriptedReply::json("{}") : ScriptedReply::withStatus(503);
    };
    world.server.onHandler("POST", "/api/telemetry/session-events", answer);
    world.server.onHandler("POST", "/api/telemetry/errors", answer);
    world.server.on("POST", "/api/users/login", ScriptedReply::json(signedInReply()));

    {
        // An earlier run signs in, records a telemetry event and logs a failure while the server
        // refuses both channels: both stay queued in the defaults, the owner signed in.
        const AppEnvironment earlier = world.bootstrap();
        const AuthUseCase auth = earlier.container.resolve<AuthUseCaseKey>();
        ASSERT_TRUE(world.run(earlier.sessionStorage->setSession(
            world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));
        const auto telemetry = earlier.container.resolve<SessionTelemetryReporterKey>();
        world.run(telemetry->recordLifecycleLocally(ClientSessionLifecycleEvent::appForeground));
        earlier.container.resolve<Architecture::LoggerKey>()->error("catalog request failed with status 500");
        // Waits until an error report has really been sent and refused, so the first composition
        // does not end before it has tried.
        ASSERT_TRUE(world.loop.runUntil([&] { return world.server.count("POST", "/api/telemetry/errors") > 0; }));
    }
    // The sign-in's telemetry upload runs detached and may still be on its way: the earlier run
    // ends only once every task of its composition has ended, before the server accepts again.
    ASSERT_TRUE(world.loop.runUntil([&] { return world.made.front().expired(); }, std::chrono::seconds(10)));
    // Flipped only after the earlier run has ended; a late upload from it would otherwise be
    // accepted and would empty a queue that the second run is meant to find filled.
    accepting = true;
    // The refused attempts are already on record, so everything below is measured against these
    // three baselines.
    const std::size_t before = world.server.requests().size();
    const std::size_t errorsBefore = world.server.count("POST", "/api/telemetry/errors");
    const std::size_t eventsBefore = world.server.count("POST", "/api/telemetry/session-events");

    const AppEnvironment environment = world.bootstrap();
    // Bootstrap only schedules the flush. Nothing may be sent until the loop runs in the wait
    // below.
    EXPECT_EQ(world.server.requests().size(), before);

    ASSERT_TRUE(world.loop.runUntil([&] {
        return world.server.count("POST", "/api/telemetry/errors") > errorsBefore &&
               world.server.count("POST", "/api/telemetry/session-events") > eventsBefore;
    }));
    // Keeps the paths of new requests only: with 4 on record before and 6 now, indexes 4 and 5 are
    // taken.
    std::vector<std::string> paths;
    const auto requests = world.server.requests();
    for (std::size_t i = before; i < requests.size(); ++i) {
        paths.push_back(requests[i].path);
    }
    ASSERT_GE(paths.size(), 2u);
    // Only the two ends are compared, so further requests between them do not fail the test.
    EXPECT_EQ(paths.front(), "/api/telemetry/session-events");
    EXPECT_EQ(paths.back(), "/api/telemetry/errors");
}

// Plants text that is not valid JSON under both queue keys, the operation ids and the session.
// Bootstrap must still succeed, with nobody signed in and nothing to send.
TEST(BootstrapTest, UnreadableStoredValuesNeverStopIt)
{
    World world;
    const APIConfiguration configuration = world.configuration();
    const std::string garbage = "{not json";
    world.defaults->setString(ServerStorageNames::sessionTelemetryQueueKey(configuration), garbage);
    world.defaults->setString(ServerStorageNames::errorReportQueueKey(configuration), garbage);
    world.defaults->setData(ServerStorageNames::errorReportQueueKey(configuration) + ".operationEventIDs",
                            VantrelNetwork::Data(garbage));
    // The key is put together by hand and must match the one the session storage reads. With any
    // other key the garbage would go unread and the test would pass without testing anything. The
    // dereference needs a configuration that has a persistence namespace.
    const std::string sessionKey = std::string("Vantrel2.session.") + *configuration.sessionPersistenceNamespace();
    world.defaults->setData(sessionKey, VantrelNetwork::Data(garbage));

    const AppEnvironment environment = world.bootstrap();
    EXPECT_EQ(world.run(environment.sessionStorage->currentSession()), std::nullopt);
    // Gives the start-up flush its chance to run; a count of zero would prove nothing before that.
    world.loop.runUntilIdle();
    EXPECT_EQ(world.server.requests().size(), 0u);
}

TEST(BootstrapTest, RegistersItsOwnServicesUnderTheirKeys)
{
    World world;
    auto device = std::make_shared<CompositionTesting::FixedDeviceInfo>("PC");
    auto capabilities = std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live());
    const AppEnvironment environment = world.bootstrap(world.configuration(), device, capabilities);
    const Architecture::DependencyContainer& container = environment.container;
    // Holds what each key yields when nothing is registered. A value that differs from it shows
    // that bootstrap put in its own.
    const Architecture::DependencyValues defaults;

    EXPECT_EQ(container.resolve<DeviceInfoProviderKey>(), device);
    EXPECT_EQ(container.resolve<PlatformCapabilitiesProviderKey>(), capabilities);
    // The container must hand out the factory's own refresher and not a second one, so the
    // addresses are compared.
    EXPECT_EQ(container.resolve<SessionCredentialRefresherKey>().get(), &environment.networkFactory.credentialRefresher());
    EXPECT_NE(container.resolve<Architecture::ClockKey>(), defaults.get<Architecture::ClockKey>());
    EXPECT_NE(container.resolve<Architecture::LoggerKey>(), defaults.get<Architecture::LoggerKey>());
    EXPECT_NE(container.resolve<Architecture::ViewModelActionObserverKey>(),
              defaults.get<Architecture::ViewModelActionObserverKey>());
    EXPECT_NE(container.resolve<AuthenticatedNetworkClientKey>(), defaults.get<AuthenticatedNetworkClientKey>());
    EXPECT_NE(container.resolve<SessionRepositoryKey>(), defaults.get<SessionRepositoryKey>());
    EXPECT_NE(container.resolve<UserRepositoryKey>(), defaults.get<UserRepositoryKey>());

    // A clock the platform gives is the composition's own.
    AppEnvironment::Platform platform = world.platform();
    const auto clock = std::make_shared<Architecture::ManualClock>();
    platform.clock = clock;
    const AppEnvironment timed = AppEnvironment::bootstrap(world.configuration(), device, capabilities, std::nullopt, std::move(platform));
    // This composition does not go through world.bootstrap, so its storage is added by hand to the
    // list that tells when compositions have ended.
    world.made.push_back(timed.sessionStorage);
    EXPECT_EQ(timed.container.resolve<Architecture::ClockKey>(), clock);
}

TEST(BootstrapTest, WithoutAConfigurationTheCompositionTalksToTheDevelopmentServer)
{
    World world;
    const AppEnvironment environment = world.bootstrap(std::nullopt, std::nullopt);
    // The environment and the network factory each report a configuration, and both have to show
    // the fallback.
    EXPECT_EQ(environment.configuration, APIConfiguration::development());
    EXPECT_EQ(environment.networkFactory.configuration(), APIConfiguration::development());
}

TEST(BootstrapTest, TwoCompositionsShareNoServiceAndDroppingOneFreesItsReporters)
{
    World world;
    // Held in an optional so that it can be destroyed at a chosen point while the second
    // composition lives on.
    std::optional<AppEnvironment> first = world.bootstrap();
    const AppEnvironment second = world.bootstrap();

    // Both compositions are alive during these comparisons, so different addresses really mean
    // different objects and not reused memory.
    EXPECT_NE(first->sessionStorage, second.sessionStorage);
    EXPECT_NE(first->sessionStore, second.sessionStore);
    EXPECT_NE(first->sessionTelemetryRelay, second.sessionTelemetryRelay);
    EXPECT_NE(first->networkFactory.applicationTransport(), second.networkFactory.applicationTransport());
    EXPECT_NE(&first->networkFactory.credentialRefresher(), &second.networkFactory.credentialRefresher());
    EXPECT_NE(first->networkFactory.networkLogger(), second.networkFactory.networkLogger());
    EXPECT_NE(first->container.resolve<ErrorReporterKey>(), second.container.resolve<ErrorReporterKey>());
    EXPECT_NE(first->container.resolve<SessionTelemetryReporterKey>(),
              second.container.resolve<SessionTelemetryReporterKey>());
    EXPECT_NE(first->container.resolve<Architecture::LoggerKey>(), second.container.resolve<Architecture::LoggerKey>());

    // A copy reads the same objects.
    const AppEnvironment copy = second;
    EXPECT_EQ(copy.sessionStorage, second.sessionStorage);
    EXPECT_EQ(copy.container.resolve<ErrorReporterKey>(), second.container.resolve<ErrorReporterKey>());

    // Weak pointers observe without prolonging life: the shared pointers returned by resolve() are
    // temporaries that are gone at the end of each statement.
    const std::weak_ptr<ErrorReporting> errorReporter = first->container.resolve<ErrorReporterKey>();
    const std::weak_ptr<SessionTelemetryReporting> telemetryReporter =
        first->container.resolve<SessionTelemetryReporterKey>();
    const std::weak_ptr<SessionStorage> storage = first->sessionStorage;
    const std::weak_ptr<SessionStore> store = first->sessionStore;
    const std::weak_ptr<SessionTelemetryRelay> relay = first->sessionTelemetryRelay;
    first.reset();
    // The start-up flush holds the reporters until it ends; nothing else outlives the composition.
    EXPECT_TRUE(world.loop.runUntil(
        [&] { return errorReporter.expired() && telemetryReporter.expired() && storage.expired() && store.expired() &&
                relay.expired(); },
        std::chrono::seconds(10)));
}

} // namespace
} // namespace Vantrel
