/*
 * Finds the first non-empty locale name in an environment, looking at the language list before the
 * single variables, and reshapes it into a hyphenated identifier. The lookup is passed in; the
 * overload without arguments supplies the process's own.
 */
#include "client/config/DeviceLocale.h"

#include <algorithm>
#include <array>

namespace Vantrel {

namespace {

std::string identifierOf(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The suffix is already cut off here, so "C.UTF-8" arrives as "C" and gives "en".
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "en";
    }
    std::string identifier(locale);
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    return identifier;
}

} // namespace

std::string deviceLocaleIdentifier(const EnvironmentLookup& environment)
{
    if (const auto languages = environment("LANGUAGE")) {
        std::string_view list = *languages;
        while (!list.empty()) {
            const auto end = list.find(':');
            const std::string_view entry = list.substr(0, end);
            // Empty entries are skipped: "::de:fr" gives "de". A list with nothing but separators
            // falls through to the single variables.
            if (!entry.empty()) {
                return identifierOf(entry);
            }
            if (end == std::string_view::npos) {
                break;
            }
            list.remove_prefix(end + 1);
        }
    }
    for (const char* name : std::array{"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto value = environment(name); value && !value->empty()) {
            return identifierOf(*value);
        }
    }
    return "en";
}

std::string deviceLocaleIdentifier()
{
    return deviceLocaleIdentifier(processEnvironment());
}

} // namespace Vantrel
