/*
 * Runs the live application services against a scripted loopback server. A World supplies the
 * server, the run loop and a bootstrapped environment; the services are built from that
 * environment, and their tasks are driven to completion on the loop. The tests cover the storage
 * names, sign-in and sign-out through real requests, and retirement, which must report the end of
 * the session, flush errors and cancel running requests.
 */
#include "shell/services/MacApplicationServices.h"

#include "architecture/core/AppError.h"
#include "client/app/AppDependencyKeys.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/networking/loopback_application_session.h"
#include "network/core/URLError.h"
#include "shell/composition/composition_world.h"
#include "shell/composition/recording_collaborators.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace CompositionTesting;
using Testing::ScriptedReply;

// Spliced into the login reply as its user object, so it has to stay a complete JSON value.
constexpr const char* userJSON =
    R"({"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com","display_name":"Ada","is_admin":false})";

TEST(LiveServicesTest, TheLiveStoresAreTheKeychainWithoutPromptsAndOneSnapshotPerServer)
{
    const auto store = MacApplicationServices::liveTokenStore();
    EXPECT_EQ(store->service(), "hvx.Vantrel2.macOS.session.portable-signed-v1");
    EXPECT_EQ(store->backend(), KeychainBackend::platformDefault);
    EXPECT_FALSE(store->permitsUserInteraction());

    const auto defaults = std::make_shared<InMemoryUserDefaults>();
    // Both persistences share one defaults store and one token store, so the namespace is what
    // keeps the two servers apart.
    const auto tokens = std::make_shared<MacQualificationTokenStore>();
    const SessionPersistence production =
        MacApplicationServices::livePersistence(APIConfiguration::production(), defaults, tokens);
    EXPECT_EQ(production.nameSpace(), "portable-signed-v1.production");
    EXPECT_EQ(production.credentialStorage(), SessionPersistence::CredentialStorage::atomicSnapshot);
    const SessionPersistence other = MacApplicationServices::livePersistence(
        APIConfiguration(VantrelNetwork::URL("http://192.0.2.10:3005")), defaults, tokens);
    EXPECT_EQ(other.nameSpace(), "portable-signed-v1.http-192-0-2-10-3005");
}

TEST(LiveServicesTest, SignInAndOutGoThroughTheCompositionAndFailuresPassUnchanged)
{
    World world;
    // The replies are handed out in order: the first login succeeds with token "A" and the second
    // is refused with 401.
    world.server.onSequence(
        "POST", "/api/users/login",
        {ScriptedReply::json(std::string(R"({"user":)") + userJSON +
                             R"(,"access_token":{"token":"A"},"refresh_token":{"token":"R"}})"),
         ScriptedReply::withStatus(401, R"({"error":true,"reason":"Invalid credentials"})")});
    world.server.on("POST", "/api/logout", ScriptedReply::withStatus(204));
    const AppEnvironment environment = world.bootstrap();
    const MacApplicationServices services(environment);

    EXPECT_EQ(services.configuration, environment.configuration);
    EXPECT_EQ(services.storage, environment.sessionStorage);
    ASSERT_NE(services.environment, nullptr);
    EXPECT_EQ(services.environment->sessionStorage, environment.sessionStorage);
    // The identifier belongs to the bundle and not to the environment, so a second bundle over the
    // same environment differs.
    EXPECT_NE(MacApplicationServices(environment).id, services.id);

    const UserSession session = world.run(services.login(LoginRequest("ada@example.com", "pw", "PC", "1.0")));
    EXPECT_EQ(session.accessToken().token(), "A");
    try {
        world.run(services.login(LoginRequest("ada@example.com", "wrong", "PC", "1.0")));
        ADD_FAILURE() << "sign-in succeeded";
    } catch (const Architecture::AppError& error) {
        // The text is the reason from the server's 401 body, which shows that the failure is not
        // replaced by a generic sign-in message on its way out.
        EXPECT_EQ(error.description(), "Network error: Invalid credentials");
    }
    world.run(services.logout(session));

    const auto requests = world.server.requests();
    // Two logins and one logout. The count is asserted first because the checks below index the
    // third request.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].path, "/api/logout");
    // The logout is authorized with the token of the session passed in, and the failed second
    // login has not disturbed it.
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer A");
}

TEST(LiveServicesTest, RetireEndsAndFlushesThenRetiresTheTransportOnce)
{
    World world;
    // The lambda is called on the spot, because the delay has to be set on a finished reply before
    // it is registered.
    world.server.on("GET", "/slow", [] {
        ScriptedReply reply = ScriptedReply::json("{}");
        reply.delay = std::chrono::milliseconds(1500);
        return reply;
    }());
    AppEnvironment environment = world.bootstrap();
    // Recording reporters in place of the composition's, reached the same way.
    EventLog log;
    auto telemetry = std::make_shared<RecordingTelemetryReporter>(log);
    // The same recorder goes into the relay and the container, so session events land in this log
    // by either route.
    environment.sessionTelemetryRelay->install(telemetry);
    environment.container.register_<SessionTelemetryReporterKey>(telemetry);
    environment.container.register_<ErrorReporterKey>(std::make_shared<RecordingErrorReporter>(log));
    const MacApplicationServices services(environment);

    const auto client = environment.networkFactory.makeUnauthenticatedClient();
    auto slow = Architecture::spawnDetached(client->send<VantrelNetwork::Data>(Testing::LoopbackGet("/slow"),
                                                                               VantrelNetwork::JSONDecoder()));
    // Retiring before the request has reached the server could cancel it unsent, and the count at
    // the end would then be 0.
    ASSERT_TRUE(world.server.waitForRequests(1));

    // Retiring twice must be harmless to the transport, while the session end and the flush are
    // reported for both calls.
    services.retire();
    services.retire();
    // The reports may arrive on the loop after retire() has returned, so the loop is run until
    // both flushes are logged.
    ASSERT_TRUE(world.loop.runUntil([&] {
        const auto events = log.events();
        return std::count(events.begin(), events.end(), "errors.flush") == 2;
    }));
    const auto events = log.events();
    // Gives the position of the first match. A missing event yields the size of the log, so a
    // missing session end also fails the order check below.
    const auto at = [&](const std::string& event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
    EXPECT_LT(at("telemetry.local.session_ended"), at("errors.flush"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "telemetry.local.session_ended"), 2);

    // The running request is cancelled by the retirement, well before its answer.
    try {
        // Waiting on the task rethrows its error. What kind of exception the cancelled request
        // ends with is left open.
        Architecture::blockingWait(slow.value());
        ADD_FAILURE() << "the request finished";
    } catch (const std::exception& error) {
        SUCCEED() << error.what();
    }
    // A cancelled request must not be sent a second time.
    EXPECT_EQ(world.server.count("GET", "/slow"), 1u);
}

} // namespace
} // namespace Vantrel
