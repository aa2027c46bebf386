/*
 * Checks the rules that decide where playback resumes and when a live stream counts as stuck. The
 * checkpoint, resume and pause tests are tables: a row holds inputs and the expected answer, one
 * loop passes the rows to a policy function, and no row uses another's result. The stall detector
 * differs, because its answers depend on earlier readings, so its calls form one sequence on a
 * shared detector and cannot be reordered.
 */
#include "client/playback/StreamPlayerRecovery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vantrel {
namespace {

using Checkpoint = StreamPlayerRecoveryCheckpoint;
namespace Policy = StreamPlayerRecoveryCheckpointPolicy;
// NaN never equals itself, so it serves only as an input here; as an expected value it would fail
// EXPECT_EQ even on a match.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RecoveryCheckpoint, UpdatingKeepsTheLastTrustworthyPositionOfThisStream)
{
    const Checkpoint here{"movie:A", 1200};
    const Checkpoint elsewhere{"movie:B", 1200};
    struct Case {
        const char* label;
        std::optional<Checkpoint> current;
        double time;
        bool seeking;
        bool authoritative;
        std::optional<Checkpoint> expected;
    };
    // The call below always names movie:A, so `elsewhere` acts as a checkpoint left by another
    // stream. A guessed zero replaces it, while the same zero leaves `here` at 1200.
    const Case cases[] = {
        {"live keeps none", here, 30, false, true, std::nullopt},
        {"an authoritative zero rewinds", here, 0, true, true, Checkpoint{"movie:A", 0}},
        {"a new position", here, 42, true, false, Checkpoint{"movie:A", 42}},
        {"a non-finite time keeps this stream's", here, nan, true, true, here},
        {"a negative time drops another stream's", elsewhere, -1, true, true, std::nullopt},
        {"a guessed zero keeps a positive one", here, 0, true, false, here},
        {"a guessed zero over another stream", elsewhere, 0, true, false, Checkpoint{"movie:A", 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Policy::updating(c.current, "movie:A", c.time, c.seeking, c.authoritative), c.expected) << c.label;
    }
}

TEST(RecoveryCheckpoint, ResumeTimeTakesTheFirstRuleThatApplies)
{
    // Starts from default inputs, so a row states only what it changes and the defaults of the
    // other fields take part in its result.
    const auto inputs = [](auto change) {
        Policy::ResumeInputs in;
        in.streamIdentifier = "movie:A";
        change(in);
        return in;
    };
    struct Case {
        const char* label;
        Policy::ResumeInputs in;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"a pending seek over the checkpoint", inputs([](auto& in) {
             in.pendingSeekTimeSeconds = 300;
             in.checkpoint = Checkpoint{"movie:A", 500};
         }),
         300.0},
        {"a checkpoint of exactly zero", inputs([](auto& in) {
             in.checkpoint = Checkpoint{"movie:A", 0};
             in.displayedTimeSeconds = 40;
         }),
         0.0},
        {"the largest positive time", inputs([](auto& in) {
             in.checkpoint = Checkpoint{"movie:A", 20};
             in.displayedTimeSeconds = 40;
             in.playerTimeSeconds = 50;
             in.playerTimeIsReliable = true;
         }),
         50.0},
        {"an unreliable player time is left out", inputs([](auto& in) {
             // `playerTimeIsReliable` keeps its default here, which drops the 50 and leaves 40 as
             // the largest.
             in.displayedTimeSeconds = 40;
             in.playerTimeSeconds = 50;
         }),
         40.0},
        {"another stream's checkpoint, then the resume minute", inputs([](auto& in) {
             // The 900 belongs to movie:B and a displayed zero is not positive, so minute 7
             // decides: 7 * 60 = 420.
             in.checkpoint = Checkpoint{"movie:B", 900};
             in.displayedTimeSeconds = 0;
             in.initialResumeMinute = 7;
         }),
         420.0},
        {"the marked minute before the resume minute", inputs([](auto& in) {
             in.markedMinute = 3;
             in.initialResumeMinute = 7;
         }),
         180.0},
        {"only zeros", inputs([](auto& in) { in.displayedTimeSeconds = 0; }), 0.0},
        {"nothing valid", inputs([](auto& in) { in.displayedTimeSeconds = nan; }), std::nullopt},
        {"live", inputs([](auto& in) {
             in.supportsSeeking = false;
             in.pendingSeekTimeSeconds = 10;
         }),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Policy::resumeTimeSeconds(c.in), c.expected) << c.label;
    }
}

TEST(LiveStallDetector, AStallIsTwelveSecondsWithoutHalfASecondOfProgress)
{
    StreamPlayerLiveTVStallDetector detector;
    const auto observe = [&](double position, double uptime, bool eligible = true) {
        return detector.observe(position, uptime, eligible, 0.5, 12);
    };
    EXPECT_FALSE(observe(10, 100));  // the baseline
    EXPECT_FALSE(observe(10.4, 111)); // too little, too soon
    EXPECT_TRUE(observe(10.4, 112));  // too little for twelve seconds
    EXPECT_FALSE(observe(10.9, 113)); // moved on: a new baseline
    EXPECT_FALSE(observe(10.9, 124, false)); // paused: no baseline
    // Twelve seconds after the baseline at 113, so this would be a stall if the pause had not
    // dropped that baseline.
    EXPECT_FALSE(observe(10.9, 125));
    EXPECT_FALSE(observe(5, 130)); // went back: a new baseline
    EXPECT_FALSE(observe(5, 141));
    EXPECT_TRUE(observe(5.2, 142));
    EXPECT_FALSE(observe(nan, 150)); // an unusable reading drops the baseline
    // Forty seconds after the baseline at 130 with only 0.2 of progress, yet no stall: this
    // reading merely starts a new baseline.
    EXPECT_FALSE(observe(5.2, 170));
}

TEST(LivePauseRule, OnlyLiveTVThatWantsToPlayKeepsItsIntent)
{
    struct Case {
        bool live, intends, bufferEmpty, keepsUp, waiting, stallSignal, keeps;
    };
    // For live TV that intends to play, waiting alone keeps the intent. A stall signal keeps it
    // only when the buffer is empty or does not keep up, so the last row, with a signal but a
    // healthy buffer, loses it.
    const Case cases[] = {
        {false, true, true, false, true, true, false}, {true, false, true, false, true, true, false},
        {true, true, false, true, true, false, true},  {true, true, true, false, false, false, false},
        {true, true, true, true, false, true, true},   {true, true, false, false, false, true, true},
        {true, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamPlayerLiveTVRecoveryPolicy::shouldPreservePlayingIntentDuringPausedBuffering(
                      c.live, c.intends, c.bufferEmpty, c.keepsUp, c.waiting, c.stallSignal),
                  c.keeps);
    }
}

} // namespace
} // namespace Vantrel
