#pragma once

#include "architecture/core/Clock.h"
#include "client/config/APIConfiguration.h"
#include "client/config/EnvironmentOption.h"
#include "shell/model/MacConnectionChecking.h"

#include <optional>
#include <vector>

namespace Vantrel {

/// The rules by which the application offers, reports and changes the server environment.
namespace MacEnvironmentChoice {

/// How long the application must have been inactive before becoming active again checks the
/// server again (exactly this long counts).
inline constexpr Architecture::Duration foregroundRevalidationThreshold = std::chrono::seconds(30);

/// The options a user may pick, in the order of `EnvironmentOption::availableOptions()`:
/// administrators get all five; everybody else (a signed-out user too) production, local
/// production and saved downloads only.
std::vector<EnvironmentOption> availableOptions(bool isAdministrator);

/// The option shown as the current choice, given the offline flags of the open (not closed)
/// windows: saved downloads only when there is at least one and every one is offline,
/// otherwise the option inferred from the configuration.
EnvironmentOption selectedOption(const APIConfiguration& configuration, const std::vector<bool>& openWindowsOffline);

/// True when switching from `current` to `candidate` changes nothing: the same base URL, the
/// same fallback base URL (both absent counts as the same), the same default locale and the
/// same persistence namespace. The network environment is not compared.
bool isSameEnvironment(const APIConfiguration& current, const APIConfiguration& candidate);

/// Whether becoming active at `now` starts a new server check: the application was inactive
/// since `backgroundedAt` for at least the threshold, the last check found the server
/// available, and the selected environment checks the server at all.
bool shouldRevalidateOnForeground(std::optional<Architecture::Date> backgroundedAt, Architecture::Date now,
                                  MacConnectionCheckState state, EnvironmentOption selected);

} // namespace MacEnvironmentChoice

} // namespace Vantrel
