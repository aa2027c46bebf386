/*
 * Classifies one reading of the player and computes how much media is buffered ahead. The context
 * policy picks a single explanation for a stall, two predicates decide whether a reading counts as
 * waiting or as fit for measuring the clock, and bufferedMedia() works on its arguments alone.
 */
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

StreamPlayerPlaybackStallContext StreamPlayerPlaybackStallContextPolicy::context(
    bool isSceneActive, bool intendsPlayback, bool isSeeking, bool isScrubbing, bool hasEstablishedPlayback,
    bool isPreparationInFlight, bool isAirPlayActive, bool isPictureInPictureActive, bool isExternalPlaybackActive,
    bool isRecoveryOrRebuildInFlight)
{
    using Context = StreamPlayerPlaybackStallContext;
    // The first match wins, so the order of the checks is the precedence: a seek during AirPlay
    // gives airPlay, and one in an inactive scene gives inactiveScene.
    if (isRecoveryOrRebuildInFlight) {
        return Context::recovery;
    }
    if (isAirPlayActive) {
        return Context::airPlay;
    }
    if (isPictureInPictureActive) {
        return Context::pictureInPicture;
    }
    if (isExternalPlaybackActive) {
        return Context::externalPlayback;
    }
    if (!isSceneActive) {
        return Context::inactiveScene;
    }
    if (isSeeking || isScrubbing) {
        return Context::seeking;
    }
    // Established playback still counts as startup while a preparation is in flight, whatever the
    // intent.
    if (hasEstablishedPlayback && !isPreparationInFlight) {
        return intendsPlayback ? Context::playing : Context::paused;
    }
    return Context::startup;
}

StreamPlayerPlaybackStallContext StreamPlayerDiagnosticSnapshot::context() const
{
    return StreamPlayerPlaybackStallContextPolicy::context(
        scene == Scene::active, intendsPlayback, isSeeking, isScrubbing, hasEstablishedPlayback, isPreparationInFlight,
        isAirPlayActive, isPictureInPictureActive, isExternalPlaybackActive, isRecoveryInFlight);
}

bool StreamPlayerDiagnosticSnapshot::isWaitingForPlayback() const
{
    // Established playback is not required, so a wait before the first start counts too.
    return scene == Scene::active && intendsPlayback && !isSeeking && !isScrubbing &&
           timeControlStatus == StreamPlayerPlaybackTimeControlStatus::waiting;
}

bool StreamPlayerDiagnosticSnapshot::permitsClockProgressMeasurement() const
{
    return scene == Scene::active && intendsPlayback && hasEstablishedPlayback &&
           timeControlStatus == StreamPlayerPlaybackTimeControlStatus::playing && playerStatus == Status::ready &&
           itemStatus == Status::ready && !isSeeking && !isScrubbing && !isPreparationInFlight && !isRecoveryInFlight &&
           !isAirPlayActive && !isPictureInPictureActive && !isExternalPlaybackActive;
}

StreamPlayerDiagnosticSnapshot::BufferedMedia
StreamPlayerDiagnosticSnapshot::bufferedMedia(std::optional<double> positionSeconds, const std::vector<Range>& ranges)
{
    std::vector<Range> valid;
    valid.reserve(ranges.size());
    for (const Range& range : ranges) {
        // The end is checked as well because two finite numbers can add up to infinity.
        if (std::isfinite(range.start) && range.start >= 0 && std::isfinite(range.duration) && range.duration >= 0 &&
            std::isfinite(range.start + range.duration)) {
            valid.push_back(range);
        }
    }
    std::stable_sort(valid.begin(), valid.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    BufferedMedia result;
    // Counts valid ranges wherever they lie, even behind the position or past a gap.
    result.rangeCount = std::min<std::int64_t>(static_cast<std::int64_t>(valid.size()), 999999);
    if (!positionSeconds || !std::isfinite(*positionSeconds) || *positionSeconds < 0) {
        return result;
    }
    double coveredEnd = *positionSeconds;
    for (const Range& range : valid) {
        // With position 10 and ranges 0 to 12, 12.03 to 17 and 20 to 25, the covered end moves to
        // 12, then 17, and the loop stops at 20, leaving 7 s ahead. The sort lets the first gap
        // end the search, as later ranges start no earlier.
        if (coveredEnd + 0.05 < range.start) {
            break;
        }
        // A range that ends earlier, such as one nested in its predecessor, must not pull the
        // covered end back.
        coveredEnd = std::max(coveredEnd, range.start + range.duration);
    }
    result.aheadSeconds = std::min(std::max(coveredEnd - *positionSeconds, 0.0), 86400.0);
    return result;
}

} // namespace Vantrel
