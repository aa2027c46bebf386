/*
 * Builds the machine's label from two injected sources and, separately, turns a machine identifier
 * into a display name through the caller's table. Both trim the text they receive, and neither
 * keeps anything between calls.
 */
#include "client/config/DeviceInfo.h"

#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

std::optional<std::string> MacDeviceInfoProvider::deviceLabel() const
{
    const OperatingSystemVersion version = operatingSystem_();
    const std::optional<std::string> model = model_();
    std::string name = model ? std::string(trimmingWhitespaceAndNewlines(*model)) : std::string();
    if (name.empty()) {
        name = "PC";
    }
    return name + " \u00b7 Linux " + std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion) + "." +
           std::to_string(version.patchVersion);
}

std::string DeviceModelLabelResolver::resolve(const std::map<std::string, std::string, std::less<>>& modelNames,
                                              const std::string& fallback) const
{
    std::optional<std::string> identifier = environmentProvider_("SIMULATOR_MODEL_IDENTIFIER");
    // An empty variable counts as unset, but one holding only blanks does not: it trims to nothing
    // below and gives the fallback without asking the provider.
    if (!identifier || identifier->empty()) {
        identifier = machineIdentifierProvider_();
    }
    if (!identifier) {
        return fallback;
    }
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(*identifier);
    if (trimmed.empty()) {
        return fallback;
    }
    // An identifier missing from the table is still shown, in its trimmed form.
    const auto it = modelNames.find(trimmed);
    return it != modelNames.end() ? it->second : std::string(trimmed);
}

} // namespace Vantrel
