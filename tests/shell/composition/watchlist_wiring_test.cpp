/*
 * Bootstraps the composition, stores a session directly and fetches the same watchlist page twice.
 * The first fetch must go out with the session's token, and the second must be answered without
 * another request.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/WatchlistDependencyKeys.h"
#include "client/data/remote/RemoteWatchlistRepository.h"
#include "client/domain/entities/account/UserSession.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(WatchlistWiringTest, TheWatchlistUseCaseReadsPagesAsTheSignedInUser)
{
    World world;
    world.server.on("GET", "/api/movies/watchlist/page",
                    ScriptedReply::json(R"({"version":1,"items":[],"has_more":false,"revision":"w1"})"));
    const AppEnvironment environment = world.bootstrap();
    const auto repository = environment.container.resolve<WatchlistRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteWatchlistRepository>(repository), nullptr);
    const WatchlistUseCase useCase = environment.container.resolve<WatchlistUseCaseKey>();
    EXPECT_EQ(useCase.repository(), repository);

    // The id is zeroed and then given one non-zero byte, so the user does not have the nil UUID.
    boost::uuids::uuid id{};
    id.data[0] = 0xC0;
    // The session is built by hand instead of through a login, so no login request is recorded and
    // the unfiltered request count below covers page fetches alone.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        UserSession(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                    TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt)))));
    const auto page = world.run(useCase.fetchPage("en", 20, std::nullopt));
    EXPECT_EQ(page.revision, "w1");
    // Within the freshness window the same page is served from the shared cache.
    EXPECT_EQ(world.run(useCase.fetchPage("en", 20, std::nullopt)), page);
    const auto requests = world.server.requests();
    // One request for two fetches: a second would mean that the cache was missed, for instance
    // because the key differed for equal arguments.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer A");
    EXPECT_FALSE(requests[0].hasHeader("X-Vantrel-Expected-User-ID"));
}

} // namespace
} // namespace Vantrel
