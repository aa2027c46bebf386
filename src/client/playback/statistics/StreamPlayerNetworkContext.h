#pragma once

// Which kind of network interface carries the device's traffic.

#include "client/domain/entities/telemetry/TelemetryRawValue.h"

#include <array>
#include <string_view>
#include <vector>

namespace Vantrel {

enum class StreamPlayerNetworkContext { wifi, ethernet, cellular, multiple, other, unknown };

template <>
struct TelemetryRawValues<StreamPlayerNetworkContext> {
    static constexpr std::array<std::string_view, 6> texts = {"wifi",     "ethernet", "cellular",
                                                              "multiple", "other",    "unknown"};
};

/// The kind of one network interface.
enum class StreamPlayerNetworkInterfaceType { wifi, wiredEthernet, cellular, loopback, other };

namespace StreamPlayerNetworkContexts {

/// `unknown` without a usable path or without interfaces; the one kind of the interfaces
/// (loopback and other interfaces count as `other`), or `multiple` when they differ.
StreamPlayerNetworkContext make(bool isSatisfied, const std::vector<StreamPlayerNetworkInterfaceType>& interfaceTypes);

} // namespace StreamPlayerNetworkContexts

} // namespace Vantrel
