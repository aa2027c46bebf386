#pragma once

// The fixed world of the detail tests: English (US) and UTC, so locale data and dates read the
// same on every machine. Texts are asserted in "en" and "es" only.

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace Vantrel::DetailTesting {

inline void pinLocaleAndTimeZone()
{
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

/// The lines starting with `prefix` (the use cases write their own lines beside a model's).
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace Vantrel::DetailTesting
