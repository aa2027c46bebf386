/*
 * Turns the raw figures of a statistics snapshot into labelled, localized text rows. Small methods
 * each describe one figure and fall back to a "not reported" text when it is missing or out of
 * range. `primaryRows` calls them in display order, and `rows` appends the context rows after
 * that. Where both exist, what the stream's format reports takes precedence over what the selected
 * variant declares. The methods only read the snapshot, so they can be called in any order.
 */
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include "client/text/LocalizedText.h"
#include "client/text/NumberText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

using Snapshot = StreamPlayerStatsSnapshot;
using Variant = StreamPlayerStatsVariant;

constexpr std::size_t displayNameLimit = 120;

// Only the label is localized here. The id stays the same in every language, and the value has to
// arrive ready for display.
StreamPlayerStatsRow row(std::string id, const char* label, std::string value)
{
    return {std::move(id), LocalizedText::resolved(label), std::move(value)};
}

std::string orNotReported(std::optional<std::string> text)
{
    return text ? std::move(*text) : StreamPlayerStatsText::notReported();
}

std::string audioCodecText(std::string_view code, bool hasAudioFormat)
{
    // Handled before the name lookup because its text also tells where the claim comes from:
    // metadata when an audio format is present, a declaration otherwise.
    if (code == "ec+3") {
        return LocalizedText::resolved(hasAudioFormat ? "Dolby Atmos (stream metadata)" : "Dolby Atmos (declared)");
    }
    if (const auto name = StreamPlayerCodecIdentifier::audioCodecName(code)) {
        return LocalizedText::resolved(std::string(*name));
    }
    // An unrecognized code is shown inside the text instead of being dropped.
    return LocalizedText::formatted("Unknown (%@)", {code});
}

} // namespace

// Merges two sources. Without a video format the selected variant is returned as it is. With one,
// codecs and range come from the format, while size, frame rate and peak bitrate come from the
// variant. A format without a variant still gives a result, so the codec row can be filled while
// the variant row is not.
std::optional<StreamPlayerStatsVariant> Snapshot::observedVideoVariant() const
{
    if (!videoFormat) {
        return variant;
    }
    Variant observed;
    if (variant) {
        observed.width = variant->width;
        observed.height = variant->height;
        observed.frameRate = variant->frameRate;
        observed.peakBitrate = variant->peakBitrate;
    }
    // Assigned even when the format's values are empty; the variant's declared codecs are not used
    // as a fallback.
    observed.videoCodecTypes = videoFormat->codecTypes;
    observed.videoRange = videoFormat->videoRange;
    return observed;
}

std::vector<std::string> Snapshot::observedAudioCodecs() const
{
    // A present format wins even if its codec list is empty, in which case the description reads
    // as not reported.
    return audioFormat ? audioFormat->codecTypes : audioCodecTypes;
}

std::string Snapshot::audioCodecDescription() const
{
    const std::vector<std::string> codes = Variant::codecTypes(observedAudioCodecs());
    if (codes.empty()) {
        return StreamPlayerStatsText::notReported();
    }
    std::vector<std::string> texts;
    for (const std::string& code : codes) {
        std::string name = audioCodecText(code, audioFormat.has_value());
        // Duplicates are removed by display text, not by code, and a linear search keeps the order
        // of first appearance.
        if (std::find(texts.begin(), texts.end(), name) == texts.end()) {
            texts.push_back(std::move(name)); // "mp4a" and "aacl" are both AAC
        }
    }
    std::string text;
    for (const std::string& name : texts) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

std::string Snapshot::audioRenderingDescription() const
{
    // Checked first because the rendering reported on this device does not show what an external
    // receiver plays.
    if (isExternalPlaybackActive || isExternalAudioRoute) {
        return LocalizedText::resolved("Receiver format unverified");
    }
    switch (audioRendering) {
    case AudioRendering::monoStereo:
        return LocalizedText::resolved("Mono / stereo (system reported)");
    case AudioRendering::surround:
        return LocalizedText::resolved("Surround (system reported)");
    case AudioRendering::spatialAudio:
        return LocalizedText::resolved("Spatial audio (system reported)");
    case AudioRendering::dolbyAudio:
        return LocalizedText::resolved("Dolby Audio (system reported)");
    case AudioRendering::dolbyAtmos:
        return LocalizedText::resolved("Dolby Atmos (system reported)");
    case AudioRendering::unknown:
        break;
    }
    // Reached only when the rendering is `unknown`; the route then decides how its absence is
    // explained.
    return unavailableAudioRenderingDescription();
}

std::string Snapshot::unavailableAudioRenderingDescription() const
{
    switch (audioRouteType) {
    case AudioRouteType::speaker:
    case AudioRouteType::receiver:
    case AudioRouteType::headphones:
    case AudioRouteType::bluetooth:
    case AudioRouteType::usb:
    case AudioRouteType::lineOut:
    case AudioRouteType::displayPort:
        return LocalizedText::resolved("Not available for this audio route");
    case AudioRouteType::hdmi:
        return LocalizedText::resolved("Not available for HDMI");
    // These routes get the general "not reported" text, not a statement that the route cannot
    // provide the value.
    case AudioRouteType::airplay:
    case AudioRouteType::car:
    case AudioRouteType::multiple:
    case AudioRouteType::other:
    case AudioRouteType::unknown:
        break;
    }
    return StreamPlayerStatsText::notReported();
}

std::string Snapshot::outputRouteDescription() const
{
    const std::optional<std::string> name = displayName(outputRoute);
    // External playback is shown even without a usable route name; otherwise a missing name means
    // the route is not reported.
    if (isExternalPlaybackActive) {
        return name ? LocalizedText::formatted("External playback \u00B7 %@", {*name})
                    : LocalizedText::resolved("External playback");
    }
    return orNotReported(name);
}

std::string Snapshot::playbackStateDescription() const
{
    switch (playbackState) {
    case PlaybackState::paused:
        return LocalizedText::resolved("Paused");
    case PlaybackState::waiting:
        return LocalizedText::resolved("Waiting");
    case PlaybackState::playing:
        return LocalizedText::resolved("Playing");
    case PlaybackState::unknown:
        break;
    }
    return StreamPlayerStatsText::notReported();
}

std::string Snapshot::bufferDescription(const std::optional<std::string>& text) const
{
    std::string base = text ? *text : StreamPlayerStatsText::notReported();
    // No trend and an `unknown` trend differ: the first adds nothing, the second adds "Trend not
    // reported". A trend is also added when the buffer length itself is missing.
    if (!bufferTrend) {
        return base;
    }
    const char* trend = "Trend not reported";
    switch (*bufferTrend) {
    case BufferTrend::filling:
        trend = "Filling";
        break;
    case BufferTrend::stable:
        trend = "Stable";
        break;
    case BufferTrend::draining:
        trend = "Draining";
        break;
    case BufferTrend::unknown:
        break;
    }
    // A text of "12.0 s" with a draining buffer becomes "12.0 s", the separator and the localized
    // "Draining".
    return base + std::string(StreamPlayerStatsText::separator) + LocalizedText::resolved(trend);
}

std::string Snapshot::description(ThermalState state)
{
    switch (state) {
    case ThermalState::nominal:
        return LocalizedText::resolved("Nominal");
    case ThermalState::fair:
        return LocalizedText::resolved("Fair");
    case ThermalState::serious:
        return LocalizedText::resolved("Serious");
    case ThermalState::critical:
        return LocalizedText::resolved("Critical");
    case ThermalState::unknown:
        break;
    }
    return StreamPlayerStatsText::notReported();
}

std::optional<std::string> Snapshot::displayName(const std::optional<std::string>& name)
{
    if (!name) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*name);
    // A name of nothing but whitespace counts as missing, so the rows show "not reported" instead
    // of an empty value.
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Fewer bytes than the limit cannot hold more characters than it.
    if (trimmed.size() <= displayNameLimit) {
        return std::string(trimmed);
    }
    // The size above counts bytes while this limit counts characters. A name of 100 two-byte
    // characters has 200 bytes and comes here, though it is within the limit of 120.
    return TextPatterns::characterPrefix(trimmed, displayNameLimit);
}

std::optional<std::string> Snapshot::counter(std::optional<std::int64_t> value, std::string_view locale)
{
    // Zero passes, so "no dropped frames" stays distinct from a count that was not reported; a
    // negative count is treated as missing.
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return NumberText::integerWithoutGrouping(*value, StreamPlayerStatsText::locale(locale));
}

std::vector<StreamPlayerStatsRow> Snapshot::primaryRows(std::string_view locale) const
{
    const std::string tag = StreamPlayerStatsText::locale(locale);
    const std::optional<Variant> observed = observedVideoVariant();
    const bool dolbyVisionStream = videoFormat && videoFormat->dolbyVision;

    std::optional<std::string> buffer;
    // The bounds are inclusive and reach one day: 86400 is shown, while 90000, a negative or a
    // non-finite value leaves the text empty and the row says not reported.
    if (bufferSeconds && std::isfinite(*bufferSeconds) && *bufferSeconds >= 0 && *bufferSeconds <= 86400) {
        buffer = LocalizedText::formatted("%@ s", {Variant::number(*bufferSeconds, 1, tag)});
    }

    std::vector<StreamPlayerStatsRow> rows;
    // Thirteen rows are always added, and the thermal and low power rows bring the total to 15 at
    // most.
    rows.reserve(15);
    rows.push_back(row("variant", "Selected variant", variant ? variant->summary(tag) : StreamPlayerStatsText::notReported()));
    rows.push_back(row("videoCodec", "Video codec",
                       observed ? observed->videoCodecDescription() : StreamPlayerStatsText::notReported()));
    // The Dolby Vision flag of the format overrides the range description, which would otherwise
    // come from the merged variant.
    rows.push_back(row("streamRange", "Stream range",
                       dolbyVisionStream ? LocalizedText::resolved("Dolby Vision (stream metadata)")
                       : observed        ? observed->streamRangeDescription()
                                         : StreamPlayerStatsText::notReported()));
    rows.push_back(row("presentationSize", "Presented size",
                       orNotReported(Variant::resolution(presentationSize.width, presentationSize.height, tag))));
    rows.push_back(row("audioTrack", "Audio track", orNotReported(displayName(audioTrackName))));
    rows.push_back(row("audioCodec", "Audio codec", audioCodecDescription()));
    rows.push_back(row("audioRendering", "Audio rendering", audioRenderingDescription()));
    rows.push_back(row("outputRoute", "Output route", outputRouteDescription()));
    rows.push_back(row("playbackState", "Playback", playbackStateDescription()));
    rows.push_back(row("buffer", "Buffer", bufferDescription(buffer)));
    rows.push_back(row("networkThroughput", "Network throughput", orNotReported(Variant::bitrate(observedBitrate, tag))));
    rows.push_back(row("droppedFrames", "Dropped frames", orNotReported(counter(droppedFrames, tag))));
    rows.push_back(row("stalls", "Stalls", orNotReported(counter(stalls, tag))));
    // These last two rows are left out when their value is absent, unlike the rows above, which
    // stay with a "not reported" text. A thermal state that is present but `unknown` still gets
    // its row.
    if (thermalState) {
        rows.push_back(row("thermalState", "Thermal state", description(*thermalState)));
    }
    if (lowPowerMode) {
        rows.push_back(row("lowPowerMode", "Low Power Mode", LocalizedText::resolved(*lowPowerMode ? "On" : "Off")));
    }
    return rows;
}

std::vector<StreamPlayerStatsRow> Snapshot::rows(std::string_view locale) const
{
    // `primaryRows` resolves this tag again, so `StreamPlayerStatsText::locale` has to accept its
    // own results.
    const std::string tag = StreamPlayerStatsText::locale(locale);
    std::vector<StreamPlayerStatsRow> all = primaryRows(tag);
    std::vector<StreamPlayerStatsRow> context = contextRows(tag);
    // The context rows are moved, not copied; `context` is not read afterwards.
    all.insert(all.end(), std::make_move_iterator(context.begin()), std::make_move_iterator(context.end()));
    return all;
}

} // namespace Vantrel
