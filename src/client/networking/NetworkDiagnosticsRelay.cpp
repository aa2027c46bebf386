/*
 * Passes the HTTP layer's message functions on to application loggers, through a relay whose
 * failure target can be swapped or through an adapter with one fixed logger. The relay copies the
 * target under its lock and calls the copy afterwards, so an uninstall during a call cannot
 * destroy the logger in use. Where no logger is present, the line is dropped.
 */
#include "client/networking/NetworkDiagnosticsRelay.h"

#include <string>
#include <utility>

namespace Vantrel {

namespace {

// The lines carry no subsystem, category, trace context or metadata; the call site names the
// adapter's own operation.
const Architecture::LogSource logSource(__FILE__, "log(_:)", __LINE__);
const Architecture::LogSource logErrorSource(__FILE__, "log(error:)", __LINE__);

} // namespace

NetworkDiagnosticsRelay::NetworkDiagnosticsRelay(std::shared_ptr<Architecture::Logger> base) : base_(std::move(base)) {}

void NetworkDiagnosticsRelay::install(std::shared_ptr<Architecture::Logger> logger) const
{
    std::lock_guard lock(lock_);
    terminalLogger_ = std::move(logger);
}

bool NetworkDiagnosticsRelay::uninstall() const
{
    std::shared_ptr<Architecture::Logger> removed;
    {
        std::lock_guard lock(lock_);
        removed = std::exchange(terminalLogger_, nullptr);
    }
    // `removed` is released here, outside the lock: the last reference may run a destructor.
    return removed != nullptr;
}

void NetworkDiagnosticsRelay::log(VantrelNetwork::LogMessage message) const
{
    // The message is handed on as a function, so its text is built when the logger asks for it.
    if (base_) {
        base_->info([&] { return message(); }, {}, logSource);
    }
}

void NetworkDiagnosticsRelay::logError(VantrelNetwork::LogMessage message) const
{
    // A message that tests false becomes an empty text instead of being called.
    const std::string text = message ? message() : std::string();
    std::shared_ptr<Architecture::Logger> target;
    {
        std::lock_guard lock(lock_);
        target = terminalLogger_;
    }
    // The base logger steps in here, still at error level.
    if (!target) {
        target = base_;
    }
    if (target) {
        target->error([&] { return text; }, {}, logErrorSource);
    }
}

AppNetworkLogger::AppNetworkLogger(std::shared_ptr<Architecture::Logger> logger) : logger_(std::move(logger)) {}

void AppNetworkLogger::log(VantrelNetwork::LogMessage message) const
{
    if (logger_) {
        logger_->info([&] { return message(); }, {}, logSource);
    }
}

void AppNetworkLogger::logError(VantrelNetwork::LogMessage message) const
{
    if (logger_) {
        logger_->error([&] { return message(); }, {}, logErrorSource);
    }
}

} // namespace Vantrel
