// The driver's Audio and Subtitles rows without mpv: made from tracks as mpv lists them, the
// master's media playlists and the stream's subtitle renditions on offer; a remembered choice
// matched in them, what a choice reads as, and the variant a quality cap plays. Every track here
// has a title, or neither title nor language, so no row's name depends on the machine's locale.

#include "platform/playback/PlayerTrackRows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Vantrel::TrackRowTests {
namespace {

// Title and language are left out by default, so a case spells out only what its rows depend on;
// the remaining fields keep MpvTrack's own defaults.
MpvTrack track(const char* type, std::int64_t id, std::optional<std::string> title = std::nullopt,
               std::optional<std::string> language = std::nullopt)
{
    MpvTrack made;
    made.type = type;
    made.id = id;
    made.title = std::move(title);
    made.language = std::move(language);
    return made;
}

// The default size of 0 by 0 is for cases where only the id and the place in the list matter; the
// cap test gives real sizes.
MpvTrack video(std::int64_t id, std::int64_t width = 0, std::int64_t height = 0)
{
    MpvTrack made = track("video", id);
    made.width = width;
    made.height = height;
    return made;
}

// The external flag is what keeps this track out of the subtitle rows, even though it has a title
// like the tracks that are listed.
MpvTrack addedSubtitle(std::int64_t id)
{
    MpvTrack made = track("sub", id, "Added");
    made.external = true;
    return made;
}

// The fields are filled by position, so the order here must stay that of PlaylistMediaEntry. A
// sound gives its group in the fifth field and a variant names its group in the last one; equal
// strings tie the two together.
PlaylistMediaEntry sound(const char* name, const char* language, const char* group)
{
    return {PlaylistMediaEntry::Kind::audioRendition, name, language, std::nullopt, group, false, std::nullopt};
}

PlaylistMediaEntry variant(const char* audioGroup)
{
    return {PlaylistMediaEntry::Kind::variant, "", std::nullopt, std::nullopt, "", false, audioGroup};
}

struct RowsCase {
    const char* label;
    std::vector<MpvTrack> tracks;
    std::vector<PlaylistMediaEntry> master;
    // An mpv track id, or 0 for no choice, in which case the first video counts as the playing
    // one.
    std::int64_t chosenVideo;
    std::vector<OfferedSubtitle> offered;
    /// Each audio row as "<mpv id> <title> <language or ->", and each subtitle row likewise (a
    /// rendition's as "r<place>").
    std::vector<std::string> audio;
    std::vector<std::string> subtitles;
};

// GoogleTest finds this by argument-dependent lookup and prints the label of a failing case
// instead of the struct's raw bytes.
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.label; }

std::string described(std::string id, const MacPlaybackTrack& row)
{
    return id + " " + row.title + " " + row.language.value_or("-");
}

class TrackRows : public testing::TestWithParam<RowsCase> {};

TEST_P(TrackRows, AreTheTracksOfThePlayingVariantNamedAsTheMasterNamesThem)
{
    const RowsCase& c = GetParam();
    const PlayerTrackRows rows = trackRowsOf(c.tracks, c.master, c.chosenVideo, c.offered);
    std::vector<std::string> audio;
    for (std::size_t row = 0; row < rows.audio.size(); ++row) {
        // Row ids count from 0 in row order and are independent of mpv's ids: where mpv's track 2
        // is the sole audio row, its id is still "audio:0".
        EXPECT_EQ(rows.audio[row].id, "audio:" + std::to_string(row));
        audio.push_back(described(std::to_string(rows.audioIDs[row]), rows.audio[row]));
    }
    std::vector<std::string> subtitles;
    for (std::size_t row = 0; row < rows.subtitles.size(); ++row) {
        EXPECT_EQ(rows.subtitles[row].id, "subtitle:" + std::to_string(row));
        const auto rendition = rows.subtitleRenditions[row];
        // A subtitle row stands for exactly one of two things: a track mpv already has, with a
        // nonzero id, or a rendition on offer, with id 0 and a place.
        EXPECT_EQ(rows.subtitleIDs[row] == 0, rendition.has_value());
        const std::string stands = rendition ? "r" + std::to_string(*rendition) : std::to_string(rows.subtitleIDs[row]);
        subtitles.push_back(described(stands, rows.subtitles[row]));
    }
    // Whole vectors are compared, so a missing, extra or reordered row fails as surely as a
    // misnamed one.
    EXPECT_EQ(audio, c.audio);
    EXPECT_EQ(subtitles, c.subtitles);
}

// In the sound group case the chosen video 2 lines up with the master's second variant, whose
// group "b" holds just Deutsch, so mpv's track 2 is the one row. In the last case two tracks face
// three master entries, so the row keeps "Second" and "fr" from mpv.
const RowsCase rowCases[] = {
    {"AFilesOwnTracksThenTheStreamsRenditionsButNoAddedFile",
     {video(1), track("audio", 1, "Main", "en"), track("audio", 2), track("sub", 1, "Forced", "fr"), addedSubtitle(2)},
     {},
     0,
     {{3, "English CC", "en"}},
     {"1 Main en", "2 Track 2 -"},
     {"1 Forced fr", "r3 English CC en"}},
    {"SoundMuxedIntoEachVariantIsListedOnceFromThePlayingOne",
     {video(1), track("audio", 1, "Low", "en"), video(2), track("audio", 2, "High", "en")},
     {},
     2,
     {},
     {"2 High en"},
     {}},
    {"WithNoVideoChosenTheFirstVariantPlays",
     {video(1), track("audio", 1, "Low", "en"), video(2), track("audio", 2, "High", "en")},
     {},
     0,
     {},
     {"1 Low en"},
     {}},
    // mpv lists a rendition by its language alone: the master's NAME names the row.
    {"RenditionsOfOneLanguageReadByTheirNames",
     {track("audio", 1, std::nullopt, "en"), track("audio", 2, std::nullopt, "en"), video(1)},
     {sound("English", "en", "aud"), sound("English - Commentary", "en", "aud"), variant("aud")},
     0,
     {},
     {"1 English en", "2 English - Commentary en"},
     {}},
    {"OnlyThePlayingEntrysSoundGroupIsOffered",
     {track("audio", 1, std::nullopt, "en"), video(1), track("audio", 2, std::nullopt, "de"), video(2)},
     {sound("English", "en", "a"), variant("a"), sound("Deutsch", "de", "b"), variant("b")},
     2,
     {},
     {"2 Deutsch de"},
     {}},
    // A list that does not line up with the master (a rendition's playlist failed) reads as mpv
    // lists it.
    {"AListThatDoesNotLineUpKeepsMpvsNames",
     {track("audio", 1, "Second", "fr"), video(1)},
     {sound("English", "en", "aud"), sound("French", "fr", "aud"), variant("aud")},
     0,
     {},
     {"1 Second fr"},
     {}},
};

// The label becomes part of the test's name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(PlayerTrackRows, TrackRows, testing::ValuesIn(rowCases),
                         [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.label); });

TEST(PlayerTrackRows, ARememberedChoiceMatchesByTitleAndLanguageElseByLanguage)
{
    const std::vector<MacPlaybackTrack> rows{
        {"audio:0", "English", "en"}, {"audio:1", "Commentary", "en"}, {"audio:2", "Deutsch", "de"}};
    struct Match {
        MacPlaybackTrack remembered;
        std::optional<std::size_t> row;
    };
    // No row has the id "audio:9", so a match cannot come from the id. "Director" in "en" fits no
    // title and falls back to the first English row, 0. "Deutsch" without a language matches
    // nothing, as a title alone is not enough.
    const Match matches[] = {
        {{"audio:9", "Commentary", "en"}, 1},
        {{"audio:9", "Director", "en"}, 0},
        {{"audio:9", "Deutsch", std::nullopt}, std::nullopt},
        {{"audio:9", "Français", "fr"}, std::nullopt},
    };
    for (const Match& match : matches) {
        EXPECT_EQ(matchTrack(match.remembered, rows), match.row) << match.remembered.title;
    }
}

TEST(PlayerTrackRows, AChoiceReadsAsItsRowsAndNoSubtitleAsOff)
{
    const std::vector<MpvTrack> tracks{video(1), track("audio", 1, "Main", "en"), track("sub", 4, "Signs", "en")};
    // The track with mpv id 4 becomes subtitle row 0 and the rendition row 1. The rendition's
    // place is 0, a valid place, so its absence has to be told by an empty optional and not by
    // zero.
    const PlayerTrackRows rows = trackRowsOf(tracks, {}, 0, {{0, "English", "en"}});
    const auto rendition = rows.selection(1, 0, 0);
    EXPECT_EQ(rendition.audio, rows.audio[0]);
    EXPECT_EQ(rendition.subtitle, rows.subtitles[1]);
    EXPECT_FALSE(rendition.subtitlesAreOff);
    EXPECT_EQ(rows.selection(1, 4, std::nullopt).subtitle, rows.subtitles[0]);
    // No audio row has mpv id 7, so no audio is reported; subtitle id 0 without a rendition reads
    // as off because subtitle rows exist.
    const auto none = rows.selection(7, 0, std::nullopt);
    EXPECT_FALSE(none.audio);
    EXPECT_FALSE(none.subtitle);
    EXPECT_TRUE(none.subtitlesAreOff);
    EXPECT_FALSE(PlayerTrackRows{}.selection(0, 0, std::nullopt).subtitlesAreOff) << "no rows: nothing to be off";
}

TEST(PlayerTrackRows, ACapPlaysTheLargestVariantWithinIt)
{
    // The largest size sits in the middle of the list, so picking by position would fail. A cap of
    // 1280 by 720 includes a variant of exactly that size, and one below the smallest variant
    // gives null, not the nearest fit.
    const std::vector<MpvTrack> tracks{video(1, 640, 360), video(2, 1920, 1080), video(3, 1280, 720)};
    EXPECT_EQ(videoWithinCap(tracks, std::nullopt)->id, 2);
    EXPECT_EQ(videoWithinCap(tracks, MacPlaybackQuality{1280, 720})->id, 3);
    EXPECT_EQ(videoWithinCap(tracks, MacPlaybackQuality{320, 180}), nullptr);
}

TEST(PlayerTrackRows, AVideoMpvGaveUpIsSelectedAgainAsThePlayingOne)
{
    // A selected video means a picture is playing, so nothing counts as dropped even when the
    // chosen id, 1, is not the selected one, 2.
    MpvTrack selected = video(2);
    selected.selected = true;
    EXPECT_EQ(droppedVideoID({video(1), video(2)}, 2), 2) << "the chosen variant";
    EXPECT_EQ(droppedVideoID({track("audio", 1), video(4)}, 0), 4) << "none chosen: mpv's first";
    EXPECT_EQ(droppedVideoID({video(1), selected}, 1), std::nullopt) << "a picture still plays";
    EXPECT_EQ(droppedVideoID({track("audio", 1)}, 0), std::nullopt) << "sound alone";
}

} // namespace
} // namespace Vantrel::TrackRowTests
