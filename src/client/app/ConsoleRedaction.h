#pragma once

#include "architecture/logging/ConsoleLogger.h"

namespace Vantrel {

/// The application's console sink: every line passes the secret-value rules of the error
/// sanitizer (`ClientErrorSanitizer::redactSecretValues`: credentials, tokens, keys, stream
/// capabilities) before `sink` writes it; nothing else in the line changes. Runs on the console
/// logger's drain, never on the thread that logged; a line naming none of the secret words
/// costs one scan.
Architecture::ConsoleLogger::Sink secretRedactingSink(Architecture::ConsoleLogger::Sink sink);

} // namespace Vantrel
