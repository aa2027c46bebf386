// The refresh of one job and of a season batch: the server's job merged with what the record
// knows, written only to records the transfer machinery still owns, and the expiry of records
// whose job the server no longer has.

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/usecases/DownloadsUseCaseOperations.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

namespace {

using Architecture::AppError;
using Architecture::Task;

// A refresh reads the local record, fetches the server's job or batch, fills the gaps with
// mergedJob, and writes the result by compare-and-swap only if refreshMayRewrite allows it. The
// merged job is returned even when the record was left alone, so the return value does not prove a
// write. refreshJob reads the record again after the fetch, while refreshBatch compares against
// its first read and writes its changes together. Local transfer data is removed only after the
// matching catalog write has succeeded. When the server answers not found, both expire what they
// can and still fail with that error.
bool hasConcreteDownloadIdentity(const MediaDownloadAsset& asset)
{
    switch (asset.type) {
    case MediaDownloadAssetType::movie:
        return asset.movieID.has_value();
    case MediaDownloadAssetType::episode:
        return asset.showID && asset.episodeID;
    case MediaDownloadAssetType::season:
        return asset.showID && asset.seasonNumber;
    }
    // Reached only by a type value outside the enumerators; it counts as no identity, so the
    // record's asset is used.
    return false;
}

/// Records a refresh may rewrite: those the transfer machinery still owns.
bool refreshMayRewrite(const MediaDownload& record)
{
    return requiresTransferCoordinator(record.state) ||
        DownloadFailureRules::isPendingFileTransferReconciliationCandidate(record);
}

constexpr const char* refreshJobFunction = "refreshJob(jobID:)";
constexpr const char* refreshBatchFunction = "refreshBatch(batchID:)";

} // namespace

// The server's values win and the record fills what is missing; the status then decides which
// fields may remain. The result is used both for the record to write and as the job returned to
// the caller.
DownloadPreparationJob DownloadsUseCase::Operations::mergedJob(DownloadPreparationJob job,
                                                               const std::optional<MediaDownload>& record)
{
    if (!record) {
        return job;
    }
    // The asset is replaced as a whole: an episode with a show id but no episode id takes all its
    // asset fields from the record.
    if (!hasConcreteDownloadIdentity(job.asset)) {
        job.asset = record->asset;
    }
    if (!job.filename) {
        job.filename = record->filename;
    }
    if (!job.offlineMetadata) {
        job.offlineMetadata = record->metadata;
    }
    switch (job.status) {
    case DownloadJobStatus::queued:
    case DownloadJobStatus::preparing:
        // A queued job sent without progress, for a record at 0.4, stays at 0.4 instead of losing
        // its progress.
        if (!job.stage) {
            job.stage = record->stage;
        }
        if (!job.progress) {
            job.progress = record->progress;
        }
        if (!job.message) {
            job.message = record->statusMessage;
        }
        // There is no finished file in these states, so file details are cleared even if the
        // server sent some, and the record's are not carried over.
        job.downloadURL.reset();
        job.contentLength.reset();
        job.checksum.reset();
        break;
    case DownloadJobStatus::ready:
        // The stage is set whatever the server sent, while its progress is kept if present and
        // otherwise becomes 1.0.
        job.stage = DownloadJobStage::ready;
        if (!job.progress) {
            job.progress = 1.0;
        }
        // A ready answer that omits the link, length or checksum must not erase the ones the
        // record already has.
        if (!job.downloadURL) {
            job.downloadURL = record->downloadURL;
        }
        if (!job.contentLength) {
            job.contentLength = record->expectedContentLength;
        }
        if (!job.checksum) {
            job.checksum = record->checksum;
        }
        break;
    case DownloadJobStatus::failed:
    case DownloadJobStatus::cancelled:
    case DownloadJobStatus::expired:
        // The job has ended, so nothing about its progress or file survives. Its message stays as
        // the server sent it and is not filled from the record.
        job.stage.reset();
        job.progress.reset();
        job.downloadURL.reset();
        job.contentLength.reset();
        job.checksum.reset();
        break;
    }
    return job;
}

Task<void> DownloadsUseCase::Operations::removeStaleLocalTransferData(Self self, MediaDownload record,
                                                                      DownloadJobStatus refreshedStatus)
{
    // A ready job still has a file to fetch, so partial local data for it is kept.
    if (refreshedStatus == DownloadJobStatus::ready) {
        co_return;
    }
    // The record passed in is the one from before the refresh: its old state tells whether a
    // transfer could have left data behind.
    if (requiresLocalTransferResume(record.state) ||
        DownloadFailureRules::isPendingFileTransferReconciliationCandidate(record)) {
        co_await of(self).repository().removeTransferData(std::move(record));
    }
}

Task<MediaDownload> DownloadsUseCase::Operations::expireMissingPendingFileTransfer(
    Self self, std::string id, Owner owner, std::optional<std::string> expectedBatchID)
{
    const Shared& shared = of(self);
    const std::optional<MediaDownload> read = co_await shared.catalog().download(id);
    // These checks run on a fresh read because the caller's view may be old. A batch id is
    // compared only when given: with "A" expected, a record now in "B" is refused, and with none
    // given both pass.
    if (!read || !sameOwner(read->ownerID, owner) || read->state == MediaDownloadState::downloaded ||
        read->state == MediaDownloadState::deleting || (expectedBatchID && read->batchID != expectedBatchID) ||
        !refreshMayRewrite(*read)) {
        throw AppError::notFound();
    }
    MediaDownload expired = *read;
    expired.state = MediaDownloadState::expired;
    expired.stage.reset();
    expired.progress.reset();
    expired.statusMessage.reset();
    expired.downloadURL.reset();
    expired.localFilePath.reset();
    expired.fileSize.reset();
    expired.expectedContentLength.reset();
    expired.checksum.reset();
    expired.lastErrorMessage.reset();
    expired.updatedAt = shared.now();
    // This is the last explicit stop before the write; from here a won swap goes straight on to
    // the removal of the transfer data.
    Architecture::checkCancellation();
    if (co_await shared.catalog().upsert(expired, *read)) {
        // The removal waits for a won swap, so a record someone else has changed keeps its data.
        // It gets the record as read, because the expired copy no longer has its local path.
        co_await shared.repository().removeTransferData(*read);
        shared.info("expireMissingPendingFileTransfer(id:owner:expectedBatchID:)", [&] {
            return "OFFDL usecase_reconcile_expired_missing " + RemoteDownloadsRepository::downloadDiagnosticSummary(expired);
        });
        co_return expired;
    }
    // The swap may have been lost to another expiry of the same record; that is the wanted outcome
    // and counts as success.
    std::optional<MediaDownload> stored = co_await shared.catalog().download(id);
    if (stored && sameOwner(stored->ownerID, owner) && stored->state == MediaDownloadState::expired) {
        co_return std::move(*stored);
    }
    throw AppError::notFound();
}

Task<void> DownloadsUseCase::Operations::expireMissingBatchDownloads(Self self, std::string batchID,
                                                                    std::vector<MediaDownload> records)
{
    for (const MediaDownload& record : records) {
        if (!refreshMayRewrite(record)) {
            continue;
        }
        try {
            // The owner and batch travel along, so a record that has moved to another account or
            // batch since it was listed is refused.
            co_await expireMissingPendingFileTransfer(self, record.id, record.ownerID, batchID);
        } catch (...) {
            // A record that cannot be expired keeps its state; the others are still expired.
        }
    }
}

Task<DownloadPreparationJob> DownloadsUseCase::Operations::refreshJob(Self self, std::string jobID)
{
    const Shared& shared = of(self);
    shared.info(refreshJobFunction, [&] { return "Refreshing download job id=" + jobID; });
    std::optional<MediaDownload> first;
    std::exception_ptr failure;
    try {
        std::optional<MediaDownload> read = co_await shared.catalog().download(jobID);
        if (!read || read->state == MediaDownloadState::deleting) {
            shared.info(refreshJobFunction,
                        [&] { return "OFFDL usecase_refresh_skipped_unowned_or_deleted jobID=" + jobID; });
            throw AppError::notFound();
        }
        // Set only once a usable record was read, so a not found thrown above does not lead to an
        // expiry below.
        first = std::move(read);
        const DownloadPreparationJob job = co_await shared.repository().fetchJob(jobID);
        Architecture::checkCancellation();
        // Reported as a network error and not as not found, since not found would expire the
        // record because of an answer about another job.
        if (job.jobID != jobID) {
            shared.info(refreshJobFunction, [&] {
                return "OFFDL usecase_refresh_mismatched_job requested=" + jobID + " received=" + job.jobID;
            });
            throw AppError::network("Download job response did not match the requested job.");
        }
        // The fetch may have taken long enough for the record to change, so the merge and the swap
        // both use this newer read.
        const std::optional<MediaDownload> current = co_await shared.catalog().download(jobID);
        if (!current || !sameOwner(current->ownerID, first->ownerID) || current->state == MediaDownloadState::deleting) {
            shared.info(refreshJobFunction,
                        [&] { return "OFFDL usecase_refresh_skipped_changed_or_deleted jobID=" + jobID; });
            throw AppError::notFound();
        }
        DownloadPreparationJob merged = mergedJob(job, current);
        // A finished download is never rewritten by the server's view of its job; the caller still
        // gets the merged job.
        if (current->state == MediaDownloadState::downloaded) {
            shared.info(refreshJobFunction, [&] { return "OFFDL usecase_refresh_preserved_downloaded jobID=" + jobID; });
            co_return merged;
        }
        if (!refreshMayRewrite(*current)) {
            shared.info(refreshJobFunction, [&] { return "OFFDL usecase_refresh_preserved_terminal jobID=" + jobID; });
            co_return merged;
        }
        shared.info(refreshJobFunction, [&] {
            return "OFFDL usecase_refresh_result jobID=" + jobID + " " + downloadJobDiagnosticSummary(merged);
        });
        // The batch is left to the stored record, and the write succeeds only while that record
        // equals the one merged here. If the swap is lost, the transfer data stays and the merged
        // job is still returned.
        if (co_await persist(self, merged, std::nullopt, current->ownerID, current)) {
            co_await removeStaleLocalTransferData(self, *current, merged.status);
        }
        co_return merged;
    } catch (...) {
        // Held until after the try block because the expiry below needs co_await, which a handler
        // cannot contain.
        failure = std::current_exception();
    }
    // Checked before the conversion so that a cancelled refresh is neither logged as an error nor
    // taken for a missing job.
    if (Architecture::isCancellation(failure)) {
        throw Architecture::CancellationError();
    }
    const AppError converted = convertToAppError(failure);
    if (DownloadFailureRules::isNotFound(failure)) {
        shared.info(refreshJobFunction, [&] { return "Refresh download job no longer exists id=" + jobID; });
        if (first) {
            try {
                // A not found from the second read above arrives here as well. The expiry then
                // refuses the record if it is still gone, being deleted or owned by someone else.
                co_await expireMissingPendingFileTransfer(self, first->id, first->ownerID, std::nullopt);
            } catch (...) {
                // Nothing to expire, or the expiry failed: the caller learns that the job is gone.
            }
        }
    } else {
        shared.log.error(refreshJobFunction,
                         [&] { return "Refresh download job failed id=" + jobID + ": " + converted.description(); });
    }
    throw converted;
}

Task<DownloadBatch> DownloadsUseCase::Operations::refreshBatch(Self self, std::string batchID)
{
    const Shared& shared = of(self);
    shared.info(refreshBatchFunction, [&] { return "Refreshing download batch id=" + batchID; });
    // Declared outside the try block because the not-found path below expires these records.
    std::vector<MediaDownload> candidates;
    std::exception_ptr failure;
    try {
        for (MediaDownload& record : co_await shared.catalog().batchDownloads(batchID)) {
            if (record.state != MediaDownloadState::deleting) {
                candidates.push_back(std::move(record));
            }
        }
        // With no records left there is nothing to refresh, so the server is not asked.
        if (candidates.empty()) {
            shared.info(refreshBatchFunction,
                        [&] { return "OFFDL usecase_refresh_batch_skipped_unowned_or_deleted batchID=" + batchID; });
            throw AppError::notFound();
        }
        const DownloadBatch batch = co_await shared.repository().fetchBatch(batchID);
        Architecture::checkCancellation();
        if (batch.batchID != batchID) {
            shared.info(refreshBatchFunction, [&] {
                return "OFFDL usecase_refresh_mismatched_batch requested=" + batchID + " received=" + batch.batchID;
            });
            throw AppError::network("Download batch response did not match the requested batch.");
        }
        // Holds the ids of all jobs the server listed, including those without a local record; the
        // search for unlisted records at the end depends on it.
        std::unordered_set<std::string> jobIDs;
        for (const DownloadPreparationJob& job : batch.jobs) {
            jobIDs.insert(job.jobID);
        }
        // The map points into candidates, so that vector must not grow, shrink or be moved from
        // while the map is in use.
        std::unordered_map<std::string, const MediaDownload*> candidatesByID;
        for (const MediaDownload& candidate : candidates) {
            candidatesByID.emplace(candidate.id, &candidate);
        }
        // The records as read above stand for the current ones: every write is a compare-and-swap
        // against them, all in one catalog step (one read and one write of the catalog's file
        // instead of three of each for every episode).
        std::vector<DownloadPreparationJob> refreshed;
        std::vector<std::pair<MediaDownload, MediaDownload>> changes;
        std::vector<DownloadJobStatus> changedStatuses;
        for (const DownloadPreparationJob& job : batch.jobs) {
            Architecture::checkCancellation();
            const auto candidate = candidatesByID.find(job.jobID);
            // A job without a usable local record is left out of the result too, and no record is
            // created for it.
            if (candidate == candidatesByID.end()) {
                shared.info(refreshBatchFunction, [&] {
                    return "OFFDL usecase_refresh_batch_skipped_deleted batchID=" + batchID + " jobID=" + job.jobID;
                });
                continue;
            }
            const MediaDownload& current = *candidate->second;
            DownloadPreparationJob merged = mergedJob(job, current);
            // Added before the state is looked at, so jobs of downloaded and other preserved
            // records are part of the returned batch.
            refreshed.push_back(merged);
            if (current.state == MediaDownloadState::downloaded) {
                shared.info(refreshBatchFunction, [&] {
                    return "OFFDL usecase_refresh_batch_preserved_downloaded batchID=" + batchID + " jobID=" + job.jobID;
                });
            } else if (refreshMayRewrite(current)) {
                MediaDownload record(merged, shared.now());
                // Owner and batch are set from what is known locally, not left to what the job
                // supplies.
                record.ownerID = current.ownerID;
                record.batchID = batchID;
                // Both vectors grow together, so one index finds a change and the status it was
                // written with.
                changedStatuses.push_back(merged.status);
                // The pair is the new record followed by the one the catalog must still hold for
                // the swap to succeed.
                changes.emplace_back(std::move(record), current);
            } else {
                shared.info(refreshBatchFunction, [&] {
                    return "OFFDL usecase_refresh_batch_preserved_terminal batchID=" + batchID + " jobID=" + job.jobID;
                });
            }
        }
        if (!changes.empty()) {
            Architecture::checkCancellation();
            // The changes are passed without a move because the loop below still reads them. The
            // flags answer by position: true, false means the first record was written and the
            // second had changed meanwhile.
            const std::vector<bool> stored = co_await shared.catalog().upsertAll(changes);
            std::vector<std::pair<MediaDownload, MediaDownload>> enrichedChanges;
            for (std::size_t index = 0; index < changes.size(); ++index) {
                const auto& [written, previous] = changes[index];
                // A position without a flag counts as a lost write, so neither cleanup nor artwork
                // follows for it.
                if (index >= stored.size() || !stored[index]) {
                    shared.info("persist(_:batchID:ownerID:replacing:)",
                                [&] { return "OFFDL usecase_persist_skipped_changed jobID=" + written.id; });
                    continue;
                }
                // The previous record decides whether there is data to drop, the refreshed status
                // whether it must be kept.
                co_await removeStaleLocalTransferData(self, previous, changedStatuses[index]);
                // The record as the catalog keeps it: only a record without owner is stamped.
                std::optional<MediaDownload> kept = written;
                if (!written.ownerID) {
                    // The owner added by the catalog makes the stored record differ from the
                    // written one, so a later swap against the written one would be lost.
                    kept = co_await shared.catalog().download(written.id);
                }
                if (!kept) {
                    continue;
                }
                // The refreshed state is already in the catalog at this point, so slow or failing
                // artwork cannot hold it back.
                MediaDownload enriched = co_await cachedArtworkDownload(self, *kept);
                // An unchanged record needs no second write.
                if (enriched != *kept) {
                    enrichedChanges.emplace_back(std::move(enriched), std::move(*kept));
                }
            }
            if (!enrichedChanges.empty()) {
                // cachedArtworkDownload turns a cancellation into an unchanged record, so it has
                // to be checked for again before this write.
                Architecture::checkCancellation();
                // The flags are not needed: if a record changed meanwhile, its newer version stays
                // without this artwork.
                co_await shared.catalog().upsertAll(std::move(enrichedChanges));
            }
        }
        std::vector<MediaDownload> unlisted;
        for (const MediaDownload& candidate : candidates) {
            // With records a, b and c and server jobs a and c, only b is unlisted. A record
            // without a job id is looked up by its own id.
            if (!jobIDs.contains(candidate.jobID.value_or(candidate.id))) {
                unlisted.push_back(candidate);
            }
        }
        // Passing the batch id keeps a record that has since moved to another batch from being
        // expired.
        co_await expireMissingBatchDownloads(self, batchID, std::move(unlisted));
        shared.info(refreshBatchFunction, [&] {
            return "OFFDL usecase_refresh_batch_result batchID=" + batchID + " jobs=" + std::to_string(refreshed.size());
        });
        co_return DownloadBatch{batchID, std::move(refreshed)};
    } catch (...) {
        failure = std::current_exception();
    }
    if (Architecture::isCancellation(failure)) {
        throw Architecture::CancellationError();
    }
    const AppError converted = convertToAppError(failure);
    if (DownloadFailureRules::isNotFound(failure)) {
        shared.info(refreshBatchFunction, [&] { return "Refresh download batch no longer exists id=" + batchID; });
        // The whole batch is gone, so all records read at the start are offered for expiry; those
        // a refresh may not rewrite are skipped there.
        co_await expireMissingBatchDownloads(self, batchID, std::move(candidates));
    } else {
        shared.log.error(refreshBatchFunction,
                         [&] { return "Refresh download batch failed id=" + batchID + ": " + converted.description(); });
    }
    // The caller gets the converted error even when the expiry went through, and so learns that
    // the batch no longer exists.
    throw converted;
}

} // namespace Vantrel
