/*
 * Loads media requests page by page, filters them and polls for changes while the view is visible
 * and a listed request calls for it. Actions enter through handleAction(), and both the page load
 * and the polling refresh fetch through fetchPage(). isRequestInFlight_ admits one of them at a
 * time; requestGeneration_ rises when the filters change, so an answer to older filters is
 * dropped. Pages are merged by stable identity and sorted latest first before observers see them.
 * A run id tells the current polling task from a cancelled one.
 */
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/admin/operations/OperationsText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <exception>
#include <random>
#include <unordered_set>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

// The cast has no run-time check, so the pointer must come from an AdminRequestsViewModel, as the
// one passed to pollActiveRequests() does. An expired pointer gives null.
std::shared_ptr<AdminRequestsViewModel> lockedAdminRequestsModel(const std::weak_ptr<Architecture::ViewModelObject>& weak)
{
    return std::static_pointer_cast<AdminRequestsViewModel>(weak.lock());
}

// Each thread seeds its own engine on first use, so no lock is needed. Values are drawn between 0
// and 1.
double uniformAdminRequestsJitter()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

/// The page an answer reports, kept within 0 and the page asked for.
std::int64_t boundedAnswerPage(std::int64_t reported, std::int64_t asked)
{
    // With page 3 asked for, a reported 5 becomes 3 and a reported -1 becomes 0. std::clamp
    // requires that asked is not below 0.
    return std::clamp<std::int64_t>(reported, 0, asked);
}

/// Appends the items whose identity is not yet listed; the first occurrence wins.
void appendUniqueRequests(std::vector<MediaRequestSummary>& list, std::unordered_set<std::string>& seen,
                          const std::vector<MediaRequestSummary>& items)
{
    for (const MediaRequestSummary& item : items) {
        // insert() tells in one step whether the identity was new and records it. For rows already
        // in the list to count, the caller must have put their identities into seen.
        if (seen.insert(item.stableIdentity()).second) {
            list.push_back(item);
        }
    }
}

} // namespace

// An empty jitter source is replaced by the uniform one, so the polling loop can call jitter_
// without a check. Passing a fixed source makes the polling delays repeatable.
AdminRequestsViewModel::AdminRequestsViewModel(std::optional<std::string> locale, bool isUITestModeEnabled,
                                               JitterSource jitter)
    : locale_(std::move(locale)), isUITestModeEnabled_(isUITestModeEnabled),
      jitter_(jitter ? std::move(jitter) : JitterSource(uniformAdminRequestsJitter))
{
}

AdminRequestsViewModel::~AdminRequestsViewModel()
{
    // The task may be asleep with only a weak pointer to the model; cancelling it spares it the
    // rest of the wait.
    if (pollingTask_) {
        pollingTask_->cancel();
    }
}

bool AdminRequestsViewModel::canLoadMore() const
{
    // A failed further page turns this false until a later load() clears pageErrorMessage, as
    // RetryPage does.
    return hasLoadedOnce_ && hasMorePages_ && !*isLoadingInitial && !*isLoadingMore && !pageErrorMessage->has_value();
}

std::string AdminRequestsViewModel::mediaTypeText(const MediaRequestSummary& request)
{
    return LocalizedText::resolved(request.mediaType == MediaRequestMediaType::show ? "Show" : "Movie");
}

// Prefers names to the count. A requester whose display name is missing or blank is listed by
// email, and one with neither is skipped. Only when no name is left does requesterCount serve, and
// a count below 1 gives no text at all.
std::optional<std::string> AdminRequestsViewModel::requestersText(const MediaRequestSummary& request)
{
    std::string names;
    for (const MediaRequestRequester& requester : request.requesters) {
        std::string_view name =
            requester.displayName ? TextPatterns::trimmingWhitespace(*requester.displayName) : std::string_view();
        if (name.empty()) {
            name = TextPatterns::trimmingWhitespace(requester.email);
        }
        if (!name.empty()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!names.empty()) {
        return LocalizedText::formatted("Requested by %@", {names});
    }
    if (request.requesterCount >= 1) {
        return OperationsText::filledInteger("Requested by %d users", request.requesterCount);
    }
    return std::nullopt;
}

std::string AdminRequestsViewModel::statusText(const MediaRequestSummary& request)
{
    return MediaRequestAcquisitionPresentationBuilder::statusText(request);
}

std::optional<MediaRequestAcquisitionPresentation> AdminRequestsViewModel::acquisitionPresentation(
    const MediaRequestSummary& request)
{
    return MediaRequestAcquisitionPresentationBuilder::make(request);
}

std::optional<MediaRequestAvailabilityNoticePresentation> AdminRequestsViewModel::availabilityNoticePresentation(
    const MediaRequestSummary& request)
{
    return MediaRequestAvailabilityNoticePresentationBuilder::make(request);
}

// Uses the page count if there is one, then the total, then the size of the answer. Page 2 of 3
// has more; without a page count, 40 rows loaded of 55 have more; with a total below 1 as well,
// only an answer of exactly per items suggests another page.
bool AdminRequestsViewModel::computeHasMore(const AdminAnalyticsPageMetadata& metadata, std::int64_t newItemsCount,
                                            std::int64_t totalLoaded)
{
    if (metadata.pageCount) {
        return metadata.page < *metadata.pageCount;
    }
    if (metadata.total < 1) {
        return newItemsCount == per;
    }
    return totalLoaded < metadata.total;
}

std::optional<MediaRequestSummary::Date> AdminRequestsViewModel::requestCreationTimestamp(
    const MediaRequestSummary& request)
{
    if (request.createdAt) {
        return request.createdAt;
    }
    // Only the first requester is consulted. If that one is undated, later requesters are passed
    // over and the request's own requestedAt decides, which may be empty too.
    if (!request.requesters.empty() && request.requesters.front().requestedAt) {
        return request.requesters.front().requestedAt;
    }
    return request.requestedAt;
}

std::vector<MediaRequestSummary> AdminRequestsViewModel::requestsOrderedLatestFirst(
    std::vector<MediaRequestSummary> requests)
{
    // The sort is stable, so requests with equal dates, or with none, keep the order they came in.
    std::stable_sort(requests.begin(), requests.end(), [](const MediaRequestSummary& a, const MediaRequestSummary& b) {
        const auto stampA = requestCreationTimestamp(a);
        const auto stampB = requestCreationTimestamp(b);
        // Dated before undated; later before earlier. `std::optional` orders none first.
        return stampA > stampB;
    });
    return requests;
}

Task<AdminRequestsViewModel::SideEffect> AdminRequestsViewModel::handleAction(AdminRequestsAction action)
{
    using A = AdminRequestsAction;
    // The action is held by value in this coroutine's frame, so the id passed on by reference
    // outlives the await.
    if (const auto* next = std::get_if<A::LoadNextPageIfNeeded>(&action.value)) {
        co_await loadNextPageIfNeeded(next->currentItemID);
        updatePolling();
    } else if (auto* filters = std::get_if<A::ApplyFilters>(&action.value)) {
        std::set<MediaRequestStatus> statuses;
        std::set<MediaRequestMediaType> mediaTypes;
        if (filters->status) {
            statuses.insert(*filters->status);
        }
        if (filters->mediaType) {
            mediaTypes.insert(*filters->mediaType);
        }
        co_await applyFilters(std::move(filters->query), std::move(statuses), std::move(mediaTypes));
    } else if (auto* selections = std::get_if<A::ApplyFilterSelections>(&action.value)) {
        // "Unknown" selected means nothing to the server: an only-unknown selection shows all.
        selections->statuses.erase(MediaRequestStatus::unknown);
        co_await applyFilters(std::move(selections->query), std::move(selections->statuses),
                              std::move(selections->mediaTypes));
    } else if (std::holds_alternative<A::Load>(action.value)) {
        // Once a page has been stored, a repeated Load fetches nothing. After a failed first load
        // the flag is still false, so Load tries again.
        if (!hasLoadedOnce_) {
            co_await load(1, true);
        }
        updatePolling();
    } else if (std::holds_alternative<A::Appear>(action.value)) {
        // Set before the call, because updatePolling() reads it and would otherwise cancel instead
        // of start.
        isViewVisible_ = true;
        updatePolling();
    } else if (std::holds_alternative<A::Refresh>(action.value)) {
        // A polling task already running is left alone by updatePolling(), so its schedule has to
        // be reset here.
        pollingSchedule_.reset();
        co_await load(1, true);
        updatePolling();
    } else if (std::holds_alternative<A::Disappear>(action.value)) {
        isViewVisible_ = false;
        cancelPolling();
    } else if (std::holds_alternative<A::RetryPage>(action.value)) {
        // A failed load leaves currentPage_ unchanged, so one past it is still the page to fetch.
        co_await load(currentPage_ + 1, false);
    } else if (std::holds_alternative<A::RefreshVisible>(action.value)) {
        co_await refreshLoadedPagesForPolling();
    }
    co_return SideEffect::none();
}

Task<AdminRequestsPage> AdminRequestsViewModel::fetchPage(std::int64_t page) const
{
    std::optional<std::string> sentQuery;
    if (!query->empty()) {
        sentQuery = *query;
    }
    // This function is no coroutine: it runs at the call and hands the use case's task to the
    // caller, who awaits it.
    return adminUseCase_().fetchRequests(page, per, locale_, *statusFilters, *mediaTypeFilters, std::move(sentQuery));
}

// Fetches one page and either replaces the list or merges the page into it. A call made while
// another fetch runs is dropped, not queued. A failed reset reports through errorMessage, a failed
// further page through pageErrorMessage.
Task<void> AdminRequestsViewModel::load(std::int64_t page, bool reset)
{
    if (isUITestModeEnabled_) {
        loadUITestFixtures(reset);
        co_return;
    }
    if (isRequestInFlight_) {
        co_return;
    }
    isRequestInFlight_ = true;
    // Noted before the await, during which applyFilters() may raise the counter; the comparisons
    // below then show that the answer no longer fits the filters.
    const std::uint64_t generation = requestGeneration_;
    pageErrorMessage.set(std::nullopt);
    if (reset) {
        // A reload of a loaded list keeps its rows on screen until the answer arrives.
        if (!hasLoadedOnce_) {
            requests.set({});
            metadata.set(std::nullopt);
        }
        // Assumed until the answer corrects it. Before the first success, hasLoadedOnce_ still
        // keeps further pages from loading.
        hasMorePages_ = true;
        errorMessage.set(std::nullopt);
        isLoadingInitial.set(true);
    } else {
        isLoadingMore.set(true);
    }
    std::optional<AdminRequestsPage> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetchPage(page);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Cancellation shows no error, yet it goes on to the flag reset at the end, so later loads
        // are not refused.
        if (Architecture::isCurrentTaskCancelled() || Architecture::isCancellation(failure)) {
            logger_()->info([] { return std::string("Admin requests load cancelled"); });
        } else if (generation == requestGeneration_) {
            const std::string description = Architecture::AppError(failure).description();
            logger_()->error([&] { return "Failed to fetch admin requests: " + description; });
            (reset ? errorMessage : pageErrorMessage).set(description);
        }
    } else if (generation == requestGeneration_) {
        // Rows already listed go in first, so a request that slid from page 1 to page 2 between
        // two fetches appears once, in the copy already held.
        std::vector<MediaRequestSummary> merged = reset ? std::vector<MediaRequestSummary>{} : *requests;
        std::unordered_set<std::string> seen;
        for (const MediaRequestSummary& request : merged) {
            seen.insert(request.stableIdentity());
        }
        appendUniqueRequests(merged, seen, answer->items);
        // Counted here because merged is moved from on the next line.
        const auto loaded = static_cast<std::int64_t>(merged.size());
        requests.set(requestsOrderedLatestFirst(std::move(merged)));
        metadata.set(answer->metadata);
        currentPage_ = boundedAnswerPage(answer->metadata.page, page);
        hasLoadedOnce_ = true;
        hasMorePages_ = computeHasMore(answer->metadata, static_cast<std::int64_t>(answer->items.size()), loaded);
    }
    // After a filter change these flags belong to the newer load. Lowering them here would let
    // another fetch start beside it.
    if (generation == requestGeneration_) {
        isLoadingInitial.set(false);
        isLoadingMore.set(false);
        isRequestInFlight_ = false;
    }
}

Task<void> AdminRequestsViewModel::loadNextPageIfNeeded(const std::string& currentItemID)
{
    if (!hasLoadedOnce_ || !hasMorePages_ || isRequestInFlight_) {
        co_return;
    }
    const std::vector<MediaRequestSummary>& rows = *requests;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const MediaRequestSummary& row) { return row.id() == currentItemID; });
    if (found == rows.end()) {
        co_return;
    }
    const auto position = static_cast<std::int64_t>(found - rows.begin());
    // Both sides are signed: in a list shorter than the threshold the right side falls below zero
    // and every row qualifies, where unsigned arithmetic would wrap. If the threshold were 5,
    // positions 35 to 39 of 40 rows would load the next page.
    if (position >= static_cast<std::int64_t>(rows.size()) - loadAheadThreshold) {
        co_await load(currentPage_ + 1, false);
    }
}

Task<void> AdminRequestsViewModel::applyFilters(std::string newQuery, std::set<MediaRequestStatus> statuses,
                                                std::set<MediaRequestMediaType> mediaTypes)
{
    query.set(std::string(TextPatterns::trimmingWhitespace(newQuery)));
    statusFilters.set(std::move(statuses));
    mediaTypeFilters.set(std::move(mediaTypes));
    // Disowns a fetch still under way: its generation no longer matches, so it neither stores its
    // answer nor touches the flags. The in-flight flag can therefore be released at once, and
    // without that the load below would be dropped.
    ++requestGeneration_;
    isRequestInFlight_ = false;
    isLoadingMore.set(false);
    hasLoadedOnce_ = false;
    currentPage_ = 0;
    requests.set({});
    metadata.set(std::nullopt);
    cancelPolling();
    co_await load(1, true);
    updatePolling();
}

bool AdminRequestsViewModel::needsPolling() const
{
    return std::any_of(requests->begin(), requests->end(),
                       [](const MediaRequestSummary& request) { return request.requiresAcquisitionPolling(); });
}

// Can be called repeatedly: a running task is kept along with its schedule, and only a start from
// idle resets the intervals.
void AdminRequestsViewModel::updatePolling()
{
    if (isUITestModeEnabled_ || !isViewVisible_ || !needsPolling()) {
        cancelPolling();
        return;
    }
    if (pollingTask_) {
        return;
    }
    pollingSchedule_.reset();
    // Each start gets a new number, so a cancelled task that resumes late sees that it is not the
    // current run and leaves its successor's state alone.
    const std::uint64_t runID = ++lastPollingRunID_;
    pollingRunID_ = runID;
    pollingTask_ = Architecture::spawn(pollActiveRequests(weak_from_this(), runID), &Architecture::mainExecutor());
}

void AdminRequestsViewModel::cancelPolling()
{
    if (pollingTask_) {
        // Cancelling only asks the task to stop. Dropping the run id below makes its next check
        // fail even if it is already past the sleep.
        pollingTask_->cancel();
    }
    pollingTask_.reset();
    pollingRunID_.reset();
}

Task<void> AdminRequestsViewModel::pollActiveRequests(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                      std::uint64_t runID)
{
    // The model is held for a poll only, never across a sleep: a model let go meanwhile is
    // destroyed, and its destructor cancels this task.
    while (true) {
        std::shared_ptr<Architecture::Clock> clock;
        Architecture::Duration delay{};
        {
            const std::shared_ptr<AdminRequestsViewModel> model = lockedAdminRequestsModel(weak);
            if (!model || Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID ||
                !model->isViewVisible_ || !model->needsPolling()) {
                break;
            }
            // Delay and clock are taken out while the model is locked, because the sleep must not
            // reach into a model that may be gone by then.
            delay = model->pollingSchedule_.nextInterval(model->jitter_());
            clock = model->clock_();
        }
        try {
            co_await clock->sleep(delay);
        } catch (...) {
            // Whatever the sleep throws, cancellation included, ends the run through the cleanup
            // below instead of escaping the task.
            break;
        }
        const std::shared_ptr<AdminRequestsViewModel> model = lockedAdminRequestsModel(weak);
        // The state may have changed during the sleep, so it is tested again. needsPolling() is
        // left to the next round, so a list that stopped needing it meanwhile is refreshed once
        // more.
        if (!model || Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID ||
            !model->isViewVisible_) {
            break;
        }
        // A copy is needed, as the refresh changes the model's own list.
        const std::vector<MediaRequestSummary> before = *model->requests;
        co_await model->refreshLoadedPagesForPolling();
        // A run that ended during the refresh must not record into the schedule, which a newer run
        // may have reset for itself.
        if (Architecture::isCurrentTaskCancelled() || model->pollingRunID_ != runID) {
            break;
        }
        model->pollingSchedule_.recordResult(*model->requests != before);
    }
    // Without this cleanup, updatePolling() would take a run that ended by itself for a running
    // one and start no other. The id check keeps an older run from clearing a newer one's handle.
    if (const std::shared_ptr<AdminRequestsViewModel> model = lockedAdminRequestsModel(weak);
        model && model->pollingRunID_ == runID) {
        model->pollingTask_.reset();
        model->pollingRunID_.reset();
    }
}

// Fetches the pages from 1 to currentPage_ again, one after another, and publishes only after the
// last, so a failure midway leaves the rows as they were. With currentPage_ at 3 it makes three
// fetches; at 0 it still fetches page 1.
Task<void> AdminRequestsViewModel::refreshLoadedPagesForPolling()
{
    if (isRequestInFlight_) {
        co_return;
    }
    isRequestInFlight_ = true;
    const std::uint64_t generation = requestGeneration_;
    const std::int64_t lastPage = std::max<std::int64_t>(currentPage_, 1);
    std::vector<MediaRequestSummary> collected;
    std::unordered_set<std::string> seen;
    std::optional<AdminRequestsPage> last;
    for (std::int64_t page = 1; page <= lastPage; ++page) {
        std::exception_ptr failure;
        try {
            last = co_await fetchPage(page);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (Architecture::isCurrentTaskCancelled() || Architecture::isCancellation(failure)) {
                logger_()->info([] { return std::string("Admin requests polling cancelled"); });
            } else if (generation == requestGeneration_) {
                const std::string description = Architecture::AppError(failure).description();
                logger_()->error([&] { return "Failed polling admin requests: " + description; });
                errorMessage.set(description);
            }
            if (generation == requestGeneration_) {
                isRequestInFlight_ = false;
            }
            co_return;
        }
        if (generation != requestGeneration_) {
            // The filters changed: the newer load owns the flag.
            co_return;
        }
        appendUniqueRequests(collected, seen, last->items);
    }
    const auto loaded = static_cast<std::int64_t>(collected.size());
    storeRefreshedRequests(requestsOrderedLatestFirst(std::move(collected)));
    // The loop has run at least once, as lastPage is 1 or more, so last holds an answer. The final
    // page's metadata decides whether more follow.
    metadata.set(last->metadata);
    currentPage_ = boundedAnswerPage(last->metadata.page, lastPage);
    hasMorePages_ = computeHasMore(last->metadata, static_cast<std::int64_t>(last->items.size()), loaded);
    errorMessage.set(std::nullopt);
    isRequestInFlight_ = false;
}

void AdminRequestsViewModel::storeRefreshedRequests(std::vector<MediaRequestSummary> next)
{
    // With a different length the positions no longer correspond, so the whole list is replaced.
    if (next.size() != requests->size()) {
        requests.set(std::move(next));
        return;
    }
    // The same length (a refresh that added and dropped nothing): the list ends equal to
    // `next` either way, but its observers hear only of the positions that changed.
    std::vector<std::pair<std::size_t, MediaRequestSummary>> changed;
    // If the rows are A, B, C and the refresh brings A, D, C, only position 1 is passed on. Moving
    // out of next is fine because each position is visited once.
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (!((*requests)[i] == next[i])) {
            changed.emplace_back(i, std::move(next[i]));
        }
    }
    requests.replaceAt(std::move(changed));
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminRequestsViewModel, Vantrel::AdminRequestsAction>;
