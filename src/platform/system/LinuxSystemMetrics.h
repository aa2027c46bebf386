#pragma once

// The thermal state and the power-saving state of this computer, for the playback statistics.
// Linux has no thermal state of a process: it is read from the kernel's thermal zones and their
// trip points. Power saving is power-profiles-daemon's "power-saver" profile.

#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Vantrel::LinuxSystemMetrics {

/// The worst state over `<sysRoot>/class/thermal/thermal_zone*`: at or above a critical or hot
/// trip, critical; at or above a passive trip, serious; within 10 °C below one, fair; else
/// nominal. `unknown` when no zone has a readable temperature and a usable trip point.
StreamPlayerStatsSnapshot::ThermalState thermalState(const std::filesystem::path& sysRoot = "/sys");

/// Which message bus to ask.
enum class Bus { system, session };

/// True when power-profiles-daemon's active profile is "power-saver", false for another
/// profile, none when no daemon answers (within a second).
std::optional<bool> lowPowerMode(Bus bus = Bus::system);

} // namespace Vantrel::LinuxSystemMetrics
