/*
 * Follows one progress checkpoint across a restart of the app. A first composition queues it and
 * fails to deliver it, then a second one is built over the same folder with a server that accepts
 * it. Fetching home there must read the movie's state, send the queued checkpoint and only then
 * ask for home, and the result must show the checkpoint's minute over the server's. The two
 * compositions share the `World`, so its request list covers both runs and has to be cut at the
 * right place.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/PlaybackDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/UserSession.h"
#include "platform/FileUserDefaults.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

// The parsed optional is dereferenced at once, so these literals must remain valid UUIDs.
const boost::uuids::uuid user = *AccountCoding::parseUUID("c0000000-0000-4000-8000-000000000001");
const boost::uuids::uuid restartedMovie = *AccountCoding::parseUUID("0000000b-0000-4000-8000-00000000000b");

UserSession signedInSession()
{
    return UserSession(User(user, "user@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                       TokenEnvelope("A", std::nullopt), TokenEnvelope("rA", std::nullopt));
}

/// A composition whose standard defaults are the file-backed suite in the world's folder.
AppEnvironment bootstrapOverFiles(World& world)
{
    AppEnvironment::Platform platform = world.platform();
    // Each call makes a new defaults object over the same path and suite name. What the second
    // composition finds there has therefore passed through the files and not through shared
    // memory.
    platform.standardDefaults = std::make_shared<FileUserDefaults>(world.folder.path() / "defaults", "standard");
    AppEnvironment environment = AppEnvironment::bootstrap(
        APIConfiguration(VantrelNetwork::URL(world.server.baseURL())),
        std::make_shared<CompositionTesting::FixedDeviceInfo>("Laptop"),
        std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live()),
        std::nullopt, std::move(platform));
    // This helper does not go through `world.bootstrap`, so it enters the session storage in
    // `made` itself.
    world.made.push_back(environment.sessionStorage);
    return environment;
}

std::string homeWithMovieAt(int minute)
{
    // Home with a single movie entry at the given minute. Its fixed `lastPlayedAt` lets the test
    // tell the server's time from that of the checkpoint.
    return R"({"version":1,"generated_at":1709287200,"locale":"en-us","account_scope":"authenticated",)"
           R"("revision":"h","sections":{"continueWatching":{"state":"fresh","value":[{"kind":"movie",)"
           R"("movieItem":{"movieID":")" +
           AccountCoding::uuidText(restartedMovie) + R"(","runtimeMinute":)" + std::to_string(minute) +
           R"(,"lastPlayedAt":1709280000,"movie":{"genres":[]}},"showItem":null}]}}})";
}

TEST(ProgressRestartTest, ACheckpointTheServerRefusedIsSentAfterARestartBeforeHomeAndShownOverIt)
{
    World world;
    const std::string progressPath = "/api/movies/" + AccountCoding::uuidText(restartedMovie) + "/progress";
    // Declared outside the block because the entry's creation time is compared after the restart.
    std::optional<PendingPlaybackProgressUpdate> queued;
    {
        // Every progress send of the first run gets this 503. The environment and use case of that
        // run go out of scope at the end of the block.
        world.server.on("POST", progressPath, ScriptedReply::withStatus(503));
        const AppEnvironment first = bootstrapOverFiles(world);
        ASSERT_TRUE(world.run(first.sessionStorage->setSession(signedInSession())));
        const PlaybackUseCase playback = first.container.resolve<PlaybackUseCaseKey>();
        queued = playback.enqueueOwnedMovieProgress(restartedMovie, 42, user);
        // The flush reports the failure to its caller, unlike the quiet flushes behind playback
        // checkpoints.
        EXPECT_THROW(world.run(playback.flushQueuedMovieProgress(*queued)), std::exception);
        EXPECT_EQ(world.server.count("POST", progressPath), 3u) << "the client gave up after three sends";
        // The failed entry is still pending and unchanged, and it is the only one for this user.
        EXPECT_EQ(playback.progressOutboxStore()->pendingUpdates(user), std::vector{*queued});
    }
    // The refused sends, picked by what they are: the composition's own traffic may come between.
    const auto refused = world.server.requests("POST", progressPath);
    ASSERT_EQ(refused.size(), 3u);
    const std::string key = refused.back().header("Idempotency-Key");
    // Without this check, two missing headers would compare equal and the next expectation would
    // prove nothing.
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(refused.front().header("Idempotency-Key"), key) << "a retry sends the same key";

    // The restart: a new composition over the same folder, with the server up.
    world.server.on("POST", progressPath,
                    ScriptedReply::json(R"({"movieID":")" + AccountCoding::uuidText(restartedMovie) + R"(","runtimeMinute":42})"));
    // The state reply carries no progress for the movie, so it offers no position to set against
    // the queued minute 42.
    world.server.on("GET", "/api/movies/" + AccountCoding::uuidText(restartedMovie) + "/user-state",
                    ScriptedReply::json(R"({"version":1,"movieID":")" + AccountCoding::uuidText(restartedMovie) +
                                        R"(","fetchedAt":1709287200,"revision":"s","downloads":[],"partialErrors":[]})"));
    // Home says minute 10, so a 42 in the result can only have come from the checkpoint.
    world.server.on("GET", "/api/home", ScriptedReply::json(homeWithMovieAt(10)));
    const AppEnvironment second = bootstrapOverFiles(world);
    // The snapshot may be unset until the stored session has been read. Asking for the current
    // session loads it, and its result is not needed.
    if (!second.sessionStorage->activeUserIDSnapshot()) {
        (void)world.run(second.sessionStorage->currentSession());
    }
    ASSERT_EQ(second.sessionStorage->activeUserIDSnapshot(), user) << "the session is restored";
    const PlaybackUseCase playback = second.container.resolve<PlaybackUseCaseKey>();
    // Marks where the traffic of the home fetch begins. With 5 requests so far, the sixth becomes
    // `after[0]` once the first 5 are erased.
    const std::size_t before = world.server.requests().size();
    const HomeBootstrapResponse home =
        world.run(playback.fetchHomeSections({HomeBootstrapSectionID::continueWatching}, "en-us", 20, false));

    std::vector<Testing::RecordedRequest> after = world.server.requests();
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before));
    // Only the personal-state traffic: the start-up flush may deliver what the first run queued.
    std::erase_if(after, [](const Testing::RecordedRequest& request) {
        // `rfind` with position 0 can match only at the start, so this keeps paths that begin with
        // "/api/movies/" and the home path itself.
        return request.path.rfind("/api/movies/", 0) != 0 && request.path != "/api/home";
    });
    // Exactly three requests, in the order checked below. Were home fetched before the POST, the
    // server would answer it without knowing the checkpoint.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].method + " " + after[0].path,
              "GET /api/movies/" + AccountCoding::uuidText(restartedMovie) + "/user-state");
    EXPECT_EQ(after[1].method + " " + after[1].path, "POST " + progressPath);
    // The key is the one from the first run, so to the server this is the same write again and not
    // a new one.
    EXPECT_EQ(after[1].header("Idempotency-Key"), key);
    EXPECT_EQ(after[2].method + " " + after[2].path, "GET /api/home");

    const auto& entries = *home.sections.continueWatching->value;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].asMovie()->runtimeMinute, 42);
    // The time shown is that of the checkpoint's creation, not the `lastPlayedAt` from the
    // server's home.
    EXPECT_EQ(entries[0].asMovie()->lastPlayedAt, queued->createdAt);
    // Once the server has accepted the entry, it leaves the outbox and will not be sent again.
    EXPECT_TRUE(playback.progressOutboxStore()->pendingUpdates(user).empty());
}

} // namespace
} // namespace Vantrel
