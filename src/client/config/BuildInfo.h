#pragma once

// What this build was configured with: the defaults of the servers' hosts (the deployment
// settings may name others, see DeploymentHosts.h) and the version keys of the application's
// bundle information.

#include "client/config/Bundle.h"

#include <string>
#include <vector>

namespace Vantrel::BuildInfo {

/// The build's hosts of the servers; only schemes, ports and paths are fixed in the code.
const std::string& productionServerHost();
const std::string& developmentServerHost();
/// The one host of both local-network options.
const std::string& localNetworkServerHost();
/// The loopback host of the local development preset.
const std::string& loopbackServerHost();
const std::string& movieDatabaseAPIHost();
/// The host of the share links' web form (lower case).
const std::string& shareWebHost();
/// The movie database's web site and image hosts.
const std::string& movieDatabaseSiteHost();
const std::string& movieDatabaseImageHost();
/// The host of the video site's thumbnail pictures of trailers.
const std::string& videoSiteThumbnailHost();
/// The host of the title database's (IMDb's) web site.
const std::string& titleDatabaseSiteHost();
/// "https://<the movie database's web site>/".
const std::string& movieDatabaseSiteBase();
/// "https://<the movie database's image host>", without a trailing slash.
const std::string& movieDatabaseImageBase();

/// The version keys of this build: "CFBundleShortVersionString" (the project version),
/// "CFBundleVersion" (the build number, when one was given) and "VantrelSourceRevision" (the
/// source revision, when known).
InfoDictionary versionKeys();

/// The keys that belong to the build, whether or not it set them: "CFBundleShortVersionString",
/// "CFBundleVersion" and "VantrelSourceRevision". No other source may give them.
const std::vector<std::string>& buildOwnedKeys();

} // namespace Vantrel::BuildInfo
