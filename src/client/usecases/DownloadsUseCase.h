#pragma once

#include "architecture/runtime/Task.h"
#include "client/downloads/DownloadOptions.h"
#include "client/downloads/DownloadPreparationJob.h"
#include "client/downloads/MediaDownload.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Architecture {
class Logger;
}

namespace Vantrel {

class DownloadReadyFileTransferGate;
class DownloadsCatalogRepository;
class DownloadsRepository;

/// The downloads engine's one entry: track options and job creation for the detail pages, the
/// records for the downloads screen, and for the transfer machinery the refresh of jobs and
/// season batches, the reconciliation of transfers an earlier run left pending and the gate that
/// admits one file transfer or reconciliation at a time.
///
/// A value: copies share the collaborators and one transfer gate. It has no executor of its
/// own; every operation runs on its caller's. Records are keyed by their server job's id, and
/// every write of a record that may have changed since it was read is a compare-and-swap.
class DownloadsUseCase {
public:
    using Date = VantrelNetwork::Date;
    /// Stamps `updatedAt` of every record this use case writes.
    using Clock = std::function<Date()>;
    /// The account new records are stamped with; none when nobody is signed in.
    using OwnerIDProvider = std::function<Architecture::Task<std::optional<boost::uuids::uuid>>()>;
    /// Tells the transfer machinery that new work exists.
    using TransferWorkAvailable = std::function<Architecture::Task<void>()>;

    struct Dependencies {
        std::shared_ptr<DownloadsRepository> repository;
        std::shared_ptr<DownloadsCatalogRepository> catalogRepository;
        std::shared_ptr<Architecture::Logger> logger;
        /// Empty: the current date.
        Clock now;
        /// Empty: nobody.
        OwnerIDProvider ownerIDProvider;
        /// Empty: nothing is told.
        TransferWorkAvailable transferWorkAvailable;
    };

    /// A use case that knows no records (the catalog is empty and takes no writes) and reaches
    /// no server.
    DownloadsUseCase();
    explicit DownloadsUseCase(Dependencies dependencies);

    /// The signed-in account's download records.
    Architecture::Task<std::vector<MediaDownload>> downloads() const;
    Architecture::Task<std::optional<MediaDownload>> download(std::string id) const;

    Architecture::Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset asset) const;
    /// None when the server says the episode cannot be offered (not found, gone, not released…),
    /// so a season sheet leaves it out instead of failing.
    Architecture::Task<std::optional<DownloadOptionSet>> fetchSeasonEpisodeOptions(MediaDownloadAsset asset) const;

    /// Validates the selection, creates the server job and stores its record for the signed-in
    /// account. Failures arrive as `AppError`.
    Architecture::Task<DownloadPreparationJob> createMovieDownload(boost::uuids::uuid movieID,
                                                                   DownloadSelection selection) const;
    Architecture::Task<DownloadPreparationJob> createEpisodeDownload(boost::uuids::uuid showID,
                                                                     boost::uuids::uuid episodeID,
                                                                     DownloadSelection selection) const;
    /// One job and one record per selected episode, as one batch.
    Architecture::Task<DownloadBatch> createSeasonDownload(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                           std::vector<SeasonDownloadEpisodeSelection> selections) const;

    /// Brings the job's record in line with the server and returns the job merged with what the
    /// record knows. Only records the transfer machinery still owns are written; a job the
    /// server no longer has expires its record and fails with not found. A cancellation passes
    /// unchanged; any other failure is logged and thrown as `AppError`.
    Architecture::Task<DownloadPreparationJob> refreshJob(std::string jobID) const;
    /// The same for every record of a season batch, from one request.
    Architecture::Task<DownloadBatch> refreshBatch(std::string batchID) const;

    /// Checks a record whose file transfer is pending with the server, as a reconciliation
    /// operation of the transfer gate, and returns it as it then stands (ready to download or
    /// downloading when the file may be fetched now). A failure other than a cancellation is
    /// recorded on the record for a later attempt and thrown unconverted.
    Architecture::Task<MediaDownload> reconcilePendingFileTransfer(std::string id) const;

    /// Cancels every gated transfer and waits for them. Never fails.
    Architecture::Task<void> cancelAllFileTransfersAndWait() const;

    /// Whether the record still waits for its local file transfer.
    static bool isPendingFileTransferReconciliationCandidate(const MediaDownload& download);

    /// "status=… stage=… progress=… hasURL=… filename=\"…\" contentLength=…", "-" for what is
    /// missing.
    static std::string downloadJobDiagnosticSummary(const DownloadPreparationJob& job);

    const std::shared_ptr<DownloadReadyFileTransferGate>& transferGate() const;

    /// The use case's own steps (defined beside its sources only).
    class Operations;

private:
    struct Shared;

    std::shared_ptr<const Shared> shared_;
};

} // namespace Vantrel
