/*
 * Passes a load's events to an optional statistics monitor and runs the two timers that emit the
 * `time` value. `collect` creates the monitor and `start` ties it to a load, with its callbacks
 * routed through `whileCurrent` so that they count only for that load. One timer ticks once a
 * second from `startTicking`, the other only while playback waits, and each arms its own next run.
 */
#include "platform/playback/PlayerStatisticsMonitoring.h"

#include "platform/playback/CancelIfSet.h"
#include "platform/playback/PlayerStatisticsReading.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include <utility>

namespace Vantrel {

void PlayerStatisticsMonitoring::collect(StreamPlayerStatsMonitor::Sources sources,
                                         std::chrono::nanoseconds waitingInterval)
{
    waitingInterval_ = waitingInterval;
    monitor_ = std::make_unique<StreamPlayerStatsMonitor>(std::move(sources));
}

std::optional<StreamPlayerStatsSnapshot> PlayerStatisticsMonitoring::snapshot() const
{
    return monitor_ ? std::optional(monitor_->snapshot()) : std::nullopt;
}

void PlayerStatisticsMonitoring::setVisible(bool visible)
{
    // Remembered even without a monitor, since `start` hands it on and the snapshot callback tests
    // it.
    visible_ = visible;
    if (monitor_) {
        monitor_->setVisible(visible);
    }
}

void PlayerStatisticsMonitoring::setSceneActive(bool active)
{
    if (monitor_) {
        monitor_->setSceneActive(active);
    }
}

void PlayerStatisticsMonitoring::stop()
{
    if (monitor_) {
        monitor_->stop();
    }
}

void PlayerStatisticsMonitoring::stopTimers()
{
    cancelIfSet(cancelTicker_);
    cancelIfSet(cancelWaitingRefresh_);
}

void PlayerStatisticsMonitoring::start(std::uint64_t load, const std::string& url, bool isLocal)
{
    if (!monitor_) {
        return;
    }
    monitor_->start(load, PlayerStatisticsReading::playbackSourceOf(url, isLocal));
    monitor_->onSnapshotChange = [this, load](const StreamPlayerStatsSnapshot&) {
        player_.whileCurrent(load, [this] {
            if (visible_ && player_.entryKnown()) {
                player_.emitTime();
            }
        });
    };
    monitor_->onPlaybackError = [this, load](const std::string& domain, std::int64_t code,
                                             StreamPlayerStatsMonitor::Date date) {
        // Capturing by reference works because `whileCurrent` runs the action before it returns.
        player_.whileCurrent(load, [&] { player_.error(domain, code, date); });
    };
    // Comes after both callbacks are set, so whatever it sets off finds them in place.
    monitor_->setVisible(visible_);
}

void PlayerStatisticsMonitoring::startTicking()
{
    if (monitor_) {
        // The stored cancel is overwritten without being called, so `stopTimers` belongs between
        // two starts; otherwise two chains would tick side by side.
        cancelTicker_ = player_.schedule(std::chrono::seconds(1), [this] { tick(); });
    }
}

void PlayerStatisticsMonitoring::tick()
{
    // Armed before the value is sent, so the chain goes on when nothing is emitted, and a
    // `stopTimers` reached from the emission still cancels the next tick.
    cancelTicker_ = player_.schedule(std::chrono::seconds(1), [this] { tick(); });
    if (player_.ready() && !player_.waiting()) {
        player_.emitTime(); // while waiting, the waiting refresh speaks
    }
}

void PlayerStatisticsMonitoring::stopWaitingRefresh() { cancelIfSet(cancelWaitingRefresh_); }

void PlayerStatisticsMonitoring::startWaitingRefresh()
{
    // A stored cancel means a refresh is already pending, so repeated reports of waiting neither
    // restart the interval nor add a second chain.
    if (monitor_ && !cancelWaitingRefresh_) {
        cancelWaitingRefresh_ = player_.schedule(waitingInterval_, [this] { refreshWhileWaiting(); });
    }
}

void PlayerStatisticsMonitoring::refreshWhileWaiting()
{
    // This timer has fired, so its cancel is dropped. Once waiting is over the field stays empty,
    // which lets `startWaitingRefresh` arm it again.
    cancelWaitingRefresh_ = nullptr;
    if (player_.waiting()) {
        player_.emitTime();
        cancelWaitingRefresh_ = player_.schedule(waitingInterval_, [this] { refreshWhileWaiting(); });
    }
}

void PlayerStatisticsMonitoring::keptUp(std::uint64_t load, const std::optional<StreamPlayerStatsVariant>& variant)
{
    if (monitor_) {
        monitor_->keptUp(load, variant, std::chrono::system_clock::now(), std::nullopt);
    }
}

void PlayerStatisticsMonitoring::firstPicture(std::uint64_t load,
                                              const std::optional<StreamPlayerStatsVariant>& variant)
{
    if (monitor_) {
        // The span is taken on the steady clock, which a change of the system time does not touch;
        // the event's date below is system time.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStartedAt_).count();
        monitor_->keptUp(load, variant, std::chrono::system_clock::now(), seconds);
    }
}

void PlayerStatisticsMonitoring::variantSwitched(std::uint64_t load,
                                                 const std::optional<StreamPlayerStatsVariant>& from,
                                                 const StreamPlayerStatsVariant& to)
{
    if (monitor_) {
        monitor_->variantSwitched(load, from, to, std::chrono::system_clock::now(), true);
    }
}

void PlayerStatisticsMonitoring::rateChanged(std::uint64_t load,
                                             const std::optional<StreamPlayerStatsVariant>& variant)
{
    if (monitor_) {
        monitor_->rateChanged(load, variant, std::chrono::system_clock::now());
    }
}

void PlayerStatisticsMonitoring::error(std::uint64_t load, const std::string& domain, std::int64_t code)
{
    if (monitor_) {
        monitor_->errorOccurred(load, domain, code, std::chrono::system_clock::now());
    }
}

void PlayerStatisticsMonitoring::answered(std::uint64_t load, const StreamRequestOutcome& outcome)
{
    if (!monitor_) {
        return;
    }
    // A status of 0 passes on to the error test below. So 404 is reported as `http` 404 even if a
    // transfer error is set too, 206 goes on, and 0 with an error is reported as `url`.
    if (outcome.status != 0 && (outcome.status < 200 || outcome.status >= 300)) {
        error(load, "http", outcome.status);
        return;
    }
    if (outcome.error) {
        error(load, "url", static_cast<std::int64_t>(*outcome.error));
        return;
    }
    if (outcome.status < 200 || !outcome.segment) {
        return;
    }
    // The tests above must come first: `segmentObservation` reads `outcome.segment` without
    // testing it.
    const bool metered = monitor_->snapshot().deviceNetworkInterface == StreamPlayerNetworkContext::cellular;
    if (const auto observation =
            PlayerStatisticsReading::segmentObservation(outcome, std::chrono::system_clock::now(), metered)) {
        monitor_->segmentCompleted(load, *observation);
    }
}

} // namespace Vantrel
