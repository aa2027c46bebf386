// Which of the tracks mpv lists for a stream are the master's sound renditions, by FFmpeg's
// order of the master's playlists: the layouts seen with a real mpv and FFmpeg 5.1 (and the
// lists they give when a rendition's playlist cannot be opened).

#include "platform/playback/StreamSoundRenditions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
namespace {

using Kind = PlaylistMediaEntry::Kind;

// The default group is the one `variant` names by default, so a layout with a single group need
// not spell it out.
PlaylistMediaEntry sound(const char* name, std::optional<std::string> language, const char* group = "aud")
{
    return {Kind::audioRendition, name, std::move(language), std::nullopt, group, false, std::nullopt};
}

// Passing no group makes a stream entry that carries its own sound. In the layouts such an entry
// lists a video track and an audio track, while one with a group lists just its video.
PlaylistMediaEntry variant(std::optional<std::string> audioGroup = "aud")
{
    return {Kind::variant, "", std::nullopt, std::nullopt, "", false, std::move(audioGroup)};
}

StreamListedTrack audio(std::optional<std::string> language = std::nullopt)
{
    return {StreamListedTrack::Kind::audio, std::move(language)};
}

const StreamListedTrack video{StreamListedTrack::Kind::video, std::nullopt};
// The expected value for any track without a place in the master: video, a stream entry's own
// sound, and the tracks of a layout that cannot be matched with certainty.
constexpr std::optional<std::size_t> muxed = std::nullopt;

// `renditions` runs parallel to `tracks`, one element for each. Its numbers index the whole of
// `media`, stream entries included: with A1, A2, a variant, B1 and B2, the track of B1 is 3 and
// not 2.
struct LayoutCase {
    const char* label;
    std::vector<PlaylistMediaEntry> media;
    std::vector<StreamListedTrack> tracks;
    /// Each track's place in `media`.
    std::vector<std::optional<std::size_t>> renditions;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.label; }

// The entry is taken by value, so the change stays in this copy. A track of such a rendition lists
// both languages, as in "en,fr".
PlaylistMediaEntry withAssociated(PlaylistMediaEntry entry, const char* associated)
{
    entry.associatedLanguage = associated;
    return entry;
}

// Where the tracks line up with the master, each rendition's track gets its index. Two stream
// entries with their own sound take four tracks, so the commentary is the fifth track and has
// index 2. A rendition without a language accepts what its track reports, here "eng". Where a
// rendition is missing, the whole layout gets no places, even for tracks whose language would fit:
// one "en" track for two "en" renditions could be either, and a wrong name would be worse than
// none.
const LayoutCase layouts[] = {
    {"TwoOfOneLanguageAndARegionalOne",
     {sound("English", "en"), sound("English - Commentary", "en"), sound("Francais (Canada)", "fr-CA"), variant()},
     {audio("en"), audio("en"), audio("fr-CA"), video},
     {0, 1, 2, muxed}},
    {"ARenditionWithoutLanguageKeepsWhatItsMediaSays",
     {sound("English", "en"), sound("Director", std::nullopt), variant()},
     {audio("en"), audio("eng"), video},
     {0, 1, muxed}},
    {"AssociatedLanguageFollowsTheLanguage",
     {withAssociated(sound("Bilingual", "en"), "fr"), variant()},
     {audio("en,fr"), video},
     {0, muxed}},
    {"TwoGroupsEachBeforeItsStreamEntry",
     {sound("A1", "en", "a"), sound("A2", std::nullopt, "a"), variant("a"), sound("B1", "en", "b"), sound("B2", "fr", "b"),
      variant("b")},
     {audio("en"), audio(), video, audio("en"), audio("fr"), video},
     {0, 1, muxed, 3, 4, muxed}},
    {"RenditionsAfterTheStreamEntries",
     {variant(), variant(), sound("English", "en"), sound("German", "de")},
     {video, video, audio("en"), audio("de")},
     {muxed, muxed, 2, 3}},
    {"StreamEntriesWithSoundOfTheirOwnBeforeARendition",
     {variant(std::nullopt), variant(std::nullopt), sound("Commentary", "en")},
     {video, audio("en"), video, audio("en"), audio("en")},
     {muxed, muxed, muxed, muxed, 2}},
    {"AStreamEntryWithSoundOfItsOwnBetweenRenditions",
     {sound("English", "en"), variant(std::nullopt), sound("French", "fr")},
     {audio("en"), video, audio("en"), audio("fr")},
     {0, muxed, muxed, 2}},
    // A rendition whose playlist could not be opened adds no stream: those after it move up.
    {"AFailedRenditionBeforeAStreamEntry",
     {sound("A1", "en", "a"), sound("A2", std::nullopt, "a"), variant("a"), sound("B1", "en", "b"), sound("B2", "fr", "b"),
      variant("b")},
     {audio("en"), video, audio("en"), audio("fr"), video},
     {muxed, muxed, muxed, muxed, muxed}},
    {"AFailedRenditionOfTheSameLanguage",
     {sound("English", "en"), sound("English - Commentary", "en"), variant()},
     {audio("en"), video},
     {muxed, muxed}},
    {"AFailedRenditionWhoseNextHasAnotherLanguage",
     {sound("English", "en"), sound("French", "fr"), sound("German", "de"), variant()},
     {audio("fr"), audio("de"), video},
     {muxed, muxed, muxed}},
    {"AFailedLastRendition",
     {variant(), sound("English", "en"), sound("French", "fr")},
     {video, audio("en")},
     {muxed, muxed}},
    {"NoMaster", {}, {video, audio("en")}, {muxed, muxed}},
};

class SoundRenditionLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SoundRenditionLayout, NamesEachTrackOfARenditionAndNoOtherTrack)
{
    const LayoutCase& c = GetParam();
    // The vectors are compared whole, so a result with too few or too many elements fails as well
    // as one with a wrong index.
    EXPECT_EQ(soundRenditionsOfTracks(c.tracks, c.media), c.renditions);
}

// GoogleTest allows letters, digits and underscores in these names, so a new label has to keep to
// them and differ from the others.
INSTANTIATE_TEST_SUITE_P(StreamSoundRenditions, SoundRenditionLayout, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vantrel
