/*
 * Pages through playback attempts, narrowed by up to three optional ids that stay the same for the
 * life of the model. An action becomes a page number and a reset flag; `load` records the flag,
 * lets the list run the request and then refreshes `hasMore` from the list's state. The list's
 * callbacks keep the snapshot of the first page and send it with the pages after it.
 */
#include "client/presentation/admin/analytics/AdminPlaybackHistoryViewModel.h"

#include "client/text/LocalizedText.h"

#include "architecture/di/DependencyKeys.h"

#include <limits>
#include <utility>

namespace Vantrel {

using Architecture::Task;

// The three ids are stored after `list` is built, which works because the callbacks read them only
// when a request runs. No fixtures are passed, so this list has no UI-test data.
AdminPlaybackHistoryViewModel::AdminPlaybackHistoryViewModel(std::optional<UUID> userID, std::optional<UUID> sessionID,
                                                             std::optional<UUID> appSessionID, PageLoader pageLoader)
    : list(AnalyticsPagedListRules{.failurePrefix = "",
                                   .resetClearing = AnalyticsPagedListRules::ResetClearing::nothing,
                                   .refreshIndicator = false,
                                   .resetKeepsMorePages = true,
                                   .singleLoadingFlag = true,
                                   .repeatsReplaceInPlace = true,
                                   .presentPageCountDecides = true,
                                   .fixedFailureText =
                                       LocalizedText::resolved("Playback history could not be loaded. Please try again.")},
           Architecture::DependencySnapshot<Architecture::LoggerKey>()(),
           [this, pageLoader = std::move(pageLoader)](std::int64_t page, std::int64_t per) {
               // Fixes the kind of the request at its start; a later `load` call may change
               // `enteringReset_` while this request is still running.
               inFlightReset_ = enteringReset_;
               const std::optional<double> requestSnapshot = inFlightReset_ ? std::nullopt : snapshot_;
               // A custom loader gets the page numbers and the snapshot but none of the three ids;
               // only the use case is given those.
               return pageLoader ? pageLoader(page, per, requestSnapshot)
                                 : adminUseCase_().fetchPlaybackHistory(page, per, requestSnapshot, userID_, sessionID_,
                                                                        appSessionID_);
           },
           std::nullopt,
           {.pageApplied =
                [this](const AdminPlaybackHistoryPage& page) {
                    // Further pages leave the snapshot alone, so pages 2 and 3 both send the value
                    // that came with page 1.
                    if (inFlightReset_) {
                        snapshot_ = page.metadata.snapshot;
                    }
                }}),
      userID_(userID), sessionID_(sessionID), appSessionID_(appSessionID)
{
}

Task<AdminPlaybackHistoryViewModel::SideEffect> AdminPlaybackHistoryViewModel::handleAction(AdminPlaybackHistoryAction action)
{
    using Action = AdminPlaybackHistoryAction;
    if (std::holds_alternative<Action::Load>(action.value)) {
        // Load fetches only while nothing has been loaded; Refresh below has no such condition.
        if (!list.hasLoadedOnce()) {
            co_await load(1, true);
        }
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        co_await load(1, true);
    } else if (std::holds_alternative<Action::LoadMore>(action.value)) {
        // A next page number that cannot be formed ends the list instead.
        if (hasMore.get() && list.currentPage() < std::numeric_limits<std::int64_t>::max()) {
            co_await load(list.currentPage() + 1, false);
        }
    } else if (std::holds_alternative<Action::Retry>(action.value)) {
        // Repeats the failed request as it was, first page or further page, and does nothing when
        // no failure is recorded.
        if (const auto failed = list.failedRequest()) {
            co_await load(failed->page, failed->reset);
        }
    }
    co_return SideEffect::none();
}

Task<void> AdminPlaybackHistoryViewModel::load(std::int64_t page, bool reset)
{
    // Has to come before `list.load`, whose page loader reads it.
    enteringReset_ = reset;
    co_await list.load(page, reset, false);
    // Worked out after the list has finished, so LoadMore decides by the state after the last
    // completed load. Until a page has been loaded it stays false, whatever `hasMorePages` says.
    hasMore.set(list.hasLoadedOnce() && list.hasMorePages());
}

} // namespace Vantrel

// Provides the base class code that the header's `extern template` line tells other translation
// units not to generate.
template class Architecture::ViewModel<Vantrel::AdminPlaybackHistoryViewModel, Vantrel::AdminPlaybackHistoryAction>;
