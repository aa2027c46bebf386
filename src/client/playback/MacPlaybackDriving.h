#pragma once

// The player driver as the playback coordinator and the trailer preview see it: what it reports
// (`MacPlaybackDriverEvent`) and what it is told. Everything runs on the main executor.

#include "architecture/runtime/Task.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackQuality.h"
#include "client/playback/MacPlaybackStatistics.h"
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace Vantrel {

class MacPreparedPlayback;

struct MacPlaybackDriverEvent {
    /// Time control changed to playing (true) or paused (false).
    struct Playing {
        bool value;
        friend bool operator==(const Playing&, const Playing&) = default;
    };
    struct Time {
        MacPlaybackStatistics statistics;
        friend bool operator==(const Time&, const Time&) = default;
    };
    struct StatisticsError {
        std::string domain;
        std::int64_t code;
        std::chrono::system_clock::time_point date;
        friend bool operator==(const StatisticsError&, const StatisticsError&) = default;
    };
    /// The position moved without being asked to; the current position in seconds.
    struct Jumped {
        double position;
        friend bool operator==(const Jumped&, const Jumped&) = default;
    };
    struct Failed {
        MacPlaybackIssue issue;
        friend bool operator==(const Failed& lhs, const Failed& rhs) { return lhs.issue == rhs.issue; }
    };
    struct Ready {
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    struct TracksChanged {
        friend bool operator==(const TracksChanged&, const TracksChanged&) = default;
    };
    struct Stalled {
        friend bool operator==(const Stalled&, const Stalled&) = default;
    };
    struct Completed {
        friend bool operator==(const Completed&, const Completed&) = default;
    };

    std::variant<Playing, Time, StatisticsError, Jumped, Failed, Ready, TracksChanged, Stalled, Completed> value;

    friend bool operator==(const MacPlaybackDriverEvent&, const MacPlaybackDriverEvent&) = default;
};

/// What the playback diagnostics read of the player at one instant; the defaults describe no
/// player at all.
struct MacPlaybackPlayerReading {
    StreamPlayerPlaybackTimeControlStatus timeControl = StreamPlayerPlaybackTimeControlStatus::unknown;
    /// Why a player that should play waits (`none` while it plays or is paused).
    StreamPlayerPlaybackWaitingReason waitingReason = StreamPlayerPlaybackWaitingReason::none;
    StreamPlayerDiagnosticSnapshot::Status playerStatus = StreamPlayerDiagnosticSnapshot::Status::none;
    StreamPlayerDiagnosticSnapshot::Status itemStatus = StreamPlayerDiagnosticSnapshot::Status::none;
    bool isPlaybackBufferEmpty = false;
    bool isPlaybackLikelyToKeepUp = false;
    bool isPlaybackBufferFull = false;
    /// The rate the picture moves at: 0 unless playing.
    double rate = 0;

    friend bool operator==(const MacPlaybackPlayerReading&, const MacPlaybackPlayerReading&) = default;
};

class MacPlaybackDriving {
public:
    using EventHandler = std::function<void(const MacPlaybackDriverEvent&)>;

    virtual ~MacPlaybackDriving() = default;

    /// Read anew at every event; events while none is set are dropped.
    virtual void setEventHandler(EventHandler handler) = 0;
    /// Replaces the current source; a live source is loaded and reported like any other.
    virtual void load(const MacPreparedPlayback& prepared, bool isLive) = 0;
    /// Ends the current source and releases the player.
    virtual void stop() = 0;
    virtual void play(double rate) = 0;
    virtual void pause() = 0;
    /// The play position in seconds; 0 without a player or for a value that is not finite or
    /// negative.
    virtual double currentTime() const = 0;
    /// Moves to `seconds` (clamped to 0.1 s before a known end); true only when the player
    /// restarted there within 10 s and now stands within 2 s of the target. A later seek, a
    /// load, `stop` or cancelling the caller make it false. Never throws.
    virtual Architecture::Task<bool> seek(double seconds) = 0;
    /// Whether the statistics are on screen; with it, every change of the statistics sends `time`.
    virtual void setStatisticsVisible(bool visible) = 0;
    /// The player's state as the diagnostics read it; no player by default.
    virtual MacPlaybackPlayerReading playerReading() const { return {}; }

    // The picture's own controls; a player without them ignores them.
    /// Pauses and shows the next (or the previous) picture.
    virtual void stepFrame(bool forward) {}
    /// The sound's loudness, 0 (silent) to 1 (as recorded).
    virtual void setVolume(double level) {}
    virtual void setMuted(bool muted) {}

    // Tracks and quality caps of the current source, known after `ready` (`tracksChanged`).
    virtual std::vector<MacPlaybackTrack> audioTracks() const = 0;
    virtual std::vector<MacPlaybackTrack> subtitleTracks() const = 0;
    virtual std::vector<MacPlaybackQuality> videoQualities() const = 0;
    virtual std::optional<MacPlaybackQuality> selectedVideoQuality() const = 0;
    /// What plays now: the selected audio and subtitle tracks, and whether subtitles are off.
    virtual MacPlaybackSelectionPreferences selection() const = 0;
    /// Keeps the preferences and applies them to this and every later source (matched by title
    /// and language) until an explicit choice of audio or subtitle.
    virtual void apply(const MacPlaybackSelectionPreferences& preferences) = 0;
    virtual void selectAudio(const std::string& id) = 0;
    /// None turns subtitles off.
    virtual void selectSubtitle(const std::optional<std::string>& id) = 0;
    /// None removes the cap; a quality that is not offered changes nothing.
    virtual void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality) = 0;
};

} // namespace Vantrel
