/*
 * Checks how a declared stream variant is turned into text: its one-line summary, its bitrate and
 * resolution, and the descriptions of its codecs and dynamic range. The cases sit on both sides of
 * the accepted limits, because a value out of range has to vanish from the text without taking its
 * valid neighbours with it. The last two tests cover number formatting by locale, first with a
 * locale passed in and then with the one taken from the process environment; they skip their
 * German checks where ICU lacks that data.
 */
#include "client/playback/statistics/StreamPlayerStatsVariant.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "stats_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vantrel {
namespace {

using Variant = StreamPlayerStatsVariant;
using VideoRange = Variant::VideoRange;
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double positiveInfinity = std::numeric_limits<double>::infinity();
constexpr const char* en = "en-US";

// The parts are checked one by one and joined only if valid. A frame rate of 0.001 is shown, while
// 0.0005, 0 and 1001 are left out. Width and height stand or fall together: a width of 0 removes
// the whole size and leaves "25 fps". If no part survives, the placeholder appears.
TEST(StreamPlayerStatsVariant, SummaryKeepsOnlyValidPieces)
{
    struct Case {
        Variant variant;
        const char* summary;
    } const cases[] = {
        {StatsTest::variant(1920, 1080, 23.976, 5800000), "1920 × 1080 · 23.976 fps · 5.8 Mbps"},
        {StatsTest::variant({}, {}, {}, 128000), "128 kbps"},
        {StreamPlayerStatsVariant{}, "Not reported"},
        {StatsTest::variant(1920, 1080, 0, {}), "1920 × 1080"},
        {StatsTest::variant(1920, 1080, 1001, {}), "1920 × 1080"},
        {StatsTest::variant(1920, 1080, 0.0005, {}), "1920 × 1080"},
        {StatsTest::variant(1920, 1080, quietNaN, {}), "1920 × 1080"},
        {StatsTest::variant({}, {}, 0.001, {}), "0.001 fps"},
        {StatsTest::variant(0, 1080, 25, {}), "25 fps"},
        {StatsTest::variant(200000, 1080, 25, {}), "25 fps"},
        {StatsTest::variant(1920, 0.5, 25, {}), "25 fps"},
        {StatsTest::variant(1920, 1080, {}, 0.5), "1920 × 1080"},
        {StatsTest::variant(1920, 1080, {}, 2e12), "1920 × 1080"},
        {StatsTest::variant({}, {}, {}, 0.5), "Not reported"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.variant.summary(en), c.summary);
    }
}

// The unit changes at 1000 and at 1000000, and Mbps is the largest, so 1e12 reads "1000000 Mbps".
// That is also the highest accepted bitrate: 1e12 + 1e4 gives no text. At most two decimals are
// kept, so 999.994 becomes 999.99 and stays in bps.
TEST(StreamPlayerStatsVariant, BitrateAndResolutionTexts)
{
    struct Case {
        std::optional<double> value;
        std::optional<std::string> text;
    } const cases[] = {
        {640, "640 bps"},     {999.994, "999.99 bps"}, {1000, "1 kbps"}, {128000, "128 kbps"},
        {1000000, "1 Mbps"},  {5800000, "5.8 Mbps"},   {1e12, "1000000 Mbps"}, {0.5, std::nullopt},
        {0, std::nullopt},    {-1, std::nullopt},      {1e12 + 1e4, std::nullopt}, {positiveInfinity, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The -99 only labels the case without a value in a failure message; it is not passed to
        // the function.
        EXPECT_EQ(Variant::bitrate(c.value, en), c.text) << c.value.value_or(-99);
    }
    EXPECT_EQ(Variant::resolution(3840, 2160, en), "3840 × 2160");
    // 131072 is the largest side accepted, and one more gives no text. A missing side does the
    // same.
    EXPECT_EQ(Variant::resolution(131072, 1, en), "131072 × 1");
    EXPECT_EQ(Variant::resolution(131073, 1, en), std::nullopt);
    EXPECT_EQ(Variant::resolution(1920, std::nullopt, en), std::nullopt);
    // The last argument decides whether zero counts as valid. The upper bound itself is accepted.
    EXPECT_EQ(Variant::validNumber(0, 10, true), 0.0);
    EXPECT_EQ(Variant::validNumber(0, 10, false), std::nullopt);
    EXPECT_EQ(Variant::validNumber(10, 10, false), 10.0);
}

// An entry is trimmed, lower-cased and cut at its first dot; the results are sorted and freed of
// duplicates. So " HVC1.2.4.L153.B0 " and "hvc1" merge into one hvc1, listed after dvh1. What
// remains must be a short code: "aac" passes, while "ab", "abcde" and "hvc1_x" are dropped.
TEST(StreamPlayerStatsVariant, CodecTypesNormalise)
{
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> codes;
    } const cases[] = {
        {{" HVC1.2.4.L153.B0 ", "hvc1", "dvh1.08.06"}, {"dvh1", "hvc1"}},
        {{"ec+3"}, {"ec+3"}},
        {{"EC-3"}, {"ec-3"}},
        {{".avc1", "x"}, {}},
        {{"avc1.640028", "mp4a.40.2", "aac\n"}, {"aac", "avc1", "mp4a"}},
        {{"", "  ", "hvc1_x", "ab", "abcde.1", "avc1 x"}, {}},
        {{std::string(81, 'a')}, {}},
        {{"\u212Aac3"}, {"kac3"}}, // full lower-casing of the Kelvin sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Variant::codecTypes(c.entries), c.codes);
    }
}

// A dvh1 code alone means Dolby Vision under PQ, HLG or an unknown range, but together with SDR,
// or beside hvc1, the range is called conflicting. An unrecognised code such as mp4v is still
// shown, and does not stop the range from being described.
TEST(StreamPlayerStatsVariant, CodecAndRangeDescriptions)
{
    struct Case {
        std::vector<std::string> codecs;
        VideoRange range;
        const char* codec;
        const char* streamRange;
    } const cases[] = {
        {{"dvh1", "hvc1"}, VideoRange::pq, "Dolby Vision (dvh1), HEVC (hvc1)", "Unknown (conflicting metadata)"},
        {{"dvh1"}, VideoRange::pq, "Dolby Vision (dvh1)", "Dolby Vision (declared)"},
        {{"dvh1"}, VideoRange::hlg, "Dolby Vision (dvh1)", "Dolby Vision (declared)"},
        {{"dvh1"}, VideoRange::unknown, "Dolby Vision (dvh1)", "Dolby Vision (declared)"},
        {{"dvh1"}, VideoRange::sdr, "Dolby Vision (dvh1)", "Unknown (conflicting metadata)"},
        {{"avc3", "av01", "vp09", "hev1"}, VideoRange::sdr, "AV1 (av01), H.264 (avc3), HEVC (hev1), VP9 (vp09)",
         "SDR (reported)"},
        {{"mp4v"}, VideoRange::hlg, "Unknown (mp4v)", "HDR (HLG; declared)"},
        {{"hvc1"}, VideoRange::pq, "HEVC (hvc1)", "HDR (PQ; declared)"},
        {{}, VideoRange::unknown, "Not reported", "Not reported"},
    };
    for (const Case& c : cases) {
        const Variant variant = StatsTest::variant({}, {}, {}, {}, c.codecs, c.range);
        EXPECT_EQ(variant.videoCodecDescription(), c.codec);
        EXPECT_EQ(variant.streamRangeDescription(), c.streamRange);
    }
}

TEST(StreamPlayerStatsVariant, NumbersFollowTheLocaleWithoutGrouping)
{
    EXPECT_EQ(Variant::number(1920, 0, en), "1920");
    EXPECT_EQ(Variant::number(23.976, 3, en), "23.976");
    EXPECT_EQ(Variant::number(5.80, 2, en), "5.8");
    // Rounds to the requested number of decimals, and no grouping mark appears in the five-digit
    // result.
    EXPECT_EQ(Variant::number(12345.6, 0, en), "12346");
    // Placed after the English checks, so those still run where the German data is missing.
    if (!StatsTest::hasGermanNumbers()) {
        GTEST_SKIP() << "no German number data here";
    }
    const Variant variant = StatsTest::variant(1920, 1080, 23.976, 12345678);
    EXPECT_EQ(variant.summary("de-DE"), "1920 × 1080 · 23,976 fps · 12,35 Mbps");
    EXPECT_EQ(StreamPlayerStatsSnapshot::counter(12345, "de-DE"), "12345");
    EXPECT_EQ(Variant::number(12345.5, 1, "de-DE"), "12345,5");
}

TEST(StreamPlayerStatsVariant, AnEmptyLocaleMeansTheDevicesCurrentOne)
{
    if (!StatsTest::hasGermanNumbers()) {
        GTEST_SKIP() << "no German number data here";
    }
    {
        // The guard lives only for this block, so the old environment is back before the English
        // one is set below. Getting both results in one process shows that the locale is looked up
        // again and not kept from the first use.
        const StatsTest::ScopedLocaleEnvironment german("de_DE.UTF-8");
        EXPECT_EQ(StatsTest::variant({}, {}, 23.976, {}).summary(), "23,976 fps");
        StreamPlayerStatsSnapshot snapshot;
        snapshot.stalls = 12345;
        snapshot.bufferSeconds = 12.5;
        const auto rows = snapshot.rows();
        // Positions in the fixed thirteen-row table: 9 is the buffer and 12 the stalls.
        EXPECT_EQ(rows[9].value, "12,5 s");
        EXPECT_EQ(rows[12].value, "12345");
    }
    const StatsTest::ScopedLocaleEnvironment english("en_US.UTF-8");
    EXPECT_EQ(StatsTest::variant({}, {}, 23.976, {}).summary(), "23.976 fps");
}

} // namespace
} // namespace Vantrel
