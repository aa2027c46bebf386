// The stream choice of a season download: the default choice of one option set, the season-wide
// option set merged from the episodes' sets, and one matching choice per episode.

#include "client/presentation/detail/SeasonDownloadTrackChoice.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/account_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace SeasonDownloadTrackChoiceTests {

using namespace SeasonDownloadTrackChoice;
using Text = std::optional<std::string>;

// Takes the height before the label, the reverse of the order in which DownloadVideoOption is
// filled. Cases about height alone leave the label at "Video", so the label text cannot decide
// them.
DownloadVideoOption video(std::string id, std::optional<std::int64_t> height, std::string label = "Video",
                          Text range = std::nullopt, std::optional<std::int64_t> bytes = std::nullopt)
{
    // The empty braces are the source tags. A test that needs tags sets them on the returned
    // option afterwards, as the key test does.
    return DownloadVideoOption{std::move(id), std::move(label), height, std::move(range), {}, bytes};
}

// Atmos has three states here: absent, false and true. The key and the score tell absent from
// false, so a case without Atmos must decide which of the two it passes.
DownloadAudioOption audio(std::string id, Text language, std::string label, Text codec = std::nullopt,
                          Text channels = std::nullopt, std::optional<bool> atmos = std::nullopt)
{
    return DownloadAudioOption{std::move(id), std::move(language), std::move(label), std::move(codec),
                               std::move(channels), atmos};
}

DownloadSubtitleOption subtitle(std::string id, Text language, std::string label, Text format = std::nullopt)
{
    return DownloadSubtitleOption{std::move(id), std::move(language), std::move(label), std::move(format)};
}

// The asset stays default-constructed, and the season test hands its own asset over separately.
// Without the last argument the defaults hold an empty video id and empty lists, so the set
// prefers none of its options.
DownloadOptionSet optionSet(std::vector<DownloadVideoOption> videos, std::vector<DownloadAudioOption> audios,
                            std::vector<DownloadSubtitleOption> subtitles, DownloadSelection defaults = {})
{
    return DownloadOptionSet{MediaDownloadAsset(), std::move(videos), std::move(audios), std::move(subtitles),
                             std::move(defaults)};
}

/// The validation text the call throws, or "" when it returns.
std::string thrownText(const std::function<void()>& call)
{
    // Catches AppError alone. An exception of another type leaves the helper and fails the test
    // instead of passing for a validation text.
    try {
        call();
    } catch (const Architecture::AppError& error) {
        // The description puts the kind of error in front, which is why the expected texts begin
        // with "Validation error: ".
        return error.description();
    }
    return "";
}

// A key is one string with a bar between its fields. Merging and matching both compare these
// strings, so the full texts here pin the order and number of the fields.
TEST(SeasonDownloadTrackChoiceTest, KeysCompareTrimmedLowerCasedTexts)
{
    DownloadVideoOption hdr = video("v", 1080, "1080p HDR", std::string("HDR10"));
    // " IMAX " loses its blanks and its capitals, and a comma joins the tags in their given order,
    // which gives "remux,imax" as the last field.
    hdr.sourceTags = {"Remux", " IMAX "};
    EXPECT_EQ(videoPreferenceKey(hdr), "1080|1080p hdr|hdr10|remux,imax");
    // No height, a label of one blank, no range and no tags make four empty fields, hence three
    // bars. The bars stay, so a value cannot slide into the place of a missing one.
    EXPECT_EQ(videoPreferenceKey(video("v", std::nullopt, " ")), "|||");
    // The bar at the end stands before an empty Atmos field, because this option says nothing
    // about Atmos.
    EXPECT_EQ(audioPreferenceKey(audio("a", std::string("EN"), "English", std::string("EAC3"), std::string("5.1"))),
              "en|english|eac3|5.1|");
    // Atmos is false here and is written out. The same option with Atmos absent would give
    // "|x|||", a different key.
    EXPECT_EQ(audioPreferenceKey(audio("a", std::nullopt, "x", std::nullopt, std::nullopt, false)), "|x|||false");
    EXPECT_EQ(subtitlePreferenceKey(subtitle("s", std::string(" De\n"), "Deutsch", std::string("SRT"))),
              "de|deutsch|srt");
}

// Video, audio and subtitles fall back separately, so one unknown id does not discard the rest of
// the defaults. For the audio ids a, x, b, c, d the unknown x goes first and the cut to three then
// leaves a, b, c; cutting first would leave just a and b.
TEST(SeasonDownloadTrackChoiceTest, TheDefaultChoiceKeepsTheSetsOwnOptionsAndFallsToTheFirst)
{
    const std::vector<DownloadVideoOption> videos{video("v1", 720), video("v2", 1080)};
    // Four tracks, one more than a choice may hold, so that the cut to three shows.
    const std::vector<DownloadAudioOption> audios{audio("a", {}, "A"), audio("b", {}, "B"), audio("c", {}, "C"),
                                                  audio("d", {}, "D")};
    const std::vector<DownloadSubtitleOption> subtitles{subtitle("s1", {}, "1"), subtitle("s2", {}, "2"),
                                                        subtitle("s3", {}, "3")};
    // An empty error marks a case that must succeed. Where an error is given, expected stays empty
    // and is not compared.
    const struct {
        const char* name;
        DownloadOptionSet set;
        DownloadSelection expected;
        const char* error;
    } cases[] = {
        {"the defaults as they stand", optionSet(videos, audios, subtitles, {"v2", {"b"}, {"s2"}}),
         {"v2", {"b"}, {"s2"}}, ""},
        {"an unknown video falls to the first; unknown audio is dropped and the rest cut to 3",
         optionSet(videos, audios, subtitles, {"vx", {"a", "x", "b", "c", "d"}, {}}),
         {"v1", {"a", "b", "c"}, {"s1", "s2", "s3"}}, ""},
        {"no known audio takes the first; unknown subtitles take all",
         optionSet(videos, audios, subtitles, {"v1", {"x"}, {"y"}}), {"v1", {"a"}, {"s1", "s2", "s3"}}, ""},
        {"no video options", optionSet({}, audios, {}), {}, "Validation error: No video options available"},
        {"an empty video id", optionSet({video("", 720)}, audios, {}), {},
         "Validation error: No video options available"},
        {"no audio options", optionSet(videos, {}, {}), {}, "Validation error: Select at least one audio track."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the lambda because thrownText hands back the error text alone; the choice
        // itself comes out through the capture.
        DownloadSelection chosen;
        EXPECT_EQ(thrownText([&] { chosen = defaultDownloadSelection(c.set); }), c.error);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(chosen, c.expected);
        }
    }
}

// A later step counts when the earlier ones find nothing. "x" shares height and range, yet "k"
// wins from second place because its key is equal once trimmed and lower-cased. Against 1080, 720
// is 360 away and 2160 is 1080 away, so 720 wins; 900 and 1260 are both 180 away, so the order in
// the list decides.
TEST(SeasonDownloadTrackChoiceTest, VideoMatchesByKeyThenHeightAndRangeThenTheNearestHeight)
{
    // Its key is "1080|1080p|hdr10|". A case that is not about the equal key must differ from it
    // in at least one field, or the first step would already settle it.
    const DownloadVideoOption preferred = video("p", 1080, "1080p", std::string("HDR10"));
    const struct {
        const char* name;
        DownloadVideoOption preferred;
        std::vector<DownloadVideoOption> options;
        Text chosen;
    } cases[] = {
        {"an equal key", preferred, {video("x", 1080, "Other", std::string("HDR10")), video("k", 1080, " 1080P ", std::string("hdr10"))},
         std::string("k")},
        {"same height, the equal range", preferred,
         {video("sdr", 1080, "A", std::string("SDR")), video("hdr", 1080, "B", std::string("hdr10 "))}, std::string("hdr")},
        {"same height, no equal range", preferred, {video("sdr", 1080, "A", std::string("SDR"))}, std::string("sdr")},
        {"720 and 2160 give 720", preferred, {video("720", 720), video("2160", 2160)}, std::string("720")},
        {"900 and 1260 give the earlier", preferred, {video("900", 900), video("1260", 1260)}, std::string("900")},
        {"no heights", preferred, {video("a", std::nullopt), video("b", std::nullopt)}, std::nullopt},
        {"no height: an equal label only", video("p", std::nullopt, "Web"),
         {video("a", 1080, "Other"), video("b", 720, " web")}, std::string("b")},
        {"no height and no equal label", video("p", std::nullopt, "Web"), {video("a", 1080, "Other")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DownloadVideoOption* found = matchingVideoOption(c.preferred, c.options);
        // No match comes back as a null pointer, so the id is read only after the test. It happens
        // when a wanted height meets options without heights, or when a preference without height
        // finds no equal label.
        EXPECT_EQ(found ? Text(found->id) : std::nullopt, c.chosen);
    }
}

// Language decides who is a candidate, and the score only ranks the candidates. The option "codec"
// agrees on codec, channels and absent Atmos and still loses to one that agrees on the label
// alone, so the label must outweigh those three together.
TEST(SeasonDownloadTrackChoiceTest, AudioAndSubtitlesMatchWithinOneLanguageByScore)
{
    const DownloadAudioOption english51 = audio("p", std::string("en"), "English", std::string("eac3"), std::string("5.1"));
    const struct {
        const char* name;
        DownloadAudioOption preferred;
        std::vector<DownloadAudioOption> options;
        // Ids that are already given away. They keep two preferred tracks from ending on the same
        // option of an episode.
        std::set<std::string> taken;
        Text chosen;
    } audioCases[] = {
        {"an equal key", english51,
         {audio("other", std::string("en"), "English", std::string("aac")), audio("same", std::string("EN"), "english ", std::string("EAC3"), std::string("5.1"))},
         {}, std::string("same")},
        {"the label beats codec, channels and Atmos", english51,
         {audio("codec", std::string("en"), "Commentary", std::string("eac3"), std::string("5.1")),
          audio("label", std::string("en"), "English", std::string("aac"), std::string("2.0"), true)},
         {}, std::string("label")},
        {"Atmos absent against false earns nothing", audio("p", std::string("en"), "X"),
         {audio("false", std::string("en"), "Y", std::nullopt, std::nullopt, false), audio("absent", std::string("en"), "Z")},
         {}, std::string("absent")},
        {"other languages are no candidates", english51, {audio("de", std::string("de"), "English")}, {}, std::nullopt},
        {"a taken option is skipped", english51, {audio("only", std::string("en"), "English")}, {"only"}, std::nullopt},
        {"blank language: the label chooses", audio("p", std::string(" "), "Original"),
         {audio("fr", std::string("fr"), "Original"), audio("x", std::string("fr"), "Other")}, {}, std::string("fr")},
        {"blank language and label: only the key", audio("p", std::nullopt, " "),
         {audio("x", std::nullopt, "Original")}, {}, std::nullopt},
        {"a sole candidate with score 0", audio("p", std::string("en"), "A", std::string("x"), std::string("y"), true),
         {audio("c", std::string("en"), "B")}, {}, std::string("c")},
    };
    // The sole candidate "c" shares nothing but the language and is still chosen, so a score of 0
    // is no refusal. With a blank language the label must be equal, and with both blank only an
    // equal key counts: "||||" is not "|original|||".
    for (const auto& c : audioCases) {
        SCOPED_TRACE(c.name);
        const DownloadAudioOption* found = matchingAudioOption(c.preferred, c.options, c.taken);
        EXPECT_EQ(found ? Text(found->id) : std::nullopt, c.chosen);
    }
    // Subtitles: label 4, format 2; the earlier on a tie.
    const std::vector<DownloadSubtitleOption> subtitles{subtitle("srt", std::string("de"), "Forced", std::string("srt")),
                                                        subtitle("label", std::string("de"), "Deutsch", std::string("vtt")),
                                                        subtitle("tie", std::string("de"), "Deutsch", std::string("ass"))};
    // "srt" earns 2 for its format, while "label" and "tie" earn 4 each for the label. The earlier
    // of the two wins, although "srt" stands before both.
    const DownloadSubtitleOption* found =
        matchingSubtitleOption(subtitle("p", std::string("DE"), "deutsch", std::string("srt")), subtitles, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "label");
}

TEST(SeasonDownloadTrackChoiceTest, TheSeasonSetMergesByKeyAndCarriesTheFirstEpisodesDefaults)
{
    const auto upper = [](unsigned char last) { return AccountTesting::uuidOf(last); };
    // Both episodes offer 1080p video and English audio and subtitles under ids of their own, with
    // sizes 900 and 950 and the audio labels "English" and "english ". Neither id nor size is part
    // of a key, so these pairs must merge.
    const std::vector<SeasonEpisodeDownloadOptions> episodes{
        {upper(1), optionSet({video("e1-1080", 1080, "1080p", {}, 900), video("e1-720", 720, "720p", {}, 400)},
                             {audio("e1-en", std::string("en"), "English"), audio("e1-de", std::string("de"), "Deutsch")},
                             {subtitle("e1-en", std::string("en"), "English")}, {"e1-720", {"e1-de"}, {}})},
        {upper(2), optionSet({video("e2-1080", 1080, "1080p", {}, 950), video("e2-2160", 2160, "2160p", {}, 2000)},
                             {audio("e2-en", std::string("en"), "english "), audio("e2-fr", std::string("fr"), "Français")},
                             {subtitle("e2-en", std::string("en"), "English")}, {"e2-1080", {"e2-en"}, {}})},
    };
    // Differs from the default-constructed asset of the episodes' sets, so the equality below
    // shows that the merged set takes the asset it is given.
    const MediaDownloadAsset seasonAsset = MediaDownloadAsset::season(upper(9), 2);
    const DownloadOptionSet season = seasonPreferenceOptionSet(seasonAsset, episodes);
    EXPECT_EQ(season.asset, seasonAsset);
    // The new ids count in order of first appearance: 1080p and 720p from the first episode, then
    // 2160p from the second. The option seen first supplies the other fields, so the estimate
    // stays 900 and does not become 950.
    EXPECT_EQ(season.videoOptions,
              (std::vector<DownloadVideoOption>{video("season-video-0", 1080, "1080p", {}, 900),
                                                video("season-video-1", 720, "720p", {}, 400),
                                                video("season-video-2", 2160, "2160p", {}, 2000)}));
    // The label is compared along with the id to show that the first spelling, "English", is kept
    // and not "english ".
    std::vector<std::string> audioIDs;
    for (const auto& option : season.audioOptions) {
        audioIDs.push_back(option.id + ":" + option.label);
    }
    EXPECT_EQ(audioIDs, (std::vector<std::string>{"season-audio-0:English", "season-audio-1:Deutsch",
                                                  "season-audio-2:Français"}));
    EXPECT_EQ(season.subtitleOptions.size(), 1u);
    // The first episode's defaults, on their merged options; all of its subtitles.
    EXPECT_EQ(season.defaults,
              (DownloadSelection{"season-video-1", {"season-audio-1"}, {"season-subtitle-0"}}));

    // An empty list has no first episode whose defaults could be carried, and the call throws.
    EXPECT_EQ(thrownText([&] { seasonPreferenceOptionSet(seasonAsset, {}); }),
              "Validation error: No episodes available.");
}

TEST(SeasonDownloadTrackChoiceTest, EachEpisodeGetsTheClosestTracksOrItsOwnDefaults)
{
    const auto id = [](unsigned char last) { return AccountTesting::uuidOf(last); };
    // The preferred ids name options of this merged set. What is compared with an episode's
    // options is the option found here, since the episodes use ids of their own.
    const DownloadOptionSet preference =
        optionSet({video("season-video-0", 1080, "1080p")},
                  {audio("season-audio-0", std::string("en"), "English", std::string("eac3"), std::string("5.1")),
                   audio("season-audio-1", std::string("en"), "English", std::string("aac"), std::string("2.0"))},
                  {subtitle("season-subtitle-0", std::string("en"), "English")});
    const std::vector<SeasonEpisodeDownloadOptions> episodes{
        // One English track: the first preferred track takes it, the second finds nothing.
        {id(1), optionSet({video("a-720", 720), video("a-2160", 2160)}, {audio("a-en", std::string("en"), "English")},
                          {subtitle("a-en", std::string("en"), "English")})},
        // Nothing alike: its own default video and audio; subtitles never fall back.
        {id(2), optionSet({video("b-web", std::nullopt, "Web")}, {audio("b-ja", std::string("ja"), "Japanese")},
                          {subtitle("b-ja", std::string("ja"), "Japanese")}, {"b-web", {"b-ja"}, {"b-ja"}})},
    };
    // The audio ids run against the set's order and name one track twice. The first episode must
    // still end up with a single "a-en".
    const DownloadSelection preferred{"season-video-0", {"season-audio-1", "season-audio-0", "season-audio-1"},
                                      {"season-subtitle-0"}};
    const std::vector<SeasonDownloadEpisodeSelection> selections =
        seasonDownloadSelections(episodes, preference, preferred);
    // For the first episode 720 is nearer to 1080 than 2160 is. The second has a video without
    // height under another label and audio in another language, so both come from its own
    // defaults; its default subtitle "b-ja" is left out.
    EXPECT_EQ(selections, (std::vector<SeasonDownloadEpisodeSelection>{
                              {id(1), {"a-720", {"a-en"}, {"a-en"}}},
                              {id(2), {"b-web", {"b-ja"}, {}}},
                          }));

    // The last case puts an episode without video after a good one. The call throws as a whole, so
    // the caller gets no partial list that would skip an episode.
    const struct {
        const char* name;
        std::vector<SeasonEpisodeDownloadOptions> episodes;
        DownloadSelection preferred;
        const char* error;
    } failures[] = {
        {"an unknown preferred video", episodes, {"x", {"season-audio-0"}, {}},
         "Validation error: No video options available"},
        {"no known preferred audio", episodes, {"season-video-0", {"x"}, {}},
         "Validation error: Select at least one audio track."},
        {"an episode without video fails them all",
         {episodes[0], {id(3), optionSet({}, {audio("c", std::nullopt, "C")}, {})}}, preferred,
         "Validation error: No video options available"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownText([&] { seasonDownloadSelections(c.episodes, preference, c.preferred); }), c.error);
    }
    // No episodes is a valid input here and gives an empty list, unlike in
    // seasonPreferenceOptionSet.
    EXPECT_TRUE(seasonDownloadSelections({}, preference, preferred).empty());
}

} // namespace SeasonDownloadTrackChoiceTests
} // namespace Vantrel
