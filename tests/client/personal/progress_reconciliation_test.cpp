#include "client/personal/playback_use_case_world.h"

#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace ProgressTesting;
using namespace std::chrono_literals;
using Architecture::Task;
using Media = PendingProgressMedia;
using Update = PendingPlaybackProgressUpdate;

const UUID progressOwner = uuidOf(0xA1);
const UUID movieA = uuidOf(0x0A);
const UUID movieB = uuidOf(0x0B);
const UUID movieC = uuidOf(0x0C);
const UUID show = uuidOf(0x51);
const UUID otherShow = uuidOf(0x52);
const UUID episode1 = uuidOf(0xE1);
const UUID episode2 = uuidOf(0xE2);
const Date queuedAt = at(1'700'000'000);

std::string id(const UUID& value) { return AccountCoding::uuidText(value); }

TEST(ProgressReconciliation, RemoteProgressSupersedesWhenDatedAtOrAfterTheUpdateOrUndatedAndStarted)
{
    const Update update(uuidOf(1), progressOwner, Media::movie(movieA), 5, queuedAt);
    struct Case {
        const char* name;
        std::optional<std::int64_t> minute;
        std::optional<Date> lastPlayedAt;
        bool supersedes;
    };
    const Case cases[] = {
        {"the same instant", 3, queuedAt, true},
        {"one second earlier", 30, queuedAt - 1s, false},
        {"no date, minute 1", 1, std::nullopt, true},
        {"no date, minute 0", 0, std::nullopt, false},
        {"no progress", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaybackUseCase::remoteProgressSupersedes(c.minute, c.lastPlayedAt, update), c.supersedes) << c.name;
    }
}

/// How the movie's send goes in a reconcile.
enum class Send { succeeds, fails, newerCheckpointMeanwhile, userSwitchesMeanwhile };

TEST(ProgressReconciliation, AMovieStateIsReconciledWithItsQueuedUpdate)
{
    struct Case {
        const char* name;
        std::optional<MovieUserProgress> server;
        bool progressFailure;
        Send send;
        std::size_t sends;
        bool rewritten;
        bool stillQueued;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"server newer", MovieUserProgress(50, queuedAt + 1s), false, Send::succeeds, 0, false, false,
         {"INFO Newer remote movie progress superseded queued update movieID=" + id(movieA)}},
        {"no server progress", std::nullopt, false, Send::succeeds, 1, true, false, {}},
        {"older server progress", MovieUserProgress(50, queuedAt - 1s), false, Send::succeeds, 1, true, false, {}},
        {"the send fails", std::nullopt, false, Send::fails, 1, true, true, {"WARNING Queued movie progress"}},
        {"a partial progress error", std::nullopt, true, Send::succeeds, 0, false, true, {}},
        {"a newer checkpoint meanwhile", std::nullopt, false, Send::newerCheckpointMeanwhile, 1, false, false, {}},
        {"the user switches meanwhile", std::nullopt, false, Send::userSwitchesMeanwhile, 1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCaseWorld world;
        const Update update = world.enqueue(Media::movie(movieA), 7, queuedAt);
        const Send send = c.send;
        world.repository->movieProgress = [&world, send](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> {
            if (send == Send::fails) {
                throw VantrelNetwork::NetworkError::badStatus(503, std::nullopt);
            }
            if (send == Send::newerCheckpointMeanwhile) {
                world.enqueue(Media::movie(movie), 9, queuedAt + 5s);
            }
            if (send == Send::userSwitchesMeanwhile) {
                world.user.set(uuidOf(0xA2));
            }
            co_return historyEntry(movie, 7);
        };
        const MovieUserState server = movieState(movieA, c.server, c.progressFailure ? progressFailure() : std::vector<ItemUserStatePartialError>{});
        const MovieUserState result = world.run(world.useCase.reconcileQueuedMovieProgress(server, progressOwner, std::nullopt));
        EXPECT_EQ(world.repository->calls().size(), c.sends);
        if (c.rewritten) {
            MovieUserState expected = server;
            expected.progress = MovieUserProgress(7, queuedAt);
            EXPECT_EQ(result, expected);
        } else {
            EXPECT_EQ(result, server);
        }
        EXPECT_EQ(world.outbox->isCurrent(update), c.stillQueued);
        const auto lines = world.logger->lines();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t n = 0; n < lines.size(); ++n) {
            EXPECT_EQ(lines[n].rfind(c.lines[n], 0), 0u) << lines[n];
        }
    }
}

TEST(ProgressReconciliation, AMovieReconcileIgnoresAnExpectedUpdateOfAnotherMovieOrOneNoLongerQueued)
{
    UseCaseWorld world;
    const Update other = world.enqueue(Media::movie(movieB), 7, queuedAt);
    const Update replaced = world.enqueue(Media::movie(movieA), 7, queuedAt);
    world.enqueue(Media::movie(movieA), 8, queuedAt + 1s);
    const MovieUserState server = movieState(movieA, std::nullopt);
    EXPECT_EQ(world.run(world.useCase.reconcileQueuedMovieProgress(server, progressOwner, other)), server);
    EXPECT_EQ(world.run(world.useCase.reconcileQueuedMovieProgress(server, progressOwner, replaced)), server);
    EXPECT_TRUE(world.repository->calls().empty());
}

TEST(ProgressReconciliation, AShowStateIsReconciledEpisodeByEpisode)
{
    struct Case {
        const char* name;
        std::optional<ShowUserProgress> server;
        /// Episodes queued, oldest first.
        std::vector<UUID> queued;
        std::vector<std::string> sends;
        std::optional<ShowUserProgress> expected;
    };
    const Case cases[] = {
        {"later progress on episode 1 drops the update of episode 2",
         ShowUserProgress({episodeProgress(episode1, 20, queuedAt + 10s)}, false), {episode2}, {},
         ShowUserProgress({episodeProgress(episode1, 20, queuedAt + 10s)}, false)},
        {"two updates without server progress",
         std::nullopt, {episode1, episode2}, {"updateProgress episode E1 minute=7 owner=A1", "updateProgress episode E2 minute=7 owner=A1"},
         ShowUserProgress({episodeProgress(episode2, 7, queuedAt + 1s, 0, 0), episodeProgress(episode1, 7, queuedAt, 0, 0)}, false)},
        {"season 2 episode 5 keeps its numbers and moves to the front",
         ShowUserProgress({episodeProgress(episode1, 3, queuedAt - 20s), episodeProgress(episode2, 30, queuedAt - 10s, 2, 5)}, true),
         {episode2}, {"updateProgress episode E2 minute=7 owner=A1"},
         ShowUserProgress({episodeProgress(episode2, 7, queuedAt, 2, 5), episodeProgress(episode1, 3, queuedAt - 20s)}, true)},
        {"undated positive progress supersedes every queued update",
         ShowUserProgress({episodeProgress(episode1, 1, std::nullopt)}, false), {episode1, episode2}, {},
         ShowUserProgress({episodeProgress(episode1, 1, std::nullopt)}, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCaseWorld world;
        Date date = queuedAt;
        for (const UUID& episode : c.queued) {
            world.enqueue(Media::episode(show, episode), 7, date);
            date += 1s;
        }
        world.enqueue(Media::episode(otherShow, episode1), 7, queuedAt); // another show's update stays out
        world.repository->episodeProgress = [](UUID s, UUID e, ProgressUpdateRequest r) -> Task<ShowHistoryEntry> {
            co_return showHistoryEntry(s, e, r.runtimeMinute);
        };
        const ShowUserState result = world.run(world.useCase.reconcileQueuedShowProgress(showState(show, c.server), progressOwner, std::nullopt));
        EXPECT_EQ(world.repository->calls(), c.sends);
        EXPECT_EQ(result.progress, c.expected);
        EXPECT_EQ(world.outbox->pendingUpdates(progressOwner).size(), 1u) << "only the other show's update is left";
    }
}

TEST(ProgressReconciliation, ACancelledShowReconcileKeepsTheSendsAlreadyMade)
{
    UseCaseWorld world;
    world.enqueue(Media::episode(show, episode1), 7, queuedAt);
    const Update second = world.enqueue(Media::episode(show, episode2), 8, queuedAt + 1s);
    world.repository->episodeProgress = [](UUID s, UUID e, ProgressUpdateRequest r) -> Task<ShowHistoryEntry> {
        if (r.runtimeMinute == 8) {
            throw Architecture::CancellationError();
        }
        co_return showHistoryEntry(s, e, r.runtimeMinute);
    };
    const auto failure = world.failure(world.useCase.reconcileQueuedShowProgress(showState(show, std::nullopt), progressOwner, std::nullopt));
    EXPECT_TRUE(isA<Architecture::CancellationError>(failure));
    EXPECT_EQ(world.outbox->pendingUpdates(progressOwner), std::vector<Update>{second});
}

// MARK: Before home

TEST(ProgressReconciliation, BeforeHomeEachQueuedUpdateIsClassifiedByWhatItsTitleLeftInTheOutbox)
{
    UseCaseWorld world;
    // A: the server is newer (dropped, resolved); B: sent (resolved, safe); C: the send fails
    // (safe only); show: a partial progress error (neither).
    const Update a = world.enqueue(Media::movie(movieA), 7, queuedAt);
    const Update b = world.enqueue(Media::movie(movieB), 7, queuedAt + 1s);
    const Update c = world.enqueue(Media::movie(movieC), 7, queuedAt + 2s);
    world.enqueue(Media::episode(show, episode1), 7, queuedAt + 3s);
    world.repository->movieState = [](UUID movie) -> Task<MovieUserState> {
        co_return movieState(movie, movie == movieA ? std::optional(MovieUserProgress(9, queuedAt)) : std::nullopt);
    };
    world.repository->showState = [](UUID s, std::vector<UUID>) -> Task<ShowUserState> {
        co_return showState(s, std::nullopt, progressFailure());
    };
    world.repository->movieProgress = [](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> {
        if (movie == movieC) {
            throw VantrelNetwork::NetworkError::unknown();
        }
        co_return historyEntry(movie);
    };
    const auto result = world.run(world.useCase.reconcileProgressOutboxBeforeHome("de"));
    EXPECT_TRUE(result.didResolveUpdate);
    EXPECT_EQ(result.safeLocalUpdates, (std::vector<Update>{b, c}));
    EXPECT_EQ(world.repository->calls(),
              (std::vector<std::string>{"fetchMovieUserState 0A de forced", "fetchMovieUserState 0B de forced",
                                        "updateProgress movie 0B minute=7 owner=A1", "fetchMovieUserState 0C de forced",
                                        "updateProgress movie 0C minute=7 owner=A1",
                                        "fetchShowUserState 51 [E1] de forced"}));
    EXPECT_FALSE(world.outbox->isCurrent(a));
}

TEST(ProgressReconciliation, BeforeHomeAsksOncePerShowWithItsOwnEpisodesInFirstAppearanceOrder)
{
    UseCaseWorld world;
    world.enqueue(Media::episode(otherShow, episode2), 7, queuedAt);
    world.enqueue(Media::episode(show, episode1), 7, queuedAt + 1s);
    world.enqueue(Media::episode(otherShow, episode1), 7, queuedAt + 2s);
    world.enqueue(Media::movie(movieA), 7, queuedAt + 3s, uuidOf(0xA2)); // another owner's
    world.repository->showState = [](UUID, std::vector<UUID>) -> Task<ShowUserState> {
        throw VantrelNetwork::NetworkError::unknown();
        co_return showState(show, std::nullopt);
    };
    const auto result = world.run(world.useCase.reconcileProgressOutboxBeforeHome(std::nullopt));
    EXPECT_EQ(result, PlaybackUseCase::HomeProgressOutboxReconciliation{});
    EXPECT_EQ(world.repository->calls(), (std::vector<std::string>{"fetchShowUserState 52 [E2,E1] - forced",
                                                                   "fetchShowUserState 51 [E1] - forced"}));
    EXPECT_EQ(world.logger->lines(),
              (std::vector<std::string>{"WARNING Home progress reconciliation retained queued show updates showID=" + id(otherShow),
                                        "WARNING Home progress reconciliation retained queued show updates showID=" + id(show)}));
    EXPECT_EQ(world.outbox->pendingUpdates(progressOwner).size(), 3u);
}

TEST(ProgressReconciliation, BeforeHomeStopsWhenTheUserChangesAndDoesNothingWithoutOne)
{
    UseCaseWorld world;
    const Update first = world.enqueue(Media::movie(movieA), 7, queuedAt);
    world.enqueue(Media::movie(movieB), 7, queuedAt + 1s);
    world.enqueue(Media::movie(movieC), 7, queuedAt + 2s);
    world.repository->movieState = [](UUID movie) -> Task<MovieUserState> { co_return movieState(movie, std::nullopt); };
    world.repository->movieProgress = [&world](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> {
        world.user.set(std::nullopt); // signed out after the first movie
        co_return historyEntry(movie);
    };
    const auto result = world.run(world.useCase.reconcileProgressOutboxBeforeHome(std::nullopt));
    EXPECT_TRUE(result.didResolveUpdate);
    EXPECT_EQ(result.safeLocalUpdates, std::vector<Update>{first});
    EXPECT_EQ(world.repository->calls().size(), 2u);

    const std::size_t calls = world.repository->calls().size();
    EXPECT_EQ(world.run(world.useCase.reconcileProgressOutboxBeforeHome(std::nullopt)),
              PlaybackUseCase::HomeProgressOutboxReconciliation{});
    EXPECT_EQ(world.repository->calls().size(), calls);
}

TEST(ProgressReconciliation, BeforeHomeAFailedReadIsLoggedAndTheRunGoesOn)
{
    UseCaseWorld world;
    world.enqueue(Media::movie(movieA), 7, queuedAt);
    const Update b = world.enqueue(Media::movie(movieB), 7, queuedAt + 1s);
    world.repository->movieState = [](UUID movie) -> Task<MovieUserState> {
        if (movie == movieA) {
            throw VantrelNetwork::NetworkError::unknown();
        }
        co_return movieState(movie, std::nullopt);
    };
    world.repository->movieProgress = [](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> { co_return historyEntry(movie); };
    const auto result = world.run(world.useCase.reconcileProgressOutboxBeforeHome(std::nullopt));
    EXPECT_EQ(result.safeLocalUpdates, std::vector<Update>{b});
    EXPECT_EQ(world.logger->lines(), std::vector<std::string>{"WARNING Home progress reconciliation retained queued movie update movieID=" + id(movieA)});
    EXPECT_EQ(world.outbox->pendingUpdates(progressOwner).size(), 1u);
}

// MARK: Reads

TEST(ProgressReconciliation, AShowReadAsksForTheCallersAndTheQueuedEpisodesOnce)
{
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        UseCaseWorld world(signedIn ? std::optional(progressOwner) : std::nullopt);
        world.enqueue(Media::episode(show, episode2), 7, queuedAt);
        world.enqueue(Media::episode(otherShow, uuidOf(0xE3)), 7, queuedAt);
        world.enqueue(Media::movie(uuidOf(0xE4)), 7, queuedAt);
        world.enqueue(Media::episode(show, uuidOf(0xE5)), 7, queuedAt, uuidOf(0xA2));
        world.repository->showState = [](UUID s, std::vector<UUID>) -> Task<ShowUserState> {
            co_return showState(s, ShowUserProgress({episodeProgress(episode2, 1, std::nullopt)}, false));
        };
        (void)world.run(world.useCase.fetchShowUserState(show, {episode1, episode1}, "en", false));
        EXPECT_EQ(world.repository->calls().at(0), signedIn ? "fetchShowUserState 51 [E1,E2] en" : "fetchShowUserState 51 [E1] en");
        // The queued update of episode 2 is dropped (undated progress) only when someone is signed in.
        EXPECT_EQ(world.outbox->pendingUpdates(progressOwner).size(), signedIn ? 2u : 3u);
    }
}

TEST(ProgressReconciliation, AUserSwitchDuringAReadReturnsTheServersStateUntouched)
{
    UseCaseWorld world;
    world.enqueue(Media::movie(movieA), 7, queuedAt);
    world.repository->movieState = [&world](UUID movie) -> Task<MovieUserState> {
        world.user.set(uuidOf(0xA2));
        co_return movieState(movie, std::nullopt);
    };
    EXPECT_EQ(world.run(world.useCase.fetchMovieUserState(movieA, std::nullopt, false)), movieState(movieA, std::nullopt));
    EXPECT_EQ(world.repository->calls().size(), 1u) << "nothing is sent";
}

TEST(ProgressReconciliation, HomeRevalidatesWhenAskedOrWhenAnUpdateLeftTheOutbox)
{
    struct Case {
        bool forced;
        bool queued;
        bool expectForced;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.forced) + std::to_string(c.queued));
        UseCaseWorld world;
        if (c.queued) {
            world.enqueue(Media::movie(movieA), 7, queuedAt);
        }
        world.repository->movieState = [](UUID movie) -> Task<MovieUserState> { co_return movieState(movie, std::nullopt); };
        world.repository->movieProgress = [](UUID movie, ProgressUpdateRequest) -> Task<HistoryEntry> { co_return historyEntry(movie); };
        world.repository->home = returning(HomeBootstrapResponse(1, at(1), "en", HomeBootstrapResponse::AccountScope::authenticated, "h", {}));
        world.run(world.useCase.fetchHomeSections({HomeBootstrapSectionID::continueWatching}, "en", 20, c.forced));
        EXPECT_EQ(world.repository->calls().back(), std::string("fetchHomeSections en 20") + (c.expectForced ? " forced" : ""));
    }
}

TEST(ProgressReconciliation, TheVersionedContractsErrorReachesReadersUnchanged)
{
    UseCaseWorld world;
    const auto unsupported = [](auto) -> Task<MovieUserState> {
        throw VersionedPersonalizationContractError::unsupported();
        co_return movieState(movieA, std::nullopt);
    };
    world.repository->movieState = unsupported;
    world.repository->home = []() -> Task<HomeBootstrapResponse> {
        throw VersionedPersonalizationContractError::unsupported();
        co_return HomeBootstrapResponse(1, at(1), "en", HomeBootstrapResponse::AccountScope::authenticated, "h", {});
    };
    world.repository->cachedHome = returning(SharedHomeBootstrapResponse());
    EXPECT_TRUE(isA<VersionedPersonalizationContractError>(world.failure(world.useCase.fetchMovieUserState(movieA, std::nullopt, false))));
    EXPECT_TRUE(isA<VersionedPersonalizationContractError>(
        world.failure(world.useCase.fetchHomeSections({HomeBootstrapSectionID::continueWatching}, std::nullopt, 20, false))));
    EXPECT_FALSE(world.run(world.useCase.cachedHomeSnapshot(std::nullopt)));
}

} // namespace
} // namespace Vantrel
