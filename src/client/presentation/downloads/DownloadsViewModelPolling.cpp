// The downloads screen's polling while it is visible, and the offline screen's online retry.

#include "client/presentation/downloads/DownloadsViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCase.h"

#include <algorithm>
#include <exception>

namespace Vantrel {

using Architecture::Task;

namespace {

// Re-reads the local catalog in a loop while the screen is visible and the list gives a reason to,
// and handles the request to check whether the server answers again. Starting and stopping go
// through updatePolling, and the loop tests the same conditions again on each pass, because
// visibility, list and context can change while it is suspended. The context generation tells work
// of an ended context apart, and the polling token tells one loop from the next.
std::shared_ptr<DownloadsViewModel> lockedDownloadsModel(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    // The cast is unchecked and relies on the pointer having come from a DownloadsViewModel, as
    // updatePolling passes it. An expired pointer yields null, which stays null through the cast.
    return std::static_pointer_cast<DownloadsViewModel>(weak.lock());
}

std::string joinedJobIDs(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ",") + id;
    }
    return text;
}

const char* flagText(bool value) { return value ? "true" : "false"; }

} // namespace

// A record whose state needs a refresh but which has no job id is left out, so by itself it does
// not keep polling alive.
std::vector<std::string> DownloadsViewModel::activeJobIDs() const
{
    std::vector<std::string> ids;
    for (const MediaDownload& download : *downloads) {
        if (requiresRemoteRefresh(download.state) && download.jobID) {
            ids.push_back(*download.jobID);
        }
    }
    return ids;
}

bool DownloadsViewModel::hasLocalTransferDownloads() const
{
    // The offline window's transfers wait for the connection; polling would show nothing new.
    return !startsInOfflineMode_ &&
        std::any_of(downloads->begin(), downloads->end(),
                    [](const MediaDownload& download) {
                        return DownloadsUseCase::isPendingFileTransferReconciliationCandidate(download);
                    });
}

bool DownloadsViewModel::hasDownloadedLocalFiles() const
{
    // Only the record's state and a non-empty path count here; the disk is not asked, so a record
    // whose file has gone still counts until the record itself changes.
    return std::any_of(downloads->begin(), downloads->end(), [](const MediaDownload& download) {
        return download.state == MediaDownloadState::downloaded && download.localFilePath &&
            !download.localFilePath->empty();
    });
}

bool DownloadsViewModel::hasPollingReason() const
{
    return !activeJobIDs().empty() || hasLocalTransferDownloads() || hasDownloadedLocalFiles();
}

void DownloadsViewModel::updatePolling()
{
    if (!isViewVisible_ || !hasPollingReason()) {
        cancelPolling();
        return;
    }
    // A running loop is left alone, so repeated calls neither start a second loop nor throw away
    // the interval it has backed off to.
    if (pollingTask_) {
        return;
    }
    pollingSchedule_.reset();
    logger_()->info([&] {
        return "OFFDL downloads_vm_poll_start activeJobIDs=\"" + joinedJobIDs(activeJobIDs()) +
            "\" hasLocalTransfers=" + flagText(hasLocalTransferDownloads()) +
            " hasDownloadedLocalFiles=" + flagText(hasDownloadedLocalFiles());
    });
    // Each loop gets its own number: if loop 1 is cancelled and loop 2 started, loop 1 ends with
    // token 1, which no longer matches, and the handle of loop 2 stays.
    const std::uint64_t token = ++pollingToken_;
    // The loop runs on the main executor because it uses the model's fields without a lock. It
    // gets a weak pointer, so the handle stored in the model does not keep the model alive.
    pollingTask_ = Architecture::spawn(pollActiveDownloads(weak_from_this(), contextGeneration_, token),
                                       &Architecture::mainExecutor());
}

void DownloadsViewModel::cancelPolling()
{
    if (pollingTask_) {
        // Cancelling only asks the loop to stop. Dropping the handle right away lets updatePolling
        // start a new loop before the old one has noticed.
        pollingTask_->cancel();
        pollingTask_.reset();
    }
}

void DownloadsViewModel::endPollingLoop(std::uint64_t token)
{
    // A loop cancelled by a hide may wake after a show started the next one: that handle is
    // not its to clear.
    if (token == pollingToken_) {
        pollingTask_.reset();
    }
}

Task<void> DownloadsViewModel::pollActiveDownloads(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                   std::uint64_t generation, std::uint64_t token)
{
    // The model is held while a tick reads the catalog, never across a sleep: a model let go
    // meanwhile is destroyed, and its destructor cancels this task.
    while (true) {
        // Both are declared outside the inner block so that the sleep can use them after the
        // block's end has released the model.
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<DownloadsViewModel> model = lockedDownloadsModel(weak);
            if (!model) {
                co_return;
            }
            if (Architecture::isCurrentTaskCancelled() || !model->isViewVisible_ ||
                model->contextGeneration_ != generation || !model->hasPollingReason()) {
                // After a context change the handle may belong to newer work, so a loop from an
                // earlier context leaves without touching it.
                if (model->contextGeneration_ == generation) {
                    model->endPollingLoop(token);
                }
                co_return;
            }
            model->logger_()->info([&] {
                return "OFFDL downloads_vm_poll_tick activeJobIDs=\"" + joinedJobIDs(model->activeJobIDs()) +
                    "\" reloadLocalTransfers=" + flagText(model->hasLocalTransferDownloads()) +
                    " auditDownloadedFiles=" + flagText(model->hasDownloadedLocalFiles()) + " downloads=\"" +
                    diagnosticSummaries(*model->downloads) + "\"";
            });
            // The local strong pointer keeps the model alive across this suspension. Whether the
            // list changed decides how the schedule sets the next interval.
            model->pollingSchedule_.recordResult(co_await model->reloadDownloadsFromCatalog());
            // The reload may have removed the last reason to poll, so this is tested again before
            // a needless sleep. A hide during the read is left to the next pass.
            if (!model->hasPollingReason()) {
                if (model->contextGeneration_ == generation) {
                    model->endPollingLoop(token);
                }
                co_return;
            }
            delay = model->pollingSchedule_.nextInterval(model->jitter_());
            clock = model->clock_();
        }
        std::exception_ptr failure;
        try {
            co_await clock->sleep(delay);
        } catch (...) {
            failure = std::current_exception();
        }
        // Any exception from the sleep ends the loop. The model is locked again first, since it
        // may have been destroyed meanwhile.
        if (failure) {
            if (const auto model = lockedDownloadsModel(weak); model && model->contextGeneration_ == generation) {
                model->endPollingLoop(token);
            }
            co_return;
        }
    }
}

Task<void> DownloadsViewModel::retryOnlineMode()
{
    const std::uint64_t generation = contextGeneration_;
    // A second request during a running one returns here, before it can clear the flags and
    // message of the first.
    if (*isRetryingOnlineMode) {
        co_return;
    }
    isRetryingOnlineMode.set(true);
    reloadMessage.set(std::nullopt);
    didRestoreOnlineMode.set(false);
    std::exception_ptr failure;
    try {
        co_await statusUseCase_().checkServerStatus();
    } catch (...) {
        failure = std::current_exception();
    }
    // If the context ended during the check, the fields already hold their initial values or
    // belong to a newer retry, so even the running flag is left as it is.
    if (generation != contextGeneration_) {
        co_return;
    }
    if (!failure) {
        didRestoreOnlineMode.set(true);
        reloadMessage.set(LocalizedText::resolved("Connection restored. Reloading app content..."));
    } else {
        // The error's own description goes to the log only; the screen shows a fixed text.
        const std::string description = Architecture::AppError(failure).description();
        logger_()->error([&] { return "Retry online mode failed: " + description; });
        didRestoreOnlineMode.set(false);
        reloadMessage.set(LocalizedText::resolved("Still offline. Your downloads remain available here."));
    }
    // Cleared last, so that whoever sees the retry end finds its outcome already set.
    isRetryingOnlineMode.set(false);
}

} // namespace Vantrel
