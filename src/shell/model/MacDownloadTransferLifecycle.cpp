/*
 * Brings the running coordinator in line with the wanted one through a single loop on the main
 * executor. Activation, stop and shutdown write desired_ and then start the loop in drain(), or
 * join the one recorded in transition_. The loop compares desired_ with active_, awaits a
 * coordinator's stop() or start(), and compares again, because requests can change desired_ during
 * such an await. Once both agree, a pending resume request becomes a separate task in recover().
 */
#include "shell/model/MacDownloadTransferLifecycle.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/downloads/DownloadTransferCoordinating.h"

namespace Vantrel {

using Architecture::Task;
using Architecture::TaskHandle;

namespace {

Task<void> nothingToDo()
{
    co_return;
}

/// A new main-executor task with nothing to do.
TaskHandle<void> finishedLifecycleTask()
{
    return Architecture::spawnImmediately(nothingToDo(), &Architecture::mainExecutor());
}

// Waits for the end of a task whatever its outcome: a failure or cancellation is swallowed, so it
// can't break off the caller.
Task<void> awaitLifecycleTask(TaskHandle<void> task)
{
    try {
        co_await task.value();
    } catch (...) {
    }
}

} // namespace

// The constructor is private, so std::make_shared can't reach it. Shared ownership is required,
// because the tasks get their weak reference from weak_from_this().
std::shared_ptr<MacDownloadTransferLifecycle> MacDownloadTransferLifecycle::make()
{
    return std::shared_ptr<MacDownloadTransferLifecycle>(new MacDownloadTransferLifecycle());
}

// Two empty results compare equal, so nothing active and nothing wanted counts as settled, while
// an empty result never equals a real key.
std::optional<MacDownloadTransferLifecycle::Key> MacDownloadTransferLifecycle::keyOf(
    const std::optional<Registration>& registration)
{
    return registration ? std::optional<Key>(registration->key) : std::nullopt;
}

TaskHandle<void> MacDownloadTransferLifecycle::scheduleActivation(UUID contextID, UUID ownerID,
                                                                  std::shared_ptr<DownloadTransferCoordinating> coordinator)
{
    if (isShutdown_) {
        return finishedLifecycleTask();
    }
    const Key key{contextID, ownerID};
    // The comparison covers the key alone: for a registration already wanted, the coordinator
    // passed in is dropped. A new key also asks for one resume after the start.
    if (keyOf(desired_) != key) {
        desired_ = Registration{key, std::move(coordinator)};
        resumeRequested_ = key;
    }
    if (transition_) {
        return transition_->task;
    }
    return enqueueTransitionIfNeeded();
}

TaskHandle<void> MacDownloadTransferLifecycle::scheduleStop(UUID contextID, std::optional<UUID> ownerID)
{
    const auto matches = [&](const Key& key) {
        return key.contextID == contextID && (!ownerID || key.ownerID == *ownerID);
    };
    if (desired_ && matches(desired_->key)) {
        desired_.reset();
        resumeRequested_.reset();
        return enqueueTransitionIfNeeded();
    }
    // The registration is no longer wanted, and the running transition stops its coordinator. If A
    // is active and B wanted, a stop for A joins that transition and leaves B wanted.
    if (active_ && matches(active_->key) && transition_) {
        return transition_->task;
    }
    return finishedLifecycleTask();
}

Task<void> MacDownloadTransferLifecycle::resumePendingDownloads(UUID contextID, UUID ownerID)
{
    if (isShutdown_) {
        co_return;
    }
    const Key key{contextID, ownerID};
    if (keyOf(desired_) != key) {
        // A context that is no longer current, or another owner.
        co_return;
    }
    resumeRequested_ = key;
    co_await awaitLifecycleTask(enqueueTransitionIfNeeded());
}

TaskHandle<void> MacDownloadTransferLifecycle::shutdown()
{
    isShutdown_ = true;
    desired_.reset();
    resumeRequested_.reset();
    // A running transition isn't interrupted; it finds desired_ empty after its current call.
    // Cancelling the resume here means it need not wait for that call to end.
    if (resume_) {
        // It stays recorded: the drain takes it out when it stops its coordinator.
        resume_->task.cancel();
    }
    return enqueueTransitionIfNeeded();
}

TaskHandle<void> MacDownloadTransferLifecycle::enqueueTransitionIfNeeded()
{
    if (transition_) {
        return transition_->task;
    }
    if (keyOf(active_) == keyOf(desired_) && !resumeRequested_) {
        return finishedLifecycleTask();
    }
    // Transitions and resumes draw ids from the same counter, so an id names one task and a late
    // task can't clear its successor's entry.
    const std::uint64_t id = ++lastTaskID_;
    TaskHandle<void> task = Architecture::spawn(drainTransitions(weak_from_this(), id), &Architecture::mainExecutor());
    transition_ = Transition{id, task};
    return task;
}

Task<void> MacDownloadTransferLifecycle::drainTransitions(std::weak_ptr<MacDownloadTransferLifecycle> weak,
                                                          std::uint64_t id)
{
    // The strong reference lives across the await, so the lifecycle outlasts a drain that has
    // begun. If it was released earlier, the lock is empty and nothing runs.
    if (const auto self = weak.lock()) {
        co_await self->drain(id);
    }
}

Task<void> MacDownloadTransferLifecycle::drain(std::uint64_t id)
{
    for (;;) {
        if (active_ && keyOf(active_) != keyOf(desired_)) {
            std::optional<TaskHandle<void>> cancelledResume;
            // Taking the entry out before the await frees resume_ for the next registration. The
            // task is awaited after stop() but before active_ is cleared, so the next start()
            // can't overlap it.
            if (resume_ && resume_->key == active_->key) {
                cancelledResume = resume_->task;
                resume_.reset();
                cancelledResume->cancel();
            }
            const std::shared_ptr<DownloadTransferCoordinating> coordinator = active_->coordinator;
            co_await coordinator->stop();
            if (cancelledResume) {
                co_await awaitLifecycleTask(*cancelledResume);
            }
            active_.reset();
            continue;
        }
        if (!desired_) {
            break;
        }
        if (!active_) {
            // Recorded before start() so that a change during the call finds a coordinator to
            // stop. Example: A is starting when B and then C are requested; the loop stops A and
            // starts C, and B is never started.
            active_ = desired_;
            const std::shared_ptr<DownloadTransferCoordinating> coordinator = active_->coordinator;
            co_await coordinator->start();
            continue;
        }
        if (resumeRequested_ == desired_->key) {
            resumeRequested_.reset();
            scheduleRecovery(*desired_);
        }
        break;
    }
    // Nothing suspends between the last comparison and this reset, so a request on the main
    // executor can't join a transition that has stopped looking.
    if (transition_ && transition_->id == id) {
        transition_.reset();
    }
}

void MacDownloadTransferLifecycle::scheduleRecovery(const Registration& registration)
{
    if (resume_) {
        // The running resume serves this request as well.
        return;
    }
    if (isShutdown_ || keyOf(desired_) != registration.key) {
        return;
    }
    // The task gets its own copy of the registration, because the reference points into desired_,
    // which may change before the task runs. The drain doesn't wait for the resume, so a stop can
    // be handled while it is in flight.
    const std::uint64_t id = ++lastTaskID_;
    TaskHandle<void> task =
        Architecture::spawn(recover(weak_from_this(), id, registration), &Architecture::mainExecutor());
    resume_ = Resume{id, registration.key, std::move(task)};
}

Task<void> MacDownloadTransferLifecycle::recover(std::weak_ptr<MacDownloadTransferLifecycle> weak, std::uint64_t id,
                                                 Registration registration)
{
    {
        // This strong reference ends with the block, so a long resume doesn't keep the lifecycle
        // alive.
        const auto self = weak.lock();
        if (!self || Architecture::isCurrentTaskCancelled() || self->isShutdown_ ||
            keyOf(self->desired_) != registration.key || keyOf(self->active_) != registration.key) {
            // The entry stays: the drain removes it when it stops this account's coordinator.
            co_return;
        }
    }
    co_await registration.coordinator->resumePendingDownloads();
    if (const auto self = weak.lock(); self && self->resume_ && self->resume_->id == id) {
        self->resume_.reset();
    }
}

} // namespace Vantrel
