// A stream subtitle read as a member watches, with a real mpv through the stream proxy: a
// long rendition answered from a distant server, a segment that never comes, a rendition that
// is still growing, a stop while the relay waits, a token the server keeps refusing and a TS
// clock that wraps. What mpv shows is read through a second client of the driver's core; the
// renditions are made by the server's handlers as they are asked for.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "platform/media_fixtures.h"
#include "platform/playback/driver_test_options.h"
#include "platform/playback/proxied_stream.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A namespace of its own: the unity build compiles this file with its neighbours.
namespace Vantrel::StreamSubtitleTests {
namespace {

namespace fs = std::filesystem;
using Event = MacPlaybackDriverEvent;
using Clock = std::chrono::steady_clock;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using namespace std::chrono_literals;

constexpr std::int64_t tsClockWrap = std::int64_t{1} << 33;
/// A look at mpv every this long; a cue counts as shown from its start when first seen within
/// `lookSlack` of it.
constexpr auto lookEvery = 20ms;
constexpr double lookSlack = 0.3;
/// The longest from a choice (or a seek's end) to the first cue on the screen.
constexpr double firstCueLimit = 2.0;

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// "hh:mm:ss.ttt"
std::string stamp(double seconds)
{
    const long long millis = std::llround(seconds * 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", millis / 3'600'000, millis / 60'000 % 60,
                  millis / 1000 % 60, millis % 1000);
    return text;
}

/// A figure of the run, in the test's XML and its output, so one run says what the code does.
void record(const std::string& name, const std::string& value)
{
    std::string key;
    for (const char c : name) {
        key += std::isalnum(static_cast<unsigned char>(c)) ? c : c == ' ' ? '_' : '\0';
    }
    std::erase(key, '\0');
    testing::Test::RecordProperty(key, value);
    std::printf("[ figure   ] %s: %s\n", name.c_str(), value.c_str());
}
std::string secondsOrNever(std::optional<double> seconds, double waited)
{
    char text[48];
    if (seconds) {
        std::snprintf(text, sizeof text, "%.2f s", *seconds);
    } else {
        std::snprintf(text, sizeof text, "never within %.1f s", waited);
    }
    return text;
}

/// How the server answers the English rendition: 4-s segments en_<n>.vtt, each with a cue every
/// 2 s that lasts 1.9 s, named by its time ("EN 8"), timed so that it shows at that time.
struct Rendition {
    int segments = 5;
    /// Every playlist and segment of it answered this late.
    std::chrono::milliseconds late{0};
    /// This segment is never answered while `SubtitleServer::holding` (until the test ends).
    std::optional<int> held;
    /// No #EXT-X-ENDLIST: the first two segments listed at once, then one more every 4 s from
    /// `SubtitleServer::grow`.
    bool growing = false;
    /// The segments are refused (401) whatever the token; the playlist is not.
    bool refusesSegments = false;
    /// The segments' X-TIMESTAMP-MAP: the fixture's English (MPEGTS 126000, the picture's first
    /// TS at 1.4 s); that plus 2^33; or, on `wrappingClockHLSFixture`, the picture's own TS clock
    /// that wraps 2 s in.
    enum class Map { asThePicture, pastTheWrap, acrossTheWrap } map = Map::asThePicture;
};

/// The fixture folder served through the stream's proxy, with the English rendition made as
/// asked for.
struct SubtitleServer {
    Rendition rendition;
    Testing::ProxiedStream stream;
    std::atomic<bool> holding{true};
    std::atomic<Clock::rep> growingSince{0};
    mutable std::mutex lock;
    std::set<int> asked;
    int segmentRequests = 0;

    SubtitleServer(Rendition shape, const fs::path& folder) : rendition(shape), stream(folder, "master.m3u8")
    {
        const std::string prefix = Testing::streamPrefix;
        stream.server.onHandler("GET", prefix + "/sub_en.m3u8", [this](const RecordedRequest& request) {
            return playlist(request);
        });
        stream.server.onUnmatched([this, prefix](const RecordedRequest& request) {
            const std::string name = request.path.starts_with(prefix + "/en_") ? request.path.substr(prefix.size() + 4) : "";
            if (!name.ends_with(".vtt") || name.size() < 5 ||
                !std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; })) {
                return ScriptedReply::withStatus(404);
            }
            return segment(request, std::stoi(name));
        });
    }
    /// The server's handlers read this fixture's members, declared after the server: its last
    /// answers end (a held one released) before those members go. Before, an answer the player
    /// asked for as the test ended wrote into the segments' set as it was destroyed.
    ~SubtitleServer()
    {
        stream.release();
        stream.server.stop();
    }
    SubtitleServer(const SubtitleServer&) = delete;
    SubtitleServer& operator=(const SubtitleServer&) = delete;

    /// A growing playlist lists a segment more every 4 s from `since`.
    void grow(Clock::time_point since) { growingSince = since.time_since_epoch().count(); }
    std::size_t segmentsAsked() const
    {
        std::lock_guard guard(lock);
        return asked.size();
    }
    int segmentRequestsMade() const
    {
        std::lock_guard guard(lock);
        return segmentRequests;
    }

private:
    ScriptedReply playlist(const RecordedRequest& request)
    {
        if (!Testing::ProxiedStream::authorized(request)) {
            return ScriptedReply::withStatus(401);
        }
        int listed = rendition.segments;
        if (rendition.growing) {
            listed = 2;
            if (const auto since = growingSince.load()) {
                const auto grown = Clock::now() - Clock::time_point(Clock::duration(since));
                listed = std::min<int>(rendition.segments, 2 + static_cast<int>(grown / 4s));
            }
        }
        ScriptedReply reply;
        reply.contentType = "application/vnd.apple.mpegurl";
        reply.delay = rendition.late;
        reply.body = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n";
        reply.body += rendition.growing ? "" : "#EXT-X-PLAYLIST-TYPE:VOD\n";
        for (int segment = 0; segment < listed; ++segment) {
            reply.body += "#EXTINF:4.000,\nen_" + std::to_string(segment) + ".vtt\n";
        }
        reply.body += rendition.growing ? "" : "#EXT-X-ENDLIST\n";
        return reply;
    }

    ScriptedReply segment(const RecordedRequest& request, int segment)
    {
        if (segment >= rendition.segments) {
            return ScriptedReply::withStatus(404);
        }
        {
            std::lock_guard guard(lock);
            asked.insert(segment);
            ++segmentRequests;
        }
        ScriptedReply reply = ScriptedReply::withStatus(401);
        if (!rendition.refusesSegments && Testing::ProxiedStream::authorized(request)) {
            if (segment == rendition.held && holding) {
                stream.hold();
            }
            reply = ScriptedReply::withStatus(200, cues(segment));
            reply.contentType = "text/vtt";
        }
        reply.delay = rendition.late;
        return reply;
    }

    std::string cues(int segment) const
    {
        std::int64_t mpegts = 126000;
        double local = 0;
        if (rendition.map == Rendition::Map::pastTheWrap) {
            mpegts += tsClockWrap;
        } else if (rendition.map == Rendition::Map::acrossTheWrap) {
            local = segment * 4;
            mpegts = (Testing::wrappingClockStart + segment * 4 * 90000) % tsClockWrap;
        }
        std::string text = "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:" + std::to_string(mpegts) + ",LOCAL:" + stamp(local) + "\n";
        for (int at = segment * 4; at < segment * 4 + 4; at += 2) {
            text += "\n" + stamp(at) + " --> " + stamp(at + 1.9) + "\nEN " + std::to_string(at) + "\n";
        }
        return text;
    }
};

/// One driver playing the served stream with mpv's null outputs, on the test's own main loop,
/// and what mpv showed of the subtitle: every look that found a text, with mpv's position.
struct SubtitlePlay {
    struct Sight {
        std::string text;
        double position;
        Clock::time_point at;
    };

    SubtitleServer& served;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    /// Keeps the loop until the driver's timers have ended.
    Testing::LoopKeeper keeper{loop};
    std::map<std::chrono::nanoseconds, std::function<void()>> timers;
    int cancelledTimers = 0;
    std::vector<Event> events;
    std::vector<Sight> sights;
    /// The subtitle relay's answers (news are not answers).
    std::atomic<int> relayAnswers{0};
    std::shared_ptr<void> subscription;
    std::optional<MacAVPlayerDriver> driver;
    mpv_handle* client = nullptr;

    explicit SubtitlePlay(SubtitleServer& server) : served(server)
    {
        MacAVPlayerDriver::Options options;
        options.withoutOutputs = true;
        options.rendersIntoView = true; // mpv's null video output: the core is reachable
        options.audioOutput = "null";
        Testing::readNothingOfThisComputer(options);
        options.schedule = Testing::holdingSchedule(loop, timers, cancelledTimers, {30s}, &keeper);
        driver.emplace(served.stream.options(options));
        driver->setEventHandler([this](const Event& event) { events.push_back(event); });
        subscription = served.stream.outcomes->subscribe(served.stream.source().registrationIDs,
                                                         [this](const StreamRequestOutcome& outcome) {
                                                             if (outcome.isSubtitleRelay && outcome.status != 0) {
                                                                 ++relayAnswers;
                                                             }
                                                         });
    }
    ~SubtitlePlay()
    {
        if (client) {
            mpv_destroy(client);
        }
        subscription.reset();
        driver->stop();
        loop.runUntilIdle();
    }
    SubtitlePlay(const SubtitlePlay&) = delete;
    SubtitlePlay& operator=(const SubtitlePlay&) = delete;

    void load(bool carryEnglish)
    {
        driver->load(served.stream.source(), false);
        if (carryEnglish) {
            MacPlaybackSelectionPreferences carried;
            carried.subtitle = english();
            driver->apply(carried); // as the coordinator hands a new playback the tracks before
        }
        driver->videoOutputAttached();
        client = mpv_create_client(driver->videoCore().get(), "stream-subtitles");
    }
    static MacPlaybackTrack english() { return MacPlaybackTrack{"subtitle:0", "English", std::string("en")}; }

    bool ended() const
    {
        return std::any_of(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Event::Completed>(event.value) || std::holds_alternative<Event::Failed>(event.value);
        });
    }
    double position() const
    {
        double seconds = driver->currentTime();
        if (client) {
            mpv_get_property(client, "time-pos", MPV_FORMAT_DOUBLE, &seconds);
        }
        return seconds;
    }
    /// Runs the loop until `done` (true) or `timeout` (false), looking at mpv at every turn.
    bool runUntil(const std::function<bool()>& done, Clock::duration timeout = 20s)
    {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            loop.runUntil([] { return false; }, lookEvery);
            look();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void look()
    {
        if (!client) {
            return;
        }
        char* text = mpv_get_property_string(client, "sub-text");
        if (text && *text) {
            sights.push_back({text, position(), Clock::now()});
        }
        mpv_free(text);
    }
    /// Plays from ready and returns once the position moves: the first picture.
    void play()
    {
        ASSERT_TRUE(runUntil([&] { return std::find(events.begin(), events.end(), Event{Event::Ready{}}) != events.end(); }));
        driver->play(1);
        ASSERT_TRUE(runUntil([&] { return driver->currentTime() > 0 || ended(); })) << "never played";
        ASSERT_FALSE(ended()) << "ended at " << driver->currentTime() << " s";
    }
    void offered()
    {
        ASSERT_TRUE(runUntil([&] { return !driver->subtitleTracks().empty() || ended(); }, 5s)) << "no subtitles offered";
        ASSERT_EQ(driver->subtitleTracks().front(), english());
    }
    /// The driver's seek, run to its end on the loop.
    std::optional<bool> seek(double seconds)
    {
        std::optional<bool> result;
        Testing::startSeek(loop, *driver, seconds, result);
        runUntil([&] { return result.has_value(); });
        return result;
    }
    /// Seconds from `from` to the first cue mpv showed after it, waiting up to the limit and as
    /// long again to say when one came; none when none came by then.
    std::optional<double> secondsToACue(Clock::time_point from)
    {
        const auto after = [&] {
            return std::find_if(sights.begin(), sights.end(), [&](const Sight& sight) { return sight.at >= from; });
        };
        runUntil([&] { return after() != sights.end() || ended(); },
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(2 * firstCueLimit)) -
                     (Clock::now() - from));
        const auto found = after();
        return found == sights.end() ? std::nullopt
                                     : std::optional(std::chrono::duration<double>(found->at - from).count());
    }
    const Sight* firstSight(const std::string& text) const
    {
        const auto found = std::find_if(sights.begin(), sights.end(), [&](const Sight& sight) { return sight.text == text; });
        return found == sights.end() ? nullptr : &*found;
    }
    /// Every text seen was one cue, seen while mpv's position was within its time.
    void expectEveryCueAtItsTime() const
    {
        for (const Sight& sight : sights) {
            ASSERT_TRUE(sight.text.starts_with("EN ")) << "\"" << sight.text << "\" shown at " << sight.position;
            const double from = std::stod(sight.text.substr(3));
            EXPECT_GE(sight.position, from - 0.25) << "\"" << sight.text << "\" shown early, at " << sight.position;
            EXPECT_LE(sight.position, from + 1.9 + 0.25) << "\"" << sight.text << "\" shown late, at " << sight.position;
        }
    }
};

// A chosen stream subtitle shows its first cue within 2 s of the choice: chosen 3 s in or after
// a seek, or carried with the load (from the first picture), on a 2-hour rendition of 1,800
// segments each answered 30 ms late; with a segment of it held; on a rendition still growing;
// and on segments whose map says MPEGTS past 2^33 or follows a TS clock that wraps. Cues that
// come later reach mpv before their start: a growing rendition's new segment within a target
// duration of its listing, and the cues after the wrap. After a seek to a part the relay has not
// read yet (the rendition is read from where playback stands, so the far part is the start when
// the choice is made near the end), a cue shows within 2 s of the seek's end. The picture plays
// on in real time, with no end, failure or jump.
enum class Moment { carriedWithTheLoad, atTheFirstPicture, threeSecondsIn, afterASeekTo13 };

struct ReadingCase {
    const char* label;
    Rendition rendition;
    Moment moment;
    bool wrappingClock = false;
    /// Then a seek here: a cue within 2 s of its end.
    std::optional<double> thenSeekTo{};
    /// Cues (by their time) first seen within `lookSlack` of their start.
    std::vector<int> shownFromTheirStart{};
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.label; }

Rendition longAndLate()
{
    Rendition rendition;
    rendition.segments = 1800; // 2 hours
    rendition.late = 30ms;
    return rendition;
}
Rendition withSegmentHeld(int segment)
{
    Rendition rendition;
    rendition.held = segment;
    return rendition;
}
Rendition growingEveryFourSeconds()
{
    Rendition rendition;
    rendition.growing = true;
    return rendition;
}
Rendition mapped(Rendition::Map map)
{
    Rendition rendition;
    rendition.map = map;
    return rendition;
}

class StreamSubtitleReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(StreamSubtitleReading, ShowsTheFirstCuesWithinTwoSecondsAndTheLaterOnesAtTheirTimes)
{
    const ReadingCase& c = GetParam();
    const fs::path folder = c.wrappingClock ? Testing::wrappingClockHLSFixture() : Testing::renditionHLSFixture();
    ASSERT_FALSE(folder.empty());
    SubtitleServer served(c.rendition, folder);
    SubtitlePlay p(served);
    p.load(c.moment == Moment::carriedWithTheLoad);
    ASSERT_NO_FATAL_FAILURE(p.play());
    if (c.rendition.growing) {
        served.grow(Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(p.position())));
    }
    if (c.moment != Moment::carriedWithTheLoad) {
        ASSERT_NO_FATAL_FAILURE(p.offered());
        if (c.moment == Moment::threeSecondsIn) {
            ASSERT_TRUE(p.runUntil([&] { return p.position() >= 3 || p.ended(); }));
        } else if (c.moment == Moment::afterASeekTo13) {
            ASSERT_EQ(p.seek(13), std::optional(true));
        }
        p.driver->selectSubtitle(SubtitlePlay::english().id);
    }
    const double chosenAt = p.position();
    const auto from = Clock::now();
    EXPECT_EQ(p.driver->selection().subtitle, SubtitlePlay::english());
    const auto firstCue = p.secondsToACue(from);
    record("seconds from the choice to the first cue", secondsOrNever(firstCue, 2 * firstCueLimit));
    EXPECT_TRUE(firstCue && *firstCue <= firstCueLimit)
        << "chosen at " << chosenAt << " s; the first cue: " << secondsOrNever(firstCue, 2 * firstCueLimit);

    for (const int cue : c.shownFromTheirStart) {
        const std::string text = "EN " + std::to_string(cue);
        p.runUntil([&] { return p.firstSight(text) || p.position() > cue + 2 || p.ended(); }, 30s);
        const auto* sight = p.firstSight(text);
        record("position \"" + text + "\" was first seen at", sight ? std::to_string(sight->position) : "never");
        EXPECT_TRUE(sight && sight->position <= cue + lookSlack) << "\"" << text << "\" did not show from its start";
    }

    // The picture in real time from the choice on, for 3 s of the title at least.
    ASSERT_TRUE(p.runUntil([&] { return p.position() >= chosenAt + 3 || p.ended(); }, 10s))
        << "stood at " << p.position() << " s";
    const double wall = secondsSince(from);
    const double played = p.position() - chosenAt;
    EXPECT_NEAR(played, wall, 1.0) << played << " s of the title in " << wall << " s";

    if (c.thenSeekTo) {
        ASSERT_EQ(p.seek(*c.thenSeekTo), std::optional(true));
        const auto sought = Clock::now();
        const auto cue = p.secondsToACue(sought);
        record("seconds from the seek's end to the first cue", secondsOrNever(cue, 2 * firstCueLimit));
        EXPECT_TRUE(cue && *cue <= firstCueLimit)
            << "after a seek to " << *c.thenSeekTo << " s: " << secondsOrNever(cue, 2 * firstCueLimit);
    }

    EXPECT_FALSE(p.ended()) << "ended at " << p.position() << " s";
    EXPECT_EQ(std::count_if(p.events.begin(), p.events.end(),
                            [](const Event& event) { return std::holds_alternative<Event::Jumped>(event.value); }),
              0);
    p.expectEveryCueAtItsTime();
}

INSTANTIATE_TEST_SUITE_P(
    MpvDriver, StreamSubtitleReading,
    testing::Values(ReadingCase{"LongAndLateChosenThreeSecondsIn", longAndLate(), Moment::threeSecondsIn},
                    ReadingCase{"LongAndLateCarriedWithTheLoad", longAndLate(), Moment::carriedWithTheLoad},
                    ReadingCase{"LongAndLateChosenNearTheEndThenSoughtToTheStart", longAndLate(),
                                Moment::afterASeekTo13, false, 0.5},
                    ReadingCase{"ASegmentHeld", withSegmentHeld(1), Moment::atTheFirstPicture},
                    ReadingCase{"GrowingWithoutAnEnd", growingEveryFourSeconds(), Moment::atTheFirstPicture, false,
                                std::nullopt, {8, 10}},
                    ReadingCase{"MapsPastTheWrap", mapped(Rendition::Map::pastTheWrap), Moment::atTheFirstPicture},
                    ReadingCase{"MapsAcrossTheWrap", mapped(Rendition::Map::acrossTheWrap), Moment::carriedWithTheLoad,
                                true, std::nullopt, {4}}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.label); });

/// Server-side sockets of established connections to the loopback server at `port`: upstream
/// connections the proxy still holds open.
int openConnectionsTo(int port)
{
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    int open = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remoteAddress, state;
        fields >> slot >> localAddress >> remoteAddress >> state;
        open += localAddress == local && state == "01" ? 1 : 0;
    }
    return open;
}

struct ProcessCounts {
    int threads = 0;
    int descriptors = 0;
    bool operator==(const ProcessCounts&) const = default;
};

ProcessCounts processCounts()
{
    const auto entries = [](const char* folder) {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    };
    return {entries("/proc/self/task"), entries("/proc/self/fd")};
}

/// The counts once they are back at `baseline` or below, or after `limit`. Nothing tells when a
/// thread or descriptor of the process goes, so `/proc` is read again every 50 ms until then.
ProcessCounts countsBackAt(const ProcessCounts& baseline, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    ProcessCounts counts = processCounts();
    while ((counts.threads > baseline.threads || counts.descriptors > baseline.descriptors) && Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        counts = processCounts();
    }
    return counts;
}

std::string countsText(const ProcessCounts& counts)
{
    return std::to_string(counts.threads) + " threads, " + std::to_string(counts.descriptors) + " descriptors";
}

// A playback stopped while the relay waits for a segment that never comes, its registration
// cleared as the application clears it: within 1 s the loopback server holds no connection of
// the proxy open, and the process's threads and descriptors come back to what they were after a
// first play. A play stopped with no segment held is the control; it must come back as well.
TEST(MpvDriverStreamSubtitles, AStopWhileTheRelayWaitsEndsItsUpstreamTransfersAndLeavesNoThreadOrDescriptor)
{
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    SubtitleServer served(withSegmentHeld(1), Testing::renditionHLSFixture());
    const int port = served.stream.server.port();
    struct Stopped {
        /// Seconds from the stop to no connection open; none when some stayed 1 s.
        std::optional<double> closedAfter;
        int openAfterOneSecond = 0;
    };
    const auto playAndStop = [&](bool holding) -> Stopped {
        served.holding = holding;
        served.stream.registerAgain();
        SubtitlePlay p(served);
        p.load(false);
        Stopped stopped;
        [&] {
            ASSERT_NO_FATAL_FAILURE(p.play());
            ASSERT_NO_FATAL_FAILURE(p.offered());
            const int heldBefore = served.stream.heldRequests;
            p.driver->selectSubtitle(SubtitlePlay::english().id);
            if (holding) {
                ASSERT_TRUE(p.runUntil([&] { return served.stream.heldRequests > heldBefore || p.ended(); }, 10s))
                    << "the held segment was never asked for";
            } else {
                ASSERT_TRUE(p.runUntil([&] { return !p.sights.empty() || p.ended(); }, 30s)) << "no cue shown";
            }
        }();
        p.driver->stop();
        StreamingAuthorizationURLProtocol::clear(served.stream.contexts);
        const auto stoppedAt = Clock::now();
        const bool closed = p.runUntil([&] { return openConnectionsTo(port) == 0; }, 1s);
        stopped.closedAfter = closed ? std::optional(secondsSince(stoppedAt)) : std::nullopt;
        stopped.openAfterOneSecond = openConnectionsTo(port);
        return stopped;
    };

    // What a first play starts once stays: the counts once its upstream connections closed are
    // the baseline (a thread of it still ending then only raises the baseline).
    ASSERT_NO_FATAL_FAILURE(playAndStop(false));
    const ProcessCounts baseline = processCounts();
    record("after a first play", countsText(baseline));
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding ? "a segment held" : "no segment held");
        const std::string setup = holding ? "with a segment held" : "with none held";
        const Stopped stopped = playAndStop(holding);
        record("upstream connections open 1 s after the stop " + setup, std::to_string(stopped.openAfterOneSecond));
        record("seconds from the stop to no upstream connection " + setup, secondsOrNever(stopped.closedAfter, 1));
        EXPECT_TRUE(stopped.closedAfter) << stopped.openAfterOneSecond << " upstream connections open 1 s after the stop";
        // The server's own end of the held request (in this process) stays open while its handler
        // waits: it lets go now, so that what is counted is the program's alone.
        served.stream.release();
        const ProcessCounts after = countsBackAt(baseline, 3s);
        record("after the stop, within 3 s, " + setup, countsText(after));
        EXPECT_LE(after.threads, baseline.threads);
        EXPECT_LE(after.descriptors, baseline.descriptors);
    }
}

// A rendition of 1,800 segments that the server refuses whatever the token (its playlist it
// serves): the proxy renews the member's token at most once for all of them, and the playback
// plays on in real time, whether the row stays or goes.
TEST(MpvDriverStreamSubtitles, ATokenRefusedForEverySegmentOfALongRenditionIsRenewedAtMostOnce)
{
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    Rendition refused;
    refused.segments = 1800;
    refused.refusesSegments = true;
    SubtitleServer served(refused, Testing::renditionHLSFixture());
    SubtitlePlay p(served);
    p.load(false);
    ASSERT_NO_FATAL_FAILURE(p.play());
    ASSERT_NO_FATAL_FAILURE(p.offered());
    p.driver->selectSubtitle(SubtitlePlay::english().id);
    const double chosenAt = p.position();
    const auto from = Clock::now();
    // Until the relay answered and either every segment was asked for or the row went (the relay
    // gave up on the rendition).
    const auto englishRowGone = [&] {
        const auto rows = p.driver->subtitleTracks();
        return std::find(rows.begin(), rows.end(), SubtitlePlay::english()) == rows.end();
    };
    const bool allAsked = p.runUntil(
        [&] { return (p.relayAnswers > 0 && (served.segmentsAsked() == 1800 || englishRowGone())) || p.ended(); }, 15s);
    record("segments asked for", std::to_string(served.segmentsAsked()) + " of 1800" + (allAsked ? "" : " in 15 s"));
    record("segment requests", std::to_string(served.segmentRequestsMade()));
    record("token renewals", std::to_string(served.stream.renewalsAsked()));
    EXPECT_LE(served.stream.renewalsAsked(), 1);

    ASSERT_TRUE(p.runUntil([&] { return p.position() >= chosenAt + 3 || p.ended(); }, 10s))
        << "stood at " << p.position() << " s";
    EXPECT_FALSE(p.ended()) << "ended at " << p.position() << " s";
    EXPECT_NEAR(p.position() - chosenAt, secondsSince(from), 1.0) << "not in real time";
}

} // namespace
} // namespace Vantrel::StreamSubtitleTests
