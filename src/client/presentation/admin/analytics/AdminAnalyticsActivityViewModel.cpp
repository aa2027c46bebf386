/*
 * Turns filter, paging, load and refresh actions into requests for activity pages and folds the
 * answers into one sorted, duplicate-free list. First-page loads pass through `loadFirstPage`,
 * which raises the generation and either calls `loadActivity` or leaves a pending reload; a next
 * page goes to `loadActivity` directly. An answer whose generation is still current reaches
 * `applyPage`, which fills the list first and then works out from its new size whether more pages
 * exist. The in-flight flag, the generation and the two pending flags are shared by these steps
 * and tie them together across the suspension.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"

#include "client/presentation/admin/analytics/AdminAnalyticsModelSupport.h"
#include "client/text/LocalizedText.h"

#include "architecture/runtime/Spawn.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace AdminActivityFeedFilters {

std::string_view id(AdminActivityFeedFilter filter)
{
    // Indexed by the enumerator's value, so the order must follow the enum's declaration: `liveTV`
    // is 3 and picks the fourth entry.
    static constexpr std::array<std::string_view, 6> ids{"all", "movies", "episodes", "liveTV", "downloads", "errors"};
    return ids[static_cast<std::size_t>(filter)];
}

std::string title(AdminActivityFeedFilter filter)
{
    static constexpr std::array<const char*, 6> titles{"All", "Movies", "Episodes", "Live TV", "Downloads", "Errors"};
    return LocalizedText::resolved(titles[static_cast<std::size_t>(filter)]);
}

std::optional<AdminAnalyticsActivityFilter> apiFilter(AdminActivityFeedFilter filter)
{
    switch (filter) {
    case AdminActivityFeedFilter::all:
        return std::nullopt;
    case AdminActivityFeedFilter::movies:
        return AdminAnalyticsActivityFilter::movie;
    case AdminActivityFeedFilter::episodes:
        return AdminAnalyticsActivityFilter::episode;
    case AdminActivityFeedFilter::liveTV:
        return AdminAnalyticsActivityFilter::liveTV;
    case AdminActivityFeedFilter::downloads:
        return AdminAnalyticsActivityFilter::download;
    case AdminActivityFeedFilter::errors:
        return AdminAnalyticsActivityFilter::error;
    }
    // Reached only for a value outside the enumerators, which then narrows nothing, like `all`.
    return std::nullopt;
}

} // namespace AdminActivityFeedFilters

namespace {

constexpr std::string_view activityPendingReloadEffect = "adminAnalyticsActivity.pendingFirstPageReload";

/// Newest first; an entry without a date counts as the most distant past.
bool isNewerActivity(const AdminActivityItem& lhs, const AdminActivityItem& rhs)
{
    // Two undated entries must compare false both ways, or the sort and merge would lose the
    // strict ordering they require.
    if (!lhs.occurredAt) {
        return false;
    }
    return !rhs.occurredAt || *lhs.occurredAt > *rhs.occurredAt;
}

} // namespace

AdminAnalyticsActivityViewModel::AdminAnalyticsActivityViewModel() = default;

Task<AdminAnalyticsActivityViewModel::SideEffect>
AdminAnalyticsActivityViewModel::handleAction(AdminAnalyticsActivityAction action)
{
    using Action = AdminAnalyticsActivityAction;
    if (const auto* setFilter = std::get_if<Action::SetFilter>(&action.value)) {
        std::set<Filter> selection;
        if (setFilter->filter != Filter::all) {
            selection.insert(setFilter->filter);
        }
        co_await applyFilters(std::move(selection));
    } else if (auto* setFilters = std::get_if<Action::SetFilters>(&action.value)) {
        // `all` is dropped so that the stored set never holds it: {all, movies} becomes {movies},
        // and {all} becomes the empty set, meaning no narrowing.
        setFilters->filters.erase(Filter::all);
        co_await applyFilters(std::move(setFilters->filters));
    } else if (const auto* next = std::get_if<Action::LoadNextPage>(&action.value)) {
        // Accepts just the page on offer now. A repeated press finds the offer withdrawn by the
        // running request, and an empty offer equals no number.
        if (nextPageToLoad.get() == next->page) {
            co_await loadActivity(next->page, false, true, generation_);
        }
    } else if (std::holds_alternative<Action::Load>(action.value)) {
        // The flag is set when a page is applied, not when one is requested, so `load` can be sent
        // again after a failed first attempt.
        if (!hasLoadedOnce_) {
            co_await loadFirstPage(false, true);
        }
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        co_await loadFirstPage(true, false);
    }
    co_return SideEffect::none();
}

Task<void> AdminAnalyticsActivityViewModel::applyFilters(std::set<Filter> selection)
{
    if (selection == selectedFilters.get()) {
        co_return;
    }
    // Stored before the load starts, because `loadActivity` reads the selection when it builds the
    // request.
    selectedFilters.set(std::move(selection));
    co_await loadFirstPage(true, true);
}

Task<void> AdminAnalyticsActivityViewModel::loadFirstPage(bool force, bool discardingCurrentItems)
{
    // Raised even when a request is running: that is what makes the running request's answer
    // stale. Generations are compared for equality alone, so the wrap does no harm.
    ++generation_; // unsigned: wraps from the largest value to 0
    if (discardingCurrentItems) {
        clearActivityFeed();
    }
    if (isActivityRequestInFlight_) {
        pendingFirstPageReload_ = true;
        // Once asked for, discarding sticks: a filter change followed by a plain refresh during
        // the same request still discards.
        pendingReloadDiscardsItems_ = pendingReloadDiscardsItems_ || discardingCurrentItems;
        co_return;
    }
    co_await loadActivity(1, true, force, generation_);
}

Task<void> AdminAnalyticsActivityViewModel::loadActivity(std::int64_t page, bool reset, bool force,
                                                         std::uint64_t generation)
{
    // `force` gets past `isLoading` but not past a running request.
    if ((!force && isLoading.get()) || isActivityRequestInFlight_) {
        co_return;
    }
    // A retired model sends nothing more, whoever asks.
    if (resolvedViewModelRuntime().isShutdown()) {
        co_return;
    }
    if (!inFlightActivityPages_.insert(page).second) {
        co_return;
    }
    // Set before the first suspension, so an action handled while the answer is awaited sees the
    // request as running.
    isActivityRequestInFlight_ = true;
    errorMessage.set(std::nullopt);
    (reset ? isLoading : isLoadingMore).set(true);
    updateNextPageToLoad();

    std::set<AdminAnalyticsActivityFilter> types;
    for (const Filter filter : selectedFilters.get()) {
        if (const std::optional<AdminAnalyticsActivityFilter> api = AdminActivityFeedFilters::apiFilter(filter)) {
            types.insert(*api);
        }
    }
    std::optional<AdminActivityFeed> received;
    std::exception_ptr failure;
    // The failure is kept rather than passed on, so the flags below are reset whether the request
    // succeeds or throws.
    try {
        // The whole recorded history: "since" is the first instant of 1970.
        received.emplace(co_await adminUseCase_().fetchAnalyticsActivity(page, per, VantrelNetwork::Date{}, std::nullopt,
                                                                          std::move(types)));
    } catch (...) {
        failure = std::current_exception();
    }
    // If a next page was requested under generation 4 and a filter change raised it to 5, neither
    // the page nor its error is shown.
    if (generation == generation_) {
        if (received) {
            applyPage(std::move(*received), reset);
        } else {
            errorMessage.set(
                AdminAnalyticsModelSupport::logFailure(*logger_(), "Failed to load admin analytics activity: ", failure));
        }
    }

    inFlightActivityPages_.erase(page);
    isActivityRequestInFlight_ = false;
    isLoading.set(false);
    isLoadingMore.set(false);
    updateNextPageToLoad();
    // Must follow the reset of the in-flight flag, or the reload could be turned away by the guard
    // in `loadActivity`.
    if (pendingFirstPageReload_) {
        pendingFirstPageReload_ = false;
        startPendingReload(std::exchange(pendingReloadDiscardsItems_, false));
    }
}

void AdminActivityFeedEntries::apply(std::vector<AdminActivityItem> page, bool reset)
{
    if (reset) {
        ids_.clear();
    }
    std::vector<AdminActivityItem> kept;
    kept.reserve(page.size());
    for (AdminActivityItem& item : page) {
        if (ids_.insert(item.id).second) {
            kept.push_back(std::move(item));
        }
    }
    std::stable_sort(kept.begin(), kept.end(), isNewerActivity);
    const std::vector<AdminActivityItem>& listed = items_.get();
    if (reset) {
        items_.set(std::move(kept));
        return;
    }
    if (kept.empty()) {
        return;
    }
    // An equal date also counts as not newer, so the page goes behind the listed entries of that
    // time.
    if (listed.empty() || !isNewerActivity(kept.front(), listed.back())) {
        items_.append(std::move(kept));
        return;
    }
    // The page interleaves: the listed entries before its newest one stay, the rest are merged.
    const auto from = std::upper_bound(listed.begin(), listed.end(), kept.front(),
                                       [](const AdminActivityItem& value, const AdminActivityItem& element) {
                                           return isNewerActivity(value, element);
                                       });
    // Built aside because the merge still reads the listed entries. With 12, 10, 8 listed and a
    // page of 9, 7, `from` points at 8 and the result is 12, 10, 9, 8, 7.
    std::vector<AdminActivityItem> merged;
    merged.reserve(listed.size() + kept.size());
    merged.insert(merged.end(), listed.begin(), from);
    std::merge(from, listed.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
               std::back_inserter(merged), isNewerActivity);
    items_.assign(std::move(merged));
}

void AdminActivityFeedEntries::clear()
{
    // The ids must go with the entries, or the same entries would be dropped as repeats when
    // fetched again.
    ids_.clear();
    items_.set({});
}

void AdminAnalyticsActivityViewModel::applyPage(AdminActivityFeed feed, bool reset)
{
    // Counted before the move and before repeats are dropped, so a full page of 100 with 3 repeats
    // still counts as full.
    const auto received = static_cast<std::int64_t>(feed.items.size());
    entries_.apply(std::move(feed.items), reset);
    const AdminAnalyticsPageMetadata pageMetadata = feed.metadata;
    metadata.set(pageMetadata);
    errorGroups.set(std::move(feed.errorGroups));
    activityPage_ = pageMetadata.page;
    hasMoreActivity_ = computeHasMore(pageMetadata, received, static_cast<std::int64_t>(items->size()));
    hasLoadedOnce_ = true;
    errorMessage.set(std::nullopt);
}

bool AdminAnalyticsActivityViewModel::computeHasMore(const AdminAnalyticsPageMetadata& metadata,
                                                     std::int64_t newItemsCount, std::int64_t totalLoaded)
{
    // The page count decides first: page 2 of 3 has more, page 3 of 3 has not. A missing or zero
    // count falls through to the total, where 200 listed of 250 means more.
    if (metadata.pageCount && *metadata.pageCount >= 1) {
        return metadata.page < *metadata.pageCount;
    }
    if (metadata.total >= 1) {
        return totalLoaded < metadata.total;
    }
    // With neither figure, a full page suggests another; if the feed ends exactly there, the next
    // page comes back empty and ends the paging.
    return newItemsCount == per;
}

void AdminAnalyticsActivityViewModel::clearActivityFeed()
{
    entries_.clear();
    metadata.set(std::nullopt);
    errorGroups.set({});
    activityPage_ = 0;
    hasMoreActivity_ = true;
    errorMessage.set(std::nullopt);
    updateNextPageToLoad();
}

void AdminAnalyticsActivityViewModel::updateNextPageToLoad()
{
    // Derived from several fields, so it has to be recomputed after they change. The upper bound
    // keeps `activityPage_ + 1` from overflowing.
    const bool offered = hasLoadedOnce_ && hasMoreActivity_ && !isActivityRequestInFlight_ && !errorMessage->has_value() &&
                         activityPage_ < std::numeric_limits<std::int64_t>::max();
    nextPageToLoad.set(offered ? std::optional<std::int64_t>(activityPage_ + 1) : std::nullopt);
}

void AdminAnalyticsActivityViewModel::startPendingReload(bool discards)
{
    Runtime& runtime = resolvedViewModelRuntime();
    if (runtime.isShutdown()) {
        return;
    }
    const std::uint64_t token = runtime.makeEffectToken();
    Architecture::TaskHandle<void> task =
        Architecture::spawn(runPendingReload(weak_from_this(), discards, token), &Architecture::mainExecutor());
    // Registered with the model's effects, so retiring the model cancels it.
    runtime.installEffect(task, Architecture::ViewModelEffectID(std::string(activityPendingReloadEffect)), token, false);
}

Task<void> AdminAnalyticsActivityViewModel::runPendingReload(std::weak_ptr<Architecture::ViewModelObject> owner,
                                                             bool discards, std::uint64_t token)
{
    // The task starts with a weak reference and does nothing if the model is gone; once locked,
    // the model stays alive until the request ends.
    if (auto model = std::static_pointer_cast<AdminAnalyticsActivityViewModel>(owner.lock())) {
        if (!Architecture::isCurrentTaskCancelled()) {
            if (discards) {
                model->clearActivityFeed();
            }
            // Calls `loadActivity` directly, since `loadFirstPage` already raised the generation
            // when the reload was asked for. If another request has started meanwhile, the
            // in-flight guard ends this one.
            co_await model->loadActivity(1, true, true, model->generation_);
        }
        // Reported after cancellation too, with the id and token used at registration.
        model->resolvedViewModelRuntime().effectDidFinish(
            Architecture::ViewModelEffectID(std::string(activityPendingReloadEffect)), token);
    }
}

} // namespace Vantrel

// Supplies the one instantiation that the header's `extern template` promises; without it, code
// relying on that declaration would not link.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsActivityViewModel, Vantrel::AdminAnalyticsActivityAction>;
