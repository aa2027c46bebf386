/*
 * Checks how playback figures become display rows and a statistics snapshot, and which fields
 * count when two values are compared. The tests fill plain values and compare results, with no
 * player or loop involved.
 */
#include "client/playback/MacPlaybackStatistics.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel {
namespace {

TEST(MacPlaybackStatistics, TimingRows)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Fractions are dropped, not rounded: 3725.9 seconds is 1:02:05 and 59.99 is 0:00:59. The
    // upper limit is 2592000 seconds, or 720 hours, inclusive, so half a second more is not
    // reported. Zero is a valid position but not a valid duration, whereas a duration of 0.5 is
    // reported and shows as 0:00:00.
    struct Case {
        double elapsed;
        double duration;
        const char* position;
        const char* length;
    } const cases[] = {
        {0, 0, "0:00:00", "Not reported"},
        {3725, 3725.9, "1:02:05", "1:02:05"},
        {2592000, 2592000, "720:00:00", "720:00:00"},
        {2592000.5, 2592001, "Not reported", "Not reported"},
        {-1, -1, "Not reported", "Not reported"},
        {nan, infinity, "Not reported", "Not reported"},
        {59.99, 0.5, "0:00:59", "0:00:00"},
    };
    for (const Case& c : cases) {
        MacPlaybackStatistics statistics;
        statistics.elapsed = c.elapsed;
        statistics.duration = c.duration;
        const std::vector<StreamPlayerStatsRow> expected = {{"position", "Playback position", c.position},
                                                            {"duration", "Duration", c.length}};
        EXPECT_EQ(statistics.timingRows(), expected) << c.elapsed;
    }
}

TEST(MacPlaybackStatistics, SnapshotFillsTheSourceAndExternalFlag)
{
    MacPlaybackStatistics statistics;
    statistics.isExternalPlayback = true;
    // Without details, the argument alone decides between download and streaming.
    EXPECT_EQ(statistics.snapshot(true).playbackSource, StreamPlayerStatsSnapshot::PlaybackSource::download);
    EXPECT_EQ(statistics.snapshot(false).playbackSource, StreamPlayerStatsSnapshot::PlaybackSource::streaming);
    EXPECT_TRUE(statistics.snapshot(false).isExternalPlaybackActive);

    // Once details are present, their source is kept even when it is unknown and the argument says
    // download. The external flag goes the other way: the value on the statistics replaces the one
    // in the details.
    StreamPlayerStatsSnapshot details;
    details.playbackSource = StreamPlayerStatsSnapshot::PlaybackSource::unknown;
    details.isExternalPlaybackActive = true;
    details.stalls = 2;
    statistics.details = details;
    statistics.isExternalPlayback = false;
    const auto snapshot = statistics.snapshot(true);
    EXPECT_EQ(snapshot.playbackSource, StreamPlayerStatsSnapshot::PlaybackSource::unknown);
    EXPECT_FALSE(snapshot.isExternalPlaybackActive);
    EXPECT_EQ(snapshot.stalls, 2);
}

TEST(MacPlaybackStatistics, Equality)
{
    MacPlaybackStatistics a;
    MacPlaybackStatistics b;
    EXPECT_EQ(a, b);
    // Details that are present but hold only defaults still differ from absent details.
    a.details = StreamPlayerStatsSnapshot{};
    EXPECT_NE(a, b);
    b.details = StreamPlayerStatsSnapshot{};
    EXPECT_EQ(a, b);
    b.details->stalls = 1;
    EXPECT_NE(a, b);

    const MacPlaybackTrack english{"audio:0", "English", "en"};
    EXPECT_NE(english, (MacPlaybackTrack{"audio:0", "English", "en-GB"}));
    EXPECT_NE(english, (MacPlaybackTrack{"audio:0", "English", std::nullopt}));
    MacPlaybackSelectionPreferences off;
    off.subtitlesAreOff = true;
    EXPECT_NE(MacPlaybackSelectionPreferences{}, off);
    EXPECT_EQ((MacPlaybackSelectionPreferences{english, std::nullopt, true}),
              (MacPlaybackSelectionPreferences{english, std::nullopt, true}));
}

} // namespace
} // namespace Vantrel
