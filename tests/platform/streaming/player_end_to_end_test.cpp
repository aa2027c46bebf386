// The media player plays an HLS stream through the proxy from a server that demands the token.

#include "platform/streaming/LoopbackStreamProxy.h"

#include "client/networking/StreamingAuthorizationURLProtocol.h"
#include "platform/media_fixtures.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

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
    ASSERT_FALSE(segments.empty());

    auto proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store());
    StreamingAuthorizationURLProtocol::installProxyService(proxy);
    const auto contexts = StreamingAuthorizationURLProtocol::configure("player-token", URL(server.baseURL()), {prefix});
    const auto playerURL = StreamingAuthorizationURLProtocol::playerURL(URL(server.baseURL() + prefix + "/index.m3u8"));
    ASSERT_TRUE(playerURL);

    mpv_handle* mpv = mpv_create();
    ASSERT_NE(mpv, nullptr);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"config", "no"}, {"ytdl", "no"}, {"vo", "null"}, {"ao", "null"}, {"terminal", "no"},
             {"untimed", "yes"}, {"speed", "100"}, {"cache", "no"}}) {
        ASSERT_GE(mpv_set_option_string(mpv, name, value), 0) << name;
    }
    ASSERT_GE(mpv_initialize(mpv), 0);
    const char* load[] = {"loadfile", playerURL->absoluteString().c_str(), nullptr};
    ASSERT_GE(mpv_command(mpv, load), 0);

    int reason = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reason < 0 && std::chrono::steady_clock::now() < deadline) {
        const mpv_event* event = mpv_wait_event(mpv, 1.0);
        if (event->event_id == MPV_EVENT_END_FILE) {
            reason = static_cast<const mpv_event_end_file*>(event->data)->reason;
        }
    }
    mpv_terminate_destroy(mpv);
    EXPECT_EQ(reason, MPV_END_FILE_REASON_EOF);

    for (const auto& segment : segments) {
        EXPECT_GE(server.count("GET", prefix + "/" + segment), 1u) << segment;
    }
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer player-token") << request.path;
    }
    StreamingAuthorizationURLProtocol::clearAll();
    StreamingAuthorizationURLProtocol::installProxyService(nullptr);
}

} // namespace
