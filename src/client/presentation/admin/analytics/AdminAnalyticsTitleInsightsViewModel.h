#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/presentation/admin/analytics/AdminAnalyticsListAction.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <optional>
#include <string_view>

namespace Vantrel {

/// A show's insights: its episodes and their figures.
struct AdminShowInsightsKind {
    static constexpr std::string_view typeName = "AdminAnalyticsShowDetailViewModel";
    static constexpr std::string_view failurePrefix = "Failed to load admin analytics show detail: ";
    using Page = AdminContentShowEpisodesPage;
    using Title = AdminContentShowListItem;
    static const std::optional<Title>& title(const Page& page) { return page.show; }
    static Architecture::Task<Page> fetch(const AdminUseCase& useCase, boost::uuids::uuid id, std::int64_t page,
                                          std::int64_t per)
    {
        return useCase.fetchAnalyticsContentShowEpisodes(id, page, per);
    }
};

/// A movie's insights: the people who watched it.
struct AdminMovieInsightsKind {
    static constexpr std::string_view typeName = "AdminAnalyticsMovieDetailViewModel";
    static constexpr std::string_view failurePrefix = "Failed to load admin analytics movie detail: ";
    using Page = AdminContentMovieViewerPage;
    using Title = AdminContentMovieListItem;
    static const std::optional<Title>& title(const Page& page) { return page.movie; }
    static Architecture::Task<Page> fetch(const AdminUseCase& useCase, boost::uuids::uuid id, std::int64_t page,
                                          std::int64_t per)
    {
        return useCase.fetchAnalyticsContentMovieDetail(id, page, per);
    }
};

/// The screen model of one title's viewing figures: the title's summary and aggregate
/// statistics, which every arrived page replaces (a page without them clears them), and the
/// paged list of its episodes or viewers, twenty a page. The use case and the logger are those
/// in force when the model is made; a page loader replaces the use case. Main thread only;
/// hold it through `std::shared_ptr`.
template <class Kind>
class AdminAnalyticsTitleInsightsViewModel final
    : public Architecture::ViewModel<AdminAnalyticsTitleInsightsViewModel<Kind>, AdminAnalyticsListAction<>> {
public:
    using Base = Architecture::ViewModel<AdminAnalyticsTitleInsightsViewModel<Kind>, AdminAnalyticsListAction<>>;
    using typename Base::SideEffect;
    using Page = typename Kind::Page;
    using Title = typename Kind::Title;
    using PageLoader = std::function<Architecture::Task<Page>(std::int64_t page, std::int64_t per)>;
    static constexpr std::string_view typeName = Kind::typeName;

    explicit AdminAnalyticsTitleInsightsViewModel(boost::uuids::uuid titleID, PageLoader pageLoader = {});

    /// The show or movie of the last arrived page.
    Architecture::Observable<std::optional<Title>> title;
    Architecture::Observable<std::optional<AdminContentAggregateStats>> stats;
    /// The episodes or viewers, with the paging state.
    AnalyticsPagedList<Page> list;

    const boost::uuids::uuid& titleID() const noexcept { return titleID_; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsListAction<> action) override;

private:
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    boost::uuids::uuid titleID_;
};

using AdminAnalyticsShowDetailViewModel = AdminAnalyticsTitleInsightsViewModel<AdminShowInsightsKind>;
using AdminAnalyticsMovieDetailViewModel = AdminAnalyticsTitleInsightsViewModel<AdminMovieInsightsKind>;

extern template class AdminAnalyticsTitleInsightsViewModel<AdminShowInsightsKind>;
extern template class AdminAnalyticsTitleInsightsViewModel<AdminMovieInsightsKind>;

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsTitleInsightsViewModel<Vantrel::AdminShowInsightsKind>, Vantrel::AdminAnalyticsListAction<>>;
extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsTitleInsightsViewModel<Vantrel::AdminMovieInsightsKind>, Vantrel::AdminAnalyticsListAction<>>;
