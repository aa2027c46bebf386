#pragma once

// One reading, at one instant, of what the playback experience tracker needs to know about the
// player, its current item, the application's activity and the coordinator's intentions, with
// the predicates that classify a reading and the buffered-media figure of loaded ranges.

#include "client/domain/entities/telemetry/TelemetryRawValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel {

enum class StreamPlayerPlaybackTimeControlStatus { paused, waiting, playing, unknown };
enum class StreamPlayerPlaybackWaitingReason { none, evaluating, minimize, noItem, other };

template <>
struct TelemetryRawValues<StreamPlayerPlaybackTimeControlStatus> {
    static constexpr std::array<std::string_view, 4> texts = {"paused", "waiting", "playing", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerPlaybackWaitingReason> {
    static constexpr std::array<std::string_view, 5> texts = {"none", "evaluating", "minimize", "no_item", "other"};
};

/// What, if anything, explains a pause in the picture.
enum class StreamPlayerPlaybackStallContext {
    playing,
    paused,
    seeking,
    inactiveScene,
    startup,
    airPlay,
    pictureInPicture,
    externalPlayback,
    recovery,
};

namespace StreamPlayerPlaybackStallContextPolicy {

StreamPlayerPlaybackStallContext context(bool isSceneActive, bool intendsPlayback, bool isSeeking, bool isScrubbing,
                                         bool hasEstablishedPlayback, bool isPreparationInFlight, bool isAirPlayActive,
                                         bool isPictureInPictureActive, bool isExternalPlaybackActive,
                                         bool isRecoveryOrRebuildInFlight);

} // namespace StreamPlayerPlaybackStallContextPolicy

struct StreamPlayerDiagnosticSnapshot {
    enum class Status { none, unknown, ready, failed };
    /// The application's activity (Qt's application state on this system).
    enum class Scene { active, inactive, background, unknown };

    /// A loaded time range of the item, in seconds.
    struct Range {
        double start = 0;
        double duration = 0;
    };
    struct BufferedMedia {
        std::optional<double> aheadSeconds;
        std::int64_t rangeCount = 0;
        friend bool operator==(const BufferedMedia&, const BufferedMedia&) = default;
    };

    std::optional<std::int64_t> preparationGeneration;
    std::optional<double> positionSeconds;
    StreamPlayerPlaybackTimeControlStatus timeControlStatus = StreamPlayerPlaybackTimeControlStatus::unknown;
    StreamPlayerPlaybackWaitingReason waitingReason = StreamPlayerPlaybackWaitingReason::none;
    Status playerStatus = Status::none;
    Status itemStatus = Status::none;
    Scene scene = Scene::active;
    bool intendsPlayback = true;
    bool hasEstablishedPlayback = false;
    bool isSeeking = false;
    bool isScrubbing = false;
    bool isAirPlayActive = false;
    bool isPictureInPictureActive = false;
    bool isExternalPlaybackActive = false;
    bool isPreparationInFlight = false;
    bool isRecoveryInFlight = false;
    bool isSecureSessionExpired = false;
    bool isPlaybackBufferEmpty = false;
    bool isPlaybackLikelyToKeepUp = false;
    bool isPlaybackBufferFull = false;
    std::optional<double> bufferAheadSeconds;
    std::int64_t loadedRangeCount = 0;

    friend bool operator==(const StreamPlayerDiagnosticSnapshot&, const StreamPlayerDiagnosticSnapshot&) = default;

    StreamPlayerPlaybackStallContext context() const;
    /// The user wants playback, the application is active, nobody seeks and the player waits.
    bool isWaitingForPlayback() const;
    /// The player clock runs under normal local conditions: active, intended, established,
    /// playing, player and item ready, and no seek, scrub, preparation, recovery, AirPlay,
    /// picture in picture or external playback.
    bool permitsClockProgressMeasurement() const;

    /// Seconds buffered ahead of the position and the number of valid ranges. Invalid ranges
    /// (negative or non-finite start or duration, non-finite end) are dropped; the rest, sorted,
    /// extend the covered span from the position across gaps of at most 0.05 s. The count is
    /// capped at 999999, the seconds at 86400; no seconds without a finite, non-negative position.
    static BufferedMedia bufferedMedia(std::optional<double> positionSeconds, const std::vector<Range>& ranges);
};

template <>
struct TelemetryRawValues<StreamPlayerDiagnosticSnapshot::Status> {
    static constexpr std::array<std::string_view, 4> texts = {"none", "unknown", "ready", "failed"};
};
template <>
struct TelemetryRawValues<StreamPlayerDiagnosticSnapshot::Scene> {
    static constexpr std::array<std::string_view, 4> texts = {"active", "inactive", "background", "unknown"};
};

} // namespace Vantrel
