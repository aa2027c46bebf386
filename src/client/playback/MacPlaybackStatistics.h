#pragma once

// The value the player driver sends with every `time` event: position, duration, buffer, bit
// rates, counters, external playback and the statistics snapshot; and the track choices.

#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct MacPlaybackStatistics {
    double elapsed = 0;
    /// 0 when the item's duration is not finite or not above zero (live streams).
    double duration = 0;
    double bufferedSeconds = 0;
    double observedBitrate = 0;
    double indicatedBitrate = 0;
    std::int64_t stalls = 0;
    std::int64_t droppedFrames = 0;
    bool isExternalPlayback = false;
    std::optional<StreamPlayerStatsSnapshot> details;

    friend bool operator==(const MacPlaybackStatistics&, const MacPlaybackStatistics&) = default;

    /// "Playback position" (zero shown) and "Duration" (zero "Not reported"), as H:MM:SS up to
    /// 30 days.
    std::vector<StreamPlayerStatsRow> timingRows() const;

    /// `details` (or the empty snapshot) with the playback source filled in when it has none and
    /// the external playback flag of this value.
    StreamPlayerStatsSnapshot snapshot(bool isLocal) const;
};

/// One audio or subtitle choice: "audio:0", "subtitle:2"; the title as the player names it.
struct MacPlaybackTrack {
    std::string id;
    std::string title;
    std::optional<std::string> language;

    friend bool operator==(const MacPlaybackTrack&, const MacPlaybackTrack&) = default;
};

struct MacPlaybackSelectionPreferences {
    std::optional<MacPlaybackTrack> audio;
    std::optional<MacPlaybackTrack> subtitle;
    bool subtitlesAreOff = false;

    friend bool operator==(const MacPlaybackSelectionPreferences&, const MacPlaybackSelectionPreferences&) = default;
};

} // namespace Vantrel
