#pragma once

// The one short text that names the machine the client runs on (the device label), and a
// resolver of display names for machine identifiers.

#include "client/config/ProcessEnvironment.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Vantrel {

class DeviceInfoProviding {
public:
    virtual ~DeviceInfoProviding() = default;
    /// The device label; none when the provider gives none (never an empty text by design).
    virtual std::optional<std::string> deviceLabel() const = 0;
};

/// The platform word of client error reports: "macos" for every device of this client (a
/// value the server keys on, so it stays whatever the label says).
struct ClientPlatform {
    static std::string resolve(const std::optional<std::string>& deviceLabel)
    {
        (void)deviceLabel;
        return "macos";
    }
};

/// Gives no label at all.
class NoopDeviceInfoProvider final : public DeviceInfoProviding {
public:
    std::optional<std::string> deviceLabel() const override { return std::nullopt; }
};

/// An operating-system version; missing parts are 0.
struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

/// The desktop's label: the machine's model and the system version, "Laptop 14 · Linux 6.1.0".
/// Both sources are asked again at every read and must be safe to call from any thread.
class MacDeviceInfoProvider final : public DeviceInfoProviding {
public:
    using ModelSource = std::function<std::optional<std::string>()>;
    using OperatingSystemSource = std::function<OperatingSystemVersion()>;

    MacDeviceInfoProvider(ModelSource model, OperatingSystemSource operatingSystem)
        : model_(std::move(model)), operatingSystem_(std::move(operatingSystem))
    {
    }

    /// The model, trimmed ("PC" when absent or blank), " · Linux " and the version's three
    /// numbers joined by "." (the patch number always written). Never absent.
    std::optional<std::string> deviceLabel() const override;

private:
    ModelSource model_;
    OperatingSystemSource operatingSystem_;
};

/// A display name for the machine's identifier. Nothing in the desktop client calls it; it is
/// kept for the shared layer.
class DeviceModelLabelResolver {
public:
    using MachineIdentifierSource = std::function<std::optional<std::string>()>;

    DeviceModelLabelResolver(MachineIdentifierSource machineIdentifierProvider, EnvironmentLookup environmentProvider)
        : machineIdentifierProvider_(std::move(machineIdentifierProvider))
        , environmentProvider_(std::move(environmentProvider))
    {
    }

    /// The identifier is "SIMULATOR_MODEL_IDENTIFIER" when set and not empty, else the
    /// provider's. Trimmed and not empty, it gives the table's entry for it or itself;
    /// otherwise `fallback`.
    std::string resolve(const std::map<std::string, std::string, std::less<>>& modelNames, const std::string& fallback) const;

private:
    MachineIdentifierSource machineIdentifierProvider_;
    EnvironmentLookup environmentProvider_;
};

} // namespace Vantrel
