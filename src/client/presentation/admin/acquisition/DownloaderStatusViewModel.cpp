// The acquisition job list: actions, paging, the list's order and single-job changes.

#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// Gives null once the list is gone. The cast is unchecked, so the weak pointer must come from a
// DownloaderStatusViewModel.
std::shared_ptr<DownloaderStatusViewModel> lockedJobList(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<DownloaderStatusViewModel>(weak.lock());
}

// Drops the placeholder case from a selection: {failed, unknown} becomes {failed}, and {unknown}
// alone becomes the empty set, which stands for the default filter.
template <class E>
std::set<E> withoutUnknown(std::set<E> values)
{
    values.erase(E::unknown);
    return values;
}

template <class E>
std::set<E> soleSelection(std::optional<E> value)
{
    return value ? std::set<E>{*value} : std::set<E>{};
}

} // namespace

DownloaderStatusViewModel::UUID DownloaderStatusViewModel::uiTestDownloadID()
{
    return *AccountCoding::parseUUID("00000000-0000-0000-0000-00000000A004");
}

// The sources are completed before they are stored, so later calls such as `sources_.now()` need
// no test for an empty function.
DownloaderStatusViewModel::DownloaderStatusViewModel(bool isUITestModeEnabled, std::optional<Status> status,
                                                     AcquisitionModelSources sources)
    : sources_(std::move(sources).completed()), isUITestModeEnabled_(isUITestModeEnabled)
{
    if (status) {
        selectedStatuses.assign({*status});
    }
}

// Covers a list that is released without a Disappear action, which would otherwise have cancelled
// both tasks.
DownloaderStatusViewModel::~DownloaderStatusViewModel()
{
    if (pollingTask_) {
        pollingTask_->cancel();
    }
    if (replacementDiscoveryTask_) {
        replacementDiscoveryTask_->cancel();
    }
}

// None stands both for no selection and for several, so a caller cannot tell those two apart from
// this value.
std::optional<DownloaderStatusViewModel::Status> DownloaderStatusViewModel::selectedStatus() const
{
    return selectedStatuses->size() == 1 ? std::optional<Status>(*selectedStatuses->begin()) : std::nullopt;
}

// Gives the one page number that may be requested now, or none. An unresolved error blocks it, so
// repeated LoadNextPage actions do not repeat a failing request; a retry or reload has to clear
// the error first. With page 2 loaded and nothing in the way, the result is 3.
std::optional<std::int64_t> DownloaderStatusViewModel::nextPageToLoad() const
{
    if (!hasLoadedOnce_ || !hasMorePages_ || isRequestInFlight_ || paginationErrorMessage->has_value() ||
        errorMessage->has_value()) {
        return std::nullopt;
    }
    return currentPage_ + 1;
}

Task<DownloaderStatusViewModel::SideEffect> DownloaderStatusViewModel::handleAction(DownloaderStatusAction action)
{
    using A = DownloaderStatusAction;
    auto& value = action.value;
    if (std::holds_alternative<A::Load>(value)) {
        co_await loadFirstPageIfNeeded();
    } else if (std::holds_alternative<A::Appear>(value)) {
        isViewVisible_ = true;
        // A list that has never loaded is left to the Load action; one that has is read again,
        // since its jobs may have moved on while it was hidden.
        if (hasLoadedOnce_) {
            co_await loadFirstPage(true);
        }
        updatePolling();
        startReplacementDiscoveryIfNeeded();
    } else if (std::holds_alternative<A::Refresh>(value) || std::holds_alternative<A::Retry>(value)) {
        co_await loadFirstPage(true);
    } else if (const auto* next = std::get_if<A::LoadNextPage>(&value)) {
        co_await loadNextPageIfNeeded(next->page);
    } else if (std::holds_alternative<A::RetryNextPage>(value)) {
        if (paginationErrorMessage->has_value()) {
            // The message must go first: while it is set, nextPageToLoad returns none and the call
            // below would do nothing.
            paginationErrorMessage.set(std::nullopt);
            co_await loadNextPageIfNeeded(currentPage_ + 1);
        }
    } else if (const auto* status = std::get_if<A::SetStatusFilter>(&value)) {
        co_await applyFilters(soleSelection(status->status), *selectedMediaTypes);
    } else if (const auto* mediaType = std::get_if<A::SetMediaTypeFilter>(&value)) {
        co_await applyFilters(*selectedStatuses, soleSelection(mediaType->mediaType));
    } else if (const auto* both = std::get_if<A::ApplyFilters>(&value)) {
        co_await applyFilters(soleSelection(both->status), soleSelection(both->mediaType));
    } else if (auto* selections = std::get_if<A::ApplyFilterSelections>(&value)) {
        co_await applyFilters(withoutUnknown(std::move(selections->statuses)),
                              withoutUnknown(std::move(selections->mediaTypes)));
    } else if (std::holds_alternative<A::ToggleHistoricalFailures>(value)) {
        // Switches between failed jobs alone and the default filter. Unlike applyFilters, this
        // keeps the listed jobs and `hasLoadedOnce_`, so a list that has loaded shows the change
        // as a refresh.
        selectedStatuses.set(isShowingHistoricalFailures() ? std::set<Status>{} : std::set<Status>{Status::failed});
        co_await loadFirstPage(true);
    } else if (const auto* update = std::get_if<A::UpdateDownload>(&value)) {
        applyDownloadUpdate(update->download);
        updatePolling();
    } else if (const auto* removal = std::get_if<A::RemoveDownload>(&value)) {
        removeDownload(removal->id);
        updatePolling();
    } else if (std::holds_alternative<A::Disappear>(value)) {
        isViewVisible_ = false;
        cancelAllPolling();
        cancelReplacementDiscovery();
    }
    co_return SideEffect::none();
}

Task<void> DownloaderStatusViewModel::applyFilters(std::set<Status> statuses, std::set<MediaType> mediaTypes)
{
    // Choosing the same filters again costs no request and keeps the loaded pages.
    if (statuses == *selectedStatuses && mediaTypes == *selectedMediaTypes) {
        co_return;
    }
    selectedStatuses.set(std::move(statuses));
    selectedMediaTypes.set(std::move(mediaTypes));
    storeDownloads({});
    metadata.set(std::nullopt);
    // With this cleared, nextPageToLoad offers no page of the old selection, and the reload below
    // shows as a first load, not as a refresh.
    hasLoadedOnce_ = false;
    cancelAllPolling();
    cancelReplacementDiscovery();
    co_await loadFirstPage(true);
}

Task<void> DownloaderStatusViewModel::loadFirstPageIfNeeded()
{
    if (hasLoadedOnce_) {
        co_return;
    }
    // Raising the generation disowns a request that is still running: its answer will carry the
    // older number and be dropped. The flag below then has endRequest start a fresh read.
    ++requestGeneration_;
    if (isRequestInFlight_) {
        hasPendingFirstPageReload_ = true;
        co_return;
    }
    co_await load(1, true, false);
}

Task<void> DownloaderStatusViewModel::loadFirstPage(bool force)
{
    if (!force) {
        co_await loadFirstPageIfNeeded();
        co_return;
    }
    ++requestGeneration_;
    if (isRequestInFlight_) {
        hasPendingFirstPageReload_ = true;
        co_return;
    }
    // The last argument picks the indicator: the refresh one when the list has already loaded, the
    // loading one otherwise.
    co_await load(1, true, hasLoadedOnce_);
}

Task<void> DownloaderStatusViewModel::loadNextPageIfNeeded(std::int64_t page)
{
    // Only the page directly after the current one is accepted. A repeated request for page 2 once
    // page 2 is loaded finds 3 expected and is ignored, as is any request while nextPageToLoad
    // gives none.
    if (nextPageToLoad() != page) {
        co_return;
    }
    co_await load(page, false, false);
}

// Reads one page and applies it. `reset` replaces the list and reports failure in `errorMessage`;
// otherwise the page is added and failure goes to `paginationErrorMessage`. Callers that want
// older answers dropped must raise `requestGeneration_` before calling.
Task<void> DownloaderStatusViewModel::load(std::int64_t page, bool reset, bool showRefreshIndicator)
{
    if (isUITestModeEnabled_) {
        loadUITestFixtures(reset, showRefreshIndicator);
        co_return;
    }
    if (isRequestInFlight_ || inFlightPages_.contains(page)) {
        co_return;
    }
    inFlightPages_.insert(page);
    isRequestInFlight_ = true;
    // The generation and filters are copied before the wait, because other actions can change them
    // while the request is suspended.
    const std::uint64_t generation = requestGeneration_;
    const std::set<Status> statuses = *selectedStatuses;
    const std::set<MediaType> mediaTypes = *selectedMediaTypes;
    if (!reset) {
        paginationErrorMessage.set(std::nullopt);
        isLoadingMore.set(true);
    } else {
        // A first load starts from an empty list, while a refresh leaves the present jobs in place
        // until the answer arrives.
        if (!hasLoadedOnce_) {
            storeDownloads({});
            metadata.set(std::nullopt);
        }
        hasMorePages_ = true;
        errorMessage.set(std::nullopt);
        paginationErrorMessage.set(std::nullopt);
        (showRefreshIndicator ? isRefreshing : isLoading).set(true);
    }
    std::optional<TorrentDownloadsPage> answer;
    std::exception_ptr failure;
    try {
        answer = co_await adminUseCase_().fetchTorrentDownloads(page, per, statuses, mediaTypes, std::nullopt,
                                                                std::nullopt, std::nullopt, false);
    } catch (...) {
        // The failure is only kept here, so that it passes the same generation check as an answer
        // and a superseded request reports no error.
        failure = std::current_exception();
    }
    inFlightPages_.erase(page);
    // For example, a request started at generation 4 is followed by a refresh that raises it to 5.
    // Its answer, good or bad, is skipped here, and the reload queued by that refresh reads again
    // under 5.
    if (generation == requestGeneration_) {
        if (answer) {
            applyPage(std::move(*answer), page, reset);
        } else {
            const std::string description = Architecture::AppError(failure).description();
            logger_()->error([&] { return "Failed to load torrent downloads: " + description; });
            (reset ? errorMessage : paginationErrorMessage).set(description);
            if (downloads->empty() && !hasLoadedOnce_) {
                metadata.set(std::nullopt);
                cancelAllPolling();
            }
        }
    }
    // Runs for superseded requests as well; otherwise the busy flags would stay set and the queued
    // reload would never start.
    endRequest();
}

void DownloaderStatusViewModel::applyPage(TorrentDownloadsPage page, std::int64_t requestedPage, bool reset)
{
    // Counted before the items are moved out below. Duplicates still count, since computeHasMore
    // needs to know how full the server's page was.
    const auto pageSize = static_cast<std::int64_t>(page.items.size());
    // A next page is merged into the jobs already held. If the list has A and B and the page
    // brings B and C, the result is A, B and C, with the held copy of B kept.
    std::vector<TorrentDownload> merged = reset ? std::vector<TorrentDownload>{} : *downloads;
    std::set<UUID> listed;
    for (const TorrentDownload& download : merged) {
        listed.insert(download.id);
    }
    for (TorrentDownload& download : sortDownloads(std::move(page.items))) {
        if (listed.insert(download.id).second) {
            merged.push_back(std::move(download));
        }
    }
    // Sorted again as a whole, because a job from a later page can carry a newer date than one
    // already listed.
    storeDownloads(sortDownloads(std::move(merged)));
    // The server's page number, but never beyond the page asked for: the polling re-reads
    // every page up to it, and the next page is one beyond it.
    currentPage_ = std::min(page.metadata.page, requestedPage);
    metadata.set(page.metadata);
    stampUpdated();
    hasLoadedOnce_ = true;
    errorMessage.set(std::nullopt);
    paginationErrorMessage.set(std::nullopt);
    hasMorePages_ = computeHasMore(page.metadata, pageSize, static_cast<std::int64_t>(downloads->size()));
    updatePolling();
}

void DownloaderStatusViewModel::endRequest()
{
    // Lowered before the reload is spawned, since load returns at once while it is set. Several
    // refreshes during one request leave a single flag and so lead to a single reload.
    isRequestInFlight_ = false;
    isLoading.set(false);
    isRefreshing.set(false);
    isLoadingMore.set(false);
    if (hasPendingFirstPageReload_) {
        hasPendingFirstPageReload_ = false;
        Architecture::spawn(runPendingFirstPageReload(weak_from_this()), &Architecture::mainExecutor());
    }
}

// Takes a weak pointer so that a queued reload does not keep a released list alive; once started,
// it holds the list until the read ends. The generation was already raised by the call that queued
// it.
Task<void> DownloaderStatusViewModel::runPendingFirstPageReload(std::weak_ptr<Architecture::ViewModelObject> weak)
{
    if (const std::shared_ptr<DownloaderStatusViewModel> model = lockedJobList(weak)) {
        co_await model->load(1, true, model->hasLoadedOnce_);
    }
}

// Uses the best figure the server gave: the page count, then the total, then whether the page was
// full. Page 2 of 3 has more, and so do 40 loaded of 45. With neither figure, a list that ends on
// a full page costs one further read, which comes back empty.
bool DownloaderStatusViewModel::computeHasMore(const TorrentDownloadsMetadata& metadata, std::int64_t newItemsCount,
                                               std::int64_t totalLoaded)
{
    if (metadata.pageCount && *metadata.pageCount >= 1) {
        return metadata.page < *metadata.pageCount;
    }
    if (metadata.total >= 1) {
        return totalLoaded < metadata.total;
    }
    return newItemsCount == per;
}

// The latest of the four dates. A job with none of them gets the earliest possible date and sorts
// to the end.
Architecture::Date DownloaderStatusViewModel::sortDate(const TorrentDownload& download)
{
    Architecture::Date latest = Architecture::Date::min();
    for (const auto& date : {download.progressUpdatedAt, download.transferLastSeenAt, download.updatedAt,
                             download.createdAt}) {
        if (date && *date > latest) {
            latest = *date;
        }
    }
    return latest;
}

// Newest first, with equal dates left in their incoming order. Dates are worked out once per job
// and sorted as small pairs with the job's index: dates 5, 9, 9 give the index order 1, 2, 0.
std::vector<TorrentDownload> DownloaderStatusViewModel::sortDownloads(std::vector<TorrentDownload> downloads)
{
    std::vector<std::pair<Architecture::Date, std::size_t>> keys;
    keys.reserve(downloads.size());
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        keys.emplace_back(sortDate(downloads[i]), i);
    }
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (std::ranges::is_sorted(keys, later)) {
        return downloads; // a stable sort would keep every job where it is
    }
    std::stable_sort(keys.begin(), keys.end(), later);
    std::vector<TorrentDownload> sorted;
    sorted.reserve(downloads.size());
    for (const auto& key : keys) {
        // Each index occurs once in the keys, so no job is read after it has been moved from.
        sorted.push_back(std::move(downloads[key.second]));
    }
    return sorted;
}

// Decides locally whether a changed job still belongs in the list. An empty status selection is
// not "everything": it hides failed and cancelled jobs. An empty media selection accepts any job,
// but a chosen one rejects a job without a media type.
bool DownloaderStatusViewModel::matchesCurrentFilters(const TorrentDownload& download) const
{
    if (!selectedStatuses->empty()) {
        if (!selectedStatuses->contains(download.status)) {
            return false;
        }
    } else if (download.status == Status::failed || download.status == Status::cancelled) {
        return false;
    }
    return selectedMediaTypes->empty() || (download.mediaType && selectedMediaTypes->contains(*download.mediaType));
}

void DownloaderStatusViewModel::storeDownloads(std::vector<TorrentDownload> value)
{
    // The revision rises only when `set` returns true, so storing an equal list does not raise it.
    if (downloads.set(std::move(value))) {
        ++downloadsRevision_;
    }
}

void DownloaderStatusViewModel::removeDownload(const UUID& id)
{
    // Comes before the copy is taken, so that a change it makes to `downloads` is not overwritten
    // when the copy is stored.
    publishPollChanges();
    std::vector<TorrentDownload> kept = *downloads;
    const std::size_t removed = std::erase_if(kept, [&](const TorrentDownload& download) { return download.id == id; });
    // Observers hear of the removal even when nothing matched.
    downloads.assign(std::move(kept));
    // This path bypasses storeDownloads, so the revision is raised by hand, and only if a job was
    // really removed.
    downloadsRevision_ += removed > 0 ? 1 : 0;
    updatePolling();
    stampUpdated();
}

// Puts the given copy in place of the listed job with the same id, or adds it when there is none.
// The list is then sorted again, as a newer date can move the job up.
void DownloaderStatusViewModel::replaceDownload(const TorrentDownload& download)
{
    publishPollChanges();
    const auto listed = std::ranges::find_if(*downloads, [&](const TorrentDownload& job) { return job.id == download.id; });
    // An equal copy leaves the sorted list as it is: a poll of unchanged jobs copies nothing.
    if (listed == downloads->end() || !(*listed == download)) {
        std::vector<TorrentDownload> changed = *downloads;
        if (listed != downloads->end()) {
            changed[static_cast<std::size_t>(listed - downloads->begin())] = download;
        } else {
            changed.push_back(download);
        }
        storeDownloads(sortDownloads(std::move(changed)));
    }
    // Stamped for an equal copy too, since the job has just been confirmed as current.
    stampUpdated();
}

void DownloaderStatusViewModel::applyDownloadUpdate(const TorrentDownload& download)
{
    if (matchesCurrentFilters(download)) {
        replaceDownload(download);
    } else {
        // Under the default filter, a job that turns failed leaves the list here and is handed on
        // to the search for its replacement.
        removeDownload(download.id);
        scheduleReplacementDiscovery(download);
    }
}

// Stands in for a server read in UI test mode. It never suspends and does not touch
// `isRequestInFlight_`, so it raises and lowers the indicators itself instead of going through
// endRequest.
void DownloaderStatusViewModel::loadUITestFixtures(bool reset, bool showRefreshIndicator)
{
    if (reset) {
        (showRefreshIndicator ? isRefreshing : isLoading).set(true);
    } else {
        isLoadingMore.set(true);
    }
    const Architecture::Date now = sources_.now();
    // A call without `reset` keeps the jobs already listed, including changes made to them since.
    if (reset || downloads->empty()) {
        storeDownloads({TorrentDownload{.id = uiTestDownloadID(),
                                       .status = Status::processing,
                                       .mediaType = MediaType::movie,
                                       .hlsStatus = TorrentDownload::HLSStatus::packaging,
                                       .progressUpdatedAt = now,
                                       .createdAt = now,
                                       .updatedAt = now}});
    }
    metadata.set(TorrentDownloadsMetadata{1, per, static_cast<std::int64_t>(downloads->size()), 1});
    currentPage_ = 1;
    hasLoadedOnce_ = true;
    // The fixture is a single page, so nextPageToLoad offers nothing further.
    hasMorePages_ = false;
    errorMessage.set(std::nullopt);
    lastUpdatedAt.set(now);
    updatePolling();
    isLoading.set(false);
    isRefreshing.set(false);
    isLoadingMore.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::DownloaderStatusViewModel, Vantrel::DownloaderStatusAction>;
