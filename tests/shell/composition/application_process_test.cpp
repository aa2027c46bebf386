/*
 * Checks what installApplicationProcessServices() sets up for a whole process: the loopback proxy
 * that carries authorized streams to the player, and the bundle values read from a settings file.
 * Each test calls it at the point its own set-up requires. The stream test installs first and
 * authorizes afterwards, while the settings test must have its file and environment variable in
 * place before the main bundle is first read. The second test then signs in through the real
 * composition and inspects the request that reached the scripted server.
 */
#include "shell/composition/ApplicationProcess.h"

#include "client/config/APIConfiguration.h"
#include "client/config/AppVersion.h"
#include "client/config/BuildInfo.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "shell/composition/composition_world.h"
#include "shell/services/MacApplicationServices.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace Vantrel {
namespace {

using Testing::ScriptedReply;

// Each test runs in a process of its own, so the process-wide set-up stays with this one.
TEST(ApplicationProcessTest, AnAuthorizedStreamReachesThePlayerThroughTheLoopbackProxy)
{
    const VantrelNetwork::URL stream("https://media.example.com/api/movies/7/stream/master.m3u8");
    installApplicationProcessServices();
    EXPECT_FALSE(StreamingAuthorizationURLProtocol::playerURL(stream)); // nothing authorized yet

    // The authorized path is a prefix of the stream's path on the same host, so master.m3u8 below
    // it is covered. One path given yields one context.
    const auto contexts =
        StreamingAuthorizationURLProtocol::configure("token", VantrelNetwork::URL("https://media.example.com"),
                                                     {"/api/movies/7/stream"});
    ASSERT_EQ(contexts.size(), 1u);
    const auto player = StreamingAuthorizationURLProtocol::playerURL(stream);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->host(), "127.0.0.1");
    // The authorizations are held statically, not by a local object, so they are dropped
    // explicitly.
    StreamingAuthorizationURLProtocol::clearAll();
}

// An installed client pointed at another server by its settings file alone: the file names the
// loopback server's host and port, and claims a build number of its own.
TEST(ApplicationProcessTest, TheSettingsFilePointsTheRealCompositionAtAnotherServerButCannotChangeTheVersion)
{
    CompositionTesting::World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com",)"
                                        R"("display_name":"Ada","is_admin":false},)"
                                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    const std::filesystem::path configHome = world.folder.path() / "config";
    world.folder.write("config/Vantrel/deployment.json",
                       R"({"VantrelLoopbackHost": "127.0.0.1:)" + std::to_string(world.server.port()) +
                           R"(", "CFBundleVersion": "31337"})");
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    installApplicationProcessServices();
    // Stops the test before the sign-in if the settings were not picked up, as the configuration
    // would then not point at the scripted server.
    ASSERT_TRUE(Bundle::main().textValue("VantrelLoopbackHost"))
        << "the main bundle was fixed before this test: run it in a process of its own";

    const APIConfiguration configuration = APIConfiguration::localDevelopment();
    EXPECT_EQ(configuration.baseURL().absoluteString(), world.server.baseURL());
    const AppEnvironment environment = world.bootstrap(configuration, "PC");
    const MacApplicationServices services(environment);
    const UserSession session =
        world.run(services.login(LoginRequest("ada@example.com", "pw", "PC", AppVersion::telemetryValue())));
    EXPECT_EQ(session.accessToken().token(), "A");

    // The expected version comes from the build's own keys, not from the main bundle, so the
    // comparison would show a value taken over from the settings file.
    const std::string buildVersion = AppVersion::telemetryValue(BuildInfo::versionKeys()).value_or("");
    EXPECT_EQ(AppVersion::telemetryValue().value_or(""), buildVersion);
    const auto requests = world.server.requests();
    const auto login = std::find_if(requests.begin(), requests.end(),
                                    [](const auto& request) { return request.path == "/api/users/login"; });
    // Guards the dereferences below; the iterator points into the local list of requests, which
    // outlives them.
    ASSERT_NE(login, requests.end());
    EXPECT_EQ(login->header("X-App-Version"), buildVersion);
    const boost::json::value body = boost::json::parse(login->body);
    const auto* appVersion = body.as_object().if_contains("appVersion");
    // A missing field counts as an empty string, in line with value_or("") above, so a build
    // without a version still compares equal.
    EXPECT_EQ(appVersion ? std::string(appVersion->as_string()) : std::string(), buildVersion);
    EXPECT_EQ(login->body.find("31337"), std::string::npos) << login->body;
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace Vantrel
