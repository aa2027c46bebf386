// The tracks of a stream packaged as a server packages a title (a video variant, sound tracks and
// WebVTT subtitles as renditions of their own), played by the driver with a real mpv through the
// stream proxy: a sound track chosen at any moment or carried from the playback before, and the
// stream's subtitles offered, shown at their times and switched without touching the stream.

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
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// A track as a failure message shows it (gtest finds it by the type's namespace).
inline void PrintTo(const MacPlaybackTrack& track, std::ostream* out)
{
    *out << "{" << track.id << ", \"" << track.title << "\", " << track.language.value_or("(none)") << "}";
}

namespace {

namespace fs = std::filesystem;
using Event = MacPlaybackDriverEvent;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct SoundSetup {
    const char* label;
    const char* output;
    const char* device;
    /// mpv plays the sound (and fetches it): the clocked null output. Without a sound device mpv
    /// lets the sound go and plays the picture alone.
    bool playsSound;
};

const SoundSetup noSoundDevice{"no sound device", "alsa", "alsa/vantrel-no-such-device", false};
const SoundSetup nullOutput{"mpv's null output", "null", "", true};

/// One driver playing the rendition fixture through the proxy, its events, the proxy's outcomes
/// and, through a second client of its mpv core, what mpv shows as subtitle text, all on the
/// test's own main loop.
struct RenditionPlay {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    /// Keeps the loop until the driver's timers have ended.
    Testing::LoopKeeper keeper{loop};
    Testing::ProxiedStream stream;
    std::map<std::chrono::nanoseconds, std::function<void()>> held;
    int cancels = 0;
    std::vector<Event> events;
    /// The resources served (status 200), in order, by resource key; and the subtitle relay's
    /// answers (not its news), with when each came.
    std::vector<std::uint64_t> served;
    std::vector<int> relayStatuses;
    std::vector<Clock::time_point> relayAnswerTimes;
    std::shared_ptr<void> subscription;
    std::optional<MacAVPlayerDriver> driver;
    mpv_handle* client = nullptr;
    /// Every look that found a subtitle text shown, with mpv's position at that look; and every
    /// look, with what it found (nothing, too).
    std::vector<std::pair<std::string, double>> texts;
    std::vector<std::pair<std::string, double>> looks;
    /// Where playback stood at each look that found mpv showing another subtitle track than the
    /// look before (a track replacing a shown one); the track the last look found.
    std::vector<double> trackChanges;
    std::int64_t lastShownTrack = 0;
    /// How far the position ran ahead of the clock between two looks at most, and at most
    /// before the test's first seek; the last look's position and time.
    double largestStep = 0;
    double largestStepBeforeSeeking = 0;
    bool sought = false;
    double lastPosition = 0;
    Clock::time_point lastLook = Clock::now();

    explicit RenditionPlay(const SoundSetup& sound, std::map<std::string, Testing::SegmentRule> rules = {},
                           const fs::path& folder = Testing::renditionHLSFixture())
        : stream(folder, "master.m3u8", std::move(rules))
    {
        MacAVPlayerDriver::Options options;
        options.withoutOutputs = true;
        options.rendersIntoView = true; // mpv's null video output: the core is reachable
        options.audioOutput = sound.output;
        options.audioDevice = sound.device;
        Testing::readNothingOfThisComputer(options);
        options.schedule = Testing::holdingSchedule(loop, held, cancels, {30s}, &keeper);
        driver.emplace(stream.options(options));
        driver->setEventHandler([this](const Event& event) { events.push_back(event); });
        subscription = stream.outcomes->subscribe(stream.source().registrationIDs, [this](const StreamRequestOutcome& outcome) {
            if (outcome.isSubtitleRelay) {
                if (!outcome.subtitleCuesAdded) {
                    relayStatuses.push_back(outcome.status);
                    relayAnswerTimes.push_back(Clock::now());
                }
            } else if (outcome.status == 200) {
                served.push_back(outcome.resourceKey);
            }
        });
    }
    ~RenditionPlay()
    {
        if (client) {
            mpv_destroy(client);
        }
        subscription.reset();
        driver->stop();
        stream.release();
        loop.runUntilIdle();
    }
    RenditionPlay(const RenditionPlay&) = delete;
    RenditionPlay& operator=(const RenditionPlay&) = delete;

    void load(const std::optional<MacPlaybackSelectionPreferences>& carried = std::nullopt)
    {
        driver->load(stream.source(), false);
        if (carried) {
            driver->apply(*carried); // as the coordinator hands a new playback the tracks before
        }
        driver->videoOutputAttached();
        client = mpv_create_client(driver->videoCore().get(), "renditions");
    }
    bool ended() const
    {
        return std::any_of(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Event::Completed>(event.value) || std::holds_alternative<Event::Failed>(event.value);
        });
    }
    int jumps() const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const Event& event) {
            return std::holds_alternative<Event::Jumped>(event.value);
        }));
    }
    /// Runs the loop until `done`, looking at the position and the subtitle text every 20 ms.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 20s)
    {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            loop.runUntil([] { return false; }, 20ms);
            look();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void look()
    {
        double position = driver->currentTime();
        char* text = nullptr;
        std::int64_t shownTrack = 0;
        if (client) {
            mpv_get_property(client, "time-pos", MPV_FORMAT_DOUBLE, &position);
            text = mpv_get_property_string(client, "sub-text");
            if (mpv_get_property(client, "sid", MPV_FORMAT_INT64, &shownTrack) < 0) {
                shownTrack = 0;
            }
        }
        if (shownTrack != lastShownTrack && lastShownTrack > 0 && shownTrack > 0) {
            trackChanges.push_back(position);
        }
        lastShownTrack = shownTrack;
        const auto now = Clock::now();
        largestStep = std::max(largestStep, position - lastPosition - std::chrono::duration<double>(now - lastLook).count());
        if (!sought) {
            largestStepBeforeSeeking = largestStep;
        }
        lastPosition = position;
        lastLook = now;
        looks.emplace_back(text ? text : "", position);
        if (text && *text) {
            texts.emplace_back(text, position);
        }
        mpv_free(text);
    }
    /// Plays from ready and returns once the position moves.
    void play()
    {
        ASSERT_TRUE(runUntil([&] { return std::find(events.begin(), events.end(), Event{Event::Ready{}}) != events.end(); }));
        driver->play(1);
        ASSERT_TRUE(runUntil([&] { return driver->currentTime() > 0 || ended(); })) << "never played";
        ASSERT_FALSE(ended()) << "ended at " << driver->currentTime() << " s";
    }
    /// The driver's seek, run to its end on the loop.
    std::optional<bool> seek(double seconds)
    {
        sought = true;
        std::optional<bool> result;
        Testing::startSeek(loop, *driver, seconds, result);
        runUntil([&] { return result.has_value(); });
        return result;
    }
    bool wasServed(const std::string& name) const
    {
        return std::find(served.begin(), served.end(), streamResourceKey("api/movies/M/stream/" + name)) != served.end();
    }
    /// Where the text was first seen; none when never.
    std::optional<double> shownAt(const std::string& text) const
    {
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& entry) { return entry.first == text; });
        return found == texts.end() ? std::nullopt : std::optional(found->second);
    }
};

MacPlaybackTrack track(const char* id, const char* title, const char* language)
{
    return MacPlaybackTrack{id, title, std::string(language)};
}

// A sound track chosen when the picture first moves, or 3 s in, or carried from the playback
// before with the load, plays from where playback stood (from its start when carried), in real
// time, the title going on to its end-side seconds with no end, failure or jump; with mpv's null
// output the French rendition is what mpv fetches from then on. Without a sound device mpv plays
// the picture alone and the choice is kept. Before a choice the menu marks English, which plays.
enum class Moment { carriedWithTheLoad, atTheFirstPicture, threeSecondsIn };

/// When the track is chosen, with which sound setup: the cases of both tests below.
struct TrackCase {
    const char* label;
    SoundSetup sound;
    Moment moment;
};

void PrintTo(const TrackCase& c, std::ostream* out) { *out << c.label; }

const auto trackCases = testing::Values(TrackCase{"CarriedNoSoundDevice", noSoundDevice, Moment::carriedWithTheLoad},
                                        TrackCase{"CarriedNullOutput", nullOutput, Moment::carriedWithTheLoad},
                                        TrackCase{"AtTheFirstPictureNoSoundDevice", noSoundDevice, Moment::atTheFirstPicture},
                                        TrackCase{"AtTheFirstPictureNullOutput", nullOutput, Moment::atTheFirstPicture},
                                        TrackCase{"ThreeSecondsInNoSoundDevice", noSoundDevice, Moment::threeSecondsIn},
                                        TrackCase{"ThreeSecondsInNullOutput", nullOutput, Moment::threeSecondsIn});

std::string trackCaseName(const testing::TestParamInfo<TrackCase>& info) { return info.param.label; }

class SoundChoice : public testing::TestWithParam<TrackCase> {};

TEST_P(SoundChoice, PlaysFromWhereItStoodInRealTimeWithTheChosenTrack)
{
    const TrackCase& c = GetParam();
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    constexpr int runs = 2;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        RenditionPlay p(c.sound);
        const MacPlaybackTrack french = track("audio:1", "French", "fr");
        MacPlaybackSelectionPreferences carried;
        carried.audio = french;
        p.load(c.moment == Moment::carriedWithTheLoad ? std::optional(carried) : std::nullopt);
        ASSERT_NO_FATAL_FAILURE(p.play());
        const auto english = track("audio:0", "English", "en");
        EXPECT_EQ(p.driver->audioTracks(), (std::vector<MacPlaybackTrack>{english, french}));
        double chosenAt = 0;
        if (c.moment == Moment::carriedWithTheLoad) {
            EXPECT_LT(p.driver->currentTime(), 1.0); // at its start
        } else {
            EXPECT_EQ(p.driver->selection().audio, english); // what plays before any choice
            if (c.moment == Moment::threeSecondsIn) {
                ASSERT_TRUE(p.runUntil([&] { return p.driver->currentTime() >= 3 || p.ended(); }));
            }
            chosenAt = p.driver->currentTime();
            p.served.clear();
            p.driver->selectAudio("audio:1");
        }
        const auto from = Clock::now();
        ASSERT_TRUE(p.runUntil([&] { return p.driver->currentTime() >= chosenAt + 4 || p.ended(); }))
            << "stood at " << p.driver->currentTime() << " s";
        EXPECT_FALSE(p.ended()) << "ended at " << p.driver->currentTime() << " s";
        const double wall = std::chrono::duration<double>(Clock::now() - from).count();
        EXPECT_GE(wall, 4 - 1.0) << "4 s of the title went by in " << wall << " s";
        EXPECT_LT(p.largestStep, 1.0) << "the position jumped";
        EXPECT_EQ(p.jumps(), 0);
        EXPECT_EQ(p.driver->selection().audio, french); // the menus mark it, and it follows on
        if (c.sound.playsSound) {
            const int segment = static_cast<int>(chosenAt / 4);
            EXPECT_TRUE(p.wasServed("aud_fr_seg" + std::to_string(segment) + ".ts"))
                << "the French rendition was not fetched from where playback stood";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MpvDriver, SoundChoice, trackCases, trackCaseName);

// Sound renditions that only the master's names tell apart (two of one language) are offered by
// those names, in the master's order. Choosing the commentary plays it: mpv fetches its rendition
// from where playback stood. Carried to the next playback, the choice finds the commentary by its
// name, not the first track of its language.
TEST(MpvDriver, SoundRenditionsAreOfferedByTheirNamesAndTheChosenOnePlays)
{
    const fs::path folder = Testing::namedSoundHLSFixture();
    ASSERT_FALSE(folder.empty());
    const auto english = track("audio:0", "English", "en");
    const auto commentary = track("audio:1", "English \u2013 Commentary", "en");
    const auto description = track("audio:2", "Fran\u00e7ais (Canada) \u2013 Audiodescription", "fr-CA");
    // Whether a segment of the rendition, from `fromSegment` on, was served after the first `first`
    // answers. As mpv opens the stream it reads the first 5 s of every rendition (segments 0 and 1).
    const auto servedFrom = [](const RenditionPlay& p, std::size_t first, const std::string& rendition, int fromSegment) {
        for (int segment = fromSegment; segment < 3; ++segment) {
            const auto key = streamResourceKey("api/movies/M/stream/" + rendition + "_seg" + std::to_string(segment) + ".ts");
            if (std::find(p.served.begin() + static_cast<std::ptrdiff_t>(first), p.served.end(), key) != p.served.end()) {
                return true;
            }
        }
        return false;
    };
    MacPlaybackSelectionPreferences chosen;
    {
        RenditionPlay p(nullOutput, {}, folder);
        p.load();
        ASSERT_NO_FATAL_FAILURE(p.play());
        EXPECT_EQ(p.driver->audioTracks(), (std::vector<MacPlaybackTrack>{english, commentary, description}));
        EXPECT_EQ(p.driver->selection().audio, english);
        const std::size_t before = p.served.size();
        p.driver->selectAudio(commentary.id);
        p.runUntil([&] { return servedFrom(p, before, "aud_com", 0) || p.ended(); });
        EXPECT_TRUE(servedFrom(p, before, "aud_com", 0)) << "the commentary's rendition was not fetched after the choice";
        EXPECT_FALSE(p.ended()) << "ended at " << p.driver->currentTime() << " s";
        chosen = p.driver->selection();
        EXPECT_EQ(chosen.audio, commentary);
    }
    RenditionPlay next(nullOutput, {}, folder);
    next.load(chosen);
    ASSERT_NO_FATAL_FAILURE(next.play());
    EXPECT_EQ(next.driver->selection().audio, commentary);
    next.runUntil([&] { return servedFrom(next, 0, "aud_com", 2) || next.ended(); });
    EXPECT_TRUE(servedFrom(next, 0, "aud_com", 2)) << "the carried commentary was not fetched";
}

// The stream's WebVTT renditions are the subtitle rows, in the master's order, by name and
// language. One chosen as the picture first moves, 3 s in, or carried with the load shows each
// cue at its time (the Spanish ones 2 s later: their map says so), never a header line; switched
// to the other it shows that one's next cue at its time, and Off shows none, each within a
// second. The stream is never read again for it: no jump, no video segment fetched twice.
class StreamSubtitles : public testing::TestWithParam<TrackCase> {};

TEST_P(StreamSubtitles, AreOfferedShownAtTheirTimesAndSwitchedWithoutTouchingTheStream)
{
    const TrackCase& c = GetParam();
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    RenditionPlay p(c.sound);
    const auto english = track("subtitle:0", "English", "en");
    const auto spanish = track("subtitle:1", "Spanish", "es");
    MacPlaybackSelectionPreferences carried;
    carried.subtitle = english;
    p.load(c.moment == Moment::carriedWithTheLoad ? std::optional(carried) : std::nullopt);
    ASSERT_NO_FATAL_FAILURE(p.play());
    ASSERT_TRUE(p.runUntil([&] { return !p.driver->subtitleTracks().empty() || p.ended(); }, 5s)) << "no subtitles offered";
    EXPECT_EQ(p.driver->subtitleTracks(), (std::vector<MacPlaybackTrack>{english, spanish}));
    if (c.moment == Moment::threeSecondsIn) {
        EXPECT_TRUE(p.driver->selection().subtitlesAreOff);
        ASSERT_TRUE(p.runUntil([&] { return p.driver->currentTime() >= 3 || p.ended(); }));
    }
    if (c.moment != Moment::carriedWithTheLoad) {
        p.driver->selectSubtitle(english.id);
    }
    EXPECT_EQ(p.driver->selection().subtitle, english);

    // English: the next cues at their own times.
    const int firstCue = (static_cast<int>(p.driver->currentTime()) / 2 + 1) * 2;
    const std::string englishCue = "EN " + std::to_string(firstCue);
    ASSERT_TRUE(p.runUntil([&] { return p.shownAt(englishCue) || p.ended(); })) << "\"" << englishCue << "\" never shown";

    // Spanish: 2 s later than their own times, from the next cue on, within a second.
    const double switchedAt = p.driver->currentTime();
    p.driver->selectSubtitle(spanish.id);
    EXPECT_EQ(p.driver->selection().subtitle, spanish);
    const int spanishTime = (static_cast<int>(switchedAt) / 2 + 1) * 2; // shown at, and named 2 s before
    const std::string spanishCue = "ES " + std::to_string(spanishTime - 2);
    ASSERT_TRUE(p.runUntil([&] { return p.shownAt(spanishCue) || p.ended(); })) << "\"" << spanishCue << "\" never shown";

    // Off: nothing shown from within a second on.
    p.driver->selectSubtitle(std::nullopt);
    EXPECT_TRUE(p.driver->selection().subtitlesAreOff);
    const double offAt = p.driver->currentTime();
    const auto shownBeforeOff = p.texts.size();
    const auto offFrom = Clock::now();
    ASSERT_TRUE(p.runUntil([&] { return p.driver->currentTime() >= offAt + 3 || p.ended(); }));
    for (std::size_t index = shownBeforeOff; index < p.texts.size(); ++index) {
        EXPECT_LT(p.texts[index].second, offAt + 1.0) << "\"" << p.texts[index].first << "\" shown after Off";
    }
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - offFrom).count(), 3 - 1.0) << "not in real time";

    // English again, and a seek: its cues keep their times.
    const std::vector<std::uint64_t> servedBeforeTheSeek = p.served;
    p.driver->selectSubtitle(english.id);
    ASSERT_EQ(p.seek(13), std::optional(true));
    ASSERT_TRUE(p.runUntil([&] { return p.shownAt("EN 14") || p.ended(); })) << "\"EN 14\" never shown";

    EXPECT_FALSE(p.ended()) << "ended at " << p.driver->currentTime() << " s";
    EXPECT_EQ(p.jumps(), 0);
    EXPECT_LT(p.largestStepBeforeSeeking, 1.0) << "the position jumped";
    // Every text seen was a cue alone, seen while mpv's position was within its time.
    for (const auto& [text, at] : p.texts) {
        const bool spanishText = text.starts_with("ES ");
        ASSERT_TRUE(text.starts_with("EN ") || spanishText) << "\"" << text << "\" shown at " << at;
        const double from = std::stod(text.substr(3)) + (spanishText ? 2 : 0);
        EXPECT_GE(at, from - 0.25) << "\"" << text << "\" shown early, at " << at;
        EXPECT_LE(at, from + 1.9 + 0.25) << "\"" << text << "\" shown late, at " << at;
    }
    std::set<std::uint64_t> videoSegments;
    for (int segment = 0; segment < 5; ++segment) {
        videoSegments.insert(streamResourceKey("api/movies/M/stream/video_seg" + std::to_string(segment) + ".ts"));
    }
    for (const std::uint64_t key : videoSegments) {
        EXPECT_LE(std::count(servedBeforeTheSeek.begin(), servedBeforeTheSeek.end(), key), 1)
            << "a video segment was fetched again";
    }
    EXPECT_FALSE(p.relayStatuses.empty());
    EXPECT_TRUE(std::all_of(p.relayStatuses.begin(), p.relayStatuses.end(), [](int status) { return status == 200; }));
}

INSTANTIATE_TEST_SUITE_P(MpvDriver, StreamSubtitles, trackCases, trackCaseName);

// A rendition whose playlist the server refuses is no subtitle mpv can load: chosen, its row
// goes and the choice reads Off, the playback going on; the other rendition still shows.
TEST(MpvDriver, AStreamSubtitleThatCannotBeLoadedLeavesItsRowAndThePlaybackGoesOn)
{
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    RenditionPlay p(nullOutput, {{"sub_es.m3u8", Testing::SegmentRule{404}}});
    p.load();
    ASSERT_NO_FATAL_FAILURE(p.play());
    ASSERT_TRUE(p.runUntil([&] { return p.driver->subtitleTracks().size() == 2 || p.ended(); }, 5s));
    p.driver->selectSubtitle("subtitle:1");
    ASSERT_TRUE(p.runUntil([&] { return p.driver->subtitleTracks().size() == 1 || p.ended(); }, 10s))
        << "the row stayed";
    EXPECT_EQ(p.driver->subtitleTracks(), (std::vector<MacPlaybackTrack>{track("subtitle:0", "English", "en")}));
    EXPECT_TRUE(p.driver->selection().subtitlesAreOff);
    EXPECT_EQ(p.relayStatuses, (std::vector<int>{404}));

    p.driver->selectSubtitle("subtitle:0");
    const int cue = (static_cast<int>(p.driver->currentTime()) / 2 + 1) * 2;
    ASSERT_TRUE(p.runUntil([&] { return p.shownAt("EN " + std::to_string(cue)) || p.ended(); }));
    EXPECT_FALSE(p.ended()) << "ended at " << p.driver->currentTime() << " s";
    EXPECT_EQ(p.jumps(), 0);
}

/// The subtitle files mpv holds and the address of the one it shows, read through a second client.
struct AddedSubtitles {
    int held = 0;
    std::string shown;
};

AddedSubtitles addedSubtitles(mpv_handle* client)
{
    AddedSubtitles added;
    std::int64_t count = 0;
    mpv_get_property(client, "track-list/count", MPV_FORMAT_INT64, &count);
    for (std::int64_t index = 0; index < count; ++index) {
        const std::string prefix = "track-list/" + std::to_string(index) + "/";
        char* type = mpv_get_property_string(client, (prefix + "type").c_str());
        int external = 0, selected = 0;
        mpv_get_property(client, (prefix + "external").c_str(), MPV_FORMAT_FLAG, &external);
        mpv_get_property(client, (prefix + "selected").c_str(), MPV_FORMAT_FLAG, &selected);
        if (type && std::string_view(type) == "sub" && external) {
            ++added.held;
            if (selected) {
                char* address = mpv_get_property_string(client, (prefix + "external-filename").c_str());
                added.shown = address ? address : "";
                mpv_free(address);
            }
        }
        mpv_free(type);
    }
    return added;
}

/// Where playback stood by a relay address ("/subtitles/<capability>/<zero>,<position µs>/…"), in
/// seconds; 0 when it names none.
double positionOfAddress(const std::string& address)
{
    const auto numbers = address.find('/', address.find("/subtitles/") + std::string("/subtitles/").size()) + 1;
    const auto comma = address.find(',', numbers);
    const auto end = address.find('/', numbers);
    return comma < end ? std::stod(address.substr(comma + 1, end - comma - 1)) / 1e6 : 0;
}

// The relay's word that it read cues of the rendition shown makes the driver ask for it again,
// at most once a second: a news within the second brings one more request once it passed, news of
// a rendition not shown none. mpv's list keeps one track of the rendition, the cues show at
// their times with no gap while it is added again, and the stream is not read again for it. A
// seek while it is shown asks for it again at once, from the new position.
TEST(MpvDriver, AShownStreamSubtitleIsAskedForAgainForTheRelaysNewsAndAfterASeek)
{
    ASSERT_FALSE(Testing::renditionHLSFixture().empty());
    RenditionPlay p(nullOutput);
    p.load();
    ASSERT_NO_FATAL_FAILURE(p.play());
    ASSERT_TRUE(p.runUntil([&] { return !p.driver->subtitleTracks().empty() || p.ended(); }, 5s)) << "no subtitles offered";
    p.driver->selectSubtitle("subtitle:0");
    ASSERT_TRUE(p.runUntil([&] { return (p.relayStatuses.size() == 1 && !p.texts.empty()) || p.ended(); }, 5s))
        << "English never shown";
    const auto news = [&](const std::string& rendition) {
        StreamRequestOutcome outcome;
        outcome.registrationID = p.stream.source().registrationIDs.front();
        outcome.isSubtitleRelay = true;
        outcome.subtitleCuesAdded = true;
        outcome.resourceKey = streamResourceKey("api/movies/M/stream/" + rendition);
        p.stream.outcomes->publish(outcome);
    };
    const std::size_t looksBefore = p.looks.size();

    // One news: asked again. Three more at once, one of a rendition not shown: one more request,
    // a second after the one before.
    news("sub_en.m3u8");
    ASSERT_TRUE(p.runUntil([&] { return p.relayStatuses.size() == 2 || p.ended(); }, 5s)) << "not asked again";
    news("sub_en.m3u8");
    news("sub_en.m3u8");
    news("sub_es.m3u8");
    ASSERT_TRUE(p.runUntil([&] { return p.relayStatuses.size() == 3 || p.ended(); }, 5s)) << "the news went unheard";
    const double thirdAt = p.driver->currentTime();
    EXPECT_GE(std::chrono::duration<double>(p.relayAnswerTimes[2] - p.relayAnswerTimes[1]).count(), 0.5)
        << "asked again within the second";
    ASSERT_TRUE(p.runUntil([&] { return p.driver->currentTime() >= thirdAt + 2 || p.ended(); }));
    EXPECT_EQ(p.relayStatuses.size(), 3u) << "the news of one second were asked for more than once";
    ASSERT_TRUE(p.runUntil([&] { return addedSubtitles(p.client).held == 1 || p.ended(); }, 5s))
        << "mpv kept the tracks replaced";
    EXPECT_EQ(p.driver->selection().subtitle, track("subtitle:0", "English", "en"));

    // The track added again took over between two cues (their gap is 1.9 to 2 s of every two
    // seconds), where mpv's change of the shown track cannot be seen: a look finds it at most a
    // look later.
    EXPECT_FALSE(p.trackChanges.empty()) << "the track added again never took over";
    for (const double at : p.trackChanges) {
        const double intoCue = at - 2 * std::floor(at / 2);
        EXPECT_TRUE(intoCue >= 1.85 || intoCue <= 0.2) << "the shown track changed " << intoCue << " s into a cue";
    }

    // Each look inside a cue's time saw that cue: none shown late, none missing while added again.
    for (std::size_t index = looksBefore; index < p.looks.size(); ++index) {
        const auto& [text, at] = p.looks[index];
        const double intoCue = at - 2 * std::floor(at / 2);
        if (intoCue >= 0.15 && intoCue <= 1.75) {
            EXPECT_EQ(text, "EN " + std::to_string(2 * static_cast<int>(at / 2))) << "at " << at;
        }
    }
    EXPECT_EQ(p.jumps(), 0);
    EXPECT_LT(p.largestStep, 1.0) << "the position jumped";
    for (int segment = 0; segment < 5; ++segment) {
        const auto key = streamResourceKey("api/movies/M/stream/video_seg" + std::to_string(segment) + ".ts");
        EXPECT_LE(std::count(p.served.begin(), p.served.end(), key), 1) << "a video segment was fetched again";
    }

    // A seek: asked again from where playback landed, and the cues there show at their times.
    const std::size_t beforeTheSeek = p.relayStatuses.size();
    ASSERT_EQ(p.seek(13), std::optional(true));
    ASSERT_TRUE(p.runUntil([&] {
        return (p.relayStatuses.size() > beforeTheSeek && positionOfAddress(addedSubtitles(p.client).shown) >= 13) ||
               p.ended();
    }, 5s)) << "not asked for from the seek's target; mpv shows " << addedSubtitles(p.client).shown;
    EXPECT_NEAR(positionOfAddress(addedSubtitles(p.client).shown), 13, 1.0);
    ASSERT_TRUE(p.runUntil([&] { return p.shownAt("EN 14") || p.ended(); })) << "\"EN 14\" never shown";
    EXPECT_FALSE(p.ended()) << "ended at " << p.driver->currentTime() << " s";
    EXPECT_TRUE(std::all_of(p.relayStatuses.begin(), p.relayStatuses.end(), [](int status) { return status == 200; }));
}

} // namespace
} // namespace Vantrel
