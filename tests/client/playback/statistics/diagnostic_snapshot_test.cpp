/*
 * Tests what a diagnostic reading derives from its raw fields: the seconds buffered ahead of a
 * position, the context it reports, whether it counts as waiting and whether clock progress may be
 * measured. The context rows start from one steady reading and alter a few fields, so a row shows
 * which field decides and which wins when two apply. The last test covers turning raw strings into
 * enum values.
 */
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Vantrel {
namespace {

using Reading = StreamPlayerDiagnosticSnapshot;
using Range = Reading::Range;
using Context = StreamPlayerPlaybackStallContext;
using Time = StreamPlayerPlaybackTimeControlStatus;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(StreamPlayerDiagnosticSnapshot, BufferedMedia)
{
    // Ranges are pairs of start and duration. From position 10 the first range runs to 12, the
    // 0.03 s gap is bridged, and the second ends at 17.03, giving 7.03 s ahead. The gap of 2.97 s
    // before 20 ends the run, though the third range still counts towards rangeCount.
    const std::vector<Range> bridged = {{0, 12}, {12.03, 5}, {20, 10}};
    struct Case {
        const char* label;
        std::optional<double> position;
        std::vector<Range> ranges;
        // An empty value means the position is unusable, whereas 0.0 means the position is known
        // and nothing is buffered at it.
        std::optional<double> ahead;
        // Counts the valid ranges, wherever they lie. In the row of invalid ranges, 1e308 plus
        // 1e308 overflows to infinity, so that range goes as well; only {0, 12} is left, which
        // gives a count of 1 and 12 - 10 = 2 s ahead.
        std::int64_t count;
    } const cases[] = {
        {"no ranges", 12, {}, 0.0, 0},
        {"small gap bridged, large gap stops", 10, bridged, 7.03, 3},
        {"out of order", 10, {{20, 10}, {12.03, 5}, {0, 12}}, 7.03, 3},
        {"no position keeps the count", std::nullopt, bridged, std::nullopt, 3},
        {"NaN position", nan, bridged, std::nullopt, 3},
        {"infinite position", infinity, bridged, std::nullopt, 3},
        {"negative position", -1, bridged, std::nullopt, 3},
        {"invalid ranges dropped",
         10,
         {{-1, 20}, {0, -1}, {0, nan}, {1e308, 1e308}, {infinity, 1}, {0, 12}},
         2.0,
         1},
        {"capped at a day", 0, {{0, 100000}}, 86400.0, 1},
        {"ranges behind the position", 50, {{0, 10}, {20, 10}}, 0.0, 2},
        {"range starting ahead", 5, {{30, 10}}, 0.0, 1},
        {"adjacent ranges", 5, {{0, 10}, {10, 10}}, 15.0, 2},
    };
    for (const Case& c : cases) {
        const auto result = Reading::bufferedMedia(c.position, c.ranges);
        EXPECT_EQ(result.rangeCount, c.count) << c.label;
        // An assertion rather than an expectation, because the dereference below needs both values
        // to be present.
        ASSERT_EQ(result.aheadSeconds.has_value(), c.ahead.has_value()) << c.label;
        if (c.ahead) {
            EXPECT_NEAR(*result.aheadSeconds, *c.ahead, 1e-9) << c.label;
        }
    }
}

// The shared starting point of the rows. A default reading is in startup and permits no
// measurement, so the established flag, the playing status and both ready statuses are set here.
Reading playing()
{
    Reading r;
    r.hasEstablishedPlayback = true;
    r.timeControlStatus = Time::playing;
    r.playerStatus = Reading::Status::ready;
    r.itemStatus = Reading::Status::ready;
    return r;
}

TEST(StreamPlayerDiagnosticSnapshot, ContextAndPredicates)
{
    struct Case {
        const char* label;
        std::function<void(Reading&)> change;
        // Rows that set two fields fix the precedence: recovery wins over AirPlay, and an inactive
        // scene wins over seeking.
        Context context;
        // True needs more than the waiting status: the row that waits while seeking reports
        // seeking and is not a wait.
        bool waiting;
        // Stricter than a playing context: with the item not ready the context is still playing,
        // yet no measurement is permitted.
        bool measures;
    } const cases[] = {
        {"steady playback", [](Reading&) {}, Context::playing, false, true},
        {"recovery over AirPlay",
         [](Reading& r) {
             r.isRecoveryInFlight = true;
             r.isAirPlayActive = true;
         },
         Context::recovery, false, false},
        {"seeking in an inactive scene",
         [](Reading& r) {
             r.isSeeking = true;
             r.scene = Reading::Scene::inactive;
         },
         Context::inactiveScene, false, false},
        {"picture in picture", [](Reading& r) { r.isPictureInPictureActive = true; }, Context::pictureInPicture, false,
         false},
        {"external playback", [](Reading& r) { r.isExternalPlaybackActive = true; }, Context::externalPlayback, false,
         false},
        {"scrubbing", [](Reading& r) { r.isScrubbing = true; }, Context::seeking, false, false},
        {"paused by the user",
         [](Reading& r) {
             r.intendsPlayback = false;
             r.timeControlStatus = Time::paused;
         },
         Context::paused, false, false},
        {"preparing again", [](Reading& r) { r.isPreparationInFlight = true; }, Context::startup, false, false},
        {"waiting", [](Reading& r) { r.timeControlStatus = Time::waiting; }, Context::playing, true, false},
        {"waiting while seeking",
         [](Reading& r) {
             r.timeControlStatus = Time::waiting;
             r.isSeeking = true;
         },
         Context::seeking, false, false},
        {"item not ready", [](Reading& r) { r.itemStatus = Reading::Status::unknown; }, Context::playing, false, false},
        {"background", [](Reading& r) { r.scene = Reading::Scene::background; }, Context::inactiveScene, false, false},
    };
    for (const Case& c : cases) {
        Reading reading = playing();
        c.change(reading);
        EXPECT_EQ(reading.context(), c.context) << c.label;
        EXPECT_EQ(reading.isWaitingForPlayback(), c.waiting) << c.label;
        EXPECT_EQ(reading.permitsClockProgressMeasurement(), c.measures) << c.label;
    }
    // A default reading intends playback but has not established it, so it reports startup rather
    // than paused.
    const Reading empty;
    EXPECT_EQ(empty.context(), Context::startup);
    EXPECT_FALSE(empty.isWaitingForPlayback());
    EXPECT_FALSE(empty.permitsClockProgressMeasurement());
    EXPECT_TRUE(empty.intendsPlayback);
}

TEST(StreamPlayerDiagnosticSnapshot, RawValuesParseExactly)
{
    // Parsing wants the exact raw spelling: the enumerator's own name is refused where the raw
    // value is no_item, and a capital letter is enough to fail.
    EXPECT_EQ(fromRawValue<StreamPlayerPlaybackWaitingReason>("noItem"), std::nullopt);
    EXPECT_EQ(fromRawValue<StreamPlayerPlaybackWaitingReason>("no_item"), StreamPlayerPlaybackWaitingReason::noItem);
    EXPECT_EQ(fromRawValue<Time>("Playing"), std::nullopt);
    EXPECT_EQ(fromRawValue<Reading::Scene>("background"), Reading::Scene::background);
    EXPECT_EQ(fromRawValue<Reading::Status>("failed"), Reading::Status::failed);
}

} // namespace
} // namespace Vantrel
