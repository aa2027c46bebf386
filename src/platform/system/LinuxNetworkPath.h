#pragma once

// The network path of this computer, read from the kernel's routing tables: the interfaces that
// hold a default route (IPv4 or IPv6), each classified from sysfs. A watch follows the routing
// netlink groups (links and routes) on a thread of its own.

#include "client/playback/statistics/StreamPlayerNetworkContextMonitor.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::LinuxNetworkPath {

/// The kind of an interface from `<sysRoot>/class/net/<name>`: a `wireless` or `phy80211` entry
/// is Wi-Fi, a `DEVTYPE=wwan` uevent is cellular, hardware type 1 (Ethernet) is wired, anything
/// else (tunnels, bridges without Ethernet framing, unreadable entries) is other.
StreamPlayerNetworkInterfaceType interfaceType(const std::filesystem::path& sysRoot, std::string_view name);

/// The context of the interfaces that hold a default route: `unknown` without any.
StreamPlayerNetworkContext context(const std::filesystem::path& sysRoot, const std::vector<std::string>& interfaces);

/// The names of the interfaces that hold a unicast default route in any table but the local
/// one, each once, loopback interfaces left out; empty when there is none or netlink cannot be
/// read.
std::vector<std::string> defaultRouteInterfaces();

/// Starts a watch: the handler gets the current context at once and again after every link or
/// route change that alters it, from the watch's own thread. The returned cancel stops and joins
/// that thread; after it returns the handler is not called again.
StreamPlayerNetworkContextMonitor::Cancel startWatching(StreamPlayerNetworkContextMonitor::UpdateHandler handler,
                                                        std::filesystem::path sysRoot = "/sys");

} // namespace Vantrel::LinuxNetworkPath
