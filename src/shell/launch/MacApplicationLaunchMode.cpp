/*
 * Turns the process environment into a map and picks the launch mode from such a map. The choice
 * reads nothing but its two arguments, so a caller can pass a made-up environment.
 */
#include "shell/launch/MacApplicationLaunchMode.h"

#include <string_view>

#include <unistd.h> // environ

namespace Vantrel {

namespace {

bool equalsOne(const MacApplicationLaunchMode::Environment& environment, const char* name)
{
    const auto found = environment.find(name);
    return found != environment.end() && found->second == "1";
}

} // namespace

MacApplicationLaunchMode::Value MacApplicationLaunchMode::resolve(const Environment& environment, bool qualificationRequested)
{
    if (qualificationRequested) {
        return testHost;
    }
    if (environment.empty()) {
        return live;
    }
    if (equalsOne(environment, "VANTREL_MACOS_TEST_HOST") || environment.contains("XCTestConfigurationFilePath")
        || equalsOne(environment, "XCODE_RUNNING_FOR_PREVIEWS")) {
        return testHost;
    }
    return live;
}

MacApplicationLaunchMode::Environment MacApplicationLaunchMode::processEnvironment()
{
    Environment environment;
    // The array ends with a null entry, and `environ` itself can be null.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // Splits at the first '=', so "A=b=c" gives "A" and "b=c". On a repeated name, emplace
        // leaves the earlier value in place.
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

} // namespace Vantrel
