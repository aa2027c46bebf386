#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "platform/media_fixtures.h"
#include "platform/raw_listener.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Testing::mp4Fixture;
using Event = MacPlaybackDriverEvent;

/// A driver without outputs whose events the test collects on its own main loop.
struct Harness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<Event> events;
    std::function<void()> fire; // the readiness time-out, fired by hand
    int cancels = 0;
    MacAVPlayerDriver driver;

    Harness()
        : driver(MacAVPlayerDriver::Options{true, std::chrono::seconds(30),
                                            [this](std::chrono::nanoseconds, std::function<void()> f) {
                                                fire = std::move(f);
                                                return [this] { ++cancels; };
                                            }})
    {
        driver.setEventHandler([this](const Event& event) { events.push_back(event); });
    }

    bool waitFor(const Event& event, std::chrono::seconds timeout = std::chrono::seconds(20))
    {
        return loop.runUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); }, timeout);
    }
    int count(const Event& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

const Event ready{Event::Ready{}};
const Event completed{Event::Completed{}};
const Event playing{Event::Playing{true}};
const Event paused{Event::Playing{false}};

TEST(MpvDriver, PlaysALocalFileToItsEndAfterBeingToldToPlay)
{
    const fs::path clip = mp4Fixture();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(ready));
    EXPECT_EQ(h.events.front(), paused); // loaded paused
    EXPECT_EQ(h.count(ready), 1);
    EXPECT_EQ(h.cancels, 1); // ready ends the time-out
    h.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(h.count(completed), 0); // nothing plays before `play`

    h.driver.play(4);
    ASSERT_TRUE(h.waitFor(playing));
    ASSERT_TRUE(h.waitFor(completed));
    EXPECT_GT(h.driver.currentTime(), 1.0);
    EXPECT_EQ(h.count(Event{Event::Failed{MacPlaybackIssue::playbackFailed()}}), 0);
}

TEST(MpvDriver, TwoLoadsShareOneHandleAndNothingArrivesAfterStop)
{
    const fs::path clip = mp4Fixture();
    ASSERT_FALSE(clip.empty());
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(ready));
    h.driver.play(1);
    ASSERT_TRUE(h.waitFor(playing));
    h.events.clear();

    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false); // the first one ends silently
    ASSERT_TRUE(h.waitFor(ready));
    EXPECT_EQ(h.count(completed), 0);
    EXPECT_EQ(h.count(ready), 1);

    h.driver.play(1);
    h.driver.stop();
    h.events.clear();
    h.loop.runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.driver.currentTime(), 0.0);
}

TEST(MpvDriver, ASourceThatCannotBeOpenedFailsOnceAndItsTimeOutStaysQuiet)
{
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{"/nonexistent/vantrel-clip.mp4", true}, false);
    const Event failed{Event::Failed{MacPlaybackIssue::playbackFailed()}};
    ASSERT_TRUE(h.waitFor(failed));
    EXPECT_EQ(h.cancels, 1); // the first failure ends the time-out
    ASSERT_TRUE(h.fire);
    h.fire(); // even a time-out that fires anyway reports nothing
    h.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(h.count(failed), 1);
    EXPECT_EQ(h.count(Event{Event::Failed{MacPlaybackIssue::timedOut()}}), 0);
    EXPECT_EQ(h.count(ready), 0);
}

TEST(MpvDriver, ASourceThatNeverAnswersTimesOut)
{
    int port = 0;
    const int listener = Testing::listenOnLoopback(4, port); // never accepts: the request hangs
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{"http://127.0.0.1:" + std::to_string(port) + "/index.m3u8", false}, false);
    h.loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(h.fire);
    h.fire();
    const Event timedOut{Event::Failed{MacPlaybackIssue::timedOut()}};
    EXPECT_EQ(h.count(timedOut), 1);
    h.driver.stop();
    h.loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(h.count(timedOut), 1);
    EXPECT_EQ(h.count(ready), 0);
    ::close(listener);
}

} // namespace
} // namespace Vantrel
