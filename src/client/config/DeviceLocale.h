#pragma once

#include "client/config/ProcessEnvironment.h"

#include <string>

namespace Vantrel {

/// The device default locale, with "-" between its parts ("pt-BR"): the first entry of the
/// user's language list ("LANGUAGE", entries separated by ":"), else the first of "LC_ALL",
/// "LC_MESSAGES" and "LANG" that is set and not empty. The encoding (".UTF-8") and the
/// modifier ("@euro") are dropped and every "_" becomes "-". The "C" and "POSIX" locales, and
/// an environment that names none, give "en".
std::string deviceLocaleIdentifier(const EnvironmentLookup& environment);

/// The same for the running process.
std::string deviceLocaleIdentifier();

} // namespace Vantrel
