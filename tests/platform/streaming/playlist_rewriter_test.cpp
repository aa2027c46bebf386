/*
 * Checks the functions that read HLS playlists and rewrite their addresses. Rewriting resolves
 * each reference against the playlist's own URL and hands it to a callback, whose answer replaces
 * it or, when there is none, leaves the absolute address. The readers take the same kind of text
 * and return stream entries, typed references, subtitle renditions or media entries in the
 * playlist's order. The tests work on literal strings without a server and share no changing
 * state.
 */
#include "platform/streaming/PlaylistRewriter.h"

#include <gtest/gtest.h>

using Vantrel::isPlaylistResponse;
using Vantrel::PlaylistMediaEntry;
using Vantrel::playlistMediaEntries;
using Vantrel::PlaylistReference;
using Vantrel::playlistReferences;
using Vantrel::playlistSubtitleRenditions;
using Vantrel::playlistVariants;
using Vantrel::PlaylistVariantEntry;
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
    // Several lines would mislead a plain text search: NAME="MYURI" has the attribute's name in
    // its value, X-COM-URI is a different attribute that ends in URI, and the comment line quotes
    // an address that is no reference. The last line has no line ending and must not gain one.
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
    // The base has a directory and a query to show how references resolve: key.bin lands in v2/,
    // ../init.mp4 goes up to /api/x/init.mp4, and /api/x/iframes.m3u8 starts from the host. The
    // base's ?t=1 is passed on to none of them, while the segment keeps its own ?part=1.
    const auto rewritten = rewritePlaylist(playlist, URL("https://media.example/api/x/v2/master.m3u8?t=1"), underApiX);
    // The address on the other host is already absolute, so its line stays byte for byte, spaces
    // included. The callback declines /api/y/seg2.ts too, but it gains its host, since a player
    // reading the playlist from a proxy would resolve the bare path against the proxy.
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
    // A line with spaces is not a valid URI, and the quoted value is not closed before its line
    // ends. Neither may be resolved or disturb the text around it, so the result equals the input.
    const std::string playlist = "#EXTM3U\nnot a uri\n#EXT-X-KEY:METHOD=NONE,URI=\"unterminated\n";
    EXPECT_EQ(rewritePlaylist(playlist, URL("https://media.example/api/x/p.m3u8"), underApiX), playlist);
}

TEST(PlaylistRewriterTest, PlaylistsAreKnownByTypeOrPath)
{
    EXPECT_TRUE(isPlaylistResponse("application/vnd.apple.mpegurl", "/x"));
    // Media types compare without regard to case, and the parameter after the semicolon does not
    // count.
    EXPECT_TRUE(isPlaylistResponse("Audio/X-MpegURL; charset=utf-8", "/x"));
    EXPECT_TRUE(isPlaylistResponse("", "/a/INDEX.M3U8"));
    EXPECT_FALSE(isPlaylistResponse("video/mp2t", "/a/seg.ts"));
    // Here m3u8 is the file's name and not its extension, so the path does not match.
    EXPECT_FALSE(isPlaylistResponse("text/plain", "/a/m3u8.ts"));
}

TEST(PlaylistRewriterTest, AMasterPlaylistsStreamEntriesAreReadWithoutTheirURIs)
{
    // The comma inside the quoted CODECS value must not end the attribute, or the second codec
    // would be lost. The second entry has a bandwidth that is no number and a resolution without a
    // height, and both kinds of line ending occur.
    const std::string master = "#EXTM3U\r\n"
                               "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"en\",URI=\"a.m3u8\"\r\n"
                               "#EXT-X-STREAM-INF:BANDWIDTH=928000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\","
                               "FRAME-RATE=25.000,VIDEO-RANGE=PQ,AUDIO=\"aud\"\r\n"
                               "v0.m3u8?token=secret\r\n"
                               "#EXT-X-STREAM-INF:BANDWIDTH=x,RESOLUTION=640\n"
                               "v1.m3u8\n";
    const auto entries = playlistVariants(master);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bandwidth, 928000);
    EXPECT_EQ(entries[0].width, 1280);
    EXPECT_EQ(entries[0].height, 720);
    EXPECT_EQ(entries[0].frameRate, 25);
    EXPECT_EQ(entries[0].codecs, (std::vector<std::string>{"avc1.64001f", "mp4a.40.2"}));
    EXPECT_EQ(entries[0].videoRange, "PQ");
    // Unreadable attributes are simply unknown.
    EXPECT_EQ(entries[1], PlaylistVariantEntry{});
    EXPECT_TRUE(playlistVariants("#EXTM3U\n#EXTINF:3.0,\nseg0.ts\n").empty());
}

TEST(PlaylistRewriterTest, ReferencesAreNamedByWhatThePlaylistSaysTheyAre)
{
    using Kind = PlaylistReference::Kind;
    const URL base("https://media.example/api/x/master.m3u8");
    // The two stream entries list the same codecs, once in capitals, and differ in the AUDIO
    // attribute: an audio codec means sound in the variant itself only when no group supplies it.
    // The subtitle rendition is passed over, which leaves three references from four addresses.
    const auto master = playlistReferences("#EXTM3U\n"
                                           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"audio/en.m3u8\"\n"
                                           "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",URI=\"subs.m3u8\"\n"
                                           "#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"avc1.4d401f,MP4A.40.2\"\n"
                                           "muxed.m3u8\n"
                                           "#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"a\"\n"
                                           "video.m3u8\n",
                                           base);
    ASSERT_EQ(master.size(), 3u);
    EXPECT_EQ(master[0].kind, Kind::audioPlaylist);
    EXPECT_EQ(master[0].url.absoluteString(), "https://media.example/api/x/audio/en.m3u8");
    EXPECT_EQ(master[1].kind, Kind::variantPlaylist);
    EXPECT_TRUE(master[1].carriesAudio);
    EXPECT_EQ(master[2].kind, Kind::variantPlaylist);
    EXPECT_FALSE(master[2].carriesAudio); // its sound comes from the audio group

    // The map comes first as the initialization part, then the segments. A duration that cannot be
    // read becomes 0 and its segment stays in the list.
    const auto media = playlistReferences("#EXTM3U\r\n#EXT-X-MAP:URI=\"init.mp4\"\r\n#EXTINF:2.5,\r\nseg0.m4s\r\n"
                                          "#EXTINF:bad,\r\n/other/seg1.m4s\r\n",
                                          base);
    ASSERT_EQ(media.size(), 3u);
    EXPECT_EQ(media[0].kind, Kind::initialization);
    EXPECT_EQ(media[1].kind, Kind::segment);
    EXPECT_EQ(media[1].duration, 2.5);
    EXPECT_EQ(media[2].duration, 0);
    EXPECT_EQ(media[2].url.absoluteString(), "https://media.example/other/seg1.m4s");
}

TEST(PlaylistRewriterTest, SubtitleRenditionsAreThoseOfTheGroupTheStreamEntriesShow)
{
    const URL base("https://media.example/api/x/master.m3u8");
    // An audio rendition also uses the group subs, so a match needs the type as well as the group.
    // The comma in "English, SDH" is inside quotes and belongs to the name. The last two
    // renditions cannot be offered: one has an invalid address, the other none.
    const std::string renditions =
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"forced\",NAME=\"Signs\",LANGUAGE=\"en\",FORCED=YES,URI=\"signs.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"subs\",NAME=\"Sound\",URI=\"audio.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English, SDH\",DEFAULT=YES,LANGUAGE=\"en\","
        "URI=\"subs/en.m3u8?v=2\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Commentary\",URI=\"/other/commentary.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Broken\",URI=\"http://[bad\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"No address\"\n";
    // The first stream entry names no group and is passed over, the second names subs and the
    // third forced. Only the subs renditions come back, so the first group named wins.
    const auto named = playlistSubtitleRenditions("#EXTM3U\n" + renditions +
                                                      "#EXT-X-STREAM-INF:BANDWIDTH=1\nv0.m3u8\n"
                                                      "#EXT-X-STREAM-INF:BANDWIDTH=2,SUBTITLES=\"subs\"\nv1.m3u8\n"
                                                      "#EXT-X-STREAM-INF:BANDWIDTH=3,SUBTITLES=\"forced\"\nv2.m3u8\n",
                                                  base);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].name, "English, SDH");
    EXPECT_EQ(named[0].language, "en");
    EXPECT_EQ(named[0].groupID, "subs");
    EXPECT_TRUE(named[0].isDefault);
    EXPECT_FALSE(named[0].isForced);
    EXPECT_EQ(named[0].url.absoluteString(), "https://media.example/api/x/subs/en.m3u8?v=2");
    EXPECT_EQ(named[1].name, "Commentary");
    EXPECT_EQ(named[1].language, std::nullopt);
    EXPECT_FALSE(named[1].isDefault);
    EXPECT_EQ(named[1].url.absoluteString(), "https://media.example/other/commentary.m3u8");

    // No stream entry names a group: every rendition, in order.
    const auto all = playlistSubtitleRenditions("#EXTM3U\n" + renditions + "#EXT-X-STREAM-INF:BANDWIDTH=1\nv0.m3u8\n", base);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Signs");
    EXPECT_TRUE(all[0].isForced);
    EXPECT_EQ(all[1].name, "English, SDH");
    EXPECT_EQ(all[2].name, "Commentary");

    EXPECT_TRUE(playlistSubtitleRenditions("#EXTM3U\n#EXTINF:4,\nseg0.vtt\n#EXT-X-ENDLIST\n", base).empty());
}

// The playlists a master names for the player to read, in its order: sound and picture renditions
// with a URI, and each stream entry's playlist with its sound group. A rendition without a URI,
// with an empty one, a subtitle rendition and closed captions name none; a stream entry counts
// once its URI line comes.
TEST(PlaylistRewriterTest, MediaEntriesAreTheMastersPlaylistsInItsOrder)
{
    using Kind = PlaylistMediaEntry::Kind;
    // The date tag between the first stream tag and v0.m3u8 must not part them: the entry still
    // keeps its sound group aac.
    const auto media = playlistMediaEntries(
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,URI=\"en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"Muxed\",LANGUAGE=\"de\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"Empty\",URI=\"\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",URI=\"subs.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC\",INSTREAM-ID=\"CC1\"\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"aac\"\n"
        "#EXT-X-PROGRAM-DATE-TIME:2026-01-01T00:00:00Z\n"
        "v0.m3u8\n"
        "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"angle\",NAME=\"Angle\",URI=\"angle.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"ac3\",NAME=\"Commentary\",ASSOC-LANGUAGE=\"fr\",URI=\"c.m3u8\"\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=2\n"
        "v1.m3u8\n");
    // Values go by position: kind, name, LANGUAGE, ASSOC-LANGUAGE, own GROUP-ID, default flag, and
    // the AUDIO group of a stream entry. Of nine entries in the text five remain, without Muxed,
    // Empty, the subtitles and the captions.
    const std::vector<PlaylistMediaEntry> expected{
        {Kind::audioRendition, "English", "en", std::nullopt, "aac", true, std::nullopt},
        {Kind::variant, "", std::nullopt, std::nullopt, "", false, "aac"},
        {Kind::videoRendition, "Angle", std::nullopt, std::nullopt, "angle", false, std::nullopt},
        {Kind::audioRendition, "Commentary", std::nullopt, "fr", "ac3", false, std::nullopt},
        {Kind::variant, "", std::nullopt, std::nullopt, "", false, std::nullopt},
    };
    EXPECT_EQ(media, expected);
    EXPECT_TRUE(playlistMediaEntries("#EXTM3U\n#EXTINF:4,\nseg0.ts\n#EXT-X-ENDLIST\n").empty());
}

} // namespace
