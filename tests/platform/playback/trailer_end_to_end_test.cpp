// A video-site trailer asked for in the player window: extracted by the real extractor running a
// stand-in program, prepared with every quality, measured and played by libmpv through the
// playback coordinator, switched to another quality from its menu without extracting again; and
// a refused trailer fails with the video site's reason.

#include "client/playback/preparation_harness.h"

#include "architecture/logging/ConsoleLogger.h"
#include "client/playback/coordinator/MacPlaybackCoordinator.h"
#include "client/trailers/MacTrailerProviderPreparation.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerPlayerAssetStore.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "platform/playback/trailer_media_support.h"
#include "platform/trailers/YtDlpStreamExtractor.h"
#include "platform/trailers/fake_yt_dlp_record.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vantrel {
namespace {

using namespace TrailerMediaTesting;
using State = MacPlaybackCoordinator::State;
using Prepared = MacTrailerProviderPreparation::Prepared;

// Joins the trailer preparation, the harness and a coordinator around one clip served in three
// qualities. The preparation holds plain pointers to the limiter, the cache and the store, so
// these are declared before `trailers` and `coordinator` and are destroyed after them. Callbacks
// capture `this`, so the object must stay where it was made.
struct TrailerEndToEnd {
    Testing::FakeYtDlpRecord standInRuns; // first made, last gone: the test leaves no record
    MediaServer media;
    PreparationTesting::PreparationHarness harness;
    // The process number keeps test programs that run at the same time from writing over each
    // other's description.
    fs::path description = fs::temp_directory_path() / ("trailer-description-" + std::to_string(::getpid()) + ".json");
    // Optional because the variable is set in the constructor's body, once the file it names has
    // been written.
    std::optional<Testing::ScopedEnvironmentVariable> descriptionVariable;
    TrailerStreamFetchLimiter limiter{2};
    TrailerPlaybackSelectionMemoryCache cache{64};
    TrailerPlayerAssetStore store{24};
    MacTrailerProviderPreparation::Operations trailers;
    std::shared_ptr<MacPlaybackCoordinator> coordinator;
    std::vector<Prepared> prepared;

    explicit TrailerEndToEnd(const fs::path& clip)
    {
        std::string formats;
        // The heights are out of order on purpose: the menu's order of 1080p, 720p, 360p then has
        // to come from the code under test and not from the list. Paths and queries hold commas,
        // as signed stream addresses do.
        for (const int height : {360, 1080, 720}) {
            const std::string url = media.serve("/p" + std::to_string(height) + ",1/videoplayback.mp4", clip,
                                                "?sparams=ip,id&itag=" + std::to_string(height));
            // The bit rate is twice the height, 720 for 360p and 2160 for 1080p, so both rank the
            // formats the same way. The comma goes before each object but the first, which keeps
            // the JSON array valid.
            formats += std::string(formats.empty() ? "" : ",") + R"({"url":")" + url +
                       R"(","ext":"mp4","protocol":"http","vcodec":"avc1.42001E","acodec":"mp4a.40.2","height":)" +
                       std::to_string(height) + R"(,"tbr":)" + std::to_string(height * 2) + "}";
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the variable points the program to it.
        std::ofstream(description) << R"({"id":"fromEnvFile","formats":[)" << formats << "]}\n";
        descriptionVariable.emplace("VANTREL_FAKE_YT_DLP_DESCRIPTION", description.string());

        MacTrailerProviderPreparation::Dependencies dependencies;
        dependencies.selection.fetch.extractor = std::make_shared<YtDlpStreamExtractor>(
            YtDlpStreamExtractorConfiguration{VANTREL_FAKE_YT_DLP, {}, nullptr, {}});
        dependencies.selection.fetch.logger =
            std::make_shared<Architecture::ConsoleLogger>([](std::string_view) {});
        dependencies.selection.fetch.limiter = &limiter;
        dependencies.selection.cache = &cache;
        // The same probe measures the streams during selection and again serves the player items
        // below.
        dependencies.selection.probeMedia = [](URL url) { return MediaProbe::describe(std::move(url)); };
        dependencies.items = {dependencies.selection.probeMedia, &store};
        trailers = MacTrailerProviderPreparation::operations(dependencies);
        // The harness's own preparation calls this provider, so a trailer request passes through
        // the harness first and then reaches the trailer code.
        harness.provider = trailers.prepare;

        MacPlaybackCoordinator::Configuration configuration;
        configuration.services.activeOwner = [storage = harness.storage] { return storage->activeUserIDSnapshot(); };
        // First preparations pass through `keep`, so the test can look at the object the
        // coordinator plays. Quality changes go straight to `selectQuality` and are not recorded
        // in `prepared`.
        configuration.services.prepare = [this](MacPlaybackRequest request, boost::uuids::uuid owner) {
            return keep(harness.preparation->prepare(std::move(request), owner));
        };
        configuration.services.prepareTrailerQuality = trailers.selectQuality;
        configuration.automaticallyPresentsWindow = false;
        configuration.startupTimeout = 30s;
        configuration.clock = std::make_shared<Architecture::SystemClock>();
        // The driver's options leave out the picture and sound outputs, so the test needs neither
        // a screen nor a sound device.
        configuration.makeDriver = [] { return std::make_shared<MacAVPlayerDriver>(DriverHarness::options()); };
        coordinator = MacPlaybackCoordinator::make(std::move(configuration));
    }
    ~TrailerEndToEnd()
    {
        // Shutdown comes first, and the loop then runs what it queued while the members that work
        // may use still exist. The file is removed with an error code because a destructor must
        // not throw.
        coordinator->shutdown();
        harness.loop.runUntilIdle();
        std::error_code error;
        fs::remove(description, error);
    }

    /// Keeps what the coordinator is given, for the test to look at.
    Architecture::Task<Prepared> keep(Architecture::Task<Prepared> preparation)
    {
        // An exception from the preparation leaves here before anything is recorded and reaches
        // the coordinator unchanged.
        Prepared made = co_await std::move(preparation);
        prepared.push_back(made);
        co_return made;
    }
    static MacPlaybackRequest request(const std::string& key)
    {
        return MacPlaybackRequest(MacPlaybackRequest::Media::providerTrailer(key), "Trailer", std::nullopt, std::nullopt,
                                  MacPlaybackRequest::StartBehavior::resume, std::nullopt);
    }
    bool waitForState(State::Kind kind, std::chrono::seconds timeout = 60s)
    {
        // Only the wanted kind ends the wait. A playback that has failed instead runs into the
        // time-out, and the caller's message then prints the issue's code. The 60 s default is
        // longer than the 30 s startup limit, so a startup that gives up has set its state by
        // then.
        return harness.loop.runUntil([&] { return coordinator->state.get().kind == kind; }, timeout);
    }
};

TEST(TrailerEndToEnd, AVideoSiteTrailerPlaysToItsEndAndChangesQualityWithoutExtractingAgain)
{
    const fs::path clip = generatedMedia("trailer-e2e-3s.mp4", 3, true, true);
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    TrailerEndToEnd e2e(clip);

    // The key is the same as the `id` in the description file.
    e2e.coordinator->play(TrailerEndToEnd::request("fromEnvFile"), {});
    ASSERT_TRUE(e2e.waitForState(State::Kind::playing)) << e2e.coordinator->state.get().issue.value_or(
                                                               MacPlaybackIssue::unavailable()).telemetryCode();
    ASSERT_EQ(e2e.prepared.size(), 1u);
    // This copy keeps the first preparation within reach after the coordinator has moved on, so
    // that its retirement can be checked below.
    const Prepared first = e2e.prepared.front();
    // The window's quality menu lists what the coordinator publishes.
    std::vector<std::string> labels;
    for (const auto& option : e2e.coordinator->providerQualities.get()) {
        labels.push_back(option.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1080p", "720p", "360p"}));
    // The options run from best to lowest, so the front one is 1080p and the back one, used below,
    // is 360p.
    EXPECT_EQ(e2e.coordinator->selectedProviderQualityID.get(), first->providerOptions().front().id);
    ASSERT_TRUE(first->expectedDurationSeconds());
    EXPECT_NEAR(*first->expectedDurationSeconds(), 3.0, 0.2); // measured by the probes

    // 360p from the menu: prepared from the options alone and played to its end in the same
    // session; the program is not run again.
    const std::vector<std::string> runsBefore = Testing::FakeYtDlpRecord::lines("pid");
    const std::string lower = first->providerOptions().back().id;
    e2e.coordinator->selectProviderQuality(lower);
    // Waits for the new choice to be published before asking whether the old preparation is
    // retired, since the change runs as tasks on the loop.
    ASSERT_TRUE(e2e.harness.loop.runUntil([&] { return e2e.coordinator->selectedProviderQualityID.get() == lower; }, 30s));
    EXPECT_TRUE(first->isRetired());
    ASSERT_TRUE(e2e.waitForState(State::Kind::completed)) << e2e.coordinator->state.get().issue.value_or(
                                                                 MacPlaybackIssue::unavailable()).telemetryCode();
    // A further run of the program would add its process number to the record, so equal lists mean
    // that the change of quality used the options already held.
    EXPECT_EQ(Testing::FakeYtDlpRecord::lines("pid"), runsBefore);
    // At least one, because a player may fetch a file in several range requests.
    EXPECT_GE(e2e.media.server.count("GET", "/p360,1/videoplayback.mp4"), 1u);

    // The video site's host never sees a token.
    for (const auto& request : e2e.media.server.requests()) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
    }
}

TEST(TrailerEndToEnd, ARefusedTrailerFailsWithTheSitesReason)
{
    const fs::path clip = generatedMedia("trailer-e2e-3s.mp4", 3, true, true);
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    TrailerEndToEnd e2e(clip);
    // The request is kept in a variable because its page address is checked after playback has
    // failed.
    const MacPlaybackRequest request = TrailerEndToEnd::request("ageLimited0");
    e2e.coordinator->play(request, {});
    ASSERT_TRUE(e2e.waitForState(State::Kind::failed));
    const MacPlaybackIssue issue = *e2e.coordinator->state.get().issue;
    // The site's reason has to survive as a provider restriction with its own message; a general
    // "unavailable" issue would not pass.
    EXPECT_EQ(issue, MacPlaybackIssue::providerRestricted(TrailerPlaybackIssue::ageRestricted));
    EXPECT_EQ(issue.message(), userMessage(TrailerPlaybackIssue::ageRestricted));
    ASSERT_TRUE(request.providerURL());
    // The key ends up as the `v` value of the public watch page, so the viewer can still be sent
    // there.
    EXPECT_EQ(request.providerURL()->absoluteString(), "https://www.youtube.com/watch?v=ageLimited0");
}

} // namespace
} // namespace Vantrel
