#pragma once

// The downloads use case's own steps, shared by its source files (not for other includes).

#include "client/downloads/DownloadArtworkCache.h"
#include "client/downloads/DownloadArtworkEnrichmentCoordinator.h"
#include "client/downloads/DownloadReadyFileTransferGate.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/UseCaseLog.h"

#include "architecture/runtime/Spawn.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace Vantrel {

struct DownloadsUseCase::Shared {
    /// Consecutive failed checks of one download's finished file before it is marked failed.
    static constexpr int validationFailuresBeforeGivingUp = 3;

    Shared(Dependencies completed, std::shared_ptr<DownloadReadyFileTransferGate> transferGate,
           std::shared_ptr<DownloadArtworkEnrichmentCoordinator> artworkCoordinator)
        : dependencies(std::move(completed)), log(dependencies.logger), gate(std::move(transferGate)),
          artwork(std::move(artworkCoordinator))
    {
    }

    Dependencies dependencies;
    UseCaseLog log;
    std::shared_ptr<DownloadReadyFileTransferGate> gate;
    std::shared_ptr<DownloadArtworkEnrichmentCoordinator> artwork;

    DownloadsRepository& repository() const { return *dependencies.repository; }
    DownloadsCatalogRepository& catalog() const { return *dependencies.catalogRepository; }
    Date now() const;
    /// An info line of the downloads diagnostics, built only when info is logged.
    void info(const char* function, Architecture::LogMessage message) const { log.info(function, std::move(message)); }

    /// Counts one more failed check of the download's file in this run; the count so far.
    int countValidationFailure(const std::string& id) const
    {
        std::lock_guard lock(validationMutex);
        return ++validationFailures[id];
    }
    void forgetValidationFailures(const std::string& id) const
    {
        std::lock_guard lock(validationMutex);
        validationFailures.erase(id);
    }

private:
    mutable std::mutex validationMutex;
    mutable std::map<std::string, int> validationFailures;
};

/// The progress of one ready-file transfer. Reports come as detached tasks, one per percent; the
/// latest is kept here and written to the catalog at most once a second (each write is a whole
/// catalog read and write), one write at a time. Once the transfer has ended no write starts, and
/// the end is written only after the write under way, so an older progress never follows it.
class DownloadTransferProgress {
public:
    static constexpr std::chrono::seconds writeInterval{1};

    /// `written`: the record as the claim wrote it.
    explicit DownloadTransferProgress(MediaDownload written) : written_(std::move(written)) {}

    /// The record as this transfer last wrote it (or, after a lost write, last read it): what
    /// the next write compares against, without reading the catalog first.
    MediaDownload written() const
    {
        std::lock_guard lock(mutex_);
        return written_;
    }
    void setWritten(MediaDownload record)
    {
        std::lock_guard lock(mutex_);
        written_ = std::move(record);
    }

    /// Starts the write of the latest fraction through `start` (which returns its task) when one
    /// is due: none is under way, the last one is a second old, and the transfer has not ended.
    template <class Start>
    std::optional<Architecture::TaskHandle<void>> startIfDue(double fraction, VantrelNetwork::Date now, Start&& start)
    {
        std::lock_guard lock(mutex_);
        latest_ = std::max(latest_, fraction);
        if (ended_ || writing_ || (lastWrite_ && now - *lastWrite_ < writeInterval)) {
            return std::nullopt;
        }
        writing_ = true;
        lastWrite_ = now;
        write_ = start(latest_);
        return write_;
    }
    void finished()
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
    /// No write starts from now on; the write under way, if any, to await.
    std::optional<Architecture::TaskHandle<void>> end()
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        if (!writing_) {
            return std::nullopt;
        }
        return write_;
    }

private:
    mutable std::mutex mutex_;
    MediaDownload written_;
    double latest_ = 0;
    std::optional<VantrelNetwork::Date> lastWrite_;
    bool writing_ = false;
    bool ended_ = false;
    Architecture::TaskHandle<void> write_;
};

/// Every step takes its use case by value, so a step outlives neither its collaborators nor the
/// caller's copy.
class DownloadsUseCase::Operations {
public:
    using Self = DownloadsUseCase;
    using VoidTask = Architecture::Task<void>;
    using Owner = std::optional<boost::uuids::uuid>;

    static const Shared& of(const Self& self) { return *self.shared_; }

    /// Writes the record of `job`: owner and batch from the arguments, else from the record
    /// stored (or `replacing`); with `replacing`, only while the stored record still equals it.
    /// False when that compare-and-swap lost; `wrote` tells whether a record was written before
    /// a later failure.
    static Architecture::Task<bool> persist(Self self, DownloadPreparationJob job, std::optional<std::string> batchID,
                                            Owner ownerID, std::optional<MediaDownload> replacing,
                                            bool* wrote = nullptr);

    static DownloadPreparationJob mergedJob(DownloadPreparationJob job, const std::optional<MediaDownload>& record);
    static VoidTask removeStaleLocalTransferData(Self self, MediaDownload record, DownloadJobStatus refreshedStatus);
    /// Expires the record of a job the server no longer has; fails with not found when there is
    /// nothing to expire.
    static Architecture::Task<MediaDownload> expireMissingPendingFileTransfer(Self self, std::string id, Owner owner,
                                                                              std::optional<std::string> expectedBatchID);

    /// Expires each record that still waits on the transfer machinery; failures are ignored.
    static VoidTask expireMissingBatchDownloads(Self self, std::string batchID, std::vector<MediaDownload> records);
    static Architecture::Task<DownloadPreparationJob> refreshJob(Self self, std::string jobID);
    static Architecture::Task<DownloadBatch> refreshBatch(Self self, std::string batchID);
    /// The reconciliation itself, without the gate and without recording a failure.
    static Architecture::Task<MediaDownload> performReconcilePendingFileTransfer(Self self, std::string id);
    static Architecture::Task<MediaDownload> reconcilePendingFileTransfer(Self self, std::string id);

    static Architecture::Task<DownloadPreparationJob> createSingleDownload(
        Self self, const char* function, std::string subject, std::string failurePrefix, DownloadSelection selection,
        std::function<Architecture::Task<DownloadPreparationJob>()> create);
    static Architecture::Task<DownloadBatch> createSeasonDownload(Self self, boost::uuids::uuid showID,
                                                                  std::int64_t seasonNumber,
                                                                  std::vector<SeasonDownloadEpisodeSelection> selections);
    /// Asks the server to drop jobs it created for which no record could be written; best
    /// effort, in a task of its own so a cancelled caller still sends the requests.
    static VoidTask cancelOrphanedJobs(Self self, std::vector<std::string> jobIDs);

    static Architecture::Task<MediaDownload> downloadReadyFile(Self self, std::string id);
    /// The transfer without the gate (a retry already holds it).
    static Architecture::Task<MediaDownload> performDownloadReadyFile(Self self, std::string id);
    /// Writes one progress report of the transfer owned by `owner` against the record it last
    /// wrote (read again only when that write is lost); never fails.
    static VoidTask persistLocalDownloadProgress(Self self, std::string id, Owner owner,
                                                 std::shared_ptr<DownloadTransferProgress> transfer, double progress);
    /// One report of the transfer: written when `progress` lets it.
    static VoidTask reportLocalDownloadProgress(Self self, std::string id, Owner owner,
                                                std::shared_ptr<DownloadTransferProgress> progress, double fraction);
    /// Ends the transfer's progress writes and waits for the one under way.
    static VoidTask endLocalDownloadProgress(std::shared_ptr<DownloadTransferProgress> progress);
    /// Writes the finished record: first against `lastWritten` (what the transfer last wrote),
    /// then against what the record has become.
    static Architecture::Task<MediaDownload> persistCompletedDownload(Self self, MediaDownload download, Owner owner,
                                                                      std::optional<MediaDownload> lastWritten = std::nullopt);
    /// Records a failed transfer on its record and fails with its `AppError` or a cancellation.
    /// No owner: the record was never read.
    static Architecture::Task<MediaDownload> failedTransfer(Self self, std::string id, std::optional<Owner> owner,
                                                            std::exception_ptr failure);
    static VoidTask preserveReadyDownloadForRetry(Self self, std::string id, Owner owner,
                                                  std::optional<std::string> message);
    static VoidTask markActiveDownloadFailed(Self self, std::string id, Owner owner, std::string message);
    static Architecture::Task<MediaDownload> retryFailedDownload(Self self, std::string id);
    static Architecture::Task<MediaDownload> performRetryFailedDownload(Self self, std::string id);

    /// The record with its artwork cached, or unchanged when caching failed; never fails.
    static Architecture::Task<MediaDownload> cachedArtworkDownload(Self self, MediaDownload download);
    /// Hands the download's artwork enrichment to the coordinator (replacing a pending one);
    /// returns without waiting for it.
    static VoidTask scheduleArtworkEnrichment(Self self, MediaDownload download);
    /// Stops the download's artwork enrichment and its gated transfer, then drops its transfer
    /// data.
    static VoidTask stopLocalDownloadWork(Self self, MediaDownload previous);

    static VoidTask deleteDownload(Self self, std::string id);
    static VoidTask deleteDownloads(Self self, std::vector<std::string> ids);
    static VoidTask cancel(Self self, std::string jobID);
    static VoidTask markFailed(Self self, std::string id, std::string message);
    static VoidTask retryOnlineMode(Self self);

    static bool sameOwner(const Owner& a, const Owner& b) { return a == b; }
};

} // namespace Vantrel
