#pragma once

// How one playback attempt felt: time to the first frame, total stall time, the current wait,
// the last error and recovery with their ages, and the buffer trend. A plain value without a
// clock: every operation takes `now`, seconds on one clock the caller chooses (the coordinator's
// uptime). Inputs that do not qualify are ignored.

#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

struct StreamPlayerStatsExperience {
    struct Sample {
        double at = 0;
        StreamPlayerDiagnosticSnapshot snapshot;
        double rate = 0;
        friend bool operator==(const Sample&, const Sample&) = default;
    };
    struct Failure {
        std::string domain;
        std::int64_t code = 0;
        double at = 0;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    struct Recovery {
        StreamPlayerStatsSnapshot::RecoveryResult result = StreamPlayerStatsSnapshot::RecoveryResult::unknown;
        double at = 0;
        friend bool operator==(const Recovery&, const Recovery&) = default;
    };

    std::optional<boost::uuids::uuid> attemptID;
    std::optional<double> openedAt;
    std::optional<Sample> previous;
    std::optional<Sample> trendSample;
    std::optional<double> waitingAt;
    bool observedPlayback = false;
    double stallSeconds = 0;
    std::optional<double> firstFrameSeconds;
    std::optional<StreamPlayerStatsSnapshot::FirstFrameTiming> firstFrameTiming;
    std::optional<Failure> failure;
    std::optional<Recovery> recovery;
    std::optional<StreamPlayerStatsSnapshot::BufferTrend> bufferTrend;
    std::optional<StreamPlayerPlaybackWaitingReason> waitingReason;
    std::optional<double> waitingDurationSeconds;

    friend bool operator==(const StreamPlayerStatsExperience&, const StreamPlayerStatsExperience&) = default;

    /// Starts over for a new attempt; the same attempt again keeps its figures.
    void begin(const boost::uuids::uuid& attemptID, double now);
    /// Folds in one reading with the player's rate. A reading older than the previous one, or
    /// one before any attempt, changes nothing.
    void observe(const StreamPlayerDiagnosticSnapshot& reading, double rate, double now);
    /// The first frame of the attempt, once.
    void recordFirstFrame(const boost::uuids::uuid& attemptID, double now, bool wasAlreadyReady);
    /// The latest playback error; a domain outside the known ones is kept as "other", a code
    /// outside 32 bits is ignored.
    void recordError(std::string_view domain, std::int64_t code, double now);
    /// The latest recovery outcome ("started", "succeeded", "failed", ...).
    void recordRecovery(const std::optional<std::string>& outcome, double now);
    /// The snapshot with the experience fields set from this tracker (absent where it knows
    /// nothing) and everything else unchanged.
    StreamPlayerStatsSnapshot applying(StreamPlayerStatsSnapshot snapshot, double now) const;

    /// Ages are reported up to 30 days and never negative.
    static constexpr double maximumAge = 2592000;
    /// Stall time of one attempt is capped at a day.
    static constexpr double maximumStallSeconds = 86400;
};

} // namespace Vantrel
