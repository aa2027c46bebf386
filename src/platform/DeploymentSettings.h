#pragma once

// The deployment settings of this installation: a JSON object in
// $XDG_CONFIG_HOME/Vantrel/deployment.json whose members join the application's bundle
// information (the movie-database credentials "TMDBBearerToken", "TMDBAccessToken",
// "TMDBAPIKey", "TMDBV3APIKey" and the deployment's default key "TMDBDefaultAPIKey").

#include "client/app/Bundle.h"
#include "client/app/ProcessEnvironment.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace Vantrel {

/// Receives one warning line (no line break).
using WarningSink = std::function<void(std::string_view line)>;

/// Writes the line to standard error.
void warnOnStandardError(std::string_view line);

/// The settings file: the config home's "Vantrel/deployment.json"; none without a config home.
std::optional<std::filesystem::path> deploymentSettingsFile(const EnvironmentLookup& environment);

/// The top-level members of the file's JSON object: texts as text, anything else as a value
/// that is not text. A missing file gives nothing, silently. A file that cannot be read, is not
/// JSON or is not an object gives nothing and one line to `warn`, which names the file and the
/// fault but never repeats its content (it holds credentials).
InfoDictionary readDeploymentSettings(const std::filesystem::path& file, const WarningSink& warn);

/// The application's bundle: the deployment settings, with the build's version keys over them
/// (a settings file cannot change the version the client reports).
Bundle loadMainBundle(const EnvironmentLookup& environment = processEnvironment(),
                      const WarningSink& warn = warnOnStandardError);

} // namespace Vantrel
