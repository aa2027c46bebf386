// mpv's wait before it opens a load's tracks, without mpv: the handle is asked to wait once, a
// wait not the driver's to use goes on at once, one that is goes on only after the barrier behind
// the choices, and every way out lets mpv go on exactly once.

#include "platform/playback/PlayerPreloadWait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::PreloadWaitTests {
namespace {

struct Recorder {
    int waitsAdded = 0;
    bool refuses = false;
    std::vector<std::uint64_t> wentOn;
    std::vector<std::string> asked;

    PlayerPreloadWait make()
    {
        return PlayerPreloadWait{{
            .addWait =
                [this] {
                    ++waitsAdded;
                    return true;
                },
            .goOn = [this](std::uint64_t id) { wentOn.push_back(id); },
            .ask =
                [this](std::uint64_t, const char* property, PlayerPreloadWait::Format) {
                    asked.emplace_back(property);
                    return !refuses;
                },
        }};
    }
};

TEST(PlayerPreloadWait, TheHandleIsAskedToWaitOnceUntilItGoes)
{
    Recorder mpv;
    PlayerPreloadWait wait = mpv.make();
    wait.streamLoads();
    wait.streamLoads();
    EXPECT_EQ(mpv.waitsAdded, 1);
    wait.handleReleased();
    wait.streamLoads();
    EXPECT_EQ(mpv.waitsAdded, 2);
}

TEST(PlayerPreloadWait, MpvGoesOnOnceAfterTheChoicesOrAtOnceWhenTheWaitIsNotTheDrivers)
{
    Recorder mpv;
    PlayerPreloadWait wait = mpv.make();
    wait.waits(1, false);
    EXPECT_EQ(mpv.wentOn, (std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(mpv.asked.empty());

    wait.waits(2, true);
    EXPECT_TRUE(wait.waiting());
    EXPECT_EQ(mpv.asked, (std::vector<std::string>{"demuxer-start-time", "track-list"}));
    wait.choicesSent();
    EXPECT_EQ(mpv.asked.back(), "idle-active") << "the barrier behind the choices";
    EXPECT_EQ(mpv.wentOn.size(), 1U) << "mpv waits for the barrier's answer";
    wait.letGo();
    wait.letGo();
    EXPECT_EQ(mpv.wentOn, (std::vector<std::uint64_t>{1, 2})) << "once";

    wait.waits(3, true);
    wait.waits(4, true);
    EXPECT_EQ(mpv.wentOn.back(), 3U) << "a wait still held goes on before the next";

    Recorder refusing;
    refusing.refuses = true;
    PlayerPreloadWait refused = refusing.make();
    refused.waits(5, true);
    EXPECT_FALSE(refused.waiting()) << "no list will come: mpv goes on";
    EXPECT_EQ(refusing.wentOn, (std::vector<std::uint64_t>{5}));
}

} // namespace
} // namespace Vantrel::PreloadWaitTests
