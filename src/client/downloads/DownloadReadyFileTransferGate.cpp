/*
 * Runs one piece of local file work at a time by keeping the admitted task in a map and its id as
 * the holder of the gate. A call to run hops to the serial executor, then loops: it joins a
 * matching task, waits for another to end, or starts its own. Each wait gives up the executor, so
 * state is looked up again after waking. Cancellations refuse new calls through counters and
 * refuse waiting ones through generations. Context ids tell one task from a later one under the
 * same id, and let a cancellation recognise the operation it was called from.
 */
#include "client/downloads/DownloadReadyFileTransferGate.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskLocal.h"

#include <utility>
#include <vector>

namespace Vantrel {

namespace {

using Architecture::Task;
using Architecture::TaskHandle;

/// The context of the gated operation a task runs in; 0 outside any.
const Architecture::TaskLocal<std::uint64_t>& gatedOperationContext()
{
    static const auto* const local = new Architecture::TaskLocal<std::uint64_t>(0); // never destroyed
    return *local;
}

// Adds in unsigned arithmetic, where overflow is defined: the largest value goes on to the
// smallest. Generations are compared only for equality, so their order does not matter.
std::int64_t wrappingIncrement(std::int64_t value)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + 1);
}

Task<MediaDownload> startGatedOperation(DownloadReadyFileTransferGate::Operation operation)
{
    // A task cancelled between being spawned and its first step ends here, before the operation is
    // called.
    Architecture::checkCancellation();
    co_return co_await operation();
}

Task<MediaDownload> gatedOperation(std::uint64_t contextID, DownloadReadyFileTransferGate::Operation operation)
{
    co_return co_await gatedOperationContext().withValue(contextID, startGatedOperation(std::move(operation)));
}

/// Waits until the task has ended; its outcome is not ours.
Task<void> awaitEnd(TaskHandle<MediaDownload> task)
{
    // The error belongs to the callers that joined or started the task. Swallowing it lets a
    // waiter go on to clean up and compete for the gate.
    try {
        co_await task.value();
    } catch (...) {
    }
}

} // namespace

DownloadReadyFileTransferGate::DownloadReadyFileTransferGate()
    : executor_(std::make_shared<Architecture::SerialExecutor>())
{
}

DownloadReadyFileTransferGate::~DownloadReadyFileTransferGate() = default;

std::uint64_t DownloadReadyFileTransferGate::currentContextID()
{
    return gatedOperationContext().get();
}

Task<MediaDownload> DownloadReadyFileTransferGate::run(std::string id, DownloadReadyFileTransferOperation kind,
                                                       Operation operation)
{
    // The operation runs where its caller does, off the gate's executor.
    Architecture::Executor* const callerExecutor = Architecture::currentExecutor();
    co_await Architecture::hopTo(*executor_);
    if (Architecture::isCurrentTaskCancelled() || cancellationCount_ != 0 || cancellationCountByID_.contains(id)) {
        throw Architecture::CancellationError();
    }
    // Remembered so that a cancellation which both begins and ends during a wait is still noticed.
    // By then its counter is back down, but the generation has moved, say from 0 to 1.
    const std::int64_t admittedGeneration = admissionGeneration_;
    const std::int64_t admittedIDGeneration = idGeneration(id);
    for (;;) {
        if (const auto own = tasks_.find(id); own != tasks_.end()) {
            // A copy, because the map entry may be erased by another call while this one is
            // suspended.
            const ActiveTransfer seen = own->second;
            waitsBegun_.fetch_add(1, std::memory_order_release);
            if (seen.kind == kind) {
                co_return co_await seen.task.value();
            }
            co_await awaitEnd(seen.task);
            // A waiter may wake before the call that started the task, so it frees the gate
            // itself. The later cleanup then finds no entry with that context and does nothing.
            cleanUp(id, seen.contextID);
        } else if (activeID_) {
            const auto active = tasks_.find(*activeID_);
            if (active == tasks_.end()) {
                activeID_.reset();
            } else {
                const std::string activeID = active->first;
                const ActiveTransfer seen = active->second;
                waitsBegun_.fetch_add(1, std::memory_order_release);
                co_await awaitEnd(seen.task);
                cleanUp(activeID, seen.contextID);
            }
        } else {
            // Nothing suspends from here until the task is recorded below, so no other call on
            // this executor can take the gate in between.
            if (Architecture::isCurrentTaskCancelled() ||
                !isAdmissionValid(id, admittedGeneration, admittedIDGeneration)) {
                throw Architecture::CancellationError();
            }
            const std::uint64_t contextID = ++lastContextID_;
            TaskHandle<MediaDownload> task =
                Architecture::spawn(gatedOperation(contextID, std::move(operation)),
                                    callerExecutor ? callerExecutor : &Architecture::globalExecutor());
            tasks_[id] = ActiveTransfer{contextID, kind, task};
            activeID_ = id;
            // Holding the error instead of letting it escape makes the cleanup run on success and
            // failure alike, before the caller gets its outcome.
            std::exception_ptr failure;
            std::optional<MediaDownload> result;
            try {
                result = co_await task.value();
            } catch (...) {
                failure = std::current_exception();
            }
            cleanUp(id, contextID);
            if (failure) {
                std::rethrow_exception(failure);
            }
            co_return std::move(*result);
        }
        // The wait may have lasted through a cancellation, so a woken caller is checked before it
        // looks at the gate again.
        if (Architecture::isCurrentTaskCancelled() || !isAdmissionValid(id, admittedGeneration, admittedIDGeneration)) {
            throw Architecture::CancellationError();
        }
    }
}

Task<void> DownloadReadyFileTransferGate::cancelAndWait(std::string id)
{
    const std::uint64_t callerContext = currentContextID();
    co_await Architecture::hopTo(*executor_);
    // A count rather than a flag, since cancellations of the same id can overlap; calls are
    // refused until the last of them ends.
    ++cancellationCountByID_[id];
    admissionGenerationByID_[id] = wrappingIncrement(idGeneration(id));
    if (const auto entry = tasks_.find(id); entry != tasks_.end()) {
        const ActiveTransfer seen = entry->second;
        seen.task.cancel();
        // An operation cancelling itself would otherwise wait for its own end and never reach it.
        // Its entry stays until the call that started it cleans up.
        if (seen.contextID != callerContext) {
            waitsBegun_.fetch_add(1, std::memory_order_release);
            co_await awaitEnd(seen.task);
            cleanUp(id, seen.contextID);
        }
    }
    // The entry is erased at zero because the admission checks test only whether the id is
    // present.
    if (const auto count = cancellationCountByID_.find(id); count != cancellationCountByID_.end() && --count->second <= 0) {
        cancellationCountByID_.erase(count);
    }
}

Task<void> DownloadReadyFileTransferGate::cancelAllAndWait()
{
    const std::uint64_t callerContext = currentContextID();
    co_await Architecture::hopTo(*executor_);
    ++cancellationCount_;
    admissionGeneration_ = wrappingIncrement(admissionGeneration_);
    // Other calls can change the map during the waits below, so the loops go over a copy.
    const std::vector<std::pair<std::string, ActiveTransfer>> snapshot(tasks_.begin(), tasks_.end());
    // All tasks are cancelled before the first wait, so none keeps working while another is
    // awaited.
    for (const auto& [id, entry] : snapshot) {
        entry.task.cancel();
    }
    for (const auto& [id, entry] : snapshot) {
        if (entry.contextID != callerContext) {
            waitsBegun_.fetch_add(1, std::memory_order_release);
            co_await awaitEnd(entry.task);
        }
    }
    for (const auto& [id, entry] : snapshot) {
        if (entry.contextID == callerContext) {
            continue;
        }
        // Erases only the task that was awaited; an entry with another context under the same id
        // is left alone.
        if (const auto current = tasks_.find(id); current != tasks_.end() && current->second.contextID == entry.contextID) {
            tasks_.erase(current);
        }
    }
    if (activeID_) {
        const auto active = tasks_.find(*activeID_);
        const std::uint64_t activeContext = active == tasks_.end() ? 0 : active->second.contextID;
        // The gate stays held when the active operation is the caller's own, since that one is
        // still running.
        if (active == tasks_.end() || activeContext != callerContext) {
            activeID_.reset();
        }
    }
    --cancellationCount_;
}

bool DownloadReadyFileTransferGate::isAdmissionValid(const std::string& id, std::int64_t admittedGeneration,
                                                     std::int64_t admittedIDGeneration) const
{
    return cancellationCount_ == 0 && !cancellationCountByID_.contains(id) &&
        admittedGeneration == admissionGeneration_ && admittedIDGeneration == idGeneration(id);
}

std::int64_t DownloadReadyFileTransferGate::idGeneration(const std::string& id) const
{
    // An id that was never cancelled counts as generation 0, so its first cancellation moves it to
    // 1 and invalidates callers admitted before.
    const auto entry = admissionGenerationByID_.find(id);
    return entry == admissionGenerationByID_.end() ? 0 : entry->second;
}

void DownloadReadyFileTransferGate::cleanUp(const std::string& id, std::uint64_t contextID)
{
    const auto entry = tasks_.find(id);
    // With context 3 finished and context 4 already stored under the same id, a late cleanup for 3
    // must not remove 4 or free the gate it holds.
    if (entry == tasks_.end() || entry->second.contextID != contextID) {
        return;
    }
    tasks_.erase(entry);
    if (activeID_ == id) {
        activeID_.reset();
    }
}

} // namespace Vantrel
