// The player behind the session's proxy: it reaches this computer (where the stream proxy
// listens) directly, and every other host through the proxy the session names.

#include "platform/playback/PlayerNetworkRoute.h"

#include "client/trailers/MacTrailerProviderPreparation.h"
#include "client/trailers/TrailerPlayerAssetStore.h"
#include "platform/playback/trailer_media_support.h"
#include "support/RunCurrentTestAgain.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vantrel {
namespace {

using namespace TrailerMediaTesting;
using Event = MacPlaybackDriverEvent;

TEST(PlayerNetworkRoute, OnlyLoopbackAddressesAreOnThisComputer)
{
    struct Case {
        const char* url;
        bool onThisComputer;
    };
    const Case cases[] = {
        {"http://127.0.0.1:41234/secure/abc/index.m3u8", true},
        {"https://127.0.0.1/x", true},
        {"http://127.8.9.10/x", true},
        {"http://[::1]:8080/x", true},
        {"http://[::ffff:127.0.0.1]/x", true},
        {"http://localhost:3005/x", true},
        {"HTTP://LocalHost./x", true},
        {"http://128.0.0.1/x", false},
        {"http://[::2]/x", false},
        {"http://[::ffff:10.0.0.1]/x", false},
        {"http://localhost.example.org/x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://127.0.0.1@media.example.org/x", false},
        {"http://user:pass@127.0.0.1:8080/x", true},
        {"http://127.0.0.1?.example.org", true},
        {"https://media.example.org/stream.mp4", false},
        {"file:///home/user/movie.mp4", false},
        {"rtmp://127.0.0.1/live", false},
        {"not an address", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PlayerNetworkRoute::isOnThisComputer(test.url), test.onThisComputer) << test.url;
        EXPECT_EQ(PlayerNetworkRoute::fileOptions(test.url).empty(), !test.onThisComputer) << test.url;
    }
}

constexpr const char* sessionRunMarker = "VANTREL_TEST_BEHIND_PROXY";
/// A host that resolves nowhere: only a proxy can answer for it.
constexpr const char* remoteClip = "http://media.invalid/remote-clip.mp4";
/// The same as FFmpeg names it to the proxy.
constexpr const char* remoteClipAtProxy = "http://media.invalid:80/remote-clip.mp4";

fs::path clipFixture() { return generatedMedia("route-clip-2s.mp4", 2, true, true); }

TEST(PlayerNetworkRoute, ThePlayerAndTheProbeReachThisComputerDirectlyAndOtherHostsThroughTheSessionsProxy)
{
    const fs::path clip = clipFixture();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the fixture";
    if (!std::getenv(sessionRunMarker)) {
        // The session's proxy, which answers for the remote host only; what this computer serves
        // never reaches it. `no_proxy` names "localhost", as sessions often set it, not 127.0.0.1.
        Testing::FakeServer proxy;
        ScriptedReply reply;
        reply.body = Testing::fileContents(clip);
        reply.contentType = "video/mp4";
        proxy.on("GET", remoteClipAtProxy, reply);
        const std::string address = proxy.baseURL();
        Vantrel::Testing::runCurrentTestAgain({}, {{sessionRunMarker, "1"},
                                                   {"http_proxy", address},
                                                   {"https_proxy", address},
                                                   {"HTTPS_PROXY", address},
                                                   {"ALL_PROXY", address},
                                                   {"no_proxy", "localhost"}});
        EXPECT_GE(proxy.count("GET", remoteClipAtProxy), 1U) << "the remote host was reached through the proxy";
        for (const auto& request : proxy.requests()) {
            EXPECT_EQ(request.path, remoteClipAtProxy) << "only the remote host goes through the proxy";
        }
        return;
    }

    MediaServer media;
    const std::string local = media.serve("/local-clip.mp4", clip);
    {
        Loop l;
        EXPECT_TRUE(l.describe(local).hasVideoTrack) << "this computer, directly";
        EXPECT_TRUE(l.describe(remoteClip).hasVideoTrack) << "another host, through the proxy";
    }
    DriverHarness h;
    TrailerPlayerAssetStore store(4);
    const TrailerPlayerItemEnvironment items{[](URL url) { return MediaProbe::describe(std::move(url)); }, &store};
    for (const std::string& url : {local, std::string(remoteClip)}) {
        SCOPED_TRACE(url);
        h.events.clear();
        const TrailerPlaybackOptionDescriptor option("progressive", "90p", URL(url), std::nullopt);
        const auto prepared = h.result(Architecture::spawn(
            MacTrailerProviderPreparation::prepare(TrailerPlaybackSelection{URL(url), std::nullopt, true, std::nullopt},
                                                   {option}, option.id, items),
            &h.loop));
        h.driver.load(*prepared, false);
        ASSERT_TRUE(h.waitFor(Event{Event::Ready{}}));
        h.driver.play(4);
        ASSERT_TRUE(h.loop.runUntil([&] { return h.ended(); }, 30s));
        EXPECT_EQ(h.events.back(), Event{Event::Completed{}});
    }
    EXPECT_GE(media.server.count("GET", "/local-clip.mp4"), 1U);
}

} // namespace
} // namespace Vantrel
