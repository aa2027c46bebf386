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
