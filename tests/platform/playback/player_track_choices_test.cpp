// When the driver's track choices go to mpv, without mpv: only a choice that changes what mpv
// plays is sent (never a sound track mpv let go), a stream's choices wait for its first restart
// unless made inside mpv's wait before it opens the tracks, a stream's track taken while it plays
// is read again from where playback stands, the cap plays the largest variant within it with the
// muxed sound following, and carried choices are matched in the next load.

#include "platform/playback/PlayerTrackChoices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::TrackChoiceTests {
namespace {

MpvTrack track(const char* type, std::int64_t id, bool selected, const char* title = nullptr)
{
    MpvTrack made;
    made.type = type;
    made.id = id;
    made.selected = selected;
    if (title) {
        made.title = title;
        made.language = "en";
    }
    return made;
}

MpvTrack video(std::int64_t id, bool selected, std::int64_t height)
{
    MpvTrack made = track("video", id, selected);
    made.width = height * 16 / 9;
    made.height = height;
    return made;
}

/// The core as the choices see it: what they sent mpv, the seeks and the changes told.
struct Core {
    std::vector<std::string> sent;
    /// The kinds of the choices sent that mpv has not answered.
    std::vector<std::size_t> unanswered;
    int seeks = 0;
    int changes = 0;
    bool ready = true;
    bool restarted = false;

    PlayerTrackChoices::Player player()
    {
        return {
            .send =
                [this](const char* property, std::int64_t id) {
                    sent.push_back(std::string(property) + "=" + (id > 0 ? std::to_string(id) : "no"));
                    unanswered.push_back(PlayerTrackChoices::kindOf(property));
                    return true;
                },
            .seekWherePlaybackStands = [this] { ++seeks; },
            .offeredSubtitles = [] { return std::vector<OfferedSubtitle>{}; },
            .chosenRendition = [] { return std::optional<std::size_t>(); },
            .chooseRendition = [](std::size_t) {},
            .chooseNoRendition = [] { return false; },
            .ready = [this] { return ready; },
            .restarted = [this] { return restarted; },
            .changed = [this] { ++changes; },
        };
    }
};

/// A file with two sound tracks, mpv playing the first (or none: it let the sound go), and one
/// subtitle track.
std::vector<MpvTrack> file(bool soundPlays = true)
{
    return {video(1, true, 720), track("audio", 1, soundPlays, "Main"), track("audio", 2, false, "Commentary"),
            track("sub", 1, false, "Signs")};
}

/// A stream of two variants, each with its own sound muxed in; mpv plays the first.
std::vector<MpvTrack> stream()
{
    return {video(1, true, 360), track("audio", 1, true, "Low"), video(2, false, 720),
            track("audio", 2, false, "High")};
}

struct Loaded {
    Core core;
    PlayerTrackChoices choices{core.player()};

    /// mpv answers every choice sent so far.
    void answer()
    {
        for (const std::size_t kind : std::exchange(core.unanswered, {})) {
            choices.answered(kind);
        }
    }

    /// A new load of these tracks, once mpv answered the load before's choices.
    void load(std::vector<MpvTrack> tracks, bool isPlaylist = false)
    {
        answer();
        choices.reset();
        choices.startLoad(isPlaylist, false);
        choices.listed(std::move(tracks));
        choices.listedFurther(std::nullopt);
    }
};

TEST(PlayerTrackChoices, AChoiceGoesToMpvOnlyWhenItChangesWhatMpvPlays)
{
    Loaded file;
    file.load(Vantrel::TrackChoiceTests::file());
    ASSERT_EQ(file.choices.rows().audio.size(), 2u);
    EXPECT_TRUE(file.choices.chooseAudio("audio:0"));
    EXPECT_TRUE(file.core.sent.empty()) << "mpv plays it already";
    file.choices.chooseAudio("audio:1");
    file.choices.chooseAudio("audio:0");
    EXPECT_EQ(file.core.sent, (std::vector<std::string>{"aid=2", "aid=1"}))
        << "while a choice is unanswered mpv's list may be older: every choice is sent";
    file.answer();
    file.choices.chooseAudio("audio:0");
    EXPECT_EQ(file.core.sent.size(), 2u);
    EXPECT_EQ(file.core.seeks, 0) << "a file takes a track at any moment";
    EXPECT_FALSE(file.choices.chooseAudio("audio:7"));

    Loaded withoutSound;
    withoutSound.load(Vantrel::TrackChoiceTests::file(false));
    withoutSound.choices.chooseAudio("audio:1");
    EXPECT_TRUE(withoutSound.core.sent.empty()) << "mpv let the sound go: choosing it again would lose the stream";
    EXPECT_EQ(withoutSound.choices.selection().audio.value_or(MacPlaybackTrack{}).title, "Commentary")
        << "the choice is still the driver's";
}

TEST(PlayerTrackChoices, AStreamsChoicesWaitForItsFirstRestartUnlessMadeBeforeTheTracksOpen)
{
    // The cap (none: the largest variant) picks the second variant, and its muxed sound follows.
    Loaded early;
    early.choices.startLoad(true, false);
    early.choices.listedBeforeTracksOpen(stream());
    EXPECT_EQ(early.core.sent, (std::vector<std::string>{"vid=2", "aid=2"}));
    EXPECT_EQ(early.core.seeks, 0);

    Loaded late;
    late.choices.startLoad(true, false);
    late.choices.listed(stream());
    late.choices.listedFurther(std::nullopt);
    EXPECT_TRUE(late.core.sent.empty()) << "held for the first restart";
    late.choices.listed(stream()); // mpv still lists its own first choice: the held ones stay
    EXPECT_EQ(late.choices.videoID(), 2);
    late.core.restarted = true;
    late.choices.firstRestart();
    EXPECT_EQ(late.core.sent, (std::vector<std::string>{"vid=2", "aid=2"}));
    EXPECT_EQ(late.core.seeks, 2) << "a track of the stream taken while it plays is read from where playback stands";

    ASSERT_EQ(late.choices.qualities().size(), 2u);
    EXPECT_TRUE(late.choices.chooseQuality(late.choices.qualities()[0]));
    EXPECT_EQ(late.core.sent.back(), "aid=1");
    EXPECT_EQ(late.choices.videoID(), 1) << "the largest variant within the cap";
    EXPECT_FALSE(late.choices.chooseQuality(MacPlaybackQuality{100, 100}));
}

TEST(PlayerTrackChoices, CarriedChoicesAreMatchedInTheNextLoadUntilTheMemberChooses)
{
    Loaded next;
    next.choices.carry({.audio = MacPlaybackTrack{"audio:9", "Commentary", "en"}, .subtitlesAreOff = true});
    next.load(file());
    EXPECT_EQ(next.core.sent, std::vector<std::string>{"aid=2"});
    const auto chosen = next.choices.selection();
    EXPECT_EQ(chosen.audio.value_or(MacPlaybackTrack{}).title, "Commentary");
    EXPECT_TRUE(chosen.subtitlesAreOff);
    EXPECT_GE(next.core.changes, 1);

    next.load(file());
    EXPECT_EQ(next.core.sent.size(), 2u) << "carried to every load";
    next.choices.chooseSubtitle("subtitle:0");
    next.load(file());
    EXPECT_EQ(next.choices.selection().audio.value_or(MacPlaybackTrack{}).title, "Main")
        << "the member chose: nothing is carried";
}

} // namespace
} // namespace Vantrel::TrackChoiceTests
