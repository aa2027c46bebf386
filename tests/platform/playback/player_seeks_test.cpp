// The driver's seeks without mpv: what finishes a seek, and with which verdict, fed mpv's
// answers, restarts and positions and a timer of the test's.

#include "platform/playback/PlayerSeeks.h"

#include "platform/playback/manual_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vantrel::SeekTests {
namespace {

using namespace std::chrono_literals;

/// mpv as the seeks see it: the commands sent, the position, and the timers set.
struct Mpv : Testing::ManualTimers {
    // Each command as its target and generation, in sending order. Tests hand the recorded
    // generation back to `replied`, as mpv's answer would.
    std::vector<std::pair<double, std::uint64_t>> sent;
    // What every send returns: 0 lets the seek wait for its answer through `replied`, while a
    // negative value is a refusal on the spot.
    int sendResult = 0;
    double position = 0;
    /// The seeks started, each told before the running one finished: whether one ran then.
    std::vector<bool> starts;
    // Stays null unless a test sets it, and `starts` then records false for every start.
    PlayerSeeks* seeks = nullptr;

    // The callbacks capture this object, so it has to outlive the seeks built from it; each test
    // declares it first. The position is read at the moment of the call, so a test can move it
    // between two events.
    PlayerSeeks::Player player()
    {
        return {
            .send =
                [this](double target, std::uint64_t generation) {
                    sent.emplace_back(target, generation);
                    return sendResult;
                },
            .position = [this] { return position; },
            .schedule = schedule(),
            .starting = [this] { starts.push_back(seeks && seeks->running()); },
        };
    }
};

struct LandingCase {
    const char* label;
    /// Where mpv reports playback after the restart; none: it reports nothing (the settle).
    std::optional<double> reported;
    bool landed;
};

class SeekLanding : public testing::TestWithParam<LandingCase> {};

TEST_P(SeekLanding, LandsOnceRestartedAndSucceedsWithinTwoSecondsOfItsTarget)
{
    Mpv mpv;
    PlayerSeeks seeks(mpv.player());
    const auto seek = seeks.start(30, 10s);
    ASSERT_EQ(mpv.sent.size(), 1u);
    EXPECT_FALSE(seeks.awaitsItsRestart()) << "a restart before mpv's answer is not the seek's";
    seeks.replied(mpv.sent[0].second, 0);
    ASSERT_TRUE(seeks.awaitsItsRestart());
    mpv.position = 30; // mpv shows the target while it seeks: no landing before the restart
    seeks.positionReported();
    EXPECT_FALSE(seek->result);
    seeks.restartedAtTarget();
    if (GetParam().reported) {
        // The distance from the target of 30 decides: 31.9 is 1.9 s away and lands, 27.5 is 2.5 s
        // away and finishes the seek with false.
        mpv.position = *GetParam().reported;
        seeks.positionReported();
    } else {
        // With no report after the restart, a timer finishes the seek within 300 ms and judges the
        // position as it stands, still the 30 set above.
        mpv.elapse(300ms);
    }
    EXPECT_EQ(seek->result, std::optional(GetParam().landed));
    EXPECT_FALSE(seeks.running());
    // Passes the 10 s limit given to `start`, which must not turn a landed seek's true into false.
    mpv.elapse(10s);
    EXPECT_EQ(seek->result, std::optional(GetParam().landed)) << "a seek finishes once";
}

const LandingCase landingCases[] = {
    {"AtItsTarget", 30, true},
    {"WithinTwoSeconds", 31.9, true},
    {"FurtherThanTwoSeconds", 27.5, false},
    {"NoPositionReportedSettlesWhereItStands", std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(PlayerSeeks, SeekLanding, testing::ValuesIn(landingCases),
                         [](const testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.label); });

TEST(PlayerSeeks, EachWayOutButALandingFinishesTheSeekWithFalse)
{
    Mpv mpv;
    PlayerSeeks seeks(mpv.player());

    const auto timedOut = seeks.start(10, 10s);
    // mpv never answered, so the limit alone finishes this one.
    mpv.elapse(10s);
    EXPECT_EQ(timedOut->result, std::optional(false));

    const auto replaced = seeks.start(20, 10s);
    // Starting a seek finishes the one still running. `sent` now holds the timed-out seek at 0,
    // the replaced one at 1 and this one at 2.
    const auto newer = seeks.start(25, 10s);
    EXPECT_EQ(replaced->result, std::optional(false));
    // An acceptance carrying an older generation must not count for the newer seek, or a restart
    // would be taken for its own too early.
    seeks.replied(mpv.sent[1].second, 0); // the replaced seek's answer
    EXPECT_FALSE(seeks.awaitsItsRestart());
    seeks.replied(mpv.sent[2].second, -1);
    EXPECT_EQ(newer->result, std::optional(false)) << "mpv refused it";

    mpv.sendResult = -1;
    EXPECT_EQ(seeks.start(30, 10s)->result, std::optional(false)) << "refused at once";
    mpv.sendResult = 0;

    const auto ofTheLoad = seeks.start(40, 10s);
    // Kept so that the answer can arrive after the load ended; it must not bring the finished seek
    // back.
    const std::uint64_t generation = mpv.sent.back().second;
    seeks.endLoad();
    EXPECT_EQ(ofTheLoad->result, std::optional(false));
    seeks.replied(generation, 0);
    EXPECT_FALSE(seeks.running());
}

TEST(PlayerSeeks, SentAgainItKeepsItsTargetAndGenerationAndFinishesOnce)
{
    Mpv mpv;
    PlayerSeeks seeks(mpv.player());
    const auto seek = seeks.start(12, 10s);
    // Sent again before any answer came. The pair is identical, so one answer with that generation
    // serves both commands.
    seeks.resend();
    ASSERT_EQ(mpv.sent.size(), 2u);
    EXPECT_EQ(mpv.sent[1], mpv.sent[0]);
    seeks.replied(mpv.sent[1].second, 0);
    seeks.restartedAtTarget();
    mpv.position = 12;
    seeks.positionReported();
    EXPECT_EQ(seek->result, std::optional(true));
    mpv.elapse(300ms);
    mpv.elapse(10s);
    EXPECT_EQ(seek->result, std::optional(true));
}

TEST(PlayerSeeks, ATrackChangeSeeksWherePlaybackStandsOrSendsTheRunningSeekAgain)
{
    Mpv mpv;
    PlayerSeeks seeks(mpv.player());
    // Lets the `starting` callback ask whether a seek is running at the moment it is told.
    mpv.seeks = &seeks;
    mpv.position = 4.5;
    seeks.forTrackChange(10s);
    ASSERT_EQ(mpv.sent.size(), 1u);
    EXPECT_EQ(mpv.sent[0].first, 4.5) << "no seek ran: one to where playback stands";
    EXPECT_EQ(mpv.starts, std::vector<bool>{false});

    // The seek to 4.5 is still unanswered, so this start replaces it, and `starting` hears of it
    // while that one still runs.
    const auto member = seeks.start(30, 10s);
    EXPECT_EQ(mpv.starts, (std::vector<bool>{false, true})) << "told before the one running finished";
    seeks.forTrackChange(10s);
    ASSERT_EQ(mpv.sent.size(), 3u);
    EXPECT_EQ(mpv.sent[2], mpv.sent[1]) << "the member's seek, not restarted yet, is sent again";
    EXPECT_FALSE(member->result);

    // Once restarted, the seek has done its work and is no longer sent again. At 30.2 it is 0.2 s
    // from its target, so the next track change finishes it with true and starts a new seek to
    // 30.2 under a generation of its own.
    seeks.replied(mpv.sent[2].second, 0);
    seeks.restartedAtTarget();
    mpv.position = 30.2;
    seeks.forTrackChange(10s);
    EXPECT_EQ(member->result, std::optional(true)) << "it restarted: it landed where playback stands";
    ASSERT_EQ(mpv.sent.size(), 4u);
    EXPECT_EQ(mpv.sent[3].first, 30.2);
    EXPECT_NE(mpv.sent[3].second, mpv.sent[2].second);
    EXPECT_TRUE(seeks.running());
}

} // namespace
} // namespace Vantrel::SeekTests
