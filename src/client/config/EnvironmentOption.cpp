/*
 * Turns the user's server choice into its stored text, its display texts, its address and a full
 * API configuration, and finds the choice again from a configuration. Addresses are built from the
 * deployment hosts at each call, not stored, and both the configurations of the local options and
 * the reverse search go through urlString. The search therefore depends on the address being
 * written the same way on both sides.
 */
#include "client/config/EnvironmentOption.h"

#include "client/config/DeploymentHosts.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::NetworkEnvironment;
using VantrelNetwork::URL;

namespace {
/// The host of a setting that carries no port.
std::string hostOf(DeploymentHosts::Setting setting)
{
    // Any port in the resolved host is dropped, because the callers add the fixed port of the
    // local server they mean.
    return DeploymentHosts::resolve(setting).host;
}

/// The https address of a server setting, with the port it names; as the presets build it, so
/// `infer` finds the option of a preset.
std::string httpsAddressOf(DeploymentHosts::Setting setting)
{
    const ServerHost server = DeploymentHosts::resolve(setting);
    return httpsServerAddress(server.host, server.port);
}
} // namespace

std::vector<EnvironmentOption> EnvironmentOption::availableOptions()
{
    return {production, development, localProduction, localDevelopment, offlineDownloadsOnly};
}

std::optional<EnvironmentOption> EnvironmentOption::fromRawValue(std::string_view rawValue) noexcept
{
    // Comparing against rawValue keeps reading and writing of the stored text in one table, so a
    // renamed value changes both directions together.
    for (const EnvironmentOption option :
         {production, development, localProduction, localDevelopment, offlineDownloadsOnly}) {
        if (option.rawValue() == rawValue) {
            return option;
        }
    }
    return std::nullopt;
}

EnvironmentOption EnvironmentOption::infer(const APIConfiguration& configuration)
{
    const std::string address = VantrelNetwork::Text::asciiLowercased(configuration.baseURL().absoluteString());
    // The offline option is left out because it has the production address and could not be told
    // apart. Order matters when two settings resolve to the same host: if development is pointed
    // at the production address, production is the answer.
    for (const EnvironmentOption option : {production, development, localProduction, localDevelopment}) {
        if (VantrelNetwork::Text::asciiLowercased(option.urlString()) == address) {
            return option;
        }
    }
    return default_();
}

std::string_view EnvironmentOption::rawValue() const noexcept
{
    switch (case_) {
    case Case::production:
        return "production";
    case Case::development:
        return "development";
    case Case::localProduction:
        return "localProduction";
    case Case::localDevelopment:
        return "localDevelopment";
    case Case::offlineDownloadsOnly:
        return "offlineDownloadsOnly";
    }
    // The switch names every case, so this is reached only by a value cast from outside the
    // enumeration.
    return "production";
}

std::string EnvironmentOption::title() const
{
    switch (case_) {
    case Case::production:
        return "Production";
    case Case::development:
        return "Development";
    case Case::localProduction:
        return "Local Production";
    case Case::localDevelopment:
        return "Local Development";
    case Case::offlineDownloadsOnly:
        return "Offline / Downloads Only";
    }
    return "Production";
}

std::string EnvironmentOption::detail() const
{
    if (case_ == Case::offlineDownloadsOnly) {
        return "Saved downloads only";
    }
    return urlString();
}

std::string EnvironmentOption::urlString() const
{
    switch (case_) {
    case Case::production:
    case Case::offlineDownloadsOnly:
        return httpsAddressOf(DeploymentHosts::Setting::production);
    case Case::development:
        return httpsAddressOf(DeploymentHosts::Setting::development);
    case Case::localProduction:
        // Both local options share one host, so the port alone separates them: 3005 here, 3006 for
        // local development.
        return serverAddress("http", hostOf(DeploymentHosts::Setting::localNetwork), 3005);
    case Case::localDevelopment:
        return serverAddress("http", hostOf(DeploymentHosts::Setting::localNetwork), 3006);
    }
    return httpsAddressOf(DeploymentHosts::Setting::production);
}

APIConfiguration EnvironmentOption::configuration() const
{
    switch (case_) {
    case Case::production:
    case Case::offlineDownloadsOnly:
        return APIConfiguration::production();
    case Case::development:
        return APIConfiguration::development();
    case Case::localProduction:
    case Case::localDevelopment: {
        // The base comes from urlString, the same text infer compares with, and also serves as the
        // custom network environment.
        const URL base(urlString());
        return APIConfiguration(base, std::nullopt, std::nullopt, NetworkEnvironment::custom(base));
    }
    }
    return APIConfiguration::production();
}

} // namespace Vantrel
