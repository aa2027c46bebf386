#pragma once

#include "architecture/runtime/Task.h"
#include "client/playback/TrailerPlayback.h"
#include "client/trailers/TrailerSelectionEnvironment.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Everything the player window offers of a video-site trailer: the stream to start with, the
/// quality menu (never empty) and the measured duration.
struct TrailerPlaybackSessionComponents {
    /// The first option's playback address.
    VantrelNetwork::URL playbackURL;
    std::vector<TrailerPlaybackOptionDescriptor> qualityOptions;
    std::optional<double> expectedDurationSeconds;

    friend bool operator==(const TrailerPlaybackSessionComponents&, const TrailerPlaybackSessionComponents&) = default;
};

/// A video-site key turned into something playable: the automatic selection (one choice for a
/// target resolution, kept three minutes and resolved at most once at a time per key and
/// resolution bucket) and the manual session components (every quality, resolved afresh).
namespace TrailerPlaybackSelectionService {

/// How long a resolved selection is kept, in seconds.
inline constexpr double selectionLifetimeSeconds = 180;

/// The target resolution rounded to the nearest multiple of 120 lines, halves upward, never
/// below 120 (1000 gives 960, 1050 and 1100 give 1080).
int selectionCacheResolutionBucket(int targetResolution) noexcept;
/// "<key>|<bucket>".
std::string selectionCacheKey(const std::string& youtubeKey, int resolutionBucket);
/// The key trimmed of white space and line breaks; a blank key unchanged.
std::string trailerVideoKey(const std::string& youtubeKey);

/// The automatic selection for playback (`resolvePlaybackSelection` in the playback mode).
Architecture::Task<TrailerPlaybackSelection> resolvePlaybackSelection(std::string youtubeKey, int targetResolution,
                                                                      TrailerSelectionEnvironment environment);
/// The automatic selection: the kept one (a debug line says so), else the result of the one
/// resolution running for the key and bucket, started when none runs. The resolution runs on
/// its own: a caller cancelled while it waits stops waiting at once with `CancellationError`,
/// and the resolution goes on, its selection kept for the next caller. A failure is not kept.
/// Fails with the fetch's errors or `TrailerPlaybackSelectionError`.
Architecture::Task<TrailerPlaybackSelection> resolvePlaybackSelection(std::string youtubeKey, int targetResolution,
                                                                      TrailerPlaybackResolveMode mode,
                                                                      TrailerSelectionEnvironment environment);
/// Every quality of the trailer with its measured duration, fetched and measured on every call
/// (no cache). Without a quality option: one fallback option ("fallback-<hex>") playing the
/// best stream with sound; without such a stream `TrailerPlaybackSelectionError`.
Architecture::Task<TrailerPlaybackSessionComponents> resolveManualPlaybackSessionComponents(
    std::string youtubeKey, TrailerSelectionEnvironment environment);

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
