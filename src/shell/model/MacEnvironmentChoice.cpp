/*
 * Decides from its arguments alone which server environments are offered, which one is shown as
 * chosen, whether two configurations count as the same and whether a return to the foreground
 * needs a server check. No state is kept between calls.
 */
#include "shell/model/MacEnvironmentChoice.h"

namespace Vantrel::MacEnvironmentChoice {

std::vector<EnvironmentOption> availableOptions(bool isAdministrator)
{
    std::vector<EnvironmentOption> options;
    for (const EnvironmentOption option : EnvironmentOption::availableOptions()) {
        const bool administratorsOnly =
            option == EnvironmentOption::development || option == EnvironmentOption::localDevelopment;
        if (isAdministrator || !administratorsOnly) {
            options.push_back(option);
        }
    }
    return options;
}

EnvironmentOption selectedOption(const APIConfiguration& configuration, const std::vector<bool>& openWindowsOffline)
{
    // Without this case the loop below would find no online window and report saved downloads only
    // when no window is open.
    if (openWindowsOffline.empty()) {
        return EnvironmentOption::infer(configuration);
    }
    for (const bool offline : openWindowsOffline) {
        if (!offline) {
            return EnvironmentOption::infer(configuration);
        }
    }
    return EnvironmentOption::offlineDownloadsOnly;
}

bool isSameEnvironment(const APIConfiguration& current, const APIConfiguration& candidate)
{
    return current.baseURL() == candidate.baseURL() && current.fallbackBaseURL() == candidate.fallbackBaseURL() &&
           current.defaultLocale() == candidate.defaultLocale() &&
           current.sessionPersistenceNamespace() == candidate.sessionPersistenceNamespace();
}

bool shouldRevalidateOnForeground(std::optional<Architecture::Date> backgroundedAt, Architecture::Date now,
                                  MacConnectionCheckState state, EnvironmentOption selected)
{
    // The first test guards the dereference. Inactive from 100 s to 130 s gives 30 s and passes
    // the threshold; returning at 129 s gives 29 s and fails, as does a negative difference.
    return backgroundedAt && now - *backgroundedAt >= foregroundRevalidationThreshold &&
           state == MacConnectionCheckState::available && !selected.skipsServerStartupCheck();
}

} // namespace Vantrel::MacEnvironmentChoice
