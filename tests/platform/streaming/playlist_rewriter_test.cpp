#include "platform/streaming/PlaylistRewriter.h"

#include <gtest/gtest.h>

using Vantrel::isPlaylistResponse;
using Vantrel::rewritePlaylist;
using VantrelNetwork::URL;

namespace {

/// Proxies what lies under https://media.example/api/x/ and nothing else.
std::optional<std::string> underApiX(const URL& url)
{
    const std::string& text = url.absoluteString();
    const std::string base = "https://media.example/api/x/";
    if (text.starts_with(base)) {
        return "P(" + text.substr(base.size()) + ")";
    }
    return std::nullopt;
}

TEST(PlaylistRewriterTest, EveryURIIsResolvedAgainstThePlaylistThenProxiedOrLeftAbsolute)
{
    const std::string playlist = "#EXTM3U\r\n"
                                 "#EXT-X-VERSION:7\r\n"
                                 "#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\",IV=0x01\r\n"
                                 "#EXT-X-MAP:URI=\"../init.mp4\",BYTERANGE=\"100@0\"\r\n"
                                 "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"MYURI\",URI=\"audio/a.m3u8\"\r\n"
                                 "#EXT-X-DATERANGE:ID=\"d\",X-COM-URI=\"keep.ts\"\r\n"
                                 "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=1,URI=\"/api/x/iframes.m3u8\"\r\n"
                                 "# a comment with URI=\"untouched.ts\"\r\n"
                                 "#EXTINF:1,\r\n"
                                 "seg0.ts?part=1\r\n"
                                 "\r\n"
                                 "  https://cdn.example/other/seg1.ts  \r\n"
                                 "/api/y/seg2.ts\r\n"
                                 "#EXT-X-ENDLIST";
    const auto rewritten = rewritePlaylist(playlist, URL("https://media.example/api/x/v2/master.m3u8?t=1"), underApiX);
    EXPECT_EQ(rewritten, "#EXTM3U\r\n"
                         "#EXT-X-VERSION:7\r\n"
                         "#EXT-X-KEY:METHOD=AES-128,URI=\"P(v2/key.bin)\",IV=0x01\r\n"
                         "#EXT-X-MAP:URI=\"P(init.mp4)\",BYTERANGE=\"100@0\"\r\n"
                         "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"MYURI\",URI=\"P(v2/audio/a.m3u8)\"\r\n"
                         "#EXT-X-DATERANGE:ID=\"d\",X-COM-URI=\"keep.ts\"\r\n"
                         "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=1,URI=\"P(iframes.m3u8)\"\r\n"
                         "# a comment with URI=\"untouched.ts\"\r\n"
                         "#EXTINF:1,\r\n"
                         "P(v2/seg0.ts?part=1)\r\n"
                         "\r\n"
                         "  https://cdn.example/other/seg1.ts  \r\n"
                         "https://media.example/api/y/seg2.ts\r\n"
                         "#EXT-X-ENDLIST");
}

TEST(PlaylistRewriterTest, ReferencesThatAreNotURIsStayAsTheyWere)
{
    const std::string playlist = "#EXTM3U\nnot a uri\n#EXT-X-KEY:METHOD=NONE,URI=\"unterminated\n";
    EXPECT_EQ(rewritePlaylist(playlist, URL("https://media.example/api/x/p.m3u8"), underApiX), playlist);
}

TEST(PlaylistRewriterTest, PlaylistsAreKnownByTypeOrPath)
{
    EXPECT_TRUE(isPlaylistResponse("application/vnd.apple.mpegurl", "/x"));
    EXPECT_TRUE(isPlaylistResponse("Audio/X-MpegURL; charset=utf-8", "/x"));
    EXPECT_TRUE(isPlaylistResponse("", "/a/INDEX.M3U8"));
    EXPECT_FALSE(isPlaylistResponse("video/mp2t", "/a/seg.ts"));
    EXPECT_FALSE(isPlaylistResponse("text/plain", "/a/m3u8.ts"));
}

} // namespace
