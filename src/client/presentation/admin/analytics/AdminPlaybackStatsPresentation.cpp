/*
 * Turns the telemetry recorded for a playback report into the labelled rows, titles and clock
 * texts that an admin reads. Small typed readers take single fields from the diagnostics, and
 * snapshotOf assembles what they find into a player snapshot. The snapshot then produces its own
 * rows, which rows copies before overwriting some values by row identifier, where the record holds
 * something the snapshot's rows do not express. Those corrections run before position and duration
 * are appended. No state is kept between calls, so each result depends on the record, the locale
 * and the localized texts.
 */
#include "client/presentation/admin/analytics/AdminPlaybackStatsPresentation.h"

#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"
#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"
#include "client/config/DeviceLocale.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Vantrel::AdminPlaybackStatsPresentation {
namespace {

using Field = SessionTelemetryDiagnosticsField;
using Snapshot = StreamPlayerStatsSnapshot;
using VideoRange = StreamPlayerStatsVariant::VideoRange;

// Gives nothing both when the field is missing and when it holds another kind of value, so callers
// have a single absent case to handle.
std::optional<double> number(const SessionTelemetryDiagnostics& diagnostics, Field field)
{
    const std::optional<SessionTelemetryDiagnostics::Value> value = diagnostics[field];
    if (!value || value->asNumber() == nullptr) {
        return std::nullopt;
    }
    return value->asNumber()->value;
}

std::optional<std::string> category(const SessionTelemetryDiagnostics& diagnostics, Field field)
{
    const std::optional<SessionTelemetryDiagnostics::Value> value = diagnostics[field];
    if (!value || value->asCategory() == nullptr) {
        return std::nullopt;
    }
    return value->asCategory()->value;
}

// Missing, non-boolean and false all give false. Where an absent value must stay distinct from
// false, the field has to be read directly, as snapshotOf does for lowPowerMode.
bool isTrue(const SessionTelemetryDiagnostics& diagnostics, Field field)
{
    const std::optional<SessionTelemetryDiagnostics::Value> value = diagnostics[field];
    return value && value->asBool() != nullptr && value->asBool()->value;
}

// An empty optional equals no text, so a missing range falls through to unknown just as an
// unrecognised one does. The match is exact and case-sensitive.
VideoRange videoRange(const std::optional<std::string>& text)
{
    if (text == "sdr") {
        return VideoRange::sdr;
    }
    if (text == "pq") {
        return VideoRange::pq;
    }
    if (text == "hlg") {
        return VideoRange::hlg;
    }
    return VideoRange::unknown;
}

// The mode "receiver_unverified" has no case here and gives unknown; snapshotOf compares the raw
// text itself to mark the audio route as external.
Snapshot::AudioRendering audioRendering(const std::optional<std::string>& text)
{
    if (text == "mono_stereo") {
        return Snapshot::AudioRendering::monoStereo;
    }
    if (text == "surround") {
        return Snapshot::AudioRendering::surround;
    }
    if (text == "spatial_audio") {
        return Snapshot::AudioRendering::spatialAudio;
    }
    if (text == "dolby_audio") {
        return Snapshot::AudioRendering::dolbyAudio;
    }
    if (text == "dolby_atmos") {
        return Snapshot::AudioRendering::dolbyAtmos;
    }
    return Snapshot::AudioRendering::unknown;
}

Snapshot::PlaybackState playbackState(const std::optional<std::string>& text)
{
    if (text == "playing") {
        return Snapshot::PlaybackState::playing;
    }
    if (text == "paused") {
        return Snapshot::PlaybackState::paused;
    }
    if (text == "waiting") {
        return Snapshot::PlaybackState::waiting;
    }
    return Snapshot::PlaybackState::unknown;
}

// Scans the table for an exact match. The route "other" is a listed entry with its own title,
// while a route outside the table reads "Not reported".
std::string routeTitle(std::string_view route)
{
    // Brand names stay as other clients' players reported them.
    struct RouteTitle {
        std::string_view route;
        std::string_view title;
        // True passes the title through LocalizedText; false returns it exactly as written in the
        // table.
        bool localized;
    };
    static constexpr RouteTitle titles[] = {
        {"speaker", "Speaker", true},       {"receiver", "Receiver", true},     {"headphones", "Headphones", true},
        {"bluetooth", "Bluetooth", true},   {"hdmi", "HDMI", false},            {"airplay", "AirPlay", false},
        {"usb", "USB", false},              {"line_out", "Line out", true},     {"car", "Car audio", true},
        {"display_port", "DisplayPort", false}, {"multiple", "Multiple outputs", true},
        {"other", "Other output", true},
    };
    for (const RouteTitle& entry : titles) {
        if (entry.route == route) {
            return entry.localized ? LocalizedText::resolved(std::string(entry.title)) : std::string(entry.title);
        }
    }
    return LocalizedText::resolved("Not reported");
}

// Drops the fraction instead of rounding: 2.9 gives 2 and -2.9 gives -2.
std::optional<std::int64_t> integerTowardZero(const std::optional<double>& value)
{
    // The field rules keep counts within 2^53, so the conversion is exact and defined.
    if (!value || !std::isfinite(*value) || std::fabs(*value) >= 9.2e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::trunc(*value));
}

// Both bounds are inclusive. Within 1 to 31, 5 passes, 5.5 fails because truncation gives 5, and
// 32 is out of range; NaN fails the comparisons.
bool isWholeWithin(const std::optional<double>& value, double lowest, double highest)
{
    return value && *value >= lowest && *value <= highest && std::trunc(*value) == *value;
}

// Requires all three Dolby Vision numbers and a codec, then lets the configuration judge them
// together with the video range. A false result makes rows show "Not reported" instead of claiming
// Dolby Vision.
bool hasCoherentDolbyStreamMetadata(const SessionTelemetryDiagnostics& diagnostics)
{
    const std::optional<double> profile = number(diagnostics, Field::videoDolbyVisionProfile);
    const std::optional<double> level = number(diagnostics, Field::videoDolbyVisionLevel);
    const std::optional<double> compatibility = number(diagnostics, Field::videoDolbyVisionCompatibilityID);
    if (!isWholeWithin(profile, 1, 31) || !isWholeWithin(level, 1, 63) || !isWholeWithin(compatibility, 0, 15)) {
        return false;
    }
    const std::optional<std::string> codec = category(diagnostics, Field::videoCodec);
    if (!codec) {
        return false;
    }
    // The casts lose nothing, because each number has just been checked to be whole and no greater
    // than 63.
    const StreamPlayerDolbyVisionConfiguration configuration{static_cast<int>(*profile), static_cast<int>(*level),
                                                             static_cast<int>(*compatibility), false};
    return configuration.isCoherent(*codec, videoRange(category(diagnostics, Field::videoRange)));
}

Snapshot snapshotOf(const SessionTelemetryDiagnostics& diagnostics, const std::string& locale)
{
    Snapshot snapshot;
    const std::optional<std::string> videoCodec = category(diagnostics, Field::videoCodec);
    // Without this flag the variant stays unset, even if the record carries variant sizes or a
    // codec; rows applies the same condition before it corrects the video codec.
    if (isTrue(diagnostics, Field::statsHasVariant)) {
        StreamPlayerStatsVariant variant;
        variant.width = number(diagnostics, Field::variantWidth);
        variant.height = number(diagnostics, Field::variantHeight);
        variant.frameRate = number(diagnostics, Field::variantFrameRate);
        variant.peakBitrate = number(diagnostics, Field::indicatedBitrateBitsPerSecond);
        if (videoCodec) {
            variant.videoCodecTypes = {*videoCodec};
        }
        variant.videoRange = videoRange(category(diagnostics, Field::videoRange));
        snapshot.variant = std::move(variant);
    }
    // A missing dimension becomes 0, independently of the other one.
    snapshot.presentationSize = {number(diagnostics, Field::presentationWidth).value_or(0),
                                 number(diagnostics, Field::presentationHeight).value_or(0)};
    if (const std::optional<std::string> language = category(diagnostics, Field::audioLanguage)) {
        // The record supplies a language, not a track name, so the language's display name fills
        // this member; rows relabels the resulting row to match.
        snapshot.audioTrackName = AdminAnalyticsText::languageDisplayName(*language, locale);
    }
    if (const std::optional<std::string> audioCodec = category(diagnostics, Field::audioCodec)) {
        snapshot.audioCodecTypes = {*audioCodec};
    }
    const std::optional<std::string> renderingMode = category(diagnostics, Field::audioRenderingMode);
    snapshot.audioRendering = audioRendering(renderingMode);
    const std::optional<std::string> route = category(diagnostics, Field::audioRouteType);
    if (route) {
        snapshot.outputRoute = routeTitle(*route);
    }
    snapshot.isExternalPlaybackActive = isTrue(diagnostics, Field::isExternalPlaybackActive);
    // Either the route or the rendering mode is enough. Comparing an empty optional with a text
    // gives false, so absent fields do not mark the route as external.
    snapshot.isExternalAudioRoute = route == "airplay" || renderingMode == "receiver_unverified";
    snapshot.playbackState = playbackState(category(diagnostics, Field::timeControlStatus));
    if (const std::optional<double> buffer = number(diagnostics, Field::bufferAheadMilliseconds)) {
        // Converts milliseconds to seconds and keeps the fraction: 12500 becomes 12.5.
        snapshot.bufferSeconds = *buffer / 1000;
    }
    snapshot.observedBitrate = number(diagnostics, Field::observedBitrateBitsPerSecond);
    snapshot.droppedFrames = integerTowardZero(number(diagnostics, Field::droppedVideoFrameCount));
    snapshot.stalls = integerTowardZero(number(diagnostics, Field::stallCount));
    // An absent route and a text the enum does not know both end as unknown here, whereas
    // outputRoute is assigned only when a route was reported.
    snapshot.audioRouteType =
        route ? fromRawValue<Snapshot::AudioRouteType>(*route).value_or(Snapshot::AudioRouteType::unknown)
              : Snapshot::AudioRouteType::unknown;
    if (const std::optional<std::string> thermal = category(diagnostics, Field::thermalState)) {
        snapshot.thermalState = fromRawValue<Snapshot::ThermalState>(*thermal);
    }
    // Reading the value directly keeps three cases apart: on, off, and not reported, which leaves
    // the member as the snapshot began.
    if (const std::optional<SessionTelemetryDiagnostics::Value> lowPower = diagnostics[Field::lowPowerMode];
        lowPower && lowPower->asBool() != nullptr) {
        snapshot.lowPowerMode = lowPower->asBool()->value;
    }
    return snapshot;
}

// Returns the first match or null. The pointer refers into the vector, so it must be used before a
// later push_back, which may reallocate the rows.
Row* firstRow(std::vector<Row>& rows, std::string_view id)
{
    for (Row& row : rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// Overwrites a codec row only for the three summary words "mixed", "other" and "unknown". An
// absent field or an ordinary codec name keeps the value the snapshot's row already has, and a row
// that is not in the list is not added.
void correctCodec(std::vector<Row>& rows, const std::optional<std::string>& reported, std::string_view rowID)
{
    if (!reported) {
        return;
    }
    std::string text;
    if (*reported == "mixed") {
        text = LocalizedText::resolved("Multiple codecs reported");
    } else if (*reported == "other") {
        text = LocalizedText::resolved("Other codec reported");
    } else if (*reported == "unknown") {
        text = LocalizedText::resolved("Not reported");
    } else {
        return;
    }
    if (Row* row = firstRow(rows, rowID)) {
        row->value = std::move(text);
    }
}

} // namespace

std::vector<Row> rows(const std::optional<SessionTelemetryDiagnostics>& diagnostics, std::string_view locale)
{
    // An empty optional compares unequal to 1.0, so a record without a version number yields no
    // rows, like a record of another version.
    if (!diagnostics || number(*diagnostics, Field::playbackStatsVersion) != 1.0) {
        return {};
    }
    const SessionTelemetryDiagnostics& record = *diagnostics;
    const std::string resolvedLocale = locale.empty() ? deviceLocaleIdentifier() : std::string(locale);
    Snapshot snapshot = snapshotOf(record, resolvedLocale);
    // Context values are applied before any rows are requested, since contextRows is called on the
    // finished snapshot below.
    snapshot.applyContextDiagnostics(record);

    std::vector<Row> result;
    for (const std::vector<StreamPlayerStatsRow>& part :
         {snapshot.primaryRows(resolvedLocale), snapshot.contextRows(resolvedLocale)}) {
        for (const StreamPlayerStatsRow& row : part) {
            // Only the label changes for the audio track; its identifier stays "audioTrack", so
            // lookups by identifier still work.
            result.push_back(Row{row.id, row.id == "audioTrack" ? LocalizedText::resolved("Audio language") : row.label,
                                 row.value});
        }
    }

    if (isTrue(record, Field::statsHasVariant)) {
        correctCodec(result, category(record, Field::videoCodec), "videoCodec");
    }
    const std::optional<std::string> audioCodec = category(record, Field::audioCodec);
    correctCodec(result, audioCodec, "audioCodec");
    // "ec+3" is shown as Dolby Atmos only when the codec came from the current track; from another
    // source the row keeps its value. This cannot undo correctCodec, which ignores "ec+3".
    if (audioCodec == "ec+3" && category(record, Field::audioCodecSource) == "current_track") {
        if (Row* row = firstRow(result, "audioCodec")) {
            row->value = LocalizedText::resolved("Dolby Atmos (stream metadata)");
        }
    }
    const std::optional<std::string> dolbyVision = category(record, Field::dolbyVision);
    // Both Dolby Vision cases replace the value of an existing range row. Any other text, or none,
    // leaves the row as the snapshot wrote it.
    if (Row* row = firstRow(result, "streamRange")) {
        if (dolbyVision == "stream_metadata") {
            row->value = hasCoherentDolbyStreamMetadata(record) ? LocalizedText::resolved("Dolby Vision (stream metadata)")
                                                                : LocalizedText::resolved("Not reported");
        } else if (dolbyVision == "ambiguous") {
            row->value = LocalizedText::resolved("Dolby Vision signaling is ambiguous");
        }
    }

    // These rows are appended independently, so a reported position appears even when the duration
    // is missing. A reported but unusable number still gets a row, with the text that time returns
    // for it.
    if (const std::optional<double> position = number(record, Field::positionMilliseconds)) {
        result.push_back(Row{"position", LocalizedText::resolved("Playback position"), time(*position)});
    }
    if (const std::optional<double> duration = number(record, Field::contentDurationMilliseconds)) {
        result.push_back(Row{"duration", LocalizedText::resolved("Content duration"), time(*duration)});
    }
    return result;
}

std::optional<std::string> eventTitle(std::string_view eventName)
{
    if (eventName == "player_stats_started") {
        return LocalizedText::resolved("Playback report started");
    }
    if (eventName == "player_stats_updated") {
        return LocalizedText::resolved("Playback quality updated");
    }
    if (eventName == "player_stats_ended") {
        return LocalizedText::resolved("Playback report ended");
    }
    return std::nullopt;
}

std::string title(const AdminUserSessionTimelineEvent& event)
{
    if (event.targetDisplay) {
        // A title of whitespace alone counts as missing and falls through to "Unknown title".
        const std::string_view trimmed = TextPatterns::trimmingWhitespace(event.targetDisplay->title);
        if (!trimmed.empty()) {
            // Both numbers are needed: a season without an episode gives the plain title, while
            // "Pilot" with season 1 and episode 2 goes through episodeTitle as S01E02.
            if (!event.targetDisplay->seasonNumber || !event.targetDisplay->episodeNumber) {
                return std::string(trimmed);
            }
            return AdminEpisodeTitleText::episodeTitle(trimmed, *event.targetDisplay->seasonNumber,
                                                       *event.targetDisplay->episodeNumber);
        }
    }
    return LocalizedText::resolved("Unknown title");
}

std::string time(double milliseconds)
{
    // The limit is 2^63. It and the finiteness test must come before the integer cast below, which
    // is undefined for values out of range.
    if (!std::isfinite(milliseconds) || milliseconds >= 9223372036854775808.0) {
        return LocalizedText::resolved("Not reported");
    }
    const double clamped = milliseconds < 0 ? 0 : milliseconds;
    // The cast drops the part of a second: 83999 ms gives 83 seconds, shown as 1:23.
    const auto seconds = static_cast<std::int64_t>(clamped / 1000);
    char text[48];
    // Minutes are padded only behind an hour: 3723000 ms is 3723 seconds and reads 1:02:03, while
    // 9000 ms reads 0:09. Hours are not wrapped into days, so 90000 seconds reads 25:00:00.
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>((seconds % 3600) / 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>((seconds % 3600) / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

} // namespace Vantrel::AdminPlaybackStatsPresentation
