#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/playback/TrailerPlayback.h"
#include "client/trailers/TrailerSelectionEnvironment.h"
#include "client/trailers/VideoSiteStream.h"

#include <optional>
#include <string>
#include <vector>

/// How long a video-site trailer runs, found the cheapest way that works: the "dur" parameter
/// of its stream addresses, a duration learnt for the video in the last 15 minutes, or the
/// median of up to three measured streams. A duration is a double in seconds and counts only
/// when finite and above 0; it is never turned into an integer count here.
namespace Vantrel::TrailerPlaybackSelectionService {

/// How long a learnt duration is kept, in seconds.
inline constexpr double expectedDurationLifetimeSeconds = 900;

/// The first "dur" query item (name in any case) read as a whole decimal number, when finite
/// and above 0; absent otherwise (no query, no such item, no value, a leading blank or any
/// trailing character).
std::optional<double> durationFromStreamURL(const VantrelNetwork::URL& url);
/// The smallest duration found in the two addresses; absent when neither has one.
std::optional<double> inferredExpectedDurationSeconds(const VantrelNetwork::URL& videoURL,
                                                      const std::optional<VantrelNetwork::URL>& audioURL);
/// The selection with the duration of its addresses, unless it already has one.
TrailerPlaybackSelection withInferredExpectedDuration(TrailerPlaybackSelection selection);

/// The median of the valid durations measured, one after the other, of the first three
/// natively playable streams with video and sound in duration-probe order (of two values the
/// larger); absent when none measures. A failed or invalid measurement is skipped; a cancelled
/// caller stops measuring. Never throws.
Architecture::Task<std::optional<double>> resolveExpectedDurationSeconds(std::vector<VideoSiteStream> streams,
                                                                         TrailerMediaProbe probeMedia);

/// Starts the background measurement of the video's duration at utility priority (nobody
/// awaits or cancels it) and returns at once. It does nothing when the duration is known or a
/// measurement of the video runs; otherwise it fetches the streams in the background mode,
/// measures them and keeps a found duration for 15 minutes, also in every selection kept for
/// the video. The handle is for tests.
Architecture::TaskHandle<void> resolveExpectedDurationInBackgroundIfNeeded(std::string youtubeKey,
                                                                           TrailerSelectionEnvironment environment);

/// The duration a newly chosen selection plays with: the one learnt for the video, else its
/// own (then learnt for the video and written into its kept selections), else none, in which
/// case playback (not prewarming) starts the background measurement.
TrailerPlaybackSelection attachExpectedDuration(TrailerPlaybackSelection selection, const std::string& youtubeKey,
                                                TrailerPlaybackResolveMode mode,
                                                const TrailerSelectionEnvironment& environment);

} // namespace Vantrel::TrailerPlaybackSelectionService
