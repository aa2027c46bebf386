// Default track selection and the download selection sheet's model.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/downloads/DownloadDefaultTrackSelector.h"
#include "client/presentation/downloads/DownloadSelectionViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel {
namespace DownloadSelectionModelTests {

// Checks which tracks are chosen before the user touches anything, and how the selection sheet's
// model reacts to toggles. The selector tests call DownloadDefaultTrackSelector directly with
// small hand-built tracks, from language and codec parsing up to the final choice. The model tests
// build a SelectionWorld from a set of offered options, send it actions one at a time, and read
// the model's observable fields, messages and final selection. Sending waits for the action to
// finish, so the next expectation sees its effect.
DownloadAudioOption audioTrack(std::string id, std::optional<std::string> language, std::optional<std::string> codec,
                               std::optional<std::string> channels, std::optional<bool> atmos = std::nullopt)
{
    return DownloadAudioOption{std::move(id), std::move(language), "label", std::move(codec), std::move(channels), atmos};
}

DownloadSubtitleOption subtitleTrack(std::string id, std::optional<std::string> language)
{
    return DownloadSubtitleOption{std::move(id), std::move(language), "label", std::nullopt};
}

// Reduces the chosen track to its id, so a test can compare against plain text, with an empty
// result when nothing was chosen.
std::optional<std::string> chosenAudio(const std::vector<std::string>& languages,
                                       const std::vector<DownloadAudioOption>& options)
{
    const auto chosen = DownloadDefaultTrackSelector(languages).preferredAudioOption(options);
    return chosen ? std::optional(chosen->id) : std::nullopt;
}

TEST(DownloadDefaultTrackSelector, LanguagesChannelsAndCodecs)
{
    using Languages = std::vector<std::string>;
    // Only the first listed language is used, cut down to its base code, with English added behind
    // it. German in second place is therefore dropped.
    EXPECT_EQ(DownloadDefaultTrackSelector(Languages{"fr-CA", "de"}).languageCodes(), (Languages{"fr", "en"}));
    // A blank first entry does not promote the second one; English alone remains.
    EXPECT_EQ(DownloadDefaultTrackSelector(Languages{" ", "de"}).languageCodes(), Languages{"en"});
    EXPECT_EQ(DownloadDefaultTrackSelector(Languages{}).languageCodes(), Languages{"en"});
    // English is not added twice when it is already the user's language.
    EXPECT_EQ(DownloadDefaultTrackSelector(Languages{"en-GB"}).languageCodes(), Languages{"en"});
    // Codes are trimmed, lowercased and cut at the first hyphen or underscore, so "zh_Hant_TW"
    // becomes "zh". If nothing stands before the separator, there is no code at all.
    for (const auto& [code, normalized] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"en-US", "en"}, {"zh_Hant_TW", "zh"}, {" FR ", "fr"}, {"-", std::nullopt}, {"", std::nullopt},
             {"EN_us", "en"}}) {
        EXPECT_EQ(DownloadDefaultTrackSelector::normalizedLanguageCode(code), normalized) << code;
    }
    // The parts between dots are added up: "5.1.2" gives 5 + 1 + 2 = 8. A part that is not a
    // finite number adds nothing, so "5.1 ch" gives 5, "nan.1" gives 1, and "1e400", too large for
    // a double, gives 0.
    for (const auto& [channels, count] : std::vector<std::pair<std::optional<std::string>, double>>{
             {"5.1", 6}, {"7.1", 8}, {"5.1.2", 8}, {"2.0", 2}, {"6", 6}, {"stereo", 0}, {"5.1 ch", 5},
             {std::nullopt, 0}, {"nan.1", 1}, {"inf", 0}, {"1e400", 0}}) {
        EXPECT_EQ(DownloadDefaultTrackSelector::parsedChannelCount(channels), count) << channels.value_or("-");
    }
    // Some names contain others: "DTS-HD MA" holds "DTS" and "E-AC-3" holds "AC-3". The longer
    // name must win, or these would drop from 6 to 4 and from 5 to 3.
    for (const auto& [codec, rank] : std::vector<std::pair<std::optional<std::string>, int>>{
             {"TrueHD", 7}, {"FLAC", 7}, {"DTS-HD MA", 6}, {"E-AC-3", 5}, {"DD+ (ddp)", 5}, {"DTS", 4},
             {"AC-3", 3}, {"Opus", 2}, {"AAC", 1}, {"MP3", 0}, {std::nullopt, 0}}) {
        EXPECT_EQ(DownloadDefaultTrackSelector::codecRank(codec), rank) << codec.value_or("-");
    }
}

TEST(DownloadDefaultTrackSelector, AudioInTheUsersLanguageSoundingBestAndSubtitlesWithoutFallback)
{
    const std::vector<std::string> english{"en-US"};
    // Only English tracks compete, so the French Atmos track loses.
    EXPECT_EQ(chosenAudio(english, {audioTrack("aac", "en", "AAC", "2.0"), audioTrack("truehd", "en", "TrueHD", "7.1", false),
                                    audioTrack("fr", "fr", "E-AC-3", "5.1", true)}),
              "truehd");
    EXPECT_EQ(chosenAudio(english, {audioTrack("truehd", "en", "TrueHD", "7.1"), audioTrack("ddp", "en", "DD+", "5.1", true)}),
              "ddp"); // Atmos first, whatever the codec
    // AC3 and AC-3 must rank alike; with equal channels too, the earlier track in the list stays
    // chosen.
    EXPECT_EQ(chosenAudio(english, {audioTrack("first", "en", "AC3", "5.1"), audioTrack("second", "en", "AC-3", "5.1")}),
              "first");
    // A NaN that reached the comparison would compare false with everything and could keep the
    // first track in place. Read as 0 channels, it loses to 2.
    EXPECT_EQ(chosenAudio(english, {audioTrack("nan", "en", "AAC", "nan"), audioTrack("stereo", "en", "AAC", "2.0")}),
              "stereo"); // "nan" is no channel count
    EXPECT_EQ(chosenAudio({"fr-CA", "de"}, {audioTrack("de", "de", "TrueHD", "7.1"), audioTrack("en", "en", "AAC", "2.0")}),
              "en"); // German is never preferred
    // The Italian track wins with 6 channels against 2, although TrueHD ranks 7 and DTS 4, so
    // channels weigh before codec.
    EXPECT_EQ(chosenAudio({"ja"}, {audioTrack("es", "es", "AAC", "2.0"), audioTrack("it", "it", "DTS", "5.1"),
                                   audioTrack("none", std::nullopt, "TrueHD", "2.0")}),
              "it"); // no language matches: the best of all
    EXPECT_EQ(chosenAudio(english, {}), std::nullopt);

    const DownloadDefaultTrackSelector selector(english);
    // Audio falls back to some other language, subtitles do not: with no match, none is selected.
    EXPECT_EQ(selector.preferredSubtitleOption(std::vector{subtitleTrack("es", "es")}), std::nullopt);
    EXPECT_EQ(selector.preferredSubtitleOption(std::vector{subtitleTrack("es", "es"), subtitleTrack("en1", "EN_us"),
                                                           subtitleTrack("en2", "en")})
                  ->id,
              "en1");
    // The order of the user's languages comes before the order of the list, so French wins
    // although English is offered first.
    EXPECT_EQ(DownloadDefaultTrackSelector({"fr"}).preferredSubtitleOption(
                  std::vector{subtitleTrack("en", "en"), subtitleTrack("fr", "fr-FR")})->id,
              "fr");
}

// Holds a model together with the loop and main executor it runs on. Members are destroyed in
// reverse order, so the model goes first and the executor goes before the loop it refers to; keep
// this declaration order.
struct SelectionWorld {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<DownloadSelectionViewModel> model;

    explicit SelectionWorld(DownloadOptionSet options, std::vector<std::string> languages = {"en"})
    {
        DownloadSelectionPresentation presentation{MediaDownloadAsset::movie({}), "The Movie", std::move(options)};
        model = std::make_shared<DownloadSelectionViewModel>(presentation, languages);
    }
    // Blocks until the model has handled the action, with a ten second limit so that a stuck
    // action cannot hang the test.
    void send(DownloadSelectionAction action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(10));
    }
};

// The audio tracks differ only in id, so the default choice among them is the first. The default
// video id is passed through unchecked, which lets a test name one that is not offered.
DownloadOptionSet offered(std::vector<std::string> videos, std::vector<std::string> audio, std::string defaultVideo)
{
    DownloadOptionSet options;
    for (std::string& id : videos) {
        options.videoOptions.push_back(DownloadVideoOption{id, id, std::nullopt, std::nullopt, {}, std::nullopt});
    }
    for (std::string& id : audio) {
        options.audioOptions.push_back(audioTrack(id, "en", "AAC", "2.0"));
    }
    options.subtitleOptions = {subtitleTrack("subEN", "en"), subtitleTrack("subFR", "fr")};
    options.defaults.videoOptionID = std::move(defaultVideo);
    return options;
}

TEST(DownloadSelectionViewModel, PreselectionAndValidation)
{
    SelectionWorld world(offered({"720", "1080"}, {"A", "B"}, "1080"));
    EXPECT_EQ(*world.model->selectedVideoOptionID, "1080");
    EXPECT_EQ(*world.model->selectedAudioOptionIDs, std::set<std::string>{"A"});
    EXPECT_EQ(*world.model->selectedSubtitleOptionIDs, std::set<std::string>{"subEN"});
    EXPECT_EQ(world.model->title(), "The Movie");
    EXPECT_TRUE(world.model->canStartDownload());
    EXPECT_EQ(world.model->validationMessage(), std::nullopt);
    // Audio A was the only one selected, so this empties the set, and a download needs at least
    // one audio track.
    world.send(DownloadSelectionAction::toggleAudio("A"));
    EXPECT_FALSE(world.model->canStartDownload());
    EXPECT_EQ(world.model->validationMessage(), "Select at least one audio track.");

    // A default that is not among the videos is ignored in favour of the first one offered.
    SelectionWorld unknownDefault(offered({"720", "1080"}, {"A"}, "4k"));
    EXPECT_EQ(*unknownDefault.model->selectedVideoOptionID, "720");
    // With no videos, the default "720" is not adopted either: the selected id is empty and
    // starting is blocked.
    SelectionWorld noVideo(offered({}, {"A"}, "720"), {"es"});
    EXPECT_EQ(*noVideo.model->selectedVideoOptionID, "");
    EXPECT_FALSE(noVideo.model->canStartDownload());
    EXPECT_EQ(noVideo.model->validationMessage(), "No video options available");
    // No Spanish subtitle: the English one, the second language tried.
    EXPECT_EQ(*noVideo.model->selectedSubtitleOptionIDs, std::set<std::string>{"subEN"});

}

TEST(DownloadSelectionViewModel, TheAudioLimitAndTheOrderOfTheSelection)
{
    SelectionWorld world(offered({"720"}, {"A", "B", "C", "D"}, "720"));
    // A is preselected, so it is switched off first; otherwise the toggle in the loop below would
    // remove it instead of adding it.
    world.send(DownloadSelectionAction::toggleAudio("A")); // off
    for (const char* id : {"C", "A", "B"}) {
        world.send(DownloadSelectionAction::toggleAudio(id));
    }
    // The tracks were switched on as C, A, B but come out as A, B, C, so the order of tapping does
    // not reach the download.
    EXPECT_EQ(world.model->selection().audioOptionIDs, (std::vector<std::string>{"A", "B", "C"}));
    // Expects three tracks to be selected already. The fourth is refused, the set keeps its size,
    // and the limit text appears both in its own field and as the validation message.
    const auto limited = [&] {
        world.send(DownloadSelectionAction::toggleAudio("D"));
        EXPECT_EQ(*world.model->selectionLimitMessage, "You can select up to 3 audio tracks.");
        EXPECT_EQ(world.model->validationMessage(), "You can select up to 3 audio tracks.");
        EXPECT_EQ(world.model->selectedAudioOptionIDs->size(), 3u);
    };
    limited();
    world.send(DownloadSelectionAction::toggleAudio("not offered")); // leaves the text
    EXPECT_TRUE(world.model->selectionLimitMessage->has_value());
    // Each of these clears it: a track off, any video (even one not offered), a subtitle.
    world.send(DownloadSelectionAction::toggleAudio("C"));
    EXPECT_EQ(*world.model->selectionLimitMessage, std::nullopt);
    // Puts C back to make three again, so that the next call really meets the limit.
    world.send(DownloadSelectionAction::toggleAudio("C"));
    limited();
    world.send(DownloadSelectionAction::selectVideo("8k"));
    EXPECT_EQ(*world.model->selectionLimitMessage, std::nullopt);
    // The unknown video cleared the text but did not replace the selected one.
    EXPECT_EQ(*world.model->selectedVideoOptionID, "720");
    limited();
    world.send(DownloadSelectionAction::toggleSubtitle("subFR"));
    EXPECT_EQ(*world.model->selectionLimitMessage, std::nullopt);

    // Both subtitles are on after the step above, so switching the English one off leaves only the
    // French one in the final selection.
    world.send(DownloadSelectionAction::toggleSubtitle("subEN"));
    world.send(DownloadSelectionAction::toggleSubtitle("sub?")); // not offered: nothing
    EXPECT_EQ(world.model->selection(), (DownloadSelection{"720", {"A", "B", "C"}, {"subFR"}}));
}

} // namespace DownloadSelectionModelTests
} // namespace Vantrel
