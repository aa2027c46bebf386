#pragma once

#include "architecture/runtime/Task.h"
#include "client/trailers/TrailerPlayerItem.h"
#include "client/trailers/TrailerSelectionEnvironment.h"

#include <memory>
#include <optional>

namespace Vantrel {

class TrailerPlayerAssetStore;

/// What the player items of video-site trailers are made with.
struct TrailerPlayerItemEnvironment {
    /// Opens a stream to see its tracks and duration.
    TrailerMediaProbe probeMedia;
    /// Null: the application's one store.
    TrailerPlayerAssetStore* store = nullptr;
};

/// Player items of video-site trailers: one stream, or a video stream played with a separate
/// audio stream. A duration counts only when finite and above 0.
namespace AdaptiveTrailerPlayerItemFactory {

/// The seconds when they count, else none.
std::optional<double> normalizedExpectedDurationSeconds(std::optional<double> seconds) noexcept;
/// Whether the expected duration counts, so the item needs no measured length.
bool shouldUseExpectedDurationFastPath(std::optional<double> expectedSeconds) noexcept;
/// The video's length, lowered to the audio's and then to the expected duration where those
/// count and are shorter; none when the video's does not count.
std::optional<double> clampedAdaptiveTargetDurationSeconds(double videoSeconds, std::optional<double> audioSeconds,
                                                           std::optional<double> expectedSeconds) noexcept;

/// The video stream played with the audio stream, or null. Both streams are opened (through
/// the asset store) to check their tracks: the video needs a video track, and an audio stream
/// without an audio track leaves the item without sound. With an expected duration that counts,
/// the item ends there; otherwise both lengths are measured and the item ends at the shorter
/// when the audio is shorter than the video. Any failure to open or measure gives null; a
/// cancelled caller gets `CancellationError`.
Architecture::Task<std::shared_ptr<TrailerPlayerItem>> makeAdaptivePlayerItem(VantrelNetwork::URL videoURL,
                                                                              VantrelNetwork::URL audioURL,
                                                                              std::optional<double> expectedSeconds,
                                                                              TrailerPlayerItemEnvironment environment);
/// The stream alone, ending at the expected duration when that counts. Opens nothing; the
/// store keeps the stream's asset.
std::shared_ptr<TrailerPlayerItem> makeURLPlayerItem(VantrelNetwork::URL url, std::optional<double> expectedSeconds,
                                                     const TrailerPlayerItemEnvironment& environment);

} // namespace AdaptiveTrailerPlayerItemFactory

} // namespace Vantrel
