#pragma once

// The deployment settings of this installation: a JSON object in
// $XDG_CONFIG_HOME/Vantrel/deployment.json whose members join the application's bundle
// information: the movie-database credentials "TMDBBearerToken", "TMDBAccessToken",
// "TMDBAPIKey", "TMDBV3APIKey" and the deployment's default key "TMDBDefaultAPIKey", the
// trailer extractor's "TrailerExtractorProgram" and "TrailerExtractionServiceBaseURL", and the
// servers' hosts (client/config/DeploymentHosts.h). The keys that belong to the build (its
// version keys) are never taken from the file.

#include "client/config/Bundle.h"
#include "client/config/ProcessEnvironment.h"

#include <cstddef>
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

/// The largest settings file read; a larger one is refused.
inline constexpr std::size_t maximumDeploymentSettingsBytes = 1024 * 1024;

/// The top-level members of the file's JSON object: texts as text, anything else as a value
/// that is not text; without the build's own keys, and without host settings that are not
/// valid (one line to `warn` for each, saying whether the value is not text, not a plain host,
/// has a port out of range or a port the setting does not take). A host setting that no server
/// option uses (`DeploymentHosts::isUsed`) and a key that no setting has stay, with one line to
/// `warn` each that it changes nothing. A missing file gives nothing, silently. A file that
/// cannot be read, is larger than 1 MiB, is not JSON or is not an object gives nothing and one
/// line to `warn`. The file is read in one read. Lines name the file, the key and the fault but
/// never repeat a value (the file holds credentials).
InfoDictionary readDeploymentSettings(const std::filesystem::path& file, const WarningSink& warn);

/// The application's bundle: the deployment settings, with the build's version keys.
Bundle loadMainBundle(const EnvironmentLookup& environment = processEnvironment(),
                      const WarningSink& warn = warnOnStandardError);

} // namespace Vantrel
