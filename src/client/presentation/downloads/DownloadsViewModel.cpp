/*
 * Runs the downloads list: it reads the catalog, carries out play, retry and delete actions, and
 * publishes rows and errors through observable fields. `handleAction` sends each action to its
 * method. Work that waits on the use case first notes `contextGeneration_` and compares it
 * afterwards, because `invalidateContext` may have reset everything meanwhile; outdated results
 * are then dropped. `isFetching_` keeps two loads of the same context from overlapping.
 */
#include "client/presentation/downloads/DownloadsViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/DownloadsUseCase.h"

#include <algorithm>
#include <exception>
#include <random>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// The default jitter source, with values from 0 up to but not including 1. Each thread seeds its
// own engine on first use, so no lock is needed.
double uniformDownloadsJitterUnit()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

std::string failureDescription(const std::exception_ptr& failure)
{
    return Architecture::AppError(failure).description();
}

// Kept as a lookup text and resolved whenever it is shown.
const char* const fileUnavailableText = "Downloaded file is unavailable.";

/// The catalog's rows, one per asset and newest first, or why they could not be read.
struct DownloadsCatalogRead {
    // Set on success, even for an empty catalog; unset exactly when `failure` holds the exception.
    std::optional<std::vector<MediaDownload>> rows;
    std::exception_ptr failure;
};

// The pointer is taken by value so that the coroutine's frame keeps the use case alive while it is
// suspended. Cancellation is caught like any other exception, so callers must tell it apart
// themselves.
Task<DownloadsCatalogRead> readDownloadsCatalog(std::shared_ptr<DownloadsUseCase> useCase)
{
    DownloadsCatalogRead read;
    try {
        read.rows = preferredDownloadsByAsset(co_await useCase->downloads());
    } catch (...) {
        read.failure = std::current_exception();
    }
    co_return read;
}

/// "OFFDL <event> count=… downloads=\"…\"".
std::string downloadsRowsLine(std::string_view event, const std::vector<MediaDownload>& rows)
{
    return "OFFDL " + std::string(event) + " count=" + std::to_string(rows.size()) + " downloads=\"" +
        DownloadsViewModel::diagnosticSummaries(rows) + "\"";
}

/// The operation's failure, or none when it succeeded.
Task<std::exception_ptr> downloadsFailureOf(Task<void> operation)
{
    // Turning the exception into a value lets callers await further work after a failure, which
    // C++ forbids inside a catch block.
    try {
        co_await std::move(operation);
    } catch (...) {
        co_return std::current_exception();
    }
    co_return nullptr;
}

} // namespace

DownloadsViewModel::DownloadsViewModel(bool startsInOfflineMode, JitterSource jitter)
    : startsInOfflineMode_(startsInOfflineMode),
      jitter_(jitter ? std::move(jitter) : JitterSource(uniformDownloadsJitterUnit))
{
}

DownloadsViewModel::~DownloadsViewModel()
{
    if (pollingTask_) {
        pollingTask_->cancel();
    }
}

// Handlers that suspend receive their id by value, moved out of the action; toggling and playing
// finish without suspending and can take a reference.
Task<DownloadsViewModel::SideEffect> DownloadsViewModel::handleAction(DownloadsAction action)
{
    if (const auto* toggle = std::get_if<Action::ToggleEpisodeGroup>(&action.value)) {
        toggleEpisodeGroup(toggle->id);
    } else if (auto* group = std::get_if<Action::DeleteEpisodeGroup>(&action.value)) {
        co_await deleteEpisodeGroup(std::move(group->id));
    } else if (const auto* play = std::get_if<Action::PlayDownload>(&action.value)) {
        playDownload(play->id);
    } else if (auto* retry = std::get_if<Action::RetryDownload>(&action.value)) {
        co_await retryDownload(std::move(retry->id));
    } else if (auto* remove = std::get_if<Action::DeleteDownload>(&action.value)) {
        co_await deleteDownload(std::move(remove->id));
    } else if (std::holds_alternative<Action::Appear>(action.value)) {
        isViewVisible_ = true;
        co_await loadDownloads(false);
        // Needed besides the call inside `loadDownloads`, which returns early when the list is
        // already loaded and then never reaches its own.
        updatePolling();
    } else if (std::holds_alternative<Action::Disappear>(action.value)) {
        isViewVisible_ = false;
        cancelPolling();
    } else if (std::holds_alternative<Action::RetryOnlineMode>(action.value)) {
        co_await retryOnlineMode();
    } else {
        // load, refresh and appBecameActive
        co_await loadDownloads(true);
    }
    co_return SideEffect::none();
}

// `force` bypasses only the check for an earlier load. A load requested while another is running
// is dropped, not queued.
Task<void> DownloadsViewModel::loadDownloads(bool force)
{
    const std::uint64_t generation = contextGeneration_;
    if ((!force && hasLoaded_) || isFetching_) {
        co_return;
    }
    isFetching_ = true;
    // The loading state is shown only when there are no rows to look at. The answer is remembered
    // so that the end of the load clears only what this call has set.
    const bool showsLoading = downloads->empty();
    if (showsLoading) {
        isLoading.set(true);
    }
    errorMessage.set(std::nullopt);
    DownloadsCatalogRead read = co_await readDownloadsCatalog(downloadsUseCase_());
    const std::exception_ptr& failure = read.failure;
    if (read.rows && generation == contextGeneration_) {
        downloads.set(std::move(*read.rows));
        logger_()->info([&] { return downloadsRowsLine("downloads_vm_load", *downloads); });
        hasLoaded_ = true;
        updatePolling();
    } else if (Architecture::isCancellation(failure)) {
        // `hasLoaded_` is left as it was, so after a cancelled first load the next appearance
        // tries again.
        logger_()->info([] { return std::string("Downloads load cancelled"); });
    } else if (failure && generation == contextGeneration_) {
        const std::string description = failureDescription(failure);
        logger_()->error([&] { return "Failed loading downloads: " + description; });
        errorMessage.set(description);
        // A failure counts as loaded too: appearing again doesn't repeat the read, while a forced
        // load does.
        hasLoaded_ = true;
    }
    // After a reset these flags may already belong to a newer load. Clearing them from the old one
    // would let a third load start beside it.
    if (generation == contextGeneration_) {
        isFetching_ = false;
        if (showsLoading) {
            isLoading.set(false);
        }
    }
}

// Reads the catalog again without touching `isFetching_`, `hasLoaded_` or the loading state. The
// result is what `downloads.set` reports, and false when the read failed or its context is
// outdated.
Task<bool> DownloadsViewModel::reloadDownloadsFromCatalog()
{
    const std::uint64_t generation = contextGeneration_;
    DownloadsCatalogRead read = co_await readDownloadsCatalog(downloadsUseCase_());
    const std::exception_ptr& failure = read.failure;
    bool changed = false;
    if (read.rows && generation == contextGeneration_) {
        changed = downloads.set(std::move(*read.rows));
        errorMessage.set(std::nullopt);
        logger_()->info([&] { return downloadsRowsLine("downloads_vm_reload_catalog", *downloads); });
    } else if (Architecture::isCancellation(failure)) {
        logger_()->info([] { return std::string("Downloads local transfer reload cancelled"); });
    } else if (failure && generation == contextGeneration_) {
        const std::string description = failureDescription(failure);
        logger_()->error([&] { return "Failed reloading downloads during local transfer: " + description; });
        errorMessage.set(description);
    }
    co_return changed;
}

void DownloadsViewModel::toggleEpisodeGroup(const std::string& id)
{
    std::set<std::string> collapsed = *collapsedEpisodeGroupIDs;
    // `erase` returns 0 when the group was not in the set, and the id is then added.
    if (!collapsed.erase(id)) {
        collapsed.insert(id);
    }
    collapsedEpisodeGroupIDs.assign(std::move(collapsed));
}

Task<void> DownloadsViewModel::deleteEpisodeGroup(std::string id)
{
    const std::uint64_t generation = contextGeneration_;
    // The ids are collected before the deletion is awaited, since the rows may change in the
    // meantime. They go to the use case in a single call.
    std::vector<std::string> ids;
    bool found = false;
    for (const DisplaySection& section : displaySections()) {
        if (const EpisodeDownloadGroup* group = section.asEpisodeGroup(); group && group->id == id) {
            for (const MediaDownload& download : group->downloads) {
                ids.push_back(download.id);
            }
            found = true;
            break;
        }
    }
    if (!found) {
        co_return;
    }
    const std::exception_ptr failure = co_await downloadsFailureOf(downloadsUseCase_()->deleteDownloads(ids));
    if (generation != contextGeneration_) {
        co_return;
    }
    if (!failure) {
        removeListedDownloads(ids);
        // The group's own id is dropped as well, so a later group with the same id doesn't start
        // out collapsed.
        std::set<std::string> collapsed = *collapsedEpisodeGroupIDs;
        if (collapsed.erase(id)) {
            collapsedEpisodeGroupIDs.assign(std::move(collapsed));
        }
        updatePolling();
        co_return;
    }
    const std::string description = failureDescription(failure);
    logger_()->error([&] { return "Delete season downloads failed groupID=" + id + ": " + description; });
    errorMessage.set(description);
    co_await reloadDownloadsFromCatalog();
}

// Nothing is awaited here, so no generation check is needed. The request is published only after
// both the row and its file have been checked.
void DownloadsViewModel::playDownload(const std::string& id)
{
    logger_()->info([&] { return "OFFDL downloads_vm_play_request id=" + id; });
    const auto found = std::find_if(downloads->begin(), downloads->end(),
                                    [&](const MediaDownload& download) { return download.id == id; });
    std::optional<PlaybackRequest> request =
        found == downloads->end() ? std::nullopt : playbackRequest(*found);
    // Covers both an id that is not listed and a row that yields no playback request.
    if (!request) {
        logger_()->error([&] { return "OFFDL downloads_vm_play_unavailable id=" + id; });
        errorMessage.set(LocalizedText::resolved(fileUnavailableText));
        return;
    }
    // Copied now because the request is moved away before the last log line uses the path.
    const std::string path = request->fileURL.path();
    // A readable regular file: a folder or an unreadable file at the path would not play.
    if (!MacPlaybackPreparation::readableRegularFileExists(request->fileURL)) {
        logger_()->error([&] { return "OFFDL downloads_vm_play_missing_file id=" + id + " path=\"" + path + "\""; });
        errorMessage.set(LocalizedText::resolved(fileUnavailableText));
        return;
    }
    errorMessage.set(std::nullopt);
    activePlaybackRequest.set(std::move(request));
    logger_()->info([&] { return "OFFDL downloads_vm_play_ready id=" + id + " path=\"" + path + "\""; });
}

// Changes the row before the use case has answered, then replaces that provisional row with the
// catalog's. An unlisted id or a row that can't be retried is ignored.
Task<void> DownloadsViewModel::retryDownload(std::string id)
{
    const std::uint64_t generation = contextGeneration_;
    const auto found = std::find_if(downloads->begin(), downloads->end(),
                                    [&](const MediaDownload& download) { return download.id == id; });
    if (found == downloads->end() || !canRetry(*found)) {
        co_return;
    }
    // An index is kept instead of the iterator, because each change below replaces the vector and
    // would invalidate the iterator. It stays valid as nothing is awaited until the changes are
    // done.
    const auto position = static_cast<std::size_t>(found - downloads->begin());
    errorMessage.set(std::nullopt);
    // Shown at once as a fresh transfer, one announced change per field.
    const auto changeRetried = [&](const std::function<void(MediaDownload&)>& change) {
        std::vector<MediaDownload> changed = *downloads;
        change(changed[position]);
        downloads.assign(std::move(changed));
    };
    changeRetried([](MediaDownload& download) { download.state = MediaDownloadState::downloading; });
    changeRetried([](MediaDownload& download) { download.progress = 0.0; });
    changeRetried([](MediaDownload& download) { download.lastErrorMessage.reset(); });
    updatePolling();
    // The lambda captures nothing and takes copies of the use case and the id. They live in the
    // coroutine's frame, whereas captures would belong to a temporary closure that may be gone
    // when the coroutine resumes.
    const std::exception_ptr failure = co_await downloadsFailureOf([](DownloadsUseCase useCase, std::string id) -> Task<void> {
        co_await useCase.retryFailedDownload(std::move(id));
    }(*downloadsUseCase_(), id));
    if (failure) {
        const std::string description = failureDescription(failure);
        logger_()->error([&] { return "Retry download failed id=" + id + ": " + description; });
    }
    // Done after success and failure alike, so the provisional state, progress and cleared error
    // give way to what the catalog holds.
    if (generation == contextGeneration_) {
        co_await reloadDownloadsFromCatalog();
        updatePolling();
    }
}

// The row leaves the list only once the use case has succeeded; after a failure it stays and the
// error is shown.
Task<void> DownloadsViewModel::deleteDownload(std::string id)
{
    const std::uint64_t generation = contextGeneration_;
    const std::exception_ptr failure = co_await downloadsFailureOf(downloadsUseCase_()->deleteDownload(id));
    if (generation != contextGeneration_) {
        co_return;
    }
    if (!failure) {
        removeListedDownloads({id});
        updatePolling();
        co_return;
    }
    const std::string description = failureDescription(failure);
    logger_()->error([&] { return "Delete download failed id=" + id + ": " + description; });
    errorMessage.set(description);
}

// Works on a copy and assigns the result once, however many ids are given. Ids that are not listed
// have no effect.
void DownloadsViewModel::removeListedDownloads(const std::vector<std::string>& ids)
{
    std::vector<MediaDownload> remaining = *downloads;
    std::erase_if(remaining, [&](const MediaDownload& download) {
        return std::find(ids.begin(), ids.end(), download.id) != ids.end();
    });
    downloads.assign(std::move(remaining));
}

void DownloadsViewModel::invalidateContext()
{
    // Raised before anything is cleared, so suspended work finds a mismatch when it resumes: a
    // load started at generation 4 sees 5 and drops its rows.
    ++contextGeneration_;
    isViewVisible_ = false;
    cancelPolling();
    downloads.set({});
    hasLoaded_ = false;
    // An old load may still be running, but it no longer clears this flag, so a new one can start
    // at once.
    isFetching_ = false;
    isLoading.set(false);
    isRetryingOnlineMode.set(false);
    didRestoreOnlineMode.set(false);
    errorMessage.set(std::nullopt);
    reloadMessage.set(std::nullopt);
    activePlaybackRequest.set(std::nullopt);
    collapsedEpisodeGroupIDs.set({});
}

} // namespace Vantrel

// Instantiates the base class for this model and its actions in this translation unit.
template class Architecture::ViewModel<Vantrel::DownloadsViewModel, Vantrel::DownloadsAction>;
