/*
 * Drives the per-attempt playback record through scripted and random sequences of readings,
 * errors, recoveries and first frames. An attempt is opened with an id and a time; readings then
 * add up stall time, the current wait and the buffer trend from one observation to the next, so
 * the order and the spacing of the calls matter. Applying the record writes its figures into a
 * statistics snapshot at a given moment. Times are plain numbers supplied by the tests, so no step
 * depends on a real clock.
 */
#include "client/playback/statistics/StreamPlayerStatsExperience.h"

#include <boost/uuid/uuid_generators.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

namespace Vantrel {
namespace ExperienceTests {

using Experience = StreamPlayerStatsExperience;
using Reading = StreamPlayerDiagnosticSnapshot;
using Time = StreamPlayerPlaybackTimeControlStatus;
using Reason = StreamPlayerPlaybackWaitingReason;
using Snapshot = StreamPlayerStatsSnapshot;
using Trend = Snapshot::BufferTrend;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Two fixed attempt ids: the second serves to switch attempts and to show that a first frame
// reported for a different attempt is refused.
const boost::uuids::uuid first = boost::uuids::string_generator()("11111111-1111-1111-1111-111111111111");
const boost::uuids::uuid second = boost::uuids::string_generator()("22222222-2222-2222-2222-222222222222");

/// Established playback, player and item ready, at a position with a buffer ahead.
Reading steady(double position, std::optional<double> buffer = 10)
{
    Reading r;
    r.preparationGeneration = 1;
    r.positionSeconds = position;
    r.timeControlStatus = Time::playing;
    r.playerStatus = Reading::Status::ready;
    r.itemStatus = Reading::Status::ready;
    r.hasEstablishedPlayback = true;
    r.isPlaybackLikelyToKeepUp = true;
    r.bufferAheadSeconds = buffer;
    return r;
}

/// The same player waiting to minimise stalls.
Reading stalled(double position, Reason reason = Reason::minimize)
{
    // The buffer ahead is 0, but isPlaybackBufferEmpty is not set here. That matters for a wait
    // with a reason other than minimize: such a reading counts as a stall only once a script sets
    // the flag.
    Reading r = steady(position, 0);
    r.timeControlStatus = Time::waiting;
    r.waitingReason = reason;
    return r;
}

// One scripted action and an optional check after it. An empty expect marks a step that only
// prepares the state for the next one.
struct Step {
    std::function<void(Experience&)> operation;
    std::function<void(const Experience&, const std::string&)> expect;
};

// The arguments are captured by value, since a script is built in full before its steps run. The
// time comes first here, unlike in Experience::observe, so that scripts read as a timeline.
std::function<void(Experience&)> observe(double now, Reading reading, double rate = 1)
{
    return [=](Experience& e) { e.observe(reading, rate, now); };
}

std::function<void(Experience&)> begin(const boost::uuids::uuid& id, double now)
{
    return [=](Experience& e) { e.begin(id, now); };
}

// The expected value is the running total since the attempt opened, not the length of the latest
// stall.
std::function<void(const Experience&, const std::string&)> stall(double seconds)
{
    return [=](const Experience& e, const std::string& where) { EXPECT_DOUBLE_EQ(e.stallSeconds, seconds) << where; };
}

// An empty value means there is nothing to compare with, as after a seek. In the trend script 10
// to 10.4 in a second is stable and 10.4 to 11.2 is filling. The 5 seen at 2.1 is not taken as a
// new base: at 3 the buffer of 10.0 is compared with 11.2, which gives draining, where a
// comparison with 5 would have given filling.
std::function<void(const Experience&, const std::string&)> trend(std::optional<Trend> expected)
{
    return [=](const Experience& e, const std::string& where) { EXPECT_EQ(e.bufferTrend, expected) << where; };
}

// Duration and reason are checked apart, because a wait that has just begun already has a reason
// and a duration of 0.
std::function<void(const Experience&, const std::string&)> waiting(std::optional<double> seconds,
                                                                    std::optional<Reason> reason)
{
    return [=](const Experience& e, const std::string& where) {
        EXPECT_EQ(e.waitingDurationSeconds.has_value(), seconds.has_value()) << where;
        // Both are tested so that a missing duration is reported by the expectation above instead
        // of being dereferenced.
        if (seconds && e.waitingDurationSeconds) {
            EXPECT_NEAR(*e.waitingDurationSeconds, *seconds, 1e-9) << where;
        }
        EXPECT_EQ(e.waitingReason, reason) << where;
    };
}

TEST(StreamPlayerStatsExperience, ScriptedAttempts)
{
    // Equal to stalled(50) except for the generation. The second between the two is not counted,
    // since they describe different items.
    Reading otherGeneration = stalled(50);
    otherGeneration.preparationGeneration = 2;
    // Differs from a plain wait for another reason only in the empty buffer flag, which turns it
    // into a stall.
    Reading emptyBufferOtherReason = stalled(50, Reason::other);
    emptyBufferOtherReason.isPlaybackBufferEmpty = true;
    Reading seeking = steady(80);
    seeking.isSeeking = true;
    // An interval between two readings is judged by the earlier one. In the script with the other
    // reason, 10 to 11 adds nothing because the reading at 10 was no stall, while 11 to 12 adds a
    // second because the one at 11 was. The gap from 101 to 118 is not counted and also restarts
    // the wait, which is why it lasts 1 s at 119.
    const std::vector<std::pair<const char*, std::vector<Step>>> scripts = {
        {"nothing before an attempt",
         {{observe(1, stalled(5)), [](const Experience& e, const std::string& w) { EXPECT_EQ(e, Experience{}) << w; }},
          {[](Experience& e) {
               // Without an open attempt, errors, recoveries and first frames leave the record
               // equal to a default one, as the reading before them did.
               e.recordError("url", -1009, 2);
               e.recordRecovery("started", 2);
               e.recordFirstFrame(first, 2, false);
           },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e, Experience{}) << w; }}}},
        {"a stalled second, then a gap too long, then a jump",
         {{begin(first, 90), {}},
          {observe(100, stalled(50)), stall(0)},
          {observe(101, stalled(50)), stall(1)},
          {observe(118, stalled(50)), stall(1)},        // 17 s later: not one interval
          {observe(119, stalled(50)), waiting(1, Reason::minimize)},
          {observe(120, stalled(55)), [](const Experience& e, const std::string& w) {
               EXPECT_DOUBLE_EQ(e.stallSeconds, 2) << w; // 118 → 119 counted, the jump is not
               EXPECT_EQ(e.waitingAt, 120.0) << w;       // the wait starts again
           }},
          {observe(121, stalled(55)), stall(3)}}},
        {"another item is another interval",
         {{begin(first, 0), {}}, {observe(100, stalled(50)), {}}, {observe(101, otherGeneration), stall(0)}}},
        {"a wait for another reason with a full buffer is no stall; with an empty one it is",
         {{begin(first, 0), {}},
          {observe(10, stalled(50, Reason::other)), {}},
          {observe(11, emptyBufferOtherReason), stall(0)},
          {observe(12, stalled(50)), stall(1)}}},
        {"an older reading changes nothing",
         {{begin(first, 0), {}},
          {observe(10, stalled(50)), {}},
          {observe(11, stalled(50)), waiting(1, Reason::minimize)},
          {observe(10.5, steady(50)), waiting(1, Reason::minimize)},
          {observe(11, stalled(50)), waiting(1, Reason::minimize)}}}, // the same time is accepted
        {"the wait grows and ends",
         {{begin(first, 0), {}},
          {observe(5, stalled(20, Reason::evaluating)), waiting(0, Reason::evaluating)},
          {observe(6.5, stalled(20, Reason::evaluating)), waiting(1.5, Reason::evaluating)},
          {observe(8, stalled(20, Reason::evaluating)), waiting(3, Reason::evaluating)},
          {observe(9, steady(20)), [](const Experience& e, const std::string& w) {
               EXPECT_EQ(e.waitingAt, std::nullopt) << w;
               EXPECT_EQ(e.waitingDurationSeconds, std::nullopt) << w;
               // The reason becomes none instead of being cleared: playback was observed and is
               // not waiting. A record that has seen no reading has no reason at all.
               EXPECT_EQ(e.waitingReason, Reason::none) << w;
           }}}},
        {"the buffer trend",
         {{begin(first, 0), {}},
          {observe(0, steady(0, 10)), trend(std::nullopt)},
          {observe(1, steady(1, 10.4)), trend(Trend::stable)},
          {observe(2, steady(2, 11.2)), trend(Trend::filling)},
          {observe(2.1, steady(2.1, 5)), trend(Trend::filling)}, // too soon to compare again
          {observe(3, steady(3, 10.0)), trend(Trend::draining)},
          {observe(4, steady(40, 10.0)), trend(std::nullopt)}, // a seek
          {observe(5, steady(41, 12)), trend(Trend::filling)},
          {observe(6, seeking), trend(std::nullopt)}}},
        {"first frame, once",
         {{begin(first, 10), {}},
          {[](Experience& e) { e.recordFirstFrame(second, 11, true); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.firstFrameSeconds, std::nullopt) << w; }},
          {[](Experience& e) { e.recordFirstFrame(first, 9, true); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.firstFrameSeconds, std::nullopt) << w; }},
          {[](Experience& e) { e.recordFirstFrame(first, 12.5, false); },
           [](const Experience& e, const std::string& w) {
               // The attempt opened at 10, so a frame at 12.5 gives 2.5 s. The two reports before
               // it were refused, one for the wrong id and one for a time of 9, before the
               // opening; neither used up the single chance to record. The later report at 20 is
               // ignored.
               EXPECT_EQ(e.firstFrameSeconds, 2.5) << w;
               EXPECT_EQ(e.firstFrameTiming, Snapshot::FirstFrameTiming::observedReady) << w;
           }},
          {[](Experience& e) { e.recordFirstFrame(first, 20, true); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.firstFrameSeconds, 2.5) << w; }}}},
        {"errors and recoveries",
         {{begin(first, 10), {}},
          {[](Experience& e) { e.recordError("NSURLErrorDomain", -1009, 11); },
           [](const Experience& e, const std::string& w) {
               // This domain is stored as other, while the code and the time are kept as given.
               EXPECT_EQ(e.failure, (Experience::Failure{"other", -1009, 11})) << w;
           }},
          {[](Experience& e) {
               // A code of 2 to the power of 40 is refused outright, not clipped. The two reports
               // after it are refused for their times, so the failure recorded at 11 must still
               // stand after all three.
               e.recordError("http", 1LL << 40, 12);
               e.recordError("http", 500, 9); // before the attempt opened
               e.recordError("http", 500, 10.5); // before the last error
           },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.failure->domain, "other") << w; }},
          {[](Experience& e) { e.recordError("http", 401, 13); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.failure, (Experience::Failure{"http", 401, 13})) << w; }},
          {[](Experience& e) { e.recordRecovery("advanced", 14); },
           [](const Experience& e, const std::string& w) {
               // The text is mapped to a result rather than stored. Matching is exact, so Started
               // with a capital gives unknown, as does a missing text; both still replace the
               // previous recovery.
               EXPECT_EQ(e.recovery, (Experience::Recovery{Snapshot::RecoveryResult::succeeded, 14})) << w;
           }},
          {[](Experience& e) { e.recordRecovery("Started", 15); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.recovery->result, Snapshot::RecoveryResult::unknown) << w; }},
          {[](Experience& e) { e.recordRecovery("queued", 14.5); }, // older than the last one
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.recovery->at, 15) << w; }},
          {[](Experience& e) { e.recordRecovery(std::nullopt, 16); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.recovery->result, Snapshot::RecoveryResult::unknown) << w; }},
          {[](Experience& e) { e.recordRecovery("exhausted", 17); },
           [](const Experience& e, const std::string& w) { EXPECT_EQ(e.recovery->result, Snapshot::RecoveryResult::failed) << w; }}}},
        {"an attempt opened at an invalid time",
         {{begin(first, -1), {}},
          {[](Experience& e) {
               // An opening time of -1 is not kept, which leaves the first frame no start to be
               // measured from. The error is refused too, but the recovery is accepted.
               e.recordFirstFrame(first, 5, false);
               e.recordError("url", 1, 5);
               e.recordRecovery("discard", 5);
           },
           [](const Experience& e, const std::string& w) {
               EXPECT_EQ(e.openedAt, std::nullopt) << w;
               EXPECT_EQ(e.firstFrameSeconds, std::nullopt) << w;
               EXPECT_EQ(e.failure, std::nullopt) << w;
               EXPECT_EQ(e.recovery->result, Snapshot::RecoveryResult::cancelled) << w;
           }},
          {begin(second, infinity),
           [](const Experience& e, const std::string& w) {
               EXPECT_EQ(e.openedAt, std::nullopt) << w;
               // The new id clears the old recovery even though its own opening time is invalid as
               // well.
               EXPECT_EQ(e.recovery, std::nullopt) << w;
           }}}},
        {"the same attempt keeps its figures, another starts over",
         {{begin(first, 0), {}},
          {observe(1, stalled(5)), {}},
          {observe(2, stalled(5)), stall(1)},
          {[](Experience& e) {
               e.recordFirstFrame(first, 3, true);
               e.recordError("url", 1, 3);
               e.recordRecovery("started", 3);
           },
           {}},
          {begin(first, 50), [](const Experience& e, const std::string& w) {
               // Opening the same id again changes nothing: the opening time stays 0 instead of
               // moving to 50, and the figures remain.
               EXPECT_EQ(e.openedAt, 0.0) << w;
               EXPECT_EQ(e.stallSeconds, 1) << w;
               EXPECT_TRUE(e.failure && e.recovery && e.firstFrameSeconds) << w;
           }},
          {begin(second, 50), [](const Experience& e, const std::string& w) {
               // Comparing with a whole fresh record, not field by field, makes a figure carried
               // over from the first attempt fail the test.
               Experience fresh;
               fresh.attemptID = second;
               fresh.openedAt = 50;
               EXPECT_EQ(e, fresh) << w;
           }}}},
    };
    for (const auto& [name, steps] : scripts) {
        // A script gets its own record, and its steps build on one another, so a failing step can
        // make later steps of the same script fail too.
        Experience experience;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i].operation(experience);
            if (steps[i].expect) {
                steps[i].expect(experience, std::string(name) + ", step " + std::to_string(i + 1));
            }
        }
    }
}

TEST(StreamPlayerStatsExperience, ApplyingSetsExactlyTheExperienceFields)
{
    Snapshot snapshot;
    // The waiting reason is preset to show that applying replaces it; the other three fields lie
    // outside the experience and must come through untouched.
    snapshot.waitingReason = Reason::minimize;
    snapshot.startupReadySeconds = 1.5;
    snapshot.playbackSource = Snapshot::PlaybackSource::streaming;
    snapshot.stalls = 4;

    Experience experience;
    experience.begin(first, 0);
    experience.observe(stalled(5), 1, 1); // a stall, but playback was never measured
    experience.observe(stalled(5), 1, 2);
    experience.recordError("posix", 32, 3);
    experience.recordRecovery("rebuild", 4);

    Snapshot applied = experience.applying(snapshot, 10);
    // The second of stall is held in the record, but the total is left out of the snapshot as long
    // as no playback has been measured.
    EXPECT_EQ(experience.stallSeconds, 1);
    EXPECT_EQ(applied.totalStallDurationSeconds, std::nullopt);
    EXPECT_EQ(applied.waitingReason, Reason::minimize);
    // The wait is the one seen between the readings at 1 and 2. Applying at 10 does not stretch it
    // to 9 s.
    EXPECT_EQ(applied.waitingDurationSeconds, 1.0);
    EXPECT_EQ(applied.lastPlaybackErrorDomain, "posix");
    EXPECT_EQ(applied.lastPlaybackErrorCode, 32);
    // Ages are taken from the moment of applying: 10 - 3 = 7 for the error and 10 - 4 = 6 for the
    // recovery below.
    EXPECT_EQ(applied.lastPlaybackErrorAgeSeconds, 7.0);
    EXPECT_EQ(applied.lastRecoveryResult, Snapshot::RecoveryResult::pending);
    EXPECT_EQ(applied.lastRecoveryAgeSeconds, 6.0);
    EXPECT_EQ(applied.startupReadySeconds, 1.5);
    EXPECT_EQ(applied.playbackSource, Snapshot::PlaybackSource::streaming);
    EXPECT_EQ(applied.stalls, 4);
    // The error was at 3, so this moment makes it one second older than the limit and its age is
    // left out.
    EXPECT_EQ(experience.applying(snapshot, 3 + Experience::maximumAge + 1).lastPlaybackErrorAgeSeconds, std::nullopt);
    EXPECT_EQ(experience.applying(snapshot, 2).lastPlaybackErrorAgeSeconds, std::nullopt); // before the error

    // Two steady readings a second apart, with the position moving on by one second, give the
    // measured playback that lets the total appear. They add no stall between themselves.
    experience.observe(steady(5), 1, 3);
    experience.observe(steady(6), 1, 4);
    applied = experience.applying(snapshot, 10);
    EXPECT_EQ(applied.totalStallDurationSeconds, 2.0); // the wait from 2 to 3 counts too
    EXPECT_EQ(applied.waitingReason, Reason::none);
    EXPECT_EQ(applied.waitingDurationSeconds, std::nullopt);

    // A record that has observed nothing clears the preset reason rather than leaving the
    // snapshot's own value.
    EXPECT_EQ(Experience{}.applying(snapshot, 10).waitingReason, std::nullopt);
}

TEST(StreamPlayerStatsExperience, RandomSequencesKeepStallTimeMonotonicAndBounded)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(71);
    for (int run = 0; run < 200; ++run) {
        Experience experience;
        experience.begin(first, 0);
        double now = 0;
        double position = 0;
        double lastStall = 0;
        for (int step = 0; step < 400; ++step) {
            // One number picks the disturbance: 0 an outdated reading, 1 a gap of up to 5000 s, 2
            // a jump of up to 60 in position, 3 another generation, 4 an added error and recovery.
            // Kinds 1 to 5 stall and 6 to 9 play steadily.
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            if (kind == 0) {
                // A reading from before the previous one changes nothing at all.
                const Experience before = experience;
                // Half of a positive time is strictly earlier. With a previous time of 0 the
                // halved time would be equal, and an equal time is accepted, so that case is left
                // out.
                if (experience.previous && experience.previous->at > 0) {
                    experience.observe(stalled(position), 1, experience.previous->at * 0.5);
                    ASSERT_EQ(experience, before);
                }
                continue;
            }
            now += std::uniform_real_distribution<double>(0, kind == 1 ? 5000 : 20)(random);
            // The position may also slip back by up to 1, so the stall total is tested against
            // backward steps too.
            position += std::uniform_real_distribution<double>(-1, kind == 2 ? 60 : 3)(random);
            Reading reading = kind < 6 ? stalled(position) : steady(position, std::uniform_real_distribution<double>(0, 30)(random));
            reading.preparationGeneration = kind == 3 ? 2 : 1;
            experience.observe(reading, std::uniform_real_distribution<double>(0, 2)(random), now);
            if (kind == 4) {
                experience.recordError("http", 500, now);
                experience.recordRecovery("started", now);
            }
            // Neither a gap, a jump nor a change of item may take back stall time that has already
            // been counted.
            ASSERT_GE(experience.stallSeconds, lastStall);
            ASSERT_LE(experience.stallSeconds, Experience::maximumStallSeconds);
            lastStall = experience.stallSeconds;
        }
    }
}

} // namespace ExperienceTests
} // namespace Vantrel
