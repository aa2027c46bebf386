/*
 * Checks how locally saved resume markers, which say that a show continues at a given episode, are
 * matched against what the server reports. A marker is dropped when the server has caught up, sent
 * when it has not, and laid over the returned entries while it is still pending. Each test starts
 * from a world holding one marker, sets the repository's replies, runs the use case, and then
 * looks at the result, the marker store, the recorded calls and the log. The last test covers the
 * related overlay of pending progress updates.
 */
#include "client/personal/playback_use_case_world.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace ResumeMarkerReconciliationTests {

using namespace ProgressTesting;
using namespace std::chrono_literals;
using Architecture::Task;
using Marker = PendingShowResumeMarker;
using Section = HomeBootstrapSection<std::vector<UnifiedContinueWatchingItem>>;

// The low byte of these IDs shows up in the recorded call text: owner is A1 and target is E2.
const UUID owner = uuidOf(0xA1);
const UUID show = uuidOf(0x51);
const UUID otherShow = uuidOf(0x52);
const UUID source = uuidOf(0xE1);
const UUID target = uuidOf(0xE2);
const UUID otherEpisode = uuidOf(0xE3);
// The reference point of the tests: most dates below are written as an offset from it, since being
// before or after the marker decides the outcome.
const Date markedAt = at(1'700'000'000);

// The form in which IDs appear in the expected log lines.
std::string id(const UUID& value) { return AccountCoding::uuidText(value); }

/// A world with one marker: `show` resumes at `target` after `source`, made at `markedAt`.
struct MarkerWorld : UseCaseWorld {
    Marker marker;
    /// Minute of the reply to a marker send; absent: the send fails.
    std::optional<std::int64_t> replyMinute = 0;
    // The date the reply reports as last played. A reply dated after the marker can make it
    // obsolete.
    std::optional<Date> replyDate;

    // The marker is saved while this object is still being built. The helper therefore takes the
    // base class, which is complete by then, and must not touch the reply fields, which are
    // initialized after the marker.
    MarkerWorld() : marker(saveMarker(*this))
    {
        // Reads the reply fields at the time of the call, so a test can change them after
        // construction. The captured this ties the handler to this one object.
        repository->episodeProgress = [this](UUID s, UUID e, ProgressUpdateRequest) -> Task<ShowHistoryEntry> {
            if (!replyMinute) {
                throw VantrelNetwork::NetworkError::unknown();
            }
            co_return showHistoryEntry(s, e, *replyMinute, replyDate);
        };
    }
    static Marker saveMarker(UseCaseWorld& world)
    {
        // The clock must be set before saving, because the marker takes its creation time from it.
        world.dates.set(markedAt);
        return *world.markers->save(showEntry(show, target, 0, markedAt - 1s, 1, 2), source, owner);
    }
    bool pending() { return markers->isPendingForActiveUser(marker); }
    // Counts every recorded repository call, not just marker sends. A snapshot read adds one too.
    std::size_t sends() { return repository->calls().size(); }
};

// Builds a home with nothing but a continue-watching section, its entries in the given order. The
// state decides whether the section is taken as current server knowledge.
HomeBootstrapResponse homeWith(std::vector<ShowContinueWatchingItem> shows,
                               HomeBootstrapSectionState state = HomeBootstrapSectionState::fresh)
{
    std::vector<UnifiedContinueWatchingItem> items;
    for (auto& item : shows) {
        items.push_back(UnifiedContinueWatchingItem::show(std::move(item)));
    }
    HomeBootstrapResponse response(1, at(1), "en", HomeBootstrapResponse::AccountScope::authenticated, "h", {});
    response.sections.continueWatching = Section(state, std::move(items), std::nullopt, std::nullopt);
    return response;
}

/// The show entries of the home's continue-watching section.
std::vector<ShowContinueWatchingItem> showsOf(const HomeBootstrapResponse& response)
{
    // Needs a section that is present, has a value and holds shows alone, as the lists are read
    // without a check. A movie entry would break it.
    std::vector<ShowContinueWatchingItem> shows;
    for (const auto& item : *response.sections.continueWatching->value) {
        shows.push_back(*item.asShow());
    }
    return shows;
}

// A fresh section is the server's word, so it may settle the marker. Activity on the target or
// another episode counts if it is not older than the marker: at markedAt it drops the marker, one
// second earlier it does not. Activity on the source episode is ignored, since finishing that
// episode is what led to the marker.
TEST(ResumeMarkerReconciliation, AFreshHomeSectionSendsDropsOrShowsTheMarker)
{
    struct Case {
        const char* name;
        std::vector<ShowContinueWatchingItem> server;
        std::size_t sends;
        bool pendingAfter;
        /// Whether the section shows the marker's entry for the show.
        bool showsMarker;
    };
    const Case cases[] = {
        {"show absent: sent, stays", {}, 1, true, true},
        {"caught up at the target with minute 0: dropped unsent", {showEntry(show, target, 0, markedAt + 1h)}, 0, false, false},
        {"activity on the source episode does not count", {showEntry(show, source, 30, markedAt + 1h)}, 1, true, true},
        {"another episode played at the same instant: dropped", {showEntry(show, otherEpisode, 5, markedAt)}, 0, false, false},
        {"another episode played earlier: sent", {showEntry(show, otherEpisode, 5, markedAt - 1s)}, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerWorld world;
        const auto result = world.run(world.useCase.reconcilePendingShowResumeMarkers(homeWith(c.server)));
        EXPECT_EQ(world.sends(), c.sends);
        EXPECT_EQ(world.pending(), c.pendingAfter);
        const auto shows = showsOf(result);
        // One entry remains in each case: the marker's entry is added when the show is absent and
        // takes the place of the server's entry when the marker wins.
        ASSERT_EQ(shows.size(), 1u);
        // The server's entry for the target also has minute 0 but a different date, so equality
        // tells the two apart.
        EXPECT_EQ(shows[0] == world.marker.item, c.showsMarker);
    }
}

TEST(ResumeMarkerReconciliation, ASendWhoseReplyShowsNewerProgressRemovesTheMarkerAtOnce)
{
    MarkerWorld world;
    // Minute 5, dated one second after the marker, means someone has watched on since. The marker
    // is removed and its entry is not added to the result.
    world.replyMinute = 5;
    world.replyDate = markedAt + 1s;
    const auto server = showEntry(otherShow, otherEpisode, 3, markedAt);
    // This overload takes the bare list of shows. The listed show is another one, so the marker's
    // show counts as absent and the marker is sent.
    const auto result = world.run(world.useCase.reconcilePendingShowResumeMarkers(std::vector{server}));
    EXPECT_FALSE(world.pending());
    EXPECT_EQ(result, std::vector{server});
    EXPECT_EQ(world.repository->calls(), std::vector<std::string>{"updateProgress episode E2 minute=0 marker owner=A1"});
}

TEST(ResumeMarkerReconciliation, AStaleSectionOnlyShowsTheMarkersAndTheCachedSnapshotToo)
{
    MarkerWorld world;
    world.dates.set(markedAt + 1s);
    // A second marker for the same show, made one second after the first. Both stay stored, but
    // one entry per show is displayed.
    const Marker later = *world.markers->save(showEntry(show, otherEpisode, 0, markedAt + 1min), std::nullopt, owner);
    for (const auto state : {HomeBootstrapSectionState::stale, HomeBootstrapSectionState::unavailable}) {
        // The same server entry drops the marker when the section is fresh. Here it is old or
        // missing knowledge, so nothing is sent or removed and the marker covers it.
        const auto result = world.run(world.useCase.reconcilePendingShowResumeMarkers(
            homeWith({showEntry(show, target, 0, markedAt + 1h)}, state)));
        EXPECT_EQ(result.sections.continueWatching->state, state);
        EXPECT_EQ(showsOf(result), std::vector{later.item}) << "the later marker of the show wins";
    }
    // The repository's value is shared with its keeper: the markers go over a copy.
    const auto stored = std::make_shared<const HomeBootstrapResponse>(homeWith({}));
    world.repository->cachedHome = returning(SharedHomeBootstrapResponse(stored));
    EXPECT_EQ(showsOf(*world.run(world.useCase.cachedHomeSnapshot("en"))), std::vector{later.item});
    // Compared with a newly built home, so a change made through the shared pointer would be
    // noticed.
    EXPECT_EQ(*stored, homeWith({}));
    EXPECT_EQ(world.sends(), 1u) << "only the snapshot read";
    EXPECT_TRUE(world.pending());
}

TEST(ResumeMarkerReconciliation, AShowStateGetsTheMarkerAsItsFirstEpisodeUntilTheServerCatchesUp)
{
    struct Case {
        const char* name;
        std::optional<ShowUserProgress> server;
        std::vector<ItemUserStatePartialError> errors;
        // Absent makes the send fail, as in the world's own field.
        std::optional<std::int64_t> replyMinute;
        bool pendingAfter;
        // Beginnings of the expected log lines, in order. The rest of a line may vary.
        std::vector<std::string> lines;
        std::optional<ShowUserProgress> expected;
    };
    // The marker as an episode's progress: same minute, date and numbers as its entry, with the
    // last flag marking it as a resume marker.
    const auto markerEntry = episodeProgress(target, 0, markedAt - 1s, 1, 2, true);
    // A positive minute on the target is enough to settle the marker even without a date, and so
    // is the server's own marker flag, though dated an hour earlier. With a partial error the
    // missing progress proves nothing, so nothing is sent or shown. A failed send leaves the
    // marker queued and still shown.
    const Case cases[] = {
        {"a progress error leaves the state alone", std::nullopt, progressFailure(), 0, true, {}, std::nullopt},
        {"target minute 12 without a date supersedes",
         ShowUserProgress({episodeProgress(target, 12, std::nullopt)}, true), {}, 0, false,
         {"INFO Newer positive target-episode progress superseded pending resume marker showID=" + id(show) +
          " episodeID=" + id(target)},
         ShowUserProgress({episodeProgress(target, 12, std::nullopt)}, true)},
        {"the server flags the target as the resume marker", ShowUserProgress({episodeProgress(target, 4, markedAt - 1h, 1, 2, true)}, false),
         {}, 0, false, {}, ShowUserProgress({episodeProgress(target, 4, markedAt - 1h, 1, 2, true)}, false)},
        {"no progress and a failed send", std::nullopt, {}, std::nullopt, true,
         {"INFO Updating owned show progress showID=" + id(show) + " episodeID=" + id(target) + " minute=0",
          "ERROR Progress sync network failure", "WARNING Pending next episode resume marker remains queued showID=" +
          id(show) + " episodeID=" + id(target)},
         ShowUserProgress({markerEntry}, false)},
        {"older source progress stays after the marker's entry",
         ShowUserProgress({episodeProgress(source, 40, markedAt - 1h)}, true), {}, 0, true,
         {"INFO Updating owned show progress", "INFO Owned show progress updated"},
         ShowUserProgress({markerEntry, episodeProgress(source, 40, markedAt - 1h)}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerWorld world;
        world.replyMinute = c.replyMinute;
        const ShowUserState result = world.run(world.useCase.reconcilePendingShowResumeMarker(showState(show, c.server, c.errors)));
        EXPECT_EQ(result.progress, c.expected);
        EXPECT_EQ(world.pending(), c.pendingAfter);
        const auto lines = world.logger->lines();
        // Must stop the test on a mismatch, because the loop indexes the expected lines by the
        // position of the actual ones.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t n = 0; n < lines.size(); ++n) {
            // rfind with position 0 can match nowhere but at the start, so this is a starts-with
            // check.
            EXPECT_EQ(lines[n].rfind(c.lines[n], 0), 0u) << lines[n];
        }
    }
}

TEST(ResumeMarkerReconciliation, ACancelledSendAbortsAndEarlierRemovalsStay)
{
    MarkerWorld world;
    world.dates.set(markedAt);
    // This marker is settled by the server's entry for the other show, while the world's own
    // marker still has to be sent.
    const Marker caughtUp = *world.markers->save(showEntry(otherShow, target, 0, std::nullopt), std::nullopt, owner);
    // The co_return is not reached, but it makes the lambda a coroutine, so the exception travels
    // through the task and is not thrown by the call itself.
    world.repository->episodeProgress = [](UUID, UUID, ProgressUpdateRequest) -> Task<ShowHistoryEntry> {
        throw Architecture::CancellationError();
        co_return showHistoryEntry(show, target);
    };
    const auto failure = world.failure(
        world.useCase.reconcilePendingShowResumeMarkers(std::vector{showEntry(otherShow, target, 0, markedAt)}));
    // A network failure is swallowed and leaves the marker queued. Cancellation has to reach the
    // caller unchanged.
    EXPECT_TRUE(isA<Architecture::CancellationError>(failure));
    // The removal was done before the send was cancelled, and it is not rolled back.
    EXPECT_FALSE(world.markers->isPendingForActiveUser(caughtUp));
    EXPECT_TRUE(world.pending());
}

TEST(ResumeMarkerReconciliation, TheMergeKeepsTheFirstServerEntryOfAShowAndBreaksTiesByServerThenMarkerOrder)
{
    const auto first = showEntry(show, source, 1, markedAt);
    // Dated an hour later than the first entry of the show and still left out: position in the
    // server's list decides, not the date.
    const auto duplicate = showEntry(show, target, 2, markedAt + 1h);
    const auto other = showEntry(otherShow, source, 1, markedAt);
    const Marker third(uuidOf(1), owner, std::nullopt, markedAt, showEntry(uuidOf(0x53), target, 0, markedAt));
    EXPECT_EQ(PlaybackUseCase::mergingPendingShowResumeMarkers({}, {first, duplicate, other}), (std::vector{first, other}));
    // The three entries share one date, so nothing but the tie rule orders them: server entries in
    // their given order, then the marker's.
    EXPECT_EQ(PlaybackUseCase::mergingPendingShowResumeMarkers({third}, {other, first}), (std::vector{other, first, third.item}));
}

TEST(ResumeMarkerReconciliation, TheShowAndMixedFetchesFallBackToTheMarkersButNeverOnCancellation)
{
    MarkerWorld world;
    world.repository->showContinueWatching = []() -> Task<std::vector<ShowContinueWatchingItem>> {
        throw VantrelNetwork::NetworkError::unknown();
        co_return std::vector<ShowContinueWatchingItem>{};
    };
    world.repository->unifiedContinueWatching = []() -> Task<std::vector<UnifiedContinueWatchingItem>> {
        throw VantrelNetwork::NetworkError::unknown();
        co_return std::vector<UnifiedContinueWatchingItem>{};
    };
    // The fetch failed, but a pending marker gives something to show, so the caller gets its entry
    // and no error.
    EXPECT_EQ(world.run(world.useCase.fetchShowContinueWatching(std::nullopt)), std::vector{world.marker.item});
    const auto movie = UnifiedContinueWatchingItem::movie(
        ContinueWatchingItem(uuidOf(0x0A), 5, markedAt + 1h, std::nullopt, AccountTesting::plainDecoder().decode<MovieListItem>(std::string(R"({"genres":[]})"))));
    const auto preservedShow = UnifiedContinueWatchingItem::show(showEntry(show, source, 9, markedAt + 2h));
    // The passed show entry is dated later than the movie and would come first if kept. The
    // marker's entry for the same show replaces it, and its older date puts it after the movie.
    EXPECT_EQ(world.run(world.useCase.fetchUnifiedContinueWatching("en", {preservedShow, movie})),
              (std::vector{movie, UnifiedContinueWatchingItem::show(world.marker.item)}));
    const auto lines = world.logger->lines();
    // Two lines per fetch, the failure being the second of each pair, hence the indices 1 and 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("ERROR Failed fetching show continue watching; using pending local resume markers: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("ERROR Failed fetching unified continue watching; merging pending local resume markers into cached items: ", 0), 0u);

    world.repository->showContinueWatching = []() -> Task<std::vector<ShowContinueWatchingItem>> {
        throw Architecture::CancellationError();
        co_return std::vector<ShowContinueWatchingItem>{};
    };
    // The marker is still pending here, so the fallback was possible. Cancellation is passed on
    // regardless, because the caller no longer wants a result.
    EXPECT_TRUE(isA<Architecture::CancellationError>(world.failure(world.useCase.fetchShowContinueWatching(std::nullopt))));
    // Without a marker there is nothing to fall back on, so the same network failure now comes out
    // as an AppError with a different log text.
    world.markers->remove(world.marker);
    world.repository->showContinueWatching = []() -> Task<std::vector<ShowContinueWatchingItem>> {
        throw VantrelNetwork::NetworkError::unknown();
        co_return std::vector<ShowContinueWatchingItem>{};
    };
    EXPECT_TRUE(isA<Architecture::AppError>(world.failure(world.useCase.fetchShowContinueWatching(std::nullopt))));
    EXPECT_EQ(world.logger->lines().back().rfind("ERROR Failed fetching show continue watching items: ", 0), 0u);
}

TEST(ResumeMarkerReconciliation, TheSafeLocalOverlayRewritesOnlyMatchingEntriesAndResorts)
{
    const Date late = at(1'800'000'000);
    const auto movieItem = ContinueWatchingItem(uuidOf(0x0A), 5, markedAt, std::nullopt,
                                                AccountTesting::plainDecoder().decode<MovieListItem>(std::string(R"({"genres":[]})")));
    // The entries are not in date order on purpose: target at +1 h, source at +2 h, then the movie
    // at markedAt. This makes both a missing and an unwanted sort visible.
    HomeBootstrapResponse response = homeWith({showEntry(show, target, 3, markedAt + 1h), showEntry(show, source, 3, markedAt + 2h)});
    response.sections.continueWatching->value->push_back(UnifiedContinueWatchingItem::movie(movieItem));
    const PendingPlaybackProgressUpdate movieUpdate(uuidOf(1), owner, PendingProgressMedia::movie(uuidOf(0x0A)), 44, late);
    // Matches by show and episode together. Moving target from +1 h to +3 h lifts it above source
    // at +2 h.
    const PendingPlaybackProgressUpdate episodeUpdate(uuidOf(2), owner, PendingProgressMedia::episode(show, target), 9, markedAt + 3h);
    // Names a movie that is not in the section. It must not add an entry, so the count stays at 3.
    const PendingPlaybackProgressUpdate unmatched(uuidOf(3), owner, PendingProgressMedia::movie(uuidOf(0x0F)), 9, late);

    // With no updates the response comes back equal, its unsorted order included.
    EXPECT_EQ(PlaybackUseCase::overlaySafeLocalProgress({}, response), response);
    const auto overlaid = PlaybackUseCase::overlaySafeLocalProgress({movieUpdate, episodeUpdate, unmatched}, response);
    const auto& entries = *overlaid.sections.continueWatching->value;
    ASSERT_EQ(entries.size(), 3u);
    // The movie was last in the list. Its new date lies beyond markedAt + 3 h, so it moves to the
    // front with minute 44.
    EXPECT_EQ(entries[0].asMovie()->runtimeMinute, 44);
    EXPECT_EQ(entries[0].asMovie()->lastPlayedAt, late);
    EXPECT_EQ(entries[1].asShow()->episodeID, target);
    EXPECT_EQ(entries[1].asShow()->runtimeMinute, 9);
    EXPECT_EQ(entries[2].asShow()->episodeID, source);
    EXPECT_EQ(entries[2].asShow()->runtimeMinute, 3) << "another episode of the show is left alone";
}

} // namespace ResumeMarkerReconciliationTests
} // namespace Vantrel
