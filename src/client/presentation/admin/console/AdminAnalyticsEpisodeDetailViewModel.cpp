/*
 * Pages through the people who watched one episode, passing an answer on only once it matches the
 * episode and page asked for. An action goes from handleAction to load, which has the shared list
 * request a page; the list calls back into fetchChecked for the data and into the hook for a page
 * it applies. Those two leave their results in receivedViewerCount_ and pageApplied_, which load
 * reads after the list returns. That hand-over relies on load refusing to start while a request is
 * in flight.
 */
#include "client/presentation/admin/console/AdminAnalyticsEpisodeDetailViewModel.h"

#include "architecture/core/AppError.h"

#include <utility>

namespace Vantrel {
namespace {

AnalyticsPagedListRules episodeViewerRules()
{
    AnalyticsPagedListRules rules;
    rules.failurePrefix = "Unable to load episode viewers: ";
    // Retry depends on this: it reads the failed page and reset flag back through failedRequest().
    rules.failureMemory = AnalyticsPagedListRules::FailureMemory::request;
    rules.resetClearing = AnalyticsPagedListRules::ResetClearing::nothing;
    rules.refreshIndicator = false;
    rules.furtherPageClearsError = true;
    return rules;
}

} // namespace

// The id is copied before the row is moved from. Members initialise in declaration order, so
// episodeID must stay declared ahead of episode.
AdminAnalyticsEpisodeDetailViewModel::AdminAnalyticsEpisodeDetailViewModel(AdminContentEpisodeListItem item,
                                                                           PageLoader pageLoader)
    : episodeID(item.episodeID), episode(std::move(item)),
      viewers(episodeViewerRules(), logger_(),
              [this](std::int64_t page, std::int64_t per) { return fetchChecked(page, per); }, std::nullopt,
              ViewersList::Hooks{[this](const AdminContentEpisodeViewerPage& page) {
                  episode.set(page.episode);
                  pageApplied_ = true;
              }}),
      pageLoader_(std::move(pageLoader))
{
}

bool AdminAnalyticsEpisodeDetailViewModel::canLoadMore() const
{
    const std::optional<AdminAnalyticsPageMetadata>& metadata = viewers.metadata.get();
    if (!metadata || viewers.isRequestInFlight()) {
        return false;
    }
    // With a page count, page 2 of 3 allows another and page 3 of 3 does not; the listed viewers
    // are not counted.
    if (metadata->pageCount) {
        return metadata->page < *metadata->pageCount;
    }
    // With a total of 45 but only 40 distinct people, 40 < 45 would hold forever; the flag set by
    // an empty page ends it.
    return !emptyPageEndedPaging_ && static_cast<std::int64_t>(viewers.items->size()) < metadata->total;
}

Architecture::Task<AdminContentEpisodeViewerPage> AdminAnalyticsEpisodeDetailViewModel::fetchChecked(std::int64_t page,
                                                                                                    std::int64_t per)
{
    // Dereferencing episodeID relies on load having turned away a model without one.
    AdminContentEpisodeViewerPage received =
        pageLoader_ ? co_await pageLoader_(page, per)
                    : co_await adminUseCase_().fetchAnalyticsContentEpisodeViewers(*episodeID, page, per);
    if (received.episode.episodeID != episodeID) {
        throw Architecture::AppError::validation("The server returned a different episode.");
    }
    if (received.metadata.page != page) {
        throw Architecture::AppError::validation("The server returned a different page.");
    }
    receivedViewerCount_ = received.items.size();
    co_return received;
}

Architecture::Task<void> AdminAnalyticsEpisodeDetailViewModel::load(std::int64_t page, bool reset)
{
    if (viewers.isRequestInFlight()) {
        co_return;
    }
    if (!episodeID) {
        viewers.errorMessage.set("Episode identity is unavailable.");
        co_return;
    }
    // Cleared before each request, so after a failure it is still false and hasLoaded and the
    // paging flag keep their values.
    pageApplied_ = false;
    co_await viewers.load(page, reset, false);
    if (!pageApplied_) {
        co_return;
    }
    hasLoaded.set(true);
    emptyPageEndedPaging_ = receivedViewerCount_ == 0;
}

Architecture::Task<AdminAnalyticsEpisodeDetailViewModel::SideEffect>
AdminAnalyticsEpisodeDetailViewModel::handleAction(AdminAnalyticsEpisodeDetailAction action)
{
    using Action = AdminAnalyticsEpisodeDetailAction;
    auto self = shared_from_this(); // alive while a page is awaited
    if (std::holds_alternative<Action::Load>(action.value)) {
        if (!*hasLoaded) {
            co_await load(1, true);
        }
    } else if (std::holds_alternative<Action::Refresh>(action.value)) {
        co_await load(1, true);
    } else if (std::holds_alternative<Action::Retry>(action.value)) {
        if (const std::optional<ViewersList::FailedRequest> failed = viewers.failedRequest()) {
            co_await load(failed->page, failed->reset);
        } else {
            co_await load(1, true);
        }
    } else if (std::holds_alternative<Action::LoadNextPage>(action.value)) {
        if (canLoadMore()) {
            // canLoadMore was true, so metadata is present here.
            co_await load(viewers.metadata.get()->page + 1, false);
        }
    }
    co_return SideEffect::none();
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminAnalyticsEpisodeDetailViewModel, Vantrel::AdminAnalyticsEpisodeDetailAction>;
