#pragma once

// The libmpv driver's statistics monitor (`StreamPlayerStatsMonitor`) and what keeps it going for
// a load: its start with the load's source, the `time` value once a second while the load is
// ready and, while playback waits, at the waiting interval, and what the core tells it (kept up,
// the first picture's time since the load, a variant switch, a rate change, an error, a segment
// the proxy served). Without statistics there is no monitor and every call does nothing. It
// reaches the core only through its `Player`: the timer, the `time` value, the load's state, and
// the monitor's errors; every call names the load it is for, as the monitor does.
//
// Threads: the main executor only, as the core that owns it; the monitor calls back on it.

#include "platform/playback/StreamPlayerStatsMonitor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

struct StreamRequestOutcome;

class PlayerStatisticsMonitoring {
public:
    struct Player {
        /// Runs `fire` after the delay while the core and its current load still live; answers
        /// its cancel.
        std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)> schedule;
        /// Runs `act` now while the core lives and `load` is still its load (and its handle held).
        std::function<void(std::uint64_t load, const std::function<void()>& act)> whileCurrent;
        /// Sends the `time` value now.
        std::function<void()> emitTime;
        /// The load is ready; playback waits; mpv named the load's entry.
        std::function<bool()> ready;
        std::function<bool()> waiting;
        std::function<bool()> entryKnown;
        /// The monitor tells of an error of the load.
        std::function<void(const std::string& domain, std::int64_t code, StreamPlayerStatsMonitor::Date date)> error;
    };

    explicit PlayerStatisticsMonitoring(Player player) : player_(std::move(player)) {}

    /// The driver collects statistics: the monitor, of `sources`; the waiting refresh runs every
    /// `waitingInterval`.
    void collect(StreamPlayerStatsMonitor::Sources sources, std::chrono::nanoseconds waitingInterval);
    bool collects() const { return monitor_ != nullptr; }
    /// The monitor's snapshot; none without statistics.
    std::optional<StreamPlayerStatsSnapshot> snapshot() const;
    /// The monitor goes (before the core's other parts: its callbacks reach the core).
    void release() { monitor_.reset(); }

    /// The statistics are shown, and whether the application is active.
    void setVisible(bool visible);
    bool visible() const { return visible_; }
    void setSceneActive(bool active);

    /// The monitor forgets the load (its first step at the load's end).
    void stop();
    /// The ticker and the waiting refresh stop (the load ended or gave way to another).
    void stopTimers();
    /// The load goes to mpv now: the first picture's time is counted from here.
    void loadBegins() { loadStartedAt_ = std::chrono::steady_clock::now(); }
    /// The monitor follows `load`, whose media is at `url`.
    void start(std::uint64_t load, const std::string& url, bool isLocal);
    /// The load is ready: the `time` value once a second from now.
    void startTicking();
    /// Playback plays or is paused: the waiting refresh stops.
    void stopWaitingRefresh();
    /// Playback waits: the `time` value at the waiting interval while it does.
    void startWaitingRefresh();

    /// What the core tells the monitor of `load`.
    void keptUp(std::uint64_t load, const std::optional<StreamPlayerStatsVariant>& variant);
    /// The load's first picture is up: kept up, with the time since `loadBegins`.
    void firstPicture(std::uint64_t load, const std::optional<StreamPlayerStatsVariant>& variant);
    void variantSwitched(std::uint64_t load, const std::optional<StreamPlayerStatsVariant>& from,
                         const StreamPlayerStatsVariant& to);
    void rateChanged(std::uint64_t load, const std::optional<StreamPlayerStatsVariant>& variant);
    void error(std::uint64_t load, const std::string& domain, std::int64_t code);
    /// The proxy answered a request of the player's (not one it let go of itself): a refusal
    /// (`http`, its status) or a failed transfer (`url`, its error) is an error; a media segment
    /// served counts.
    void answered(std::uint64_t load, const StreamRequestOutcome& outcome);

private:
    void tick();
    void refreshWhileWaiting();

    Player player_;
    std::chrono::nanoseconds waitingInterval_{};
    bool visible_ = false;
    std::chrono::steady_clock::time_point loadStartedAt_;
    std::function<void()> cancelTicker_;
    std::function<void()> cancelWaitingRefresh_;
    std::unique_ptr<StreamPlayerStatsMonitor> monitor_;
};

} // namespace Vantrel
