#include "network/logging/Logger.h"

#include "architecture/runtime/ConsoleText.h"

#include <cstdio>

namespace VantrelNetwork {

namespace {
void writeLine(const char* symbol, const LogMessage& message)
{
    std::string line = symbol;
    line += ' ';
    line += Architecture::escapeConsoleControls(message());
    line += '\n';
    // One write per line, so lines of concurrent callers never mix.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
} // namespace

void ConsoleLogger::log(LogMessage message) const { writeLine("\u2139\uFE0F", message); }

void ConsoleLogger::logError(LogMessage message) const { writeLine("\u2757\uFE0F", message); }

} // namespace VantrelNetwork
