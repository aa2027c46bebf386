#include "client/playback/StreamPlayerRecovery.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

std::optional<StreamPlayerRecoveryCheckpoint>
StreamPlayerRecoveryCheckpointPolicy::initialCheckpoint(std::string streamIdentifier,
                                                        std::optional<std::int64_t> initialResumeMinute,
                                                        bool supportsSeeking)
{
    if (!supportsSeeking || !initialResumeMinute || *initialResumeMinute < 0) {
        return std::nullopt;
    }
    const double seconds = static_cast<double>(*initialResumeMinute) * 60.0;
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    return StreamPlayerRecoveryCheckpoint{std::move(streamIdentifier), seconds};
}

namespace {

bool isValidPlaybackTime(double seconds) { return std::isfinite(seconds) && seconds >= 0; }

} // namespace

std::optional<StreamPlayerRecoveryCheckpoint>
StreamPlayerRecoveryCheckpointPolicy::updating(const std::optional<StreamPlayerRecoveryCheckpoint>& current,
                                               const std::string& streamIdentifier, double timeSeconds,
                                               bool supportsSeeking, bool isAuthoritative)
{
    if (!supportsSeeking) {
        return std::nullopt;
    }
    std::optional<StreamPlayerRecoveryCheckpoint> counted;
    if (current && current->streamIdentifier == streamIdentifier && isValidPlaybackTime(current->timeSeconds)) {
        counted = current;
    }
    if (!isValidPlaybackTime(timeSeconds)) {
        return counted;
    }
    if (isAuthoritative || timeSeconds != 0) {
        return StreamPlayerRecoveryCheckpoint{streamIdentifier, timeSeconds};
    }
    if (counted && counted->timeSeconds > 0) {
        return counted;
    }
    return StreamPlayerRecoveryCheckpoint{streamIdentifier, 0};
}

std::optional<double> StreamPlayerRecoveryCheckpointPolicy::resumeTimeSeconds(const ResumeInputs& in)
{
    if (!in.supportsSeeking) {
        return std::nullopt;
    }
    const auto valid = [](const std::optional<double>& value) { return value && isValidPlaybackTime(*value); };
    if (valid(in.pendingSeekTimeSeconds)) {
        return in.pendingSeekTimeSeconds;
    }
    std::optional<double> checkpointTime;
    if (in.checkpoint && in.checkpoint->streamIdentifier == in.streamIdentifier &&
        isValidPlaybackTime(in.checkpoint->timeSeconds)) {
        checkpointTime = in.checkpoint->timeSeconds;
    }
    if (checkpointTime && *checkpointTime == 0) {
        return 0.0;
    }
    bool anyValid = checkpointTime.has_value();
    double best = checkpointTime.value_or(0);
    for (const auto& candidate :
         {in.displayedTimeSeconds, in.playerTimeIsReliable ? in.playerTimeSeconds : std::optional<double>()}) {
        if (valid(candidate)) {
            anyValid = true;
            best = std::max(best, *candidate);
        }
    }
    if (best > 0) {
        return best;
    }
    for (const auto& minute : {in.markedMinute, in.initialResumeMinute}) {
        if (minute && *minute >= 0) {
            anyValid = true;
            if (*minute > 0) {
                return static_cast<double>(*minute) * 60.0;
            }
        }
    }
    return anyValid ? std::optional<double>(0.0) : std::nullopt;
}

bool StreamPlayerLiveTVStallDetector::observe(double position, double uptime, bool isEligible,
                                              double minimumAdvanceSeconds, double stallTimeoutSeconds)
{
    if (!isEligible || !isValidPlaybackTime(position) || !isValidPlaybackTime(uptime)) {
        baseline.reset();
        return false;
    }
    if (!baseline || uptime < baseline->uptime) {
        baseline = Baseline{position, uptime};
        return false;
    }
    const double advance = position - baseline->position;
    if (advance >= minimumAdvanceSeconds || advance < 0) {
        baseline = Baseline{position, uptime};
        return false;
    }
    return uptime - baseline->uptime >= stallTimeoutSeconds;
}

bool StreamPlayerLiveTVRecoveryPolicy::shouldPreservePlayingIntentDuringPausedBuffering(
    bool isLiveTV, bool currentlyIntendsPlayback, bool isPlaybackBufferEmpty, bool isPlaybackLikelyToKeepUp,
    bool hasWaitingReason, bool hasPlaybackStallSignal)
{
    if (!isLiveTV || !currentlyIntendsPlayback) {
        return false;
    }
    if (hasPlaybackStallSignal) {
        return hasWaitingReason || isPlaybackBufferEmpty || !isPlaybackLikelyToKeepUp;
    }
    return hasWaitingReason;
}

std::optional<std::int64_t> StreamPlayerLiveTVRecoveryState::begin()
{
    if (isRecovering) {
        return std::nullopt;
    }
    return restart();
}

std::int64_t StreamPlayerLiveTVRecoveryState::restart()
{
    ++generation;
    retryAttempt = 0;
    isRecovering = true;
    return generation;
}

void StreamPlayerLiveTVRecoveryState::cancel()
{
    ++generation;
    retryAttempt = 0;
    isRecovering = false;
}

bool StreamPlayerLiveTVRecoveryState::isCurrent(std::int64_t candidate) const noexcept
{
    return isRecovering && candidate == generation;
}

bool StreamPlayerLiveTVRecoveryState::complete(std::int64_t candidate)
{
    if (!isCurrent(candidate)) {
        return false;
    }
    isRecovering = false;
    retryAttempt = 0;
    return true;
}

double StreamPlayerLiveTVRecoveryState::nextRetryDelaySeconds(double initialDelaySeconds, double multiplier,
                                                              double maximumDelaySeconds)
{
    const double factor = std::pow(std::max(multiplier, 1.0), static_cast<double>(retryAttempt));
    retryAttempt = std::min<std::int64_t>(retryAttempt + 1, 30);
    const double initial = std::max(initialDelaySeconds, 0.0);
    const double maximum = std::max(maximumDelaySeconds, initial);
    return std::min(maximum, initial * factor);
}

} // namespace Vantrel
