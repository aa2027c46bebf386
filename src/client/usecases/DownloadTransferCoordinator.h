#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/config/AdaptivePollingSchedule.h"
#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/downloads/DownloadTransferCoordinating.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Architecture {
class Logger;
class SerialExecutor;
} // namespace Architecture

namespace Vantrel {

class DownloadsUseCase;

/// What the transfer coordinator asks of the downloads use case. `over` adapts the use case;
/// tests put recording stand-ins in its place.
class DownloadTransferOperations {
public:
    virtual ~DownloadTransferOperations() = default;

    virtual Architecture::Task<std::vector<MediaDownload>> downloads() = 0;
    virtual Architecture::Task<std::optional<MediaDownload>> download(std::string id) = 0;
    virtual Architecture::Task<DownloadPreparationJob> refreshJob(std::string jobID) = 0;
    virtual Architecture::Task<DownloadBatch> refreshBatch(std::string batchID) = 0;
    virtual Architecture::Task<MediaDownload> reconcilePendingFileTransfer(std::string id) = 0;
    virtual Architecture::Task<MediaDownload> downloadReadyFile(std::string id) = 0;
    virtual Architecture::Task<void> markFailed(std::string id, std::string message) = 0;
    virtual Architecture::Task<void> cancelAllFileTransfersAndWait() = 0;

    static std::shared_ptr<DownloadTransferOperations> over(const DownloadsUseCase& useCase);
};

/// Carries every pending download of the signed-in account from the server's preparation to
/// its local file: polls the catalog, refreshes jobs still being prepared, reconciles and
/// fetches ready files, holds back a download whose last transfer failed, and stops cleanly.
///
/// An actor on its own serial executor. One resume pass runs at a time; every caller that
/// arrives during a pass waits for that pass. A pass runs in a task of its own (`spawn`, so the
/// caller's task-local values travel) that carries its pass number (`currentResumeID()`), so a
/// stop asked for from inside a pass, or from anything it started, never waits for that pass.
/// The worker loop polls at once after `start()`, 5 s after a pass that found work and slower,
/// up to 60 s, while passes find none; `workDidBecomeAvailable()` cuts a sleep short. Every
/// stop raises a generation: work started before a stop acts on nothing after it.
///
/// The worker and the pass hold the coordinator weakly between their steps; releasing the last
/// reference cancels what still runs (nothing waits for it).
class DownloadTransferCoordinator final : public DownloadTransferCoordinating,
                                          public std::enable_shared_from_this<DownloadTransferCoordinator> {
public:
    using Duration = Architecture::Duration;
    /// A number drawn uniformly from 0…1 for the jitter of each slowed interval.
    using JitterSource = std::function<double()>;

    struct Configuration {
        std::shared_ptr<DownloadTransferOperations> operations;
        std::shared_ptr<Architecture::Logger> logger;
        std::shared_ptr<Architecture::Clock> clock;
        /// The fast polling interval.
        Duration pollingInterval = std::chrono::seconds(5);
        /// The slowest polling interval and the hold-back after a failed transfer.
        Duration retryInterval = std::chrono::seconds(60);
        /// Empty: a 64-bit Mersenne twister seeded from the system's random device.
        JitterSource jitter;
    };

    static std::shared_ptr<DownloadTransferCoordinator> make(Configuration configuration);
    ~DownloadTransferCoordinator() override;
    DownloadTransferCoordinator(const DownloadTransferCoordinator&) = delete;
    DownloadTransferCoordinator& operator=(const DownloadTransferCoordinator&) = delete;

    /// Starts the worker loop unless it runs or a stop is in progress. Does not wait for it.
    Architecture::Task<void> start() override;
    /// Ends all work: cancels the worker, the sleep, the pass and every file transfer, and
    /// returns once they have ended (the pass and the worker are not awaited when the caller
    /// runs inside that pass or inside a gated file operation, which the pass may be waiting
    /// for).
    Architecture::Task<void> stop() override;
    /// Runs one pass now, or joins the running one, and returns when it has ended.
    Architecture::Task<void> resumePendingDownloads() override;
    /// Polls at once (starting the worker when none runs) and restarts the slowing.
    Architecture::Task<void> workDidBecomeAvailable() override;

    /// The number of the resume pass the calling task runs in; 0 outside any.
    static std::uint64_t currentResumeID();

    /// "id=… state=… stage=… progress=… hasURL=… localPathSet=… fileSize=…", "-" for what is
    /// missing.
    static std::string diagnosticSummary(const MediaDownload& download);
    /// The summaries of the first eight records joined by " | ".
    static std::string diagnosticSummaries(const std::vector<MediaDownload>& downloads);
    /// Processing order: downloading, ready, preparing, queued, everything else; the older
    /// `updatedAt` first within one state.
    static bool transferPriority(const MediaDownload& lhs, const MediaDownload& rhs);

private:
    struct PassOutcome;
    struct PendingSleep {
        std::uint64_t id = 0;
        Architecture::TaskHandle<void> task;
    };
    struct RunningPass {
        std::uint64_t id = 0;
        Architecture::TaskHandle<void> task;
    };

    explicit DownloadTransferCoordinator(Configuration configuration);

    static Architecture::Task<void> runLoop(std::weak_ptr<DownloadTransferCoordinator> weak);
    static Architecture::Task<void> runPass(std::weak_ptr<DownloadTransferCoordinator> weak, std::int64_t generation);
    /// After a pass: counts it for the schedule and starts the sleep before the next one; none
    /// when the worker is cancelled.
    Architecture::Task<std::optional<PendingSleep>> beginSleep();
    Architecture::Task<bool> endSleep(std::uint64_t id);

    Architecture::Task<void> performResumePendingDownloads(std::int64_t generation);
    bool isCurrent(std::int64_t generation) const;
    Architecture::Task<std::optional<MediaDownload>> nextEligibleLocalTransfer(const std::vector<MediaDownload>& rows);
    Architecture::Task<bool> shouldStartLocalTransfer(const MediaDownload& row);
    Architecture::Task<void> advance(MediaDownload row, std::int64_t generation, std::shared_ptr<PassOutcome> outcome);
    Architecture::Task<void> refresh(MediaDownload row, bool startsReadyTransfer, std::int64_t generation,
                                     std::shared_ptr<PassOutcome> outcome);
    Architecture::Task<void> reconcileAndDownloadFile(MediaDownload row, std::int64_t generation,
                                                      std::shared_ptr<PassOutcome> outcome);
    Architecture::Task<void> downloadFile(MediaDownload row, std::int64_t generation,
                                          std::shared_ptr<PassOutcome> outcome);
    /// After an authentication failure: marks the record failed only when the user can retry it.
    Architecture::Task<void> markSignInRequired(const MediaDownload& row, std::int64_t generation);

    std::shared_ptr<Architecture::SerialExecutor> executor_;
    std::shared_ptr<DownloadTransferOperations> operations_;
    std::shared_ptr<Architecture::Logger> logger_;
    std::shared_ptr<Architecture::Clock> clock_;
    Duration pollingInterval_;
    Duration retryInterval_;
    JitterSource jitter_;

    std::optional<Architecture::TaskHandle<void>> workerTask_;
    std::optional<PendingSleep> pollingSleepTask_;
    std::optional<RunningPass> resumeTask_;
    std::int64_t transferGeneration_ = 0;
    std::int64_t stopCount_ = 0;
    bool lastResumeHadWork_ = false;
    AdaptivePollingSchedule pollingSchedule_;
    std::uint64_t lastSleepID_ = 0;
};

} // namespace Vantrel
