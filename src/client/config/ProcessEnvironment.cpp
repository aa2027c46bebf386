/*
 * Supplies two lookups, one that asks the process at each call and one that searches a map it
 * owns; both keep a variable set to empty text apart from one that is not set.
 */
#include "client/config/ProcessEnvironment.h"

#include <cstdlib>

namespace Vantrel {

EnvironmentLookup processEnvironment()
{
    return [](std::string_view name) -> std::optional<std::string> {
        // `getenv` needs a null-terminated string, which a `string_view` does not guarantee.
        const std::string key(name);
        if (const char* value = std::getenv(key.c_str())) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

EnvironmentLookup environmentLookup(std::map<std::string, std::string, std::less<>> variables)
{
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

} // namespace Vantrel
