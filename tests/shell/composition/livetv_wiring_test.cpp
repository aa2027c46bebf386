#include "shell/composition/AppEnvironment.h"

#include "client/app/AppDependencyKeys.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(LiveTVWiringTest, TheRepositoryAndItsThreeUseCasesReachTheServerSignedIn)
{
    World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    const std::string slot =
        R"({"id":"00000000-0000-0000-0000-0000000000AA","slot_number":3,"state":"idle","viewer_count":0,)"
        R"("has_controller":false,"current_user_is_viewer":false,"current_user_is_controller":false,)"
        R"("playback_retry_advice":{"action":"poll_slot_state","should_rejoin_slot":false,"should_poll_slot_state":true,"message":""}})";
    world.server.on("GET", "/api/live-tv/slots", ScriptedReply::json("[" + slot + "]"));
    world.server.on("GET", "/api/live-tv/favorites", ScriptedReply::json("[]"));
    world.server.on("GET", "/api/live-tv/categories", ScriptedReply::json("[]"));
    const AppEnvironment environment = world.bootstrap();

    const auto repository = environment.container.resolve<LiveTVRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteLiveTVRepository>(repository), nullptr);
    const LiveTVCatalogUseCase catalog = environment.container.resolve<LiveTVCatalogUseCaseKey>();
    const LiveTVSlotsUseCase slots = environment.container.resolve<LiveTVSlotsUseCaseKey>();
    const LiveTVFavoritesUseCase favorites = environment.container.resolve<LiveTVFavoritesUseCaseKey>();
    EXPECT_EQ(catalog.repository(), repository);
    EXPECT_EQ(slots.repository(), repository);
    EXPECT_EQ(favorites.repository(), repository);

    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));

    const std::vector<LiveTVSlot> read = world.run(slots.fetchSlots());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].slotNumber, 3);
    EXPECT_TRUE(world.run(favorites.fetchFavorites()).empty());
    EXPECT_TRUE(world.run(catalog.fetchCategories()).empty());
    for (const char* path : {"/api/live-tv/slots", "/api/live-tv/favorites", "/api/live-tv/categories"}) {
        EXPECT_EQ(world.server.count("GET", path), 1u) << path;
    }
    EXPECT_EQ(world.server.requests().back().header("Authorization"), "Bearer A");
}

} // namespace
} // namespace Vantrel
