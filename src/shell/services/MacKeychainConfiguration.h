#pragma once

#include "client/session/KeychainSessionTokenStore.h"

#include <optional>
#include <string>

namespace Vantrel {

/// The names of the live bundle's stored sessions: the keychain service its tokens live under
/// and the persistence namespace its keychain accounts and defaults keys are built from.
struct MacKeychainConfiguration {
    /// This build keeps the portable-signed layout.
    static constexpr bool isPortableSigned = true;
    /// The live store uses the platform's default keychain (on Linux, the Secret Service's
    /// default collection).
    static constexpr KeychainBackend liveSessionBackend = KeychainBackend::platformDefault;
    /// The identifier used when the application has none (always, on Linux: an executable
    /// carries no bundle identifier).
    static constexpr const char* fallbackBundleIdentifier = "hvx.Vantrel2.macOS";

    /// The given identifier, or the fallback when it is absent or empty.
    static std::string bundleIdentifier(const std::optional<std::string>& identifier);
    /// Portable: the identifier followed by ".session.portable-signed-v1"; otherwise the
    /// identifier followed by ".session".
    static std::string service(const std::string& bundleIdentifier, bool portable);
    /// Portable: "portable-signed-v1." followed by the namespace, or by "production" when there
    /// is none (the production server has none). Otherwise the namespace unchanged.
    static std::optional<std::string> nameSpace(const std::optional<std::string>& serverNamespace, bool portable);
};

} // namespace Vantrel
