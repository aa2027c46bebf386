/*
 * Builds the figures of one playback attempt from a series of timed readings and events. `begin`
 * has to come first, since the other recording methods ignore input while no attempt is set.
 * `observe` compares each reading with the one before it to add up stall time and measure the
 * current wait, and with a separate reference sample to judge the buffer trend. The error,
 * recovery and first-frame methods each keep one result, and `applying` copies everything into a
 * statistics snapshot without changing the tracker.
 */
#include "client/playback/statistics/StreamPlayerStatsExperience.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

using Experience = StreamPlayerStatsExperience;
using Reading = StreamPlayerDiagnosticSnapshot;
using Time = StreamPlayerPlaybackTimeControlStatus;
using Snapshot = StreamPlayerStatsSnapshot;

constexpr double contiguousSeconds = 15;
constexpr double jumpToleranceSeconds = 2;
constexpr double trendMinimumSeconds = 0.25;
constexpr double trendThresholdSeconds = 0.5;

bool isValid(double time) { return std::isfinite(time) && time >= 0; }

// Gives none for a time that lies after `now`, so callers treat a clock running backwards like a
// missing value.
std::optional<double> ageOf(double at, double now)
{
    const double age = now - at;
    if (!std::isfinite(age) || age < 0 || age > Experience::maximumAge) {
        return std::nullopt;
    }
    return age;
}

// Buffer levels are compared only between readings that pass this test, so a paused player or an
// item that is not ready never yields a trend.
bool isBufferSample(const Reading& reading)
{
    return reading.context() == StreamPlayerPlaybackStallContext::playing &&
           reading.itemStatus == Reading::Status::ready && reading.playerStatus == Reading::Status::ready &&
           (reading.timeControlStatus == Time::waiting || reading.timeControlStatus == Time::playing);
}

// Waiting alone is not a stall. The reason has to be `minimize` or `evaluating`, or the buffer has
// to be empty; a wait for another reason with data still buffered adds no stall time.
bool isStall(const Reading& reading)
{
    return isBufferSample(reading) && reading.isWaitingForPlayback() &&
           (reading.waitingReason == StreamPlayerPlaybackWaitingReason::minimize ||
            reading.waitingReason == StreamPlayerPlaybackWaitingReason::evaluating || reading.isPlaybackBufferEmpty);
}

bool hasValidBuffer(const Reading& reading) { return reading.bufferAheadSeconds && isValid(*reading.bufferAheadSeconds); }

Snapshot::RecoveryResult recoveryResult(const std::optional<std::string>& outcome)
{
    using Result = Snapshot::RecoveryResult;
    if (!outcome) {
        return Result::unknown;
    }
    struct Entry {
        std::string_view outcome;
        Result result;
    };
    // Outcomes match exactly, including case. A text outside the table gives `unknown`, like no
    // text at all, whereas "none" and "unavailable" give `unavailable`.
    static constexpr std::array<Entry, 16> table = {{
        {"started", Result::pending},     {"in_flight", Result::pending},   {"deferred", Result::pending},
        {"rebuild", Result::pending},     {"queued", Result::pending},      {"advanced", Result::succeeded},
        {"ended", Result::succeeded},     {"succeeded", Result::succeeded}, {"success", Result::succeeded},
        {"completed", Result::succeeded}, {"failed", Result::failed},       {"exhausted", Result::failed},
        {"cancelled", Result::cancelled}, {"discard", Result::cancelled},   {"unavailable", Result::unavailable},
        {"none", Result::unavailable},
    }};
    for (const Entry& entry : table) {
        if (entry.outcome == *outcome) {
            return entry.result;
        }
    }
    return Result::unknown;
}

} // namespace

void Experience::begin(const boost::uuids::uuid& id, double now)
{
    if (attemptID == id) {
        return;
    }
    *this = StreamPlayerStatsExperience{};
    attemptID = id;
    // With an invalid time the attempt still begins, but `openedAt` stays empty, and then neither
    // a first frame nor an error can be recorded for it.
    if (isValid(now)) {
        openedAt = now;
    }
}

void Experience::observe(const Reading& reading, double rate, double now)
{
    // A reading at the same time as the previous one is accepted; it spans 0 s and adds no stall
    // time.
    if (!attemptID || !isValid(now) || (previous && now < previous->at)) {
        return;
    }
    const std::optional<double> elapsed = previous ? ageOf(previous->at, now) : std::nullopt;
    const bool contiguous = elapsed && *elapsed <= contiguousSeconds &&
                            reading.preparationGeneration == previous->snapshot.preparationGeneration;
    // Assumed until both positions are known and valid, so a reading without a position breaks
    // continuity instead of passing as smooth playback.
    bool jumped = true;
    if (elapsed && reading.positionSeconds && previous->snapshot.positionSeconds &&
        isValid(*reading.positionSeconds) && isValid(*previous->snapshot.positionSeconds)) {
        // The position should advance by rate times elapsed time if the player was playing, and
        // stand still otherwise. At rate 1.5 over 4 s it should advance 6 s: moving from 100 to
        // 106.5 is off by 0.5 and passes, while moving to 110 is off by 4 and counts as a jump. A
        // negative rate is taken as 0.
        const double expected =
            previous->snapshot.timeControlStatus == Time::playing ? std::max(previous->rate, 0.0) * *elapsed : 0;
        jumped = std::abs(*reading.positionSeconds - *previous->snapshot.positionSeconds - expected) >
                 jumpToleranceSeconds;
    }
    // True only when `previous` and `elapsed` both hold values, which the code below relies on
    // when it dereferences them. A gap over 15 s, a new preparation generation or a jump makes it
    // false.
    const bool steady = contiguous && !jumped;

    // The interval is charged to the state the player was in at its start.
    if (steady && isStall(previous->snapshot)) {
        stallSeconds = std::min(stallSeconds + *elapsed, maximumStallSeconds);
    }
    if (reading.permitsClockProgressMeasurement()) {
        observedPlayback = true;
    }
    waitingReason =
        reading.timeControlStatus == Time::waiting ? reading.waitingReason : StreamPlayerPlaybackWaitingReason::none;
    if (reading.isWaitingForPlayback()) {
        // A wait keeps its start across steady readings. After a gap or a jump it starts again at
        // `now`, because the time in between cannot be counted as one wait.
        if (!waitingAt || !steady) {
            waitingAt = now;
        }
        waitingDurationSeconds = ageOf(*waitingAt, now);
    } else {
        waitingAt.reset();
        waitingDurationSeconds.reset();
    }

    // A rate that is not finite is stored as 0, so it cannot spoil the expected position at the
    // next reading.
    const double sampleRate = std::isfinite(rate) ? rate : 0;
    const Sample sample{now, reading, sampleRate};
    const std::optional<double> trendAge = trendSample ? ageOf(trendSample->at, now) : std::nullopt;
    const bool buffersComparable = steady && isBufferSample(reading) && trendSample &&
                                   isBufferSample(trendSample->snapshot) && hasValidBuffer(reading) &&
                                   hasValidBuffer(trendSample->snapshot);
    // The reference has to be 0.25 to 15 s old. With 10.0 s buffered at the reference, 10.8 s now
    // is filling, 10.3 s is stable and 9.2 s is draining; a change of exactly 0.5 s is still
    // stable.
    if (buffersComparable && trendAge && *trendAge >= trendMinimumSeconds && *trendAge <= contiguousSeconds) {
        const double delta = *reading.bufferAheadSeconds - *trendSample->snapshot.bufferAheadSeconds;
        bufferTrend = delta > trendThresholdSeconds    ? Snapshot::BufferTrend::filling
                      : delta < -trendThresholdSeconds ? Snapshot::BufferTrend::draining
                                                       : Snapshot::BufferTrend::stable;
        // The reference moves only after a comparison. Replacing it at every reading would keep it
        // too young forever if readings came faster than every 0.25 s.
        trendSample = sample;
    } else if (buffersComparable && (!trendAge || *trendAge <= contiguousSeconds)) {
        // The reference is too young to compare: the trend holds until it is old enough.
    } else {
        // Readings that cannot be compared, or a reference that is too old, clear the trend and
        // make this reading the new reference.
        bufferTrend.reset();
        trendSample = sample;
    }
    previous = sample;
}

void Experience::recordFirstFrame(const boost::uuids::uuid& id, double now, bool wasAlreadyReady)
{
    if (attemptID != id || firstFrameSeconds || !openedAt) {
        return;
    }
    // An age out of range records nothing and leaves the field empty, so a later call for the same
    // attempt can still set it.
    if (const auto age = ageOf(*openedAt, now)) {
        firstFrameSeconds = age;
        firstFrameTiming = wasAlreadyReady ? Snapshot::FirstFrameTiming::alreadyReady
                                           : Snapshot::FirstFrameTiming::observedReady;
    }
}

void Experience::recordError(std::string_view domain, std::int64_t code, double now)
{
    // An error from before the attempt opened, or older than the one held, is ignored. One with
    // the same time replaces it.
    if (!attemptID || !isValid(now) || code < std::numeric_limits<std::int32_t>::min() ||
        code > std::numeric_limits<std::int32_t>::max() || !openedAt || *openedAt > now ||
        (failure && failure->at > now)) {
        return;
    }
    static constexpr std::array<std::string_view, 9> known = {"url",  "avfoundation", "coremedia",
                                                              "osstatus", "http", "posix",
                                                              "cancellation", "unknown", "other"};
    const bool isKnown = std::find(known.begin(), known.end(), domain) != known.end();
    failure = Failure{isKnown ? std::string(domain) : std::string("other"), code, now};
}

void Experience::recordRecovery(const std::optional<std::string>& outcome, double now)
{
    // Unlike an error, a recovery does not need `openedAt`.
    if (!attemptID || !isValid(now) || (recovery && recovery->at > now)) {
        return;
    }
    recovery = Recovery{recoveryResult(outcome), now};
}

Snapshot Experience::applying(Snapshot snapshot, double now) const
{
    snapshot.bufferTrend = bufferTrend;
    snapshot.waitingReason = waitingReason;
    // This is the wait as of the last reading; only the error and recovery ages are worked out
    // against the `now` passed here.
    snapshot.waitingDurationSeconds = waitingDurationSeconds;
    // Absent until some reading permitted clock progress measurement, so 0 means playback without
    // a stall and none means playback was not observed.
    snapshot.totalStallDurationSeconds = observedPlayback ? std::optional(stallSeconds) : std::nullopt;
    snapshot.startupFirstFrameSeconds = firstFrameSeconds;
    snapshot.startupFirstFrameTiming = firstFrameTiming;
    snapshot.lastPlaybackErrorDomain = failure ? std::optional(failure->domain) : std::nullopt;
    snapshot.lastPlaybackErrorCode = failure ? std::optional(failure->code) : std::nullopt;
    snapshot.lastPlaybackErrorAgeSeconds = failure ? ageOf(failure->at, now) : std::nullopt;
    snapshot.lastRecoveryResult = recovery ? std::optional(recovery->result) : std::nullopt;
    snapshot.lastRecoveryAgeSeconds = recovery ? ageOf(recovery->at, now) : std::nullopt;
    return snapshot;
}

} // namespace Vantrel
