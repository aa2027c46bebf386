#include "client/trailers/AdaptiveTrailerPlayerItemFactory.h"

#include "client/playback/MacPlaybackIssue.h"
#include "client/trailers/MacTrailerProviderPreparation.h"
#include "client/trailers/TrailerPlayerAssetStore.h"
#include "client/trailers/trailer_selection_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel::TrailerPlayerItemTests {

using namespace TrailerTesting;
namespace Factory = AdaptiveTrailerPlayerItemFactory;
namespace Preparation = MacTrailerProviderPreparation;
using Prepared = Preparation::Prepared;

/// The selection fixture with an asset store of its own.
struct ItemFixture : SelectionFixture {
    TrailerPlayerAssetStore store{24};

    TrailerPlayerItemEnvironment items() { return TrailerPlayerItemEnvironment{environment().probeMedia, &store}; }
    Preparation::Dependencies dependencies() { return Preparation::Dependencies{environment(), items()}; }
    std::shared_ptr<TrailerPlayerItem> adaptive(const std::string& video, const std::string& audio,
                                                std::optional<double> expected)
    {
        return result(Architecture::spawn(Factory::makeAdaptivePlayerItem(URL(video), URL(audio), expected, items()),
                                          &loop));
    }
    const TrailerPlayerItem* itemOf(const Prepared& prepared)
    {
        return dynamic_cast<const TrailerPlayerItem*>(prepared->playerItem().get());
    }
};

TEST(TrailerPlayerAssetStore, KeepsTheMostRecentTwentyFourAddresses)
{
    TrailerPlayerAssetStore store(24);
    const auto first = store.asset(URL("https://m.test/0"));
    const auto second = store.asset(URL("https://m.test/1"));
    EXPECT_EQ(store.asset(URL("https://m.test/0")), first); // the same asset, now the most recent
    EXPECT_EQ(store.recency(), (std::vector<std::string>{"https://m.test/1", "https://m.test/0"}));
    for (int index = 2; index < 25; ++index) {
        store.asset(URL("https://m.test/" + std::to_string(index)));
    }
    // 25 addresses: the least recently asked ("1") went; "0" stayed.
    EXPECT_EQ(store.recency().size(), 24u);
    EXPECT_EQ(store.recency().front(), "https://m.test/0");
    EXPECT_EQ(store.asset(URL("https://m.test/0")), first);
    EXPECT_NE(store.asset(URL("https://m.test/1")), second);
}

TEST(TrailerPlayerAssetStore, AnAssetIsMeasuredOnceAndAFailureIsNotKept)
{
    ItemFixture f;
    const URL url("https://m.test/v");
    const auto asset = f.store.asset(url);
    EXPECT_EQ(asset->measurementCount(), 0); // nothing opened until asked
    const auto describe = [&] { return f.result(Architecture::spawn(asset->description(f.items().probeMedia), &f.loop)); };
    EXPECT_THROW(describe(), std::runtime_error);
    f.measurements[url.absoluteString()] = 12.5;
    EXPECT_EQ(describe().durationSeconds, 12.5);
    EXPECT_EQ(describe().durationSeconds, 12.5);
    EXPECT_EQ(asset->measurementCount(), 2);
}

TEST(AdaptiveTrailerPlayerItemFactory, TracksAndEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<double> expected;
        std::optional<double> videoSeconds; // absent: the video cannot be opened
        std::optional<double> audioSeconds; // absent: the audio cannot be opened
        std::pair<bool, bool> videoTracks;
        std::pair<bool, bool> audioTracks;
        bool made;
        bool withAudio;
        std::optional<double> end;
    };
    const Case cases[] = {
        {"a valid expected duration is the end", 120.5, 150.0, 149.8, {true, false}, {false, true}, true, true, 120.5},
        {"an expected duration past the tracks is kept", 200.0, 150.0, 149.8, {true, false}, {false, true}, true, true,
         200.0},
        {"slow path: the shorter audio ends it", std::nullopt, 150.0, 149.8, {true, false}, {false, true}, true, true,
         149.8},
        {"slow path: a longer audio sets no end", std::nullopt, 90.0, 95.0, {true, false}, {false, true}, true, true,
         std::nullopt},
        {"zero is no expected duration", 0.0, 90.0, 90.0, {true, false}, {false, true}, true, true, std::nullopt},
        {"negative", -1.0, 90.0, 90.0, {true, false}, {false, true}, true, true, std::nullopt},
        {"infinite", infinity, 90.0, 90.0, {true, false}, {false, true}, true, true, std::nullopt},
        {"not a number", nan, 90.0, 90.0, {true, false}, {false, true}, true, true, std::nullopt},
        {"an audio stream without sound: video alone", 60.0, 90.0, 90.0, {true, false}, {false, false}, true, false,
         60.0},
        {"slow path without sound ignores the audio's length", std::nullopt, 90.0, 10.0, {true, false}, {false, false},
         true, false, std::nullopt},
        {"a video stream without video: none", 60.0, 90.0, 90.0, {false, true}, {false, true}, false, false,
         std::nullopt},
        {"the video cannot be opened: none", 60.0, std::nullopt, 90.0, {true, false}, {false, true}, false, false,
         std::nullopt},
        {"the audio cannot be opened: none", 60.0, 90.0, std::nullopt, {true, false}, {false, true}, false, false,
         std::nullopt},
        {"slow path without a video length: none", std::nullopt, 0.0, 90.0, {true, false}, {false, true}, false, false,
         std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ItemFixture f;
        f.measurements = {{"https://m.test/v", test.videoSeconds}, {"https://m.test/a", test.audioSeconds}};
        f.tracks = {{"https://m.test/v", test.videoTracks}, {"https://m.test/a", test.audioTracks}};
        const auto item = f.adaptive("https://m.test/v", "https://m.test/a", test.expected);
        ASSERT_EQ(item != nullptr, test.made);
        if (!item) {
            continue;
        }
        EXPECT_EQ(item->videoURL(), URL("https://m.test/v"));
        EXPECT_EQ(item->audioURL(), test.withAudio ? std::optional(URL("https://m.test/a")) : std::nullopt);
        EXPECT_EQ(item->endSeconds(), test.end);
    }

    // The plain item opens nothing and ends only at an expected duration that counts.
    ItemFixture f;
    const auto plain = Factory::makeURLPlayerItem(URL("https://m.test/p"), nan, f.items());
    EXPECT_EQ(plain->endSeconds(), std::nullopt);
    EXPECT_EQ(plain->audioURL(), std::nullopt);
    EXPECT_EQ(Factory::makeURLPlayerItem(URL("https://m.test/p"), 30.0, f.items())->endSeconds(), 30.0);
    EXPECT_TRUE(f.measured.empty());
    EXPECT_EQ(f.store.recency(), std::vector<std::string>{"https://m.test/p"});
}

TEST(MacTrailerProviderPreparation, QualitySwitchesAndPreviews)
{
    ItemFixture f;
    f.measurements = {{"https://m.test/v720", 90.0}, {"https://m.test/a", 90.0}};
    f.tracks = {{"https://m.test/v720", {true, false}}, {"https://m.test/a", {false, true}}};
    const std::vector<TrailerPlaybackOptionDescriptor> options = {
        {"progressive-1080p", "1080p", URL("https://m.test/p1080"), std::nullopt},
        {"adaptive-720p", "720p", URL("https://m.test/v720"), URL("https://m.test/a")},
    };
    const Prepared source = f.result(Architecture::spawn(
        Preparation::prepare(TrailerPlaybackSelection{URL("https://m.test/p1080"), std::nullopt, true, 95.0}, options,
                             "progressive-1080p", f.items()),
        &f.loop));
    EXPECT_EQ(source->url(), URL("https://m.test/p1080"));
    EXPECT_EQ(source->playerURL(), source->url());
    EXPECT_TRUE(source->allowsExternalPlayback());
    EXPECT_FALSE(source->isLocal());
    EXPECT_FALSE(source->session());
    EXPECT_TRUE(source->registrationIDs().empty()); // nothing is registered with the stream proxy

    // An id that is not offered: the source's own issue, nothing opened.
    EXPECT_THROW(
        {
            try {
                f.result(Architecture::spawn(Preparation::selectQuality(source, "adaptive-480p", f.dependencies()), &f.loop));
            } catch (const MacPlaybackIssue& issue) {
                EXPECT_EQ(issue.kind(), MacPlaybackIssue::Kind::invalidSource);
                throw;
            }
        },
        MacPlaybackIssue);
    EXPECT_TRUE(f.measured.empty());

    // The adaptive option: both streams, the same options, the source's duration, with sound.
    const Prepared switched =
        f.result(Architecture::spawn(Preparation::selectQuality(source, "adaptive-720p", f.dependencies()), &f.loop));
    EXPECT_EQ(switched->providerOptions(), options);
    EXPECT_EQ(switched->selectedProviderOptionID(), "adaptive-720p");
    EXPECT_EQ(switched->expectedDurationSeconds(), 95.0);
    EXPECT_TRUE(switched->hasAudioTrack());
    ASSERT_TRUE(f.itemOf(switched));
    EXPECT_EQ(f.itemOf(switched)->audioURL(), URL("https://m.test/a"));
    EXPECT_EQ(f.itemOf(switched)->endSeconds(), 95.0);
    EXPECT_FALSE(source->isRetired()); // the source stays as it was

    // The preview: the automatic selection alone, without options.
    auto preview = Architecture::spawn(Preparation::preparePreview(key, f.dependencies()), &f.loop);
    f.answer(playbackCall, Streams{stream("https://m.test/video-only?dur=40", 1080, true, false)});
    const Prepared previewed = f.result(preview);
    EXPECT_TRUE(previewed->providerOptions().empty());
    EXPECT_EQ(previewed->selectedProviderOptionID(), std::nullopt);
    EXPECT_FALSE(previewed->hasAudioTrack());
    EXPECT_EQ(previewed->expectedDurationSeconds(), 40.0);
    ASSERT_TRUE(f.itemOf(previewed));
    EXPECT_EQ(f.itemOf(previewed)->videoURL(), URL("https://m.test/video-only?dur=40"));
    EXPECT_EQ(f.itemOf(previewed)->audioURL(), std::nullopt);
}

TEST(MacTrailerProviderPreparation, PlayerWindowPreparation)
{
    struct Case {
        const char* name;
        Streams streams;
        std::map<std::string, std::optional<double>> measurements;
        std::optional<std::string> selectedPrefix; // absent: no playable streams
        std::size_t options;
    };
    const Case cases[] = {
        {"the first option plays, with the measured duration",
         {stream("https://m.test/p720", 720, true, true), stream("https://m.test/p360", 360, true, true)},
         {{"https://m.test/p720", 61.0}, {"https://m.test/p360", 60.0}},
         "progressive-720p", 2},
        {"only the fallback stream",
         {stream("https://m.test/audio", std::nullopt, false, true)}, {}, "fallback-", 1},
        {"the first option's item cannot be made: the next is not tried",
         {stream("https://m.test/v1080", 1080, true, false), stream("https://m.test/p360", 360, true, true),
          stream("https://m.test/a", std::nullopt, false, true)},
         {{"https://m.test/p360", 60.0}, {"https://m.test/a", 60.0}},
         std::nullopt, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ItemFixture f;
        f.measurements = test.measurements;
        auto call = Architecture::spawn(Preparation::prepare(key, f.dependencies()), &f.loop);
        f.answer(playbackCall, test.streams);
        if (!test.selectedPrefix) {
            EXPECT_THROW(f.result(call), TrailerPlaybackSelectionError);
            // The duration measurement, then the first option's video only.
            EXPECT_EQ(f.measured, (std::vector<std::string>{"https://m.test/p360", "https://m.test/v1080"}));
            continue;
        }
        const Prepared prepared = f.result(call);
        EXPECT_EQ(prepared->providerOptions().size(), test.options);
        ASSERT_TRUE(prepared->selectedProviderOptionID());
        EXPECT_TRUE(prepared->selectedProviderOptionID()->starts_with(*test.selectedPrefix));
        EXPECT_EQ(prepared->url(), prepared->providerOptions().front().playbackURL);
        ASSERT_TRUE(f.itemOf(prepared));
        EXPECT_EQ(f.itemOf(prepared)->audioURL(), std::nullopt);
    }

    // Cancelled while the streams are fetched: the cancellation, no prepared playback.
    ItemFixture f;
    auto call = Architecture::spawn(Preparation::prepare(key, f.dependencies()), &f.loop);
    f.loop.runUntilIdle();
    call.cancel();
    EXPECT_THROW(f.result(call), Architecture::CancellationError);
}

} // namespace Vantrel::TrailerPlayerItemTests
