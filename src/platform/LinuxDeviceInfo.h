#pragma once

// The machine facts behind the device label on Linux: the hardware model from the firmware's
// tables, the kernel release and the machine architecture.

#include "client/config/DeviceInfo.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The machine's model: the firmware's product name (/sys/class/dmi/id/product_name), else the
/// device tree's model (/sys/firmware/devicetree/base/model), each taken as the text before the
/// first NUL with invalid UTF-8 replaced. A blank product name counts as none. `root` stands
/// for "/" in tests.
std::optional<std::string> hardwareModel(const std::filesystem::path& root = "/");

/// The first three dot-separated numbers of a kernel release ("6.1.0-18-amd64" → 6.1.0);
/// missing parts are 0.
OperatingSystemVersion kernelVersion(std::string_view release);
/// The running kernel's version.
OperatingSystemVersion runningKernelVersion();

/// The machine architecture ("x86_64", "aarch64"); none when the system does not say.
std::optional<std::string> liveMachineIdentifier();

/// The label provider over the live sources.
MacDeviceInfoProvider makeLiveDeviceInfoProvider();

/// The bytes before the first NUL (all of them when there is none), decoded as UTF-8 with every
/// invalid sequence replaced by U+FFFD.
std::string textBeforeNul(std::string_view bytes);

} // namespace Vantrel
