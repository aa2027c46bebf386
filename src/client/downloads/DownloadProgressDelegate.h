#pragma once

#include "architecture/runtime/Continuation.h"
#include "client/networking/OfflineDownloadSession.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace Vantrel {

/// The end of a transfer: its file and answer, or its error.
using OfflineDownloadOutcome = std::variant<OfflineDownloadFile, std::exception_ptr>;

/// Remembers that cancellation was asked for, also before there is anything to cancel.
class OfflineDownloadCancellationLatch {
public:
    void requestCancellation()
    {
        std::lock_guard lock(lock_);
        requested_ = true;
    }
    bool isCancellationRequested() const
    {
        std::lock_guard lock(lock_);
        return requested_;
    }

private:
    mutable std::mutex lock_;
    bool requested_ = false;
};

/// A running transfer as its progress delegate sees it.
class OfflineDownloadTaskControl {
public:
    virtual ~OfflineDownloadTaskControl() = default;
    virtual std::uint64_t taskIdentifier() const = 0;
    /// Stops the transfer; it then ends with the cancelled URL-loading error, carrying resume
    /// bytes when it left any. A transfer not started yet ends at once.
    virtual void cancel() = 0;
};

/// One per waiting caller of a transfer: turns byte counts into whole-percent progress for the
/// caller, throttles its log lines and resumes the caller exactly once.
class DownloadProgressDelegate {
public:
    DownloadProgressDelegate(OfflineDownloadSession::ProgressHandler progressHandler,
                             OfflineDownloadSession::Diagnostics diagnostics);

    /// Attaches the transfer and the waiting caller; cancels at once when cancellation was asked.
    void start(std::shared_ptr<OfflineDownloadTaskControl> task, Architecture::Continuation<OfflineDownloadFile> continuation);
    /// Resumes the waiting caller with the outcome; later calls change nothing.
    void complete(OfflineDownloadOutcome outcome);
    /// Asks for cancellation and stops the transfer when there is one.
    void cancel();
    bool isCancellationPending() const { return latch_.isCancellationRequested(); }
    /// Bytes written now, in all and expected in all (below 1: unknown).
    void didWriteData(std::uint64_t taskIdentifier, std::int64_t written, std::int64_t totalWritten, std::int64_t totalExpected);

private:
    const OfflineDownloadSession::ProgressHandler progressHandler_;
    const OfflineDownloadSession::Diagnostics diagnostics_;
    OfflineDownloadCancellationLatch latch_;
    mutable std::mutex lock_;
    std::optional<Architecture::Continuation<OfflineDownloadFile>> continuation_;
    std::shared_ptr<OfflineDownloadTaskControl> task_;
    int lastEmittedPercent_ = -1;
    int lastLoggedPercent_ = -1;
    bool didLogUnknownExpectedBytes_ = false;
};

} // namespace Vantrel
