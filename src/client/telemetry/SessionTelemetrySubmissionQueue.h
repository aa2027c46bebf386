#pragma once

#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <mutex>
#include <optional>

namespace Vantrel {

/// Runs the operations handed to it one at a time, in the order `enqueue` was called, each in its
/// own utility-priority task on the pool that first waits for the task of the operation before
/// it. Callers never wait: enqueueing takes a short lock and starts one task. Safe to call from
/// any thread. The tasks hold the queue weakly.
class SessionTelemetrySubmissionQueue {
public:
    SessionTelemetrySubmissionQueue();

    /// Starts the operation after every operation enqueued before it; the operation must not
    /// throw (an escaping error is dropped).
    Architecture::TaskHandle<void> enqueue(Architecture::Task<void> operation);
    /// `enqueue`, then waits until the operation has run.
    Architecture::Task<void> enqueueAndWait(Architecture::Task<void> operation);
    /// Waits until every operation enqueued before the call has run; operations enqueued while
    /// it waits are not waited for.
    Architecture::Task<void> waitForPending();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace Vantrel
