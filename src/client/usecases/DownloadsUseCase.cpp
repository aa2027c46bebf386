/*
 * Turns download requests into server jobs and catalog records, and passes reads, job refreshes
 * and transfer steps on to shared collaborators. Construction fills gaps in the dependencies, so
 * the methods reach the repository, catalog, logger, artwork cache and date source without null
 * checks. A creation checks the selection, reads the owner, creates the server job, writes its
 * record and then signals the transfer machinery, in that order. When a record could not be
 * written, its job is cancelled on the server before the error is thrown, so that no job is left
 * there without a record.
 */
#include "client/usecases/DownloadsUseCase.h"

#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/downloads/DownloadCoding.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCaseOperations.h"
#include "client/usecases/UnavailableDownloadsRepository.h"

#include <chrono>
#include <exception>
#include <utility>

namespace Vantrel {

namespace {

using Architecture::AppError;
using Architecture::Task;

/// The catalog of a use case built without one: it holds no records and takes no writes.
class EmptyDownloadsCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;

    Task<std::vector<MediaDownload>> downloads() override { co_return std::vector<MediaDownload>{}; }
    Task<std::optional<MediaDownload>> download(std::string) override { co_return std::nullopt; }
    // Overriding one overload hides the others of that name; the using-declaration above keeps the
    // base's compare-and-swap form callable on this type.
    Task<void> upsert(MediaDownload) override
    {
        // The co_return below is never reached, but it makes this function a coroutine, so the
        // error travels through the task instead of leaving the plain call.
        throw AppError::network("Downloads catalog is unavailable.");
        co_return;
    }
    Task<void> deleteDownload(std::string) override { co_return; }
};

// The owner provider and the work signal are left empty when they arrive empty, because "nobody"
// and "tell no one" are valid settings. Call them through the two helpers below: calling an empty
// std::function throws std::bad_function_call.
DownloadsUseCase::Dependencies completedDownloadsDependencies(DownloadsUseCase::Dependencies dependencies)
{
    if (!dependencies.repository) {
        dependencies.repository = unavailableDownloadsRepository();
    }
    if (!dependencies.catalogRepository) {
        dependencies.catalogRepository = std::make_shared<EmptyDownloadsCatalog>();
    }
    if (!dependencies.logger) {
        dependencies.logger = std::make_shared<Architecture::NoopLogger>();
    }
    if (!dependencies.artworkCache) {
        dependencies.artworkCache = std::make_shared<NoopDownloadArtworkCache>();
    }
    if (!dependencies.now) {
        dependencies.now = [] { return DownloadsUseCase::Date(std::chrono::system_clock::now().time_since_epoch()); };
    }
    return dependencies;
}

// Takes the provider by reference, so it must outlive the suspended task; the callers pass the one
// held in the shared state.
Task<std::optional<boost::uuids::uuid>> signedInDownloadOwner(const DownloadsUseCase::OwnerIDProvider& provider)
{
    if (!provider) {
        co_return std::nullopt;
    }
    co_return co_await provider();
}

Task<void> signalTransferWork(const DownloadsUseCase::TransferWorkAvailable& transferWorkAvailable)
{
    if (transferWorkAvailable) {
        co_await transferWorkAvailable();
    }
}

} // namespace

// Take record stamps from here rather than from the dependency directly, so that they have all
// passed through DownloadCoding::heldDate.
DownloadsUseCase::Date DownloadsUseCase::Shared::now() const
{
    return DownloadCoding::heldDate(dependencies.now());
}

DownloadsUseCase::DownloadsUseCase() : DownloadsUseCase(Dependencies{}) {}

DownloadsUseCase::DownloadsUseCase(Dependencies dependencies)
{
    // The gate and the artwork coordinator are made once per construction. Copies share them
    // through shared_, but two use cases constructed separately have separate gates and do not
    // hold back each other's transfers.
    shared_ = std::make_shared<Shared>(completedDownloadsDependencies(std::move(dependencies)),
                                       std::make_shared<DownloadReadyFileTransferGate>(),
                                       DownloadArtworkEnrichmentCoordinator::make());
}

// The reference points into the shared state and lives only as long as some copy of the use case
// does; copy the pointer to keep the gate longer.
const std::shared_ptr<DownloadReadyFileTransferGate>& DownloadsUseCase::transferGate() const
{
    return shared_->gate;
}

const std::shared_ptr<DownloadArtworkEnrichmentCoordinator>& DownloadsUseCase::artworkEnrichmentCoordinator() const
{
    return shared_->artwork;
}

bool DownloadsUseCase::isPendingFileTransferReconciliationCandidate(const MediaDownload& download)
{
    return DownloadFailureRules::isPendingFileTransferReconciliationCandidate(download);
}

std::string DownloadsUseCase::downloadJobDiagnosticSummary(const DownloadPreparationJob& job)
{
    return RemoteDownloadsRepository::downloadJobDiagnosticSummary(job);
}

// Not a coroutine: it hands over the catalog's own task, so failures arrive as the catalog throws
// them, without the logging and conversion that fetchOptions adds.
Task<std::vector<MediaDownload>> DownloadsUseCase::downloads() const
{
    return shared_->catalog().downloads();
}

Task<std::optional<MediaDownload>> DownloadsUseCase::download(std::string id) const
{
    return shared_->catalog().download(std::move(id));
}

Task<DownloadOptionSet> DownloadsUseCase::fetchOptions(MediaDownloadAsset asset) const
{
    // The copy in the coroutine frame keeps the collaborators alive while the request is
    // suspended, even if the use case is destroyed meanwhile. Nothing after this line touches the
    // object itself.
    const std::shared_ptr<const Shared> shared = shared_;
    // Read before the asset is moved into the request, since both log lines need it.
    const std::string assetID = asset.id();
    shared->info("fetchOptions(for:)", [&] { return "Fetching download options asset=" + assetID; });
    std::exception_ptr failure;
    try {
        co_return co_await shared->repository().fetchOptions(std::move(asset));
    } catch (...) {
        failure = std::current_exception();
    }
    throw shared->log.failure("fetchOptions(for:)", "Fetch download options failed asset=" + assetID + ": ",
                              convertToAppError(failure));
}

Task<std::optional<DownloadOptionSet>> DownloadsUseCase::fetchSeasonEpisodeOptions(MediaDownloadAsset asset) const
{
    const std::shared_ptr<const Shared> shared = shared_;
    const std::string assetID = asset.id();
    const char* const function = "fetchSeasonEpisodeOptions(for:)";
    shared->info(function, [&] { return "Fetching season episode download options asset=" + assetID; });
    std::exception_ptr failure;
    try {
        co_return co_await shared->repository().fetchOptions(std::move(asset));
    } catch (...) {
        failure = std::current_exception();
    }
    // Tests the exception as it was thrown, before it is converted to AppError. Only this kind of
    // failure becomes an empty result; the rest are logged and thrown as in fetchOptions.
    if (DownloadFailureRules::isExplicitlyUnavailableOptionsError(failure)) {
        shared->info(function, [&] { return "Skipping unavailable season episode asset=" + assetID; });
        co_return std::nullopt;
    }
    throw shared->log.failure(function, "Fetch season episode download options failed asset=" + assetID + ": ",
                              convertToAppError(failure));
}

Task<DownloadPreparationJob> DownloadsUseCase::createMovieDownload(boost::uuids::uuid movieID,
                                                                  DownloadSelection selection) const
{
    const std::string movie = AccountCoding::uuidText(movieID);
    std::shared_ptr<DownloadsRepository> repository = shared_->dependencies.repository;
    // The last argument is a deferred request: createSingleDownload calls it only after the
    // selection has passed validation and the owner is known. It captures its values and the
    // repository pointer by copy, so it does not depend on this object.
    return Operations::createSingleDownload(
        *this, "createMovieDownload(movieID:selection:)", "Creating movie download movieID=" + movie,
        "Create movie download failed movieID=" + movie + ": ", selection,
        [repository, movieID, selection] { return repository->createMovieJob(movieID, selection); });
}

Task<DownloadPreparationJob> DownloadsUseCase::createEpisodeDownload(boost::uuids::uuid showID,
                                                                    boost::uuids::uuid episodeID,
                                                                    DownloadSelection selection) const
{
    const std::string ids = "showID=" + AccountCoding::uuidText(showID) + " episodeID=" + AccountCoding::uuidText(episodeID);
    std::shared_ptr<DownloadsRepository> repository = shared_->dependencies.repository;
    return Operations::createSingleDownload(
        *this, "createEpisodeDownload(showID:episodeID:selection:)", "Creating episode download " + ids,
        "Create episode download failed " + ids + ": ", selection,
        [repository, showID, episodeID, selection] { return repository->createEpisodeJob(showID, episodeID, selection); });
}

Task<DownloadBatch> DownloadsUseCase::createSeasonDownload(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                           std::vector<SeasonDownloadEpisodeSelection> selections) const
{
    return Operations::createSeasonDownload(*this, showID, seasonNumber, std::move(selections));
}

Task<DownloadPreparationJob> DownloadsUseCase::refreshJob(std::string jobID) const
{
    return Operations::refreshJob(*this, std::move(jobID));
}

Task<DownloadBatch> DownloadsUseCase::refreshBatch(std::string batchID) const
{
    return Operations::refreshBatch(*this, std::move(batchID));
}

Task<MediaDownload> DownloadsUseCase::reconcilePendingFileTransfer(std::string id) const
{
    return Operations::reconcilePendingFileTransfer(*this, std::move(id));
}

Task<void> DownloadsUseCase::cancelAllFileTransfersAndWait() const
{
    // Transfers end first because a finished file starts artwork enrichment in the background. An
    // enrichment started while the gate drains is still caught by the second wait; in the reverse
    // order it could be missed.
    const std::shared_ptr<const Shared> shared = shared_;
    co_await shared->gate->cancelAllAndWait();
    co_await shared->artwork->cancelAllAndWait();
}

// MARK: - Creation

Task<DownloadPreparationJob> DownloadsUseCase::Operations::createSingleDownload(
    Self self, const char* function, std::string startLine, std::string failurePrefix, DownloadSelection selection,
    std::function<Task<DownloadPreparationJob>()> create)
{
    const Shared& shared = of(self);
    shared.info(function, [&] { return startLine; });
    std::exception_ptr failure;
    std::optional<std::string> orphanedJob;
    try {
        // Validation and the owner lookup come before the request, so a failure in either leaves
        // no job on the server to clean up.
        DownloadFailureRules::validate(selection);
        const Owner owner = co_await signedInDownloadOwner(shared.dependencies.ownerIDProvider);
        DownloadPreparationJob job = co_await create();
        // Tells the two kinds of persist failure apart. If the caller is cancelled before the
        // write, wrote stays false and the job is marked for cancelling; if a later artwork step
        // fails, the record already refers to the job, so the job stays.
        bool wrote = false;
        try {
            co_await persist(self, job, std::nullopt, owner, std::nullopt, &wrote);
        } catch (...) {
            failure = std::current_exception();
            if (!wrote) {
                orphanedJob = job.jobID;
            }
        }
        if (!failure) {
            co_await signalTransferWork(shared.dependencies.transferWorkAvailable);
            co_return job;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Done here because C++ does not allow co_await inside a catch handler. The handlers above
    // only note what went wrong.
    if (orphanedJob) {
        co_await cancelOrphanedJobs(self, {*orphanedJob});
    }
    throw shared.log.failure(function, failurePrefix, convertToAppError(failure));
}

Task<DownloadBatch> DownloadsUseCase::Operations::createSeasonDownload(
    Self self, boost::uuids::uuid showID, std::int64_t seasonNumber, std::vector<SeasonDownloadEpisodeSelection> selections)
{
    const Shared& shared = of(self);
    const char* const function = "createSeasonDownload(showID:seasonNumber:selections:)";
    const std::string subject = "showID=" + AccountCoding::uuidText(showID) + " season=" + std::to_string(seasonNumber);
    shared.info(function, [&] { return "Creating season download " + subject; });
    std::exception_ptr failure;
    std::vector<std::string> orphanedJobs;
    try {
        if (selections.empty()) {
            throw AppError::validation(LocalizedText::resolved("No episodes available."));
        }
        // Checks the whole selection before the single request, so one bad episode stops the
        // season before a job exists.
        for (const SeasonDownloadEpisodeSelection& episode : selections) {
            DownloadFailureRules::validate(episode.selection);
        }
        const Owner owner = co_await signedInDownloadOwner(shared.dependencies.ownerIDProvider);
        DownloadBatch batch = co_await shared.repository().createSeasonJobs(showID, seasonNumber, std::move(selections));
        // Writes the records in order and stops at the first failure. Records written before it
        // stay, and their jobs are not cancelled.
        for (std::size_t index = 0; index < batch.jobs.size() && !failure; ++index) {
            bool wrote = false;
            try {
                co_await persist(self, batch.jobs[index], batch.batchID, owner, std::nullopt, &wrote);
            } catch (...) {
                failure = std::current_exception();
                // With three jobs and a failure at index 1, an unwritten record gives rest = 1, so
                // jobs 1 and 2 are cancelled. If that record was written, rest = 2 and only job 2
                // is.
                for (std::size_t rest = wrote ? index + 1 : index; rest < batch.jobs.size(); ++rest) {
                    orphanedJobs.push_back(batch.jobs[rest].jobID);
                }
            }
        }
        if (!failure) {
            co_await signalTransferWork(shared.dependencies.transferWorkAvailable);
            co_return batch;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!orphanedJobs.empty()) {
        co_await cancelOrphanedJobs(self, std::move(orphanedJobs));
    }
    throw shared.log.failure(function, "Create season download failed " + subject + ": ", convertToAppError(failure));
}

namespace {

// Holds its own pointers and ids because it runs in a spawned task, apart from the creation's
// frame.
Task<void> cancelDownloadJobsWithoutRecords(std::shared_ptr<DownloadsRepository> repository,
                                            std::shared_ptr<Architecture::Logger> logger,
                                            std::vector<std::string> jobIDs)
{
    const UseCaseLog log(std::move(logger));
    for (const std::string& jobID : jobIDs) {
        // Each job has its own try block, so a cancel that fails is logged and the remaining jobs
        // still get their turn.
        try {
            co_await repository->cancelJob(jobID);
            log.info("cancelOrphanedJobs", [&] { return "OFFDL usecase_create_orphan_cancelled jobID=" + jobID; });
        } catch (...) {
            const std::string description = convertToAppError(std::current_exception()).description();
            log.info("cancelOrphanedJobs", [&] {
                return "OFFDL usecase_create_orphan_cancel_failed jobID=" + jobID + " error=\"" + description + "\"";
            });
        }
    }
}

} // namespace

Task<void> DownloadsUseCase::Operations::cancelOrphanedJobs(Self self, std::vector<std::string> jobIDs)
{
    const Shared& shared = of(self);
    // Not the caller's task: a cancelled creation still tells the server.
    Architecture::TaskHandle<void> cancelling = Architecture::spawn(cancelDownloadJobsWithoutRecords(
        shared.dependencies.repository, shared.dependencies.logger, std::move(jobIDs)));
    // The creation's own error is thrown after this wait, once the cancels have been attempted.
    co_await cancelling.value();
}

// MARK: - Persist

Task<bool> DownloadsUseCase::Operations::persist(Self self, DownloadPreparationJob job, std::optional<std::string> batchID,
                                                 Owner ownerID, std::optional<MediaDownload> replacing, bool* wrote)
{
    // Without a replacing record the write is unconditional; with one it succeeds only while the
    // catalog still holds that version. False means a newer change won and nothing was written.
    const Shared& shared = of(self);
    std::optional<MediaDownload> existing = replacing;
    if (!existing) {
        existing = co_await shared.catalog().download(job.jobID);
    }
    MediaDownload record(job, shared.now());
    // The record is built afresh from the job, so owner and batch are carried over here. A given
    // value wins, otherwise the existing one stays: a write without a batch id keeps a record of
    // batch "b1" in "b1".
    record.ownerID = ownerID ? ownerID : (existing ? existing->ownerID : std::nullopt);
    record.batchID = batchID ? batchID : (existing ? existing->batchID : std::nullopt);
    // Last point at which a cancellation leaves the catalog untouched.
    Architecture::checkCancellation();
    if (!replacing) {
        co_await shared.catalog().upsert(record);
    } else if (!co_await shared.catalog().upsert(record, *replacing)) {
        shared.info("persist(_:batchID:ownerID:replacing:)",
                    [&] { return "OFFDL usecase_persist_skipped_changed jobID=" + job.jobID; });
        co_return false;
    }
    // Set directly after the write and before the steps that can still throw, because the creation
    // methods decide from it whether to cancel the server job.
    if (wrote) {
        *wrote = true;
    }
    // The record as the catalog keeps it (it stamps the owner), with local artwork added.
    std::optional<MediaDownload> read = co_await shared.catalog().download(record.id);
    // Falls back to the record just written when the catalog no longer returns one.
    const MediaDownload stored = read ? std::move(*read) : std::move(record);
    const MediaDownload enriched = co_await cachedArtworkDownload(self, stored);
    if (enriched == stored) {
        co_return true;
    }
    // A cancellation from here on fails the call but leaves the record in place, without the new
    // artwork.
    Architecture::checkCancellation();
    // Compares against the version read above, so a change made while the artwork was fetched is
    // not overwritten. The result is ignored: the job's record was already written, and losing
    // this write costs only the artwork.
    co_await shared.catalog().upsert(enriched, stored);
    co_return true;
}

} // namespace Vantrel
