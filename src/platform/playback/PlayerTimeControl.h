#pragma once

// The libmpv driver's time control and its stall rule: whether the current load plays, is
// paused or waits, read from what mpv reports (`pause`, `paused-for-cache`, `time-pos`,
// `demuxer-cache-state`, its restarts) and from a watch of the position on a clock, since mpv
// does not pause for every stall. A pure state machine: the driver's core feeds it mpv's reports,
// the facts of the load it holds itself (`Load`) and the time, and tells what it answers
// (`Told`: `stalled`, `playing`). Nothing here reaches mpv or the core.
//
// Threads: the main executor only, as the core that owns it.

#include <chrono>
#include <cstdint>
#include <optional>

namespace Vantrel {

struct MacPlaybackPlayerReading;

class PlayerTimeControl {
public:
    enum class State { unknown, paused, waiting, playing };
    using Clock = std::chrono::steady_clock;

    /// How often the core watches for a stall that mpv does not pause for, and how long the
    /// position must stand still for one: a stall is told at most about 1.25 s after the picture
    /// stopped.
    static constexpr std::chrono::milliseconds watchInterval{250};
    static constexpr std::chrono::milliseconds stillnessForStall{1000};
    /// Less than this cached ahead of the decoders is nothing to play.
    static constexpr double minimumMediaAhead = 0.05;

    /// What the rule reads of the load that the core holds, as it stands at the call.
    struct Load {
        /// mpv named the load's playlist entry (nothing is told before).
        bool entryKnown = false;
        bool ended = false;
        bool failed = false;
        /// mpv restarted the load's playback at least once (its first picture is up).
        bool restarted = false;
        /// A seek of the driver's runs, and mpv restarted playback at its target.
        bool seekRunning = false;
        bool seekRestarted = false;
        /// A pause was asked of mpv and not answered yet.
        bool pausing = false;
    };

    /// mpv's demuxer cache as it reported it last: known at all, at the end of the file, a
    /// stream run dry (underrun), and the seconds buffered ahead of what the decoders took.
    struct Cache {
        bool known = false;
        bool atEnd = false;
        bool underrun = false;
        double aheadSeconds = 0;
    };

    /// What the core tells after a report, in this order: `stalled` (a stall began; counted),
    /// then, when the state changed or a stall began, `playing` unless waiting, the time, and
    /// the display's sleep; then the statistics' keeping up.
    struct Told {
        /// The state changed, or a stall began.
        bool changed = false;
        bool stalled = false;
        /// A wait for media ended: the statistics count the player as keeping up again.
        bool keptUp = false;
    };

    State state() const { return state_; }
    bool paused() const { return paused_; }
    /// mpv's position as it reported it last (NaN or negative as reported).
    double position() const { return position_; }
    /// The stalls told for the load (mpv's pauses for the cache and those read in place).
    std::int64_t stallStarts() const { return stallStarts_; }

    /// A new load: nothing of the one before counts. `paused` stays what it was: the core sets
    /// it with the load's own pause.
    void reset();
    /// The core asked for this pause and takes it as mpv's at once (a load starts paused).
    void setPaused(bool value) { paused_ = value; }

    /// Playback stopped for want of media: mpv paused for the cache, or the watch found it
    /// standing still with nothing ahead.
    bool waitsForData() const { return pausedForCache_ || stalledInPlace_; }
    /// mpv restarted playback and has not been seen to have anything to play there: the
    /// position has not moved since, `playing` was not told since the load's start or the last
    /// seek, and no cache report that describes the restart shows media ahead. Waiting to start
    /// there is no stall.
    bool waitsToStart(const Load& load) const;

    /// What the coordinator reads of the player: its status, the time control with its waiting
    /// reason, and whether its buffer is empty; `ready`: the load is; `rate`: mpv's speed.
    MacPlaybackPlayerReading playerReading(const Load& load, bool ready, double rate) const;

    /// Reads the state again from what is known (the load's facts changed).
    Told update(const Load& load);
    /// mpv's `pause` (or the answer to the core's own change of it).
    Told pauseChanged(bool value, const Load& load);
    /// mpv's `paused-for-cache`.
    Told pausedForCacheChanged(bool value, const Load& load);
    /// mpv's `demuxer-cache-state`: from now on the report describes what lies ahead of where
    /// mpv last restarted playback.
    Told cacheReported(const Cache& cache, const Load& load);
    /// mpv's `time-pos`, at `now`. While a seek runs its landing is no playback: it starts from
    /// there.
    Told positionChanged(double value, Clock::time_point now, const Load& load);
    /// mpv restarted playback at `where` (the load's start, a seek's target, a jump of its own).
    /// A jump keeps what `playing` told before it: only a seek clears that. `cacheReportDescribesIt`:
    /// the reports so far were read from there (before the load's first restart).
    void restartedAt(double where, bool cacheReportDescribesIt);
    /// The driver sent a seek: what `playing` told, the motion and the cache report are of
    /// where playback stood before.
    void seekStarted();
    /// The watch, every `watchInterval` from the load's first restart (mpv's events drained
    /// first): playback meant to run, that moved since mpv last restarted it or was told
    /// `playing` since the load's start or the last seek, whose position then stood still for
    /// `stillnessForStall` and that has nothing buffered ahead has stalled, whatever
    /// `paused-for-cache` says.
    Told watch(Clock::time_point now, const Load& load);

private:
    bool stallBeginsNow();
    bool mediaAheadOfRestart() const;
    bool meantToRun(const Load& load) const;
    bool nothingBufferedAhead() const;

    State state_ = State::unknown;
    bool paused_ = true;
    bool pausedForCache_ = false;
    /// The watch found playback standing still with nothing buffered ahead while it was meant
    /// to run, and mpv did not pause for the cache: waiting, as when it does.
    bool stalledInPlace_ = false;
    /// The position moved from where mpv last restarted playback.
    bool movedSinceRestart_ = false;
    /// `playing` was told since the load started or since the driver's last seek restarted: from
    /// then on a position that stands with nothing buffered ahead while playback is meant to run
    /// is a stall, moved or not. mpv's own jumps keep it: the coordinator still counts playback
    /// as started, whatever mpv did after it.
    bool playedSinceSeek_ = false;
    /// `stalled` was told for the wait for media going on now.
    bool stallTold_ = false;
    /// mpv's last cache report describes what lies ahead of where it last restarted playback: it
    /// came after that restart, or before the load's first one.
    bool cacheDescribesRestart_ = false;
    double positionAtRestart_ = 0;
    double position_ = 0;
    /// When the position last changed, and since when playback was last seen meant to run.
    Clock::time_point positionChangedAt_{};
    std::optional<Clock::time_point> meantToRunSince_;
    Cache cache_;
    std::int64_t stallStarts_ = 0;
};

} // namespace Vantrel
