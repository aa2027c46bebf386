/*
 * Formats a playback sample's position and duration as text rows and completes its optional
 * statistics snapshot. Both methods leave the sample unchanged.
 */
#include "client/playback/MacPlaybackStatistics.h"

#include "client/text/LocalizedText.h"

#include <cmath>
#include <cstdio>

namespace Vantrel {

namespace {

constexpr double thirtyDays = 2592000;

std::string timeText(double seconds, bool allowsZero)
{
    // Finiteness and the upper limit are checked before the cast below, which is undefined for
    // values out of range.
    if (!std::isfinite(seconds) || seconds > thirtyDays || (allowsZero ? seconds < 0 : seconds <= 0)) {
        return LocalizedText::resolved("Not reported");
    }
    const auto whole = static_cast<long long>(seconds); // whole seconds, as the clock shows them
    char text[32];
    // For example 3725.9 seconds is cut to 3725 and shown as 1:02:05; hours are not wrapped into
    // days.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

} // namespace

std::vector<StreamPlayerStatsRow> MacPlaybackStatistics::timingRows() const
{
    return {{"position", LocalizedText::resolved("Playback position"), timeText(elapsed, true)},
            {"duration", LocalizedText::resolved("Duration"), timeText(duration, false)}};
}

StreamPlayerStatsSnapshot MacPlaybackStatistics::snapshot(bool isLocal) const
{
    StreamPlayerStatsSnapshot result = details.value_or(StreamPlayerStatsSnapshot{});
    // A source already reported in the details wins over isLocal.
    if (!result.playbackSource) {
        result.playbackSource =
            isLocal ? StreamPlayerStatsSnapshot::PlaybackSource::download : StreamPlayerStatsSnapshot::PlaybackSource::streaming;
    }
    result.isExternalPlaybackActive = isExternalPlayback;
    return result;
}

} // namespace Vantrel
