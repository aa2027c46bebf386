#pragma once

#include "client/playback/TrailerPlayback.h"
#include "client/trailers/VideoSiteStream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What a video-site trailer plays: one progressive stream, an adaptive video stream joined with
/// an adaptive audio stream, or a video stream alone, and the quality menu of the player window.
/// Pure functions of the extractor's streams (kept in the extractor's order); any thread. Scores
/// and their sums saturate, so an absurd bitrate still ranks.
namespace Vantrel::TrailerPlaybackSelectionService {

using VideoSiteStreams = std::vector<VideoSiteStream>;

/// The bitrate, else the average bitrate, else 0.
std::int64_t trailerStreamSortScore(const VideoSiteStream& stream) noexcept;
/// The same plus 1,000,000,000 for an mp4a or m4a stream, which thus ranks above every other.
std::int64_t audioStreamSortScore(const VideoSiteStream& stream) noexcept;

/// The stream of the resolution nearest the target; then nearer the target, higher score,
/// higher resolution, greater URL text; of equal streams the first.
std::optional<VideoSiteStream> bestVideoStream(const VideoSiteStreams& streams, int targetResolution);
/// The highest audio score, then the greater URL text; of equal streams the first.
std::optional<VideoSiteStream> bestAudioStream(const VideoSiteStreams& streams);
std::optional<VideoSiteStream> highestAudioBitrateStream(const VideoSiteStreams& streams);
/// The highest resolution, then score, then the greater URL text; of equal streams the first.
std::optional<VideoSiteStream> highestResolutionStream(const VideoSiteStreams& streams);

/// The choice among the best progressive stream, the best adaptive pair and a video stream alone
/// (no expected duration).
std::optional<TrailerPlaybackSelection> preferredPlaybackStream(const VideoSiteStreams& progressiveStreams,
                                                                const VideoSiteStreams& adaptiveVideoStreams,
                                                                const VideoSiteStreams& adaptiveAudioStreams,
                                                                int targetResolution);
/// The choice over the natively playable streams, else over all of them. The expected duration
/// stays absent: the selection infers it from the chosen addresses.
std::optional<TrailerPlaybackSelection> preferredPlaybackStream(const VideoSiteStreams& streams, int targetResolution);
/// Streams in the order a duration probe tries them: higher resolution, then higher score,
/// else the extractor's order.
VideoSiteStreams durationProbeOrder(VideoSiteStreams streams);

/// The quality menu: one option per resolution of the natively playable streams, highest first,
/// a progressive stream where there is one, else an adaptive video stream joined with the best
/// audio stream.
std::vector<TrailerPlaybackOptionDescriptor> makeManualPlaybackOptionDescriptors(const VideoSiteStreams& streams);
/// "<resolution>p", else the localized "Audio" for a stream without video, else "Video".
std::string trailerQualityLabel(const VideoSiteStream& stream);
/// The label's numeric characters read as a decimal number; absent when there are none or they
/// are not one 64-bit decimal number ("4K" gives 4).
std::optional<std::int64_t> parseResolution(const std::string& label);

} // namespace Vantrel::TrailerPlaybackSelectionService
