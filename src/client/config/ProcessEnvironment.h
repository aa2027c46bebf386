#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Reads one environment variable: its value, or none when it is not set. Readers of the
/// environment take one of these so tests can hand them a fixed environment.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The running process's environment, read at each call. Safe from any thread as long as
/// nobody changes the environment (nothing in the application does).
EnvironmentLookup processEnvironment();

/// A fixed environment.
EnvironmentLookup environmentLookup(std::map<std::string, std::string, std::less<>> variables);

} // namespace Vantrel
