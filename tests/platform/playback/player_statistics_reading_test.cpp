// What the driver's statistics read of a load, without mpv: the playing variant told once its
// pictures show, the formats of the playing tracks, the `time` value's figures and where a load's
// media comes from.

#include "platform/playback/PlayerStatisticsReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::StatisticsReadingTests {
namespace {

// The size is what a reported picture is compared with, so a test gives each variant's track its
// own.
MpvTrack video(std::int64_t id, std::int64_t width, std::int64_t height, const char* codec = "h264")
{
    MpvTrack made;
    made.type = "video";
    made.id = id;
    made.width = width;
    made.height = height;
    made.codec = codec;
    return made;
}

// The title is the name the reading falls back on when the load brings no row title.
MpvTrack audio(std::int64_t id, const char* codec)
{
    MpvTrack made;
    made.type = "audio";
    made.id = id;
    made.codec = codec;
    made.title = "Stereo";
    made.language = "en";
    return made;
}

// The bandwidth comes first in the entry, though last in the parameters. The codecs mix video and
// sound, so a test can see that only the video one is told.
PlaylistVariantEntry entry(double width, double height, double bandwidth)
{
    return {bandwidth, width, height, 25, {"avc1.64001f", "mp4a.40.2"}, "PQ"};
}

TEST(PlayerStatisticsReading, AVariantIsToldOnceItsPicturesShowAndATrackOfAnotherSizeIsNoEntry)
{
    // Tracks and entries are matched by place: the first track belongs to the first entry, the
    // second to the second.
    const std::vector<MpvTrack> tracks{video(1, 640, 360), video(2, 1280, 720)};
    PlayerStatisticsReading reading;
    reading.variantsServed({entry(640, 360, 800'000), entry(1280, 720, 2'500'000)});
    reading.pictureReported(640, 360, "pq");
    const auto first = reading.variantSwitched(tracks, 0);
    ASSERT_TRUE(first);
    // Nothing was told before, so there is no variant to switch from.
    EXPECT_FALSE(first->from);
    EXPECT_EQ(first->to.width, 640);
    EXPECT_EQ(first->to.videoCodecTypes, std::vector<std::string>{"avc1"}) << "its video codecs only";
    EXPECT_FALSE(reading.variantSwitched(tracks, 0)) << "told once";

    // The last picture reported is still 640 by 360 while track 2 is 1280 by 720, so the switch is
    // held back until a picture of the new size comes.
    EXPECT_FALSE(reading.variantSwitched(tracks, 2)) << "the new variant's pictures have not come";
    reading.pictureReported(1280, 720, "pq");
    const auto second = reading.variantSwitched(tracks, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->from->width, 640);
    EXPECT_EQ(second->to.peakBitrate, 2'500'000);
    EXPECT_EQ(reading.statistics({}).indicatedBitrate, 2'500'000);

    // Track 2 stands where the entry says 1280 by 720 but is 1920 by 1080 itself; no variant is
    // given rather than a wrong one.
    EXPECT_FALSE(reading.playingVariant({video(1, 640, 360), video(2, 1920, 1080)}, 2))
        << "the entry at the track's place declares another size";
}

TEST(PlayerStatisticsReading, ThePlayingTracksFormatsAreReadTheVideosOnceItsPicturesShow)
{
    const std::vector<MpvTrack> tracks{video(1, 1280, 720, "hevc"), audio(1, "aac"), audio(2, "ac3")};
    PlayerStatisticsReading reading;
    // The load only points at the tracks, so the vector has to outlive it. Audio id 1 picks the
    // "aac" track, which is why "mp4a" is read and nothing of "ac3".
    PlayerStatisticsReading::Load load{.item = 7, .audioID = 1, .tracks = &tracks};

    const auto before = reading.reading(load);
    ASSERT_EQ(before.formatTracks.size(), 1u) << "no picture yet: the audio track alone";
    // Video and audio ids both start at 1 here, so the audio key is moved up by 2^32, giving
    // 4294967297. Without that the two tracks would share one key in the descriptions.
    const std::int64_t audioKey = 1 + (std::int64_t{1} << 32);
    EXPECT_EQ(before.formatTracks[0].id, audioKey);
    EXPECT_EQ(before.audioTrackName, "Stereo");
    EXPECT_EQ(before.audioCodecTypes, std::vector<std::string>{"mp4a"});

    reading.pictureReported(1280, 720, "pq");
    load.audioRowTitle = "English - Commentary";
    const auto after = reading.reading(load);
    ASSERT_EQ(after.formatTracks.size(), 2u);
    EXPECT_EQ(after.formatTracks[0].id, 1);
    // Descriptions are found by the format track's id, and the transfer comes from the "pq"
    // reported with the picture.
    EXPECT_EQ(after.formatDescriptions.at(1).at(0).transferFunction,
              std::optional<std::string>(StreamPlayerFormatDescription::transferPQ));
    EXPECT_EQ(after.audioTrackName, "English - Commentary") << "the row's name, not mpv's";
    EXPECT_EQ(after.item, 7u);
}

TEST(PlayerStatisticsReading, TheTimeValueReadsTheBufferAheadTheDropsAndTheThroughput)
{
    PlayerStatisticsReading reading;
    // Each range is a start and a length. Position 11 lies in the second, which runs from 10 to
    // 16, so 5 s are buffered ahead; the first range adds nothing.
    reading.cacheRangesReported({{0, 4}, {10, 6}});
    // The two drop counts are kept apart and added up when read: 3 and 2 give 5.
    reading.framesDropped(3);
    reading.framesDroppedByTheDecoder(2);
    // Bytes over seconds, told in bits: 1,000,000 times 8 over 2 s is 4,000,000 a second.
    reading.transferred(1'000'000, 2);
    reading.transferred(0, 1); // no body: the last measure stands
    const auto value = reading.statistics({.position = 11, .duration = std::nan(""), .stalls = 4});
    EXPECT_DOUBLE_EQ(value.elapsed, 11);
    EXPECT_EQ(value.duration, 0) << "no finite duration";
    EXPECT_DOUBLE_EQ(value.bufferedSeconds, 5);
    EXPECT_EQ(value.droppedFrames, 5);
    EXPECT_EQ(value.stalls, 4);
    EXPECT_DOUBLE_EQ(value.observedBitrate, 4'000'000);
}

TEST(PlayerStatisticsReading, ALoadsMediaComesFromADownloadAStreamOrNeither)
{
    using Source = StreamPlayerStatsSnapshot::PlaybackSource;
    // A plain path with the flag set is a download. Without the flag the scheme decides, whatever
    // its case: http and https stream, even from the loopback address, and a file URL is unknown.
    EXPECT_EQ(PlayerStatisticsReading::playbackSourceOf("/home/member/film.mkv", true), Source::download);
    EXPECT_EQ(PlayerStatisticsReading::playbackSourceOf("HTTPS://media.example.org/a.m3u8", false), Source::streaming);
    EXPECT_EQ(PlayerStatisticsReading::playbackSourceOf("http://127.0.0.1:4000/a.m3u8", false), Source::streaming);
    EXPECT_EQ(PlayerStatisticsReading::playbackSourceOf("file:///tmp/a.mkv", false), Source::unknown);
}

} // namespace
} // namespace Vantrel::StatisticsReadingTests
