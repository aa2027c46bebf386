/*
 * Fixes the names under which sessions are kept in the keychain. Stored sessions are found by
 * these exact strings, so changing one would leave existing entries out of reach.
 */
#include "shell/services/MacKeychainConfiguration.h"

#include "client/config/APIConfiguration.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

TEST(KeychainConfigurationTest, LiveNamesWithoutABundleIdentifier)
{
    const std::string identifier = MacKeychainConfiguration::bundleIdentifier(std::nullopt);
    EXPECT_EQ(identifier, "hvx.Vantrel2.macOS");
    // An empty identifier counts as a missing one and gets the same default.
    EXPECT_EQ(MacKeychainConfiguration::bundleIdentifier(std::string()), "hvx.Vantrel2.macOS");
    EXPECT_EQ(MacKeychainConfiguration::service(identifier, MacKeychainConfiguration::isPortableSigned),
              "hvx.Vantrel2.macOS.session.portable-signed-v1");
    EXPECT_EQ(MacKeychainConfiguration::liveSessionBackend, KeychainBackend::platformDefault);

    struct Case {
        APIConfiguration configuration;
        std::string expected;
    };
    const Case cases[] = {
        {APIConfiguration::production(), "portable-signed-v1.production"},
        {APIConfiguration(VantrelNetwork::URL("http://192.0.2.10:3005")), "portable-signed-v1.http-192-0-2-10-3005"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacKeychainConfiguration::nameSpace(c.configuration.sessionPersistenceNamespace(),
                                                      MacKeychainConfiguration::isPortableSigned),
                  c.expected);
    }
}

} // namespace
} // namespace Vantrel
