/*
 * Ranks the extractor's streams and turns the winners into a playback selection or a quality menu.
 * Streams are split into progressive, video-only and audio-only lists, and each list is reduced to
 * its best entry by comparing tuple keys, where an earlier element outweighs all later ones. The
 * selection then weighs the best progressive stream against the best video and audio pair, while
 * the menu keeps one stream per resolution. Nothing is shared between calls, and ties are settled
 * by fixed rules, so the same list in the same order gives the same result.
 */
#include "client/trailers/TrailerStreamChoice.h"

#include "client/text/LocalizedText.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <compare>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>

namespace Vantrel::TrailerPlaybackSelectionService {

namespace {

// Large enough to outweigh ordinary bitrate differences: mp4a audio at 128,000 scores
// 1,000,128,000 and beats another codec at 160,000.
constexpr std::int64_t mp4aAudioBonus = 1'000'000'000;

// A sum can overflow only when both operands have the same sign, so the sign of the right one
// tells which limit to return.
std::int64_t saturatingScoreSum(std::int64_t left, std::int64_t right) noexcept
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(left, right, &sum)) {
        return right > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// A missing resolution counts as 0 and so ranks below any positive one.
std::int64_t trailerResolutionOrZero(const VideoSiteStream& stream) noexcept
{
    return stream.videoResolution.value_or(0);
}

std::int64_t distanceToTarget(std::int64_t resolution, int target) noexcept
{
    return std::llabs(resolution - static_cast<std::int64_t>(target));
}

/// The first stream that no later stream beats: one pass, replacing only on a strictly greater
/// key.
template <class Key>
std::optional<VideoSiteStream> greatestTrailerStream(const VideoSiteStreams& streams, Key key)
{
    // Points into the caller's list, so candidates are compared without copying; only the winner
    // is copied on return.
    const VideoSiteStream* best = nullptr;
    for (const auto& stream : streams) {
        if (!best || key(*best) < key(stream)) {
            best = &stream;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

struct TrailerStreamClasses {
    VideoSiteStreams progressive;
    VideoSiteStreams adaptiveVideo;
    VideoSiteStreams adaptiveAudio;
};

// Copies the streams into their classes in the order given, which later tie-breaks rely on. A
// stream with neither video nor audio lands in no class.
TrailerStreamClasses trailerStreamClasses(const VideoSiteStreams& streams, bool nativelyPlayableOnly)
{
    TrailerStreamClasses classes;
    for (const auto& stream : streams) {
        if (nativelyPlayableOnly && !stream.isNativelyPlayable) {
            continue;
        }
        if (stream.hasVideo && stream.hasAudio) {
            classes.progressive.push_back(stream);
        } else if (stream.hasVideo) {
            classes.adaptiveVideo.push_back(stream);
        } else if (stream.hasAudio) {
            classes.adaptiveAudio.push_back(stream);
        }
    }
    return classes;
}

/// The first stream of each resolution, replaced by a later one only with a strictly greater
/// score; streams without a resolution are left out.
std::map<int, VideoSiteStream, std::greater<>> bestStreamPerResolution(const VideoSiteStreams& streams)
{
    // The descending comparator makes iteration start at the highest resolution.
    std::map<int, VideoSiteStream, std::greater<>> byResolution;
    for (const auto& stream : streams) {
        if (!stream.videoResolution) {
            continue;
        }
        // An existing entry is left alone by try_emplace, so the score check decides. With 720p
        // streams scoring 1,500, 2,500 and 2,500 in that order, the second replaces the first and
        // the third changes nothing.
        const auto [found, inserted] = byResolution.try_emplace(*stream.videoResolution, stream);
        if (!inserted && trailerStreamSortScore(found->second) < trailerStreamSortScore(stream)) {
            found->second = stream;
        }
    }
    return byResolution;
}

// parseResolution reads this form back: 1080 becomes "1080p" and then 1080 again, which the menu's
// sort depends on.
std::string trailerResolutionLabel(int resolution)
{
    return std::to_string(resolution) + "p";
}

} // namespace

std::int64_t trailerStreamSortScore(const VideoSiteStream& stream) noexcept
{
    // Presence decides, not size: a bitrate of 0 is used as it is and the average is not
    // consulted.
    if (stream.bitrate) {
        return *stream.bitrate;
    }
    return stream.averageBitrate.value_or(0);
}

std::int64_t audioStreamSortScore(const VideoSiteStream& stream) noexcept
{
    const std::int64_t base = trailerStreamSortScore(stream);
    return stream.audioCodecIsMp4a || stream.fileExtensionIsM4a ? saturatingScoreSum(base, mp4aAudioBonus) : base;
}

std::optional<VideoSiteStream> bestVideoStream(const VideoSiteStreams& streams, int targetResolution)
{
    std::vector<int> resolutions;
    for (const auto& stream : streams) {
        if (stream.videoResolution) {
            resolutions.push_back(*stream.videoResolution);
        }
    }
    // Only resolutions that are present are offered as candidates; the preferred one then becomes
    // the first element of the ranking key.
    const std::optional<int> preferred = preferredVideoResolution(resolutions, targetResolution);
    return greatestTrailerStream(streams, [&](const VideoSiteStream& stream) {
        const bool matches = stream.videoResolution == preferred;
        // Smaller distance wins: compare its negation.
        const std::int64_t distance =
            stream.videoResolution ? distanceToTarget(*stream.videoResolution, targetResolution) : 0;
        // The match flag must come first. A stream without a resolution has distance 0, and
        // without the flag it would beat a stream at the preferred resolution that is some way off
        // the target.
        return std::make_tuple(matches, -distance, trailerStreamSortScore(stream), trailerResolutionOrZero(stream),
                               std::string_view(stream.url.absoluteString()));
    });
}

std::optional<VideoSiteStream> bestAudioStream(const VideoSiteStreams& streams)
{
    return greatestTrailerStream(streams, [](const VideoSiteStream& stream) {
        return std::make_tuple(audioStreamSortScore(stream), std::string_view(stream.url.absoluteString()));
    });
}

std::optional<VideoSiteStream> highestAudioBitrateStream(const VideoSiteStreams& streams)
{
    // The mp4a bonus counts here too, so the winner can have a lower bitrate than a stream in
    // another codec.
    return bestAudioStream(streams);
}

std::optional<VideoSiteStream> highestResolutionStream(const VideoSiteStreams& streams)
{
    return greatestTrailerStream(streams, [](const VideoSiteStream& stream) {
        return std::make_tuple(trailerResolutionOrZero(stream), trailerStreamSortScore(stream),
                               std::string_view(stream.url.absoluteString()));
    });
}

// Compares the best of each list by distance to the target first, then by resolution, then by
// score. The lists are taken as already classified; nothing here checks what a stream contains.
std::optional<TrailerPlaybackSelection> preferredPlaybackStream(const VideoSiteStreams& progressiveStreams,
                                                                const VideoSiteStreams& adaptiveVideoStreams,
                                                                const VideoSiteStreams& adaptiveAudioStreams,
                                                                int targetResolution)
{
    const auto progressive = bestVideoStream(progressiveStreams, targetResolution);
    const auto video = bestVideoStream(adaptiveVideoStreams, targetResolution);
    const auto audio = bestAudioStream(adaptiveAudioStreams);
    // These two lambdas dereference the optionals unchecked, so call them only in branches where
    // the streams they use are known to be present.
    const auto pair = [&] { return TrailerPlaybackSelection{video->url, audio->url, true, std::nullopt}; };
    const auto single = [&] { return TrailerPlaybackSelection{progressive->url, std::nullopt, true, std::nullopt}; };
    if (video && audio) {
        if (!progressive) {
            return pair();
        }
        const std::int64_t progressiveResolution = trailerResolutionOrZero(*progressive);
        const std::int64_t videoResolution = trailerResolutionOrZero(*video);
        const std::int64_t progressiveDistance = distanceToTarget(progressiveResolution, targetResolution);
        const std::int64_t videoDistance = distanceToTarget(videoResolution, targetResolution);
        // The nearer side wins outright: for a target of 1080, a 1080 video stream (distance 0)
        // beats a 720 progressive one (distance 360), whatever their bitrates.
        if (videoDistance != progressiveDistance) {
            return videoDistance < progressiveDistance ? pair() : single();
        }
        // Equal distances can lie on opposite sides of the target: for 1080, a 720 progressive
        // stream and a 1440 video stream are both 360 away, and the higher one is taken.
        if (progressiveResolution < videoResolution) {
            return pair();
        }
        // The audio score brings its mp4a bonus into the sum. Against a progressive stream at
        // 2,000,000, video at 1,500,000 with audio at 128,000 loses with 1,628,000 in another
        // codec, but wins with 1,001,628,000 in mp4a. An equal score keeps the single progressive
        // stream.
        const std::int64_t pairScore = saturatingScoreSum(trailerStreamSortScore(*video), audioStreamSortScore(*audio));
        return trailerStreamSortScore(*progressive) < pairScore ? pair() : single();
    }
    if (progressive) {
        return single();
    }
    // Reached only without a progressive or an audio stream. Audio alone falls through to no
    // selection.
    if (video) {
        return TrailerPlaybackSelection{video->url, std::nullopt, false, std::nullopt};
    }
    return std::nullopt;
}

std::optional<TrailerPlaybackSelection> preferredPlaybackStream(const VideoSiteStreams& streams, int targetResolution)
{
    // The first pass that yields a selection ends the search, so a natively playable video stream
    // without sound is taken before a pair that is not natively playable.
    for (const bool nativelyPlayableOnly : {true, false}) {
        const TrailerStreamClasses classes = trailerStreamClasses(streams, nativelyPlayableOnly);
        if (auto selection = preferredPlaybackStream(classes.progressive, classes.adaptiveVideo, classes.adaptiveAudio,
                                                     targetResolution)) {
            return selection;
        }
    }
    return std::nullopt;
}

VideoSiteStreams durationProbeOrder(VideoSiteStreams streams)
{
    // Comparing with greater-than puts the highest first, and the stable sort keeps the given
    // order for equal keys.
    std::stable_sort(streams.begin(), streams.end(), [](const VideoSiteStream& left, const VideoSiteStream& right) {
        return std::make_tuple(trailerResolutionOrZero(left), trailerStreamSortScore(left)) >
               std::make_tuple(trailerResolutionOrZero(right), trailerStreamSortScore(right));
    });
    return streams;
}

std::vector<TrailerPlaybackOptionDescriptor> makeManualPlaybackOptionDescriptors(const VideoSiteStreams& streams)
{
    const TrailerStreamClasses classes = trailerStreamClasses(streams, true);
    // The highest audio score; of equal scores the first listed (no address tie-break here).
    const auto audio = greatestTrailerStream(classes.adaptiveAudio,
                                      [](const VideoSiteStream& stream) { return audioStreamSortScore(stream); });
    // Kept in a variable because the adaptive loop below also checks it for resolutions already
    // covered.
    const auto progressive = bestStreamPerResolution(classes.progressive);
    std::vector<TrailerPlaybackOptionDescriptor> options;
    for (const auto& [resolution, stream] : progressive) {
        options.emplace_back("progressive-" + trailerResolutionLabel(resolution), trailerResolutionLabel(resolution), stream.url,
                             std::nullopt);
    }
    if (audio) {
        for (const auto& [resolution, stream] : bestStreamPerResolution(classes.adaptiveVideo)) {
            // Keeps one option per resolution. Progressive 360 and 720 with adaptive 720 and 1080
            // give 1080p adaptive, 720p progressive and 360p progressive.
            if (!progressive.contains(resolution)) {
                options.emplace_back("adaptive-" + trailerResolutionLabel(resolution), trailerResolutionLabel(resolution),
                                     stream.url, audio->url);
            }
        }
    }
    // The progressive and adaptive options were appended as two descending runs, so they still
    // have to be merged. The negated resolution puts the highest first, and a label without a
    // readable number counts as 0.
    std::stable_sort(options.begin(), options.end(),
                     [](const TrailerPlaybackOptionDescriptor& left, const TrailerPlaybackOptionDescriptor& right) {
                         const auto key = [](const TrailerPlaybackOptionDescriptor& option) {
                             return std::make_tuple(-parseResolution(option.label).value_or(0),
                                                    option.audioURL.has_value(), std::string_view(option.id));
                         };
                         return key(left) < key(right);
                     });
    return options;
}

std::string trailerQualityLabel(const VideoSiteStream& stream)
{
    if (stream.videoResolution) {
        return trailerResolutionLabel(*stream.videoResolution);
    }
    return stream.hasVideo ? LocalizedText::resolved("Video") : LocalizedText::resolved("Audio");
}

std::optional<std::int64_t> parseResolution(const std::string& label)
{
    std::string numerals;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(label.data());
    const auto length = static_cast<std::int32_t>(label.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        // Moves the offset past the character it reads and gives a negative scalar for malformed
        // UTF-8, which the check below skips.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0 && u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            // Copies the character's original bytes, so a numeral outside ASCII stays in the text
            // and makes the parse below fail instead of being dropped.
            numerals.append(label, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
        }
    }
    if (numerals.empty()) {
        return std::nullopt;
    }
    // Only ASCII digits make a decimal number; any other numeral, or too many digits, gives none.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(numerals.data(), numerals.data() + numerals.size(), value);
    // Parsing stops at the first byte that is not an ASCII digit, so the end check rejects a
    // partly read text, while the error check catches a value beyond 64 bits.
    if (error != std::errc() || end != numerals.data() + numerals.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Vantrel::TrailerPlaybackSelectionService
