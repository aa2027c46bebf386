// The movie page's downloads: the movie's row of the local downloads catalog, the selection
// sheet, the job, and the catalog polling while the page is visible and the download is moving.

#include "client/presentation/detail/MovieDetailViewModel.h"

#include "architecture/core/AppError.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/reporting/ErrorReporting.h"
#include "client/support/RandomUUID.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCase.h"

#include <filesystem>
#include <system_error>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// The English text is itself what is looked up, so callers pass the full sentence rather than a
// separate key.
std::string movieDownloadText(const char* english)
{
    return LocalizedText::resolved(Architecture::LocalizedStringResource(english));
}

} // namespace

std::string MovieDetailViewModel::downloadDiagnosticSummary(const MediaDownload& download)
{
    // The error-code overload makes a failed disk lookup read as "not there" instead of throwing.
    // A stored but empty path therefore gives localPathSet=true with localExists=false.
    std::error_code ignored;
    const bool localExists = download.localFilePath && !download.localFilePath->empty() &&
                             std::filesystem::exists(*download.localFilePath, ignored);
    return "id=" + download.id + " state=" + std::string(rawValue(download.state)) +
           " stage=" + (download.stage ? std::string(rawValue(*download.stage)) : std::string("-")) +
           " progress=" +
           (download.progress ? RemoteDownloadsRepository::diagnosticNumber(*download.progress) : std::string("-")) +
           " hasURL=" + (download.downloadURL ? "true" : "false") +
           " localPathSet=" + (download.localFilePath ? "true" : "false") +
           " localExists=" + (localExists ? "true" : "false") +
           " fileSize=" + (download.fileSize ? std::to_string(*download.fileSize) : std::string("-"));
}

boost::uuids::uuid MovieDetailViewModel::downloadMovieID() const
{
    const std::shared_ptr<const Movie> shown = *movie;
    return shown && shown->id ? *shown->id : movieID_;
}

// Turns one catalog row into the page's download fields and the two ids that polling depends on.
// Without a row everything is cleared and the log says "none". It neither starts nor stops
// polling, so callers outside a poll tick follow it with updateDownloadPolling.
void MovieDetailViewModel::applyDownload(const std::optional<MediaDownload>& record)
{
    download.set(record);
    downloadState.set(record ? std::optional(record->state) : std::nullopt);
    downloadedFileURL.set(record ? record->playableLocalFileURL() : std::nullopt);
    // A message stands only beside a failed row; applying a row in another state also wipes an
    // earlier error.
    downloadErrorMessage.set(record && record->state == MediaDownloadState::failed ? record->lastErrorMessage
                                                                                    : std::nullopt);
    activeDownloadJobID_ = record && requiresRemoteRefresh(record->state) ? record->jobID : std::nullopt;
    // This is the row's own id, set independently of the job id, so polling can continue for a
    // pending file transfer after the job no longer needs refreshing.
    activeLocalTransferDownloadID_ =
        record && DownloadsUseCase::isPendingFileTransferReconciliationCandidate(*record)
            ? std::optional(record->id)
            : std::nullopt;
    const std::string jobID = activeDownloadJobID_.value_or("-");
    const std::string transferID = activeLocalTransferDownloadID_.value_or("-");
    // Built outside the log lambda, so the file lookup on disk happens on each apply, poll ticks
    // included.
    const std::string summary = record ? downloadDiagnosticSummary(*record) : std::string("none");
    logger_()->info([&] {
        return "OFFDL movie_vm_apply_download " + summary + " activeJobID=" + jobID + " activeLocalTransferID=" +
               transferID;
    });
}

// Exceptions from the catalog read pass through; both callers catch them and report through
// handleDownloadFailure.
Task<std::optional<MediaDownload>> MovieDetailViewModel::reusableDownload(MediaDownloadAsset asset)
{
    const std::vector<MediaDownload> rows = co_await downloadsUseCase_()->downloads();
    std::optional<MediaDownload> preferred = preferredDownload(rows, asset);
    // A preferred row whose state still permits a new job counts as no row at all, which lets the
    // caller go on to create one.
    if (preferred && preventsNewDownloadJob(preferred->state)) {
        co_return preferred;
    }
    co_return std::nullopt;
}

// After a failed read the polling is left as it was, since the ids it depends on have not changed
// either.
Task<void> MovieDetailViewModel::loadDownloadState()
{
    if (co_await readDownloadStateFromCatalog("Failed fetching movie download state: ")) {
        updateDownloadPolling();
    }
}

Task<bool> MovieDetailViewModel::readDownloadStateFromCatalog(std::string failurePrefix)
{
    // Fixed before the wait, so the row is matched against the id known at the start even if the
    // movie arrives meanwhile.
    const MediaDownloadAsset asset = MediaDownloadAsset::movie(downloadMovieID());
    std::optional<MediaDownload> record;
    try {
        const std::vector<MediaDownload> rows = co_await downloadsUseCase_()->downloads();
        record = preferredDownload(rows, asset);
    } catch (...) {
        const std::string description = AppError(std::current_exception()).description();
        logger_()->error([&] { return failurePrefix + description; });
        co_return false;
    }
    // Reached only after a successful read. Finding no matching row is a valid result and clears
    // the page, whereas a failed read keeps what is shown.
    applyDownload(record);
    co_return true;
}

// Shows the failure over the current row: `download`, the file URL and the transfer id stay, so a
// transfer being followed still counts as active. The log gets the full description even when the
// user sees the sign-in text.
void MovieDetailViewModel::handleDownloadFailure(const std::exception_ptr& error, const char* linePrefix)
{
    const AppError converted(error);
    const std::string description = converted.description();
    logger_()->error([&] { return linePrefix + description; });
    downloadState.set(MediaDownloadState::failed);
    activeDownloadJobID_.reset();
    downloadErrorMessage.set(isAuthenticationFailure(converted) ? movieDownloadText("Sign in again to update downloads.")
                                                                : description);
}

Task<void> MovieDetailViewModel::presentDownloadSelection()
{
    // Nothing is awaited between this check and raising the flag, so on the main thread a second
    // tap cannot slip in between.
    if (*isDownloadRequestInFlight || *downloadSelectionPresentation) {
        co_return;
    }
    isDownloadRequestInFlight.set(true);
    downloadErrorMessage.set(std::nullopt);
    const MediaDownloadAsset asset = MediaDownloadAsset::movie(downloadMovieID());
    // Held until after the try block so that each outcome runs on to the line that lowers the
    // in-flight flag.
    std::exception_ptr failure;
    std::optional<MediaDownload> reusable;
    try {
        reusable = co_await reusableDownload(asset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        handleDownloadFailure(failure, "Failed fetching movie download options: ");
    } else if (reusable) {
        applyDownload(reusable);
        updateDownloadPolling();
    } else {
        // A temporary state while the options load: success clears it once the sheet is set,
        // failure replaces it with `failed`.
        downloadState.set(MediaDownloadState::selecting);
        co_await ClientErrorOperation::withID(randomUUID(), fetchDownloadOptions(asset));
    }
    isDownloadRequestInFlight.set(false);
}

Task<void> MovieDetailViewModel::fetchDownloadOptions(MediaDownloadAsset asset)
{
    std::exception_ptr failure;
    std::optional<DownloadOptionSet> options;
    try {
        options = co_await downloadsUseCase_()->fetchOptions(asset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        handleDownloadFailure(failure, "Failed fetching movie download options: ");
        co_return;
    }
    const std::shared_ptr<const Movie> shown = *movie;
    downloadSelectionPresentation.set(
        DownloadSelectionPresentation{asset, shown ? shown->title : movieDownloadText("Movie"), std::move(*options)});
    // A catalog read during the wait may have put a real state here; only the temporary one is
    // removed.
    if (*downloadState == MediaDownloadState::selecting) {
        downloadState.set(std::nullopt);
    }
}

Task<void> MovieDetailViewModel::createDownload(DownloadSelectionSubmission submission)
{
    if (*isDownloadRequestInFlight || submission.asset.type != MediaDownloadAssetType::movie) {
        co_return;
    }
    // The id carried by the sheet wins over the page's, so the job is for the movie the options
    // were fetched for.
    const boost::uuids::uuid id = submission.asset.movieID.value_or(downloadMovieID());
    isDownloadRequestInFlight.set(true);
    downloadSelectionPresentation.set(std::nullopt);
    downloadErrorMessage.set(std::nullopt);
    downloadState.set(MediaDownloadState::preparing);
    std::exception_ptr failure;
    try {
        // Checked again because a download may have appeared in the catalog while the sheet was
        // open; then no second job is created.
        std::optional<MediaDownload> record = co_await reusableDownload(MediaDownloadAsset::movie(id));
        if (!record) {
            const DownloadPreparationJob job =
                co_await downloadsUseCase_()->createMovieDownload(id, std::move(submission.selection));
            // Builds a row from the job and the current time, so the page can show and poll it
            // without first re-reading the catalog.
            record.emplace(job, co_await clock_()->now());
        }
        applyDownload(record);
        updateDownloadPolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        handleDownloadFailure(failure, "Failed creating movie download: ");
    }
    isDownloadRequestInFlight.set(false);
}

void MovieDetailViewModel::dismissDownloadSelection()
{
    downloadSelectionPresentation.set(std::nullopt);
    // A dismissal arriving after submission finds `preparing` or a later state and must leave it
    // alone.
    if (*downloadState == MediaDownloadState::selecting) {
        downloadState.set(std::nullopt);
    }
}

bool MovieDetailViewModel::isDownloadPollingWanted() const
{
    return isViewVisible_ && (activeDownloadJobID_ || activeLocalTransferDownloadID_);
}

// Call this after the active ids or the visibility change, so the poller can weigh
// isDownloadPollingWanted again.
void MovieDetailViewModel::updateDownloadPolling()
{
    const bool started = downloadPoller_.follow(
        *this, DetailDownloadPoller::Members<MovieDetailViewModel>{&MovieDetailViewModel::downloadPoller_,
                                                                   &MovieDetailViewModel::isDownloadPollingWanted,
                                                                   &MovieDetailViewModel::pollDownloadState});
    if (started) {
        const std::string jobID = activeDownloadJobID_.value_or("-");
        const std::string transferID = activeLocalTransferDownloadID_.value_or("-");
        logger_()->info([&] { return "OFFDL movie_vm_poll_start jobID=" + jobID + " localTransferID=" + transferID; });
    }
}

// The active ids are kept, so a later updateDownloadPolling can resume the same download.
void MovieDetailViewModel::cancelDownloadPolling()
{
    downloadPoller_.cancel();
}

Task<DetailDownloadPoller::Tick> MovieDetailViewModel::pollDownloadState()
{
    const std::string jobID = activeDownloadJobID_.value_or("-");
    const std::string transferID = activeLocalTransferDownloadID_.value_or("-");
    logger_()->info([&] { return "OFFDL movie_vm_poll_tick jobID=" + jobID + " localTransferID=" + transferID; });
    // Copied before the read, because applyDownload overwrites the field.
    const std::optional<MediaDownload> before = *download;
    // The result can be ignored: a failed read changes neither the row nor the ids, so the tick
    // reports no change and still active.
    co_await readDownloadStateFromCatalog("Failed reloading movie download state from catalog: ");
    // Progress moving from 0.4 to 0.6 with the job active gives {true, true}; the same row again
    // gives {false, true}; a changed row that clears both ids gives {true, false}.
    co_return DetailDownloadPoller::Tick{*download != before,
                                         activeDownloadJobID_.has_value() || activeLocalTransferDownloadID_.has_value()};
}

} // namespace Vantrel
