/*
 * Hands out the build's configured constants as strings that last as long as the process, and
 * gathers its version values into a dictionary. Each text is made on the first call of its
 * accessor, which the language makes thread-safe for local statics, and later calls return the
 * same object, so a caller may keep the reference.
 */
#include "client/config/BuildInfo.h"

#include "client/config/BuildConfiguration.h"

namespace Vantrel::BuildInfo {

namespace {
// Process-wide texts, made once and never destroyed.
const std::string& constant(const char* text)
{
    // Each call allocates a new string that nothing frees, so call it only to initialize a static.
    // As no destructor runs, code that still works during process exit can read the text.
    return *new std::string(text);
}
} // namespace

const std::string& productionServerHost()
{
    static const std::string& host = constant(BuildConfiguration::productionHost);
    return host;
}

const std::string& developmentServerHost()
{
    static const std::string& host = constant(BuildConfiguration::developmentHost);
    return host;
}

const std::string& localNetworkServerHost()
{
    static const std::string& host = constant(BuildConfiguration::localNetworkHost);
    return host;
}

const std::string& loopbackServerHost()
{
    static const std::string& host = constant(BuildConfiguration::loopbackHost);
    return host;
}

const std::string& movieDatabaseAPIHost()
{
    static const std::string& host = constant(BuildConfiguration::movieDatabaseAPIHost);
    return host;
}

const std::string& shareWebHost()
{
    static const std::string& host = constant(BuildConfiguration::shareWebHost);
    return host;
}

const std::string& movieDatabaseSiteHost()
{
    static const std::string& host = constant(BuildConfiguration::movieDatabaseSiteHost);
    return host;
}

const std::string& movieDatabaseImageHost()
{
    static const std::string& host = constant(BuildConfiguration::movieDatabaseImageHost);
    return host;
}

const std::string& videoSiteThumbnailHost()
{
    static const std::string& host = constant(BuildConfiguration::videoSiteThumbnailHost);
    return host;
}

const std::string& titleDatabaseSiteHost()
{
    static const std::string& host = constant(BuildConfiguration::titleDatabaseSiteHost);
    return host;
}

const std::string& movieDatabaseSiteBase()
{
    // The temporary string lives until the end of the full expression, so its c_str() stays valid
    // while constant copies it.
    static const std::string& base = constant((std::string("https://") + BuildConfiguration::movieDatabaseSiteHost + "/").c_str());
    return base;
}

const std::string& movieDatabaseImageBase()
{
    static const std::string& base = constant((std::string("https://") + BuildConfiguration::movieDatabaseImageHost).c_str());
    return base;
}

InfoDictionary versionKeys()
{
    InfoDictionary keys;
    const std::string version = BuildConfiguration::version;
    const std::string buildNumber = BuildConfiguration::buildNumber;
    const std::string revision = BuildConfiguration::sourceRevision;
    // Empty values are left out, not stored as empty text. Merging this dictionary into another
    // therefore keeps the other's entry for a key that this build did not set.
    if (!version.empty()) {
        keys.setText("CFBundleShortVersionString", version);
    }
    if (!buildNumber.empty()) {
        keys.setText("CFBundleVersion", buildNumber);
    }
    if (!revision.empty()) {
        keys.setText("VantrelSourceRevision", revision);
    }
    return keys;
}

const std::vector<std::string>& buildOwnedKeys()
{
    // Keep this list in step with the keys set in versionKeys; it names them even when the build
    // left their values empty.
    static const auto& keys =
        *new std::vector<std::string>{"CFBundleShortVersionString", "CFBundleVersion", "VantrelSourceRevision"};
    return keys;
}

} // namespace Vantrel::BuildInfo
