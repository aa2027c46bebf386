/*
 * Drives an error summary and a paged list of recent errors, and keeps the selected error's
 * identifier. `handleAction` sends each action to `loadSummary`, to `recent` or to
 * `selectedErrorID`. Requests go to the injected loaders or else to the use case, while UI-test
 * mode substitutes one made-up error, which the summary and list fixtures both describe.
 * `hasLoadedSummary_` keeps a repeated `Load` from fetching a summary that has already arrived.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/analytics/AdminAnalyticsModelSupport.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

/// Newest first; an event without a date counts as the earliest possible.
bool isNewerError(const AdminErrorEvent& lhs, const AdminErrorEvent& rhs)
{
    // An undated left side is never newer, which also makes two undated events equal, as the
    // sort's strict ordering requires. A dated event precedes an undated one.
    if (!lhs.occurredAt) {
        return false;
    }
    return !rhs.occurredAt || *lhs.occurredAt > *rhs.occurredAt;
}

} // namespace

AdminAnalyticsErrorsViewModel::UUID AdminAnalyticsErrorsViewModel::uiTestErrorID()
{
    return *AccountCoding::parseUUID("00000000-0000-0000-0000-00000000A006");
}

// `recent` is declared ahead of the dependency snapshots and `environment_`, so it is built before
// them. That is why it gets its logger from a temporary snapshot instead of `logger_`, and why its
// callbacks, which reach those members through `this`, may run only after construction.
AdminAnalyticsErrorsViewModel::AdminAnalyticsErrorsViewModel(SummaryLoader summaryLoader,
                                                             RecentPageLoader recentPageLoader,
                                                             EnvironmentLookup environment)
    : recent(AnalyticsPagedListRules{.failurePrefix = "Failed to load admin analytics recent errors: ",
                                     .refreshIndicator = false},
             Architecture::DependencySnapshot<Architecture::LoggerKey>()(),
             [this, loader = std::move(recentPageLoader)](std::int64_t page, std::int64_t per) {
                 return loader ? loader(page, per) : adminUseCase_().fetchAnalyticsRecentErrors(page, per, std::nullopt);
             },
             AnalyticsPagedList<AdminErrorEventsPage>::Fixtures{
                 .isEnabled = [this] { return isUITestMode(); },
                 .items =
                     [this]() -> Task<std::vector<AdminErrorEvent>> {
                         const UUID id = uiTestErrorID();
                         // The injected clock supplies the date, so a fixed clock makes the whole
                         // event repeatable.
                         const VantrelNetwork::Date now = co_await clock_()->now();
                         co_return std::vector<AdminErrorEvent>{AdminErrorEvent(
                             id, id, "playback", "hls_unreachable", "HLS manifest not reachable", 404, now,
                             std::nullopt, "ui.admin@example.test", "UI Admin", std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt)};
                     }},
             {.arrangeArrived =
                  [](std::vector<AdminErrorEvent>& events) {
                      // Only the page is ordered; the pages before it stay as they were.
                      std::stable_sort(events.begin(), events.end(), isNewerError);
                  }}),
      summaryLoader_(std::move(summaryLoader)), environment_(environment ? std::move(environment) : processEnvironment())
{
}

bool AdminAnalyticsErrorsViewModel::isUITestMode() const { return AdminAnalyticsModelSupport::isUITestMode(environment_); }

Task<AdminAnalyticsErrorsViewModel::SideEffect> AdminAnalyticsErrorsViewModel::handleAction(AdminAnalyticsErrorsAction action)
{
    using Action = AdminAnalyticsErrorsAction;
    if (const auto* next = std::get_if<Action::LoadNextPageIfNeeded>(&action.value)) {
        co_await recent.loadNextPageIfNeeded(next->currentItemID);
    } else if (const auto* select = std::get_if<Action::SelectError>(&action.value)) {
        selectedErrorID.set(select->id);
    } else if (std::holds_alternative<Action::Load>(action.value)) {
        // The flag is set only by success, so a `Load` after a failed summary tries again.
        if (!hasLoadedSummary_) {
            co_await loadSummary(false);
        }
        co_await recent.loadFirstPageIfNeeded();
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        // The two run in turn. `loadSummary` catches a failed request itself, so the list is still
        // refreshed after it.
        co_await loadSummary(true);
        co_await recent.refresh();
    } else if (std::holds_alternative<Action::RefreshSummary>(action.value)) {
        co_await loadSummary(true);
    } else if (std::holds_alternative<Action::RefreshRecent>(action.value)) {
        co_await recent.refresh();
    } else if (std::holds_alternative<Action::RetryRecent>(action.value)) {
        co_await recent.retry();
    } else if (std::holds_alternative<Action::ClearSelectedError>(action.value)) {
        selectedErrorID.set(std::nullopt);
    }
    co_return SideEffect::none();
}

Task<void> AdminAnalyticsErrorsViewModel::loadSummary(bool force)
{
    // Checked before `force` and the running-load test, so each call in this mode publishes the
    // fixture at once, without suspending.
    if (isUITestMode()) {
        isLoadingSummary.set(true);
        // The buckets repeat the values of the list's fixture event, "playback", "hls_unreachable"
        // and 404, each counted once.
        summary.set(AdminErrorSummary(1, {AdminErrorBucket("playback", 1)}, {AdminErrorBucket("hls_unreachable", 1)},
                                      {AdminErrorBucket("404", 1)}, {}));
        hasLoadedSummary_ = true;
        summaryErrorMessage.set(std::nullopt);
        isLoadingSummary.set(false);
        co_return;
    }
    // Only an unforced load gives way to a running one; a refresh starts its request regardless.
    if (!force && isLoadingSummary.get()) {
        co_return;
    }
    isLoadingSummary.set(true);
    summaryErrorMessage.set(std::nullopt);
    std::optional<AdminErrorSummary> received;
    std::exception_ptr failure;
    try {
        if (summaryLoader_) {
            received.emplace(co_await summaryLoader_());
        } else {
            // The whole count: no time window, no type, no person.
            received.emplace(
                co_await adminUseCase_().fetchAnalyticsErrorSummary(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed refresh keeps the earlier summary and leaves `hasLoadedSummary_` as it was, so the
    // old figures can stand beside the error text.
    if (received) {
        summary.set(std::move(*received));
        hasLoadedSummary_ = true;
    } else {
        summaryErrorMessage.set(
            AdminAnalyticsModelSupport::logFailure(*logger_(), "Failed to load admin analytics error summary: ", failure));
    }
    isLoadingSummary.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminAnalyticsErrorsViewModel, Vantrel::AdminAnalyticsErrorsAction>;
