#include "platform/playback/PlayerTimeControl.h"

#include "client/playback/MacPlaybackDriving.h"
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

void PlayerTimeControl::reset()
{
    state_ = State::unknown;
    pausedForCache_ = stalledInPlace_ = movedSinceRestart_ = playedSinceSeek_ = stallTold_ = cacheDescribesRestart_ =
        false;
    positionAtRestart_ = 0;
    position_ = 0;
    meantToRunSince_.reset();
    cache_ = Cache{};
    stallStarts_ = 0;
}

bool PlayerTimeControl::waitsToStart(const Load& load) const
{
    return load.restarted && !movedSinceRestart_ && !playedSinceSeek_ && !mediaAheadOfRestart();
}

/// A cache report that describes the last restart shows media ahead of the decoders, or the file
/// read to its end.
bool PlayerTimeControl::mediaAheadOfRestart() const
{
    return cacheDescribesRestart_ && cache_.known && !nothingBufferedAhead();
}

/// Playback is meant to run now: restarted, not paused nor being paused, no seek in flight, not
/// ended or failed.
bool PlayerTimeControl::meantToRun(const Load& load) const
{
    return load.entryKnown && load.restarted && !paused_ && !load.pausing && !load.seekRunning && !load.ended &&
           !load.failed;
}

/// Nothing buffered ahead of what the decoders took (a stream run dry or no time cached), and the
/// file not read to its end.
bool PlayerTimeControl::nothingBufferedAhead() const
{
    return cache_.known && !cache_.atEnd && (cache_.underrun || cache_.aheadSeconds < minimumMediaAhead);
}

/// A wait for media begins that `stalled` has to tell: playback waits for data, is not paused,
/// and `playing` was told since the load's start or the last seek, so the coordinator counts it as
/// running. Whatever the state read before (playing, or waiting after a jump of mpv's own), the
/// wait is told once; a wait that ends makes the next one a new stall. A seek's wait for its
/// target is told nothing until `playing` was told after it.
bool PlayerTimeControl::stallBeginsNow()
{
    if (!waitsForData() || state_ == State::paused) {
        stallTold_ = false; // the coordinator hears a pause: waiting after it is a stall anew
        return false;
    }
    if (stallTold_ || state_ != State::waiting || !playedSinceSeek_) {
        return false;
    }
    stallTold_ = true;
    return true;
}

PlayerTimeControl::Told PlayerTimeControl::update(const Load& load)
{
    if (!load.entryKnown || load.ended) {
        return {};
    }
    const State previous = state_;
    if (paused_) {
        stalledInPlace_ = false; // a pause is no stall; playing on, it is judged anew
    }
    state_ = paused_                                                   ? State::paused
             : !load.restarted || waitsForData() || waitsToStart(load) ? State::waiting
                                                                       : State::playing;
    // What the state reads while a seek has not restarted yet is where playback stood before
    // it, not its target.
    playedSinceSeek_ = playedSinceSeek_ || (state_ == State::playing && !(load.seekRunning && !load.seekRestarted));
    const bool stallBegins = stallBeginsNow();
    if (state_ == previous && !stallBegins) {
        return {};
    }
    if (stallBegins) {
        ++stallStarts_;
    }
    return {.changed = true, .stalled = stallBegins};
}

MacPlaybackPlayerReading PlayerTimeControl::playerReading(const Load& load, bool ready, double rate) const
{
    using Status = StreamPlayerDiagnosticSnapshot::Status;
    using TimeControlStatus = StreamPlayerPlaybackTimeControlStatus;
    using WaitingReason = StreamPlayerPlaybackWaitingReason;
    MacPlaybackPlayerReading reading;
    reading.playerStatus = Status::ready;
    if (!load.entryKnown) {
        reading.timeControl = paused_ ? TimeControlStatus::paused : TimeControlStatus::waiting;
        reading.waitingReason = paused_ ? WaitingReason::none : WaitingReason::noItem;
        return reading;
    }
    reading.itemStatus = load.failed ? Status::failed : ready ? Status::ready : Status::unknown;
    switch (state_) {
    case State::playing:
        reading.timeControl = TimeControlStatus::playing;
        reading.rate = rate;
        break;
    case State::paused:
        reading.timeControl = TimeControlStatus::paused;
        break;
    case State::waiting:
        reading.timeControl = TimeControlStatus::waiting;
        // Waiting for data once playing; before the first picture, still working out the start.
        reading.waitingReason = load.restarted ? WaitingReason::minimize : WaitingReason::evaluating;
        break;
    case State::unknown:
        break;
    }
    reading.isPlaybackBufferEmpty = waitsForData() || waitsToStart(load);
    reading.isPlaybackLikelyToKeepUp = ready && !reading.isPlaybackBufferEmpty;
    return reading;
}

PlayerTimeControl::Told PlayerTimeControl::pauseChanged(bool value, const Load& load)
{
    paused_ = value;
    return update(load);
}

PlayerTimeControl::Told PlayerTimeControl::pausedForCacheChanged(bool value, const Load& load)
{
    const bool waited = waitsForData();
    pausedForCache_ = value;
    Told told = update(load);
    told.keptUp = waited && !waitsForData() && load.restarted;
    return told;
}

PlayerTimeControl::Told PlayerTimeControl::cacheReported(const Cache& cache, const Load& load)
{
    cache_ = cache;
    cacheDescribesRestart_ = true;
    return update(load); // waiting to start may have begun or ended
}

PlayerTimeControl::Told PlayerTimeControl::positionChanged(double value, Clock::time_point now, const Load& load)
{
    const bool moved = value != position_;
    position_ = value;
    if (moved) {
        positionChangedAt_ = now;
    }
    if (load.seekRunning) {
        positionAtRestart_ = position_; // a seek's landing is no playback: it starts from there
        return {};
    }
    movedSinceRestart_ = movedSinceRestart_ || std::abs(position_ - positionAtRestart_) > 0.01;
    const bool waited = waitsForData();
    stalledInPlace_ = stalledInPlace_ && !moved;
    Told told = update(load); // playing again, or done waiting to start; no change tells nothing
    told.keptUp = waited && !waitsForData() && load.restarted;
    return told;
}

void PlayerTimeControl::restartedAt(double where, bool cacheReportDescribesIt)
{
    positionAtRestart_ = where;
    movedSinceRestart_ = false;
    cacheDescribesRestart_ = cacheDescribesRestart_ && cacheReportDescribesIt;
}

void PlayerTimeControl::seekStarted() { movedSinceRestart_ = playedSinceSeek_ = cacheDescribesRestart_ = false; }

PlayerTimeControl::Told PlayerTimeControl::watch(Clock::time_point now, const Load& load)
{
    if (!meantToRun(load)) {
        meantToRunSince_.reset();
        return {};
    }
    if (!meantToRunSince_) {
        meantToRunSince_ = now;
    }
    const auto stillSince = std::max(positionChangedAt_, *meantToRunSince_);
    const bool ran = movedSinceRestart_ || playedSinceSeek_;
    if (!waitsForData() && ran && now - stillSince >= stillnessForStall && nothingBufferedAhead()) {
        stalledInPlace_ = true;
        return update(load);
    }
    return {};
}

} // namespace Vantrel
