#pragma once

#include "architecture/runtime/Task.h"

#include <memory>
#include <mutex>

namespace Vantrel {

class DownloadTransferCoordinating;
class ErrorReporting;

/// Lets the session storage's identity hooks and the downloads use case reach the download
/// transfer coordinator, which the composition root builds after them. Holds it weakly; before
/// `install` and once it is released every operation returns at once. Each operation takes
/// the coordinator once, under the lock, and calls it without the lock. Callable from any
/// thread.
class DownloadTransferStopRelay {
public:
    void install(const std::shared_ptr<DownloadTransferCoordinating>& coordinator);
    /// The installed coordinator while it lives.
    std::shared_ptr<DownloadTransferCoordinating> installedCoordinator() const;

    Architecture::Task<void> stop();
    /// `start()`, then `resumePendingDownloads()`, both on the coordinator taken at the call
    /// (even when another is installed meanwhile).
    Architecture::Task<void> resume();
    Architecture::Task<void> workDidBecomeAvailable();

private:
    mutable std::mutex mutex_;
    std::weak_ptr<DownloadTransferCoordinating> coordinator_;
};

/// Lets the session storage's identity hook ask the error reporter, built after it, to send
/// what it holds. Holds the reporter weakly; without one, `scheduleFlush` does nothing.
class ErrorReportFlushRelay {
public:
    void install(const std::shared_ptr<ErrorReporting>& reporter);
    /// Starts a utility task that awaits the reporter's `flush()`; never waits for it.
    void scheduleFlush();

private:
    mutable std::mutex mutex_;
    std::weak_ptr<ErrorReporting> reporter_;
};

} // namespace Vantrel
