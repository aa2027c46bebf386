/*
 * Checks the JSON form of a video item and of the playback metadata nested in it, in both
 * directions, along with equality and hashing. One fully filled sample is the reference:
 * hand-written JSON must decode to it, it must survive encoding and decoding, and copies with a
 * single change must differ from it. The publication date gets its own tests because it accepts
 * many forms and turns unusable input into an absent date, whereas a wrong type in the other
 * fields tested here fails the item.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/VideoItem.h"


using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

// Names the same identifier as uuidOf(0xAB), in lower-case digits. The encoder writes it
// upper-case, so this text cannot serve as expected output.
constexpr const char* assetText = "00000000-0000-0000-0000-0000000000ab";

// The tracks are a parameter so that a test can change their order while the rest of the metadata
// stays equal.
TrailerPlaybackMetadata samplePlayback(std::vector<TrailerAudioTrack> tracks)
{
    return TrailerPlaybackMetadata("hls", uuidOf(0xAB), "trailer-1",
                                   {TrailerVideoVariant(std::nullopt, "HD", "1080p", std::nullopt, false, true)},
                                   std::move(tracks));
}

// Tracks made here differ in their identifier alone, even in language, which is "en" for "fra"
// too. The playback JSON below repeats these values.
TrailerAudioTrack track(const char* identifier)
{
    return TrailerAudioTrack(std::nullopt, identifier, "stereo", "en", "2.0", std::nullopt);
}

// Every optional field is filled, so a field lost in decoding or encoding shows up as inequality.
// Each call builds a separate object.
VideoItem sampleVideo()
{
    return VideoItem("YouTube", "abc", "Trailer", "Official Trailer", true, secondsAfter1970(1'700'000'000), "en",
                     "US", 1080, samplePlayback({track("eng"), track("fra")}));
}

} // namespace

TEST(VideoItemTest, DecodesEveryFieldUnderWireAndFieldKeys)
{
    // The nested object keeps camel-case keys in both documents below, so these vary only the keys
    // of the item itself. The variant members left out here are the absent ones in the sample.
    const std::string playback = std::string(R"({"kind":"hls","trailerAssetID":")") + assetText +
                                 R"(","streamIdentifier":"trailer-1","videoVariants":[{"name":"HD","details":"1080p",)"
                                 R"("hasHDR":false,"isIMAX":true}],"audioTracks":[{"identifier":"eng","details":"stereo",)"
                                 R"("language":"en","channels":"2.0"},{"identifier":"fra","details":"stereo",)"
                                 R"("language":"en","channels":"2.0"}]})";
    // This form must work with either decoder, since key conversion leaves keys without
    // underscores alone. The "unknown" member checks that extra keys are ignored.
    const std::string camel = R"({"site":"YouTube","key":"abc","type":"Trailer","name":"Official Trailer",)"
                              R"("official":true,"publishedAt":1700000000,"iso6391":"en","iso31661":"US",)"
                              R"("size":1080,"unknown":[1],"playback":)" +
                              playback + "}";
    const std::string snake = R"({"site":"YouTube","key":"abc","type":"Trailer","name":"Official Trailer",)"
                              R"("official":true,"published_at":1700000000,"iso_639_1":"en","iso_3166_1":"US",)"
                              R"("size":1080,"playback":)" +
                              playback + "}";
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<VideoItem>(camel), sampleVideo());
    }
    EXPECT_EQ(snakeCaseDecoder().decode<VideoItem>(snake), sampleVideo());

    // The raw wire keys reach the codes only through the converting decoder.
    const VideoItem plain = plainDecoder().decode<VideoItem>(R"({"iso_639_1":"en","iso639_1":"de"})");
    EXPECT_EQ(plain.iso639_1, std::nullopt);
    // Conversion drops the underscore, so iso639_1 becomes iso6391, the key the field is read
    // under. The plain decoder compares keys as they stand and finds neither spelling above.
    EXPECT_EQ(snakeCaseDecoder().decode<VideoItem>(R"({"iso639_1":"de"})").iso639_1, "de");
}

// The publication date is read in every form that carries one; anything else leaves it absent
// and the rest of the item intact.
TEST(VideoItemTest, PublicationDateIsLenient)
{
    const Date max = Date::max();
    // The first part of each case is raw JSON, so quotes belong to the value: 1700000000 is a
    // number and "1700000000" is text. 2023-11-14T22:13:20Z is that same instant, and so is
    // 00:13:20 on the 15th at +02:00. The second argument of secondsAfter1970 is in milliseconds,
    // so .5 becomes 500.
    const std::vector<std::pair<std::string, std::optional<Date>>> cases = {
        {"1700000000", secondsAfter1970(1'700'000'000)},
        {"1700000000.5", secondsAfter1970(1'700'000'000, 500)},
        {R"("1700000000")", secondsAfter1970(1'700'000'000)},
        {R"(" 1700000000\n")", secondsAfter1970(1'700'000'000)},
        {R"("2023-11-14T22:13:20.250Z")", secondsAfter1970(1'700'000'000, 250)},
        {R"("  2023-11-14T22:13:20Z\n")", secondsAfter1970(1'700'000'000)},
        {R"("2023-11-15T00:13:20+02:00")", secondsAfter1970(1'700'000'000)},
        // Beyond what a date holds: held at the limit, never wrapped.
        {"1e300", max},
        {R"(" 1e300 ")", max},
        {R"("-1e300")", Date::min()},
        // Beyond a double: no date at all.
        {"1e400", std::nullopt},
        {R"("2023-11-14")", std::nullopt},
        {R"("soon")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("   ")", std::nullopt},
        {R"(" nan ")", std::nullopt},
        {"true", std::nullopt},
        {R"({"at":1})", std::nullopt},
        {"[1]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        const VideoItem item =
            snakeCaseDecoder().decode<VideoItem>(R"({"site":"YouTube","published_at":)" + value + "}");
        EXPECT_EQ(item.publishedAt, expected);
        // Checked for each case, because an unusable date must not take its neighbours with it.
        EXPECT_EQ(item.site, "YouTube");
    }
}

// Whatever the decoder's own date rule, the number and text forms still give a date.
TEST(VideoItemTest, PublicationDateFormsOutlastTheDecodersDateRule)
{
    using VantrelNetwork::DateDecodingStrategy;
    using VantrelNetwork::KeyDecodingStrategy;
    const auto iso = VantrelNetwork::JSONCoder::decoder(DateDecodingStrategy::iso8601(), KeyDecodingStrategy::useDefaultKeys);
    const auto seconds =
        VantrelNetwork::JSONCoder::decoder(DateDecodingStrategy::secondsSince1970(), KeyDecodingStrategy::useDefaultKeys);
    // Each decoder meets the form its own rule does not describe: a number for the ISO 8601 one,
    // ISO text for the seconds one. The three spellings name one instant, so a single expected
    // value serves all six combinations.
    for (const auto* decoder : {&iso, &seconds}) {
        for (const char* value : {"1700000000", R"("1700000000")", R"("2023-11-14T22:13:20Z")"}) {
            SCOPED_TRACE(value);
            EXPECT_EQ(decoder->decode<VideoItem>(std::string(R"({"publishedAt":)") + value + "}").publishedAt,
                      secondsAfter1970(1'700'000'000));
        }
    }
    // The fraction must survive under this rule too: .125 is 125 milliseconds.
    EXPECT_EQ(iso.decode<VideoItem>(R"({"publishedAt":"2023-11-14T22:13:20.125Z"})").publishedAt,
              secondsAfter1970(1'700'000'000, 125));
}

TEST(VideoItemTest, OtherFieldsAreStrict)
{
    // These fields may be absent, but a present value of the wrong kind is an error. Text is not
    // converted to a boolean or a number, 1080.5 is not a whole size, and an empty playback object
    // lacks its required keys. The last entry is not an object at all.
    const std::vector<std::string> failing = {
        R"({"official":"true"})", R"({"size":1080.5})", R"({"size":"1080"})",  R"({"site":5})",
        R"({"playback":{}})",     R"({"playback":[]})", R"({"iso6391":true})", "[]",
    };
    for (const auto& json : failing) {
        SCOPED_TRACE(json);
        decodingFailure<VideoItem>(plainDecoder(), json);
    }
    // Null is not a wrong type: it reads as absent.
    EXPECT_EQ(plainDecoder().decode<VideoItem>(R"({"playback":null,"site":null})").playback, std::nullopt);
}

TEST(VideoItemTest, PlaybackMetadataNeedsItsThreeKeys)
{
    const std::string id = std::string(R"("trailerAssetID":")") + assetText + "\"";
    // The kind keeps its letter case. A null list and a missing list both become empty, so neither
    // is among the required keys.
    const TrailerPlaybackMetadata minimal =
        plainDecoder().decode<TrailerPlaybackMetadata>(R"({"kind":"HLS",)" + id +
                                                       R"(,"streamIdentifier":"s","videoVariants":null})");
    EXPECT_EQ(minimal, TrailerPlaybackMetadata("HLS", uuidOf(0xAB), "s", {}, {}));

    // The first three cases each leave out one required key. The fourth has text that is not a
    // UUID, and the fifth shows that a list may be missing but an element in it must be complete.
    for (const std::string& json : {R"({"streamIdentifier":"s",)" + id + "}", R"({"kind":"hls",)" + id + "}",
                                   std::string(R"({"kind":"hls","streamIdentifier":"s"})"),
                                   std::string(R"({"kind":"hls","streamIdentifier":"s","trailerAssetID":"asset"})"),
                                   R"({"kind":"hls","streamIdentifier":"s",)" + id + R"(,"audioTracks":[{}]})"}) {
        SCOPED_TRACE(json);
        decodingFailure<TrailerPlaybackMetadata>(plainDecoder(), json);
    }
}

TEST(VideoItemTest, EncodesPresentFieldsOnly)
{
    // The comparison is on exact text, which relies on keys being written in sorted order and
    // absent fields being left out.
    const VideoItem siteAndKey("YouTube", "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(encoded(siteAndKey), R"({"key":"abc","site":"YouTube"})");

    // Playback metadata writes all five keys, an empty list as [] and the identifier upper-case.
    VideoItem withPlayback = siteAndKey;
    withPlayback.playback = TrailerPlaybackMetadata("hls", uuidOf(0xAB), "s", {}, {});
    EXPECT_EQ(encoded(withPlayback),
              R"({"key":"abc","playback":{"audioTracks":[],"kind":"hls","streamIdentifier":"s",)"
              R"("trailerAssetID":"00000000-0000-0000-0000-0000000000AB","videoVariants":[]},"site":"YouTube"})");

    EXPECT_EQ(roundTripped(sampleVideo()), sampleVideo());
}

// Equality and hashing cover all ten fields, lists in order.
TEST(VideoItemTest, EqualityAndHashCoverEveryField)
{
    const VideoItem base = sampleVideo();
    // One copy per field, each changed in exactly one place, so a field forgotten by the
    // comparison or the hash is caught by its own copy. Two changes clear a value instead of
    // replacing it, the date moves by a single millisecond, and the last one only swaps the two
    // audio tracks. A new field needs an eleventh entry.
    std::vector<VideoItem> changed(10, base);
    changed[0].site = "Vimeo";
    changed[1].key = std::nullopt;
    changed[2].type = "Teaser";
    changed[3].name = "Other";
    changed[4].official = false;
    changed[5].publishedAt = secondsAfter1970(1'700'000'000, 1);
    changed[6].iso639_1 = "de";
    changed[7].iso3166_1 = std::nullopt;
    changed[8].size = 720;
    changed[9].playback = samplePlayback({track("fra"), track("eng")});

    expectChangesDifferInValueAndHash(base, changed);
    // Uses a second, separately built object, so the hash must come from the values and not from
    // the object's address.
    EXPECT_EQ(std::hash<VideoItem>()(sampleVideo()), std::hash<VideoItem>()(base));
    EXPECT_EQ(sampleVideo(), base);
}
