/*
 * Shows one download job and lets the user reload, retry, force retry or cancel it, polling the
 * server while the view is visible and the job's status calls for it. Actions enter through
 * handleAction; jobs that come back pass through applyDownload, which updates the observable and
 * tells the owner. Loads and actions end by calling updatePolling, which starts or stops the one
 * polling task to match the new state. An accepted cancellation is remembered separately from the
 * job's status and holds back polling and further actions until a force retry succeeds or, for
 * force retry itself, the server reports the job cancelled.
 */
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/LocalizedText.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// Gives null once the model is gone. The cast is unchecked, so the weak pointer must come from an
// object of exactly this model type.
std::shared_ptr<TorrentDownloadDetailViewModel> lockedJobDetail(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<TorrentDownloadDetailViewModel>(weak.lock());
}

bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

bool isVideoOnDemandJob(const TorrentDownload& job) { return job.transportKind == TorrentDownload::TransportKind::xtreamVOD; }

} // namespace

// The job passed in is shown at once, but it does not count as loaded: hasLoadedOnce_ is set only
// in applyDownload, so the first load still asks the server.
TorrentDownloadDetailViewModel::TorrentDownloadDetailViewModel(
    TorrentDownload job, std::function<void(const TorrentDownload&)> onDownloadUpdated,
    std::function<void(const UUID&)> onDownloadRemoved, AcquisitionModelSources sources)
    : download(std::move(job)), onDownloadUpdated_(std::move(onDownloadUpdated)),
      onDownloadRemoved_(std::move(onDownloadRemoved)), sources_(std::move(sources).completed())
{
}

// The polling task holds the model only weakly, so it cannot keep it alive; cancelling here ends a
// wait still under way.
TorrentDownloadDetailViewModel::~TorrentDownloadDetailViewModel()
{
    if (pollingTask_) {
        pollingTask_->cancel();
    }
}

std::string TorrentDownloadDetailViewModel::titleText() const
{
    return isNonEmpty(download->title) ? *download->title : LocalizedText::resolved("Untitled Download");
}

// Video-on-demand jobs have no subtitle. For the others a non-empty output directory wins over the
// torrent path, which is shown only if visibleProviderValue lets it through.
std::optional<std::string> TorrentDownloadDetailViewModel::subtitleText() const
{
    if (isVideoOnDemandJob(*download)) {
        return std::nullopt;
    }
    if (isNonEmpty(download->hlsOutputDirectory)) {
        return download->hlsOutputDirectory;
    }
    return DownloaderStatusTexts::visibleProviderValue(download->torrentPath);
}

bool TorrentDownloadDetailViewModel::canRetry() const
{
    return !*isCancellationAccepted && (download->status == Status::queued || download->status == Status::failed);
}

bool TorrentDownloadDetailViewModel::canForceRetry() const
{
    // After an accepted cancellation, force retry waits until the job itself reads cancelled, so
    // it cannot overtake a cancellation the server has yet to report.
    if (*isCancellationAccepted && download->status != Status::cancelled) {
        return false;
    }
    // Video-on-demand jobs can be forced only when queued or failed. Other jobs can be forced in
    // every status but completed, so also while downloading or after being cancelled.
    if (isVideoOnDemandJob(*download)) {
        return download->status == Status::queued || download->status == Status::failed;
    }
    return download->status != Status::completed;
}

// Completed and failed jobs pass as well; only cancelled and unknown ones are refused.
// deleteDownload checks this again, as the state may have changed while a confirmation was open.
bool TorrentDownloadDetailViewModel::canCancelPipeline() const
{
    return !isPerformingAction() && !*isCancellationAccepted && download->status != Status::cancelled &&
        download->status != Status::unknown;
}

// Answers false for video-on-demand jobs, as hasTransferDetails does for all others, so at most
// one of the two is true for a job.
bool TorrentDownloadDetailViewModel::hasTorrentDetails() const
{
    const TorrentDownload& job = *download;
    if (isVideoOnDemandJob(job)) {
        return false;
    }
    return DownloaderStatusTexts::visibleProviderValue(job.torrentName) ||
        DownloaderStatusTexts::visibleProviderValue(job.torrentPath) ||
        DownloaderStatusTexts::visibleProviderValue(job.torrentURL) || isNonEmpty(job.downloadDirectory) ||
        isNonEmpty(job.hlsOutputDirectory) || isNonEmpty(job.infoHash);
}

bool TorrentDownloadDetailViewModel::hasTransferDetails() const
{
    const TorrentDownload& job = *download;
    if (!isVideoOnDemandJob(job)) {
        return false;
    }
    return DownloaderStatusTexts::transferProgressValue(job) || DownloaderStatusTexts::transferByteSummary(job) ||
        job.transferLastSeenAt || isNonEmpty(job.downloadDirectory) || isNonEmpty(job.hlsOutputDirectory);
}

std::optional<double> TorrentDownloadDetailViewModel::reportedTransferProgress() const
{
    return DownloaderStatusTexts::reportedTransferProgress(*download);
}

std::optional<std::string> TorrentDownloadDetailViewModel::reportedTransferByteSummary() const
{
    return DownloaderStatusTexts::reportedTransferByteSummary(*download);
}

std::string TorrentDownloadDetailViewModel::confirmationMessage() const
{
    // Without a pending confirmation the text is empty; the dereference below relies on this
    // check.
    if (!*pendingConfirmation) {
        return {};
    }
    const std::string title = titleText();
    if (**pendingConfirmation == Confirmation::forceRetry) {
        return LocalizedText::formatted("Force retry %@? The server may restart its preparation or fetch its source "
                                        "again. Existing eligibility checks still apply.",
                                        {title});
    }
    return LocalizedText::formatted("Cancel downloading %@? This stops acquisition and active preparation and may "
                                    "cancel related automatic replacement work. The job record and torrent files are "
                                    "retained.",
                                    {title});
}

std::string TorrentDownloadDetailViewModel::statusTitle(Status status, TorrentDownload::StatusSeverity severity)
{
    // Severity is looked at before status, so a failed job with warning severity reads "Warning"
    // and not "Failed".
    if (severity == TorrentDownload::StatusSeverity::warning) {
        return LocalizedText::resolved("Warning");
    }
    switch (status) {
    case Status::queued: return LocalizedText::resolved("Queued");
    case Status::downloading: return LocalizedText::resolved("Downloading");
    case Status::processing: return LocalizedText::resolved("Processing");
    case Status::completed: return LocalizedText::resolved("Completed");
    case Status::failed: return LocalizedText::resolved("Failed");
    case Status::cancelled: return LocalizedText::resolved("Cancelled");
    case Status::unknown: break;
    }
    return LocalizedText::resolved("Unknown");
}

Task<TorrentDownloadDetailViewModel::SideEffect> TorrentDownloadDetailViewModel::handleAction(
    TorrentDownloadDetailAction action)
{
    using Case = TorrentDownloadDetailAction::Case;
    switch (action.value) {
    case Case::load: co_await loadDetail(false); break;
    case Case::appear:
        isViewVisible_ = true;
        updatePolling();
        break;
    case Case::disappear:
        isViewVisible_ = false;
        cancelPolling();
        break;
    case Case::refresh:
        // A refresh by hand also starts the polling intervals afresh, whether or not the load that
        // follows is dropped.
        pollingSchedule_.reset();
        co_await loadDetail(true);
        break;
    case Case::retry: co_await retryDownload(); break;
    case Case::forceRetry: co_await forceRetryDownload(); break;
    case Case::deleteDownload: co_await deleteDownload(); break;
    case Case::requestForceRetry:
        // A confirmation is opened only if the action is possible now; forceRetryDownload makes
        // the same checks again when it is confirmed.
        if (canForceRetry() && !isPerformingAction()) {
            pendingConfirmation.set(Confirmation::forceRetry);
        }
        break;
    case Case::requestCancellation:
        if (canCancelPipeline()) {
            pendingConfirmation.set(Confirmation::cancelPipeline);
        }
        break;
    case Case::confirmPendingAction:
        if (const std::optional<Confirmation> pending = *pendingConfirmation) {
            // The choice is copied and cleared before the wait, so the dialog closes at once and a
            // second confirm finds nothing to run.
            pendingConfirmation.set(std::nullopt);
            if (*pending == Confirmation::cancelPipeline) {
                co_await deleteDownload();
            } else {
                co_await forceRetryDownload();
            }
        }
        break;
    case Case::dismissConfirmation: pendingConfirmation.set(std::nullopt); break;
    case Case::dismissToast: toastMessage.set(std::nullopt); break;
    }
    co_return SideEffect::none();
}

// Common end of every successful load, retry, force retry and poll. The observable is set before
// the callback runs, so an owner reading the model from there sees the new job. A successful retry
// thus also counts as the first load, and a later plain load does nothing.
void TorrentDownloadDetailViewModel::applyDownload(TorrentDownload job)
{
    download.set(job);
    if (onDownloadUpdated_) {
        onDownloadUpdated_(job);
    }
    hasLoadedOnce_ = true;
    lastUpdatedAt.set(sources_.now());
}

void TorrentDownloadDetailViewModel::logFailure(const char* prefix, const std::string& description)
{
    logger_()->error([&] { return prefix + AccountCoding::uuidText(download->id) + ": " + description; });
}

Task<void> TorrentDownloadDetailViewModel::loadDetail(bool force)
{
    // Drops the call while another load runs, forced or not.
    if (*isLoading || *isRefreshing) {
        co_return;
    }
    if (force) {
        // Before the first success a forced load shows isLoading; after it, isLoading stays false
        // and isRefreshing is set below, so only one of the two flags is up.
        isLoading.set(!hasLoadedOnce_);
    } else if (hasLoadedOnce_) {
        co_return;
    } else {
        isLoading.set(true);
    }
    if (hasLoadedOnce_) {
        isRefreshing.set(true);
    }
    errorMessage.set(std::nullopt);
    try {
        applyDownload(co_await adminUseCase_().fetchTorrentDownload(download->id));
    } catch (...) {
        const std::string description = Architecture::AppError(std::current_exception()).description();
        logFailure("Failed to load torrent download detail id=", description);
        errorMessage.set(description);
    }
    isLoading.set(false);
    isRefreshing.set(false);
    // Runs after a failed load too, and then decides by the job still held, so polling can begin
    // although this read failed.
    updatePolling();
}

Task<void> TorrentDownloadDetailViewModel::retryDownload()
{
    if (isPerformingAction() || !canRetry()) {
        co_return;
    }
    isRetrying.set(true);
    toastMessage.set(std::nullopt);
    errorMessage.set(std::nullopt);
    std::exception_ptr failure;
    try {
        // The answer carries the job's new status, which the updatePolling call at the end uses to
        // decide whether to start polling.
        applyDownload(co_await adminUseCase_().retryTorrentDownload(download->id));
    } catch (const TorrentDownloadRetryError&) {
        // This error type means a refused retry: it gives a toast only, with no log entry and no
        // error message.
        toastMessage.set(LocalizedText::resolved("Retry unavailable for this item"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logFailure("Failed to retry torrent download id=", description);
        errorMessage.set(description);
    }
    isRetrying.set(false);
    updatePolling();
}

Task<void> TorrentDownloadDetailViewModel::forceRetryDownload()
{
    if (isPerformingAction() || !canForceRetry()) {
        co_return;
    }
    isForceRetrying.set(true);
    errorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    try {
        applyDownload(co_await adminUseCase_().forceRetryTorrentDownload(download->id));
        // Lifts the hold left by an earlier cancellation. It has to come before updatePolling
        // below, because wantsPolling answers false while the flag is set.
        isCancellationAccepted.set(false);
        toastMessage.set(LocalizedText::resolved("Force retry triggered"));
    } catch (...) {
        const std::string description = Architecture::AppError(std::current_exception()).description();
        logFailure("Failed to force retry torrent download id=", description);
        errorMessage.set(description);
    }
    isForceRetrying.set(false);
    updatePolling();
}

Task<void> TorrentDownloadDetailViewModel::deleteDownload()
{
    if (!canCancelPipeline()) {
        co_return;
    }
    isDeleting.set(true);
    errorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await adminUseCase_().deleteTorrentDownload(download->id);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed cancellation leaves isCancellationAccepted and the polling task as they were, so
    // the job goes on being followed.
    if (failure) {
        const std::string description = Architecture::AppError(failure).description();
        logFailure("Failed to cancel torrent download id=", description);
        errorMessage.set(description);
        isDeleting.set(false);
        co_return;
    }
    // Order matters here: the flag is set before the reload, because loadDetail ends in
    // updatePolling, which would otherwise start polling again if the status still called for it.
    cancelPolling();
    isCancellationAccepted.set(true);
    toastMessage.set(LocalizedText::resolved("Download cancelled. The job remains in history."));
    // Fetches the status after cancelling. isDeleting stays set until this ends, and a failed
    // reload shows its error without taking back the accepted cancellation.
    co_await loadDetail(true);
    isDeleting.set(false);
}

bool TorrentDownloadDetailViewModel::wantsPolling() const
{
    return isViewVisible_ && !*isCancellationAccepted && DownloaderStatusTexts::requiresPolling(*download);
}

// Can be called after any change of state: it stops a poll no longer wanted, leaves a running one
// with its schedule untouched, and starts one only when there is none.
void TorrentDownloadDetailViewModel::updatePolling()
{
    if (!wantsPolling()) {
        cancelPolling();
        return;
    }
    if (pollingTask_) {
        return;
    }
    // The id marks this run, so that a cancelled loop finishing late can tell that the stored task
    // is no longer its own.
    const UUID generation = sources_.runID();
    pollingSchedule_.reset();
    pollingGeneration_ = generation;
    pollingTask_ = Architecture::spawn(pollDownload(weak_from_this(), generation), &Architecture::mainExecutor());
}

// Clears the handle and the id together. updatePolling can then start a new task at once, without
// waiting for the old one to finish.
void TorrentDownloadDetailViewModel::cancelPolling()
{
    if (pollingTask_) {
        pollingTask_->cancel();
    }
    pollingTask_.reset();
    pollingGeneration_.reset();
}

Task<void> TorrentDownloadDetailViewModel::pollDownload(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                        UUID generation)
{
    // The model is held while a poll reads, never across a wait; a model let go meanwhile is
    // destroyed, and its destructor cancels this task.
    while (true) {
        // The clock and the delay are copied out of the model, so the strong reference taken in
        // the inner block ends before the sleep.
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<TorrentDownloadDetailViewModel> model = lockedJobDetail(weak);
            if (!model || Architecture::isCurrentTaskCancelled() || !model->isViewVisible_ ||
                !DownloaderStatusTexts::requiresPolling(*model->download)) {
                break;
            }
            delay = model->pollingSchedule_.nextInterval(model->sources_.jitterUnit());
            clock = model->clock_();
        }
        try {
            // A sleep that throws, as on cancellation, ends the loop without an error message.
            co_await clock->sleep(delay);
        } catch (...) {
            break;
        }
        // Locked and checked again, since during the sleep the model may have been destroyed, the
        // view hidden or the task cancelled. This reference lasts for the read and is released at
        // the end of the pass.
        const std::shared_ptr<TorrentDownloadDetailViewModel> model = lockedJobDetail(weak);
        if (!model || Architecture::isCurrentTaskCancelled() || !model->isViewVisible_) {
            break;
        }
        std::exception_ptr failure;
        try {
            TorrentDownload job = co_await model->adminUseCase_().fetchTorrentDownload(model->download->id);
            // Compared before applyDownload overwrites the old job; the schedule needs to know
            // whether this read brought anything new.
            const bool changed = job != *model->download;
            model->applyDownload(std::move(job));
            model->errorMessage.set(std::nullopt);
            model->pollingSchedule_.recordResult(changed);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A read that failed in a cancelled task is neither logged nor shown.
            if (Architecture::isCurrentTaskCancelled()) {
                break;
            }
            const std::string description = Architecture::AppError(failure).description();
            model->logFailure("Failed polling torrent download detail id=", description);
            model->errorMessage.set(description);
            // A failed read is recorded like an unchanged one, and the loop goes on to another
            // pass.
            model->pollingSchedule_.recordResult(false);
        }
    }
    // The loop can also end by itself, for instance when the job no longer needs polling. Clearing
    // the handle then lets updatePolling start again later. If the ids differ, a newer run owns
    // the handle and it is left alone.
    if (const std::shared_ptr<TorrentDownloadDetailViewModel> model = lockedJobDetail(weak);
        model && model->pollingGeneration_ == generation) {
        model->pollingTask_.reset();
        model->pollingGeneration_.reset();
    }
}

} // namespace Vantrel

// Instantiates the view model base for this model and its action type in this source file.
template class Architecture::ViewModel<Vantrel::TorrentDownloadDetailViewModel, Vantrel::TorrentDownloadDetailAction>;
