/*
 * Turns raw byte counts from a running transfer into progress calls and log lines, and hands the
 * transfer's outcome to the one caller waiting for it. The caller's continuation and the task are
 * attached together in start, and complete takes both away again. A separate latch keeps a
 * cancellation request that comes before there is a task. State is changed under the lock, while
 * handlers, diagnostics, task cancellation and resumption run outside it.
 */
#include "client/downloads/DownloadProgressDelegate.h"

#include "architecture/runtime/Spawn.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

DownloadProgressDelegate::DownloadProgressDelegate(OfflineDownloadSession::ProgressHandler progressHandler,
                                                   OfflineDownloadSession::Diagnostics diagnostics)
    : progressHandler_(std::move(progressHandler)), diagnostics_(std::move(diagnostics))
{
}

void DownloadProgressDelegate::start(std::shared_ptr<OfflineDownloadTaskControl> task,
                                     Architecture::Continuation<OfflineDownloadFile> continuation)
{
    const std::uint64_t identifier = task->taskIdentifier();
    {
        std::lock_guard lock(lock_);
        task_ = std::move(task);
        continuation_.emplace(std::move(continuation));
    }
    if (diagnostics_) {
        diagnostics_("downloader_task_start taskID=" + std::to_string(identifier));
    }
    // The task is stored before the latch is read, and cancel sets the latch before it reads the
    // task. Whichever runs first, at least one side sees the other, so an early request still
    // reaches the transfer.
    if (latch_.isCancellationRequested()) {
        cancel();
    }
}

void DownloadProgressDelegate::complete(OfflineDownloadOutcome outcome)
{
    std::optional<Architecture::Continuation<OfflineDownloadFile>> continuation;
    {
        std::lock_guard lock(lock_);
        // Swapping under the lock lets one call take the continuation; a second call finds it
        // empty and returns. Resuming waits until the lock is released, since the mutex is not
        // recursive and resumed code may call back in.
        continuation.swap(continuation_);
        task_.reset();
    }
    if (!continuation) {
        return;
    }
    if (auto* file = std::get_if<OfflineDownloadFile>(&outcome)) {
        continuation->resume(std::move(*file));
    } else {
        continuation->resumeThrowing(std::get<std::exception_ptr>(std::move(outcome)));
    }
}

void DownloadProgressDelegate::cancel()
{
    latch_.requestCancellation();
    std::shared_ptr<OfflineDownloadTaskControl> task;
    {
        std::lock_guard lock(lock_);
        task = task_;
    }
    if (task) {
        task->cancel();
    }
}

void DownloadProgressDelegate::didWriteData(std::uint64_t taskIdentifier, std::int64_t written, std::int64_t totalWritten,
                                            std::int64_t totalExpected)
{
    if (totalExpected < 1) {
        bool first = false;
        {
            std::lock_guard lock(lock_);
            // The exchange returns the old flag, so the line about an unknown size is logged once
            // per delegate.
            first = !std::exchange(didLogUnknownExpectedBytes_, true);
        }
        if (first && diagnostics_) {
            diagnostics_("downloader_progress_unknown_expected taskID=" + std::to_string(taskIdentifier) +
                         " totalBytesWritten=" + std::to_string(totalWritten) +
                         " totalBytesExpected=" + std::to_string(totalExpected));
        }
        return;
    }
    const double fraction = static_cast<double>(totalWritten) / static_cast<double>(totalExpected);
    // Rounds down, so 999 of 1000 bytes is 99.9 and counts as 99. Clamping before the cast keeps
    // the value within 0 to 100 when more bytes arrive than were expected.
    const int percent = static_cast<int>(std::clamp(std::floor(fraction * 100), 0.0, 100.0));
    bool logs = false;
    bool emits = false;
    {
        std::lock_guard lock(lock_);
        // Logs steps of at least five points, plus the end: after 7 the next line comes at 12 or
        // later, but 97 to 100 is still logged. Starting from -1 makes 0 percent wait for 4 or
        // more unless it is passed over.
        if (percent > lastLoggedPercent_ && (percent == 100 || percent >= lastLoggedPercent_ + 5)) {
            lastLoggedPercent_ = percent;
            logs = true;
        }
        // Emits once per higher whole percent; a repeated or lower one is dropped. The first value
        // of 0 passes because the field starts at -1.
        if (percent > lastEmittedPercent_) {
            lastEmittedPercent_ = percent;
            emits = true;
        }
    }
    if (logs && diagnostics_) {
        diagnostics_("downloader_progress taskID=" + std::to_string(taskIdentifier) + " percent=" + std::to_string(percent) +
                     " bytesWritten=" + std::to_string(written) + " totalBytesWritten=" + std::to_string(totalWritten) +
                     " totalBytesExpected=" + std::to_string(totalExpected));
    }
    if (emits && progressHandler_) {
        Architecture::spawnDetached([](OfflineDownloadSession::ProgressHandler handler, double value) -> Architecture::Task<void> {
            co_await handler(value);
        }(progressHandler_, fraction));
    }
}

} // namespace Vantrel
