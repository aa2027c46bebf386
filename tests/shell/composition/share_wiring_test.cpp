/*
 * Checks two remote services of one bootstrapped composition while a user is signed in: share
 * links, which must carry the access token, and the server status check, which must not. Both go
 * through the use cases resolved from the container, and the requests recorded by the scripted
 * server are inspected at the end. Share content is also built, to see that it gets a link.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/core/AppError.h"
#include "client/app/AppDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/data/remote/RemoteShareLinkRepository.h"
#include "client/data/remote/RemoteStatusRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(ShareAndStatusWiringTest, ShareLinksGoSignedInThroughTheirUseCaseAndTheStatusCheckWithoutToken)
{
    World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    world.server.on("GET", "/api/share/resolve",
                    ScriptedReply::json(R"({"media_type":"movie","tmdbID":550,"in_library":false,"url":"u"})"));
    world.server.on("GET", "/health", ScriptedReply::withStatus(200));
    const AppEnvironment environment = world.bootstrap();
    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    // The sign-in comes before both calls, so a missing token on the status request cannot be put
    // down to there being no session.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));

    // The key and the use case share the one remote share-link repository.
    const auto shareLinks = environment.container.resolve<ShareLinkRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteShareLinkRepository>(shareLinks), nullptr);
    const ShareLinkUseCase useCase = environment.container.resolve<ShareLinkUseCaseKey>();
    EXPECT_EQ(useCase.repository(), shareLinks);
    EXPECT_EQ(world.run(useCase.resolve(ShareMediaType::movie, 550)).tmdbID, 550);

    const auto status = environment.container.resolve<StatusRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteStatusRepository>(status), nullptr);
    const StatusUseCase statusUseCase = environment.container.resolve<StatusUseCaseKey>();
    EXPECT_EQ(statusUseCase.repository(), status);
    // There is no result to compare: a failed check would throw out of run and fail the test.
    world.run(statusUseCase.checkServerStatus());

    // The container yields a callable, which is invoked at once with the movie input. What matters
    // here is that the content ends up with a URL.
    const auto content = environment.container.resolve<ShareContentUseCaseKey>()(
        ShareContentUseCase::Input::movie({}, "Heat", 949, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt));
    EXPECT_TRUE(content.url.has_value());

    const auto resolved = world.server.requests("GET", "/api/share/resolve");
    // The count is taken after the share content was built, so it also shows that building it sent
    // no resolve request of its own: the one recorded is for 550, not 949.
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].header("Authorization"), "Bearer A");
    const auto checked = world.server.requests("GET", "/health");
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_FALSE(checked[0].hasHeader("Authorization"));
}

} // namespace
} // namespace Vantrel
