#pragma once

// The fixed world of the detail tests: English (US) and UTC, so locale data and dates read the
// same on every machine. Texts are asserted in "en" and "es" only.

#include <cstdlib>
#include <ctime>

namespace Vantrel::DetailTesting {

inline void pinLocaleAndTimeZone()
{
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

} // namespace Vantrel::DetailTesting
