/*
 * Shuts a transport down once, after an optional task has ended: the relay is uninstalled first,
 * then the transport is invalidated and its work cancelled.
 */
#include "client/networking/ApplicationTransportRetirement.h"

#include "client/networking/ApplicationURLSession.h"
#include "client/networking/NetworkDiagnosticsRelay.h"

#include <utility>

namespace Vantrel {

namespace {

// Takes its arguments by value, since the detached task may outlive the object that scheduled it.
// The relay may be null, the transport may not.
Architecture::Task<void> retire(Architecture::TaskHandle<void> after,
                                std::shared_ptr<ApplicationURLSessionTransport> transport,
                                std::shared_ptr<const NetworkDiagnosticsRelay> relay)
{
    if (after.valid()) {
        try {
            co_await after.value();
        } catch (...) {
            // The task only marks when the last requests are done; how it ended changes nothing.
        }
    }
    if (relay) {
        relay->uninstall();
    }
    transport->invalidateAndCancel();
}

} // namespace

ApplicationTransportRetirement::ApplicationTransportRetirement(
    std::shared_ptr<ApplicationURLSessionTransport> transport, std::shared_ptr<const NetworkDiagnosticsRelay> diagnosticsRelay)
    : transport_(std::move(transport)), diagnosticsRelay_(std::move(diagnosticsRelay))
{
}

Architecture::TaskHandle<void> ApplicationTransportRetirement::schedule(Architecture::TaskHandle<void> after)
{
    std::lock_guard lock(lock_);
    // The first call decides what is waited for; later calls get the same handle and their
    // argument is ignored. The lock keeps two callers from both starting a task.
    if (!retirementTask_.valid()) {
        retirementTask_ = Architecture::spawnDetached(retire(std::move(after), transport_, diagnosticsRelay_), nullptr,
                                                      Architecture::TaskPriority::utility);
    }
    return retirementTask_;
}

} // namespace Vantrel
