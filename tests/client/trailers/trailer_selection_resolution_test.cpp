#include "client/trailers/TrailerPlaybackResolution.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/trailers/TrailerExpectedDuration.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "client/trailers/trailer_selection_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <sstream>
#include <map>
#include <mutex>

namespace Vantrel::TrailerSelectionResolutionTests {

namespace Service = TrailerPlaybackSelectionService;
using Architecture::Task;
using Architecture::TaskHandle;
using namespace TrailerTesting;
using VantrelNetwork::URL;
using Mode = TrailerPlaybackResolveMode;
using namespace std::chrono_literals;

TEST(TrailerSelectionResolution, BucketsAndKeys)
{
    const std::pair<int, int> buckets[] = {{-5, 120},   {0, 120},     {1, 120},     {179, 120},  {180, 240},
                                           {360, 360},  {480, 480},   {720, 720},   {1000, 960}, {1050, 1080},
                                           {1080, 1080}, {1100, 1080}, {2160, 2160},
                                           {std::numeric_limits<int>::max(), 2147483640}};
    for (const auto& [target, bucket] : buckets) {
        EXPECT_EQ(Service::selectionCacheResolutionBucket(target), bucket) << target;
    }
    EXPECT_EQ(Service::selectionCacheKey(Service::trailerVideoKey(" k \n"), 1080), "k|1080");
    EXPECT_EQ(Service::trailerVideoKey("   "), "   ");
}

TEST(TrailerSelectionResolution, ConcurrentCallersShareOneFetchAndTheSelectionIsKeptThreeMinutes)
{
    SelectionFixture f;
    const Streams streams = {stream("https://v1.media.test/720?dur=92", 720, true, false),
                             stream("https://v1.media.test/1080?dur=92", 1080, true, false)};
    auto first = f.resolve(key, 1080);
    auto second = f.resolve(key, 1080);
    f.loop.runUntilIdle(); // both wait for the one flight
    EXPECT_EQ(f.cache.flightCount(), 1u);
    f.answer(playbackCall, streams);
    const TrailerPlaybackSelection selection = f.result(first);
    EXPECT_EQ(f.result(second), selection);
    EXPECT_EQ(selection, (TrailerPlaybackSelection{URL("https://v1.media.test/1080?dur=92"), std::nullopt, false, 92.0}));
    EXPECT_EQ(f.fetches(), 1u);
    EXPECT_EQ(f.cache.flightCount(), 0u);
    ASSERT_EQ(f.linesStartingWith("INFO Trailer selection resolved"), 1u);
    const auto lines = f.lines();
    EXPECT_EQ(*std::find_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.starts_with("INFO Trailer selection resolved"); }),
              "INFO Trailer selection resolved mode=playback youtubeKey=" + key +
                  " attempt=1/4 methods=local+remote(extract.test) videoHost=v1.media.test audioHost=<none>"
                  " hasAudioTrack=false expectedDurationSeconds=92.0");

    // 100 s later, the same key with blanks around it: the kept selection, a debug line, no fetch.
    f.clock->advance(100s);
    EXPECT_EQ(f.result(f.resolve(" " + key + "\n", 1100)), selection);
    EXPECT_EQ(f.lines().back(), "DEBUG Selection cache hit youtubeKey=" + key);
    EXPECT_EQ(f.fetches(), 1u);
    // Another bucket is another entry.
    auto other = f.resolve(key, 1000);
    f.answer(playbackCall, streams);
    EXPECT_EQ(f.result(other).videoURL, URL("https://v1.media.test/1080?dur=92"));
    EXPECT_EQ(f.fetches(), 2u);

    // 200 s after the first resolution it has expired: a new fetch.
    f.clock->advance(100s);
    auto later = f.resolve(key, 1080);
    f.answer(playbackCall, streams);
    EXPECT_EQ(f.result(later), selection);
    EXPECT_EQ(f.fetches(), 3u);
}

TEST(TrailerSelectionResolution, NothingPlayableIsNotKept)
{
    SelectionFixture f;
    for (int round = 1; round <= 2; ++round) {
        auto call = f.resolve(key, 720);
        f.answer(playbackCall, Streams{stream("https://media.test/a", std::nullopt, false, true)});
        EXPECT_THROW(std::rethrow_exception(f.failure(call)), TrailerPlaybackSelectionError);
        EXPECT_EQ(f.cache.selectionCount(), 0u);
        EXPECT_EQ(f.cache.flightCount(), 0u);
        EXPECT_EQ(f.fetches(), static_cast<std::size_t>(round)); // every call fetches again
    }
}

TEST(TrailerSelectionResolution, ACancelledCallerStopsWaitingWhileTheResolutionGoesOnAndIsKept)
{
    SelectionFixture f;
    const Streams streams = {stream("https://media.test/p?dur=30", 720, true, true)};
    auto cancelled = f.resolve(key, 720);
    auto waiting = f.resolve(key, 720);
    f.loop.runUntilIdle();
    cancelled.cancel();
    EXPECT_TRUE(Architecture::isCancellation(f.failure(cancelled))); // before the extractor answers
    EXPECT_FALSE(waiting.isFinished());

    f.answer(playbackCall, streams);
    EXPECT_EQ(f.result(waiting).videoURL, URL("https://media.test/p?dur=30"));

    // The only caller gives up: the resolution still completes and is kept, its flight ended.
    auto alone = f.resolve(key, 1080);
    f.loop.runUntilIdle();
    alone.cancel();
    EXPECT_TRUE(Architecture::isCancellation(f.failure(alone)));
    f.answer(playbackCall, streams);
    EXPECT_TRUE(f.loop.runUntil([&] { return f.cache.selection(key + "|1080", f.now()).has_value(); }, 20s));
    EXPECT_TRUE(f.loop.runUntil([&] { return f.cache.flightCount() == 0; }, 20s));
    EXPECT_EQ(f.result(f.resolve(key, 1080)).videoURL, URL("https://media.test/p?dur=30"));
    EXPECT_EQ(f.fetches(), 2u);
}

TEST(TrailerSelectionResolution, ManualComponentsFallBackToTheBestStreamWithSound)
{
    struct Case {
        const char* name;
        Streams streams;
        std::optional<std::string> played; // absent: no playable streams
    };
    const Case cases[] = {
        {"a natively playable audio stream",
         {stream("https://media.test/v-foreign", 1080, true, false, false),
          stream("https://media.test/a-low", std::nullopt, false, true, true, 64000),
          stream("https://media.test/a-high", std::nullopt, false, true, true, 128000)},
         "https://media.test/a-high"},
        {"a foreign stream with video and sound beats native audio",
         {stream("https://media.test/a", std::nullopt, false, true, true, 64000),
          stream("https://media.test/p-foreign", 360, true, true, false)},
         "https://media.test/p-foreign"},
        {"nothing with sound", {stream("https://media.test/v-foreign", 1080, true, false, false)}, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SelectionFixture f;
        auto call = Architecture::spawn(Service::resolveManualPlaybackSessionComponents(key, f.environment()), &f.loop);
        f.answer(playbackCall, test.streams);
        if (!test.played) {
            EXPECT_THROW(f.result(call), TrailerPlaybackSelectionError);
            continue;
        }
        const TrailerPlaybackSessionComponents components = f.result(call);
        const URL played(*test.played);
        ASSERT_EQ(components.qualityOptions.size(), 1u);
        const auto& option = components.qualityOptions[0];
        std::ostringstream hex;
        hex << std::hex << std::hash<std::string>()(*test.played);
        EXPECT_EQ(option.id, "fallback-" + hex.str());
        EXPECT_EQ(option.playbackURL, played);
        EXPECT_EQ(option.audioURL, std::nullopt);
        EXPECT_EQ(components.playbackURL, played);
    }
}

TEST(TrailerExpectedDuration, DurationsFromStreamAddresses)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"https://m.test/v?dur=95.48", 95.48},
        {"https://m.test/v?x=1&DUR=10", 10.0},
        {"https://m.test/v?dur=0", std::nullopt},
        {"https://m.test/v?dur=-3", std::nullopt},
        {"https://m.test/v?dur=abc", std::nullopt},
        {"https://m.test/v?dur=", std::nullopt},
        {"https://m.test/v?dur", std::nullopt},
        {"https://m.test/v?dur=%205", std::nullopt},
        {"https://m.test/v?dur=5s", std::nullopt},
        {"https://m.test/v?dur=inf", std::nullopt},
        {"https://m.test/v?dur=nan", std::nullopt},
        {"https://m.test/v?dur=1e400", std::nullopt},
        {"https://m.test/v?dur=1e300", 1e300},
        {"https://m.test/v?dur=7&dur=9", 7.0},
        {"https://m.test/v?dur=abc&dur=9", std::nullopt},
        {"https://m.test/v", std::nullopt},
    };
    for (const auto& [url, seconds] : cases) {
        EXPECT_EQ(Service::durationFromStreamURL(URL(url)), seconds) << url;
    }
    const URL video("https://m.test/v?dur=95.5");
    const URL audio("https://m.test/a?dur=95.4");
    const URL plain("https://m.test/p");
    EXPECT_EQ(Service::inferredExpectedDurationSeconds(video, audio), 95.4);
    EXPECT_EQ(Service::inferredExpectedDurationSeconds(plain, audio), 95.4);
    EXPECT_EQ(Service::inferredExpectedDurationSeconds(plain, std::nullopt), std::nullopt);
    EXPECT_EQ(Service::withInferredExpectedDuration(TrailerPlaybackSelection{video, audio, true, 120.0})
                  .expectedDurationSeconds,
              120.0);
    EXPECT_EQ(Service::withInferredExpectedDuration(TrailerPlaybackSelection{video, audio, true}).expectedDurationSeconds,
              95.4);
}

TEST(TrailerExpectedDuration, MedianOfAtMostThreeMeasurementsInProbeOrder)
{
    struct Case {
        const char* name;
        std::vector<std::optional<double>> measurements; // of candidates c0, c1, … in probe order
        std::optional<double> expected;
        std::size_t loads;
    };
    const Case cases[] = {
        {"three values", {95.0, 96.0, 120.0}, 96.0, 3},
        {"two values: the larger", {95.0, 96.0}, 96.0, 2},
        {"a failure and an invalid value are skipped", {std::nullopt, 0.0, 97.0}, 97.0, 3},
        {"not a number is skipped", {std::numeric_limits<double>::quiet_NaN(), 50.0}, 50.0, 2},
        {"every load fails", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt, 3},
        {"five candidates: three loads", {10.0, 20.0, 30.0, 40.0, 50.0}, 20.0, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SelectionFixture f;
        Streams streams;
        // Listed lowest first: the probe order reverses them (higher resolution first).
        for (std::size_t index = test.measurements.size(); index-- > 0;) {
            const std::string url = "https://m.test/c" + std::to_string(index);
            streams.push_back(stream(url, 2160 - 100 * static_cast<int>(index), true, true));
            f.measurements[url] = test.measurements[index];
        }
        // Not candidates: without sound, without video, not native.
        streams.push_back(stream("https://m.test/video-only", 4320, true, false));
        streams.push_back(stream("https://m.test/audio-only", std::nullopt, false, true));
        streams.push_back(stream("https://m.test/foreign", 4320, true, true, false));
        auto call = Architecture::spawn(Service::resolveExpectedDurationSeconds(streams, f.environment().probeMedia),
                                        &f.loop);
        EXPECT_EQ(f.result(call), test.expected);
        ASSERT_EQ(f.measured.size(), test.loads);
        for (std::size_t index = 0; index < test.loads; ++index) {
            EXPECT_EQ(f.measured[index], "https://m.test/c" + std::to_string(index));
        }
    }
}

TEST(TrailerExpectedDuration, AttachingADuration)
{
    const URL video("https://m.test/v?dur=95");
    const TrailerPlaybackSelection own{video, std::nullopt, true, 95.0};
    SelectionFixture f;
    const auto now = f.now();

    // A learnt duration wins over the addresses'.
    f.cache.storeExpectedDuration(100, key, now, 900);
    EXPECT_EQ(Service::attachExpectedDuration(own, key, Mode::playback, f.environment()).expectedDurationSeconds, 100.0);

    // The selection's own is learnt for the video and reaches its kept selections.
    const std::string other = "aaaaaaaaaaa";
    f.cache.storeSelection(TrailerPlaybackSelection{URL("https://m.test/kept")}, other, other + "|720", now, 180);
    EXPECT_EQ(Service::attachExpectedDuration(own, other, Mode::playback, f.environment()), own);
    EXPECT_EQ(f.cache.expectedDuration(other, now + 899s), 95.0);
    EXPECT_EQ(f.cache.expectedDuration(other, now + 900s), std::nullopt);
    EXPECT_EQ(f.cache.selection(other + "|720", now)->expectedDurationSeconds, 95.0);

    // None anywhere while prewarming: none, and no measurement starts.
    const std::string third = "bbbbbbbbbbb";
    const TrailerPlaybackSelection plain{URL("https://m.test/p")};
    EXPECT_EQ(Service::attachExpectedDuration(plain, third, Mode::prewarm, f.environment()), plain);
    EXPECT_TRUE(f.cache.beginDurationProbeIfNeeded(third, now)); // no probe holds the mark
    f.loop.runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(f.extractor->calls().empty());
}

TEST(TrailerExpectedDuration, OneBackgroundMeasurementServesEveryBucketOfAVideo)
{
    // The background measurement's fetch waits unanswered while the second lookup's four
    // attempts race: five calls at once.
    SelectionFixture f(5);
    const std::string url = "https://m.test/progressive";
    f.measurements[url] = 118;
    const Streams streams = {stream(url, 720, true, true)};

    auto first = f.resolve(key, 720);
    f.answer(playbackCall, streams);
    EXPECT_EQ(f.result(first).expectedDurationSeconds, std::nullopt);
    auto second = f.resolve(key, 1080);
    f.answer(playbackCall, streams);
    EXPECT_EQ(f.result(second).expectedDurationSeconds, std::nullopt);

    // The first resolution's measurement fetches in the background mode, once.
    f.answer(prewarmCall, streams);
    EXPECT_TRUE(f.loop.runUntil([&] { return f.cache.expectedDuration(key, f.now()).has_value(); }, 20s));
    EXPECT_EQ(f.cache.expectedDuration(key, f.now()), 118.0);
    EXPECT_EQ(f.cache.selection(key + "|720", f.now())->expectedDurationSeconds, 118.0);
    EXPECT_EQ(f.cache.selection(key + "|1080", f.now())->expectedDurationSeconds, 118.0);
    f.loop.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(f.fetches(), 2u);
    EXPECT_EQ(f.linesStartingWith("INFO Trailer selection attempt started mode=prewarm"), 1u);
    std::lock_guard lock(f.mutex);
    EXPECT_EQ(f.measured, std::vector<std::string>{url});
    EXPECT_EQ(f.measuredAt, std::vector<Architecture::TaskPriority>{Architecture::TaskPriority::utility});
}

} // namespace Vantrel::TrailerSelectionResolutionTests
