// The driver's stall rule without mpv: a load's reports (pause, restarts, positions, cache
// reports, seeks) and the watch fed on a clock of the test's, and the stalls told and the time
// control where the sequence leaves it.

#include "platform/playback/PlayerTimeControl.h"

#include "client/playback/MacPlaybackDriving.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Vantrel::TimeControlTests {
namespace {

using State = PlayerTimeControl::State;

enum class Op {
    /// mpv named the load's entry.
    ready,
    play,
    pause,
    /// A pause asked of mpv and not answered yet.
    asking,
    /// mpv restarted playback at `value`: the load's start, a running seek's target or a jump.
    restart,
    /// A seek of the driver's to `value`; its landing (`position` while it runs) finishes it.
    seek,
    position,
    /// Cache reports: `value` seconds ahead, a stream run dry, the file read to its end.
    ahead,
    underrun,
    endOfFile,
    /// mpv pauses for the cache (`value` 1) or plays on (0).
    pausedForCache,
    /// The watch every 250 ms from `at` to `until`.
    watch,
};

struct Step {
    Op op;
    double value = 0;
    int at = 0;
    int until = 0;
};

struct Case {
    const char* label;
    std::vector<Step> steps;
    int stalls;
    State state;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.label; }

/// A load as the core holds it, fed to the time control as the core feeds it.
struct Load {
    PlayerTimeControl control;
    PlayerTimeControl::Load facts;
    PlayerTimeControl::Clock::time_point zero{std::chrono::hours(1)};
    int stalls = 0;

    void take(const PlayerTimeControl::Told& told) { stalls += told.stalled ? 1 : 0; }
    PlayerTimeControl::Clock::time_point at(int milliseconds) const
    {
        return zero + std::chrono::milliseconds(milliseconds);
    }

    void run(const Step& step)
    {
        using Cache = PlayerTimeControl::Cache;
        switch (step.op) {
        case Op::ready:
            facts.entryKnown = true;
            take(control.update(facts));
            break;
        case Op::play:
        case Op::pause:
            facts.pausing = false;
            take(control.pauseChanged(step.op == Op::pause, facts));
            break;
        case Op::asking:
            facts.pausing = true;
            take(control.update(facts));
            break;
        case Op::restart:
            control.restartedAt(step.value, !facts.restarted && !facts.seekRunning);
            facts.restarted = true;
            facts.seekRestarted = facts.seekRunning;
            take(control.update(facts));
            break;
        case Op::seek:
            facts.seekRunning = true;
            facts.seekRestarted = false;
            control.seekStarted();
            break;
        case Op::position:
            take(control.positionChanged(step.value, at(step.at), facts));
            if (facts.seekRestarted) {
                facts.seekRunning = facts.seekRestarted = false; // landed
            }
            break;
        case Op::ahead:
            take(control.cacheReported(Cache{.known = true, .aheadSeconds = step.value}, facts));
            break;
        case Op::underrun:
            take(control.cacheReported(Cache{.known = true, .underrun = true}, facts));
            break;
        case Op::endOfFile:
            take(control.cacheReported(Cache{.known = true, .atEnd = true, .underrun = true}, facts));
            break;
        case Op::pausedForCache:
            take(control.pausedForCacheChanged(step.value != 0, facts));
            break;
        case Op::watch:
            for (int time = step.at; time <= step.until; time += 250) {
                take(control.watch(at(time), facts));
            }
            break;
        }
    }
};

/// A load that played from 0 to 1 s with media ahead and then ran dry at 1 s.
std::vector<Step> playedThenRanDry(std::vector<Step> after)
{
    std::vector<Step> steps{{Op::ready},
                            {Op::ahead, 2},
                            {Op::restart, 0},
                            {Op::play},
                            {Op::position, 0.5, 500},
                            {Op::position, 1, 1000},
                            {Op::underrun}};
    steps.insert(steps.end(), after.begin(), after.end());
    return steps;
}

class StallRule : public testing::TestWithParam<Case> {};

TEST_P(StallRule, TellsEachStallOnceAndOnlyAStall)
{
    Load load;
    for (const Step& step : GetParam().steps) {
        load.run(step);
    }
    EXPECT_EQ(load.stalls, GetParam().stalls);
    EXPECT_EQ(load.control.state(), GetParam().state);
    EXPECT_EQ(load.control.stallStarts(), GetParam().stalls);
}

const Case stallCases[] = {
    {"AStandingPositionWithNothingAheadIsOneStallAfterASecond",
     playedThenRanDry({{Op::watch, 0, 250, 1750}, {Op::watch, 0, 2000, 4000}}), 1, State::waiting},
    {"LessThanASecondStandingIsNoStall", playedThenRanDry({{Op::watch, 0, 250, 1750}}), 0, State::playing},
    {"MediaAheadIsNoStall", playedThenRanDry({{Op::ahead, 3}, {Op::watch, 0, 250, 4000}}), 0, State::playing},
    {"TheEndOfTheFileIsNoStall", playedThenRanDry({{Op::endOfFile}, {Op::watch, 0, 250, 4000}}), 0, State::playing},
    {"MovingAgainPlaysOn", playedThenRanDry({{Op::watch, 0, 250, 2250}, {Op::position, 1.1, 2300}}), 1, State::playing},
    {"APauseIsNoStall", playedThenRanDry({{Op::pause}, {Op::watch, 0, 250, 4000}}), 0, State::paused},
    {"APauseBeingAskedIsNoStall", playedThenRanDry({{Op::asking}, {Op::watch, 0, 250, 4000}}), 0, State::playing},
    {"ASeekInFlightIsNoStall", playedThenRanDry({{Op::seek, 30}, {Op::watch, 0, 250, 4000}}), 0, State::playing},
    {"APauseInAStallThatMpvHoldsAndPlayAgainIsASecondStall",
     playedThenRanDry({{Op::pausedForCache, 1}, {Op::pause}, {Op::play}}), 2, State::waiting},
    {"AStallReadInPlaceThenMpvsPauseForTheCacheIsOneStall",
     playedThenRanDry({{Op::watch, 0, 250, 2000}, {Op::pausedForCache, 1}}), 1, State::waiting},
    // mpv's own jump keeps what `playing` told: standing there afterwards is a stall, moved or not.
    {"AJumpOfMpvsOwnOntoAStandingPositionIsAStall",
     playedThenRanDry({{Op::restart, 1}, {Op::watch, 0, 250, 2500}}), 1, State::waiting},
    // After a seek nothing was told `playing`: a target that never comes waits to start.
    {"ASeekIntoNothingWaitsToStartWithNoStall",
     {{Op::ready}, {Op::ahead, 2}, {Op::restart, 0}, {Op::play}, {Op::position, 1, 500}, {Op::seek, 30},
      {Op::restart, 30}, {Op::position, 30, 700}, {Op::underrun}, {Op::watch, 0, 750, 4000}},
     0, State::waiting},
    // The report read before the seek's restart measured what lay ahead of where playback stood.
    {"ACacheReportFromBeforeASeekIsNoMediaAheadOfItsTarget",
     {{Op::ready}, {Op::ahead, 3}, {Op::restart, 0}, {Op::play}, {Op::position, 1, 500}, {Op::seek, 30},
      {Op::restart, 30}, {Op::position, 30, 700}},
     0, State::waiting},
    {"ACacheReportAfterTheSeeksRestartShowsMediaAhead",
     {{Op::ready}, {Op::ahead, 3}, {Op::restart, 0}, {Op::play}, {Op::position, 1, 500}, {Op::seek, 30},
      {Op::restart, 30}, {Op::position, 30, 700}, {Op::ahead, 3}},
     0, State::playing},
    // Once `playing` was told after the seek, standing with nothing ahead is a stall again.
    {"AStandingPositionAfterASeekThatPlayedIsAStall",
     {{Op::ready}, {Op::ahead, 3}, {Op::restart, 0}, {Op::play}, {Op::position, 1, 500}, {Op::seek, 30},
      {Op::restart, 30}, {Op::position, 30, 700}, {Op::ahead, 3}, {Op::underrun}, {Op::watch, 0, 750, 2500}},
     1, State::waiting},
    // The load's reports before its first restart were read from its start.
    {"TheLoadsStartPlaysOnTheReportsBeforeIt", {{Op::ready}, {Op::ahead, 2}, {Op::restart, 0}, {Op::play}}, 0,
     State::playing},
    {"ARestartWithNoReportIsNothingToPlay", {{Op::ready}, {Op::restart, 0}, {Op::play}, {Op::watch, 0, 250, 3000}}, 0,
     State::waiting},
    {"NothingIsToldBeforeMpvNamedTheEntry",
     {{Op::ahead, 2}, {Op::restart, 0}, {Op::play}, {Op::pausedForCache, 1}}, 0, State::unknown},
};

INSTANTIATE_TEST_SUITE_P(PlayerTimeControl, StallRule, testing::ValuesIn(stallCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

TEST(PlayerTimeControl, ThePlayerReadingSaysWhyPlaybackWaits)
{
    using TimeControlStatus = StreamPlayerPlaybackTimeControlStatus;
    using WaitingReason = StreamPlayerPlaybackWaitingReason;
    Load load;
    load.control.setPaused(false);
    auto reading = load.control.playerReading(load.facts, false, 1);
    EXPECT_EQ(reading.timeControl, TimeControlStatus::waiting);
    EXPECT_EQ(reading.waitingReason, WaitingReason::noItem) << "asked to play before mpv named the entry";

    for (const Step& step : std::vector<Step>{{Op::ready}, {Op::restart, 0}}) {
        load.run(step);
    }
    reading = load.control.playerReading(load.facts, true, 1.5);
    EXPECT_EQ(reading.timeControl, TimeControlStatus::waiting);
    EXPECT_EQ(reading.waitingReason, WaitingReason::minimize);
    EXPECT_TRUE(reading.isPlaybackBufferEmpty) << "restarted with nothing known ahead: waiting to start";
    EXPECT_FALSE(reading.isPlaybackLikelyToKeepUp);

    load.run({Op::ahead, 2});
    reading = load.control.playerReading(load.facts, true, 1.5);
    EXPECT_EQ(reading.timeControl, TimeControlStatus::playing);
    EXPECT_EQ(reading.rate, 1.5);
    EXPECT_TRUE(reading.isPlaybackLikelyToKeepUp);
}

} // namespace
} // namespace Vantrel::TimeControlTests
