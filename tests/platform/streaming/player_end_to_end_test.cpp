// The media player plays an HLS stream through the proxy from a server that demands the token.

#include "platform/streaming/LoopbackStreamProxy.h"

#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/media_fixtures.h"
#include "platform/mpv_play_to_end.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vantrel;
using Vantrel::Testing::FakeServer;
using Vantrel::Testing::RecordedRequest;
using Vantrel::Testing::ScriptedReply;
using VantrelNetwork::URL;

namespace {

namespace fs = std::filesystem;
using Vantrel::Testing::hlsFixture;

std::string contents(const fs::path& file)
{
    // Binary mode keeps the segment bytes exactly as they are; text mode may change line endings
    // on some platforms.
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(PlayerEndToEndTest, PlaysAnHLSStreamThroughTheProxyToTheEnd)
{
    const auto fixture = hlsFixture();
    ASSERT_FALSE(fixture.empty()) << "ffmpeg could not make the fixture";

    FakeServer server;
    const std::string prefix = "/api/movies/M/stream";
    std::vector<std::string> segments;
    for (const auto& entry : fs::directory_iterator(fixture)) {
        const auto name = entry.path().filename().string();
        const std::string body = contents(entry.path());
        if (name.ends_with(".ts")) {
            segments.push_back(name);
        }
        const std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t";
        // The handler copies the body and type because both are locals of this loop pass, gone
        // before the player asks. It answers 401 without the exact bearer value, so playback
        // depends on the token reaching this server.
        server.onHandler("GET", prefix + "/" + name, [body, type](const RecordedRequest& request) {
            if (request.header("Authorization") != "Bearer player-token") {
                return ScriptedReply::withStatus(401);
            }
            ScriptedReply reply;
            reply.body = body;
            reply.contentType = type;
            return reply;
        });
    }
    // With no segments the loop after playback would check nothing and still pass.
    ASSERT_FALSE(segments.empty());

    auto proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());
    StreamingAuthorizationURLProtocol::installProxyService(proxy);
    const auto contexts = StreamingAuthorizationURLProtocol::configure("player-token", URL(server.baseURL()), {prefix});
    const auto playerURL = StreamingAuthorizationURLProtocol::playerURL(URL(server.baseURL() + prefix + "/index.m3u8"));
    ASSERT_TRUE(playerURL);

    EXPECT_EQ(Vantrel::Testing::playToTheEnd(playerURL->absoluteString()), MPV_END_FILE_REASON_EOF);

    // Reaching the end does not prove that each segment was fetched, so the server's record is
    // checked too. One request is enough, and more are allowed, as a player may ask for a segment
    // again.
    for (const auto& segment : segments) {
        EXPECT_GE(server.count("GET", prefix + "/" + segment), 1u) << segment;
    }
    // This catches a request sent without the token even if a later one with it let playback
    // finish.
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer player-token") << request.path;
    }
    // These static calls set state that outlives the test, so it is cleared and the proxy taken
    // out for whatever test runs next.
    StreamingAuthorizationURLProtocol::clearAll();
    StreamingAuthorizationURLProtocol::installProxyService(nullptr);
}

} // namespace
