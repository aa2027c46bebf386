#pragma once

// The one record of everything the playback statistics know at a moment, its display rows and
// its second form, the playback diagnostics map of session telemetry. The statistics monitor
// fills the sampled fields, the experience tracker the experience fields; the statistics panel
// shows `rows()`, and the admin console rebuilds a snapshot from a telemetry event's map.

#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "client/domain/entities/telemetry/TelemetryRawValue.h"
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"
#include "client/playback/statistics/StreamPlayerNetworkContext.h"
#include "client/playback/statistics/StreamPlayerSegmentObservation.h"
#include "client/playback/statistics/StreamPlayerStatsVariant.h"
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One display row: a stable id, a localized label and a value.
struct StreamPlayerStatsRow {
    std::string id;
    std::string label;
    std::string value;

    friend bool operator==(const StreamPlayerStatsRow&, const StreamPlayerStatsRow&) = default;
};

struct StreamPlayerStatsSnapshot {
    enum class AudioRouteType {
        speaker,
        receiver,
        headphones,
        bluetooth,
        hdmi,
        airplay,
        usb,
        lineOut,
        car,
        displayPort,
        multiple,
        other,
        unknown
    };
    enum class ThermalState { nominal, fair, serious, critical, unknown };
    enum class BufferTrend { filling, stable, draining, unknown };
    enum class PlaybackSource { streaming, download, unknown };
    enum class FirstFrameTiming { observedReady, alreadyReady, unknown };
    enum class RecoveryResult { pending, succeeded, failed, cancelled, unavailable, unknown };
    enum class PlaybackState { unknown, paused, waiting, playing };
    enum class AudioRendering { unknown, monoStereo, surround, spatialAudio, dolbyAudio, dolbyAtmos };

    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    std::optional<StreamPlayerStatsVariant> variant;
    Size presentationSize;
    std::optional<std::string> audioTrackName;
    std::vector<std::string> audioCodecTypes;
    AudioRendering audioRendering = AudioRendering::unknown;
    std::optional<std::string> outputRoute;
    bool isExternalPlaybackActive = false;
    bool isExternalAudioRoute = false;
    PlaybackState playbackState = PlaybackState::unknown;
    std::optional<double> bufferSeconds;
    std::optional<double> observedBitrate;
    std::optional<std::int64_t> droppedFrames;
    std::optional<std::int64_t> stalls;
    std::optional<std::string> audioLanguage;
    AudioRouteType audioRouteType = AudioRouteType::unknown;
    std::optional<StreamPlayerVideoFormatEvidence> videoFormat;
    std::optional<StreamPlayerAudioFormatEvidence> audioFormat;
    std::optional<ThermalState> thermalState;
    std::optional<bool> lowPowerMode;
    // The context fields: the ones the diagnostics map carries.
    std::optional<StreamPlayerNetworkContext> deviceNetworkInterface;
    std::optional<StreamPlayerSegmentObservation> segmentObservation;
    std::optional<double> mediaRequestAgeSeconds;
    std::optional<double> preferredMaximumWidth;
    std::optional<double> preferredMaximumHeight;
    std::optional<double> preferredPeakBitrate;
    std::optional<double> preferredMaximumWidthExpensive;
    std::optional<double> preferredMaximumHeightExpensive;
    std::optional<double> preferredPeakBitrateExpensive;
    std::optional<StreamPlayerStatsVariant> lastVariantSwitchFrom;
    std::optional<StreamPlayerStatsVariant> lastVariantSwitchTo;
    std::optional<double> lastVariantSwitchAgeSeconds;
    std::optional<BufferTrend> bufferTrend;
    std::optional<StreamPlayerPlaybackWaitingReason> waitingReason;
    std::optional<double> waitingDurationSeconds;
    std::optional<PlaybackSource> playbackSource;
    std::optional<double> startupReadySeconds;
    std::optional<double> startupFirstFrameSeconds;
    std::optional<FirstFrameTiming> startupFirstFrameTiming;
    std::optional<double> totalStallDurationSeconds;
    std::optional<std::string> lastPlaybackErrorDomain;
    std::optional<std::int64_t> lastPlaybackErrorCode;
    std::optional<double> lastPlaybackErrorAgeSeconds;
    std::optional<RecoveryResult> lastRecoveryResult;
    std::optional<double> lastRecoveryAgeSeconds;

    friend bool operator==(const StreamPlayerStatsSnapshot&, const StreamPlayerStatsSnapshot&) = default;

    // Rows. `locale` is a language tag for the numbers; empty means the device's current locale.

    /// Thirteen fixed rows, then "Thermal state" and "Low Power Mode" when known.
    std::vector<StreamPlayerStatsRow> primaryRows(std::string_view locale = {}) const;
    /// Up to thirteen rows of the context, read from `contextDiagnostics()`.
    std::vector<StreamPlayerStatsRow> contextRows(std::string_view locale = {}) const;
    /// `primaryRows` followed by `contextRows`.
    std::vector<StreamPlayerStatsRow> rows(std::string_view locale = {}) const;

    // The diagnostics map.

    /// The context fields as playback diagnostics: durations in whole milliseconds (halves away
    /// from zero), the segment group only for a request at most 120 s old of a segment of at
    /// most an hour, then cleaned by the map's own rules.
    SessionTelemetryDiagnostics contextDiagnostics() const;
    /// Sets every context field from the map (absent where the map has no usable value) and
    /// leaves the other fields as they are.
    void applyContextDiagnostics(const SessionTelemetryDiagnostics& diagnostics);

    // Descriptions used by the rows.

    /// The variant with the track formats' codecs and range in place of the declared ones.
    std::optional<StreamPlayerStatsVariant> observedVideoVariant() const;
    std::vector<std::string> observedAudioCodecs() const;
    std::string audioCodecDescription() const;
    std::string audioRenderingDescription() const;
    std::string unavailableAudioRenderingDescription() const;
    std::string outputRouteDescription() const;
    std::string playbackStateDescription() const;
    /// The given text (or "Not reported"), then the buffer trend when one is known.
    std::string bufferDescription(const std::optional<std::string>& text) const;

    static std::string description(ThermalState state);
    /// Trimmed; none when blank; at most 120 user-perceived characters.
    static std::optional<std::string> displayName(const std::optional<std::string>& name);
    /// The count without grouping separators; none when absent or negative.
    static std::optional<std::string> counter(std::optional<std::int64_t> value, std::string_view locale = {});

    // Texts shared by the context rows.

    /// "850 ms", "12.3 s".
    static std::optional<std::string> duration(std::optional<double> milliseconds, std::string_view locale = {});
    /// "4.2 s ago".
    static std::optional<std::string> age(std::optional<double> milliseconds, std::string_view locale = {});
    static std::string quality(std::optional<double> width, std::optional<double> height,
                               std::optional<double> bitrate, std::string_view locale = {});
    static std::optional<std::string> qualityLimits(std::optional<double> width, std::optional<double> height,
                                                    std::optional<double> bitrate, std::string_view locale = {});
};

template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::AudioRouteType> {
    static constexpr std::array<std::string_view, 13> texts = {
        "speaker", "receiver", "headphones",   "bluetooth", "hdmi",  "airplay", "usb",
        "line_out", "car",     "display_port", "multiple",  "other", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::ThermalState> {
    static constexpr std::array<std::string_view, 5> texts = {"nominal", "fair", "serious", "critical", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::BufferTrend> {
    static constexpr std::array<std::string_view, 4> texts = {"filling", "stable", "draining", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::PlaybackSource> {
    static constexpr std::array<std::string_view, 3> texts = {"streaming", "download", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::FirstFrameTiming> {
    static constexpr std::array<std::string_view, 3> texts = {"observed_ready", "already_ready", "unknown"};
};
template <>
struct TelemetryRawValues<StreamPlayerStatsSnapshot::RecoveryResult> {
    static constexpr std::array<std::string_view, 6> texts = {"pending", "succeeded",   "failed",
                                                              "cancelled", "unavailable", "unknown"};
};

} // namespace Vantrel
