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

/// The checkpoint after a position report: none without seeking; a time that is not finite or
/// negative keeps the current checkpoint of this stream (one of another stream or with an
/// invalid time counts as none); an authoritative or non-zero time replaces it; a zero that is
/// not authoritative keeps a positive checkpoint of this stream, else gives 0.
std::optional<StreamPlayerRecoveryCheckpoint> updating(const std::optional<StreamPlayerRecoveryCheckpoint>& current,
                                                       const std::string& streamIdentifier, double timeSeconds,
                                                       bool supportsSeeking, bool isAuthoritative);

/// Where to resume a stream, first rule that applies: none without seeking; a valid pending
/// seek; 0 when this stream's checkpoint is exactly 0; the largest positive of this stream's
/// checkpoint, the displayed time and the player time (only when reliable); the marked minute,
/// then the initial resume minute, in seconds when positive; 0 when any of those was valid;
/// none. Valid means finite and not negative.
struct ResumeInputs {
    std::optional<StreamPlayerRecoveryCheckpoint> checkpoint;
    std::string streamIdentifier;
    std::optional<double> pendingSeekTimeSeconds;
    std::optional<double> playerTimeSeconds;
    std::optional<double> displayedTimeSeconds;
    std::optional<std::int64_t> markedMinute;
    std::optional<std::int64_t> initialResumeMinute;
    bool supportsSeeking = true;
    bool playerTimeIsReliable = false;
};
std::optional<double> resumeTimeSeconds(const ResumeInputs& inputs);
} // namespace StreamPlayerRecoveryCheckpointPolicy

/// Tells a live stream that stopped moving: a baseline of position and uptime, moved whenever
/// the position advanced enough (or went back); a stall once the uptime ran the time-out past
/// the baseline without that.
struct StreamPlayerLiveTVStallDetector {
    struct Baseline {
        double position;
        double uptime;
        friend bool operator==(const Baseline&, const Baseline&) = default;
    };
    std::optional<Baseline> baseline;

    /// Whether playback stalled. Not eligible, or a position or uptime that is not finite or is
    /// negative, drops the baseline.
    bool observe(double playbackTimeSeconds, double uptime, bool isEligible, double minimumAdvanceSeconds,
                 double stallTimeoutSeconds);
    void reset() { baseline.reset(); }
};

namespace StreamPlayerLiveTVRecoveryPolicy {
/// Whether a live stream that reports a pause keeps the user's playing intent: only live TV
/// that intends playback; with a stall signal when it waits for a reason, its buffer is empty
/// or it is not likely to keep up; without one only when it waits for a reason.
bool shouldPreservePlayingIntentDuringPausedBuffering(bool isLiveTV, bool currentlyIntendsPlayback,
                                                      bool isPlaybackBufferEmpty, bool isPlaybackLikelyToKeepUp,
                                                      bool hasWaitingReason, bool hasPlaybackStallSignal);
} // namespace StreamPlayerLiveTVRecoveryPolicy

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
