/*
 * Publishes one title's figures and a paged list, for whichever `Kind` supplies the page type, the
 * fetch and the title. Actions go to `list`, which requests pages through the callback given here,
 * and each applied page then updates `title` and `stats`.
 */
#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"

#include <string>
#include <utility>

namespace Vantrel {

// `list` is built before `adminUseCase_` and `titleID_`, which are declared after it, so its
// callbacks may read them only once construction is over.
template <class Kind>
AdminAnalyticsTitleInsightsViewModel<Kind>::AdminAnalyticsTitleInsightsViewModel(boost::uuids::uuid titleID,
                                                                                  PageLoader pageLoader)
    : list(AnalyticsPagedListRules{.failurePrefix = std::string(Kind::failurePrefix)},
           Architecture::DependencySnapshot<Architecture::LoggerKey>()(),
           [this, pageLoader = std::move(pageLoader)](std::int64_t page, std::int64_t per) {
               return pageLoader ? pageLoader(page, per) : Kind::fetch(adminUseCase_(), titleID_, page, per);
           },
           std::nullopt,
           {.pageApplied =
                [this](const Page& page) {
                    title.set(Kind::title(page));
                    stats.set(page.stats);
                }}),
      titleID_(titleID)
{
}

template <class Kind>
Architecture::Task<typename AdminAnalyticsTitleInsightsViewModel<Kind>::SideEffect>
AdminAnalyticsTitleInsightsViewModel<Kind>::handleAction(AdminAnalyticsListAction<> action)
{
    co_await runAdminAnalyticsListAction(action, list);
    co_return SideEffect::none();
}

// The member definitions are not in the header, so a new `Kind` needs an instantiation here and
// its `extern` twin there.
template class AdminAnalyticsTitleInsightsViewModel<AdminShowInsightsKind>;
template class AdminAnalyticsTitleInsightsViewModel<AdminMovieInsightsKind>;

} // namespace Vantrel

// These stand outside `Vantrel` because a template can be explicitly instantiated only in a
// namespace that encloses it.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsTitleInsightsViewModel<Vantrel::AdminShowInsightsKind>, Vantrel::AdminAnalyticsListAction<>>;
template class Architecture::ViewModel<Vantrel::AdminAnalyticsTitleInsightsViewModel<Vantrel::AdminMovieInsightsKind>, Vantrel::AdminAnalyticsListAction<>>;
