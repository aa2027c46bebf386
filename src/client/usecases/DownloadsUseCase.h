#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/downloads/DownloadOptions.h"
#include "client/domain/entities/downloads/DownloadPreparationJob.h"
#include "client/domain/entities/downloads/MediaDownload.h"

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

class DownloadArtworkCaching;
class DownloadArtworkEnrichmentCoordinator;
class DownloadReadyFileTransferGate;
class DownloadsCatalogRepository;
class DownloadsRepository;

/// The downloads engine's one entry: track options and job creation for the detail pages, the
/// records for the downloads screen, and for the transfer machinery the refresh of jobs and
/// season batches, the reconciliation of transfers an earlier run left pending and the gate that
/// admits one file transfer or reconciliation at a time.
///
/// A value: copies share the collaborators, one transfer gate and one artwork enrichment
/// coordinator. It has no executor of its own; every operation runs on its caller's. Records
/// are keyed by their server job's id, and every write of a record that may have changed since
/// it was read is a compare-and-swap. Stored records get local copies of their artwork: inline
/// when a job's record is written, in the background once its file is downloaded.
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
        /// Poster and backdrop files kept with downloads. Empty: records keep no local artwork.
        std::shared_ptr<DownloadArtworkCaching> artworkCache;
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

    /// Fetches the ready file of the record as a file-transfer operation of the gate: the record
    /// is claimed as downloading, its progress written while the file comes, and the finished
    /// file recorded. A failure keeps the record ready for another attempt, reconciles it with
    /// the server or marks it failed, and reaches the caller as its `AppError` or a cancellation.
    Architecture::Task<MediaDownload> downloadReadyFile(std::string id) const;
    /// Resets a failed download whose file the server had ready and fetches it again, under the
    /// gate. "This download is not ready to retry." for any other record.
    Architecture::Task<MediaDownload> retryFailedDownload(std::string id) const;

    /// Marks the record deleting, stops its artwork enrichment and its transfer, drops its
    /// transfer data, cancels its server job while the server still works on it and removes the
    /// record with its files and artwork. A failure after the mark puts the record back as it
    /// was.
    Architecture::Task<void> deleteDownload(std::string id) const;
    /// Each in turn, going on after a failure; fails with the first one.
    Architecture::Task<void> deleteDownloads(std::vector<std::string> ids) const;
    /// Marks the job's record cancelled, stops its transfer and cancels the job on the server;
    /// a server failure puts back the record only while it is still this call's own write.
    Architecture::Task<void> cancel(std::string jobID) const;
    /// Marks a record still in the transfer machinery's hands failed with the message and stops
    /// its transfer; any other record is left alone.
    Architecture::Task<void> markFailed(std::string id, std::string message) const;
    /// Reads the records once, as `downloads()` does.
    Architecture::Task<void> retryOnlineMode() const;
    /// Cancels every gated transfer, then every artwork enrichment, and waits for them. Never
    /// fails.
    Architecture::Task<void> cancelAllFileTransfersAndWait() const;

    /// Whether the record still waits for its local file transfer.
    static bool isPendingFileTransferReconciliationCandidate(const MediaDownload& download);

    /// "status=… stage=… progress=… hasURL=… filename=\"…\" contentLength=…", "-" for what is
    /// missing.
    static std::string downloadJobDiagnosticSummary(const DownloadPreparationJob& job);

    const std::shared_ptr<DownloadReadyFileTransferGate>& transferGate() const;
    const std::shared_ptr<DownloadArtworkEnrichmentCoordinator>& artworkEnrichmentCoordinator() const;

    /// The use case's own steps (defined beside its sources only).
    class Operations;

private:
    struct Shared;

    std::shared_ptr<const Shared> shared_;
};

} // namespace Vantrel
