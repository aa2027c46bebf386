/*
 * Checks which stream, or which pair of a video and an audio stream, is picked for a trailer, and
 * how streams are scored, ordered and offered as quality options. Streams are built with a short
 * name that is also the path of their address, so a result can be recognised by its path and a tie
 * that falls to the address is decided by the name. Selections and options are turned back into
 * short text, which is compared with the expected text. The tests are calls on plain values and
 * share no state.
 */
#include "client/trailers/TrailerStreamChoice.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel::TrailerStreamChoiceTests {

namespace Service = TrailerPlaybackSelectionService;
using Streams = std::vector<VideoSiteStream>;

// A progressive stream carries picture and sound together; the other two carry one of them and
// have to be paired for a trailer with sound.
enum class Kind { progressive, video, audio };

// The defaults give a natively playable stream whose audio is not mp4a, so a case names these
// flags only where they matter to it.
VideoSiteStream streamOf(const std::string& name, Kind kind, std::optional<int> resolution,
                         std::optional<std::int64_t> bitrate, bool native = true, bool mp4a = false)
{
    VideoSiteStream stream{*VantrelNetwork::URL::make("https://media.test/" + name)};
    stream.videoResolution = resolution;
    stream.bitrate = bitrate;
    // Both flags are set by exclusion, which makes a progressive stream true for both without a
    // branch of its own.
    stream.hasVideo = kind != Kind::audio;
    stream.hasAudio = kind != Kind::video;
    stream.isNativelyPlayable = native;
    stream.audioCodecIsMp4a = mp4a;
    return stream;
}

// Gives "none" without a selection, "p720" for a single stream, "v720+m" for a pair and "v720
// (silent)" for video without sound. Both addresses must start with the test host, because its
// length is cut off unchecked.
std::string chosen(const std::optional<TrailerPlaybackSelection>& selection)
{
    if (!selection) {
        return "none";
    }
    std::string text = selection->videoURL.absoluteString().substr(std::string("https://media.test/").size());
    if (selection->audioURL) {
        text += "+" + selection->audioURL->absoluteString().substr(std::string("https://media.test/").size());
    }
    // A missing audio address does not mean silence, since a progressive stream brings its own
    // sound. The suffix therefore depends on hasAudioTrack.
    return selection->hasAudioTrack ? text : text + " (silent)";
}

TEST(TrailerStreamChoice, PrefersNativeStreamsThenTheNearestResolutionThenTheRicherSound)
{
    // 720 and 1440 are both 360 away from a target of 1080, and the smaller one has the higher
    // bitrate. A tie at 1080 thus shows whether size or bitrate decides.
    const auto v720 = streamOf("v720", Kind::video, 720, 5'000'000);
    const auto v1440 = streamOf("v1440", Kind::video, 1440, 1'000'000);
    // The mp4a stream has the lower bitrate, 128'000 against 160'000, so it can win only through
    // its codec.
    const auto aacAudio = streamOf("aac", Kind::audio, std::nullopt, 128'000, true, true);
    const auto opusAudio = streamOf("opus", Kind::audio, std::nullopt, 160'000);
    struct Case {
        const char* name;
        Streams streams;
        int target;
        std::string expected;
    };
    // In the equal-distance cases the bitrates are chosen around the progressive's 1'000'000.
    // Video and foreign audio add up to 800'000 + 150'000 = 950'000 and lose. With mp4a audio the
    // sum is only 800'001, yet the pair wins, so the codec outweighs the bitrate. In the last case
    // the pair's two bitrates do not fit in 64 bits when added, and a signed overflow would be
    // undefined; the progressive stream is still expected.
    const std::vector<Case> cases = {
        {"nothing", {}, 1080, "none"},
        {"audio only", {aacAudio, opusAudio}, 1080, "none"},
        {"a native progressive beats a pair that is not native",
         {streamOf("p720", Kind::progressive, 720, 1), streamOf("v1080", Kind::video, 1080, 9, false), aacAudio},
         1080, "p720"},
        {"nothing native: the second pass over every stream",
         {streamOf("v1080", Kind::video, 1080, 9, false), streamOf("a", Kind::audio, std::nullopt, 1, false)}, 1080,
         "v1080+a"},
        {"equally near resolutions: the larger, whatever the bitrate", {v720, v1440, aacAudio}, 1080, "v1440+aac"},
        {"a target below 1 prefers the smallest resolution", {v1440, v720, aacAudio}, -5, "v720+aac"},
        {"same resolution: higher bitrate, then greater address",
         {streamOf("b", Kind::video, 1080, 1), streamOf("c", Kind::video, 1080, 2), streamOf("d", Kind::video, 1080, 2),
          aacAudio},
         1080, "d+aac"},
        {"a stream without resolution loses to the preferred one",
         {streamOf("none", Kind::video, std::nullopt, 99), streamOf("v480", Kind::video, 480, 1), aacAudio}, 1080,
         "v480+aac"},
        {"mp4a audio beats a higher bitrate in another codec", {v1440, opusAudio, aacAudio}, 1440, "v1440+aac"},
        {"equal distance: the progressive wins over video and foreign audio of less",
         {streamOf("p720", Kind::progressive, 720, 1'000'000), streamOf("v720", Kind::video, 720, 800'000),
          streamOf("o", Kind::audio, std::nullopt, 150'000)},
         720, "p720"},
        {"equal distance: mp4a audio makes the pair win",
         {streamOf("p720", Kind::progressive, 720, 1'000'000), streamOf("v720", Kind::video, 720, 800'000),
          streamOf("m", Kind::audio, std::nullopt, 1, true, true)},
         720, "v720+m"},
        {"a pair at the target beats a distant progressive",
         {streamOf("p360", Kind::progressive, 360, 1), streamOf("v1080", Kind::video, 1080, 1), aacAudio}, 1080,
         "v1080+aac"},
        {"a progressive at the target beats a distant pair",
         {streamOf("p1080", Kind::progressive, 1080, 1), v720, aacAudio}, 1080, "p1080"},
        {"video without any sound plays silent", {v720, v1440}, 720, "v720 (silent)"},
        {"bitrates near the limit still rank without overflowing",
         {streamOf("p", Kind::progressive, 720, std::numeric_limits<std::int64_t>::max()),
          streamOf("v", Kind::video, 720, std::numeric_limits<std::int64_t>::max() - 1),
          streamOf("m", Kind::audio, std::nullopt, std::numeric_limits<std::int64_t>::max(), true, true)},
         720, "p"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(chosen(Service::preferredPlaybackStream(test.streams, test.target)), test.expected) << test.name;
        // The selection made from the list alone carries no expected duration. Cases that expect
        // "none" skip this check, as there is nothing to look into.
        if (const auto selection = Service::preferredPlaybackStream(test.streams, test.target)) {
            EXPECT_FALSE(selection->expectedDurationSeconds) << test.name;
        }
    }
}

TEST(TrailerStreamChoice, ScoresRankingsAndTheDurationProbeOrder)
{
    // This stream has no bitrate of its own, only an average, and its score of 70 shows that the
    // average stands in. With neither value the score is 0.
    auto average = streamOf("avg", Kind::audio, std::nullopt, std::nullopt);
    average.averageBitrate = 70;
    // Both signs of the format are set, extension and codec. The score is 5 + 1'000'000'000;
    // counting each sign separately would give 2'000'000'005.
    auto m4a = streamOf("m4a", Kind::audio, std::nullopt, 5);
    m4a.fileExtensionIsM4a = true;
    m4a.audioCodecIsMp4a = true;
    EXPECT_EQ(Service::trailerStreamSortScore(average), 70);
    EXPECT_EQ(Service::trailerStreamSortScore(streamOf("none", Kind::audio, std::nullopt, std::nullopt)), 0);
    EXPECT_EQ(Service::audioStreamSortScore(m4a), 1'000'000'005); // the bonus once
    // Here the bonus would go past the largest 64-bit value, so the score has to stop at that
    // value instead of wrapping to a negative one and ranking last.
    EXPECT_EQ(Service::audioStreamSortScore(streamOf("max", Kind::audio, std::nullopt,
                                                     std::numeric_limits<std::int64_t>::max(), true, true)),
              std::numeric_limits<std::int64_t>::max());

    EXPECT_FALSE(Service::bestAudioStream({}));
    // The m4a stream is expected although its 5 is below the other's average of 70, so comparing
    // those two numbers alone would give the wrong answer.
    EXPECT_EQ(Service::highestAudioBitrateStream({average, m4a})->url, m4a.url);
    // Resolution comes before bitrate, so "a" loses in spite of its 9. "b" and "c" are equal in
    // both, and the greater address wins.
    EXPECT_EQ(Service::highestResolutionStream({streamOf("a", Kind::video, 720, 9), streamOf("b", Kind::video, 1080, 1),
                                                streamOf("c", Kind::video, 1080, 1)})
                  ->url.absoluteString(),
              "https://media.test/c");

    // Resolution falls first, then bitrate: the two at 1080, then 720 with 8, then 720 with 1. The
    // audio stream comes last although its bitrate of 9 is the highest. "first" and "second" are
    // equal and keep their order in the list; a tie broken by the greater address, as above, would
    // swap them.
    const Streams probeOrder = Service::durationProbeOrder(
        {streamOf("audio", Kind::audio, std::nullopt, 9), streamOf("low", Kind::video, 720, 1),
         streamOf("first", Kind::video, 1080, 5), streamOf("second", Kind::video, 1080, 5),
         streamOf("rich", Kind::video, 720, 8)});
    std::vector<std::string> names;
    for (const auto& stream : probeOrder) {
        names.push_back(stream.url.path());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/first", "/second", "/rich", "/low", "/audio"}));
}

TEST(TrailerStreamChoice, QualityOptionsOneResolutionEachProgressiveFirst)
{
    const auto audio = streamOf("audio", Kind::audio, std::nullopt, 128'000, true, true);
    const Streams progressive = {streamOf("p720", Kind::progressive, 720, 1), streamOf("p360", Kind::progressive, 360, 1)};
    // 720 exists as a progressive stream too, so v720 must not show up as a second option for the
    // same resolution.
    const Streams video = {streamOf("v1080", Kind::video, 1080, 1), streamOf("v720", Kind::video, 720, 1),
                           streamOf("v480", Kind::video, 480, 1)};
    // Writes an option as id, label, video path and, for a pair, the audio path, so one comparison
    // covers the fields and the order of the list.
    const auto options = [](const Streams& streams) {
        std::vector<std::string> ids;
        for (const auto& option : Service::makeManualPlaybackOptionDescriptors(streams)) {
            ids.push_back(option.id + " " + option.label + " " + option.playbackURL.path() +
                          (option.audioURL ? " " + option.audioURL->path() : std::string()));
        }
        return ids;
    };
    // The streams are listed by kind, yet the options are expected by falling resolution: 1080,
    // 720, 480, 360. The order therefore comes from the service and not from the input.
    Streams all = progressive;
    all.insert(all.end(), video.begin(), video.end());
    all.push_back(audio);
    EXPECT_EQ(options(all), (std::vector<std::string>{"adaptive-1080p 1080p /v1080 /audio", "progressive-720p 720p /p720",
                                                      "adaptive-480p 480p /v480 /audio",
                                                      "progressive-360p 360p /p360"}));
    // Without an audio stream the video-only resolutions 1080 and 480 disappear. Unlike the
    // automatic choice, the manual list does not offer silent video.
    Streams withoutAudio = progressive;
    withoutAudio.insert(withoutAudio.end(), video.begin(), video.end());
    EXPECT_EQ(options(withoutAudio),
              (std::vector<std::string>{"progressive-720p 720p /p720", "progressive-360p 360p /p360"}));

    // Per resolution the richer stream, the first of equals; of equal audio the first listed;
    // streams that are not native, or have no resolution, are never offered.
    EXPECT_EQ(options({streamOf("slow", Kind::progressive, 720, 900'000), streamOf("fast", Kind::progressive, 720, 1'200'000),
                       streamOf("same", Kind::progressive, 720, 1'200'000),
                       streamOf("unsized", Kind::progressive, std::nullopt, 9),
                       streamOf("foreign", Kind::progressive, 2160, 9, false), streamOf("v", Kind::video, 1080, 1),
                       streamOf("b", Kind::audio, std::nullopt, 1, true, true),
                       streamOf("a", Kind::audio, std::nullopt, 1, true, true)}),
              (std::vector<std::string>{"adaptive-1080p 1080p /v /b", "progressive-720p 720p /fast"}));
    // The automatic choice falls back to streams that are not native when nothing else is there;
    // the manual list stays empty.
    EXPECT_TRUE(options({streamOf("foreign", Kind::progressive, 720, 1, false)}).empty());

    EXPECT_EQ(Service::trailerQualityLabel(streamOf("v", Kind::video, 480, 1)), "480p");
    // Without a resolution the label depends on whether the stream has video: "Audio" here,
    // "Video" for the next one.
    EXPECT_EQ(Service::trailerQualityLabel(audio), "Audio");
    EXPECT_EQ(Service::trailerQualityLabel(streamOf("v", Kind::video, std::nullopt, 1)), "Video");
    struct Label {
        const char* text;
        std::optional<std::int64_t> resolution;
    };
    // "4K" gives 4 and not a pixel height, because only the digits count. "1 080p" gives 1080, so
    // digits are joined across the space. Digits outside ASCII are not read, and a number too
    // large for 64 bits gives no value rather than a cut one.
    for (const auto& label : {Label{"1080p", 1080}, Label{"4K", 4}, Label{"Audio", std::nullopt}, Label{"", std::nullopt},
                              Label{"\xd9\xa7\xd9\xa2\xd9\xa0p", std::nullopt} /* Arabic-Indic 720 */,
                              Label{"99999999999999999999p", std::nullopt}, Label{"1 080p", 1080}}) {
        EXPECT_EQ(Service::parseResolution(label.text), label.resolution) << label.text;
    }
}

} // namespace Vantrel::TrailerStreamChoiceTests
