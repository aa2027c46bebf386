#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"
#include "platform/playback/proxied_stream.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/raw_listener.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Testing::fileContents;
using Testing::mp4Fixture;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using Event = MacPlaybackDriverEvent;
using namespace std::chrono_literals;

const Event ready{Event::Ready{}};
const Event completed{Event::Completed{}};
const Event playing{Event::Playing{true}};
const Event paused{Event::Playing{false}};
const Event stalled{Event::Stalled{}};
const Event tracksChanged{Event::TracksChanged{}};

/// Records what the driver asks of the screen saver.
struct RecordingDisplaySleep final : DisplaySleepInhibiting {
    std::vector<bool> values;
    void setInhibited(bool inhibited) override
    {
        if (values.empty() || values.back() != inhibited) {
            values.push_back(inhibited);
        }
    }
};

/// A driver without outputs whose events the test collects on its own main loop. The readiness
/// and seek time-outs are fired by hand; the other timers run.
struct Harness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::vector<Event> events;
    std::map<std::chrono::nanoseconds, std::function<void()>> held; // by delay
    int cancels = 0;
    std::shared_ptr<RecordingDisplaySleep> displaySleep = std::make_shared<RecordingDisplaySleep>();
    MacAVPlayerDriver driver;

    explicit Harness(std::chrono::nanoseconds waitingInterval = 1s) : driver(options(waitingInterval))
    {
        driver.setEventHandler([this](const Event& event) { events.push_back(event); });
    }
    /// A stopped driver has cancelled its timers; their tasks end once this loop runs them.
    /// Drivers of a test's own are declared after the harness and are gone by now.
    ~Harness()
    {
        proxiedDriver.reset();
        driver.stop();
        loop.runUntilIdle();
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    MacAVPlayerDriver::Options options(std::chrono::nanoseconds waitingInterval)
    {
        MacAVPlayerDriver::Options options;
        options.withoutOutputs = true;
        options.statisticsWaitingInterval = waitingInterval;
        options.preventsDisplaySleep = true;
        options.displaySleep = displaySleep;
        Testing::readNothingOfThisComputer(options);
        // The readiness time-out and the wait for a view are fired by hand.
        options.schedule = Testing::holdingSchedule(loop, held, cancels, {30s, 10s});
        return options;
    }

    /// A driver of the stream's own, reporting here; the stream must outlive the harness.
    template <class Stream>
    MacAVPlayerDriver& driverFor(Stream& stream)
    {
        proxiedDriver = std::make_unique<MacAVPlayerDriver>(stream.options(options(1s)));
        proxiedDriver->setEventHandler([this](const Event& event) { events.push_back(event); });
        return *proxiedDriver;
    }
    std::unique_ptr<MacAVPlayerDriver> proxiedDriver;

    bool waitFor(const Event& event, std::chrono::seconds timeout = 20s)
    {
        return loop.runUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); }, timeout);
    }
    template <class Case>
    bool waitForCase(std::chrono::seconds timeout = 20s)
    {
        return loop.runUntil([&] { return count<Case>() > 0; }, timeout);
    }
    void idle(std::chrono::milliseconds time) { loop.runUntil([] { return false; }, time); }
    int count(const Event& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    template <class Case>
    int count() const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Case>(event.value);
        }));
    }
    /// Runs the driver's seek to its end on the loop.
    std::optional<bool> seek(double seconds, std::chrono::seconds timeout = 20s)
    {
        std::optional<bool> result;
        auto body = [](MacAVPlayerDriver& driver, double seconds, std::optional<bool>& result) -> Architecture::Task<void> {
            result = co_await driver.seek(seconds);
        };
        Architecture::spawn(body(driver, seconds, result), &loop);
        loop.runUntil([&] { return result.has_value(); }, timeout);
        return result;
    }
};

using Testing::ProxiedStream;
using Testing::SegmentRule;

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
    h.idle(200ms);
    EXPECT_EQ(h.count(completed), 0); // nothing plays before `play`
    EXPECT_TRUE(h.displaySleep->values.empty() || h.displaySleep->values == std::vector<bool>{false});

    h.driver.play(4);
    ASSERT_TRUE(h.waitFor(playing));
    ASSERT_TRUE(h.waitFor(completed));
    EXPECT_GT(h.driver.currentTime(), 1.0);
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    EXPECT_GE(h.count<Event::Time>(), 1); // every change of the time control brings the statistics
    // The screen stayed awake while it played and may sleep again at its end.
    ASSERT_FALSE(h.displaySleep->values.empty());
    EXPECT_EQ(std::count(h.displaySleep->values.begin(), h.displaySleep->values.end(), true), 1);
    EXPECT_FALSE(h.displaySleep->values.back());
}

TEST(MpvDriver, WithoutASoundDeviceATitlePlaysToItsEndAndSaysItHasNoAudioOutput)
{
    // Eight seconds, so the statistics are sampled while it plays.
    const fs::path clip = Testing::mediaFile("clip-8s.mp4", [](const fs::path& scratch) {
        return std::vector<std::string>{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=duration=8:size=160x90:rate=10", "-f", "lavfi", "-i",
                                        "sine=frequency=440:duration=8", "-c:v", "libx264", "-preset", "ultrafast",
                                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-f", "mp4",
                                        scratch.string()};
    });
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    Harness h;
    MacAVPlayerDriver::Options options = h.options(1s);
    options.audioOutput = "alsa";
    options.audioDevice = "alsa/vantrel-no-such-device";
    h.proxiedDriver = std::make_unique<MacAVPlayerDriver>(options);
    MacAVPlayerDriver& driver = *h.proxiedDriver;
    driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
    driver.setStatisticsVisible(true);
    driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(ready));
    driver.play(1);
    const auto saidSo = [&h] {
        return std::any_of(h.events.begin(), h.events.end(), [](const Event& event) {
            const auto* time = std::get_if<Event::Time>(&event.value);
            return time && time->statistics.details && time->statistics.details->outputRoute == "No audio output";
        });
    };
    EXPECT_TRUE(h.loop.runUntil(saidSo, 20s));
    ASSERT_TRUE(h.waitFor(completed));
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    EXPECT_EQ(h.count<Event::StatisticsError>(), 0);
}

// A playback that follows another (the next episode, a recovery) gets the member's tracks of
// the one before, mostly the very ones mpv chose itself. Without a sound device mpv plays the
// picture alone; a sound track chosen again must not make it read the stream anew (it ended
// the stream within a second, ran through it with no clock or stood still for good). Each play
// must start at its start, keep to the clock and play on, whether the tracks come with the load
// (as the coordinator hands them over) or once it plays (a choice the member makes).
TEST(MpvDriver, APlaybackGivenTheTracksOfTheOneBeforeStartsAtItsStartAndPlaysInRealTime)
{
    const fs::path folder = Testing::plainHLSFixture("hls-20s-4s", 20, 4);
    ASSERT_FALSE(folder.empty());
    struct Case {
        const char* label;
        const char* audioOutput;
        const char* audioDevice;
        bool chosenOnceItPlays;
    };
    const Case cases[] = {
        {"no sound device, tracks given with the load", "alsa", "alsa/vantrel-no-such-device", false},
        {"no sound device, tracks given once it plays", "alsa", "alsa/vantrel-no-such-device", true},
        {"mpv's clocked null output, tracks given with the load", "null", "", false},
    };
    constexpr int runs = 2;
    for (const Case& c : cases) {
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(std::string(c.label) + ", run " + std::to_string(run + 1));
            ProxiedStream stream(folder, "index.m3u8");
            Harness h;
            MacAVPlayerDriver::Options options = stream.options(h.options(1s));
            options.audioOutput = c.audioOutput;
            options.audioDevice = c.audioDevice;

            // The playback before: what the member played.
            MacAVPlayerDriver first(options);
            first.load(stream.source(), false);
            ASSERT_TRUE(h.loop.runUntil([&] { return !first.audioTracks().empty(); }, 20s));
            MacPlaybackSelectionPreferences carried = first.selection();
            carried.audio = first.audioTracks().front(); // the member kept the sound track mpv chose
            first.stop();

            MacAVPlayerDriver next(options);
            next.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
            next.load(stream.source(), false);
            if (!c.chosenOnceItPlays) {
                next.apply(carried);
            }
            ASSERT_TRUE(h.waitFor(ready));
            next.play(1);
            ASSERT_TRUE(h.waitFor(playing));
            const auto playedAt = std::chrono::steady_clock::now();
            EXPECT_LT(next.currentTime(), 1.0);
            if (c.chosenOnceItPlays) {
                next.apply(carried);
            }
            const auto ended = [&h] { return h.count(completed) + h.count<Event::Failed>() > 0; };
            ASSERT_TRUE(h.loop.runUntil([&] { return ended() || next.currentTime() >= 3; }, 15s))
                << "stood at " << next.currentTime() << " s";
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - playedAt).count();
            EXPECT_FALSE(ended()) << "ended at " << next.currentTime() << " s";
            EXPECT_GE(wall, next.currentTime() - 1.0) << "3 s of the title went by in " << wall << " s";
            EXPECT_EQ(next.selection().audio, carried.audio); // the choice follows
            next.stop();
        }
    }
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
    EXPECT_EQ(h.displaySleep->values.back(), true);
    h.events.clear();

    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false); // the first one ends silently
    EXPECT_EQ(h.displaySleep->values.back(), false);
    ASSERT_TRUE(h.waitFor(ready));
    EXPECT_EQ(h.count(completed), 0);
    EXPECT_EQ(h.count(ready), 1);

    h.driver.play(1);
    ASSERT_TRUE(h.waitFor(playing));
    h.driver.stop();
    EXPECT_EQ(h.displaySleep->values.back(), false);
    h.events.clear();
    h.idle(500ms);
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.driver.currentTime(), 0.0);
}

TEST(MpvDriver, AHandleMadeAheadIsTakenOnlyByADriverOfItsOptionsAndClosedWhenNobodyTookIt)
{
    const fs::path clip = mp4Fixture();
    ASSERT_FALSE(clip.empty());
    Harness h;
    const auto openHandles = [&h](std::size_t count) {
        return h.loop.runUntil([count] { return MacAVPlayerDriver::openPlayerHandles() == count; }, 20s);
    };
    // The drivers of the tests before this one are gone, but their handles close on the pool and
    // may still be closing: counted from then, this test's own handle would never be seen.
    ASSERT_TRUE(openHandles(0)) << "the handles of earlier tests closed";
    const std::size_t before = 0;
    MacAVPlayerDriver::Options looping = h.options(1s);
    looping.loopsFile = true;
    struct Case {
        const char* name;
        bool sameOptions;
        /// Otherwise the load may come while the pool makes it, or before it began.
        bool madeBeforeTheLoad;
    };
    for (const Case& c : {Case{"same options, made", true, true}, Case{"same options, at once", true, false},
                          Case{"other options", false, true}}) {
        SCOPED_TRACE(c.name);
        h.events.clear();
        std::shared_ptr<void> ahead = MacAVPlayerDriver::prepareHandle(h.options(1s));
        if (c.madeBeforeTheLoad) {
            ASSERT_TRUE(openHandles(before + 1)) << "the pool made the handle";
        }
        {
            MacAVPlayerDriver driver(c.sameOptions ? h.options(1s) : looping);
            driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
            driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
            // Taken (or, not begun yet, never made), or left beside the driver's own.
            EXPECT_EQ(MacAVPlayerDriver::openPlayerHandles(), before + (c.sameOptions ? 1 : 2));
            ASSERT_TRUE(h.waitFor(ready));
            driver.play(1);
            ASSERT_TRUE(h.waitFor(playing));
            ahead.reset();
            // The handle nobody took is closed; the driver's plays on.
            EXPECT_TRUE(openHandles(before + 1));
            EXPECT_EQ(h.count<Event::Failed>(), 0);
            driver.stop();
        }
        EXPECT_TRUE(openHandles(before));
    }
}

TEST(MpvDriver, ASourceThatCannotBeOpenedFailsOnceAndItsTimeOutStaysQuiet)
{
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{"/nonexistent/vantrel-clip.mp4", true}, false);
    const Event failed{Event::Failed{MacPlaybackIssue::playbackFailed()}};
    ASSERT_TRUE(h.waitFor(failed));
    EXPECT_EQ(h.cancels, 1); // the first failure ends the time-out
    ASSERT_TRUE(h.held[30s]);
    h.held[30s](); // even a time-out that fires anyway reports nothing
    h.idle(200ms);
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
    h.idle(300ms);
    ASSERT_TRUE(h.held[30s]);
    h.held[30s]();
    const Event timedOut{Event::Failed{MacPlaybackIssue::timedOut()}};
    EXPECT_EQ(h.count(timedOut), 1);
    h.driver.stop();
    h.idle(200ms);
    EXPECT_EQ(h.count(timedOut), 1);
    EXPECT_EQ(h.count(ready), 0);
    ::close(listener);
}

// mpv skips a segment the server refused and plays on to the end of the stream. Reaching the
// end completes it; a segment refused for want of sign-in (the proxy's answers tell the driver)
// asks for it, and an end short of the stream's fails.
TEST(MpvDriver, AStreamCompletesAtItsEndUnlessASegmentWasRefusedForSignIn)
{
    const fs::path folder = Testing::plainHLSFixture("hls-8s-2s", 8, 2); // seg0.ts … seg3.ts
    ASSERT_FALSE(folder.empty());
    struct Case {
        const char* label;
        std::map<std::string, SegmentRule> rules;
        std::optional<MacPlaybackIssue> failure;
    };
    const Case cases[] = {
        {"every segment served", {}, std::nullopt},
        {"a 401 on a middle segment", {{"seg2.ts", {401}}}, MacPlaybackIssue::authenticationRequired()},
        {"a 403 on the last segment", {{"seg3.ts", {403}}}, MacPlaybackIssue::authenticationRequired()},
        {"a 500 on a middle segment", {{"seg1.ts", {500}}}, std::nullopt},
        {"a 500 on the last segment", {{"seg3.ts", {500}}}, MacPlaybackIssue::playbackFailed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProxiedStream stream(folder, "index.m3u8", c.rules);
        Harness h;
        MacAVPlayerDriver driver(stream.options(h.options(1s)));
        driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
        driver.load(stream.source(), false);
        ASSERT_TRUE(h.waitFor(ready));
        driver.play(4);
        ASSERT_TRUE(h.loop.runUntil([&] { return h.count(completed) + h.count<Event::Failed>() > 0; }, 20s));
        h.idle(400ms);
        if (c.failure) {
            EXPECT_EQ(h.count(Event{Event::Failed{*c.failure}}), 1);
            EXPECT_EQ(h.count(completed), 0);
        } else {
            EXPECT_EQ(h.count(completed), 1);
            EXPECT_EQ(h.count<Event::Failed>(), 0);
        }
        if (!c.rules.empty()) {
            // The refusal also reaches the statistics as an HTTP error.
            const auto error = std::find_if(h.events.begin(), h.events.end(), [](const Event& event) {
                return std::holds_alternative<Event::StatisticsError>(event.value);
            });
            ASSERT_NE(error, h.events.end());
            EXPECT_EQ(std::get<Event::StatisticsError>(error->value).domain, "http");
        }
        driver.stop();
    }
}

TEST(MpvDriver, APlaylistHeldBackTimesOutAtThirtySeconds)
{
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8", {{"master.m3u8", {200, true}}});
    Harness h;
    MacAVPlayerDriver& driver = h.driverFor(stream);
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.loop.runUntil([&] { return stream.heldRequests > 0; }, 10s));
    h.idle(200ms);
    EXPECT_TRUE(h.events.empty() || h.count<Event::Failed>() == 0);
    ASSERT_TRUE(h.held[30s]);
    h.held[30s](); // the readiness clock reaches thirty seconds
    EXPECT_EQ(h.count(Event{Event::Failed{MacPlaybackIssue::timedOut()}}), 1);
    EXPECT_EQ(h.count(ready), 0);
    driver.stop();
    stream.release();
    h.idle(300ms);
    EXPECT_EQ(h.count<Event::Failed>(), 1);
}

TEST(MpvDriver, AHeldSegmentStallsPlaybackAndTheStatisticsKeepComing)
{
    // The last segment (6-8 s) of the top variant is held; opening the stream reads the first
    // five seconds only.
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8", {{"v0_seg2.ts", {200, true}}});
    Harness h;
    MacAVPlayerDriver driver(stream.options(h.options(200ms)));
    driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(ready));
    driver.play(4);
    ASSERT_TRUE(h.waitFor(playing));
    ASSERT_TRUE(h.waitFor(stalled, 15s));
    const int timesAtStall = h.count<Event::Time>();
    h.idle(1100ms);
    // Every 200 ms while waiting (the one-second tick keeps quiet then).
    EXPECT_GE(h.count<Event::Time>() - timesAtStall, 4);
    EXPECT_LE(h.count<Event::Time>() - timesAtStall, 7);
    EXPECT_EQ(h.count(completed), 0);

    stream.release();
    ASSERT_TRUE(h.waitFor(completed, 15s));
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    const auto last = std::find_if(h.events.rbegin(), h.events.rend(), [](const Event& event) {
        return std::holds_alternative<Event::Time>(event.value);
    });
    ASSERT_NE(last, h.events.rend());
    EXPECT_EQ(std::get<Event::Time>(last->value).statistics.stalls, 1);
    driver.stop();
}

TEST(MpvDriver, SeeksLandNearTheTargetAndRefuseWhatCannotBe)
{
    const fs::path clip = mp4Fixture();
    ASSERT_FALSE(clip.empty());
    Harness h;
    EXPECT_EQ(h.seek(1.0), false); // nothing loaded
    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(ready));
    for (const double target : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(h.seek(target), false) << target;
    }
    h.events.clear();
    EXPECT_EQ(h.seek(1.2), true);
    EXPECT_NEAR(h.driver.currentTime(), 1.2, 0.15);
    EXPECT_EQ(h.seek(0), true); // zero is a target like any other
    EXPECT_EQ(h.seek(150), true); // clamped to just before the end
    EXPECT_NEAR(h.driver.currentTime(), 1.9, 0.25);
    EXPECT_EQ(h.count<Event::Jumped>(), 0); // the driver asked for these restarts
    EXPECT_EQ(h.held.count(10s), 1u);
}

TEST(MpvDriver, ASeekEndsOnceWhenItsTimeOutANewerSeekOrItsCallerComesFirst)
{
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8", {{"v0_seg2.ts", {200, true}}});
    Harness h;
    MacAVPlayerDriver driver(stream.options(h.options(1s)));
    driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(ready));

    auto seekWith = [](MacAVPlayerDriver& driver, double seconds, std::optional<bool>& result) -> Architecture::Task<void> {
        result = co_await driver.seek(seconds);
    };
    // The held segment never comes: the seek into it ends false when its time-out fires.
    std::optional<bool> first;
    Architecture::spawn(seekWith(driver, 7.0, first), &h.loop);
    ASSERT_TRUE(h.loop.runUntil([&] { return stream.heldRequests > 0 && h.held.count(10s) > 0; }, 10s));
    h.idle(300ms);
    EXPECT_FALSE(first.has_value()); // mpv waits for the held data
    const auto firstTimeOut = h.held[10s];

    // A newer seek takes its place; the older caller hears false at once and its late
    // time-out changes nothing.
    std::optional<bool> second;
    Architecture::spawn(seekWith(driver, 7.2, second), &h.loop);
    ASSERT_TRUE(h.loop.runUntil([&] { return first.has_value(); }, 2s));
    EXPECT_EQ(first, false);
    firstTimeOut();
    h.idle(100ms);
    EXPECT_FALSE(second.has_value());
    h.held[10s]();
    ASSERT_TRUE(h.loop.runUntil([&] { return second.has_value(); }, 2s));
    EXPECT_EQ(second, false);

    // Cancelling the caller ends its seek at once.
    std::optional<bool> third;
    const auto handle = Architecture::spawn(seekWith(driver, 7.4, third), &h.loop);
    h.idle(50ms);
    handle.cancel();
    ASSERT_TRUE(h.loop.runUntil([&] { return third.has_value(); }, 1s));
    EXPECT_EQ(third, false);

    // A stop while a seek waits ends it too.
    std::optional<bool> fourth;
    Architecture::spawn(seekWith(driver, 7.6, fourth), &h.loop);
    h.idle(50ms);
    driver.stop();
    ASSERT_TRUE(h.loop.runUntil([&] { return fourth.has_value(); }, 1s));
    EXPECT_EQ(fourth, false);
}

// The server refuses the 3-6 s segment: mpv skips to the next one it can read and restarts
// there, too far from the target for the seek to count.
TEST(MpvDriver, ASeekIntoARefusedSegmentDoesNotLand)
{
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8", {{"v0_seg1.ts", {403}}, {"v1_seg1.ts", {403}}});
    Harness h;
    MacAVPlayerDriver& driver = h.driverFor(stream);
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(ready));
    std::optional<bool> result;
    auto body = [](MacAVPlayerDriver& driver, std::optional<bool>& result) -> Architecture::Task<void> {
        result = co_await driver.seek(3.5);
    };
    Architecture::spawn(body(driver, result), &h.loop);
    ASSERT_TRUE(h.loop.runUntil([&] { return result.has_value(); }, 15s));
    EXPECT_EQ(result, false);
    EXPECT_GT(std::abs(driver.currentTime() - 3.5), 2.0) << driver.currentTime();
}

TEST(MpvDriver, TheStatisticsNameThePlayingVariantAndItsFormats)
{
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8");
    Harness h;
    MacAVPlayerDriver& driver = h.driverFor(stream);
    driver.setStatisticsVisible(true);
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(ready));
    driver.play(1);
    // Until the variant is known and its formats were read.
    const auto latest = [&h]() -> std::optional<MacPlaybackStatistics> {
        for (auto it = h.events.rbegin(); it != h.events.rend(); ++it) {
            if (const auto* time = std::get_if<Event::Time>(&it->value)) {
                return time->statistics;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(h.loop.runUntil(
        [&] {
            const auto statistics = latest();
            return statistics && statistics->details && statistics->details->variant &&
                   statistics->details->videoFormat && statistics->details->audioFormat &&
                   statistics->details->segmentObservation && statistics->details->startupReadySeconds;
        },
        10s));
    const MacPlaybackStatistics statistics = *latest();
    const StreamPlayerStatsSnapshot& details = *statistics.details;
    EXPECT_EQ(details.variant->width, 1280);
    EXPECT_EQ(details.variant->height, 720);
    EXPECT_EQ(details.variant->videoCodecTypes, std::vector<std::string>{"avc1"});
    ASSERT_TRUE(details.variant->peakBitrate);
    EXPECT_EQ(statistics.indicatedBitrate, *details.variant->peakBitrate);
    EXPECT_EQ(details.videoFormat->codecTypes, std::vector<std::string>{"avc1"});
    EXPECT_EQ(details.audioFormat->codecTypes, std::vector<std::string>{"mp4a"});
    EXPECT_EQ(details.playbackSource, StreamPlayerStatsSnapshot::PlaybackSource::streaming);
    EXPECT_EQ(details.presentationSize, (StreamPlayerStatsSnapshot::Size{1280, 720}));
    EXPECT_EQ(details.audioLanguage, "en");
    // A segment of the playing variant (three seconds of video, the last one two), fetched over
    // HTTP/1.1 in a fraction of its duration.
    const StreamPlayerSegmentObservation& segment = *details.segmentObservation;
    EXPECT_EQ(segment.mediaKind, StreamPlayerSegmentObservation::MediaKind::video);
    EXPECT_TRUE(segment.segmentDuration == 3 || segment.segmentDuration == 2) << segment.segmentDuration;
    ASSERT_TRUE(segment.downloadDurationRatio);
    EXPECT_GT(*segment.downloadDurationRatio, 0);
    EXPECT_LT(*segment.downloadDurationRatio, 1);
    EXPECT_EQ(segment.networkProtocol, StreamPlayerSegmentObservation::NetworkProtocol::http1_1);
    driver.stop();
}

TEST(MpvDriver, AMediaPlaylistWithoutAMasterGetsSegmentFiguresAndItsCodecsNamed)
{
    const fs::path folder = Testing::plainHLSFixture("hls-8s-2s", 8, 2); // what ffmpeg's HLS writer makes
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "index.m3u8");
    Harness h;
    MacAVPlayerDriver& driver = h.driverFor(stream);
    driver.setStatisticsVisible(true);
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(ready));
    driver.play(1);
    std::optional<StreamPlayerStatsSnapshot> details;
    ASSERT_TRUE(h.loop.runUntil(
        [&] {
            for (auto it = h.events.rbegin(); it != h.events.rend(); ++it) {
                if (const auto* time = std::get_if<Event::Time>(&it->value); time && time->statistics.details) {
                    details = time->statistics.details;
                    return details->segmentObservation && details->audioFormat && details->videoFormat;
                }
            }
            return false;
        },
        10s));
    EXPECT_EQ(details->segmentObservation->mediaKind, StreamPlayerSegmentObservation::MediaKind::muxed);
    const auto values = [&] {
        std::map<std::string, std::string> byID;
        for (const auto& row : details->primaryRows("en")) {
            byID[row.id] = row.value;
        }
        return byID;
    }();
    EXPECT_EQ(values.at("audioCodec"), "AAC");
    EXPECT_EQ(values.at("videoCodec"), "H.264 (avc1)");
    driver.stop();
}

TEST(MpvDriver, VariantsBecomeQualityCapsAndRenditionsAudioTracks)
{
    const fs::path folder = Testing::variantHLSFixture();
    ASSERT_FALSE(folder.empty());
    ProxiedStream stream(folder, "master.m3u8");
    Harness h;
    MacAVPlayerDriver driver(stream.options(h.options(1s)));
    driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(tracksChanged));
    const auto readyAt = std::find(h.events.begin(), h.events.end(), ready);
    EXPECT_LT(readyAt - h.events.begin(),
              std::find(h.events.begin(), h.events.end(), tracksChanged) - h.events.begin());

    EXPECT_EQ(driver.videoQualities(), (std::vector<MacPlaybackQuality>{{640, 360}, {1280, 720}}));
    const auto audio = driver.audioTracks();
    ASSERT_EQ(audio.size(), 2u);
    // Named as the master names them (ffmpeg's HLS writer: "audio_<stream>"), once each although
    // both variants name their group.
    EXPECT_EQ(audio[0], (MacPlaybackTrack{"audio:0", "audio_2", "en"}));
    EXPECT_EQ(audio[1], (MacPlaybackTrack{"audio:1", "audio_3", "de"}));
    EXPECT_TRUE(driver.subtitleTracks().empty());
    // mpv's own list names the track it picked a moment later.
    ASSERT_TRUE(h.loop.runUntil([&] { return driver.selection().audio.has_value(); }, 5s));
    EXPECT_EQ(driver.selection().audio, audio[0]);
    EXPECT_FALSE(driver.selection().subtitlesAreOff); // no subtitles at all

    h.events.clear();
    driver.selectVideoQuality(MacPlaybackQuality{800, 600}); // not offered
    driver.selectAudio("audio:7");
    EXPECT_TRUE(h.events.empty());
    driver.selectVideoQuality(MacPlaybackQuality{640, 360});
    driver.selectAudio("audio:1");
    EXPECT_EQ(h.count(tracksChanged), 2);
    EXPECT_EQ(driver.selectedVideoQuality(), (MacPlaybackQuality{640, 360}));
    EXPECT_EQ(driver.selection().audio, audio[1]);
    driver.play(1);
    // mpv takes both switches once playback runs. On this stream its demuxer's seek to take them
    // fails and mpv ends the file where it stands: whether `playing` came first depends on what
    // mpv had cached when it restarted.
    ASSERT_TRUE(h.loop.runUntil([&] {
        return h.count(playing) > 0 || h.count<Event::Completed>() > 0 || h.count<Event::Failed>() > 0;
    }, 20s));
    h.idle(300ms);
    EXPECT_EQ(driver.selection().audio, audio[1]); // mpv's own list agrees

    // A reload keeps the cap its new source offers and the remembered audio by its language.
    driver.apply(driver.selection());
    h.events.clear();
    driver.load(stream.source(), false);
    ASSERT_TRUE(h.waitFor(tracksChanged));
    EXPECT_EQ(driver.selectedVideoQuality(), (MacPlaybackQuality{640, 360}));
    EXPECT_EQ(driver.selection().audio, audio[1]);
    driver.selectVideoQuality(std::nullopt);
    EXPECT_EQ(driver.selectedVideoQuality(), std::nullopt);
    driver.stop();
}

TEST(MpvDriver, SubtitlesCanBeChosenAndSwitchedOff)
{
    const fs::path clip = Testing::subtitledMP4Fixture();
    ASSERT_FALSE(clip.empty());
    Harness h;
    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(tracksChanged));
    const auto subtitles = h.driver.subtitleTracks();
    ASSERT_EQ(subtitles.size(), 2u);
    EXPECT_EQ(subtitles[0].id, "subtitle:0");
    EXPECT_EQ(subtitles[1].language, "fra");
    EXPECT_TRUE(h.driver.videoQualities().empty()); // a file has no variants
    EXPECT_TRUE(h.driver.audioTracks().empty());

    h.events.clear();
    h.driver.selectSubtitle("subtitle:9");
    EXPECT_TRUE(h.events.empty());
    h.driver.selectSubtitle("subtitle:1");
    EXPECT_EQ(h.driver.selection().subtitle, subtitles[1]);
    EXPECT_FALSE(h.driver.selection().subtitlesAreOff);
    h.driver.selectSubtitle(std::nullopt);
    EXPECT_EQ(h.count(tracksChanged), 2);
    EXPECT_TRUE(h.driver.selection().subtitlesAreOff);
    EXPECT_EQ(h.driver.selection().subtitle, std::nullopt);

    // Preferences handed in before the tracks are known take effect once they are.
    MacPlaybackSelectionPreferences preferences;
    preferences.subtitle = MacPlaybackTrack{"subtitle:5", "whatever", "fra"};
    h.driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    h.driver.apply(preferences);
    h.events.clear();
    ASSERT_TRUE(h.waitFor(tracksChanged));
    EXPECT_EQ(h.driver.selection().subtitle, subtitles[1]);
}

TEST(MpvDriver, APlainPlayerSendsNoStatisticsAndFindsNoTracks)
{
    const fs::path clip = Testing::subtitledMP4Fixture();
    ASSERT_FALSE(clip.empty());
    Harness h;
    auto options = h.options(1s);
    options.collectsStatistics = false;
    MacAVPlayerDriver driver(options);
    driver.setEventHandler([&h](const Event& event) { h.events.push_back(event); });
    driver.load(MacAVPlayerDriver::Source{clip.string(), true}, false);
    ASSERT_TRUE(h.waitFor(ready));
    driver.setStatisticsVisible(true);
    driver.play(2);
    ASSERT_TRUE(h.waitFor(completed));
    EXPECT_EQ(h.count<Event::Time>(), 0);
    EXPECT_EQ(h.count(tracksChanged), 0);
    EXPECT_TRUE(driver.subtitleTracks().empty());
}

} // namespace
} // namespace Vantrel
