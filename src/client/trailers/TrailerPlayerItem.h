#pragma once

#include "client/playback/MacPreparedPlayback.h"
#include "network/core/URL.h"

#include <optional>

namespace Vantrel {

/// What the player opens for a video-site trailer: a video stream, an optional separate audio
/// stream played with it, and an optional end in seconds (playback stops there or at the media's
/// own end, whichever comes first). Carried as a prepared playback's `playerItem`; the player
/// driver opens it in place of the prepared URL.
class TrailerPlayerItem final : public MacPlayerItem {
public:
    TrailerPlayerItem(VantrelNetwork::URL videoURL, std::optional<VantrelNetwork::URL> audioURL,
                      std::optional<double> endSeconds)
        : videoURL_(std::move(videoURL)), audioURL_(std::move(audioURL)), endSeconds_(endSeconds)
    {
    }

    const VantrelNetwork::URL& videoURL() const noexcept { return videoURL_; }
    const std::optional<VantrelNetwork::URL>& audioURL() const noexcept { return audioURL_; }
    /// Finite and above 0 when present.
    std::optional<double> endSeconds() const noexcept { return endSeconds_; }

private:
    VantrelNetwork::URL videoURL_;
    std::optional<VantrelNetwork::URL> audioURL_;
    std::optional<double> endSeconds_;
};

} // namespace Vantrel
