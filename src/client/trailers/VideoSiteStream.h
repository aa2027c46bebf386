#pragma once

#include "network/core/URL.h"

#include <cstdint>
#include <optional>

namespace Vantrel {

/// One stream of a video-site video as the stream extractor reports it: only what the trailer
/// choice asks of it. (Every member has an initializer, so `{url}` makes one.)
struct VideoSiteStream {
    VantrelNetwork::URL url;
    /// Lines of picture (1080 for a 1080-line stream); absent for audio.
    std::optional<int> videoResolution = std::nullopt;
    /// Bits per second as the site reports them.
    std::optional<std::int64_t> bitrate = std::nullopt;
    std::optional<std::int64_t> averageBitrate = std::nullopt;
    /// The audio codec is of the mp4a family.
    bool audioCodecIsMp4a = false;
    /// The file extension is m4a.
    bool fileExtensionIsM4a = false;
    bool hasVideo = false;
    bool hasAudio = false;
    /// The player opens it directly.
    bool isNativelyPlayable = false;

    friend bool operator==(const VideoSiteStream&, const VideoSiteStream&) = default;
};

} // namespace Vantrel
