/*
 * Checks how the container wires playback and ratings: which concrete stores and repositories a
 * bootstrapped composition resolves to, and what the keys give without one. The stores must use
 * storage keys derived from the server configuration, and a write through the outbox must land in
 * the world's defaults. The second test takes the keys' static values directly, where the stores
 * are no-ops and the ratings call ends in an error.
 */
#include "shell/composition/AppEnvironment.h"

#include "architecture/core/AppError.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/config/ServerStorageNames.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/data/remote/RemoteRatingsRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;

TEST(PlaybackWiringTest, TheUseCasesAndTheRatingsRepositoryResolveOverThisServersStores)
{
    World world;
    const AppEnvironment environment = world.bootstrap();
    const PlaybackUseCase playback = environment.container.resolve<PlaybackUseCaseKey>();
    EXPECT_NE(std::dynamic_pointer_cast<RemotePersonalizationRepository>(playback.repository()), nullptr);
    const auto outbox = std::dynamic_pointer_cast<UserDefaultsPlaybackProgressOutboxStore>(playback.progressOutboxStore());
    ASSERT_NE(outbox, nullptr);
    // The key comes from the configuration, so the outbox belongs to the server this composition
    // talks to.
    EXPECT_EQ(outbox->storageKey(), ServerStorageNames::playbackProgressOutboxStorageKey(world.configuration()));
    const auto markers = std::dynamic_pointer_cast<UserDefaultsPendingShowResumeStore>(playback.pendingShowResumeStore());
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->storageKey(), ServerStorageNames::pendingShowResumeStorageKey(world.configuration()));
    // No session was set in this test, so there is no active user to report.
    EXPECT_FALSE(playback.activeUserIDSnapshot());

    const auto ratings = environment.container.resolve<RatingsRepositoryKey>();
    EXPECT_NE(std::dynamic_pointer_cast<RemoteRatingsRepository>(ratings), nullptr);
    // Compares the pointers: the use case has to share the registered repository, not hold a
    // second one.
    EXPECT_EQ(environment.container.resolve<RatingsUseCaseKey>().repository(), ratings);

    // The outbox writes to the standard defaults.
    outbox->enqueue(PendingProgressMedia::movie(boost::uuids::uuid{}), 3, boost::uuids::uuid{});
    // The value is read from the world's defaults under the store's own key, so a store writing
    // elsewhere would fail here.
    EXPECT_TRUE(world.defaults->value(outbox->storageKey()).has_value());
}

TEST(PlaybackWiringTest, TheKeysDefaultsKeepNothingAndTheFallbackRefusesWithoutSending)
{
    World world;
    const PlaybackUseCase playback = PlaybackUseCaseKey::defaultValue();
    EXPECT_NE(std::dynamic_pointer_cast<NoopPlaybackProgressOutboxStore>(playback.progressOutboxStore()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NoopPendingShowResumeStore>(playback.pendingShowResumeStore()), nullptr);
    EXPECT_FALSE(playback.activeUserIDSnapshot());
    // The ratings use case a composed run falls back to refuses without sending.
    const RatingsUseCase ratings = RatingsUseCaseKey::composedFallbackValue();
    // The use case is built over the shared fallback instance of the repository key, so both keys
    // refuse in the same way.
    EXPECT_EQ(ratings.repository(), Architecture::detail::sharedComposedFallbackValue<RatingsRepositoryKey>());
    // Assigned only when an `AppError` is caught. If the call succeeds, the comparison below
    // fails.
    std::string description;
    try {
        world.run(ratings.rateMovie(boost::uuids::uuid{}, 5));
    } catch (const Architecture::AppError& error) {
        description = error.description();
    }
    EXPECT_EQ(description, "Network error: Ratings repository is unavailable.");
    EXPECT_TRUE(world.server.requests().empty());
}

} // namespace
} // namespace Vantrel
