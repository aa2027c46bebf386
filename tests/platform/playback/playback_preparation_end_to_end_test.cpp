// A prepared movie grant plays through the loopback proxy from a server that demands the
// signed-in user's token, and its stream is refused once the playback is retired.

#include "client/playback/preparation_harness.h"

#include "platform/media_fixtures.h"
#include "platform/mpv_play_to_end.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <boost/uuid/string_generator.hpp>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using namespace PreparationTesting;

constexpr const char* movieText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
constexpr const char* streamToken = "e2e-secret-access-token";

/// Three seconds of HLS in one-second segments.
fs::path threeSecondFixture()
{
    return Testing::hlsFolder("hls-3s-1s", "index.m3u8", [](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=3:size=160x90:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-g", "10",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
            "-hls_segment_filename", (scratch / "seg%d.ts").string(), (scratch / "index.m3u8").string()};
    });
}

std::string fixtureFileContents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

long statusOfPlainGet(const std::string& url)
{
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK) {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_easy_cleanup(easy);
    return status;
}

TEST(PlaybackPreparationEndToEnd, APreparedGrantPlaysThroughTheProxyWithTheUsersToken)
{
    const fs::path fixture = threeSecondFixture();
    ASSERT_FALSE(fixture.empty()) << "ffmpeg could not make the fixture";

    PreparationHarness harness;
    harness.signIn(1, streamToken);
    auto proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());
    StreamingAuthorizationURLProtocol::installProxyService(proxy);

    const std::string prefix = std::string("/api/movies/") + movieText + "/stream/";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fixture)) {
        const std::string name = entry.path().filename().string();
        const std::string body = fixtureFileContents(entry.path());
        const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
        files.push_back(name);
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
    const auto expiresAt =
        std::chrono::duration_cast<std::chrono::seconds>((harness.wallNow + 600s).time_since_epoch()).count();
    harness.server.on("POST", std::string("/api/streams/movie:") + movieText + "/playback-sessions",
                      ScriptedReply::json(R"({"playbackURL":"http://localhost:)" + std::to_string(harness.server.port()) +
                                          prefix + R"(index.m3u8","expiresAt":)" + std::to_string(expiresAt) + "}"));

    const auto [prepared, error] = harness.run(MacPlaybackRequest::movie(
        boost::uuids::string_generator()(movieText), "Movie", std::nullopt, {}, std::nullopt,
        MacPlaybackRequest::StartBehavior::resume));
    ASSERT_TRUE(prepared);
    const std::string playerURL = prepared->playerURL().absoluteString();
    EXPECT_EQ(prepared->url().absoluteString(), harness.server.baseURL() + prefix + "index.m3u8");
    EXPECT_TRUE(playerURL.starts_with("http://127.0.0.1:" + std::to_string(*proxy->port()) + "/secure/"));
    EXPECT_EQ(playerURL.find(streamToken), std::string::npos);

    EXPECT_EQ(Testing::playToTheEnd(playerURL), MPV_END_FILE_REASON_EOF);
    for (const std::string& file : files) {
        EXPECT_GE(harness.server.count("GET", prefix + file), 1U) << file;
    }
    for (const auto& request : harness.server.requests()) {
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + streamToken) << request.path;
        EXPECT_EQ(request.path.find(streamToken), std::string::npos);
        EXPECT_EQ(request.rawQuery.find(streamToken), std::string::npos);
    }

    prepared->retire();
    EXPECT_EQ(statusOfPlainGet(playerURL), 403);
}

} // namespace
} // namespace Vantrel
