#pragma once

// What the driver tests give every driver: statistics that read nothing of this computer, and
// a timer that holds chosen waits for the test to fire by hand.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "support/LoopKeeper.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Testing {

/// The driver's statistics read nothing of this computer.
inline void readNothingOfThisComputer(MacAVPlayerDriver::Options& options)
{
    options.statisticsSources.systemMetrics = [] { return StreamPlayerStatsMonitor::SystemMetrics{}; };
    options.statisticsSources.networkWatch = [](StreamPlayerNetworkContextMonitor::UpdateHandler) {
        return StreamPlayerNetworkContextMonitor::Cancel{};
    };
    options.statisticsSources.audioReader = [] { return MacPlaybackAudioOutputMonitor::Snapshot{}; };
}

/// The driver's timer: a wait of one of `heldDelays` is kept in `held` (by its delay) for the
/// test to fire, its cancel counted in `cancels`; any other wait is a task sleeping on `loop`.
/// With `keeper`, the loop is kept until every such task has ended: a wait cancelled as its timer
/// fires still resumes on the loop a moment later, after the harness stopped the driver.
inline MacAVPlayerDriver::Schedule holdingSchedule(Architecture::RunLoop& loop,
                                                   std::map<std::chrono::nanoseconds, std::function<void()>>& held,
                                                   int& cancels, std::vector<std::chrono::nanoseconds> heldDelays,
                                                   LoopKeeper* keeper = nullptr)
{
    return [&loop, &held, &cancels, heldDelays = std::move(heldDelays), keeper](
               std::chrono::nanoseconds delay, std::function<void()> fire) -> std::function<void()> {
        if (std::find(heldDelays.begin(), heldDelays.end(), delay) != heldDelays.end()) {
            held[delay] = std::move(fire);
            return [&cancels] { ++cancels; };
        }
        // The token goes with the task's frame, once the sleep and the fire are over.
        auto task = [](std::chrono::nanoseconds delay, std::function<void()> fire,
                       std::shared_ptr<int> running) -> Architecture::Task<void> {
            co_await Architecture::sleepFor(delay);
            fire();
        };
        auto running = std::make_shared<int>(0);
        if (keeper) {
            keeper->watch(running);
        }
        auto handle = Architecture::spawn(task(delay, std::move(fire), std::move(running)), &loop);
        return [handle] { handle.cancel(); };
    };
}

/// Starts the driver's seek on `loop`; `result` holds its outcome once it ended.
inline void startSeek(Architecture::RunLoop& loop, MacAVPlayerDriver& driver, double seconds,
                      std::optional<bool>& result)
{
    auto body = [](MacAVPlayerDriver& driver, double seconds, std::optional<bool>& result) -> Architecture::Task<void> {
        result = co_await driver.seek(seconds);
    };
    Architecture::spawn(body(driver, seconds, result), &loop);
}

} // namespace Vantrel::Testing
