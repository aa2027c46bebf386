// A prepared movie grant, and the muted trailer preview's server trailer, play through the
// loopback proxy from a server that demands the signed-in user's token, and their streams are
// refused once the playback is retired.

#include "client/playback/preparation_harness.h"

#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/playback/recording_driver.h"
#include "client/trailers/MacTrailerPreviewModel.h"

#include "platform/media_fixtures.h"
#include "platform/mpv_play_to_end.h"
#include "platform/playback/plain_get.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using namespace PreparationTesting;
using Testing::statusOfPlainGet;

// Appears verbatim in the server's paths and is also parsed into the UUID of the requests, so both
// uses have to name the same id.
constexpr const char* movieText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
// The tests search URLs for this exact text, so it holds only characters that need no
// percent-encoding; an escaped form would slip past the search.
constexpr const char* streamToken = "e2e-secret-access-token";

/// Three seconds of HLS in one-second segments.
fs::path threeSecondFixture() { return Testing::plainHLSFixture("hls-3s-1s", 3, 1); }

// A file that cannot be opened yields an empty string, not an error. Binary mode keeps the segment
// bytes as they are on disk.
std::string fixtureFileContents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}


/// Serves the fixture's files under `prefix` only to requests that carry the token.
std::vector<std::string> serveWithToken(PreparationHarness& harness, const fs::path& fixture, const std::string& prefix)
{
    // `prefix` and the file name are joined with nothing between them, so `prefix` must end in a
    // slash. The directory must exist, as the iterator throws otherwise; the tests therefore
    // assert a non-empty fixture path first. The names come back in no particular order.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fixture)) {
        const std::string name = entry.path().filename().string();
        const std::string body = fixtureFileContents(entry.path());
        const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
        files.push_back(name);
        // The handler owns copies of the body and type, since it runs long after this loop's
        // locals are gone.
        harness.server.onHandler("GET", prefix + name, [body, type](const Testing::RecordedRequest& request) {
            if (request.header("Authorization") != std::string("Bearer ") + streamToken) {
                return ScriptedReply::withStatus(401);
            }
            ScriptedReply reply;
            reply.body = body;
            reply.contentType = type;
            return reply;
        });
    }
    return files;
}

/// The fixture, a server for the signed-in user whose token is `streamToken`, and the real proxy.
struct ProxiedStreams {
    // The members are built in this order, and the constructor body runs last: the user is signed
    // in and the proxy installed before a test prepares anything. The proxy gets the store that
    // `StreamingAuthorizationURLProtocol` hands out, not one of its own.
    fs::path fixture = threeSecondFixture();
    PreparationHarness harness;
    std::shared_ptr<LoopbackStreamProxy> proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());

    ProxiedStreams()
    {
        harness.signIn(1, streamToken);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
    }
};

TEST(PlaybackPreparationEndToEnd, APreparedGrantPlaysThroughTheProxyWithTheUsersToken)
{
    ProxiedStreams streams;
    ASSERT_FALSE(streams.fixture.empty()) << "ffmpeg could not make the fixture";
    PreparationHarness& harness = streams.harness;
    const fs::path& fixture = streams.fixture;
    const auto& proxy = streams.proxy;

    const std::string prefix = std::string("/api/movies/") + movieText + "/stream/";
    const std::vector<std::string> files = serveWithToken(harness, fixture, prefix);
    // Counted from the harness's clock, not the system's, so the grant lies ten minutes ahead of
    // the time the harness goes by.
    const auto expiresAt =
        std::chrono::duration_cast<std::chrono::seconds>((harness.wallNow + 600s).time_since_epoch()).count();
    // `expiresAt` goes out as a bare JSON number of whole seconds, while the URL is a quoted
    // string closed by the second raw literal.
    harness.server.on("POST", std::string("/api/streams/movie:") + movieText + "/playback-sessions",
                      ScriptedReply::json(R"({"playbackURL":"http://localhost:)" + std::to_string(harness.server.port()) +
                                          prefix + R"(index.m3u8","expiresAt":)" + std::to_string(expiresAt) + "}"));

    const auto [prepared, error] = harness.run(MacPlaybackRequest::movie(
        boost::uuids::string_generator()(movieText), "Movie", std::nullopt, {}, std::nullopt,
        MacPlaybackRequest::StartBehavior::resume));
    ASSERT_TRUE(prepared);
    const std::string playerURL = prepared->playerURL().absoluteString();
    // `url()` still names the server, while `playerURL()` is the loopback address given to mpv.
    EXPECT_EQ(prepared->url().absoluteString(), harness.server.baseURL() + prefix + "index.m3u8");
    EXPECT_TRUE(playerURL.starts_with("http://127.0.0.1:" + std::to_string(*proxy->port()) + "/secure/"));
    EXPECT_EQ(playerURL.find(streamToken), std::string::npos);

    EXPECT_EQ(Testing::playToTheEnd(playerURL), MPV_END_FILE_REASON_EOF);
    // Checking each file shows that the segments were fetched as well as the playlist; a player
    // may fetch one more than once, hence "at least".
    for (const std::string& file : files) {
        EXPECT_GE(harness.server.count("GET", prefix + file), 1U) << file;
    }
    // The recorded requests include the POST that asked for the playback session, so that one is
    // held to the same token rule.
    for (const auto& request : harness.server.requests()) {
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + streamToken) << request.path;
        EXPECT_EQ(request.path.find(streamToken), std::string::npos);
        EXPECT_EQ(request.rawQuery.find(streamToken), std::string::npos);
    }

    prepared->retire();
    // 403 tells the proxy's refusal apart from the stream handler's 401 for a missing token, and
    // from the 0 that `statusOfPlainGet` gives when nothing answers.
    EXPECT_EQ(statusOfPlainGet(playerURL), 403);
}

TEST(PlaybackPreparationEndToEnd, ThePreviewsServerTrailerPlaysThroughTheProxyWithTheUsersTokenUntilStopped)
{
    ProxiedStreams streams;
    ASSERT_FALSE(streams.fixture.empty()) << "ffmpeg could not make the fixture";
    PreparationHarness& harness = streams.harness;
    const fs::path& fixture = streams.fixture;
    const auto& proxy = streams.proxy;

    const TrailerPlaybackMetadata trailer("HLS", boost::uuids::string_generator()(movieText), "trailer:one", {}, {});
    const std::string prefix = MacPlaybackPreparation::trailerStreamPathPrefix(trailer) + "/";
    serveWithToken(harness, fixture, prefix);

    // Null until the model calls `makeDriver`, which keeps a second reference here so the test can
    // read the calls made on it.
    std::shared_ptr<Testing::RecordingDriver> driver;
    MacTrailerPreviewModel::Collaborators collaborators;
    collaborators.activeOwner = [&] { return harness.storage->activeUserIDSnapshot(); };
    // A coroutine lambda reaches its captures through the closure, so the closure and the locals
    // it refers to must outlive the task.
    collaborators.issueSession = [&](TrailerPlaybackMetadata) -> Task<TrailerStreamSession> {
        co_return TrailerStreamSession(URL("http://localhost:" + std::to_string(harness.server.port()) + prefix + "index.m3u8"),
                                       harness.wallNow + 600s, std::nullopt);
    };
    collaborators.authorizeGrant = MacTrailerPreviewModel::grantAuthorization([&] { return harness.storage->currentSession(); });
    // In-memory defaults keep the mute preference away from the user's stored settings.
    collaborators.mute = std::make_shared<TrailerPreviewMutePreference>(std::make_shared<InMemoryUserDefaults>(), nullptr);
    collaborators.now = [&] { return harness.wallNow; };
    collaborators.wait = [clock = harness.clock](std::chrono::nanoseconds delay) { return clock->sleep(delay); };
    collaborators.snapshotTesting = false;
    collaborators.makeDriver = [&] {
        driver = std::make_shared<Testing::RecordingDriver>();
        return driver;
    };
    const auto model = MacTrailerPreviewModel::make(collaborators);
    model->configure(VideoItem(std::string("YouTube"), std::nullopt, std::string("Trailer"), std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, trailer),
                     harness.factory->configuration(), true);
    // The driver is made by the model, possibly only once the loop runs, so the null check comes
    // before the look at its calls.
    ASSERT_TRUE(harness.loop.runUntil([&] { return driver && !driver->calls.empty(); }, 20s));
    ASSERT_TRUE(driver->calls.front().starts_with("load ")) << driver->calls.front();
    const std::string playerURL = driver->calls.front().substr(5);
    EXPECT_TRUE(playerURL.starts_with("http://127.0.0.1:" + std::to_string(*proxy->port()) + "/secure/")) << playerURL;
    EXPECT_EQ(playerURL.find(streamToken), std::string::npos);

    // The recording driver only notes the URL; mpv plays it separately, so reaching the end tells
    // the model nothing and `stop()` is what retires the stream.
    EXPECT_EQ(Testing::playToTheEnd(playerURL), MPV_END_FILE_REASON_EOF);
    EXPECT_GE(harness.server.count("GET", prefix + "index.m3u8"), 1U);
    for (const auto& request : harness.server.requests()) {
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + streamToken) << request.path;
    }

    model->stop();
    // Lets work that stopping queued on the loop finish before the URL is tried again.
    harness.loop.runUntilIdle();
    EXPECT_EQ(statusOfPlainGet(playerURL), 403);
}

} // namespace
} // namespace Vantrel
