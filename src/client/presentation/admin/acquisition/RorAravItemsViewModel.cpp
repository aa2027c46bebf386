/*
 * Fetches a paged list of release items, merges the pages without repeated ids, and triggers a
 * server-side download per item. Actions enter through handleAction, which leads to load for pages
 * or triggerDownload for one item; results come out through observables. One in-flight flag is
 * shared by the first load, refresh and paging, while download triggers are guarded per item in
 * downloadStates. A first successful load must set hasLoadedOnce_ before scrolling can ask for
 * more. Failures end up as message text in an observable and are not thrown on to the caller.
 */
#include "client/presentation/admin/acquisition/RorAravItemsViewModel.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>
#include <utility>

namespace Vantrel {

using Architecture::Task;

boost::uuids::uuid RorAravItemsViewModel::uiTestItemID()
{
    return *AccountCoding::parseUUID("00000000-0000-0000-0000-00000000A005");
}

// An empty function for either argument is replaced here, so the later calls of environment_ and
// now_ need no null check.
RorAravItemsViewModel::RorAravItemsViewModel(EnvironmentLookup environment, std::function<Architecture::Date()> now)
    : environment_(environment ? std::move(environment) : processEnvironment()),
      now_(now ? std::move(now) : std::function<Architecture::Date()>([] { return std::chrono::system_clock::now(); }))
{
}

RorAravItemsViewModel::DownloadState RorAravItemsViewModel::downloadState(const boost::uuids::uuid& itemID) const
{
    const auto found = downloadStates->find(itemID);
    return found == downloadStates->end() ? DownloadState{DownloadState::Idle{}} : found->second;
}

void RorAravItemsViewModel::setDownloadState(const boost::uuids::uuid& itemID, DownloadState state)
{
    // The map is copied, changed and set as a whole, so the observable receives one complete new
    // value for each state change.
    std::map<boost::uuids::uuid, DownloadState> states = *downloadStates;
    states.insert_or_assign(itemID, std::move(state));
    downloadStates.set(std::move(states));
}

Task<RorAravItemsViewModel::SideEffect> RorAravItemsViewModel::handleAction(RorAravItemsAction action)
{
    using A = RorAravItemsAction;
    if (const auto* shown = std::get_if<A::LoadNextPageIfNeeded>(&action.value)) {
        co_await loadNextPageIfNeeded(shown->currentItemID);
    } else if (const auto* trigger = std::get_if<A::Download>(&action.value)) {
        co_await triggerDownload(trigger->itemID);
    } else if (std::holds_alternative<A::LoadIfNeeded>(action.value)) {
        // Stays open after a failed first load, because hasLoadedOnce_ is set only by a load that
        // succeeded.
        if (!hasLoadedOnce_) {
            co_await load(1, true);
        }
    } else if (std::holds_alternative<A::Refresh>(action.value)) {
        co_await load(1, true);
    } else if (std::holds_alternative<A::RetryNextPage>(action.value)) {
        // Scrolling does not load while a pagination error stands, so this action or a refresh is
        // what gets paging going again; load clears the error as it starts.
        if (paginationErrorMessage->has_value() && hasMorePages_) {
            co_await load(currentPage_ + 1, false);
        }
    }
    co_return SideEffect::none();
}

Task<void> RorAravItemsViewModel::loadNextPageIfNeeded(const boost::uuids::uuid& currentItemID)
{
    if (!hasLoadedOnce_ || !hasMorePages_ || isRequestInFlight_ || paginationErrorMessage->has_value()) {
        co_return;
    }
    const auto found = std::ranges::find_if(*items, [&](const RorAravItem& item) { return item.id == currentItemID; });
    if (found == items->end()) {
        co_return;
    }
    const auto count = static_cast<std::int64_t>(items->size());
    const auto index = static_cast<std::int64_t>(found - items->begin());
    // With 20 items and a threshold of 5, index 14 returns and index 15 loads. A list of five or
    // fewer loads from whichever row is shown.
    if (count > loadAheadThreshold && index < count - loadAheadThreshold) {
        co_return;
    }
    co_await load(currentPage_ + 1, false);
}

Task<void> RorAravItemsViewModel::load(std::int64_t page, bool reset)
{
    // Looked at before the in-flight check; the fixture path never suspends, so it sets and clears
    // that flag within one call.
    if (environment_("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1")) {
        loadUITestFixtures(reset);
        co_return;
    }
    if (isRequestInFlight_) {
        co_return;
    }
    isRequestInFlight_ = true;
    if (reset) {
        // Once a load has succeeded, a refresh leaves the old items in place until the new answer
        // replaces them, and a failed refresh keeps them.
        if (!hasLoadedOnce_) {
            items.set({});
            metadata.set(std::nullopt);
        }
        hasMorePages_ = true;
        errorMessage.set(std::nullopt);
        paginationErrorMessage.set(std::nullopt);
        isLoadingInitial.set(true);
    } else {
        paginationErrorMessage.set(std::nullopt);
        isLoadingMore.set(true);
    }
    try {
        RorAravItemsPage answer = co_await adminUseCase_().fetchRorAravItems(page, per);
        // A reset starts from an empty list; otherwise the current items are copied and the new
        // page is appended behind them.
        std::vector<RorAravItem> merged = reset ? std::vector<RorAravItem>{} : *items;
        std::set<boost::uuids::uuid> held;
        for (const RorAravItem& item : merged) {
            held.insert(item.id);
        }
        const auto received = static_cast<std::int64_t>(answer.items.size());
        for (RorAravItem& item : answer.items) {
            // insert reports false for an id already held, so the earlier item keeps its place and
            // the repeated one is dropped, also within a single page.
            if (held.insert(item.id).second) {
                merged.push_back(std::move(item));
            }
        }
        items.set(std::move(merged));
        metadata.set(answer.metadata);
        // The server's page number, never beyond the page asked for: the next page is one
        // beyond it.
        currentPage_ = std::min(answer.metadata.page, page);
        hasLoadedOnce_ = true;
        errorMessage.set(std::nullopt);
        paginationErrorMessage.set(std::nullopt);
        lastUpdatedAt.set(now_());
        // The page count decides first: page 2 of 3 has more. Without it a positive total is
        // compared with the merged list, so 40 held of 45 has more. With neither, a full page of
        // 20 as received, repeated ids included, suggests another.
        if (answer.metadata.pageCount) {
            hasMorePages_ = answer.metadata.page < *answer.metadata.pageCount;
        } else if (answer.metadata.total > 0) {
            hasMorePages_ = static_cast<std::int64_t>(items->size()) < answer.metadata.total;
        } else {
            hasMorePages_ = received == per;
        }
    } catch (...) {
        const std::string description = Architecture::AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed to fetch LAT-TEAM items: " + description; });
        (reset ? errorMessage : paginationErrorMessage).set(description);
    }
    // Reached after success and failure alike, since the catch above takes every exception; a flag
    // left set would block all later loads.
    isLoadingInitial.set(false);
    isLoadingMore.set(false);
    isRequestInFlight_ = false;
}

Task<void> RorAravItemsViewModel::triggerDownload(boost::uuids::uuid itemID)
{
    // Idle and Failure pass, so a failed trigger can be sent again. The id is taken by value and
    // stays valid across the wait.
    const DownloadState state = downloadState(itemID);
    if (std::holds_alternative<DownloadState::InProgress>(state.value) ||
        std::holds_alternative<DownloadState::Success>(state.value)) {
        co_return;
    }
    // Set before the wait, so a second trigger for the same item arriving meanwhile sees
    // InProgress and returns.
    setDownloadState(itemID, {DownloadState::InProgress{}});
    try {
        TorrentDownload created = co_await adminUseCase_().createRorAravDownload(itemID);
        setDownloadState(itemID, {DownloadState::Success{std::move(created)}});
    } catch (...) {
        const std::string description = Architecture::AppError(std::current_exception()).description();
        logger_()->error([&] { return "Failed to trigger LAT-TEAM download: " + description; });
        setDownloadState(itemID, {DownloadState::Failure{description}});
    }
}

void RorAravItemsViewModel::loadUITestFixtures(bool reset)
{
    isRequestInFlight_ = true;
    (reset ? isLoadingInitial : isLoadingMore).set(true);
    if (reset || items->empty()) {
        const Architecture::Date now = now_();
        items.set({RorAravItem{.id = uiTestItemID(), .publishedAt = now, .createdAt = now, .updatedAt = now}});
    }
    metadata.set(RorAravItemsMetadata{1, per, static_cast<std::int64_t>(items->size()), 1});
    currentPage_ = 1;
    hasLoadedOnce_ = true;
    hasMorePages_ = false;
    errorMessage.set(std::nullopt);
    // States of items no longer listed are dropped; an entry survives only if its id is among the
    // current items.
    std::map<boost::uuids::uuid, DownloadState> kept;
    for (const auto& [id, state] : *downloadStates) {
        if (std::ranges::any_of(*items, [&](const RorAravItem& item) { return item.id == id; })) {
            kept.emplace(id, state);
        }
    }
    downloadStates.set(std::move(kept));
    isLoadingInitial.set(false);
    isLoadingMore.set(false);
    isRequestInFlight_ = false;
}

} // namespace Vantrel

// Matches the extern template declaration in the header, so the base class is instantiated here
// once for all users of that header.
template class Architecture::ViewModel<Vantrel::RorAravItemsViewModel, Vantrel::RorAravItemsAction>;
