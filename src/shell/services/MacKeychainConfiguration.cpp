/*
 * Derives the keychain service and the persistence namespace by joining fixed text to the given
 * names; changing a prefix, suffix or fallback gives new names, under which sessions stored before
 * are not found.
 */
#include "shell/services/MacKeychainConfiguration.h"

namespace Vantrel {

std::string MacKeychainConfiguration::bundleIdentifier(const std::optional<std::string>& identifier)
{
    // An empty identifier would otherwise produce a service beginning with ".session".
    return identifier && !identifier->empty() ? *identifier : std::string(fallbackBundleIdentifier);
}

std::string MacKeychainConfiguration::service(const std::string& bundleIdentifier, bool portable)
{
    return bundleIdentifier + (portable ? ".session.portable-signed-v1" : ".session");
}

std::optional<std::string> MacKeychainConfiguration::nameSpace(const std::optional<std::string>& serverNamespace,
                                                               bool portable)
{
    if (!portable) {
        return serverNamespace;
    }
    return "portable-signed-v1." + serverNamespace.value_or("production");
}

} // namespace Vantrel
