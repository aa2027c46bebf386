/*
 * Lets earlier-built code call objects that are installed later, through a mutex-guarded weak
 * reference. An operation first turns that reference into a strong one, then works without the
 * lock, so the target stays alive until the call ends.
 */
#include "client/app/LateBoundRelays.h"

#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/reporting/ErrorReporting.h"
#include "client/support/UtilityTask.h"

namespace Vantrel {

namespace {

// Copies the weak reference under the lock and strengthens it outside, so a last reference
// dropped by the caller never destroys the target with the lock held.
template <class T>
std::shared_ptr<T> take(std::mutex& mutex, const std::weak_ptr<T>& target)
{
    std::weak_ptr<T> copy;
    {
        std::lock_guard lock(mutex);
        copy = target;
    }
    // Null both before an install and after the target is gone; callers treat the two alike.
    return copy.lock();
}

template <class T>
void replace(std::mutex& mutex, std::weak_ptr<T>& target, const std::shared_ptr<T>& value)
{
    // Declared before the lock so that it is destroyed after the unlock: the old reference is
    // released outside the mutex. Installing null empties the relay.
    std::weak_ptr<T> replaced;
    std::lock_guard lock(mutex);
    replaced.swap(target);
    target = value;
}

} // namespace

void DownloadTransferStopRelay::install(const std::shared_ptr<DownloadTransferCoordinating>& coordinator)
{
    replace(mutex_, coordinator_, coordinator);
}

std::shared_ptr<DownloadTransferCoordinating> DownloadTransferStopRelay::installedCoordinator() const
{
    return take(mutex_, coordinator_);
}

Architecture::Task<void> DownloadTransferStopRelay::stop()
{
    if (auto coordinator = installedCoordinator()) {
        co_await coordinator->stop();
    }
}

Architecture::Task<void> DownloadTransferStopRelay::resume()
{
    if (auto coordinator = installedCoordinator()) {
        // If `start()` throws, the pending downloads are not resumed.
        co_await coordinator->start();
        co_await coordinator->resumePendingDownloads();
    }
}

Architecture::Task<void> DownloadTransferStopRelay::workDidBecomeAvailable()
{
    if (auto coordinator = installedCoordinator()) {
        co_await coordinator->workDidBecomeAvailable();
    }
}

void ErrorReportFlushRelay::install(const std::shared_ptr<ErrorReporting>& reporter)
{
    replace(mutex_, reporter_, reporter);
}

void ErrorReportFlushRelay::scheduleFlush()
{
    std::shared_ptr<ErrorReporting> reporter = take(mutex_, reporter_);
    if (!reporter) {
        return;
    }
    // The reporter is a parameter, not a capture: parameters live in the coroutine frame, while
    // captures would die with this closure when the function returns.
    auto flush = [](std::shared_ptr<ErrorReporting> reporter) -> Architecture::Task<void> {
        co_await reporter->flush();
    };
    (void)startUtilityTask(flush(std::move(reporter)));
}

} // namespace Vantrel
