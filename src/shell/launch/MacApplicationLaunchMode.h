#pragma once

#include <map>
#include <string>

namespace Vantrel {

/// How the process runs: `live` on the user's keychain, defaults and configured server;
/// `testHost` inert, on testing services (private defaults, tokens in memory, no server).
struct MacApplicationLaunchMode {
    enum Value { live, testHost };

    using Environment = std::map<std::string, std::string>;

    /// The mode for a process environment and the self-test flag; the first rule that holds:
    /// the flag → test host; an empty environment → live; "VANTREL_MACOS_TEST_HOST" exactly
    /// "1", "XCTestConfigurationFilePath" present (even empty), or "XCODE_RUNNING_FOR_PREVIEWS"
    /// exactly "1" → test host; otherwise live.
    static Value resolve(const Environment& environment, bool qualificationRequested);

    /// This process's environment by name; of a name given twice, the first value (the one
    /// `getenv` reads).
    static Environment processEnvironment();
};

} // namespace Vantrel
