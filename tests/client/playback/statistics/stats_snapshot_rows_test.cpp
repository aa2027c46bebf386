/*
 * Checks what the playback statistics table shows: which rows appear, in what order, and the text
 * that a given set of snapshot fields turns into. The table-driven test starts from an empty
 * snapshot, changes a few fields, asks for the rows in a fixed locale and looks them up by id, so
 * a case says nothing about rows it does not list. Order and labels are checked separately, by
 * comparing whole rows by position. The other tests cover what feeds the rows: codec names from
 * the player, trimming and shortening of display names, and the conversion of enum values to and
 * from raw strings.
 */
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"

#include "stats_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

namespace Vantrel {
namespace StatsSnapshotRowsTests {

using Snapshot = StreamPlayerStatsSnapshot;
constexpr const char* en = "en-US";
// Declared inside the named test namespace, where it hides the nan function of the C math header
// instead of clashing with it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Indexes the rows by id, so that a case can look up a value without knowing its position. Labels
// and order are lost, and a second row with the same id would replace the value of the first.
std::map<std::string, std::string> valuesByID(const std::vector<StreamPlayerStatsRow>& rows)
{
    std::map<std::string, std::string> values;
    for (const auto& row : rows) {
        values[row.id] = row.value;
    }
    return values;
}

TEST(StreamPlayerStatsSnapshotRows, TheEmptySnapshotHasThirteenFixedRows)
{
    // The vectors are compared element by element, so this list fixes the order as well as the
    // texts. An unset field keeps its row and shows a placeholder, which is why the positions stay
    // the same however little is known.
    const std::vector<StreamPlayerStatsRow> expected = {
        {"variant", "Selected variant", "Not reported"},
        {"videoCodec", "Video codec", "Not reported"},
        {"streamRange", "Stream range", "Not reported"},
        {"presentationSize", "Presented size", "Not reported"},
        {"audioTrack", "Audio track", "Not reported"},
        {"audioCodec", "Audio codec", "Not reported"},
        {"audioRendering", "Audio rendering", "Not reported"},
        {"outputRoute", "Output route", "Not reported"},
        {"playbackState", "Playback", "Not reported"},
        {"buffer", "Buffer", "Not reported"},
        {"networkThroughput", "Network throughput", "Not reported"},
        {"droppedFrames", "Dropped frames", "Not reported"},
        {"stalls", "Stalls", "Not reported"},
    };
    EXPECT_EQ(Snapshot{}.primaryRows(en), expected);
    // With nothing set, the context part adds no rows at all, not even placeholders, so the full
    // list equals the primary one.
    EXPECT_EQ(Snapshot{}.rows(en), expected);
    EXPECT_EQ(Snapshot{}.contextRows(en), std::vector<StreamPlayerStatsRow>{});
}

TEST(StreamPlayerStatsSnapshotRows, PrimaryRowValues)
{
    // One case below captures this by reference. It is declared before the table, so it outlives
    // the stored functions that use it.
    const StreamPlayerDolbyVisionConfiguration profile81{8, 6, 1, false};
    struct Case {
        const char* label;
        std::function<void(Snapshot&)> change;
        std::map<std::string, std::string> expected; // id → value; "-" means no such row
    } const cases[] = {
        {"thermal unknown and low power off",
         [](Snapshot& s) {
             // A state that is set to unknown differs from one left unset: here the row appears
             // with a placeholder, while the case that changes nothing expects no such row. In the
             // same way, low power mode set to false is a reported value and shows as Off.
             s.thermalState = Snapshot::ThermalState::unknown;
             s.lowPowerMode = false;
         },
         {{"thermalState", "Not reported"}, {"lowPowerMode", "Off"}}},
        {"thermal critical, low power on",
         [](Snapshot& s) {
             s.thermalState = Snapshot::ThermalState::critical;
             s.lowPowerMode = true;
         },
         {{"thermalState", "Critical"}, {"lowPowerMode", "On"}}},
        {"no thermal or power rows", [](Snapshot&) {}, {{"thermalState", "-"}, {"lowPowerMode", "-"}}},
        {"buffer at the bound", [](Snapshot& s) { s.bufferSeconds = 86400; }, {{"buffer", "86400 s"}}},
        {"buffer with trend",
         [](Snapshot& s) {
             s.bufferSeconds = 12.5;
             s.bufferTrend = Snapshot::BufferTrend::draining;
         },
         {{"buffer", "12.5 s · Draining"}}},
        {"buffer past the bound with trend",
         [](Snapshot& s) {
             // Half a second past 86400, the largest value the earlier case still prints. Figure
             // and trend are judged apart, so the number turns into the placeholder while the
             // trend is still appended.
             s.bufferSeconds = 86400.5;
             s.bufferTrend = Snapshot::BufferTrend::stable;
         },
         {{"buffer", "Not reported · Stable"}}},
        {"negative buffer", [](Snapshot& s) { s.bufferSeconds = -1; }, {{"buffer", "Not reported"}}},
        {"buffer not finite, trend unknown",
         [](Snapshot& s) {
             // NaN compares false with both ends of a range, so a check written as "below the
             // minimum or above the maximum" would let it pass. A trend set to unknown gets its
             // own wording, whereas an unset trend adds nothing.
             s.bufferSeconds = nan;
             s.bufferTrend = Snapshot::BufferTrend::unknown;
         },
         {{"buffer", "Not reported · Trend not reported"}}},
        {"negative figures",
         [](Snapshot& s) {
             s.observedBitrate = -5;
             s.droppedFrames = -1;
             s.stalls = -2;
         },
         {{"networkThroughput", "Not reported"}, {"droppedFrames", "Not reported"}, {"stalls", "Not reported"}}},
        {"counters",
         [](Snapshot& s) {
             s.observedBitrate = 12000000;
             // Zero is a real count and must print, unlike the negative figures of the previous
             // case, which read as not reported. The 12345 below shows that counters carry no
             // thousands separator.
             s.droppedFrames = 0;
             s.stalls = 12345;
         },
         {{"networkThroughput", "12 Mbps"}, {"droppedFrames", "0"}, {"stalls", "12345"}}},
        {"blank track name", [](Snapshot& s) { s.audioTrackName = " \n\t "; }, {{"audioTrack", "Not reported"}}},
        {"external playback with a route",
         [](Snapshot& s) {
             // External playback changes two rows: its own text goes ahead of the trimmed route
             // name, and the rendering row says the receiver's format is unverified although no
             // rendering was set.
             s.isExternalPlaybackActive = true;
             s.outputRoute = "  Living Room ";
         },
         {{"outputRoute", "External playback · Living Room"}, {"audioRendering", "Receiver format unverified"}}},
        {"external playback without a route", [](Snapshot& s) { s.isExternalPlaybackActive = true; },
         {{"outputRoute", "External playback"}}},
        {"route name", [](Snapshot& s) { s.outputRoute = "Speakers"; }, {{"outputRoute", "Speakers"}}},
        {"external audio route over Atmos",
         [](Snapshot& s) {
             // The external route outranks the reported rendering, so even Dolby Atmos gives way
             // to the unverified text.
             s.isExternalAudioRoute = true;
             s.audioRendering = Snapshot::AudioRendering::dolbyAtmos;
         },
         {{"audioRendering", "Receiver format unverified"}}},
        {"system rendering", [](Snapshot& s) { s.audioRendering = Snapshot::AudioRendering::surround; },
         {{"audioRendering", "Surround (system reported)"}}},
        {"rendering unknown on speakers", [](Snapshot& s) { s.audioRouteType = Snapshot::AudioRouteType::speaker; },
         {{"audioRendering", "Not available for this audio route"}}},
        {"rendering unknown on HDMI", [](Snapshot& s) { s.audioRouteType = Snapshot::AudioRouteType::hdmi; },
         {{"audioRendering", "Not available for HDMI"}}},
        {"rendering unknown on a car", [](Snapshot& s) { s.audioRouteType = Snapshot::AudioRouteType::car; },
         {{"audioRendering", "Not reported"}}},
        {"declared Atmos", [](Snapshot& s) { s.audioCodecTypes = {"ec-3", "ec+3"}; },
         {{"audioCodec", "Dolby Atmos (declared), Dolby Digital Plus (E-AC-3)"}}},
        {"Atmos from the stream",
         [](Snapshot& s) {
             // Declared codes and stream evidence differ here. The evidence wins: the declared
             // ec-3 is not listed beside it, and the wording changes from "declared", as in the
             // case above, to "stream metadata".
             s.audioCodecTypes = {"ec-3"};
             s.audioFormat = StreamPlayerAudioFormatEvidence{{"ec+3"}};
         },
         {{"audioCodec", "Dolby Atmos (stream metadata)"}}},
        {"audio codes", [](Snapshot& s) { s.audioCodecTypes = {"mp4a", "aacl", "alac", "flac", "lpcm", "ac-3"}; },
         {{"audioCodec", "AAC, Dolby Digital (AC-3), Apple Lossless, FLAC, PCM"}}},
        {"Dolby Vision in the stream over a declared SDR variant",
         [&](Snapshot& s) {
             // The rows draw on different sources. Codec and range come from the stream evidence,
             // so the declared SDR gives way to Dolby Vision, while size, frame rate and bitrate
             // still come from the variant.
             s.variant = StatsTest::variant(3840, 2160, 24, 16000000, {"hvc1"}, StreamPlayerStatsVariant::VideoRange::sdr);
             s.videoFormat = StreamPlayerVideoFormatEvidence{{"hvc1"}, StreamPlayerStatsVariant::VideoRange::pq, profile81};
         },
         {{"streamRange", "Dolby Vision (stream metadata)"},
          {"videoCodec", "HEVC (hvc1)"},
          {"variant", "3840 × 2160 · 24 fps · 16 Mbps"}}},
        {"track format without a variant",
         [](Snapshot& s) {
             // Stream evidence is enough for the codec and range rows, but it does not fill in the
             // variant row, which keeps its placeholder.
             s.videoFormat = StreamPlayerVideoFormatEvidence{{"avc1"}, StreamPlayerStatsVariant::VideoRange::sdr, {}};
         },
         {{"videoCodec", "H.264 (avc1)"}, {"streamRange", "SDR (reported)"}, {"variant", "Not reported"}}},
        {"declared variant only",
         [](Snapshot& s) {
             // Without stream evidence the declared data decides. The dvh1 code takes precedence
             // over the PQ range, so the row names Dolby Vision and not plain HDR.
             s.variant = StatsTest::variant(1280, 720, {}, {}, {"dvh1"}, StreamPlayerStatsVariant::VideoRange::pq);
         },
         {{"videoCodec", "Dolby Vision (dvh1)"}, {"streamRange", "Dolby Vision (declared)"}}},
        {"presented size and state",
         [](Snapshot& s) {
             s.presentationSize = {1920, 800};
             s.playbackState = Snapshot::PlaybackState::waiting;
         },
         {{"presentationSize", "1920 × 800"}, {"playbackState", "Waiting"}}},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case keeps the fields set by one case from leaking into the
        // next.
        Snapshot snapshot;
        c.change(snapshot);
        const auto rows = snapshot.primaryRows(en);
        const auto values = valuesByID(rows);
        for (const auto& [id, value] : c.expected) {
            if (value == "-") {
                EXPECT_FALSE(values.contains(id)) << c.label << ": " << id;
            } else {
                // The marker stands in for a missing row, because at() would throw on an absent id
                // and end the test before the remaining cases had run.
                EXPECT_EQ(values.contains(id) ? values.at(id) : "(none)", value) << c.label << ": " << id;
            }
        }
    }
}

TEST(StreamPlayerStatsSnapshotRows, EveryAudioCodecThePlayerNamesHasItsName)
{
    // The codec names the player gives for what ffmpeg here makes, as the driver hands them on.
    const std::pair<const char*, const char*> cases[] = {
        {"aac", "AAC"},   {"ac3", "Dolby Digital (AC-3)"}, {"eac3", "Dolby Digital Plus (E-AC-3)"},
        {"opus", "Opus"}, {"flac", "FLAC"},                {"mp3", "MP3"},
        {"alac", "Apple Lossless"}, {"pcm_s16le", "PCM"},  {"pcm_f32le", "PCM"},
    };
    for (const auto& [playerName, expected] : cases) {
        Snapshot snapshot;
        // Follows a name through the whole chain: player name to identifier, identifier to
        // four-character code, code to display name. Both PCM sample formats, pcm_s16le and
        // pcm_f32le, must end up as plain PCM.
        snapshot.audioCodecTypes = {
            StreamPlayerCodecIdentifier::fourCC(StreamPlayerCodecIdentifier::ofPlayerCodecName(playerName))};
        const auto values = valuesByID(snapshot.primaryRows(en));
        EXPECT_EQ(values.contains("audioCodec") ? values.at("audioCodec") : "(none)", expected) << playerName;
    }
    // A video name goes through the same two conversions; it is checked at the code, since the
    // audio row would not show it.
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(StreamPlayerCodecIdentifier::ofPlayerCodecName("h264")), "avc1");
}

TEST(StreamPlayerStatsSnapshotRows, ThermalAndPowerRowsComeLastWithTheirLabels)
{
    Snapshot snapshot;
    snapshot.thermalState = Snapshot::ThermalState::fair;
    snapshot.lowPowerMode = true;
    const auto rows = snapshot.primaryRows(en);
    // Thirteen fixed rows plus the two optional ones. This has to stop the test on failure,
    // because the next lines index positions 13 and 14.
    ASSERT_EQ(rows.size(), 15U);
    EXPECT_EQ(rows[13], (StreamPlayerStatsRow{"thermalState", "Thermal state", "Fair"}));
    EXPECT_EQ(rows[14], (StreamPlayerStatsRow{"lowPowerMode", "Low Power Mode", "On"}));
}

// Display names are trimmed, limited to 120 characters as a reader counts them, and dropped when
// nothing visible is left. Counting bytes or code points instead could cut an accent or a joined
// emoji in two.
TEST(StreamPlayerStatsSnapshotRows, DisplayNamesKeepWholeCharacters)
{
    const std::string accented = "e\u0301"; // e + combining acute: one character, three bytes
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character, 18 bytes
    struct Case {
        std::string name;
        std::optional<std::string> shown;
    } const cases[] = {
        {std::string(200, 'a'), std::string(120, 'a')},
        {"  Director's commentary\n", "Director's commentary"},
        {"\u00A0\u2003", std::nullopt},
        {"", std::nullopt},
        {[&] {
             std::string s;
             // 130 characters of three bytes each make 390 bytes; the expected text keeps the
             // first 120 characters, which is 360 bytes. In the case after it, 119 letters plus
             // one family fill the limit exactly, so the second family is dropped as a whole.
             for (int i = 0; i < 130; ++i) s += accented;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 120; ++i) s += accented;
             return s;
         }()},
        {std::string(119, 'x') + family + family, std::string(119, 'x') + family},
        {family, family},
    };
    for (const Case& c : cases) {
        // Prints the byte length on failure, which tells the long cases apart without dumping
        // their text.
        EXPECT_EQ(Snapshot::displayName(c.name), c.shown) << c.name.size();
    }
    EXPECT_EQ(Snapshot::displayName(std::nullopt), std::nullopt);
}

// Raw strings must match exactly: the snake_case spelling parses, while the enumerator's own
// spelling or another letter case gives no value. There is no fallback to an unknown member.
TEST(StreamPlayerStatsSnapshotRows, RawValuesParseExactly)
{
    EXPECT_EQ(fromRawValue<Snapshot::AudioRouteType>("line_out"), Snapshot::AudioRouteType::lineOut);
    EXPECT_EQ(fromRawValue<Snapshot::AudioRouteType>("lineOut"), std::nullopt);
    EXPECT_EQ(fromRawValue<Snapshot::FirstFrameTiming>("already_ready"), Snapshot::FirstFrameTiming::alreadyReady);
    EXPECT_EQ(fromRawValue<Snapshot::ThermalState>("Nominal"), std::nullopt);
    EXPECT_EQ(fromRawValue<StreamPlayerPlaybackWaitingReason>("noItem"), std::nullopt);
    EXPECT_EQ(fromRawValue<StreamPlayerPlaybackWaitingReason>("no_item"), StreamPlayerPlaybackWaitingReason::noItem);
    EXPECT_EQ(fromRawValue<StreamPlayerNetworkContext>("wifi"), StreamPlayerNetworkContext::wifi);
    EXPECT_EQ(fromRawValue<StreamPlayerNetworkContext>("Wifi"), std::nullopt);
    // Runs over the full set of values, so an enumerator whose raw string is missing or shared
    // with another one fails the round trip.
    for (const auto value : allCases<Snapshot::RecoveryResult>()) {
        EXPECT_EQ(fromRawValue<Snapshot::RecoveryResult>(rawValue(value)), value);
    }
}

} // namespace StatsSnapshotRowsTests
} // namespace Vantrel
