/*
 * Runs flushes through the whole client: the use case, the remote repository, HTTP to a loopback
 * server, and stores in memory. The results are read from the POST requests the server recorded,
 * above all their bodies and Idempotency-Key headers. One test lets flushes pile up behind a slow
 * send and checks which of them still go out; the other repeats a refused send and checks that it
 * stays recognisable as the same one.
 */
#include "client/account_test_support.h"
#include "client/personal/personal_test_support.h"
#include "client/personal/progress_test_support.h"
#include "support/ScratchFolder.h"

#include "architecture/runtime/Spawn.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/PlaybackUseCase.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace Vantrel {
namespace ProgressFlushLoopbackTests {

using namespace ProgressTesting;
using namespace std::chrono_literals;
using Testing::ScriptedReply;
using Update = PendingPlaybackProgressUpdate;

const UUID user1 = SessionTestSupport::userID(1);
const UUID movie = uuidOf(0x0B);

/// The use case over the remote repository, the loopback server and stores in memory.
struct FlushWorld : PersonalTesting::LoopbackWorld {
    // Declared before the use case, whose response cache is given a path inside this folder.
    Testing::ScratchFolder caches;
    std::shared_ptr<InMemoryUserDefaults> storeDefaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<UserDefaultsPlaybackProgressOutboxStore> outbox =
        std::make_shared<UserDefaultsPlaybackProgressOutboxStore>(storeDefaults, "outbox");
    std::shared_ptr<UserDefaultsPendingShowResumeStore> markers = std::make_shared<UserDefaultsPendingShowResumeStore>(
        storeDefaults, "markers", [] { return std::optional(user1); });
    // Comes last because it takes the stores above. The repository, the marker store and the use
    // case are all told that user1 is active, so updates queued for user1 belong to the active
    // user.
    PlaybackUseCase useCase{
        std::make_shared<RemotePersonalizationRepository>(
            factory->makeAuthenticatedClient(),
            AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
            AccountTesting::snakeCaseDecoder(),
            std::make_shared<PersonalizationResponseCache>(caches.path() / "snapshots", 86'400), [] { return std::optional(user1); },
            15),
        std::make_shared<AccountTesting::RecordingLogger>(), markers, outbox, [] { return std::optional(user1); }};

    // Filters a copy of the recorded requests, so the server's own record stays complete for later
    // checks.
    std::vector<Testing::RecordedRequest> posts(const std::string& path) const
    {
        auto all = server.requests();
        std::erase_if(all, [&](const auto& request) { return request.method != "POST" || request.path != path; });
        return all;
    }
};

TEST(ProgressFlushLoopback, CheckpointsQueuedWhileOneIsSendingSendOnlyTheLatest)
{
    FlushWorld world;
    const std::string path = "/api/movies/" + AccountCoding::uuidText(movie) + "/progress";
    ScriptedReply slow = ScriptedReply::json(R"({"movieID":")" + AccountCoding::uuidText(movie) + R"(","runtimeMinute":1})");
    // The delay keeps the first send, and with it the lock, busy while the other two flushes are
    // queued. The reply names minute 1 whatever was sent, which is why the minutes are checked in
    // the request bodies further down.
    slow.delay = 400ms;
    world.server.on("POST", path, slow);
    const auto lock = world.useCase.progressOutboxFlushCoordinator();

    const Update first = world.useCase.enqueueOwnedMovieProgress(movie, 1, user1);
    auto sending = Architecture::spawn(world.useCase.flushQueuedMovieProgress(first), &world.loop);
    // Once the server has seen the request, the first flush holds the lock and waits for its
    // reply.
    ASSERT_TRUE(world.loop.runUntil([&] { return world.server.count("POST", path) == 1; }, 10s));

    const Update second = world.useCase.enqueueOwnedMovieProgress(movie, 2, user1);
    auto waitingSecond = Architecture::spawn(world.useCase.flushQueuedMovieProgress(second), &world.loop);
    // The second flush must be waiting before the third checkpoint replaces its update. Otherwise
    // it would be out of date on arrival and return at once, and the check made after getting the
    // lock would go untested.
    ASSERT_TRUE(world.loop.runUntil([&] { return Architecture::blockingWait(lock->waiterCount()) == 1; }, 10s));
    const Update third = world.useCase.enqueueOwnedMovieProgress(movie, 3, user1);
    auto waitingThird = Architecture::spawn(world.useCase.flushQueuedMovieProgress(third), &world.loop);
    ASSERT_TRUE(world.loop.runUntil([&] { return Architecture::blockingWait(lock->waiterCount()) == 2; }, 10s));

    // While the lock is held: a replaced update or the other kind of media returns at once.
    EXPECT_FALSE(world.run(world.useCase.flushQueuedMovieProgress(second)));
    EXPECT_FALSE(world.run(world.useCase.flushQueuedShowProgress(third)));
    // The slow send is still under way, so the two calls above can't have waited for the lock.
    EXPECT_FALSE(sending.isFinished());

    // The first flush still yields a result although its update was replaced in the meantime: its
    // request was already out.
    EXPECT_TRUE(world.run(sending.value()));
    EXPECT_FALSE(world.run(waitingSecond.value())) << "replaced while it waited: nothing sent";
    EXPECT_TRUE(world.run(waitingThird.value()));
    const auto sent = world.posts(path);
    // Three flushes, two requests: minutes 1 and 3 were sent, and minute 2 was dropped when its
    // turn came.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(boost::json::parse(sent[0].body).at("runtimeMinute").to_number<int>(), 1);
    EXPECT_EQ(boost::json::parse(sent[1].body).at("runtimeMinute").to_number<int>(), 3);
    EXPECT_FALSE(sent[0].header("Idempotency-Key").empty());
    // Different updates need different keys, or a server that honours them could take minute 3 for
    // a repeat of minute 1.
    EXPECT_NE(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
    EXPECT_TRUE(world.outbox->pendingUpdates(user1).empty());
    EXPECT_FALSE(world.run(lock->isLocked()));
}

TEST(ProgressFlushLoopback, AMarkerGoesOutAsTheNextEpisodeWithOneKeyForEverySend)
{
    FlushWorld world;
    const UUID show = uuidOf(0x51);
    const UUID episode = uuidOf(0xE2);
    const std::string path =
        "/api/shows/" + AccountCoding::uuidText(show) + "/episodes/" + AccountCoding::uuidText(episode) + "/progress";
    // The server refuses the marker both times, so it has to remain stored for another attempt.
    world.server.on("POST", path, ScriptedReply::withStatus(400));
    const auto marker = *world.markers->save(showEntry(show, episode, 0, std::nullopt), std::nullopt, user1);
    // The refused send must not come out as an exception: run would pass it on and end the test in
    // the first round.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each time from the store, as a later reconciliation reads it.
        world.run(world.useCase.flushPendingShowResumeMarkers(world.markers->markersForActiveUser()));
    }
    const auto sent = world.posts(path);
    ASSERT_EQ(sent.size(), 2u);
    // The key belongs to the marker, not to the attempt, so it survives the marker being read from
    // the store again.
    EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
    const auto body = boost::json::parse(sent[0].body).as_object();
    EXPECT_EQ(body.at("isNextEpisodeResumeMarker").as_bool(), true);
    EXPECT_EQ(body.at("runtimeMinute").to_number<int>(), 0);
    // The creation time travels as a number of seconds with a fraction. The comparison allows a
    // millionth of a second for rounding on the way through a double and JSON text.
    const double seconds = body.at("resumeMarkerCreatedAt").to_number<double>();
    EXPECT_NEAR(seconds, std::chrono::duration<double>(marker.createdAt.time_since_epoch()).count(), 1e-6);
    EXPECT_TRUE(world.markers->isPendingForActiveUser(marker));
}

} // namespace ProgressFlushLoopbackTests
} // namespace Vantrel
