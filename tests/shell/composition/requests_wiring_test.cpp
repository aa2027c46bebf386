/*
 * Bootstraps the full composition against a scripted server and follows one request lookup from
 * the container to the wire. The server's replies are set first, then the repository and use case
 * are resolved, and signing in comes last. The lookup therefore shows that objects resolved while
 * signed out pick up the session stored later.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/AppDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(RequestsWiringTest, TheRequestsUseCaseReachesTheServerSignedInAndFollowsTheActiveMember)
{
    World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    world.server.on("GET", "/api/requests/lookup",
                    ScriptedReply::json(R"({"media_type":"show","tmdbID":1399,"status":"pending","in_library":false,)"
                                        R"("released_at":"x","release_date":"2024-05-01"})"));
    const AppEnvironment environment = world.bootstrap();

    const auto repository = environment.container.resolve<RequestsRepositoryKey>();
    // The key hands out a shared pointer, and the cast shows that the remote implementation is
    // behind it. A null here would make the checks below pointless, so the test stops.
    ASSERT_NE(std::dynamic_pointer_cast<RemoteRequestsRepository>(repository), nullptr);
    const RequestsUseCase requests = environment.container.resolve<RequestsUseCaseKey>();
    EXPECT_EQ(requests.repository(), repository);
    // The use case is resolved before anyone signs in, and the same object is asked again after
    // the login. The change from false to true shows that it looks up the active member when
    // called and does not fix it at resolution.
    EXPECT_FALSE(requests.hasActiveUserSnapshot());

    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    // The inner run performs the login and yields the session, which the outer run stores. Both
    // must finish before the lookup, which takes its token from that session.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));
    EXPECT_TRUE(requests.hasActiveUserSnapshot());

    const MediaRequestSummary found = world.run(requests.lookup(MediaRequestMediaType::show, 1399, std::nullopt));
    EXPECT_EQ(found.stableIdentity(), "show-1399");
    EXPECT_TRUE(found.releaseDate.has_value());
    const auto lookups = world.server.requests("GET", "/api/requests/lookup");
    ASSERT_EQ(lookups.size(), 1u);
    const auto& request = lookups[0];
    EXPECT_EQ(request.header("Authorization"), "Bearer A");
}

} // namespace
} // namespace Vantrel
