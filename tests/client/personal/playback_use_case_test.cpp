/*
 * Exercises the playback use case against a scripted repository and checks what comes back, which
 * calls the repository received and which lines were logged. A test builds a UseCaseWorld, assigns
 * the repository callbacks it needs and then runs the returned tasks on that world's loop, so a
 * callback has to be in place before its operation runs. Checkpoints take two steps: enqueueing
 * yields an update, and flushing sends it under a lock that copies of the use case share. Errors
 * are held as exception pointers and told apart by type, because some paths convert them to
 * AppError while others, and cancellations, pass them on unchanged.
 */
#include "client/personal/playback_use_case_world.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/usecases/PlaybackUseCase.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace ProgressTesting;
using Architecture::Task;
using Update = PendingPlaybackProgressUpdate;
using Media = PendingProgressMedia;

const UUID owner1 = uuidOf(0xA1);

// An exception pointer can't be inspected directly, so the error is rethrown and caught again to
// read its text. The pointer must not be null, and an exception that isn't an Architecture::Error
// leaves this function and ends the calling test.
std::string descriptionOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Architecture::Error& error) {
        return error.description();
    }
}

TEST(PlaybackUseCase, LoggedHistoryReadsWriteTheirLinesAndConvertFailures)
{
    UseCaseWorld world;
    world.repository->history = returning(std::vector<HistoryEntry>{historyEntry(uuidOf(1)), historyEntry(uuidOf(2))});
    world.repository->showHistory = returning(std::vector<ShowHistoryEntry>{});
    // Calling the use case object itself is the movie history read: it logs the same opening line
    // as fetchHistory does in the cases below. The size 2 returns in the log as "Fetched 2 history
    // entries".
    EXPECT_EQ(world.run(world.useCase()).size(), 2u);
    EXPECT_TRUE(world.run(world.useCase.fetchShowHistory()).empty());
    EXPECT_EQ(world.logger->lines(),
              (std::vector<std::string>{"INFO Fetching playback history", "INFO Fetched 2 history entries",
                                        "INFO Fetching show playback history", "INFO Fetched 0 show history entries"}));

    // One failing read: the error to throw, the complete log it must leave and which of two
    // outcomes is due. With cancellation true the error must stay a CancellationError; with false
    // it must arrive as an AppError.
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::vector<std::string> lines;
        bool cancellation;
    };
    // The expected text comes from the same conversion the log line is compared with, so rewording
    // the message doesn't break this test.
    const std::string unknown = convertToAppError(std::make_exception_ptr(VantrelNetwork::NetworkError::unknown())).description();
    const Case cases[] = {
        {"cancelled", std::make_exception_ptr(Architecture::CancellationError()),
         {"INFO Fetching playback history", "INFO Fetching playback history cancelled"}, true},
        {"contract", std::make_exception_ptr(VersionedPersonalizationContractError::unsupported()),
         {"INFO Fetching playback history",
          "ERROR Failed fetching history: " +
              convertToAppError(std::make_exception_ptr(VersionedPersonalizationContractError::unsupported())).description()},
         false},
        {"network", std::make_exception_ptr(VantrelNetwork::NetworkError::unknown()),
         {"INFO Fetching playback history", "ERROR Failed fetching history: " + unknown}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCaseWorld failing;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // error therefore travels inside the returned task instead of escaping from the call that
        // creates it. The captured pointer lives in the callback, which the repository keeps while
        // the task runs.
        failing.repository->history = [error = c.error]() -> Task<std::vector<HistoryEntry>> {
            std::rethrow_exception(error);
            co_return std::vector<HistoryEntry>{};
        };
        const auto failure = failing.failure(failing.useCase.fetchHistory());
        EXPECT_EQ(isA<Architecture::CancellationError>(failure), c.cancellation);
        // Checked together with the line above, this shows that a cancellation isn't wrapped and
        // that the other failures don't keep their original type.
        EXPECT_EQ(isA<Architecture::AppError>(failure), !c.cancellation);
        EXPECT_EQ(failing.logger->lines(), c.lines);
    }
}

TEST(PlaybackUseCase, HistoryPagesLogNothingAndConvertEveryFailureButACancellation)
{
    UseCaseWorld world;
    // The two pages throw different kinds of error on purpose: the contract error has to come out
    // converted, the cancellation from the show page unchanged.
    world.repository->historyPage = [] () -> Task<UserCollectionPage<HistoryEntry>> {
        throw VersionedPersonalizationContractError::notModifiedWithoutCachedRepresentation();
        co_return UserCollectionPage<HistoryEntry>::legacyPage({}, 1, std::nullopt);
    };
    world.repository->showHistoryPage = []() -> Task<UserCollectionPage<ShowHistoryEntry>> {
        throw Architecture::CancellationError();
        co_return UserCollectionPage<ShowHistoryEntry>::legacyPage({}, 1, std::nullopt);
    };
    EXPECT_TRUE(isA<Architecture::AppError>(world.failure(world.useCase.fetchMovieHistoryPage("en", 80, std::nullopt))));
    EXPECT_TRUE(isA<Architecture::CancellationError>(
        world.failure(world.useCase.fetchShowHistoryPage(std::nullopt, 5, std::nullopt))));
    // A missing first argument is recorded as "-", so the second call reads "- 5". The calls are
    // listed to show that both errors really came from the repository.
    EXPECT_EQ(world.repository->calls(),
              (std::vector<std::string>{"fetchMovieHistoryPage en 80", "fetchShowHistoryPage - 5"}));
    EXPECT_TRUE(world.logger->lines().empty());
}

TEST(PlaybackUseCase, ATrailerSessionFailureIsLoggedAndRethrownAsTheRepositoryThrewIt)
{
    UseCaseWorld world;
    world.repository->trailerSession = []() -> Task<TrailerStreamSession> {
        throw VantrelNetwork::NetworkError::badStatus(500, std::nullopt);
        co_return TrailerStreamSession(VantrelNetwork::URL("https://example.invalid/a.m3u8"), Date(), std::nullopt);
    };
    const auto failure = world.failure(world.useCase.createTrailerPlaybackSession("trailer-1", "fingerprint"));
    // Still the repository's own NetworkError, unlike the history reads, which turn the same
    // family of errors into an AppError. The error line below carries no description of the
    // failure either.
    EXPECT_TRUE(isA<VantrelNetwork::NetworkError>(failure));
    EXPECT_EQ(world.logger->lines(),
              (std::vector<std::string>{"INFO Creating trailer playback session streamIdentifier=trailer-1",
                                        "ERROR Failed creating trailer playback session"}));
}

TEST(PlaybackUseCase, TheTwoArgumentValueKeepsNothingAndSendsEveryFlush)
{
    UseCaseWorld world;
    // Built without stores or a user source, so it reports no active user although the world has
    // one signed in.
    const PlaybackUseCase plain(world.repository, world.logger);
    EXPECT_FALSE(plain.activeUserIDSnapshot());
    world.repository->movieProgress = [](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> {
        co_return historyEntry(movie);
    };
    // The caller still gets a complete update to flush, even though the outbox behind this value
    // holds nothing afterwards.
    const Update update = plain.enqueueOwnedMovieProgress(uuidOf(1), 3, owner1);
    EXPECT_TRUE(world.run(plain.flushQueuedMovieProgress(update)));
    EXPECT_TRUE(world.run(plain.flushQueuedMovieProgress(update))) << "still current: nothing was removed";
    EXPECT_TRUE(plain.progressOutboxStore()->pendingUpdates(owner1).empty());
}

TEST(PlaybackUseCase, TheFlushLockServesWaitersInArrivalOrderAlsoWhenOneIsCancelled)
{
    UseCaseWorld world;
    const PlaybackUseCase copy = world.useCase;
    const auto lock = world.useCase.progressOutboxFlushCoordinator();
    // Flushes started from different copies must exclude one another, which works only if both
    // hold the same coordinator object.
    ASSERT_EQ(copy.progressOutboxFlushCoordinator(), lock) << "copies share one lock";
    std::mutex mutex;
    std::vector<int> order;
    // Taking the lock by hand first makes the three operations below queue up instead of running
    // as they arrive.
    world.run(lock->acquire());
    std::vector<Architecture::TaskHandle<void>> waiters;
    for (int number = 0; number < 3; ++number) {
        // The number and pointers are passed as parameters because the lambda is a temporary that
        // is gone after this statement, while its coroutine lives on. Parameters are kept in the
        // coroutine frame; captures would dangle. The operations run on the global executor, so
        // the shared vector is guarded by the mutex.
        waiters.push_back(Architecture::spawn(
            lock->withLock([](int n, std::mutex* m, std::vector<int>* o) -> Task<void> {
                std::lock_guard guard(*m);
                o->push_back(n);
                co_return;
            }(number, &mutex, &order)),
            &Architecture::globalExecutor()));
        // Let it reach the lock before the next one starts waiting.
        ASSERT_TRUE(world.loop.runUntil([&] { return Architecture::blockingWait(lock->waiterCount()) == number + 1u; },
                                        std::chrono::seconds(10)));
    }
    // The middle waiter is cancelled while still queued. The order 0, 1, 2 below shows that it
    // keeps its place, and that its operation runs all the same.
    waiters[1].cancel();
    // One release is enough for all three, since withLock gives the lock up after its operation
    // and so lets the next waiter in.
    world.run(lock->release());
    for (const auto& waiter : waiters) {
        world.run(waiter.value());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(world.run(lock->isLocked()));

    // A failing operation releases the lock; the next caller gets it at once.
    const auto failing = [] () -> Task<int> {
        throw std::runtime_error("failed");
        co_return 0;
    };
    EXPECT_THROW(world.run(lock->withLock(failing())), std::runtime_error);
    EXPECT_FALSE(world.run(lock->isLocked()));
    // The operation's result passes through withLock, and getting it at all shows that the failure
    // above did not leave the lock held.
    EXPECT_EQ(world.run(lock->withLock([]() -> Task<int> { co_return 7; }())), 7);
}

TEST(PlaybackUseCase, FlushesSendTheOwnersCurrentUpdateAndLeaveAFailedOneQueued)
{
    UseCaseWorld world;
    bool fails = true;
    // The flag is captured by reference, so setting it to false later turns the same callback from
    // failing to succeeding.
    world.repository->movieProgress = [&fails](UUID movie, ProgressUpdateRequest request) -> Task<HistoryEntry> {
        if (fails) {
            throw VantrelNetwork::NetworkError::badStatus(503, std::nullopt);
        }
        // Echoing the requested minute lets the result prove that the queued value was sent: 7
        // goes in with the checkpoint and 7 comes back.
        co_return historyEntry(movie, request.runtimeMinute);
    };
    world.repository->episodeProgress = [](UUID show, UUID episode, ProgressUpdateRequest r) -> Task<ShowHistoryEntry> {
        co_return showHistoryEntry(show, episode, r.runtimeMinute);
    };
    const Update movie = world.useCase.enqueueOwnedMovieProgress(uuidOf(1), 7, owner1);
    const Update episode = world.useCase.enqueueOwnedShowProgress(uuidOf(5), uuidOf(6), 9, owner1);

    // The other kind of media: nothing, at once.
    EXPECT_FALSE(world.run(world.useCase.flushQueuedShowProgress(movie)));
    EXPECT_FALSE(world.run(world.useCase.flushQueuedMovieProgress(episode)));

    // A failed send: the repository's error, the update still queued and current, the lock free.
    EXPECT_TRUE(isA<VantrelNetwork::NetworkError>(world.failure(world.useCase.flushQueuedMovieProgress(movie))));
    // An update leaves the outbox after a successful send, not before it, so a failure loses
    // nothing and the same update can be flushed again.
    EXPECT_TRUE(world.outbox->isCurrent(movie));
    EXPECT_FALSE(world.run(world.useCase.progressOutboxFlushCoordinator()->isLocked()));

    fails = false;
    // The retry uses the update object from the failed attempt; no new checkpoint is enqueued for
    // it.
    EXPECT_EQ(world.run(world.useCase.flushQueuedMovieProgress(movie))->runtimeMinute, 7);
    EXPECT_EQ(world.run(world.useCase.flushQueuedShowProgress(episode))->runtimeMinute, 9);
    EXPECT_FALSE(world.run(world.useCase.flushQueuedMovieProgress(movie))) << "no longer queued";
    EXPECT_TRUE(world.outbox->pendingUpdates(owner1).empty());
    // Three calls for six flushes: the failed movie send, its retry and the episode. The two
    // flushes with the wrong kind of media and the last one, whose update was already gone, never
    // reached the repository.
    EXPECT_EQ(world.repository->calls(),
              (std::vector<std::string>{"updateProgress movie 01 minute=7 owner=A1",
                                        "updateProgress movie 01 minute=7 owner=A1",
                                        "updateProgress episode 06 minute=9 owner=A1"}));
    EXPECT_TRUE(world.logger->lines().empty()) << "the outbox road logs nothing";
}

TEST(PlaybackUseCase, TheDirectRoadLogsEachStepAndConvertsFailuresButACancellation)
{
    UseCaseWorld world;
    // Written in lower case and with letters in it, so the log lines below can show that ids are
    // logged in upper case.
    const UUID movie = *AccountCoding::parseUUID("0a0b0c0d-0000-4000-8000-00000000abcd");
    world.repository->movieProgress = [](UUID id, ProgressUpdateRequest) -> Task<HistoryEntry> {
        co_return historyEntry(id);
    };
    world.run(world.useCase.updateProgress(movie, 7));
    world.repository->movieProgress = [](UUID, ProgressUpdateRequest) -> Task<HistoryEntry> {
        throw VantrelNetwork::NetworkError::unknown();
        co_return historyEntry(uuidOf(0));
    };
    // The error is kept because its description is part of the expected log line.
    const auto failure = world.failure(world.useCase.updateProgress(movie, 8));
    world.repository->episodeProgress = [](UUID, UUID, ProgressUpdateRequest) -> Task<ShowHistoryEntry> {
        throw Architecture::CancellationError();
        co_return showHistoryEntry(uuidOf(0), uuidOf(0));
    };
    EXPECT_TRUE(isA<Architecture::CancellationError>(world.failure(world.useCase.updateProgress(uuidOf(1), uuidOf(2), 3))));
    // Three operations leave two lines each: a success, a network failure at ERROR level and a
    // cancellation, which is logged as INFO and without error text.
    EXPECT_EQ(world.logger->lines(),
              (std::vector<std::string>{
                  "INFO Updating progress movieID=0A0B0C0D-0000-4000-8000-00000000ABCD minute=7",
                  "INFO Progress updated for movieID=0A0B0C0D-0000-4000-8000-00000000ABCD",
                  "INFO Updating progress movieID=0A0B0C0D-0000-4000-8000-00000000ABCD minute=8",
                  "ERROR Progress sync network failure telemetry_code=progress_sync_failed media=movie: " +
                      descriptionOf(failure),
                  "INFO Updating show progress showID=" + AccountCoding::uuidText(uuidOf(1)) +
                      " episodeID=" + AccountCoding::uuidText(uuidOf(2)) + " minute=3",
                  "INFO Updating show playback progress cancelled"}));
    // The record shows the last byte of the id, so ...abcd becomes CD. Flushed updates add
    // "owner=A1" here; a direct update has no such part.
    EXPECT_EQ(world.repository->calls()[0], "updateProgress movie CD minute=7") << "no owner named";
}

TEST(PlaybackUseCase, AnEpisodeCheckpointDropsTheMarkersItSupersedes)
{
    UseCaseWorld world;
    // The clock reads 1,000 when the marker is saved and 2,000 when the checkpoints are queued,
    // which makes the checkpoints the newer ones.
    world.dates.set(at(1'000));
    const auto marker = world.markers->save(showEntry(uuidOf(5), uuidOf(6), 0, std::nullopt), std::nullopt, owner1);
    ASSERT_TRUE(marker);
    world.dates.set(at(2'000));
    // The movie deliberately has the same id as the marker's episode, so a match on the id alone
    // would wrongly drop the marker.
    world.useCase.enqueueOwnedMovieProgress(uuidOf(6), 9, owner1);
    EXPECT_TRUE(world.markers->isPendingForActiveUser(*marker)) << "a movie checkpoint leaves markers alone";
    world.useCase.enqueueOwnedShowProgress(uuidOf(5), uuidOf(6), 9, owner1);
    // The marker disappears on enqueueing; no flush or network call is needed for it.
    EXPECT_FALSE(world.markers->isPendingForActiveUser(*marker));
}

} // namespace
} // namespace Vantrel
