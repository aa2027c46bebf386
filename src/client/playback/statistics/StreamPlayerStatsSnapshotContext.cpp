// The context figures of a snapshot as playback diagnostics, back again, and their rows. The
// rows are read from the map, not from the fields, so the panel shows exactly what telemetry
// keeps and the admin console shows the same rows for a map it reads back.

#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include "client/text/LocalizedText.h"

#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

using Snapshot = StreamPlayerStatsSnapshot;
using Variant = StreamPlayerStatsVariant;
using Diagnostics = SessionTelemetryDiagnostics;
using Field = Diagnostics::Field;
using Value = Diagnostics::Value;

// Thirty days in seconds (30 × 86400). The limit is compared with the fields while they are still
// seconds, before they become milliseconds. A longer age or duration is left out of the map, not
// cut down to the limit.
constexpr double thirtyDays = 2592000;
constexpr double maximumRequestAge = 120;
// Bounds two different things in `contextDiagnostics`: the media length of the segment and the
// time its download took.
constexpr double maximumSegmentSeconds = 3600;

/// Writes the context keys into a plain map; the diagnostics map cleans it once at the end.
class Writer {
public:
    // Public so that `contextDiagnostics` can move the finished map out of the writer.
    Diagnostics::Values values;

    void category(Field field, std::string_view text) { values.insert_or_assign(field, Value::category(std::string(text))); }
    // An absent value writes no key, so a reader can tell "not known" from a known false.
    void flag(Field field, std::optional<bool> value)
    {
        if (value) {
            values.insert_or_assign(field, Value::bool_(*value));
        }
    }
    // Passes zero and negative numbers through. The quality limits need the zero, which
    // `qualityLimits` shows as automatic, and error codes may be below zero.
    void number(Field field, std::optional<double> value)
    {
        if (value) {
            values.insert_or_assign(field, Value::number(*value));
        }
    }
    // For sizes and bitrates of a variant, where zero carries no information. NaN also fails the
    // comparison and writes nothing.
    void positive(Field field, std::optional<double> value)
    {
        if (value && *value > 0) {
            values.insert_or_assign(field, Value::number(*value));
        }
    }
    /// Whole milliseconds, halves away from zero, of seconds that are finite and within
    /// [0, maximum].
    void milliseconds(Field field, std::optional<double> seconds, double maximum)
    {
        // The finite check comes first, so NaN and infinity never reach the rounding. For example
        // 0.0625 s is 62.5 ms and is stored as 63, while -1 s or a value above the maximum leaves
        // the key unset.
        if (seconds && std::isfinite(*seconds) && *seconds >= 0 && *seconds <= maximum) {
            values.insert_or_assign(field, Value::number(std::round(*seconds * 1000)));
        }
    }
    // Lets a dependent key be written only when the key it belongs to passed its own range check.
    bool has(Field field) const { return values.contains(field); }
};

/// Typed reads of a diagnostics map.
class Reader {
public:
    explicit Reader(const Diagnostics& diagnostics) : values_(diagnostics.values()) {}

    // None both when the key is missing and when it holds another kind of value, so callers need
    // no separate type check.
    std::optional<double> number(Field field) const
    {
        const Value* value = find(field);
        const auto* number = value ? value->asNumber() : nullptr;
        return number ? std::optional(number->value) : std::nullopt;
    }
    std::optional<std::string> category(Field field) const
    {
        const Value* value = find(field);
        const auto* category = value ? value->asCategory() : nullptr;
        return category ? std::optional(category->value) : std::nullopt;
    }
    std::optional<bool> boolean(Field field) const
    {
        const Value* value = find(field);
        const auto* flag = value ? value->asBool() : nullptr;
        return flag ? std::optional(flag->value) : std::nullopt;
    }
    // True for a value of any kind, unlike the typed reads above.
    bool has(Field field) const { return find(field) != nullptr; }
    // Goes from the stored text to the enum, the reverse of the `rawValue` calls in
    // `contextDiagnostics`. The enum type has to be named by the caller because nothing in the
    // arguments tells it.
    template <class E>
    std::optional<E> raw(Field field) const
    {
        const auto text = category(field);
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }
    // Undoes `Writer::milliseconds` apart from the rounding: 1.2344 s is stored as 1234 and comes
    // back as 1.234.
    std::optional<double> seconds(Field field) const
    {
        const auto milliseconds = number(field);
        return milliseconds ? std::optional(*milliseconds / 1000) : std::nullopt;
    }
    /// A variant of the three numbers, none when none is a number.
    std::optional<Variant> variant(Field width, Field height, Field bitrate) const
    {
        Variant result;
        result.width = number(width);
        result.height = number(height);
        result.peakBitrate = number(bitrate);
        // One number is enough to keep the variant, so a switch known only by its bitrate survives
        // with width and height absent.
        if (!result.width && !result.height && !result.peakBitrate) {
            return std::nullopt;
        }
        return result;
    }

private:
    // The pointer leads into the map itself and is valid only as long as the map is. Null means
    // the key is missing.
    const Value* find(Field field) const
    {
        const auto found = values_.find(field);
        return found == values_.end() ? nullptr : &found->second;
    }

    // A reference, not a copy: the diagnostics given to the constructor must outlive the reader.
    // `contextRows` therefore keeps its map in a local declared before the reader.
    const Diagnostics::Values& values_;
};

std::string localized(const char* key) { return LocalizedText::resolved(key); }

} // namespace

// Gathers the keys in a plain map and builds the diagnostics from it in one step at the end. A
// field that is absent or out of range simply has no key. `applyContextDiagnostics` reads the same
// keys back, so a key added or renamed here has to be changed there as well, and in `contextRows`
// if it is shown.
Diagnostics Snapshot::contextDiagnostics() const
{
    Writer write;
    if (deviceNetworkInterface) {
        write.category(Field::deviceNetworkInterface, rawValue(*deviceNetworkInterface));
    }
    // Points at the observation inside the optional to avoid a copy. The null case is tested first
    // in the condition below, before any member is read.
    const StreamPlayerSegmentObservation* segment = segmentObservation ? &*segmentObservation : nullptr;
    // The segment keys are written as a group or not at all. Both upper limits are inclusive: an
    // age of exactly 120 s passes and 120.5 s does not, and a segment of 3600 s passes while one
    // of 0 s does not. If the group fails, the request age is missing too, and `contextRows` then
    // shows neither the media network row nor the segment row.
    const bool segmentGroup = segment && mediaRequestAgeSeconds && std::isfinite(*mediaRequestAgeSeconds) &&
                              *mediaRequestAgeSeconds >= 0 && *mediaRequestAgeSeconds <= maximumRequestAge &&
                              std::isfinite(segment->segmentDuration) && segment->segmentDuration > 0 &&
                              segment->segmentDuration <= maximumSegmentSeconds;
    if (segmentGroup) {
        write.category(Field::segmentMediaKind, rawValue(segment->mediaKind));
        write.flag(Field::mediaRequestFromCache, segment->isFromCache);
        // A cached answer did not come over the network now in use, so its network flags and
        // protocol are left out. The cache flag itself is written in both cases.
        if (!segment->isFromCache) {
            write.flag(Field::mediaNetworkCellular, segment->isCellular);
            write.flag(Field::mediaNetworkExpensive, segment->isExpensive);
            write.flag(Field::mediaNetworkConstrained, segment->isConstrained);
            if (segment->networkProtocol) {
                write.category(Field::mediaNetworkProtocol, rawValue(*segment->networkProtocol));
            }
        }
        // Rounded directly instead of through `milliseconds`, because the group condition has
        // already checked both ranges. A segment shorter than half a millisecond becomes 0 here,
        // and `applyContextDiagnostics` builds no observation from a zero duration.
        write.number(Field::mediaRequestAgeMilliseconds, std::round(*mediaRequestAgeSeconds * 1000));
        write.number(Field::segmentDurationMilliseconds, std::round(segment->segmentDuration * 1000));
        // The three network flags are optionals, so this asks whether each is known, not whether
        // it is true. A request known to be not cellular, not expensive and not constrained still
        // gets its download time; one with a single unknown flag does not.
        if (!segment->isFromCache && segment->isCellular && segment->isExpensive && segment->isConstrained) {
            write.milliseconds(Field::segmentDownloadMilliseconds, segment->requestDuration, maximumSegmentSeconds);
        }
        // The ratio has no meaning without the download time, so it follows that key. It stays out
        // for a cached segment, for an unknown flag and for a download time outside the range.
        if (write.has(Field::segmentDownloadMilliseconds)) {
            write.number(Field::segmentDownloadRatio, segment->downloadDurationRatio);
        }
    }
    // `number` and not `positive`, because a limit of zero must reach the map: `qualityLimits`
    // tells zero (automatic) from absent (nothing known).
    write.number(Field::preferredMaximumWidth, preferredMaximumWidth);
    write.number(Field::preferredMaximumHeight, preferredMaximumHeight);
    write.number(Field::preferredPeakBitrate, preferredPeakBitrate);
    write.number(Field::preferredMaximumWidthExpensive, preferredMaximumWidthExpensive);
    write.number(Field::preferredMaximumHeightExpensive, preferredMaximumHeightExpensive);
    write.number(Field::preferredPeakBitrateExpensive, preferredPeakBitrateExpensive);
    // A side whose numbers are all absent or not above zero leaves no key at all. `contextRows`
    // still shows the switch, since it tests the fields for its presence.
    if (lastVariantSwitchFrom) {
        write.positive(Field::lastVariantSwitchFromWidth, lastVariantSwitchFrom->width);
        write.positive(Field::lastVariantSwitchFromHeight, lastVariantSwitchFrom->height);
        write.positive(Field::lastVariantSwitchFromBitrate, lastVariantSwitchFrom->peakBitrate);
    }
    if (lastVariantSwitchTo) {
        write.positive(Field::lastVariantSwitchToWidth, lastVariantSwitchTo->width);
        write.positive(Field::lastVariantSwitchToHeight, lastVariantSwitchTo->height);
        write.positive(Field::lastVariantSwitchToBitrate, lastVariantSwitchTo->peakBitrate);
    }
    write.milliseconds(Field::lastVariantSwitchAgeMilliseconds, lastVariantSwitchAgeSeconds, thirtyDays);
    if (bufferTrend) {
        write.category(Field::bufferTrend, rawValue(*bufferTrend));
    }
    if (waitingReason) {
        write.category(Field::waitingReason, rawValue(*waitingReason));
    }
    write.milliseconds(Field::waitingDurationMilliseconds, waitingDurationSeconds, thirtyDays);
    if (playbackSource) {
        write.category(Field::playbackSource, rawValue(*playbackSource));
    }
    write.milliseconds(Field::startupReadyMilliseconds, startupReadySeconds, thirtyDays);
    write.milliseconds(Field::startupFirstFrameMilliseconds, startupFirstFrameSeconds, thirtyDays);
    // The timing says how the first frame time is to be read, so it goes with that time only. When
    // the time is known and the timing is not, "unknown" is written, and the row then reads "Not
    // reported" instead of giving a figure of unclear meaning.
    if (write.has(Field::startupFirstFrameMilliseconds)) {
        write.category(Field::startupFirstFrameTiming,
                       rawValue(startupFirstFrameTiming.value_or(FirstFrameTiming::unknown)));
    }
    write.milliseconds(Field::totalStallDurationMilliseconds, totalStallDurationSeconds, thirtyDays);
    if (lastPlaybackErrorDomain) {
        write.category(Field::lastPlaybackErrorDomain, *lastPlaybackErrorDomain);
    }
    if (lastPlaybackErrorCode) {
        // Numbers of the map are doubles, which hold whole numbers exactly up to 2^53.
        // `applyContextDiagnostics` turns the code back into an integer.
        write.number(Field::lastPlaybackErrorCode, static_cast<double>(*lastPlaybackErrorCode));
    }
    write.milliseconds(Field::lastPlaybackErrorAgeMilliseconds, lastPlaybackErrorAgeSeconds, thirtyDays);
    if (lastRecoveryResult) {
        write.category(Field::lastRecoveryResult, rawValue(*lastRecoveryResult));
    }
    write.milliseconds(Field::lastRecoveryAgeMilliseconds, lastRecoveryAgeSeconds, thirtyDays);
    // The writer's map is moved out, so nothing may be written through it after this.
    return Diagnostics(std::move(write.values));
}

// Assigns each context field even when the map lacks it, so applying a second map leaves nothing
// over from the first. Ages and durations are turned from milliseconds back into the seconds the
// fields hold.
void Snapshot::applyContextDiagnostics(const Diagnostics& diagnostics)
{
    const Reader read(diagnostics);
    deviceNetworkInterface = read.raw<StreamPlayerNetworkContext>(Field::deviceNetworkInterface);
    // Still in milliseconds at this point; it is divided by 1000 after the segment is rebuilt.
    mediaRequestAgeSeconds = read.number(Field::mediaRequestAgeMilliseconds);

    // Cleared first, because the block below sets it only when the map has enough for an
    // observation.
    segmentObservation.reset();
    const auto kind = read.raw<StreamPlayerSegmentObservation::MediaKind>(Field::segmentMediaKind);
    const auto segmentMilliseconds = read.number(Field::segmentDurationMilliseconds);
    const auto fromCache = read.boolean(Field::mediaRequestFromCache);
    // Kind, positive duration, cache flag and request age are all required, matching what
    // `contextDiagnostics` writes together. `fromCache` is an optional here, so a stored false
    // counts as present. With one of them missing there is no observation, although the request
    // age may still be set.
    if (kind && segmentMilliseconds && *segmentMilliseconds > 0 && fromCache &&
        read.number(Field::mediaRequestAgeMilliseconds)) {
        StreamPlayerSegmentObservation segment;
        // The map carries no completion time: the rebuilt observation is dated 1 January 2001.
        segment.completedAt = StreamPlayerSegmentObservation::Date(std::chrono::seconds(978307200));
        segment.mediaKind = *kind;
        segment.segmentDuration = *segmentMilliseconds / 1000;
        segment.isFromCache = *fromCache;
        // Left absent when the map has no such key, as for a cached segment. The rebuilt
        // observation thus keeps "not known" apart from false.
        segment.isCellular = read.boolean(Field::mediaNetworkCellular);
        segment.isExpensive = read.boolean(Field::mediaNetworkExpensive);
        segment.isConstrained = read.boolean(Field::mediaNetworkConstrained);
        const auto download = read.number(Field::segmentDownloadMilliseconds);
        // The same condition under which the writer stores a download time. Here `*fromCache` is
        // the stored value, while the three flags are again tested for presence. The ratio is
        // taken over only together with the download time.
        if (!*fromCache && segment.isCellular && segment.isExpensive && segment.isConstrained && download) {
            segment.requestDuration = *download / 1000;
            segment.downloadDurationRatio = read.number(Field::segmentDownloadRatio);
        }
        segment.networkProtocol = read.raw<StreamPlayerSegmentObservation::NetworkProtocol>(Field::mediaNetworkProtocol);
        segmentObservation = std::move(segment);
    }
    // Completes the conversion begun above: 4200 in the map becomes 4.2 s. It must run exactly
    // once.
    if (mediaRequestAgeSeconds) {
        *mediaRequestAgeSeconds /= 1000;
    }

    // The limits need no conversion, as they are stored in the units of their fields. A stored
    // zero stays zero and is not turned into an absent value.
    preferredMaximumWidth = read.number(Field::preferredMaximumWidth);
    preferredMaximumHeight = read.number(Field::preferredMaximumHeight);
    preferredPeakBitrate = read.number(Field::preferredPeakBitrate);
    preferredMaximumWidthExpensive = read.number(Field::preferredMaximumWidthExpensive);
    preferredMaximumHeightExpensive = read.number(Field::preferredMaximumHeightExpensive);
    preferredPeakBitrateExpensive = read.number(Field::preferredPeakBitrateExpensive);
    // Zero and negative numbers were not written, so a variant may come back with fewer numbers
    // than it had, or as none if it had no positive one.
    lastVariantSwitchFrom = read.variant(Field::lastVariantSwitchFromWidth, Field::lastVariantSwitchFromHeight,
                                         Field::lastVariantSwitchFromBitrate);
    lastVariantSwitchTo = read.variant(Field::lastVariantSwitchToWidth, Field::lastVariantSwitchToHeight,
                                       Field::lastVariantSwitchToBitrate);
    lastVariantSwitchAgeSeconds = read.seconds(Field::lastVariantSwitchAgeMilliseconds);
    bufferTrend = read.raw<BufferTrend>(Field::bufferTrend);
    waitingReason = read.raw<StreamPlayerPlaybackWaitingReason>(Field::waitingReason);
    waitingDurationSeconds = read.seconds(Field::waitingDurationMilliseconds);
    playbackSource = read.raw<PlaybackSource>(Field::playbackSource);
    startupReadySeconds = read.seconds(Field::startupReadyMilliseconds);
    startupFirstFrameSeconds = read.seconds(Field::startupFirstFrameMilliseconds);
    startupFirstFrameTiming = read.raw<FirstFrameTiming>(Field::startupFirstFrameTiming);
    totalStallDurationSeconds = read.seconds(Field::totalStallDurationMilliseconds);
    lastPlaybackErrorDomain = read.category(Field::lastPlaybackErrorDomain);
    // Cleared first so that a missing or unusable number does not leave the earlier code in place.
    lastPlaybackErrorCode.reset();
    // Converting a double outside the integer's range is undefined behaviour, so the range is
    // checked before the cast. The lower bound -2^63 is itself a valid 64-bit value and is
    // included; 2^63 is one more than the largest and is excluded.
    if (const auto code = read.number(Field::lastPlaybackErrorCode);
        code && std::isfinite(*code) && *code >= -9223372036854775808.0 && *code < 9223372036854775808.0) {
        lastPlaybackErrorCode = static_cast<std::int64_t>(*code); // the fraction cut toward zero
    }
    lastPlaybackErrorAgeSeconds = read.seconds(Field::lastPlaybackErrorAgeMilliseconds);
    lastRecoveryResult = read.raw<RecoveryResult>(Field::lastRecoveryResult);
    lastRecoveryAgeSeconds = read.seconds(Field::lastRecoveryAgeMilliseconds);
}

// Takes milliseconds, as stored in the map, while the snapshot's fields hold seconds; passing a
// field directly would give a figure a thousand times too small.
std::optional<std::string> Snapshot::duration(std::optional<double> milliseconds, std::string_view locale)
{
    if (!milliseconds) {
        return std::nullopt;
    }
    // The unit is chosen from the unrounded value, so 999.6 is still shown in milliseconds and
    // 1000 is the first value shown in seconds.
    if (*milliseconds < 1000) {
        return LocalizedText::formatted("%@ ms", {Variant::number(*milliseconds, 0, locale)});
    }
    return LocalizedText::formatted("%@ s", {Variant::number(*milliseconds / 1000, 1, locale)});
}

// Wraps the finished duration in a second localized text, so a translation can put its word for
// "ago" before or after the figure. An absent value stays absent, and callers then leave the part
// out.
std::optional<std::string> Snapshot::age(std::optional<double> milliseconds, std::string_view locale)
{
    const auto text = duration(milliseconds, locale);
    return text ? std::optional(LocalizedText::formatted("%@ ago", {*text})) : std::nullopt;
}

// Size first, then bitrate. A missing half is dropped without a mark, and "Not reported" appears
// only when neither can be shown. The result is never empty, which the switch row relies on for
// both sides of its arrow.
std::string Snapshot::quality(std::optional<double> width, std::optional<double> height,
                              std::optional<double> bitrate, std::string_view locale)
{
    std::vector<std::string> parts;
    if (auto size = Variant::resolution(width, height, locale)) {
        parts.push_back(std::move(*size));
    }
    if (auto rate = Variant::bitrate(bitrate, locale)) {
        parts.push_back(std::move(*rate));
    }
    return parts.empty() ? StreamPlayerStatsText::notReported() : StreamPlayerStatsText::joined(parts);
}

std::optional<std::string> Snapshot::qualityLimits(std::optional<double> width, std::optional<double> height,
                                                   std::optional<double> bitrate, std::string_view locale)
{
    // Nothing known means no row at all, in contrast to three zeros, which give the row
    // "Automatic".
    if (!width && !height && !bitrate) {
        return std::nullopt;
    }
    // An empty optional does not equal 0.0, so an absent limit is not taken for an automatic one.
    // Three zeros give "Automatic"; zero width and height with a bitrate of 5000000 give
    // "Automatic resolution" followed by the bitrate.
    if (width == 0.0 && height == 0.0 && bitrate == 0.0) {
        return localized("Automatic");
    }
    std::vector<std::string> parts;
    if (width == 0.0 && height == 0.0) {
        parts.push_back(localized("Automatic resolution"));
    } else if (auto size = Variant::resolution(width, height, locale)) {
        parts.push_back(std::move(*size));
    } else {
        // Reached when the two sides give no common size text. Each side of at least one pixel is
        // then shown by itself, so a side that is absent or zero adds nothing.
        if (width && *width >= 1) {
            parts.push_back(LocalizedText::formatted("%@ px wide", {Variant::number(*width, 0, locale)}));
        }
        if (height && *height >= 1) {
            parts.push_back(LocalizedText::formatted("%@ px high", {Variant::number(*height, 0, locale)}));
        }
    }
    // An absent bitrate is not equal to zero and goes to the second branch, where it adds a part
    // only if `bitrate` returns a text.
    if (bitrate == 0.0) {
        parts.push_back(localized("Automatic bitrate"));
    } else if (auto rate = Variant::bitrate(bitrate, locale)) {
        parts.push_back(std::move(*rate));
    }
    // At least one limit was present, but none gave a text: the row stays, with "Not reported".
    return parts.empty() ? StreamPlayerStatsText::notReported() : StreamPlayerStatsText::joined(parts);
}

// Builds the map first and then adds the rows in a fixed order, skipping a row whose keys are
// missing. The texts compared below are the raw values stored by `contextDiagnostics`, so a
// changed raw value would quietly fall into the last, general case of its row.
std::vector<StreamPlayerStatsRow> Snapshot::contextRows(std::string_view locale) const
{
    // Resolved once, so the numbers of all rows are formatted for the same locale.
    const std::string tag = StreamPlayerStatsText::locale(locale);
    const Diagnostics diagnostics = contextDiagnostics();
    const Reader read(diagnostics);
    std::vector<StreamPlayerStatsRow> rows;
    // The label is a key and is localized here; the value has to arrive as finished text.
    const auto add = [&rows](const char* id, const char* label, std::string value) {
        rows.push_back({id, localized(label), std::move(value)});
    };
    const auto durationOf = [&](Field field) { return duration(read.number(field), tag); };
    const auto ageOf = [&](Field field) { return age(read.number(field), tag); };
    // An unknown flag becomes a dash so that it cannot be read as "No". `usesOnOff` picks the pair
    // of words: "On" and "Off" for Low Data Mode, "Yes" and "No" for the other two.
    const auto flag = [&](Field field, bool usesOnOff) -> std::string {
        const auto value = read.boolean(field);
        if (!value) {
            return "\u2014";
        }
        return localized(usesOnOff ? (*value ? "On" : "Off") : (*value ? "Yes" : "No"));
    };

    // A stored "unknown" still makes a row, reading "Not reported"; only a missing key leaves the
    // row out.
    if (const auto source = read.category(Field::playbackSource)) {
        add("playbackSource", "Playback source",
            *source == "streaming"  ? localized("Streaming")
            : *source == "download" ? localized("Local file")
                                    : StreamPlayerStatsText::notReported());
    }
    if (const auto network = read.category(Field::deviceNetworkInterface)) {
        // Stays as it is for "unknown" and for a text not listed below. The names Wi-Fi and
        // Ethernet are not localized.
        std::string value = StreamPlayerStatsText::notReported();
        if (*network == "wifi") {
            value = "Wi-Fi";
        } else if (*network == "ethernet") {
            value = "Ethernet";
        } else if (*network == "cellular") {
            value = localized("Cellular");
        } else if (*network == "multiple") {
            value = localized("Multiple interfaces");
        } else if (*network == "other") {
            value = localized("Other interface");
        }
        add("deviceNetworkInterface", "Device network", std::move(value));
    }
    // The request age stands for the whole segment group, since the writer stores it only with the
    // rest. Both rows, the network and the segment, are added together or not at all.
    if (read.number(Field::mediaRequestAgeMilliseconds)) {
        // Comparing the optional with true keeps an absent flag out of the cached case.
        if (read.boolean(Field::mediaRequestFromCache) == true) {
            // `has` looks at presence, so a flag stored as false counts as known. With only
            // cellular known and false, the last branch runs and shows "No" for it and a dash for
            // the other two.
            add("mediaNetwork", "Last media network", localized("Cached; no current network measurement"));
        } else if (!read.has(Field::mediaNetworkCellular) && !read.has(Field::mediaNetworkExpensive) &&
                   !read.has(Field::mediaNetworkConstrained)) {
            add("mediaNetwork", "Last media network", StreamPlayerStatsText::notReported());
        } else {
            add("mediaNetwork", "Last media network",
                LocalizedText::formatted("Cellular %@ \u00B7 Metered %@ \u00B7 Low Data Mode %@",
                                         {flag(Field::mediaNetworkCellular, false),
                                          flag(Field::mediaNetworkExpensive, false),
                                          flag(Field::mediaNetworkConstrained, true)}));
        }
        std::vector<std::string> parts;
        // This part is kept even without a download time, as for a cached segment, so that the
        // media length after it is not mistaken for the download. A full row might carry, in this
        // order, 850 ms, the media length, the ratio, HTTP/2 and the age of the request.
        parts.push_back(durationOf(Field::segmentDownloadMilliseconds).value_or(StreamPlayerStatsText::notReported()));
        if (const auto media = durationOf(Field::segmentDurationMilliseconds)) {
            parts.push_back(LocalizedText::formatted("%@ media", {*media}));
        }
        if (const auto ratio = read.number(Field::segmentDownloadRatio)) {
            parts.push_back(Variant::number(*ratio, 2, tag) + "\u00D7");
        }
        if (const auto protocol = read.category(Field::mediaNetworkProtocol)) {
            parts.push_back(*protocol == "http_1_1" ? "HTTP/1.1"
                            : *protocol == "http_2" ? "HTTP/2"
                            : *protocol == "http_3" ? "HTTP/3"
                                                    : localized("Other protocol"));
        }
        if (auto requestAge = ageOf(Field::mediaRequestAgeMilliseconds)) {
            parts.push_back(std::move(*requestAge));
        }
        add("segmentTiming", "Last segment download", StreamPlayerStatsText::joined(parts));
    }
    // Three stored zeros give a row reading "Automatic"; with no limit in the map there is no row.
    if (auto limits = qualityLimits(read.number(Field::preferredMaximumWidth), read.number(Field::preferredMaximumHeight),
                                    read.number(Field::preferredPeakBitrate), tag)) {
        add("qualityLimits", "App quality limits", std::move(*limits));
    }
    if (auto limits = qualityLimits(read.number(Field::preferredMaximumWidthExpensive),
                                    read.number(Field::preferredMaximumHeightExpensive),
                                    read.number(Field::preferredPeakBitrateExpensive), tag)) {
        add("qualityLimitsExpensive", "Metered network limits", std::move(*limits));
    }
    // Tests the fields and not the map: a switch whose numbers were all dropped as not positive
    // has no keys, yet it did happen. It is shown with "Not reported" on either side.
    if (lastVariantSwitchFrom || lastVariantSwitchTo) {
        // Both qualities and the arrow form a single part, so the separator of `joined` stands
        // only between the switch and its age.
        std::vector<std::string> parts{
            quality(read.number(Field::lastVariantSwitchFromWidth), read.number(Field::lastVariantSwitchFromHeight),
                    read.number(Field::lastVariantSwitchFromBitrate), tag) +
            " \u2192 " +
            quality(read.number(Field::lastVariantSwitchToWidth), read.number(Field::lastVariantSwitchToHeight),
                    read.number(Field::lastVariantSwitchToBitrate), tag)};
        if (auto switchAge = ageOf(Field::lastVariantSwitchAgeMilliseconds)) {
            parts.push_back(std::move(*switchAge));
        }
        add("lastVariantSwitch", "Last quality switch", StreamPlayerStatsText::joined(parts));
    }
    if (const auto reason = read.category(Field::waitingReason)) {
        std::vector<std::string> parts{*reason == "none"         ? localized("Not waiting")
                                       : *reason == "evaluating" ? localized("Evaluating buffering")
                                       : *reason == "minimize"   ? localized("Reducing stalls")
                                       : *reason == "no_item"    ? localized("No player item")
                                                                 : localized("Other wait reason")};
        // A player that is not waiting shows no waiting time, even if the map carries one.
        if (*reason != "none") {
            if (auto waited = durationOf(Field::waitingDurationMilliseconds)) {
                parts.push_back(std::move(*waited));
            }
        }
        add("waitingReason", "Wait reason", StreamPlayerStatsText::joined(parts));
    }
    if (auto ready = durationOf(Field::startupReadyMilliseconds)) {
        add("startupReady", "Player startup", std::move(*ready));
    }
    if (auto firstFrame = durationOf(Field::startupFirstFrameMilliseconds)) {
        const auto timing = read.category(Field::startupFirstFrameTiming);
        // When the frame was already there at the time of looking, the measured time is only an
        // upper bound and gets the "≤" sign. An observed moment is shown plainly. With an unknown
        // or absent timing the figure is withheld, though the row remains.
        add("startupFirstFrame", "First frame ready",
            timing == "already_ready"    ? "\u2264 " + *firstFrame
            : timing == "observed_ready" ? std::move(*firstFrame)
                                         : StreamPlayerStatsText::notReported());
    }
    // A stored total of zero still gives a row, which tells "no stall time" from "not measured".
    if (auto stalled = durationOf(Field::totalStallDurationMilliseconds)) {
        add("observedStallTime", "Observed stall time", std::move(*stalled));
    }
    const auto domain = read.category(Field::lastPlaybackErrorDomain);
    const auto code = read.number(Field::lastPlaybackErrorCode);
    // Either half is enough for a row: an error may be known by its code alone or its domain
    // alone.
    if (domain || code) {
        std::string first;
        if (domain) {
            // The names of frameworks and protocols are fixed and not localized; only the general
            // case is.
            first = *domain == "avfoundation" ? "AVFoundation"
                    : *domain == "coremedia"  ? "Core Media"
                    : *domain == "http"       ? "HTTP"
                    : *domain == "osstatus"   ? "OSStatus"
                    : *domain == "posix"      ? "POSIX"
                    : *domain == "url"        ? "URL"
                                              : localized("Other error domain");
        }
        // The space is added only after a domain: "url" with -1001 gives "URL -1001", and the code
        // alone gives "-1001". `std::to_string` adds no grouping separators, so the code stays
        // easy to look up.
        if (code) {
            // The map keeps the code a whole number of 32 bits.
            first += (first.empty() ? "" : " ") + std::to_string(static_cast<std::int64_t>(*code));
        }
        std::vector<std::string> parts{std::move(first)};
        if (auto errorAge = ageOf(Field::lastPlaybackErrorAgeMilliseconds)) {
            parts.push_back(std::move(*errorAge));
        }
        add("lastPlaybackError", "Last playback error", StreamPlayerStatsText::joined(parts));
    }
    // "unknown" and a text not listed here both end in "Not reported". The age is added for each
    // result, a recovery still pending included.
    if (const auto result = read.category(Field::lastRecoveryResult)) {
        std::vector<std::string> parts{*result == "pending"       ? localized("Recovering")
                                       : *result == "succeeded"   ? localized("Recovered")
                                       : *result == "failed"      ? localized("Failed")
                                       : *result == "cancelled"   ? localized("Cancelled")
                                       : *result == "unavailable" ? localized("Unavailable")
                                                                  : StreamPlayerStatsText::notReported()};
        if (auto recoveryAge = ageOf(Field::lastRecoveryAgeMilliseconds)) {
            parts.push_back(std::move(*recoveryAge));
        }
        add("lastRecovery", "Last recovery", StreamPlayerStatsText::joined(parts));
    }
    return rows;
}

} // namespace Vantrel
