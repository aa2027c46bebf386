// Ending downloads: deleting one or several (record, files, transfer data and, while the server
// still works on it, the job), cancelling a job, marking a download failed for the transfer
// machinery, and stopping every transfer. Local work stops first (the artwork enrichment, the
// gated transfer, then the transfer data); the server is asked last.

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadFailureRules.h"
#include "client/usecases/DownloadsUseCaseOperations.h"

#include <chrono>
#include <exception>

namespace Vantrel {

namespace {

using Architecture::AppError;
using Architecture::Task;
using Operations = DownloadsUseCase::Operations;

} // namespace

// The steps depend on their order: removeTransferData is called only after cancelAndWait has
// returned for the same id that downloadReadyFile hands to gate->run, so the files are not removed
// while that run is still being awaited. A throw from one step skips the ones after it. The record
// is taken by value because the last step moves it away, after the two uses of its id.
Task<void> DownloadsUseCase::Operations::stopLocalDownloadWork(Self self, MediaDownload previous)
{
    const Shared& shared = of(self);
    co_await shared.artwork->cancel(previous.id);
    co_await shared.gate->cancelAndWait(previous.id);
    co_await shared.repository().removeTransferData(std::move(previous));
}

Task<void> DownloadsUseCase::deleteDownload(std::string id) const
{
    return Operations::deleteDownload(*this, std::move(id));
}

Task<void> DownloadsUseCase::deleteDownloads(std::vector<std::string> ids) const
{
    return Operations::deleteDownloads(*this, std::move(ids));
}

Task<void> DownloadsUseCase::cancel(std::string jobID) const
{
    return Operations::cancel(*this, std::move(jobID));
}

Task<void> DownloadsUseCase::markFailed(std::string id, std::string message) const
{
    return Operations::markFailed(*this, std::move(id), std::move(message));
}

Task<void> DownloadsUseCase::retryOnlineMode() const
{
    return Operations::retryOnlineMode(*this);
}

// The list that the catalog returns is dropped; only the read itself matters here, and if it
// throws, the error goes straight to the caller.
Task<void> DownloadsUseCase::Operations::retryOnlineMode(Self self)
{
    co_await of(self).catalog().downloads();
}

// Works in stages: the record is marked deleting, local work is stopped, the job is cancelled if
// the old state calls for it, and the catalog entry goes last. An error in the last two stages
// puts the old record back. An id the catalog does not hold counts as already deleted and ends
// without an error.
Task<void> DownloadsUseCase::Operations::deleteDownload(Self self, std::string id)
{
    const Shared& shared = of(self);
    const char* const function = "delete(id:)";
    shared.info(function, [&] { return "Deleting download id=" + id; });
    const std::optional<MediaDownload> previous = co_await shared.catalog().download(id);
    if (!previous) {
        co_return;
    }
    // Decided from the state as read, before the copy below is switched to deleting; the untouched
    // original is also what the restore at the end writes back.
    const bool cancelsRemoteJob = DownloadFailureRules::shouldCancelRemoteJob(previous->state);
    MediaDownload deleting = *previous;
    deleting.state = MediaDownloadState::deleting;
    deleting.updatedAt = shared.now();
    // Errors are kept in an exception_ptr and handled after the handler, because C++ does not
    // allow co_await inside a catch block. A failed marking therefore does not keep the local work
    // from being stopped.
    std::exception_ptr failure;
    try {
        co_await shared.catalog().upsert(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await stopLocalDownloadWork(self, *previous);
    if (failure) {
        // A full disk (a partial that filled it) keeps the catalog from being written until the
        // transfer data is gone: the space is freed first, then the catalog is written.
        shared.info(function, [&] { return "OFFDL usecase_delete_marked_after_stopping id=" + id; });
        failure = nullptr;
        try {
            co_await shared.catalog().upsert(std::move(deleting));
        } catch (...) {
            // The removal below still deletes the files before it writes the catalog.
        }
    }
    try {
        // Both conditions are needed: a record may be in a state that calls for cancelling and
        // still carry no jobID, and then there is nothing to ask the server for.
        if (cancelsRemoteJob && previous->jobID) {
            std::exception_ptr remoteFailure;
            try {
                co_await shared.repository().cancelJob(*previous->jobID);
            } catch (...) {
                remoteFailure = std::current_exception();
            }
            // A job the server does not know is as good as cancelled, so deletion carries on.
            // Another error is rethrown to the outer handler, which keeps the catalog entry from
            // being removed while the job may still run.
            if (remoteFailure && !DownloadFailureRules::isNotFound(remoteFailure)) {
                std::rethrow_exception(remoteFailure);
            }
            if (remoteFailure) {
                shared.info(function, [&] { return "Remote download job already absent id=" + id; });
            }
        }
        co_await shared.catalog().deleteDownload(id);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        // Writes the record back with its former state and updatedAt, so the download can be
        // deleted again. Only the record returns: the transfer data was already removed by
        // stopLocalDownloadWork.
        co_await shared.catalog().upsert(*previous);
    } catch (...) {
        // The failure reported is the deletion's.
    }
    throw shared.log.failure(function, "Delete download failed id=" + id + ": ", convertToAppError(failure));
}

// Deletes one after another and goes on past failures, then throws the first one. With ids a, b
// and c where b and c fail, a is deleted, c is still attempted, and the caller receives b's error.
// An empty list simply completes.
Task<void> DownloadsUseCase::Operations::deleteDownloads(Self self, std::vector<std::string> ids)
{
    std::exception_ptr first;
    for (std::string& id : ids) {
        try {
            co_await deleteDownload(self, std::move(id));
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

// The job id doubles as the catalog key here. Unlike deleteDownload, an unknown id is an error,
// and the server is not asked about a job that has no record in this catalog.
Task<void> DownloadsUseCase::Operations::cancel(Self self, std::string jobID)
{
    const Shared& shared = of(self);
    const char* const function = "cancel(jobID:)";
    shared.info(function, [&] { return "Cancelling download job id=" + jobID; });
    const std::optional<MediaDownload> previous = co_await shared.catalog().download(jobID);
    if (!previous) {
        shared.info(function, [&] { return "OFFDL usecase_cancel_skipped_unowned jobID=" + jobID; });
        throw AppError::notFound();
    }
    MediaDownload cancelled = *previous;
    cancelled.state = MediaDownloadState::cancelled;
    cancelled.updatedAt = shared.now();
    // The second argument is the record the write expects to replace. When another writer changed
    // it since the read, nothing is stored, local work keeps running and the server is not
    // contacted.
    if (!co_await shared.catalog().upsert(cancelled, *previous)) {
        shared.info(function, [&] { return "OFFDL usecase_cancel_skipped_changed jobID=" + jobID; });
        co_return;
    }
    std::optional<MediaDownload> confirmed = co_await shared.catalog().download(jobID);
    // The record read back is kept only if it is recognisably the one just written, since a later
    // rollback uses it as its expected value. Times may differ by up to 1 ms: a gap of 0.4 ms is
    // accepted, one of 2 ms is not. A mismatch gives up the rollback, not the cancelling.
    if (confirmed && (!sameOwner(confirmed->ownerID, cancelled.ownerID) ||
                      confirmed->state != MediaDownloadState::cancelled ||
                      std::chrono::abs(confirmed->updatedAt - cancelled.updatedAt) > std::chrono::milliseconds(1))) {
        confirmed.reset();
    }
    co_await stopLocalDownloadWork(self, *previous);
    std::exception_ptr failure;
    try {
        co_await shared.repository().cancelJob(jobID);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (DownloadFailureRules::isNotFound(failure)) {
        shared.info(function, [&] { return "Remote download job already absent id=" + jobID; });
        co_return;
    }
    // The old record returns only if the cancelled one is still in place; the result of the
    // conditional write is ignored, so a newer record simply stays.
    if (confirmed) {
        try {
            co_await shared.catalog().upsert(*previous, *confirmed);
        } catch (...) {
            // The failure reported is the server's.
        }
    }
    throw shared.log.failure(function, "Cancel download job failed id=" + jobID + ": ", convertToAppError(failure));
}

// Writes the record first and stops local work only once that write has succeeded. A missing
// record, or one whose state neither check accepts, is left alone without an error.
Task<void> DownloadsUseCase::Operations::markFailed(Self self, std::string id, std::string message)
{
    const Shared& shared = of(self);
    const char* const function = "markFailed(id:message:)";
    shared.info(function, [&] { return "Marking download failed id=" + id; });
    std::optional<MediaDownload> previous;
    std::exception_ptr failure;
    try {
        previous = co_await shared.catalog().download(id);
        if (!previous || !(requiresTransferCoordinator(previous->state) ||
                           DownloadFailureRules::isPendingFileTransferReconciliationCandidate(*previous))) {
            co_return;
        }
        MediaDownload failed = *previous;
        failed.state = MediaDownloadState::failed;
        failed.progress.reset();
        failed.lastErrorMessage = message;
        failed.updatedAt = shared.now();
        // Losing to another writer ends the call before stopLocalDownloadWork, so work belonging
        // to the newer record is not interrupted.
        if (!co_await shared.catalog().upsert(std::move(failed), *previous)) {
            shared.info(function, [&] { return "OFFDL usecase_mark_failed_skipped_changed id=" + id; });
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw shared.log.failure(function, "Mark download failed failed id=" + id + ": ", convertToAppError(failure));
    }
    // previous holds a value here: the paths on which it is empty have already returned or thrown.
    co_await stopLocalDownloadWork(self, *previous);
}

} // namespace Vantrel
