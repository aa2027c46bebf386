#pragma once

#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/downloads/MediaDownload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Architecture {
class SerialExecutor;
}

namespace Vantrel {

/// The two kinds of local file work that the gate admits.
enum class DownloadReadyFileTransferOperation { reconciliation, fileTransfer };

/// Lets one file transfer or reconciliation run at a time across all downloads. A call for the
/// download and kind already running joins that operation and gets its outcome; any other call
/// waits until the running operation has ended and then competes again. Cancelling one download,
/// or everything, cancels the operations concerned and waits for them; while it runs, new calls
/// for what it cancels are refused, and callers already waiting are refused when they wake.
///
/// An actor on its own serial executor. Each admitted operation runs in a task of its own on the
/// executor of the caller that started it, with the caller's task-local values and a context
/// value of its own, so a cancellation asked for from inside an operation cancels that operation
/// without waiting for itself. There are no locks, timers or polling: every wait awaits a task.
class DownloadReadyFileTransferGate {
public:
    using Operation = std::function<Architecture::Task<MediaDownload>()>;

    DownloadReadyFileTransferGate();
    ~DownloadReadyFileTransferGate();
    DownloadReadyFileTransferGate(const DownloadReadyFileTransferGate&) = delete;
    DownloadReadyFileTransferGate& operator=(const DownloadReadyFileTransferGate&) = delete;

    /// The outcome of the operation this call started or joined. Fails with
    /// `CancellationError` when the calling task is cancelled before its operation starts, or
    /// when a cancellation of this download or of everything is in progress or happened while
    /// the call waited. Cancelling a caller after its operation started does not cancel the
    /// operation; the caller still gets its outcome.
    Architecture::Task<MediaDownload> run(std::string id, DownloadReadyFileTransferOperation kind,
                                          Operation operation);
    /// Cancels the download's operation and waits for it to end, except when called from inside
    /// that operation. Never fails.
    Architecture::Task<void> cancelAndWait(std::string id);
    /// Cancels every operation and waits for all of them but the caller's own. Never fails.
    Architecture::Task<void> cancelAllAndWait();

    /// The context of the gated operation the calling task runs in; 0 outside any.
    static std::uint64_t currentContextID();

    /// How many times a call (of `run` or a cancellation) has begun waiting on an operation it
    /// does not run itself. Only grows; lets a caller know that calls have reached the gate.
    std::uint64_t waitsBegun() const { return waitsBegun_.load(std::memory_order_acquire); }

private:
    struct ActiveTransfer {
        std::uint64_t contextID = 0;
        DownloadReadyFileTransferOperation kind = DownloadReadyFileTransferOperation::fileTransfer;
        Architecture::TaskHandle<MediaDownload> task;
    };

    bool isAdmissionValid(const std::string& id, std::int64_t admittedGeneration,
                          std::int64_t admittedIDGeneration) const;
    std::int64_t idGeneration(const std::string& id) const;
    /// Removes the entry of `id` when it is still the one with `contextID`, freeing the gate
    /// when `id` holds it.
    void cleanUp(const std::string& id, std::uint64_t contextID);

    std::shared_ptr<Architecture::SerialExecutor> executor_;
    std::map<std::string, ActiveTransfer> tasks_;
    std::optional<std::string> activeID_;
    std::int64_t admissionGeneration_ = 0;
    std::int64_t cancellationCount_ = 0;
    std::map<std::string, std::int64_t> admissionGenerationByID_;
    std::map<std::string, std::int64_t> cancellationCountByID_;
    std::uint64_t lastContextID_ = 0;
    /// Written on the executor, read from anywhere.
    std::atomic<std::uint64_t> waitsBegun_ = 0;
};

} // namespace Vantrel
