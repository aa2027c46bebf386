#pragma once

// The libmpv driver's seeks: one runs at a time (mpv has no cancel of a seek it took; a newer
// one takes its place inside mpv, and its caller hears false), each finishing once with the
// first of its landing, its time-out, a newer seek, the end of its load and its caller's
// cancellation. A seek lands once mpv restarted playback at it (a restart counts only once mpv
// answered the seek command: mpv queues its events in order) and then reported the position, or
// 300 ms after the restart; it succeeded when within 2 s of its target. mpv stays with the
// driver's core: this unit asks it through `Player` to send the command, for the position and
// for the timer.
//
// Threads: the main executor only (a caller's cancellation is handed there first).

#include "architecture/runtime/Continuation.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

class PlayerSeeks {
public:
    /// What the driver's core does for the seeks.
    struct Player {
        /// Sends mpv an exact seek to `target` without waiting, its answer tagged with the seek's
        /// `generation` (handed to `replied`). Negative: mpv refused it at once.
        std::function<int(double target, std::uint64_t generation)> send;
        /// Where playback stands now, in seconds.
        std::function<double()> position;
        /// The driver's timer: `fire` after `delay` unless the returned cancel came first; never
        /// once the core is gone.
        std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)> schedule;
        /// A seek starts, before the one running finishes (the time control hears of it first).
        std::function<void()> starting;
    };

    /// One seek: finishes once; its caller awaits it (`install`).
    struct Operation {
        std::uint64_t generation = 0;
        double target = 0;
        /// mpv answered the seek command: it has queued the seek, so the next restart is its own.
        bool replied = false;
        bool restarted = false;
        std::optional<Architecture::Continuation<bool>> continuation;
        std::optional<bool> result;
        std::function<void()> cancelTimers;

        void install(Architecture::Continuation<bool> waiting);
        void finish(bool value);
    };

    explicit PlayerSeeks(Player player);
    PlayerSeeks(const PlayerSeeks&) = delete;
    PlayerSeeks& operator=(const PlayerSeeks&) = delete;

    /// A seek runs (sent and not finished).
    bool running() const { return seek_ != nullptr; }
    /// The running seek's restart came: it settles.
    bool restarted() const { return seek_ && seek_->restarted; }
    /// The running seek was answered by mpv and its restart has not come yet: the next restart is
    /// its own. mpv queues its events in order: a restart it announced before that answer (the
    /// load's start, already on its way when the seek was sent) is not at the target. Taken for
    /// the seek's, it finished the seek on the target's position, which mpv shows while it seeks,
    /// and a cache report from the load's start then read as media ahead of it: playing, and a
    /// stall once the position stood while mpv still fetched the target.
    bool awaitsItsRestart() const { return seek_ && seek_->replied && !seek_->restarted; }
    /// Where the running seek goes.
    double target() const { return seek_ ? seek_->target : 0; }
    bool isRunning(const std::shared_ptr<Operation>& operation) const { return seek_ == operation; }

    /// Starts a seek to `target` and sends it, given `timeout` to restart playback; the running
    /// one finishes with false.
    std::shared_ptr<Operation> start(double target, std::chrono::nanoseconds timeout);
    /// Sends the running seek again, the same target under the same generation: its caller still
    /// hears it end once. A refusal finishes it with false.
    void resend();
    /// mpv took a track of the stream while it plays: it reads the stream again from where
    /// playback stands, with a seek of the driver's own (the running seek's target, when one runs
    /// and has not restarted: it is sent again, and the member's seek still ends once; one that
    /// restarted landed where playback stands, and finishes so). Left to mpv, it re-reads from a
    /// second before the furthest position it had read (a refresh seek), which FFmpeg's HLS
    /// reader refuses for a target before the stream's first timestamp: a choice made in the
    /// first second ended the file within a second (the null output, as a sound device) or
    /// jumped 8 to 12 s ahead. A seek to the position itself is a seek FFmpeg takes; it replaces
    /// the refresh inside mpv, and playback goes on from where it stood. Later the refresh would
    /// work, but it re-reads as much, so every such choice seeks.
    void forTrackChange(std::chrono::nanoseconds timeout);
    /// The running seek finishes now by where playback stands (it restarted and settles).
    void finishWhereItStands();
    /// mpv answered the seek of this generation.
    void replied(std::uint64_t generation, int error);
    /// mpv restarted playback at the running seek's target: it lands at the next position, or
    /// 300 ms from now.
    void restartedAtTarget();
    /// mpv reported the position: a seek that restarted lands.
    void positionReported();
    /// The load ended (or a new one comes): the running seek finishes with false and no answer of
    /// an earlier seek counts.
    void endLoad();
    /// Its caller gave up the operation: no seek runs.
    void forget(const std::shared_ptr<Operation>& operation);

private:
    void send(Operation& operation);
    void land(std::uint64_t generation);

    Player player_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<Operation> seek_;
};

} // namespace Vantrel
