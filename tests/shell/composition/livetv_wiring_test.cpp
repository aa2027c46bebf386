/*
 * Checks which live TV repository the composition binds and that the catalog, slots and favorites
 * use cases share that one instance. In the normal mode the calls go to the scripted server after
 * a login, and the recorded requests are examined. In the UI test mode, chosen through environment
 * variables read at bootstrap, a fixture answers instead and no live TV request may reach the
 * server.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/AppDependencyKeys.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "client/data/stubs/StubLiveTVRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::FixedDeviceInfo;
using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(LiveTVWiringTest, TheRepositoryAndItsThreeUseCasesReachTheServerSignedIn)
{
    World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    // One idle slot, number 3; the server wraps it in an array below, so a single slot numbered 3
    // is expected back.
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
    // These compare shared pointers, so each use case must hold the very instance the container
    // resolved, not just one of the same class.
    EXPECT_EQ(catalog.repository(), repository);
    EXPECT_EQ(slots.repository(), repository);
    EXPECT_EQ(favorites.repository(), repository);

    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    // The inner run finishes the login and its result is then stored as the session. This comes
    // before the fetches, because the requests take their credential from the stored session.
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));

    const std::vector<LiveTVSlot> read = world.run(slots.fetchSlots());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].slotNumber, 3);
    EXPECT_TRUE(world.run(favorites.fetchFavorites()).empty());
    EXPECT_TRUE(world.run(catalog.fetchCategories()).empty());
    // Exactly one request per path: each fetch reached the server, and none was repeated.
    for (const char* path : {"/api/live-tv/slots", "/api/live-tv/favorites", "/api/live-tv/categories"}) {
        EXPECT_EQ(world.server.count("GET", path), 1u) << path;
    }
    EXPECT_EQ(world.server.requests().back().header("Authorization"), "Bearer A");
}

TEST(LiveTVWiringTest, InTheUITestModeTheFixtureServesLiveTVAndNothingReachesTheServer)
{
    World world;
    // The world's platform is altered in a local variable and only its environment lookup is
    // replaced, so the two variables must be set before bootstrap is called with it.
    AppEnvironment::Platform platform = world.platform();
    platform.environment = environmentLookup(
        {{"VANTREL2_UI_TEST_MODE", "1"}, {"VANTREL2_UI_TEST_LIVE_TV_SCENARIO", "viewer"}});
    const AppEnvironment environment = AppEnvironment::bootstrap(
        world.configuration(), std::make_shared<FixedDeviceInfo>("Laptop 14 · Linux 6.1.0"),
        std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live()),
        std::nullopt, platform);
    // This environment was not made by world.bootstrap(), so its session storage is added to the
    // world's list by hand.
    world.made.push_back(environment.sessionStorage);

    const auto repository = environment.container.resolve<LiveTVRepositoryKey>();
    const auto stub = std::dynamic_pointer_cast<StubLiveTVRepository>(repository);
    ASSERT_NE(stub, nullptr);
    // The container must hold a repository of its own; the key's shared default would mean that
    // nothing had been bound for this mode.
    EXPECT_NE(repository, Architecture::detail::sharedDefaultValue<LiveTVRepositoryKey>());
    const LiveTVSlotsUseCase slots = environment.container.resolve<LiveTVSlotsUseCaseKey>();
    const LiveTVCatalogUseCase catalog = environment.container.resolve<LiveTVCatalogUseCaseKey>();
    const LiveTVFavoritesUseCase favorites = environment.container.resolve<LiveTVFavoritesUseCaseKey>();
    EXPECT_EQ(slots.repository(), repository);
    EXPECT_EQ(catalog.repository(), repository);
    EXPECT_EQ(favorites.repository(), repository);

    const std::vector<LiveTVSlot> read = world.run(slots.fetchSlots());
    // The counts and values here belong to the fixture's "viewer" scenario: four slots, the first
    // with two viewers and not controlled by the current user.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].viewerCount, 2);
    EXPECT_FALSE(read[0].currentUserIsController);
    EXPECT_EQ(world.run(catalog.fetchCategories()).size(), 3u);
    EXPECT_EQ(world.run(favorites.fetchFavorites()).size(), 1u);
    // Fetching the slots once must not open the stream of slot events.
    EXPECT_EQ(stub->recording().streamSlotEventsCallCount, 0);
    // Other requests are allowed; only paths that begin with the live TV prefix count as a
    // failure, and the offending path is printed.
    for (const Testing::RecordedRequest& request : world.server.requests()) {
        EXPECT_FALSE(request.path.starts_with("/api/live-tv")) << request.path;
    }
}

} // namespace
} // namespace Vantrel
