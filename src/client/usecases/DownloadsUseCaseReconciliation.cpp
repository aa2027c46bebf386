// The reconciliation of a record whose file transfer was left pending (a quit or crash during
// the transfer, a transfer the server answered "not found", a record kept for a retry): the
// server is asked first, and the record is left ready for a transfer, turned into what the
// server now reports, or expired.

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/usecases/DownloadsUseCaseOperations.h"

#include <algorithm>
#include <exception>

namespace Vantrel {

namespace {

using Architecture::AppError;
using Architecture::Task;
using Operations = DownloadsUseCase::Operations;

// A reconciliation runs inside the transfer gate for its download id, asks the server through
// refreshBatch or refreshJob, and then judges the outcome by reading the catalog again, since
// those refreshes write their result there. A job the server no longer has leads to expiry;
// another failure is noted on the record and rethrown, and a cancellation is passed on without
// touching the record. The owner read at the start is compared with each later read, so a record
// that has changed hands is not returned or rewritten.
constexpr const char* reconcileFunction = "reconcilePendingFileTransfer(id:)";

bool stillReconcilable(const std::optional<MediaDownload>& record, const Operations::Owner& owner)
{
    return record && Operations::sameOwner(record->ownerID, owner) && record->state != MediaDownloadState::deleting;
}

/// The record as the refresh already expired it, else the expiry of a record still waiting on
/// the transfer machinery.
Task<MediaDownload> expireReconciledTransfer(Operations::Self self, std::string id, Operations::Owner owner)
{
    // The refresh may already have expired this record when it found the job gone. Reading first
    // turns that into a result, where a second expiry might refuse the record with not found.
    std::optional<MediaDownload> stored = co_await Operations::of(self).catalog().download(id);
    if (stored && Operations::sameOwner(stored->ownerID, owner) && stored->state == MediaDownloadState::expired) {
        co_return std::move(*stored);
    }
    // No batch is passed, so the expiry does not check which batch the record belongs to.
    co_return co_await Operations::expireMissingPendingFileTransfer(self, std::move(id), std::move(owner), std::nullopt);
}

/// Keeps a failed reconciliation on the record so the next pass tries again; never fails and
/// never changes the state.
Task<void> recordReconciliationFailure(Operations::Self self, std::string id, std::string message)
{
    const auto& shared = Operations::of(self);
    std::optional<MediaDownload> read;
    try {
        read = co_await shared.catalog().download(id);
    } catch (...) {
        // The caller still rethrows the failure that brought it here, so a catalog that cannot be
        // read adds nothing.
        co_return;
    }
    if (!read || !DownloadFailureRules::isPendingFileTransferReconciliationCandidate(*read) ||
        read->state == MediaDownloadState::deleting) {
        co_return;
    }
    MediaDownload updated = *read;
    // Only a record that still has a transfer to resume gets the message; for other candidates
    // just the update time moves.
    if (requiresLocalTransferResume(updated.state)) {
        updated.lastErrorMessage = std::move(message);
    }
    updated.updatedAt = shared.now();
    try {
        co_await shared.catalog().upsert(updated, *read);
    } catch (...) {
        // The next pass reconciles the record again whatever this write did.
    }
    shared.info(reconcileFunction, [&] {
        return "OFFDL usecase_reconcile_retry_scheduled " + RemoteDownloadsRepository::downloadDiagnosticSummary(updated);
    });
}

Task<MediaDownload> reconcileInsideGate(Operations::Self self, std::string id)
{
    // A handler cannot contain co_await, so the exception is kept and the failure is recorded
    // after the try block.
    std::exception_ptr failure;
    try {
        co_return co_await Operations::performReconcilePendingFileTransfer(self, id);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancellation says nothing about the download, so it must leave before the failure is written
    // to the record.
    if (Architecture::isCancellation(failure)) {
        throw Architecture::CancellationError();
    }
    co_await recordReconciliationFailure(self, id, convertToAppError(failure).description());
    // The caller gets the original exception; the converted one only supplied the message.
    std::rethrow_exception(failure);
}

} // namespace

Task<MediaDownload> DownloadsUseCase::Operations::reconcilePendingFileTransfer(Self self, std::string id)
{
    const Shared& shared = of(self);
    shared.info(reconcileFunction, [&] { return "Reconciling pending file transfer id=" + id; });
    std::shared_ptr<DownloadReadyFileTransferGate> gate = shared.gate;
    // The closure holds its own copies of the use case and the id, so it stays valid however long
    // the gate makes it wait.
    co_return co_await gate->run(id, DownloadReadyFileTransferOperation::reconciliation,
                                 [self, id] { return reconcileInsideGate(self, id); });
}

Task<MediaDownload> DownloadsUseCase::Operations::performReconcilePendingFileTransfer(Self self, std::string id)
{
    const Shared& shared = of(self);
    const std::optional<MediaDownload> record = co_await shared.catalog().download(id);
    if (!record || !DownloadFailureRules::isPendingFileTransferReconciliationCandidate(*record)) {
        throw AppError::notFound();
    }
    // A record without a job id uses its own id as the job's: id "a" with no job id asks the
    // server for job "a".
    const std::string jobID = record->jobID.value_or(record->id);
    const Owner owner = record->ownerID;
    std::exception_ptr remoteFailure;
    try {
        if (record->batchID) {
            const DownloadBatch batch = co_await refreshBatch(self, *record->batchID);
            // If the refreshed batch holds jobs a and b and this record's job is c, the server has
            // dropped c although the batch itself still exists.
            const bool listed = std::ranges::any_of(
                batch.jobs, [&](const DownloadPreparationJob& job) { return job.jobID == jobID; });
            if (!listed) {
                shared.info(reconcileFunction, [&] {
                    return "OFFDL usecase_reconcile_missing_batch_job id=" + id + " jobID=" + jobID +
                        " batchID=" + batch.batchID;
                });
                co_return co_await expireReconciledTransfer(self, id, owner);
            }
        } else {
            // The returned job is not needed: what counts is the record the refresh left in the
            // catalog, read again below.
            co_await refreshJob(self, jobID);
        }
    } catch (...) {
        remoteFailure = std::current_exception();
    }
    if (remoteFailure) {
        // A network or server error does not prove that the job is gone, so the record is not
        // expired and reconcileInsideGate notes the failure on it.
        if (!DownloadFailureRules::isNotFound(remoteFailure)) {
            std::rethrow_exception(remoteFailure);
        }
        shared.info(reconcileFunction,
                    [&] { return "OFFDL usecase_reconcile_missing_remote id=" + id + " jobID=" + jobID; });
        co_return co_await expireReconciledTransfer(self, id, owner);
    }

    const std::optional<MediaDownload> current = co_await shared.catalog().download(id);
    if (!stillReconcilable(current, owner)) {
        throw AppError::notFound();
    }
    // The record can still be transferred, so it is returned with its link, length and checksum in
    // place.
    if (requiresLocalTransferResume(current->state)) {
        co_return *current;
    }
    // The refreshed state no longer leads to a local transfer, so the details of the remote file
    // are dropped from the record.
    MediaDownload stripped = *current;
    stripped.downloadURL.reset();
    stripped.expectedContentLength.reset();
    stripped.checksum.reset();
    if (co_await shared.catalog().upsert(stripped, *current)) {
        shared.info(reconcileFunction, [&] {
            return "OFFDL usecase_reconcile_terminal " + RemoteDownloadsRepository::downloadDiagnosticSummary(stripped);
        });
        co_return stripped;
    }
    // Another writer changed the record between the read and the swap. Its version is returned as
    // it stands, provided the owner is the same and it is not being deleted.
    std::optional<MediaDownload> again = co_await shared.catalog().download(id);
    if (!stillReconcilable(again, owner)) {
        throw AppError::notFound();
    }
    co_return std::move(*again);
}

} // namespace Vantrel
