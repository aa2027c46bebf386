// What the subtitle relay answers a player is well-formed WebVTT whatever the segments carried:
// the file mpv reads, fetched here at the address the master's outcome gives.

#include "platform/streaming/LoopbackStreamProxy.h"

#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "support/FakeServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// A namespace of its own: the unity build compiles this file with its neighbours.
namespace Vantrel::SubtitleRelayTests {
namespace {

using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

/// The body of a plain GET; none when it did not answer 200 within ten seconds.
std::optional<std::string> bodyOf(const std::string& url)
{
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    });
    long status = 0;
    const bool performed = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return performed && status == 200 ? std::optional(body) : std::nullopt;
}

/// Whether the bytes are UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool isUTF8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        std::uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (int next = 1; next < length; ++next) {
            const auto continuation = static_cast<unsigned char>(text[at + next]);
            if ((continuation >> 6) != 0x2) {
                return false;
            }
            point = point << 6 | (continuation & 0x3F);
        }
        constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

struct Cue {
    double start = 0;
    double end = 0;
    std::string text;
};

double secondsOf(const std::string& stamp)
{
    int hours = 0, minutes = 0, seconds = 0, millis = 0;
    if (std::sscanf(stamp.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &millis) != 4) {
        return -1;
    }
    return hours * 3600.0 + minutes * 60.0 + seconds + millis / 1000.0;
}

/// The cues of a joined file (blocks after the header with a timing line); a block that is no
/// cue fails the test.
std::vector<Cue> cuesOf(const std::string& file)
{
    std::vector<Cue> cues;
    std::istringstream lines(file);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "WEBVTT");
    std::vector<std::string> block;
    const auto endBlock = [&] {
        if (block.empty()) {
            return;
        }
        const auto timing = std::find_if(block.begin(), block.end(), [](const std::string& l) { return l.find(" --> ") != std::string::npos; });
        EXPECT_NE(timing, block.end()) << "a block that is no cue: " << block.front();
        if (timing != block.end()) {
            Cue cue;
            cue.start = secondsOf(timing->substr(0, timing->find(" --> ")));
            cue.end = secondsOf(timing->substr(timing->find(" --> ") + 5, 12));
            for (auto text = timing + 1; text != block.end(); ++text) {
                cue.text += (cue.text.empty() ? "" : "\n") + *text;
            }
            cues.push_back(cue);
        }
        block.clear();
    };
    while (std::getline(lines, line)) {
        if (line.empty()) {
            endBlock();
        } else {
            block.push_back(line);
        }
    }
    endBlock();
    return cues;
}

class SubtitleRelayTest : public testing::Test {
protected:
    void SetUp() override
    {
        LoopbackStreamProxy::Configuration configuration;
        configuration.observer = [this](const StreamRequestOutcome& outcome) {
            std::lock_guard guard(lock);
            if (!outcome.subtitles.empty()) {
                renditions = outcome.subtitles;
                changed.notify_all();
            }
        };
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
    }
    void TearDown() override
    {
        StreamingAuthorizationURLProtocol::clearAll();
        StreamingAuthorizationURLProtocol::installProxyService(nullptr);
        proxy.reset();
    }

    /// The joined file of the one rendition of a master served with these segments, as a player
    /// whose clock reads 0 at the stream's 0 asks for it.
    std::optional<std::string> joined(const std::vector<std::string>& segments)
    {
        std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n";
        for (std::size_t index = 0; index < segments.size(); ++index) {
            const std::string name = "s" + std::to_string(index) + ".vtt";
            playlist += "#EXTINF:4,\n" + name + "\n";
            ScriptedReply reply = ScriptedReply::withStatus(200, segments[index]);
            reply.contentType = "text/vtt";
            server.on("GET", "/api/x/" + name, reply);
        }
        server.on("GET", "/api/x/subs.m3u8", ScriptedReply::withStatus(200, playlist + "#EXT-X-ENDLIST\n"));
        ScriptedReply master = ScriptedReply::withStatus(
            200, "#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"English\",LANGUAGE=\"en\",URI=\"subs.m3u8\"\n"
                 "#EXT-X-STREAM-INF:BANDWIDTH=1,SUBTITLES=\"s\"\nv.m3u8\n");
        master.contentType = "application/vnd.apple.mpegurl";
        server.on("GET", "/api/x/master.m3u8", master);
        StreamingAuthorizationURLProtocol::configure("tok", URL(server.baseURL()), {"/api/x"});
        const auto player = StreamingAuthorizationURLProtocol::playerURL(URL(server.baseURL() + "/api/x/master.m3u8"));
        if (!player || !bodyOf(player->absoluteString())) {
            return std::nullopt;
        }
        std::unique_lock guard(lock);
        if (!changed.wait_for(guard, std::chrono::seconds(10), [this] { return !renditions.empty(); })) {
            return std::nullopt;
        }
        const std::string address = renditions.front().address(0);
        guard.unlock();
        return bodyOf(address);
    }

    FakeServer server;
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<StreamRequestOutcome::SubtitleRendition> renditions;
};

// Segments with invalid UTF-8 bytes, a NUL, a cue that ends before it starts and cues out of
// start order (within a segment and across two) are answered as UTF-8 with no NUL, the cues in
// start order and none ending before it starts; the sane cues keep their times and text, and so
// does the one whose bad bytes were replaced.
TEST_F(SubtitleRelayTest, AnswersWellFormedWebVTTWhateverTheSegmentsCarried)
{
    using namespace std::string_literals;
    const auto file = joined({
        "WEBVTT\n\n00:00:05.000 --> 00:00:06.000\nFive\n\n00:00:01.000 --> 00:00:02.000\nOne\n\n"
        "00:00:04.000 --> 00:00:03.000\nBackwards\n",
        "WEBVTT\n\n00:00:02.500 --> 00:00:03.500\nCaf\xE9 \xFF\xC0\xAF bytes\n\n00:00:07.000 --> 00:00:08.000\nA nul\0here\n"s,
        "WEBVTT\n\n00:00:00.500 --> 00:00:01.000\nHalf\n\n00:00:09.000 --> 00:00:10.000\nNine\n",
    });
    ASSERT_TRUE(file) << "the relay did not answer";
    EXPECT_TRUE(isUTF8(*file)) << *file;
    EXPECT_EQ(file->find('\0'), std::string::npos) << "a NUL in the file";
    const std::vector<Cue> cues = cuesOf(*file);
    for (std::size_t index = 0; index < cues.size(); ++index) {
        EXPECT_LE(cues[index].start, cues[index].end) << "\"" << cues[index].text << "\" ends before it starts";
        if (index > 0) {
            EXPECT_LE(cues[index - 1].start, cues[index].start)
                << "\"" << cues[index].text << "\" comes after \"" << cues[index - 1].text << "\", a later cue";
        }
    }
    const auto has = [&](double start, double end, const std::string& text) {
        return std::any_of(cues.begin(), cues.end(),
                           [&](const Cue& cue) { return cue.start == start && cue.end == end && cue.text == text; });
    };
    EXPECT_TRUE(has(0.5, 1, "Half"));
    EXPECT_TRUE(has(1, 2, "One"));
    EXPECT_TRUE(has(5, 6, "Five"));
    EXPECT_TRUE(has(9, 10, "Nine"));
    EXPECT_TRUE(std::any_of(cues.begin(), cues.end(), [](const Cue& cue) {
        return cue.start == 2.5 && cue.end == 3.5 && cue.text.starts_with("Caf") && cue.text.ends_with(" bytes");
    })) << "the cue with bad bytes was lost";
}

} // namespace
} // namespace Vantrel::SubtitleRelayTests
