// When the driver keeps the screen awake, without mpv: only a load that plays or waits to play
// on a held handle, and the inhibitor is touched only when the driver's flag is on.

#include "platform/playback/PlayerDisplaySleep.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vantrel::DisplaySleepTests {
namespace {

using Load = PlayerDisplaySleep::Load;
using State = PlayerTimeControl::State;

struct RecordingInhibitor : DisplaySleepInhibiting {
    std::vector<bool> values;
    void setInhibited(bool inhibited) override { values.push_back(inhibited); }
};

constexpr Load playing{.handle = true, .entryKnown = true, .control = State::playing};

TEST(PlayerDisplaySleep, OnlyALoadThatPlaysOrWaitsToPlayKeepsTheScreenAwake)
{
    struct Case {
        const char* name;
        Load load;
        bool awake;
    };
    auto with = [](auto change) {
        Load load = playing;
        change(load);
        return load;
    };
    const Case cases[] = {
        {"playing", playing, true},
        {"waiting for media", with([](Load& l) { l.control = State::waiting; }), true},
        {"paused by mpv's report", with([](Load& l) { l.control = State::paused; }), false},
        {"paused by the member while it waits", with([](Load& l) {
             l.control = State::waiting;
             l.paused = true;
         }),
         false},
        {"before mpv named the entry", with([](Load& l) { l.entryKnown = false; }), false},
        {"ended", with([](Load& l) { l.ended = true; }), false},
        {"failed", with([](Load& l) { l.failed = true; }), false},
        {"the handle gone", with([](Load& l) { l.handle = false; }), false},
        {"nothing known of the time control yet", with([](Load& l) { l.control = State::unknown; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerDisplaySleep::keepsAwake(c.load), c.awake) << c.name;
    }
}

TEST(PlayerDisplaySleep, TheInhibitorFollowsTheLoadOnlyWhileTheFlagIsOn)
{
    const auto inhibitor = std::make_shared<RecordingInhibitor>();
    PlayerDisplaySleep off;
    off.configure(false, inhibitor);
    off.update(playing);
    EXPECT_TRUE(inhibitor->values.empty());

    PlayerDisplaySleep on;
    on.configure(true, inhibitor);
    on.update(playing);
    on.update({});
    EXPECT_EQ(inhibitor->values, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace Vantrel::DisplaySleepTests
