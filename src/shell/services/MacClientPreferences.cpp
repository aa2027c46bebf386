/*
 * Turns the stored server choice into a configuration and back. Loading and saving share one test
 * for storable options, so an option that cannot be saved is not restored either, even when its
 * raw value is found in the store. Saving a whole configuration first looks for the preset it
 * equals and then stores that preset's option.
 */
#include "shell/services/MacClientPreferences.h"

#include <array>
#include <string>

namespace Vantrel {
namespace {

/// The options a preference may hold, in the order a configuration is matched against them.
constexpr std::array<EnvironmentOption, 4> storableOptions = {
    EnvironmentOption::production, EnvironmentOption::development, EnvironmentOption::localProduction,
    EnvironmentOption::localDevelopment};

bool isStorable(EnvironmentOption option)
{
    return option != EnvironmentOption::offlineDownloadsOnly;
}

bool sameServer(const APIConfiguration& a, const APIConfiguration& b)
{
    return a.baseURL() == b.baseURL() && a.fallbackBaseURL() == b.fallbackBaseURL()
        && a.sessionPersistenceNamespace() == b.sessionPersistenceNamespace();
}

} // namespace

EnvironmentOption MacClientPreferences::loadEnvironment() const
{
    const std::optional<std::string> stored = defaults_->string(selectedEnvironmentKey);
    if (!stored) {
        return EnvironmentOption::production;
    }
    const std::optional<EnvironmentOption> option = EnvironmentOption::fromRawValue(*stored);
    return option && isStorable(*option) ? *option : EnvironmentOption::production;
}

bool MacClientPreferences::saveEnvironment(EnvironmentOption option) const
{
    if (!isStorable(option)) {
        return false;
    }
    return defaults_->setString(selectedEnvironmentKey, std::string(option.rawValue()));
}

bool MacClientPreferences::save(const APIConfiguration& configuration) const
{
    for (const EnvironmentOption option : storableOptions) {
        // A configuration with a preset's base URL but another fallback URL matches nothing, and
        // the choice stored earlier stays in place.
        if (sameServer(option.configuration(), configuration)) {
            return saveEnvironment(option);
        }
    }
    return false;
}

APIConfiguration MacClientPreferences::configuration(const std::optional<APIConfiguration>& overriding) const
{
    // An override is used but not stored, so a later call without one returns to the saved choice.
    return overriding ? *overriding : loadEnvironment().configuration();
}

} // namespace Vantrel
