// A stream that stops while the driver plays it: the real libmpv driver against the tests' own
// server, with a segment held after its first part. The driver must tell a stall from where the
// position stopped with nothing buffered ahead, whether or not mpv itself pauses for the cache,
// and must tell none where playback is only paused, seeking, starting, showing a still picture
// or dropping frames. Each case runs without any audio output (no sound device) and with mpv's
// clocked null output.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"
#include "platform/playback/proxied_stream.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Testing::ProxiedStream;
using Testing::SegmentRule;
using Event = MacPlaybackDriverEvent;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// Eight seconds of HLS in two-second segments.
fs::path eightSecondStream() { return Testing::plainHLSFixture("hls-8s-2s", 8, 2); }

/// Twenty seconds of one still picture (ten frames a second that never change) with a tone.
fs::path stillPictureStream()
{
    return Testing::hlsFolder("hls-20s-still", "index.m3u8", [](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=gray:duration=20:size=160x90:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-tune",
            "stillimage", "-g", "20", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "2",
            "-hls_playlist_type", "vod", "-hls_segment_filename", (scratch / "seg%d.ts").string(),
            (scratch / "index.m3u8").string()};
    });
}

/// The eight-second stream with a third of the picture's transport packets in its second
/// segment damaged: the decoder drops the pictures it cannot decode ("no frame"). (mpv counts
/// dropped frames only where it drops them to keep in time, which a null video output never
/// needs.)
fs::path damagedStream()
{
    const fs::path source = eightSecondStream();
    if (source.empty()) {
        return {};
    }
    return Testing::fixtureFolder("hls-8s-2s-damaged", "index.m3u8", [&](const fs::path& scratch) {
        for (const auto& entry : fs::directory_iterator(source)) {
            fs::copy_file(entry.path(), scratch / entry.path().filename());
        }
        std::string segment = Testing::fileContents(scratch / "seg1.ts");
        constexpr std::size_t packet = 188;
        const auto isVideo = [&](std::size_t offset) {
            const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(segment[offset + at]); };
            return ((byte(1) & 0x1f) << 8 | byte(2)) == 0x100;
        };
        for (std::size_t offset = 0; offset + packet <= segment.size(); offset += packet) {
            if ((offset / packet) % 3 == 0 && isVideo(offset)) {
                for (std::size_t at = offset + 20; at < offset + packet; at += 7) {
                    segment[at] = static_cast<char>(~segment[at]);
                }
            }
        }
        return static_cast<bool>(std::ofstream(scratch / "seg1.ts", std::ios::binary | std::ios::trunc) << segment);
    });
}

struct AudioSetup {
    const char* name;
    std::string output;
    std::string device;
};
const AudioSetup noAudioOutput{"NoAudioOutput", "alsa", "alsa/vantrel-no-such-device"};
const AudioSetup clockedNullOutput{"ClockedNullOutput", "null", ""};

/// A driver of one stream whose events, and the moments they came, the test collects; a poller
/// notes when the driver's position last changed.
struct StallHarness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    ProxiedStream& stream;
    std::vector<std::pair<Event, Clock::time_point>> events;
    std::optional<MacAVPlayerDriver> driver;
    double lastPosition = -1;
    Clock::time_point lastMoved = Clock::now();
    Architecture::TaskHandle<void> poller;
    bool jumpable = false;

    /// With `jumpable` the driver's mpv core is reachable (`jump`): it renders "into a view" with
    /// mpv's null video output, which needs no render context.
    StallHarness(ProxiedStream& served, const AudioSetup& audio, bool mpvPausesForCache = true,
                 std::chrono::seconds seekTimeout = 10s, bool jumpable = false)
        : stream(served), jumpable(jumpable)
    {
        MacAVPlayerDriver::Options options;
        options.pausesForCache = mpvPausesForCache;
        options.seekTimeout = seekTimeout;
        options.withoutOutputs = true;
        options.rendersIntoView = jumpable;
        options.audioOutput = audio.output;
        options.audioDevice = audio.device;
        Testing::readNothingOfThisComputer(options);
        driver.emplace(stream.options(options));
        driver->setEventHandler([this](const Event& event) { events.emplace_back(event, Clock::now()); });
        auto poll = [](StallHarness& self) -> Architecture::Task<void> {
            for (;;) {
                co_await Architecture::sleepFor(20ms);
                self.notePosition();
            }
        };
        poller = Architecture::spawn(poll(*this), &loop);
    }
    ~StallHarness()
    {
        poller.cancel();
        driver->stop();
        stream.release();
        loop.runUntilIdle();
    }
    StallHarness(const StallHarness&) = delete;
    StallHarness& operator=(const StallHarness&) = delete;

    /// mpv restarts playback at `seconds` by itself, as the driver sees it: another client of
    /// the same core seeks there, which the driver did not ask for.
    void jump(double seconds)
    {
        mpv_handle* client = mpv_create_client(driver->videoCore().get(), "jump");
        ASSERT_NE(client, nullptr);
        const std::string position = std::to_string(seconds);
        const char* arguments[] = {"seek", position.c_str(), "absolute+exact", nullptr};
        EXPECT_GE(mpv_command(client, arguments), 0);
        mpv_destroy(client);
    }
    void notePosition()
    {
        if (const double now = driver->currentTime(); now != lastPosition) {
            lastPosition = now;
            lastMoved = Clock::now();
        }
    }
    template <class Case>
    int count() const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& entry) {
            return std::holds_alternative<Case>(entry.first.value);
        }));
    }
    int count(const Event& event) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const auto& entry) { return entry.first == event; }));
    }
    std::optional<Clock::time_point> firstAt(const Event& event) const
    {
        const auto found = std::find_if(events.begin(), events.end(),
                                        [&](const auto& entry) { return entry.first == event; });
        return found == events.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<Clock::time_point> lastAt(const Event& event) const
    {
        const auto found = std::find_if(events.rbegin(), events.rend(), [&](const auto& entry) { return entry.first == event; });
        return found == events.rend() ? std::nullopt : std::optional(found->second);
    }
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout = 20s)
    {
        return loop.runUntil(condition, timeout);
    }
    bool ended() const
    {
        return std::any_of(events.begin(), events.end(), [](const auto& entry) {
            return std::holds_alternative<Event::Completed>(entry.first.value) ||
                   std::holds_alternative<Event::Failed>(entry.first.value);
        });
    }
    /// Loads the stream and waits for it to be ready.
    void loadReady()
    {
        driver->load(stream.source(), false);
        if (jumpable) {
            driver->videoOutputAttached(); // the null output draws without a view
        }
        ASSERT_TRUE(waitFor([&] { return count(Event{Event::Ready{}}) > 0; })) << "the stream became ready";
    }
    /// Runs the driver's seek to its end.
    std::optional<bool> seek(double seconds)
    {
        std::optional<bool> result;
        Testing::startSeek(loop, *driver, seconds, result);
        waitFor([&] { return result.has_value(); });
        return result;
    }
    /// The statistics of the last time report after `since`.
    std::optional<MacPlaybackStatistics> lastTimeAfter(Clock::time_point since) const
    {
        for (auto entry = events.rbegin(); entry != events.rend() && entry->second >= since; ++entry) {
            if (const auto* time = std::get_if<Event::Time>(&entry->first.value)) {
                return time->statistics;
            }
        }
        return std::nullopt;
    }
};

/// A case's test name: its own name and its sound setup's.
template <class Parameter>
std::string caseAndSoundName(const testing::TestParamInfo<Parameter>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

const Event stalledEvent{Event::Stalled{}};
const Event playingEvent{Event::Playing{true}};

// MARK: A stream that stops

struct StopCase {
    const char* name;
    /// Where the load starts; none: from the start.
    std::optional<double> start;
    bool statisticsShown;
    /// Off: mpv never pauses for the cache, as after some loads it does not by itself, and only
    /// the driver's own reading tells the stall.
    bool mpvPausesForCache = true;
};

using StopParameter = std::tuple<StopCase, AudioSetup>;

class DriverStreamStops : public testing::TestWithParam<StopParameter> {};

// seg2.ts (4–6 s) sends its first third, then holds the connection open until released; mpv's
// reader hangs there, and what it hands on ends near 2 s.
TEST_P(DriverStreamStops, TheStallIsToldWithinTwoSecondsOfThePositionStoppingAndPlayingWhenItMovesAgain)
{
    const auto& [c, audio] = GetParam();
    const fs::path folder = eightSecondStream();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    ProxiedStream stream(folder, "index.m3u8", {{"seg2.ts", SegmentRule{200, false, 1.0 / 3}}});
    StallHarness h(stream, audio, c.mpvPausesForCache);
    h.driver->setStatisticsVisible(c.statisticsShown);
    h.loadReady();
    if (c.start) {
        ASSERT_EQ(h.seek(*c.start), true);
    }
    // The position counts as standing from here at the earliest: a seek is no stall.
    const Clock::time_point played = Clock::now();
    h.driver->play(1);

    // Stalled, or the position still for four seconds.
    ASSERT_TRUE(h.waitFor([&] {
        return h.count(stalledEvent) > 0 || Clock::now() - std::max(h.lastMoved, played) > 4s;
    })) << "at " << h.driver->currentTime();
    ASSERT_EQ(h.count(stalledEvent), 1) << "no stall told at " << h.lastPosition;
    const Clock::time_point stalledAt = *h.firstAt(stalledEvent);
    const double secondsAfterStop = std::chrono::duration<double>(stalledAt - std::max(h.lastMoved, played)).count();
    RecordProperty("seconds_from_stop_to_stalled", std::to_string(secondsAfterStop));
    EXPECT_LE(secondsAfterStop, 2.0);
    EXPECT_GT(h.lastPosition, c.start.value_or(0) + 0.5) << "it played before it stopped";
    EXPECT_LT(h.lastPosition, 4.7) << "stopped before the end of the held segment's first third";

    // The reading, the time reports and the statistics say so.
    const MacPlaybackPlayerReading reading = h.driver->playerReading();
    EXPECT_EQ(reading.timeControl, StreamPlayerPlaybackTimeControlStatus::waiting);
    EXPECT_EQ(reading.waitingReason, StreamPlayerPlaybackWaitingReason::minimize);
    EXPECT_TRUE(reading.isPlaybackBufferEmpty);
    ASSERT_TRUE(h.waitFor([&] { return h.lastTimeAfter(stalledAt + 1ms).has_value(); }, 5s));
    const MacPlaybackStatistics statistics = *h.lastTimeAfter(stalledAt + 1ms);
    EXPECT_EQ(statistics.stalls, 1);
    if (c.statisticsShown) {
        ASSERT_TRUE(statistics.details);
        EXPECT_EQ(statistics.details->playbackState, StreamPlayerStatsSnapshot::PlaybackState::waiting);
        EXPECT_EQ(statistics.details->stalls, 1);
    }
    EXPECT_EQ(h.count(Event{Event::Completed{}}), 0);

    // The rest of the segment comes: playing again, with the one stall counted.
    stream.release();
    ASSERT_TRUE(h.waitFor([&] {
        return h.lastPosition > 5 && std::any_of(h.events.begin(), h.events.end(), [&](const auto& entry) {
                   return entry.first == playingEvent && entry.second > stalledAt;
               });
    })) << "at " << h.driver->currentTime();
    EXPECT_EQ(h.driver->playerReading().timeControl, StreamPlayerPlaybackTimeControlStatus::playing);
    EXPECT_EQ(h.count(stalledEvent), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverStreamStops,
    testing::Combine(testing::Values(StopCase{"PlaysIntoIt", std::nullopt, false},
                                     StopCase{"PlaysIntoItWithStatisticsShown", std::nullopt, true},
                                     StopCase{"StartsASecondBeforeItWithStatisticsShown", 1.2, true},
                                     StopCase{"PlaysIntoItWhileMpvNeverPauses", std::nullopt, false, false},
                                     StopCase{"StartsASecondBeforeItWhileMpvNeverPausesWithStatisticsShown", 1.2, true,
                                              false}),
                     testing::Values(noAudioOutput, clockedNullOutput)),
    caseAndSoundName<StopParameter>);

// MARK: A load that resumes where the stream stops

struct ResumeCase {
    const char* name;
    /// Where the load's seek goes, right after it is ready, as a recovery's resume does.
    double target;
};

using ResumeParameter = std::tuple<ResumeCase, AudioSetup>;

class DriverResumesWhereTheStreamStops : public testing::TestWithParam<ResumeParameter> {};

// A recovery's load seeks, right after it is ready, to where the picture stopped, which can lie
// inside the held segment's first third. Once the driver has told `playing` there, the
// coordinator counts playback as started and its start-up watchdog stands down: a position that
// then stands with nothing ahead must be told as a stall. Told nothing, it must read as waiting
// to start. Either way it is never frozen silently, and it plays on once the segment comes.
TEST_P(DriverResumesWhereTheStreamStops, PlayingIsNeverToldForAPositionThatStandsWithoutAStallToFollow)
{
    const auto& [c, audio] = GetParam();
    const fs::path folder = eightSecondStream();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    ProxiedStream stream(folder, "index.m3u8", {{"seg2.ts", SegmentRule{200, false, 1.0 / 3}}});
    // With a sound output mpv holds such a seek until the segment comes; the driver gives up on
    // it sooner here, and the test plays from where mpv stands.
    StallHarness h(stream, audio, true, 3s);
    h.driver->setStatisticsVisible(true);
    h.loadReady();
    const std::optional<bool> landed = h.seek(c.target);
    ASSERT_TRUE(landed.has_value());
    const Clock::time_point played = Clock::now();
    h.driver->play(1);

    ASSERT_TRUE(h.waitFor([&] { return Clock::now() - std::max(h.lastMoved, played) > 4s || h.ended(); }, 30s));
    ASSERT_FALSE(h.ended()) << "at " << h.driver->currentTime();
    const auto toldPlaying = std::find_if(h.events.rbegin(), h.events.rend(), [&](const auto& entry) {
        return entry.first == playingEvent && entry.second >= played;
    });
    RecordProperty("seek_landed", *landed ? "yes" : "no");
    RecordProperty("told_playing", toldPlaying != h.events.rend() ? "yes" : "no");
    RecordProperty("stood_at", std::to_string(h.lastPosition));
    if (toldPlaying != h.events.rend()) {
        ASSERT_EQ(h.count(stalledEvent), 1) << "told playing at " << h.lastPosition << ", then no stall";
        const Clock::time_point stalledAt = *h.firstAt(stalledEvent);
        EXPECT_GT(stalledAt, toldPlaying->second);
        EXPECT_LE(std::chrono::duration<double>(stalledAt - std::max({h.lastMoved, played, toldPlaying->second})).count(),
                  2.0);
    } else {
        EXPECT_EQ(h.count(stalledEvent), 0) << "a restart that never played is no stall";
    }
    const MacPlaybackPlayerReading reading = h.driver->playerReading();
    EXPECT_EQ(reading.timeControl, StreamPlayerPlaybackTimeControlStatus::waiting);
    if (*landed) { // else mpv is still seeking: its first picture is not up
        EXPECT_EQ(reading.waitingReason, StreamPlayerPlaybackWaitingReason::minimize);
        EXPECT_TRUE(reading.isPlaybackBufferEmpty);
    }
    const Clock::time_point read = Clock::now();
    ASSERT_TRUE(h.waitFor([&] { return h.lastTimeAfter(read).has_value(); }, 5s));
    const MacPlaybackStatistics statistics = *h.lastTimeAfter(read);
    EXPECT_EQ(statistics.stalls, h.count(stalledEvent));
    ASSERT_TRUE(statistics.details);
    EXPECT_EQ(statistics.details->playbackState, StreamPlayerStatsSnapshot::PlaybackState::waiting);

    // The rest of the segment comes: it plays on.
    const double stoodAt = h.lastPosition;
    const Clock::time_point releasedAt = Clock::now();
    stream.release();
    ASSERT_TRUE(h.waitFor([&] {
        return h.lastPosition > stoodAt + 0.5 && std::any_of(h.events.begin(), h.events.end(), [&](const auto& entry) {
                   return entry.first == playingEvent && entry.second > releasedAt;
               });
    })) << "at " << h.driver->currentTime();
    EXPECT_EQ(h.driver->playerReading().timeControl, StreamPlayerPlaybackTimeControlStatus::playing);
    EXPECT_LE(h.count(stalledEvent), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverResumesWhereTheStreamStops,
                         testing::Combine(testing::Values(ResumeCase{"AtTheHeldSegmentsStart", 4.1},
                                                          ResumeCase{"InsideItsFirstThird", 4.4}),
                                          testing::Values(noAudioOutput, clockedNullOutput)),
                         caseAndSoundName<ResumeParameter>);

// MARK: Playing again while the stream still stands

using PlayAgainParameter = std::tuple<bool, AudioSetup>; // whether mpv pauses for the cache

class DriverPlaysAgainIntoTheStall : public testing::TestWithParam<PlayAgainParameter> {};

// The member pauses during a stall and plays again while the stream still gives nothing: the
// coordinator heard `playing(false)` at the pause, so the wait it plays into is a stall of its
// own, told once more.
TEST_P(DriverPlaysAgainIntoTheStall, TheStallIsToldAgain)
{
    const auto& [mpvPausesForCache, audio] = GetParam();
    const fs::path folder = eightSecondStream();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    ProxiedStream stream(folder, "index.m3u8", {{"seg2.ts", SegmentRule{200, false, 1.0 / 3}}});
    StallHarness h(stream, audio, mpvPausesForCache);
    h.driver->setStatisticsVisible(true);
    h.loadReady();
    h.driver->play(1);
    ASSERT_TRUE(h.waitFor([&] { return h.count(stalledEvent) > 0; })) << "at " << h.driver->currentTime();
    h.driver->pause();
    ASSERT_TRUE(h.waitFor([&] { return h.count(Event{Event::Playing{false}}) > 0; }));
    const int reports = h.count<Event::Time>() + 3;
    ASSERT_TRUE(h.waitFor([&] { return h.count<Event::Time>() >= reports; }));
    EXPECT_EQ(h.count(stalledEvent), 1) << "a pause is no stall";

    const Clock::time_point playedAt = Clock::now();
    h.driver->play(1);
    ASSERT_TRUE(h.waitFor([&] { return h.count(stalledEvent) > 1 || Clock::now() - playedAt > 4s; }));
    ASSERT_EQ(h.count(stalledEvent), 2) << "played again into the stall at " << h.lastPosition << ", no stall told";
    EXPECT_LE(std::chrono::duration<double>(*h.lastAt(stalledEvent) - playedAt).count(), 2.0);
    EXPECT_EQ(h.driver->playerReading().timeControl, StreamPlayerPlaybackTimeControlStatus::waiting);

    stream.release();
    ASSERT_TRUE(h.waitFor([&] {
        return h.lastPosition > 5 && h.driver->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::playing;
    })) << "at " << h.driver->currentTime();
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverPlaysAgainIntoTheStall,
                         testing::Combine(testing::Bool(), testing::Values(noAudioOutput, clockedNullOutput)),
                         [](const testing::TestParamInfo<PlayAgainParameter>& info) {
                             return std::string(std::get<0>(info.param) ? "MpvPausesForTheCache" : "MpvNeverPauses") +
                                    "_" + std::get<1>(info.param).name;
                         });

// MARK: A stream with a gap

struct GapCase {
    const char* name;
    SegmentRule rule;
};

using GapParameter = std::tuple<GapCase, AudioSetup>;

class DriverPlaysPastAGap : public testing::TestWithParam<GapParameter> {};

// seg1.ts (2–4 s) is cut short after its first third, or refused every time it is asked for:
// mpv plays on past what it could not read. Reaching the end completes the title, as one that
// skipped nothing.
TEST_P(DriverPlaysPastAGap, TheTitleCompletesAtItsEnd)
{
    const auto& [c, audio] = GetParam();
    const fs::path folder = eightSecondStream();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    ProxiedStream stream(folder, "index.m3u8", {{"seg1.ts", c.rule}});
    StallHarness h(stream, audio);
    h.driver->setStatisticsVisible(true);
    h.loadReady();
    h.driver->play(2);
    ASSERT_TRUE(h.waitFor([&] { return h.ended(); }, 40s)) << "at " << h.driver->currentTime();
    h.loop.runUntil([] { return false; }, 400ms); // nothing more comes
    EXPECT_EQ(h.count(Event{Event::Completed{}}), 1) << "ended at " << h.lastPosition;
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    EXPECT_GT(h.lastPosition, 7.0) << "it played to the end";
    if (c.rule.cutAfter) {
        EXPECT_GE(h.stream.cutRequests, 1) << "the server cut the segment short";
    } else {
        EXPECT_GE(h.stream.server.count("GET", "/api/movies/M/stream/seg1.ts"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverPlaysPastAGap,
    testing::Combine(testing::Values(GapCase{"CutAfterAShortHold", SegmentRule{200, false, 1.0 / 3, 300ms}},
                                     GapCase{"CutAfterALongHold", SegmentRule{200, false, 1.0 / 3, 4s}},
                                     GapCase{"RefusedEveryTime", SegmentRule{404}}),
                     testing::Values(noAudioOutput, clockedNullOutput)),
    caseAndSoundName<GapParameter>);

// MARK: No stall where there is none

struct CalmCase {
    const char* name;
    fs::path (*fixture)();
    std::map<std::string, SegmentRule> rules;
    /// What the case does once the stream was loaded (and, unless `playsBeforeReady`, ready);
    /// the driver must tell no stall meanwhile.
    void (*run)(StallHarness&);
    bool playsBeforeReady = false;
    /// The case makes mpv jump by itself (`StallHarness::jump`).
    bool jumps = false;
};

using CalmParameter = std::tuple<CalmCase, AudioSetup>;

class DriverCalm : public testing::TestWithParam<CalmParameter> {};

bool playsTo(StallHarness& h, double seconds, std::chrono::seconds timeout = 20s)
{
    return h.waitFor([&] { return h.lastPosition >= seconds || h.ended(); }, timeout);
}

/// Waits until the driver has sent `reports` more time reports: it sends one a second by its own
/// timer (while ready, whether playing, paused or waiting), the timer that its stall watch runs
/// on too, so by then the watch has looked at the standing position for well over a second,
/// however late a loaded machine runs it.
void waitForTimeReports(StallHarness& h, int reports)
{
    const int until = h.count<Event::Time>() + reports;
    EXPECT_TRUE(h.waitFor([&] { return h.count<Event::Time>() >= until; })) << "the driver's time reports came";
}

TEST_P(DriverCalm, NoStallIsTold)
{
    const auto& [c, audio] = GetParam();
    const fs::path folder = c.fixture();
    ASSERT_FALSE(folder.empty()) << "ffmpeg could not make the fixture";
    ProxiedStream stream(folder, "index.m3u8", c.rules);
    StallHarness h(stream, audio, true, 10s, c.jumps);
    if (c.playsBeforeReady) {
        h.driver->load(stream.source(), false);
    } else {
        h.loadReady();
    }
    c.run(h);
    EXPECT_EQ(h.count(stalledEvent), 0) << "at " << h.driver->currentTime();
    EXPECT_EQ(h.count<Event::Failed>(), 0);
    if (const auto statistics = h.lastTimeAfter({})) {
        EXPECT_EQ(statistics->stalls, 0);
    }
}

const CalmCase calmCases[] = {
    {"APlayToTheEnd", eightSecondStream, {},
     [](StallHarness& h) {
         h.driver->play(2);
         ASSERT_TRUE(h.waitFor([&] { return h.ended(); })) << "at " << h.driver->currentTime();
         EXPECT_EQ(h.count(Event{Event::Completed{}}), 1); // the watch ends with the load
     }},
    {"APauseAndASeek", eightSecondStream, {},
     [](StallHarness& h) {
         h.driver->play(1);
         ASSERT_TRUE(playsTo(h, 1));
         h.driver->pause();
         waitForTimeReports(h, 3);
         EXPECT_EQ(h.seek(5.0), true);
         waitForTimeReports(h, 2);
         h.driver->play(1);
         EXPECT_TRUE(playsTo(h, 6.5)) << "at " << h.driver->currentTime();
     }},
    {"ASeekIntoASegmentStillBeingFetched", eightSecondStream, {{"seg3.ts", SegmentRule{200, true}}},
     [](StallHarness& h) {
         std::optional<bool> landed;
         auto body = [](MacAVPlayerDriver& driver, std::optional<bool>& landed) -> Architecture::Task<void> {
             landed = co_await driver.seek(6.5);
         };
         Architecture::spawn(body(*h.driver, landed), &h.loop);
         h.driver->play(1);
         ASSERT_TRUE(h.waitFor([&] { return h.stream.heldRequests > 0; }));
         // Waiting to play there, whether mpv holds the seek until the segment comes or (with no
         // sound output) restarts there at once with nothing to play.
         EXPECT_TRUE(h.waitFor([&] {
             return h.driver->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::waiting;
         }, 5s));
         waitForTimeReports(h, 3);
         EXPECT_EQ(h.driver->playerReading().timeControl, StreamPlayerPlaybackTimeControlStatus::waiting);
         h.stream.release();
         ASSERT_TRUE(h.waitFor([&] { return landed.has_value(); }));
         EXPECT_TRUE(*landed);
         EXPECT_TRUE(playsTo(h, 7.5)) << "at " << h.driver->currentTime();
     }},
    // The first segment is held until the driver, told to play before the stream was ready,
    // is seen waiting for it.
    {"ASlowStart", eightSecondStream, {{"seg0.ts", SegmentRule{200, true}}},
     [](StallHarness& h) {
         h.driver->play(1); // before the stream is ready, as an autoplay does
         ASSERT_TRUE(h.waitFor([&] {
             return h.stream.heldRequests > 0 &&
                    h.driver->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::waiting;
         }));
         h.stream.release();
         EXPECT_TRUE(playsTo(h, 1.5, 30s)) << "at " << h.driver->currentTime();
     },
     true},
    // One picture throughout; the last segment is held, so the stream is never read to its end
    // while it plays.
    {"AStillPictureWhoseClockRuns", stillPictureStream, {{"seg9.ts", SegmentRule{200, true}}},
     [](StallHarness& h) {
         h.driver->play(1);
         EXPECT_TRUE(playsTo(h, 4.5)) << "at " << h.driver->currentTime();
         EXPECT_FALSE(h.ended());
     }},
    // mpv restarts by itself after `playing` was told, back into what it buffered, and plays on.
    {"AJumpOfMpvsOwnThatPlaysOn", eightSecondStream, {},
     [](StallHarness& h) {
         h.driver->play(1);
         ASSERT_TRUE(playsTo(h, 1.5));
         h.jump(0.3);
         ASSERT_TRUE(h.waitFor([&] { return h.count<Event::Jumped>() > 0; }, 10s)) << "the jump was told";
         ASSERT_TRUE(h.waitFor([&] { return h.lastPosition < 1.2; }, 10s)) << "at " << h.driver->currentTime();
         EXPECT_TRUE(playsTo(h, 2.5)) << "at " << h.driver->currentTime();
     },
     false, true},
    {"ADecoderThatDropsDamagedFrames", damagedStream, {},
     [](StallHarness& h) {
         h.driver->play(2);
         ASSERT_TRUE(h.waitFor([&] { return h.ended(); }, 30s)) << "at " << h.driver->currentTime();
         EXPECT_EQ(h.count(Event{Event::Completed{}}), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DriverCalm,
                         testing::Combine(testing::ValuesIn(calmCases),
                                          testing::Values(noAudioOutput, clockedNullOutput)),
                         caseAndSoundName<CalmParameter>);

} // namespace
} // namespace Vantrel
