#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// A playback position to recover to, keyed by the playback request's identity.
struct StreamPlayerRecoveryCheckpoint {
    std::string streamIdentifier;
    double timeSeconds;

    friend bool operator==(const StreamPlayerRecoveryCheckpoint&, const StreamPlayerRecoveryCheckpoint&) = default;
};

namespace StreamPlayerRecoveryCheckpointPolicy {
/// The checkpoint of a resume minute: none without seeking, without a minute, or for a minute
/// that is not positive.
std::optional<StreamPlayerRecoveryCheckpoint> initialCheckpoint(std::string streamIdentifier,
                                                                std::optional<std::int64_t> initialResumeMinute,
                                                                bool supportsSeeking);
} // namespace StreamPlayerRecoveryCheckpointPolicy

/// The recovery of a live stream: a generation that every start and cancellation advances,
/// whether a recovery is running, and the retry count behind its back-off.
struct StreamPlayerLiveTVRecoveryState {
    std::int64_t generation = 0;
    std::int64_t retryAttempt = 0;
    bool isRecovering = false;

    /// Starts a recovery unless one is running; returns its generation, or none.
    std::optional<std::int64_t> begin();
    /// Starts a new recovery whatever runs; returns its generation.
    std::int64_t restart();
    /// Ends any recovery; its generation is no longer current.
    void cancel();
    /// Ends the recovery of this generation when it is current; returns whether it was.
    bool complete(std::int64_t generation);
    bool isCurrent(std::int64_t generation) const noexcept;
    /// The next delay: `initialDelaySeconds` (at least 0) times `multiplier` (at least 1) to the
    /// power of the attempts so far, at most `maximumDelaySeconds` (at least the initial
    /// delay). The attempt count stops at 30.
    double nextRetryDelaySeconds(double initialDelaySeconds, double multiplier, double maximumDelaySeconds);

    friend bool operator==(const StreamPlayerLiveTVRecoveryState&, const StreamPlayerLiveTVRecoveryState&) = default;
};

} // namespace Vantrel
