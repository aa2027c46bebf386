#include "client/telemetry/SessionTelemetrySubmissionQueue.h"

#include "client/support/RandomUUID.h"

namespace Vantrel {

struct SessionTelemetrySubmissionQueue::State {
    struct Tail {
        boost::uuids::uuid generation;
        Architecture::TaskHandle<void> task;
    };

    std::mutex mutex;
    std::optional<Tail> tail;

    /// Empties the tail only when it is still the given operation's, so an operation that ends
    /// after a newer one was enqueued leaves the newer one in place.
    void clearTail(const boost::uuids::uuid& generation)
    {
        std::lock_guard lock(mutex);
        if (tail && tail->generation == generation) {
            tail.reset();
        }
    }
};

namespace {

Architecture::Task<void> runAfter(Architecture::TaskHandle<void> predecessor, Architecture::Task<void> operation,
                                  std::weak_ptr<SessionTelemetrySubmissionQueue::State> queue,
                                  boost::uuids::uuid generation)
{
    if (predecessor.valid()) {
        try {
            co_await predecessor.value();
        } catch (...) {
        }
    }
    try {
        co_await std::move(operation);
    } catch (...) {
    }
    if (const auto state = queue.lock()) {
        state->clearTail(generation);
    }
}

} // namespace

SessionTelemetrySubmissionQueue::SessionTelemetrySubmissionQueue() : state_(std::make_shared<State>()) {}

Architecture::TaskHandle<void> SessionTelemetrySubmissionQueue::enqueue(Architecture::Task<void> operation)
{
    std::lock_guard lock(state_->mutex);
    Architecture::TaskHandle<void> predecessor = state_->tail ? state_->tail->task : Architecture::TaskHandle<void>();
    const boost::uuids::uuid generation = randomUUID();
    // The lock is held until the tail is set, so the new task cannot clear it before then.
    Architecture::TaskHandle<void> task = Architecture::detail::spawnWith(
        runAfter(std::move(predecessor), std::move(operation), state_, generation), &Architecture::globalExecutor(),
        Architecture::detail::inheritedLocals(), Architecture::TaskPriority::utility);
    state_->tail = State::Tail{generation, task};
    return task;
}

Architecture::Task<void> SessionTelemetrySubmissionQueue::enqueueAndWait(Architecture::Task<void> operation)
{
    co_await enqueue(std::move(operation)).value();
}

Architecture::Task<void> SessionTelemetrySubmissionQueue::waitForPending()
{
    Architecture::TaskHandle<void> pending;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->tail) {
            pending = state_->tail->task;
        }
    }
    if (pending.valid()) {
        co_await pending.value();
    }
}

} // namespace Vantrel
