/*
 * Measures generated clips over a loopback server, then plays a trailer whose picture and sound
 * are separate streams. The probe test runs its tasks on one loop and turns each expected failure
 * into an error kind, covering a missing file, a local address, a stalled body and a cancelled
 * caller. The playback test prepares an option, loads it into a driver without outputs and follows
 * the collected events until the end. In both, the server is declared before the loop or driver
 * that uses it, so it is destroyed last.
 */
#include "platform/playback/MediaProbe.h"

#include "client/trailers/MacTrailerProviderPreparation.h"
#include "client/trailers/TrailerPlayerAssetStore.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/trailer_media_support.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace TrailerMediaTesting;
using Event = MacPlaybackDriverEvent;

// Works because `Loop::result` rethrows the task's exception on the calling thread. An exception
// of another type passes through and fails the test under its own name.
MediaProbeError::Kind probeFailure(const std::function<void()>& probe)
{
    try {
        probe();
    } catch (const MediaProbeError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "the probe did not fail";
    // Reached when nothing was thrown. The failure is already recorded, and this value just
    // satisfies the return type.
    return MediaProbeError::Kind::playerUnavailable;
}

TEST(MediaProbe, DescribesServedMediaAndFailsOnBadAnswers)
{
    const fs::path clip = generatedMedia("probe-3s.mp4", 3, true, true);
    const fs::path sound = generatedMedia("probe-audio-3s.m4a", 3, false, true);
    ASSERT_FALSE(clip.empty() || sound.empty()) << "ffmpeg could not make the fixtures";
    MediaServer media;
    Loop l;

    const TrailerMediaDescription both = l.describe(media.serve("/clip.mp4", clip));
    ASSERT_TRUE(both.durationSeconds);
    EXPECT_NEAR(*both.durationSeconds, 3.0, 0.15);
    EXPECT_TRUE(both.hasVideoTrack);
    EXPECT_TRUE(both.hasAudioTrack);
    const TrailerMediaDescription audioOnly = l.describe(media.serve("/sound.m4a", sound));
    EXPECT_FALSE(audioOnly.hasVideoTrack);
    EXPECT_TRUE(audioOnly.hasAudioTrack);

    EXPECT_EQ(probeFailure([&] { l.describe(media.server.baseURL() + "/missing.mp4"); }),
              MediaProbeError::Kind::loadFailed);
    // A local path is refused for its scheme although the file exists and holds playable media.
    EXPECT_EQ(probeFailure([&] { l.describe("file://" + clip.string()); }), MediaProbeError::Kind::unsupportedAddress);

    // A body that stops after its first bytes: the probe gives up at its time-out.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(probeFailure([&] { l.describe(media.server.baseURL() + "/stalled.mp4", 1s); }),
              MediaProbeError::Kind::timedOut);
    // The server holds the stalled body for up to 60 s, so ending within 5 s shows that the
    // probe's own 1 s limit ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(MediaProbe::defaultTimeout, 10s);

    // A cancelled caller stops at once.
    auto cancelled = Architecture::spawn(MediaProbe::describe(URL(media.server.baseURL() + "/stalled.mp4")), &l.loop);
    // The condition is never true, so the loop runs for the full 200 ms. That gives the probe time
    // to get under way before it is cancelled.
    l.loop.runUntil([] { return false; }, 200ms);
    const auto cancelledAt = std::chrono::steady_clock::now();
    cancelled.cancel();
    EXPECT_THROW(l.result(cancelled), Architecture::CancellationError);
    // Well below the 10 s default limit, so it was the cancellation and not the time-out that
    // ended the probe.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 2s);
}

TEST(TrailerPlayerItemPlayback, AVideoStreamPlaysWithItsAudioStreamAndStopsAtTheEnd)
{
    const fs::path video = generatedMedia("trailer-video-5s.mp4", 5, true, false);
    const fs::path audio = generatedMedia("trailer-audio-5s.m4a", 5, false, true);
    ASSERT_FALSE(video.empty() || audio.empty()) << "ffmpeg could not make the fixtures";
    MediaServer media;
    // Commas in the paths and queries, as signed stream addresses have them.
    const std::string videoURL = media.serve("/v,1/video.mp4", video, "?sparams=ip,id,itag&dur=5.000");
    const std::string audioURL = media.serve("/a,1/audio.m4a", audio, "?sparams=ip,id,itag&dur=5.000");

    struct Case {
        const char* name;
        std::optional<double> expected;
        double end;
    };
    // Playback ends at the earlier of the expected duration and the media's own: 2.5 of 5 s stops
    // at 2.5, while 6.0 of 5 s stops at 5.0.
    const Case cases[] = {
        {"the expected duration ends playback", 2.5, 2.5},
        {"an end past the media's own is its end", 6.0, 5.0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new harness for each case starts with no events, so a `Ready` or `Completed` left by
        // the case before cannot satisfy the waits.
        DriverHarness h;
        TrailerPlayerAssetStore store(24);
        const TrailerPlayerItemEnvironment items{[](URL url) { return MediaProbe::describe(std::move(url)); }, &store};
        const TrailerPlaybackOptionDescriptor option("adaptive-90p", "90p", URL(videoURL), URL(audioURL));
        const auto prepared = h.result(Architecture::spawn(
            MacTrailerProviderPreparation::prepare(TrailerPlaybackSelection{URL(videoURL), URL(audioURL), true, test.expected},
                                                   {option}, option.id, items),
            &h.loop));
        // An empty list means that no address was registered, so the driver gets the streams' own
        // addresses.
        EXPECT_TRUE(prepared->registrationIDs().empty());

        h.driver.load(*prepared, false);
        ASSERT_TRUE(h.waitFor(Event{Event::Ready{}}));
        // The audio stream's track joins the video's.
        ASSERT_TRUE(h.loop.runUntil([&] { return h.driver.audioTracks().size() == 1; }, 20s));
        EXPECT_TRUE(h.driver.selection().audio);
        h.driver.play(4);
        ASSERT_TRUE(h.loop.runUntil([&] { return h.ended(); }, 30s));
        // The wait above also ends on a failure, so the last event has to be checked for which of
        // the two it was.
        EXPECT_EQ(h.events.back(), Event{Event::Completed{}});
        // The 0.4 s tolerance allows for the coarse end of playback and still keeps 2.5 and 5.0
        // well apart.
        EXPECT_NEAR(h.driver.currentTime(), test.end, 0.4);
    }
    // The video site's host never sees a token: nothing went through the stream proxy.
    for (const auto& request : media.server.requests()) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
    }
}

} // namespace
} // namespace Vantrel
