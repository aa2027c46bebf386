#pragma once

#include "architecture/runtime/Spawn.h"

#include <memory>
#include <mutex>

namespace Vantrel {

class ApplicationURLSessionTransport;
class NetworkDiagnosticsRelay;

/// Retires one application transport, once: after a given task has finished, uninstalls the
/// diagnostics relay's terminal logger (when there is a relay) and invalidates the transport.
/// The application services hand it the task that sends their last telemetry and error
/// reports, so those requests still go out. Any thread may call it.
class ApplicationTransportRetirement {
public:
    ApplicationTransportRetirement(std::shared_ptr<ApplicationURLSessionTransport> transport,
                                   std::shared_ptr<const NetworkDiagnosticsRelay> diagnosticsRelay);

    /// The retirement task: started on the first call, at utility priority on the global pool;
    /// every later call returns that same task and does not wait for its own argument. Never
    /// suspends.
    Architecture::TaskHandle<void> schedule(Architecture::TaskHandle<void> after);

private:
    std::mutex lock_;
    std::shared_ptr<ApplicationURLSessionTransport> transport_;
    std::shared_ptr<const NetworkDiagnosticsRelay> diagnosticsRelay_;
    Architecture::TaskHandle<void> retirementTask_;
};

} // namespace Vantrel
