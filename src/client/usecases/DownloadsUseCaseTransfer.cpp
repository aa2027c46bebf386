// The transfer of a ready file: the record is claimed as downloading, the repository fetches,
// checks and places the file while its progress is written, and the finished file is recorded.
// A failure keeps the record ready for another attempt, reconciles it with the server or marks
// it failed; a failed record can be retried by hand.

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/DownloadTransferFailures.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCaseOperations.h"

#include <algorithm>
#include <functional>
#include <exception>

namespace Vantrel {

namespace {

using Architecture::AppError;
using Architecture::Task;
using Operations = DownloadsUseCase::Operations;

constexpr const char* downloadReadyFileFunction = "downloadReadyFile(id:)";
constexpr const char* retryFunction = "retryFailedDownload(id:)";

std::string recordSummary(const MediaDownload& record)
{
    return RemoteDownloadsRepository::downloadDiagnosticSummary(record);
}

std::string failureSummary(const std::exception_ptr& error)
{
    return DownloadTransferFailures::errorDiagnosticSummary(error);
}

// Decides in three places: whether a transfer may claim the record, whether a reconciled record
// still needs its file, and whether preserveReadyDownloadForRetry may rewrite it.
bool waitsForFile(const MediaDownload& record) { return requiresLocalTransferResume(record.state); }

} // namespace

Task<MediaDownload> DownloadsUseCase::downloadReadyFile(std::string id) const
{
    return Operations::downloadReadyFile(*this, std::move(id));
}

Task<MediaDownload> DownloadsUseCase::retryFailedDownload(std::string id) const
{
    return Operations::retryFailedDownload(*this, std::move(id));
}

Task<MediaDownload> DownloadsUseCase::Operations::downloadReadyFile(Self self, std::string id)
{
    const Shared& shared = of(self);
    shared.info(downloadReadyFileFunction, [&] { return "Downloading ready file id=" + id; });
    shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_download_ready_start id=" + id; });
    // The local shared_ptr keeps the gate alive while this coroutine is suspended in run. The
    // lambda holds its own copies of self and id for the same reason.
    std::shared_ptr<DownloadReadyFileTransferGate> gate = shared.gate;
    co_return co_await gate->run(id, DownloadReadyFileTransferOperation::fileTransfer,
                                 [self, id] { return performDownloadReadyFile(self, id); });
}

// Expects to run inside gate->run for this id, as both callers arrange. Errors of every stage end
// in one handler and go to failedTransfer after it, because a catch block cannot co_await.
Task<MediaDownload> DownloadsUseCase::Operations::performDownloadReadyFile(Self self, std::string id)
{
    const Shared& shared = of(self);
    // Stays empty until the record has been read. failedTransfer takes an empty owner to mean that
    // there is no record it may change.
    std::optional<Owner> owner;
    std::exception_ptr failure;
    try {
        // One read serves the record and the files the other records name: two titles may come
        // with one file name (no movie-database id to tell them apart), and the file another
        // record names is never replaced by this one.
        std::optional<MediaDownload> read;
        std::vector<std::string> heldFiles;
        for (MediaDownload& row : co_await shared.catalog().downloads()) {
            if (row.id == id) {
                // The first row with this id wins; a further row with the same id is ignored and
                // its path is not added to heldFiles.
                if (!read) {
                    read = std::move(row);
                }
            } else if (row.localFilePath && !row.localFilePath->empty()) {
                heldFiles.push_back(std::move(*row.localFilePath));
            }
        }
        if (!read) {
            shared.info(downloadReadyFileFunction,
                        [&] { return "OFFDL usecase_download_ready_missing_catalog id=" + id; });
            throw AppError::network("Download is no longer available.");
        }
        owner = read->ownerID;
        shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_existing " + recordSummary(*read); });
        // Not an error: the caller gets the record as it stands, for example one that is already
        // downloaded, and nothing is written.
        if (!waitsForFile(*read)) {
            shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_skip_not_ready " + recordSummary(*read); });
            co_return *read;
        }
        MediaDownload claimed = *read;
        claimed.state = MediaDownloadState::downloading;
        claimed.stage = DownloadJobStage::ready;
        claimed.progress = 0.0;
        claimed.lastErrorMessage.reset();
        claimed.updatedAt = shared.now();
        // The claim succeeds only if the record is still the one read above. Otherwise no transfer
        // starts, and the caller receives whatever the other writer left, or an error if the
        // record is gone.
        if (!co_await shared.catalog().upsert(claimed, *read)) {
            std::optional<MediaDownload> changed = co_await shared.catalog().download(id);
            if (!changed) {
                throw AppError::network("Download is no longer available.");
            }
            co_return std::move(*changed);
        }
        shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_mark_downloading " + recordSummary(claimed); });
        // Checked after the claim, when the stored record is already downloading. That matters for
        // the failure path, since markActiveDownloadFailed rewrites only records in that state.
        if (!claimed.downloadURL) {
            shared.info(downloadReadyFileFunction,
                        [&] { return "OFFDL usecase_missing_download_url " + recordSummary(claimed); });
            throw AppError::network("Download URL is missing.");
        }
        shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_repository_download_begin id=" + id; });
        const Owner transferOwner = *owner;
        // Seeded with the claimed record, which is what the catalog now holds, so the first
        // progress write has the right value to compare against.
        auto progress = std::make_shared<DownloadTransferProgress>(claimed);
        std::optional<MediaDownload> returned;
        std::exception_ptr transferFailure;
        try {
            returned = co_await shared.repository().downloadFile(
                claimed,
                [self, id, transferOwner, progress](double fraction) {
                    return reportLocalDownloadProgress(self, id, transferOwner, progress, fraction);
                },
                std::move(heldFiles));
        } catch (...) {
            transferFailure = std::current_exception();
        }
        // Awaited on success and on failure alike, which is why the transfer error is held back
        // until the next step. A progress write still under way could otherwise land between the
        // final write and the record it compares against.
        co_await endLocalDownloadProgress(progress);
        if (transferFailure) {
            std::rethrow_exception(transferFailure);
        }
        // A cancellation that arrives while the file is being fetched stops the completion from
        // being recorded; it is handled by failedTransfer like the other errors.
        Architecture::checkCancellation();
        shared.info(downloadReadyFileFunction,
                    [&] { return "OFFDL usecase_repository_download_complete " + recordSummary(*returned); });
        // written() is read after progress has ended, so it reflects the last progress write and
        // usually spares persistCompletedDownload a catalog read.
        MediaDownload completed =
            co_await persistCompletedDownload(self, std::move(*returned), transferOwner, progress->written());
        shared.forgetValidationFailures(id);
        co_return completed;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return co_await failedTransfer(self, id, owner, failure);
}

// Limits a fraction to 0.0 through 1.0, so 1.2 is reported as 1.0, and leaves it to startIfDue
// whether a write begins. The value stored is the one passed back as latest. When no write is due,
// the call returns at once.
Task<void> DownloadsUseCase::Operations::reportLocalDownloadProgress(Self self, std::string id, Owner owner,
                                                                    std::shared_ptr<DownloadTransferProgress> progress,
                                                                    double fraction)
{
    const std::optional<Architecture::TaskHandle<void>> write =
        progress->startIfDue(std::clamp(fraction, 0.0, 1.0), of(self).now(), [&](double latest) {
            return Architecture::spawnDetached(persistLocalDownloadProgress(self, id, owner, progress, latest));
        });
    if (write) {
        // The write runs as a task of its own, whose handle endLocalDownloadProgress can wait for
        // too. Only the report that started it waits here and then calls finished().
        co_await write->value();
        progress->finished();
    }
}

// After this returns, the write that end() handed over is finished and written() can serve as the
// expected value for the completion. Without a handle there is nothing to wait for.
Task<void> DownloadsUseCase::Operations::endLocalDownloadProgress(std::shared_ptr<DownloadTransferProgress> progress)
{
    if (const std::optional<Architecture::TaskHandle<void>> write = progress->end()) {
        co_await write->value();
    }
}

// Progress is a convenience, so an error in here is logged and swallowed; it does not fail the
// transfer that reported it.
Task<void> DownloadsUseCase::Operations::persistLocalDownloadProgress(Self self, std::string id, Owner owner,
                                                                     std::shared_ptr<DownloadTransferProgress> transfer,
                                                                     double progress)
{
    const Shared& shared = of(self);
    const double fraction = std::clamp(progress, 0.0, 1.0);
    std::optional<std::string> failure;
    try {
        // Against what this transfer last wrote: a catalog read less for every write.
        const MediaDownload expected = transfer->written();
        MediaDownload updated = expected;
        updated.stage = DownloadJobStage::ready;
        updated.progress = fraction;
        updated.lastErrorMessage.reset();
        updated.updatedAt = shared.now();
        if (co_await shared.catalog().upsert(updated, expected)) {
            // Moves the comparison base forward only after the catalog took the write. Setting it
            // earlier would make the next write expect a record that was not stored.
            transfer->setWritten(std::move(updated));
            shared.info("persistLocalDownloadProgress(id:owner:progress:)", [&] {
                return "OFFDL usecase_download_progress id=" + id + " progress=" + RemoteDownloadsRepository::diagnosticNumber(fraction);
            });
            co_return;
        }
        // Lost (another writer came first): dropped; the next write compares against the record
        // as it is now, while it is still this owner's transfer.
        const std::optional<MediaDownload> read = co_await shared.catalog().download(id);
        // Only a record still downloading for the same owner becomes the new base. If it was
        // cancelled meanwhile, the old base stays, so later progress writes do not match the
        // catalog and cannot turn the record back to downloading.
        if (read && sameOwner(read->ownerID, owner) && read->state == MediaDownloadState::downloading) {
            transfer->setWritten(*read);
        }
    } catch (...) {
        failure = convertToAppError(std::current_exception()).description();
    }
    if (failure) {
        shared.log.error("persistLocalDownloadProgress(id:owner:progress:)",
                         [&] { return "OFFDL usecase_download_progress_failed id=" + id + " error=" + *failure; });
    }
}

// Loops until the file is recorded, is found to be recorded already, or the record turns out to be
// no longer this transfer's. The first round can use lastWritten without reading the catalog; a
// lost write forces a fresh read in the next round.
Task<MediaDownload> DownloadsUseCase::Operations::persistCompletedDownload(Self self, MediaDownload download, Owner owner,
                                                                          std::optional<MediaDownload> lastWritten)
{
    const Shared& shared = of(self);
    // The record as the transfer last wrote it first, then as the catalog holds it.
    std::optional<MediaDownload> expected = std::move(lastWritten);
    for (;;) {
        Architecture::checkCancellation();
        if (!expected || !sameOwner(expected->ownerID, owner) || expected->state != MediaDownloadState::downloading) {
            expected = co_await shared.catalog().download(download.id);
            // A record that is gone or has another owner must not be recreated by the write below,
            // so the transfer ends as cancelled rather than failed.
            if (!expected || !sameOwner(expected->ownerID, owner)) {
                throw Architecture::CancellationError();
            }
        }
        if (expected->state == MediaDownloadState::downloading) {
            // Built from what the repository returned, not from expected, which serves only as the
            // condition for the write.
            MediaDownload written = download;
            written.updatedAt = shared.now();
            if (co_await shared.catalog().upsert(written, *expected)) {
                shared.info("persistCompletedDownload(_:owner:)",
                            [&] { return "OFFDL usecase_catalog_upsert_downloaded " + recordSummary(written); });
                co_await scheduleArtworkEnrichment(self, written);
                co_return written;
            }
            // Clearing expected makes the next round read the catalog again; the yield lets other
            // tasks run before this one competes once more.
            expected.reset();
            co_await Architecture::yieldNow();
            continue;
        }
        // The same file is already recorded under the same path, so this counts as success and the
        // artwork is scheduled as after a normal write. A different path does not qualify.
        if (expected->state == MediaDownloadState::downloaded && expected->localFilePath == download.localFilePath) {
            shared.info("persistCompletedDownload(_:owner:)",
                        [&] { return "OFFDL usecase_catalog_recovered_downloaded " + recordSummary(*expected); });
            co_await scheduleArtworkEnrichment(self, *expected);
            co_return *expected;
        }
        // In another state, such as cancelled or deleting, the record was changed on purpose by
        // someone else, and the finished file must not overwrite that.
        throw Architecture::CancellationError();
    }
}

// Does not return a record: each path throws, either CancellationError or the converted failure.
// The return type merely lets performDownloadReadyFile hand over with co_return.
Task<MediaDownload> DownloadsUseCase::Operations::failedTransfer(Self self, std::string id, std::optional<Owner> owner,
                                                                 std::exception_ptr failure)
{
    const Shared& shared = of(self);
    // Passes no message, so the record becomes ready again with its last error cleared. Without an
    // owner it does nothing. As a coroutine that captures by reference, it has to be awaited
    // inside this function, as the calls below do.
    const auto preserveQuietly = [&]() -> Task<void> {
        if (owner) {
            co_await preserveReadyDownloadForRetry(self, id, *owner, std::nullopt);
        }
    };
    if (DownloadTransferFailures::isDownloadTransferCancellation(failure)) {
        shared.info(downloadReadyFileFunction, [&] { return "OFFDL usecase_download_ready_cancelled id=" + id; });
        co_await preserveQuietly();
        throw Architecture::CancellationError();
    }
    // The failure may not look like a cancellation although the task was cancelled, for instance
    // when the interrupted request surfaced as a network error. Checking the task keeps such a
    // download from being marked failed.
    if (Architecture::isCurrentTaskCancelled()) {
        co_await preserveQuietly();
        throw Architecture::CancellationError();
    }
    const AppError converted = DownloadTransferFailures::downloadTransferAppError(failure);
    const std::string text = converted.description();
    // When the server no longer offers the file, its view of the job is fetched before the record
    // is judged, because the job may have moved to a state in which retrying is pointless.
    if (owner && DownloadTransferFailures::isRemoteFileAvailabilityError(failure)) {
        if (Architecture::isCurrentTaskCancelled()) {
            co_await preserveQuietly();
            throw Architecture::CancellationError();
        }
        std::exception_ptr reconcileFailure;
        std::optional<MediaDownload> reconciled;
        try {
            reconciled = co_await performReconcilePendingFileTransfer(self, id);
        } catch (...) {
            reconcileFailure = std::current_exception();
        }
        if (reconcileFailure && DownloadTransferFailures::isDownloadTransferCancellation(reconcileFailure)) {
            co_await preserveQuietly();
            throw Architecture::CancellationError();
        }
        // Being unable to reconcile says nothing about the file, so the error is only logged and
        // the record is kept for a retry below. If reconciling worked and the record no longer
        // waits for a file, the outcome is already stored and is left as it is. The caller gets
        // the original failure in both cases.
        if (reconcileFailure) {
            const std::string description = convertToAppError(reconcileFailure).description();
            shared.info(downloadReadyFileFunction, [&] {
                return "OFFDL usecase_download_unavailable_reconcile_failed id=" + id + " error=" + description;
            });
        } else if (!waitsForFile(*reconciled)) {
            shared.info(downloadReadyFileFunction,
                        [&] { return "OFFDL usecase_download_unavailable_reconciled " + recordSummary(*reconciled); });
            throw converted;
        }
        co_await preserveReadyDownloadForRetry(self, id, *owner, text);
        shared.info(downloadReadyFileFunction, [&] {
            return "OFFDL usecase_download_unavailable_retry_preserved id=" + id + " error=" + failureSummary(failure);
        });
        throw converted;
    }
    shared.log.error(downloadReadyFileFunction, [&] { return "Download ready file failed id=" + id + ": " + text; });
    const bool keep = DownloadTransferFailures::preservesDownloadForRetry(failure);
    shared.info(downloadReadyFileFunction, [&] {
        return "OFFDL usecase_download_ready_failed id=" + id + " preserveForRetry=" + (keep ? "true" : "false") +
            " error=" + failureSummary(failure);
    });
    // No owner means the failure came before the record was read, so there is nothing to preserve
    // or mark.
    if (!owner) {
        throw converted;
    }
    if (keep && DownloadTransferFailures::isValidationFailure(failure)) {
        // The file did not pass its check: its partial data is worthless, and a server that keeps
        // announcing the wrong length or digest must not cost a full transfer every minute.
        if (const std::optional<MediaDownload> current = co_await shared.catalog().download(id)) {
            co_await shared.repository().removeTransferData(*current);
        }
        // The count is kept per id across attempts. While it is below the limit, the record falls
        // through to preserveReadyDownloadForRetry; once the limit is reached, it is marked failed
        // although the failure itself would allow a retry. Clearing the count gives a later retry
        // by hand its full number of attempts.
        if (shared.countValidationFailure(id) >= DownloadsUseCase::Shared::validationFailuresBeforeGivingUp) {
            shared.forgetValidationFailures(id);
            co_await markActiveDownloadFailed(self, id, *owner, text);
            throw converted;
        }
    }
    if (keep) {
        co_await preserveReadyDownloadForRetry(self, id, *owner, text);
    } else {
        co_await markActiveDownloadFailed(self, id, *owner, text);
    }
    throw converted;
}

namespace {

/// A record as read and as rewritten.
struct RewrittenDownload {
    MediaDownload read;
    MediaDownload written;
};

/// Reads the record and, while it is the owner's and `applies` holds, writes `update` of it
/// against what was read, again after a yield when another writer came first. None when the
/// record does not apply (or cannot be read) or the write failed (logged as `failureEvent`).
Task<std::optional<RewrittenDownload>> rewriteWhileApplying(Operations::Self self, std::string id, Operations::Owner owner,
                                                           std::function<bool(const MediaDownload&)> applies,
                                                           std::function<void(MediaDownload&)> update,
                                                           const char* function, std::string failureEvent)
{
    const auto& shared = Operations::of(self);
    // There is no limit on rounds: the loop ends when a write succeeds, an error occurs or the
    // record stops qualifying, which is tested on a fresh read each time.
    for (;;) {
        std::optional<MediaDownload> read;
        try {
            read = co_await shared.catalog().download(id);
        } catch (...) {
            co_return std::nullopt;
        }
        // Ownership is checked here for all callers, so applies needs to look only at the state.
        if (!read || !Operations::sameOwner(read->ownerID, owner) || !applies(*read)) {
            co_return std::nullopt;
        }
        MediaDownload updated = *read;
        update(updated);
        // Set after update has run, so the callbacks need not touch the time.
        updated.updatedAt = shared.now();
        bool written = false;
        std::optional<std::string> failure;
        try {
            written = co_await shared.catalog().upsert(updated, *read);
        } catch (...) {
            failure = convertToAppError(std::current_exception()).description();
        }
        if (failure) {
            shared.log.error(function, [&] { return "OFFDL " + failureEvent + " id=" + id + " error=" + *failure; });
            co_return std::nullopt;
        }
        if (written) {
            co_return RewrittenDownload{std::move(*read), std::move(updated)};
        }
        co_await Architecture::yieldNow();
    }
}

} // namespace

// Returns a claimed record to readyToDownload; one that no longer waits for its file, such as a
// cancelled one, is left alone. Progress goes from the transfer's own fraction back to 1.0 at
// stage ready, the same values a retry by hand writes. An empty message clears the last error.
Task<void> DownloadsUseCase::Operations::preserveReadyDownloadForRetry(Self self, std::string id, Owner owner,
                                                                      std::optional<std::string> message)
{
    const char* const function = "preserveReadyDownloadForRetry(id:owner:message:)";
    const std::optional<RewrittenDownload> rewritten = co_await rewriteWhileApplying(
        self, id, owner, waitsForFile,
        [&message](MediaDownload& record) {
            record.state = MediaDownloadState::readyToDownload;
            record.stage = DownloadJobStage::ready;
            record.progress = 1.0;
            record.lastErrorMessage = message;
        },
        function, "usecase_retry_preserve_failed");
    if (rewritten) {
        of(self).info(function, [&] { return "OFFDL usecase_retry_preserved " + recordSummary(rewritten->written); });
    }
}

Task<void> DownloadsUseCase::Operations::markActiveDownloadFailed(Self self, std::string id, Owner owner,
                                                                 std::string message)
{
    const char* const function = "markActiveDownloadFailed(id:owner:message:)";
    // Tests the owner itself, since the read below does not go through rewriteWhileApplying.
    const auto isActive = [&owner](const MediaDownload& record) {
        return sameOwner(record.ownerID, owner) && record.state == MediaDownloadState::downloading;
    };
    // The transfer data goes first: a partial that filled the disk would keep the catalog from
    // taking the failure, and the record would stay downloading with the space taken.
    std::optional<MediaDownload> active;
    // An unreadable catalog is tolerated: active stays empty, and the transfer data is then
    // removed after the rewrite, provided that one succeeds.
    try {
        active = co_await of(self).catalog().download(id);
    } catch (...) {
    }
    if (active && isActive(*active)) {
        co_await of(self).repository().removeTransferData(*active);
    }
    const std::optional<RewrittenDownload> rewritten = co_await rewriteWhileApplying(
        self, id, owner, [](const MediaDownload& record) { return record.state == MediaDownloadState::downloading; },
        [&message](MediaDownload& record) {
            record.state = MediaDownloadState::failed;
            record.progress.reset();
            record.lastErrorMessage = message;
        },
        function, "usecase_mark_failed_persist_failed");
    if (rewritten) {
        // Removes the data again when the record that was replaced differs from the one read at
        // the start, or when that read gave nothing. If, say, a write changed it in between, the
        // first removal worked from an outdated record.
        if (!active || rewritten->read != *active) {
            co_await of(self).repository().removeTransferData(rewritten->read);
        }
        of(self).info(function, [&] { return "OFFDL usecase_mark_failed " + recordSummary(rewritten->written); });
    }
}

// Uses the same gate operation and id as downloadReadyFile, so a retry by hand and an ordinary
// transfer of one download are coordinated by the same gate.
Task<MediaDownload> DownloadsUseCase::Operations::retryFailedDownload(Self self, std::string id)
{
    std::shared_ptr<DownloadReadyFileTransferGate> gate = of(self).gate;
    co_return co_await gate->run(id, DownloadReadyFileTransferOperation::fileTransfer,
                                 [self, id] { return performRetryFailedDownload(self, id); });
}

Task<MediaDownload> DownloadsUseCase::Operations::performRetryFailedDownload(Self self, std::string id)
{
    const Shared& shared = of(self);
    const std::optional<MediaDownload> read = co_await shared.catalog().download(id);
    // Only a failure in the file transfer can be retried here: the job must have reached stage
    // ready and left a URL. A download that failed at an earlier stage is refused with a
    // validation error and stays unchanged.
    if (!read || read->state != MediaDownloadState::failed || read->stage != DownloadJobStage::ready ||
        !read->downloadURL) {
        throw AppError::validation(LocalizedText::resolved("This download is not ready to retry."));
    }
    // Old partial data goes before the record becomes ready, so the new attempt does not build on
    // it. A cancellation noticed right after this leaves the record failed, and the retry can be
    // requested again.
    co_await shared.repository().removeTransferData(*read);
    Architecture::checkCancellation();
    MediaDownload updated = *read;
    updated.state = MediaDownloadState::readyToDownload;
    updated.progress = 1.0;
    updated.lastErrorMessage.reset();
    updated.updatedAt = shared.now();
    // If another writer was first, its record is returned and no transfer starts from here; a
    // record deleted meanwhile gives notFound.
    if (!co_await shared.catalog().upsert(updated, *read)) {
        std::optional<MediaDownload> changed = co_await shared.catalog().download(id);
        if (!changed) {
            throw AppError::notFound();
        }
        co_return std::move(*changed);
    }
    shared.forgetValidationFailures(id);
    // The callback is optional and is awaited before the transfer begins, once the record is
    // already stored as ready.
    if (shared.dependencies.transferWorkAvailable) {
        co_await shared.dependencies.transferWorkAvailable();
    }
    shared.info(retryFunction, [&] { return "OFFDL usecase_retry_requested " + recordSummary(updated); });
    // Calls the inner function directly because this code already runs inside the gate for the id;
    // going through downloadReadyFile would enter the gate a second time from within its own run.
    co_return co_await performDownloadReadyFile(self, id);
}

} // namespace Vantrel
