/*
 * Checks the trailer values that are kept locally and the requests and grants for a streaming
 * session. Small builders create a sample trailer and the matching JSON; the tests decode, encode
 * and compare them, then change one field at a time to see that equality and hashing notice. The
 * session tests cover optional members, mixed date forms and the addresses a grant may carry.
 * Where the reason for a refusal matters, the error's kind is checked as well, and for addresses
 * also its message and path.
 */
#include "client/entities/movie/movie_test_support.h"

#include "client/domain/entities/playback/LocalTrailerPlayback.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;
using VantrelNetwork::URL;

namespace {

// The text form of uuidOf(0xAB), with the hex digits in lower case. JSON built from it is compared
// with values built from that call, so the two have to stay in step.
constexpr const char* assetText = "00000000-0000-0000-0000-0000000000ab";

// Fixes everything but the variants, so a test that passes different variants gets values that
// differ nowhere else.
TrailerPlaybackMetadata playback(std::vector<TrailerVideoVariant> variants)
{
    return TrailerPlaybackMetadata("hls", uuidOf(0xAB), "trailer-1", std::move(variants),
                                   {TrailerAudioTrack(uuidOf(3), "eng", "stereo", "en", "2.0", false)});
}

// Leaves the id and hasHDR unset while hasDolbyVision is true and isIMAX is false, so set and
// unset flags occur in one value.
TrailerVideoVariant variant(const char* name)
{
    return TrailerVideoVariant(std::nullopt, name, "details", true, std::nullopt, false);
}

// Has to describe the same value as sampleLocalTrailer(), field by field. The variants' id and
// hasHDR are left out here because variant() leaves them unset; a change on one side needs the
// same change on the other.
const std::string localTrailerJSON =
    std::string(R"({"site":"YouTube","key":"abc","locale":"es-MX","playback":{"kind":"hls","trailerAssetID":")") +
    assetText +
    R"(","streamIdentifier":"trailer-1","videoVariants":[{"name":"HD","details":"details","hasDolbyVision":true,)"
    R"("isIMAX":false},{"name":"SD","details":"details","hasDolbyVision":true,"isIMAX":false}],"audioTracks":[)"
    R"({"id":"00000000-0000-0000-0000-000000000003","identifier":"eng","details":"stereo","language":"en",)"
    R"("channels":"2.0","hasAtmos":false}]}})";

LocalTrailerPlayback sampleLocalTrailer()
{
    return LocalTrailerPlayback("YouTube", "abc", "es-MX", playback({variant("HD"), variant("SD")}));
}

// Both arguments are spliced in unescaped. The url must not contain a quote or backslash, and
// members passed as rest start with a comma and replace the default expiry.
std::string sessionJSON(const std::string& url, const std::string& rest = R"(,"expiresAt":1700000000)")
{
    return R"({"playbackURL":")" + url + "\"" + rest + "}";
}

} // namespace

TEST(LocalTrailerPlaybackTest, DecodesEncodesAndNeedsAllFourKeys)
{
    // The keys are spelled like the fields, so the same text must give the same value whether or
    // not the decoder converts snake case.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<LocalTrailerPlayback>(localTrailerJSON), sampleLocalTrailer());
    }
    EXPECT_EQ(roundTripped(sampleLocalTrailer()), sampleLocalTrailer());

    // Has neither videoVariants nor audioTracks. The first check below shows that missing lists
    // read as empty ones instead of failing.
    const std::string minimalPlayback =
        std::string(R"({"kind":"hls","trailerAssetID":")") + assetText + R"(","streamIdentifier":"s"})";
    // The first three fragments end in a comma and the playback comes last without one. Dropping a
    // fragment therefore leaves valid JSON, and the failure comes from the missing key and not
    // from the syntax.
    const std::string site = R"("site":"YouTube",)", key = R"("key":"abc",)", locale = R"("locale":"en",)";
    const std::string withPlayback = R"("playback":)" + minimalPlayback;
    EXPECT_EQ(snakeCaseDecoder().decode<LocalTrailerPlayback>("{" + site + key + locale + withPlayback + "}").playback,
              TrailerPlaybackMetadata("hls", uuidOf(0xAB), "s", {}, {}));
    // Three bodies lack a key and two give null, which a required key refuses as well. In the last
    // one playback is present, but the object lacks its own required keys.
    for (const std::string& json : {"{" + key + locale + withPlayback + "}", "{" + site + locale + withPlayback + "}",
                                    "{" + site + key + withPlayback + "}",
                                    "{" + site + key + R"("locale":null,)" + withPlayback + "}",
                                    "{" + site + key + locale + R"("playback":null})",
                                    "{" + site + key + locale + R"("playback":{}})"}) {
        SCOPED_TRACE(json);
        decodingFailure<LocalTrailerPlayback>(snakeCaseDecoder(), json);
    }
}

// Equality and hashing cover every field of the trailer values, lists in order.
TEST(LocalTrailerPlaybackTest, EqualityAndHashCoverEveryFieldInOrder)
{
    const LocalTrailerPlayback base = sampleLocalTrailer();
    // Ten copies, one for each change at index 0 to 9. A copy left unchanged would equal base and
    // could not differ from it, so the size has to follow the number of changes.
    std::vector<LocalTrailerPlayback> changed(10, base);
    changed[0].site = "Vimeo";
    changed[1].key = "abd";
    changed[2].locale = "es-ES";
    // Differs from "hls" in case alone, so the comparison must be case-sensitive.
    changed[3].playback.kind = "HLS";
    changed[4].playback.trailerAssetID = uuidOf(0xAC);
    changed[5].playback.streamIdentifier = "trailer-2";
    // Same two variants in the opposite order: a hash that merely summed its elements would miss
    // this.
    changed[6].playback.videoVariants = {variant("SD"), variant("HD")};
    changed[7].playback.audioTracks.clear();
    // The sample leaves hasHDR unset, so this tells false apart from unset.
    changed[8].playback.videoVariants[1].hasHDR = false;
    changed[9].playback.audioTracks[0].id = std::nullopt;

    expectChangesDifferInValueAndHash(base, changed);
    // Two values built separately must hash alike when they are equal, or lookups in unordered
    // containers would miss them.
    EXPECT_EQ(std::hash<LocalTrailerPlayback>()(sampleLocalTrailer()), std::hash<LocalTrailerPlayback>()(base));

    // Every variant and track field takes part in the hash too.
    const TrailerVideoVariant full(uuidOf(1), "HD", "1080p", true, true, true);
    // Starts from a variant with every optional set, the opposite of variant(), so that clearing
    // one is a change too, as index 3 does.
    std::vector<TrailerVideoVariant> variants(6, full);
    variants[0].id = uuidOf(2);
    variants[1].name = "SD";
    variants[2].details = "720p";
    variants[3].hasDolbyVision = std::nullopt;
    variants[4].hasHDR = false;
    variants[5].isIMAX = false;
    expectChangesDifferInValueAndHash(full, variants);

    const TrailerAudioTrack track(uuidOf(1), "eng", "stereo", "en", "2.0", true);
    std::vector<TrailerAudioTrack> tracks(6, track);
    tracks[0].id = std::nullopt;
    tracks[1].identifier = "fra";
    tracks[2].details = "mono";
    tracks[3].language = "fr";
    tracks[4].channels = "5.1";
    tracks[5].hasAtmos = false;
    expectChangesDifferInValueAndHash(track, tracks);
}

TEST(TrailerStreamSessionTest, RequestWritesOnlyPresentFields)
{
    // Unset members are left out and not written as null, so a request with neither member is an
    // empty object.
    EXPECT_EQ(encoded(TrailerStreamSessionRequest(std::nullopt, std::nullopt)), "{}");
    EXPECT_EQ(encoded(TrailerStreamSessionRequest(std::nullopt, "device-1")), R"({"deviceFingerprint":"device-1"})");
    const TrailerStreamSessionRequest both("index.m3u8", "device-1");
    EXPECT_EQ(encoded(both), R"({"deviceFingerprint":"device-1","playlistPath":"index.m3u8"})");
    EXPECT_EQ(roundTripped(both), both);
    EXPECT_EQ(snakeCaseDecoder().decode<TrailerStreamSessionRequest>(R"({"playlistPath":null})"),
              TrailerStreamSessionRequest(std::nullopt, std::nullopt));
    // The same text sits in a different member. A hash that skipped unset members without marking
    // their place would give both requests the same result.
    EXPECT_NE(std::hash<TrailerStreamSessionRequest>()(TrailerStreamSessionRequest("a", std::nullopt)),
              std::hash<TrailerStreamSessionRequest>()(TrailerStreamSessionRequest(std::nullopt, "a")));
}

TEST(TrailerStreamSessionTest, DecodesTheGrant)
{
    const std::string url = "https://media.example/api/streams/t1/index.m3u8?grant=x";
    // Renewal falls 299.75 s before expiry; the quarter second shows that fractions survive
    // decoding and the round trip.
    const TrailerStreamSession withRenewal(URL(url), secondsAfter1970(1'700'000'000),
                                           secondsAfter1970(1'699'999'700, 250));
    // The body mixes date forms: 2023-11-14T22:13:20Z is 1700000000 in seconds, and the renewal
    // time is a plain number.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<TrailerStreamSession>(
                      sessionJSON(url, R"(,"expiresAt":"2023-11-14T22:13:20Z","renewAfter":1699999700.25)")),
                  withRenewal);
    }
    // The expiry key in snake case converts to its field; the address key does not.
    EXPECT_EQ(snakeCaseDecoder().decode<TrailerStreamSession>(sessionJSON(url, R"(,"expires_at":1700000000)")),
              TrailerStreamSession(URL(url), secondsAfter1970(1'700'000'000), std::nullopt));
    // The conversion gives playbackUrl, which is not playbackURL. The expiry is present, so the
    // missing key can be no other than the address.
    EXPECT_EQ(decodingFailure<TrailerStreamSession>(
                  snakeCaseDecoder(), R"({"playback_url":")" + url + R"(","expiresAt":1700000000})")
                  .kind(),
              DecodingError::Kind::keyNotFound);

    // Zero is a real date, the start of 1970, and must not be taken for a missing expiry. The
    // renewal time may be null, which reads as unset.
    EXPECT_EQ(snakeCaseDecoder().decode<TrailerStreamSession>(sessionJSON(url, R"(,"expiresAt":0,"renewAfter":null)")),
              TrailerStreamSession(URL(url), secondsAfter1970(0), std::nullopt));
    EXPECT_EQ(decodingFailure<TrailerStreamSession>(snakeCaseDecoder(), sessionJSON(url, "")).kind(),
              DecodingError::Kind::keyNotFound);
    decodingFailure<TrailerStreamSession>(snakeCaseDecoder(), sessionJSON(url, R"(,"expiresAt":"tomorrow")"));
    decodingFailure<TrailerStreamSession>(snakeCaseDecoder(), R"({"playbackURL":7,"expiresAt":0})");

    EXPECT_EQ(roundTripped(withRenewal), withRenewal);
    // The expiry is copied over, so the two sessions differ in renewAfter alone.
    EXPECT_NE(std::hash<TrailerStreamSession>()(withRenewal),
              std::hash<TrailerStreamSession>()(TrailerStreamSession(URL(url), withRenewal.expiresAt, std::nullopt)));
}

// The playback address goes straight to the player: only web addresses and references relative
// to the server are taken.
TEST(TrailerStreamSessionTest, PlaybackAddressMustBeWebOrRelative)
{
    // Schemes are matched without regard to case, and an address without a scheme counts as
    // relative to the server. The last row has an accepted scheme but a space in its host, so it
    // fails on form.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://media.example/t/index.m3u8", true},
        {"http://192.0.2.1:8080/t/index.m3u8", true},
        {"HTTPS://media.example/t/index.m3u8", true},
        {"/api/streams/t1/index.m3u8?grant=x", true},
        {"streams/t1/index.m3u8", true},
        {"file:///etc/passwd", false},
        {"data:application/vnd.apple.mpegurl;base64,I0VYVE0zVQ==", false},
        {"ftp://media.example/t/index.m3u8", false},
        {"javascript:alert(1)", false},
        {"smb://server/share/index.m3u8", false},
        {"", false},
        {"http://exa mple/", false},
    };
    for (const auto& [url, accepted] : cases) {
        SCOPED_TRACE(url);
        if (accepted) {
            // The text must come back exactly as sent: HTTPS is not lowered, and a relative
            // reference is not resolved into a full address.
            EXPECT_EQ(snakeCaseDecoder().decode<TrailerStreamSession>(sessionJSON(url)).playbackURL.absoluteString(), url);
        } else {
            // A refused scheme is reported just like a malformed address: dataCorrupted at
            // playbackURL with the same message. A caller cannot tell the two apart from these
            // details.
            const DecodingError error = decodingFailure<TrailerStreamSession>(snakeCaseDecoder(), sessionJSON(url));
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.debugDescription(), "Invalid URL string.");
            EXPECT_EQ(error.codingPath(), "playbackURL");
        }
    }
}
