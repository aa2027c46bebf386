// The download selection sheet's detail, counts and size lines.
#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/presentation/downloads/DownloadSelectionTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::DownloadSelectionTextsTests {

TEST(DownloadSelectionTexts, DetailLinesJoinTheTrimmedPartsThatArePresent)
{
    // Only the range and the tags vary. The label is filled in although no expected text contains
    // it, so a detail that took it up would fail here.
    const auto video = [](std::optional<std::string> range, std::vector<std::string> tags) {
        return DownloadVideoOption{"v", "label", std::nullopt, std::move(range), std::move(tags), std::nullopt};
    };
    EXPECT_EQ(DownloadSelectionTexts::videoDetail(video("HDR10", {"Remux", " "})), "HDR10 \u00B7 Remux");
    // Parts that trim to nothing are dropped before the joining, so two blank tags give an empty
    // text and not a lone separator.
    EXPECT_EQ(DownloadSelectionTexts::videoDetail(video(std::nullopt, {" ", "\n"})), "");
    EXPECT_EQ(DownloadSelectionTexts::videoDetail(video(" Dolby Vision\n", {"WEB-DL"})), "Dolby Vision \u00B7 WEB-DL");

    const auto audio = [](std::optional<std::string> language, std::optional<std::string> codec,
                          std::optional<std::string> channels, std::optional<bool> atmos) {
        return DownloadAudioOption{"a", std::move(language), "label", std::move(codec), std::move(channels), atmos};
    };
    EXPECT_EQ(DownloadSelectionTexts::audioDetail(audio("en", "eac3", "5.1", true)), "EN \u00B7 eac3 \u00B7 5.1 \u00B7 Atmos");
    EXPECT_EQ(DownloadSelectionTexts::audioDetail(audio(std::nullopt, std::nullopt, std::nullopt, false)), "");
    // Atmos is a part only when the flag is true: false adds no word above, and here it stands
    // without a separator because the blank codec is dropped.
    EXPECT_EQ(DownloadSelectionTexts::audioDetail(audio(std::nullopt, " ", std::nullopt, true)), "Atmos");

    // Language and format come out in capitals here, while the audio line above keeps "eac3" as it
    // was given.
    EXPECT_EQ(DownloadSelectionTexts::subtitleDetail(DownloadSubtitleOption{"s", "de", "Deutsch", "srt"}), "DE \u00B7 SRT");
    EXPECT_EQ(DownloadSelectionTexts::subtitleDetail(DownloadSubtitleOption{"s", std::nullopt, "Forced", std::nullopt}), "");
}

TEST(DownloadSelectionTexts, CountsAndTheSelectedVideosEstimate)
{
    EXPECT_EQ(DownloadSelectionTexts::countsText(2, 0), "Audio: 2 \u00B7 Subtitles: 0");
    const std::vector<DownloadVideoOption> options{
        DownloadVideoOption{"a", "1080p", 1080, std::nullopt, {}, 0},
        DownloadVideoOption{"b", "720p", 720, std::nullopt, {}, std::nullopt},
    };
    // A size of zero and an absent size must stay apart, so the result is an optional. An id that
    // is not in the list gives nullopt too.
    EXPECT_EQ(DownloadSelectionTexts::selectedEstimate(options, "a"), 0) << "zero bytes is still a size";
    EXPECT_EQ(DownloadSelectionTexts::selectedEstimate(options, "b"), std::nullopt);
    EXPECT_EQ(DownloadSelectionTexts::selectedEstimate(options, "gone"), std::nullopt);
    EXPECT_EQ(DownloadSelectionTexts::estimatedSizeText("1.5 GB"), "Estimated video size: 1.5 GB");
}

} // namespace Vantrel::DownloadSelectionTextsTests
