/*
 * Decorates a sink with a closure that owns it, so the wrapper can outlive this call.
 */
#include "client/app/ConsoleRedaction.h"

#include "client/reporting/ClientErrorSanitizer.h"

#include <utility>

namespace Vantrel {

Architecture::ConsoleLogger::Sink secretRedactingSink(Architecture::ConsoleLogger::Sink sink)
{
    return [sink = std::move(sink)](const std::string& line) { sink(ClientErrorSanitizer::redactSecretValues(line)); };
}

} // namespace Vantrel
