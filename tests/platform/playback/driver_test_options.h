#pragma once

// What the driver tests give every driver: statistics that read nothing of this computer, and
// a timer that holds chosen waits for the test to fire by hand.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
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
inline MacAVPlayerDriver::Schedule holdingSchedule(Architecture::RunLoop& loop,
                                                   std::map<std::chrono::nanoseconds, std::function<void()>>& held,
                                                   int& cancels, std::vector<std::chrono::nanoseconds> heldDelays)
{
    return [&loop, &held, &cancels, heldDelays = std::move(heldDelays)](
               std::chrono::nanoseconds delay, std::function<void()> fire) -> std::function<void()> {
        if (std::find(heldDelays.begin(), heldDelays.end(), delay) != heldDelays.end()) {
            held[delay] = std::move(fire);
            return [&cancels] { ++cancels; };
        }
        auto task = [](std::chrono::nanoseconds delay, std::function<void()> fire) -> Architecture::Task<void> {
            co_await Architecture::sleepFor(delay);
            fire();
        };
        auto handle = Architecture::spawn(task(delay, std::move(fire)), &loop);
        return [handle] { handle.cancel(); };
    };
}

} // namespace Vantrel::Testing
