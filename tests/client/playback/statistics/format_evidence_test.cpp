/*
 * Tests how codec, range and Dolby Vision evidence is drawn from track format descriptions, from
 * single four-character codes up to a reader that walks over several tracks. Small builders make
 * descriptions and binary records that are valid by default, and the tables then spoil one
 * property at a time. Evidence is all or nothing within one kind of media: descriptions that
 * disagree or a bad record give no value instead of a partial one. The reader treats audio and
 * video separately, so one can survive the loss of the other.
 */
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Vantrel {
namespace FormatEvidenceTests {

using Description = StreamPlayerFormatDescription;
using Track = StreamPlayerFormatTrack;
using Range = StreamPlayerStatsVariant::VideoRange;
using DolbyVision = StreamPlayerDolbyVisionConfiguration;
using StreamPlayerCodecIdentifier::code;

/// A Dolby Vision record of `size` bytes: version 1.0, the profile and level, RPU and base layer
/// present, the compatibility id.
std::vector<std::uint8_t> record(int profile, int level, int compatibility, std::size_t size = 24)
{
    // The size must be at least 5, as the first five bytes are written without a check. The rest
    // stays zero.
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = 1;
    bytes[1] = 0;
    // The level needs six bits and is split over two bytes, with its top bit stored below the
    // profile. Profile 5 with level 33 gives (5 << 1) | 1 = 11 here and (1 << 3) | 5 = 13 in the
    // next byte.
    bytes[2] = static_cast<std::uint8_t>((profile << 1) | ((level >> 5) & 1));
    // The two flags are the RPU and the base layer. The bit between them, 0x02, is the enhancement
    // layer and stays clear unless a test sets it.
    bytes[3] = static_cast<std::uint8_t>(((level & 0x1F) << 3) | 0x04 | 0x01);
    // The id takes the upper four bits; a test sets a lower one to mark metadata compression.
    bytes[4] = static_cast<std::uint8_t>(compatibility << 4);
    return bytes;
}

// Leaving out the transfer function or the atoms means that the description carries none, which is
// not the same as an atom whose bytes are absent.
Description video(const char* codec, std::optional<std::string> transfer = {},
                  std::optional<std::map<std::string, Description::ExtensionAtom>> atoms = {})
{
    Description d;
    d.mediaType = Description::video;
    d.mediaSubtype = code(codec);
    d.transferFunction = std::move(transfer);
    d.extensionAtoms = std::move(atoms);
    return d;
}

Description audio(std::optional<std::vector<std::uint32_t>> list, std::optional<std::uint32_t> basic = {})
{
    Description d;
    d.mediaType = Description::sound;
    // The subtype is fixed, so a different code in a result must come from the list or the basic
    // description. A description with neither gives nothing, which shows that the subtype alone is
    // not used.
    d.mediaSubtype = code("ec-3");
    d.audioFormatList = std::move(list);
    d.basicFormatID = basic;
    return d;
}

std::map<std::string, Description::ExtensionAtom> atom(const char* key, std::vector<std::uint8_t> bytes)
{
    return {{key, {std::move(bytes)}}};
}

TEST(StreamPlayerFormatEvidence, FourCharacterCodes)
{
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(code("avc1")), "avc1");
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(code("usb ")), "usb ");
    // A code with a byte outside printable ASCII gives an empty text: here the first byte is 0,
    // and in the next line the last is 0x7F. A trailing space is printable and is kept.
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(0x00766331), "");
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(0x6176637F), "");
    EXPECT_EQ(StreamPlayerCodecIdentifier::fourCC(0x61766320), "avc ");
}

TEST(StreamPlayerFormatEvidence, DolbyVisionRecords)
{
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::optional<DolbyVision> parsed;
    };
    // The four altered records below each change one byte of a valid 8.1 record, so the outcome
    // can be put down to that change. Only the enhancement layer still parses, and it is reported
    // as a flag.
    auto enhancement = record(8, 6, 1);
    enhancement[3] |= 0x02;
    auto version11 = record(8, 6, 1);
    version11[1] = 1;
    auto compressed = record(8, 6, 1);
    compressed[4] |= 0x04;
    auto noRPU = record(8, 6, 1);
    // Clears only the RPU bit and leaves the level bits in the same byte alone.
    noRPU[3] &= ~0x04;
    const Case cases[] = {
        {"profile 8.1", record(8, 6, 1), DolbyVision{8, 6, 1, false}},
        {"level over six bits", record(5, 33, 0, 256), DolbyVision{5, 33, 0, false}},
        {"23 bytes", record(8, 6, 1, 23), std::nullopt},
        {"257 bytes", record(8, 6, 1, 257), std::nullopt},
        {"version 1.1", version11, std::nullopt},
        {"level 0", record(8, 0, 1), std::nullopt},
        {"profile 0", record(0, 6, 1), std::nullopt},
        {"no RPU", noRPU, std::nullopt},
        {"metadata compression", compressed, std::nullopt},
        {"enhancement layer", enhancement, DolbyVision{8, 6, 1, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DolbyVision::parse(c.bytes), c.parsed) << c.label;
    }
}

TEST(StreamPlayerFormatEvidence, Coherence)
{
    struct Case {
        // Profile, level, compatibility id and the enhancement layer flag, in that order.
        DolbyVision configuration;
        const char* codec;
        // An unknown range does not contradict profile 5, but a known one must fit. For profile 8
        // the compatibility id sets the range: 1 goes with PQ, 2 with SDR and 4 with HLG, so 8.1
        // on HLG is refused.
        Range range;
        bool coherent;
    } const cases[] = {
        {{5, 6, 0, false}, "dvh1", Range::unknown, true}, {{5, 6, 0, false}, "dvhe", Range::pq, true},
        {{5, 6, 0, false}, "hvc1", Range::pq, false},     {{5, 6, 0, false}, "dvh1", Range::sdr, false},
        {{5, 6, 1, false}, "dvh1", Range::pq, false},     {{8, 6, 1, false}, "hvc1", Range::pq, true},
        {{8, 6, 1, false}, "hvc1", Range::hlg, false},    {{8, 6, 2, false}, "hev1", Range::sdr, true},
        {{8, 6, 4, false}, "dvhe", Range::hlg, true},     {{8, 6, 4, false}, "HVC1", Range::hlg, false},
        {{8, 6, 6, false}, "hvc1", Range::pq, false},     {{8, 6, 1, true}, "hvc1", Range::pq, false},
        {{7, 6, 6, false}, "dvhe", Range::pq, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.configuration.isCoherent(c.codec, c.range), c.coherent)
            << c.configuration.profile << "." << c.configuration.compatibilityID << " " << c.codec;
    }
}

TEST(StreamPlayerFormatEvidence, VideoDescriptions)
{
    const std::string pq(Description::transferPQ);
    const std::string hlg(Description::transferHLG);
    const std::string sdr(Description::transfer709);
    // Both atoms hold the same valid record, yet having the two together leaves the description
    // without evidence, even though they do not contradict each other.
    std::map<std::string, Description::ExtensionAtom> both = atom("dvcC", record(8, 6, 1));
    both.emplace("dvvC", Description::ExtensionAtom{record(8, 6, 1)});
    // Thirty-three tiny atoms under keys a0 to a32. Their number alone has to refuse a description
    // that is otherwise valid HEVC with PQ.
    std::map<std::string, Description::ExtensionAtom> crowded;
    for (int i = 0; i < 33; ++i) {
        crowded.emplace("a" + std::to_string(i), Description::ExtensionAtom{std::vector<std::uint8_t>{1}});
    }
    std::map<std::string, Description::ExtensionAtom> unrelated = atom("hvcC", {1, 2, 3});
    struct Case {
        const char* label;
        std::vector<Description> formats;
        // A Dolby Vision record that is malformed or does not fit the codec and range removes the
        // whole evidence; it does not fall back to plain HEVC. Atoms under unrelated keys are
        // ignored.
        std::optional<StreamPlayerVideoFormatEvidence> evidence;
    } const cases[] = {
        {"HEVC PQ", {video("hvc1", pq)}, StreamPlayerVideoFormatEvidence{{"hvc1"}, Range::pq, {}}},
        {"disagreeing ranges", {video("hvc1", pq), video("hvc1", hlg)}, std::nullopt},
        {"agreeing descriptions", {video("avc1", sdr), video("avc1", sdr)},
         StreamPlayerVideoFormatEvidence{{"avc1"}, Range::sdr, {}}},
        {"other transfer", {video("avc1", std::string("ITU_R_2020"))},
         StreamPlayerVideoFormatEvidence{{"avc1"}, Range::unknown, {}}},
        {"both atoms", {video("hvc1", pq, both)}, std::nullopt},
        {"dvvC alone", {video("hvc1", pq, atom("dvvC", record(8, 6, 1)))},
         StreamPlayerVideoFormatEvidence{{"hvc1"}, Range::pq, DolbyVision{8, 6, 1, false}}},
        {"incoherent 8.1 on HLG", {video("hvc1", hlg, atom("dvcC", record(8, 6, 1)))}, std::nullopt},
        {"profile 5 without transfer", {video("dvh1", std::nullopt, atom("dvcC", record(5, 6, 0)))},
         StreamPlayerVideoFormatEvidence{{"dvh1"}, Range::unknown, DolbyVision{5, 6, 0, false}}},
        {"short record", {video("dvh1", std::nullopt, atom("dvcC", record(5, 6, 0, 23)))}, std::nullopt},
        {"record of another kind", {video("dvh1", std::nullopt, std::map<std::string, Description::ExtensionAtom>{{"dvcC", {}}})},
         std::nullopt},
        {"33 atoms", {video("hvc1", pq, crowded)}, std::nullopt},
        {"unrelated atoms", {video("hvc1", pq, unrelated)}, StreamPlayerVideoFormatEvidence{{"hvc1"}, Range::pq, {}}},
        {"unprintable codec", {[] {
             // Built by hand because the first byte of this code is zero, which a text passed to
             // video() could not carry.
             Description d = video("hvc1");
             d.mediaSubtype = 0x00766331;
             return d;
         }()},
         std::nullopt},
        {"a sound description", {audio(std::vector<std::uint32_t>{code("aac ")})}, std::nullopt},
        {"none", {}, std::nullopt},
        {"nine", std::vector<Description>(9, video("avc1")), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamPlayerVideoFormatEvidence::make(c.formats), c.evidence) << c.label;
    }
}

TEST(StreamPlayerFormatEvidence, AudioDescriptions)
{
    struct Case {
        const char* label;
        std::vector<Description> formats;
        // The first list entry decides, so ec+3 followed by ec-3 gives ec+3 alone. The same ec+3
        // is refused when only the basic description names it. Trailing spaces are trimmed here,
        // unlike in fourCC.
        std::optional<std::vector<std::string>> codes;
    } const cases[] = {
        {"ec+3 from the basic description alone", {audio(std::nullopt, code("ec+3"))}, std::nullopt},
        {"ec+3 first in the list", {audio(std::vector<std::uint32_t>{code("ec+3"), code("ec-3")})},
         std::vector<std::string>{"ec+3"}},
        {"basic description", {audio(std::nullopt, code("ec-3"))}, std::vector<std::string>{"ec-3"}},
        {"trailing space trimmed", {audio(std::nullopt, code("aac "))}, std::vector<std::string>{"aac"}},
        {"dot code", {audio(std::nullopt, code(".mp3"))}, std::nullopt},
        {"no list and no basic description", {audio(std::nullopt)}, std::nullopt},
        {"empty list", {audio(std::vector<std::uint32_t>{})}, std::nullopt},
        {"33 list items", {audio(std::vector<std::uint32_t>(33, code("aac ")))}, std::nullopt},
        {"disagreeing", {audio(std::nullopt, code("aac ")), audio(std::nullopt, code("ac-3"))}, std::nullopt},
        {"a video description", {video("avc1")}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto evidence = StreamPlayerAudioFormatEvidence::make(c.formats);
        // Evidence is reduced to its codes so that a missing result and an expected list can be
        // compared as one optional.
        EXPECT_EQ(evidence ? std::optional(evidence->codecTypes) : std::nullopt, c.codes) << c.label;
    }
}

TEST(StreamPlayerFormatEvidence, ReaderOverTracks)
{
    const Track videoTrack{Description::video, 1};
    const Track audioTrack{Description::sound, 2};
    const Track subtitleTrack{code("sbtl"), 3};
    const std::string pq(Description::transferPQ);
    const std::string hlg(Description::transferHLG);
    const StreamPlayerVideoFormatEvidence hevc{{"hvc1"}, Range::pq, {}};
    const StreamPlayerAudioFormatEvidence eac3{{"ec-3"}};

    using Formats = std::optional<std::vector<Description>>;
    // Descriptions by track id. Rows that need a failing part leave out or replace one of these
    // two entries.
    const std::map<std::int64_t, Formats> good = {
        {1, std::vector{video("hvc1", pq)}}, {2, std::vector{audio(std::nullopt, code("ec-3"))}}};
    struct Case {
        const char* label;
        std::vector<Track> tracks;
        std::map<std::int64_t, Formats> formats; // by track id; a missing id fails its load
        // Empty as a whole only when neither kind gave evidence or the tracks were refused at the
        // start; otherwise the failed part is simply missing.
        std::optional<StreamPlayerTrackFormatEvidence> evidence;
        // Progress is reported after a part only if there is some evidence by then, and audio goes
        // first. When video fails, the audio evidence is reported after both parts, making 2
        // calls; when audio gives nothing, only the video part reports, making 1.
        int progressCalls;
    } const cases[] = {
        {"both kinds", {videoTrack, audioTrack}, good, StreamPlayerTrackFormatEvidence{hevc, eac3}, 2},
        {"video loader fails", {videoTrack, audioTrack}, {{2, good.at(2)}}, StreamPlayerTrackFormatEvidence{{}, eac3}, 2},
        {"audio gives nothing", {videoTrack, audioTrack}, {{1, good.at(1)}, {2, std::vector<Description>{}}},
         StreamPlayerTrackFormatEvidence{hevc, {}}, 1},
        {"incoherent profile 8.1 keeps audio", {videoTrack, audioTrack},
         {{1, std::vector{video("hvc1", hlg, atom("dvcC", record(8, 6, 1)))}}, {2, good.at(2)}},
         StreamPlayerTrackFormatEvidence{{}, eac3}, 2},
        {"a subtitle track", {videoTrack, audioTrack, subtitleTrack}, good, std::nullopt, 0},
        {"no tracks", {}, good, std::nullopt, 0},
        {"nine tracks", std::vector<Track>(9, videoTrack), good, std::nullopt, 0},
        {"five video tracks", std::vector<Track>(5, videoTrack), good, std::nullopt, 0},
        {"nothing readable", {videoTrack}, {}, std::nullopt, 0},
        {"two video tracks over eight descriptions", {videoTrack, Track{Description::video, 4}},
         {{1, std::vector<Description>(5, video("hvc1", pq))}, {4, std::vector<Description>(4, video("hvc1", pq))}},
         std::nullopt, 0},
    };
    for (const Case& c : cases) {
        int progressCalls = 0;
        const auto loader = [&c](const Track& track) -> Formats {
            // An id without an entry is a failed load, while an entry with an empty vector is a
            // load that succeeded and found no descriptions. Neither gives evidence for its kind.
            const auto found = c.formats.find(track.id);
            return found == c.formats.end() ? std::nullopt : found->second;
        };
        const auto evidence = StreamPlayerTrackFormatEvidence::read(
            c.tracks, loader, [&](const StreamPlayerTrackFormatEvidence&) { ++progressCalls; });
        EXPECT_EQ(evidence, c.evidence) << c.label;
        EXPECT_EQ(progressCalls, c.progressCalls) << c.label;
    }
}

TEST(StreamPlayerFormatEvidence, CancellationGivesNothing)
{
    // Video is listed first, yet the checks below expect a single load, and only the audio load
    // sets the flag. Audio must therefore load first, whatever the order of the tracks.
    const std::vector<Track> tracks = {{Description::video, 1}, {Description::sound, 2}};
    int loads = 0;
    bool cancelled = false;
    const auto loader = [&](const Track& track) -> std::optional<std::vector<Description>> {
        ++loads;
        if (track.mediaType == Description::sound) {
            cancelled = true; // cancelled while the audio part loads
            return std::vector{audio(std::nullopt, code("aac "))};
        }
        return std::vector{video("avc1")};
    };
    int progressCalls = 0;
    const auto evidence = StreamPlayerTrackFormatEvidence::read(
        tracks, loader, [&](const auto&) { ++progressCalls; }, [&] { return cancelled; });
    EXPECT_EQ(evidence, std::nullopt);
    // The audio load did return a description, but a cancellation seen after it drops that result
    // before it is reported, and the video track is not loaded.
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(loads, 1);

    // An exception from the loader must not leave read(); it ends as no evidence. This call also
    // leaves out the progress and cancellation callbacks, which are optional.
    const auto throwing = [](const Track&) -> std::optional<std::vector<Description>> { throw std::runtime_error("x"); };
    EXPECT_EQ(StreamPlayerTrackFormatEvidence::read(tracks, throwing), std::nullopt);
}

} // namespace FormatEvidenceTests
} // namespace Vantrel
