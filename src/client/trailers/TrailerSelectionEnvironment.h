#pragma once

#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Task.h"
#include "client/trailers/TrailerStreamFetching.h"
#include "network/core/URL.h"

#include <functional>
#include <optional>

namespace Vantrel {

class TrailerPlaybackSelectionMemoryCache;

/// What a media file at an address turned out to hold once opened.
struct TrailerMediaDescription {
    /// The container's duration as read, unchecked (absent when it reports none).
    std::optional<double> durationSeconds;
    bool hasVideoTrack = false;
    bool hasAudioTrack = false;

    friend bool operator==(const TrailerMediaDescription&, const TrailerMediaDescription&) = default;
};

/// Opens the media at an address and describes it; throws when it cannot be opened. Cancelling
/// the caller ends the probe.
using TrailerMediaProbe = std::function<Architecture::Task<TrailerMediaDescription>(VantrelNetwork::URL)>;

/// What the video-site trailer selection uses beyond its pure functions.
struct TrailerSelectionEnvironment {
    /// The extractor, the remote service, the trailer log and the limiter.
    TrailerStreamFetchEnvironment fetch;
    /// Measures stream durations; none: no stream is ever measured.
    TrailerMediaProbe probeMedia;
    /// The continuous clock the selection cache is read and filled with; empty: the real one.
    std::function<Architecture::ContinuousClock::time_point()> now;
    /// Null: the application's one cache.
    TrailerPlaybackSelectionMemoryCache* cache = nullptr;

    Architecture::ContinuousClock::time_point currentTime() const
    {
        return now ? now() : Architecture::ContinuousClock::now();
    }
    TrailerPlaybackSelectionMemoryCache& selectionCache() const;
};

} // namespace Vantrel
