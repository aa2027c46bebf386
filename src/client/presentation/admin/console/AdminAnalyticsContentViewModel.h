#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminContentInsights.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// Audience order of the catalog insights rows: viewer count, highest first (absent counts as
/// 0); then last played, most recent first (absent last). A strict weak order; ties keep their
/// order under a stable sort.
template <class Row>
bool ranksBeforeInAudience(const Row& left, const Row& right)
{
    const std::int64_t leftCount = left.viewerCount.value_or(0);
    const std::int64_t rightCount = right.viewerCount.value_or(0);
    if (leftCount != rightCount) {
        return leftCount > rightCount;
    }
    if (left.lastPlayedAt.has_value() != right.lastPlayedAt.has_value()) {
        return left.lastPlayedAt.has_value();
    }
    return left.lastPlayedAt && *left.lastPlayedAt > *right.lastPlayedAt;
}

/// A catalog insights page's rows are put in audience order as they arrive, before the
/// identities already listed are dropped.
template <class Page>
struct AdminCatalogInsightsTraits : AnalyticsPageTraits<Page> {
    using Item = typename AnalyticsPageTraits<Page>::Item;
    static std::vector<Item> takeItems(Page& page)
    {
        std::vector<Item> rows = std::move(page.items);
        std::ranges::stable_sort(rows, ranksBeforeInAudience<Item>);
        return rows;
    }
};

template <class Page>
using AdminCatalogInsightsList = AnalyticsPagedList<Page, AdminCatalogInsightsTraits<Page>>;

/// What the catalog insights page asks of its screen model.
struct AdminAnalyticsContentAction {
    struct LoadMoviesNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadMoviesNextPageIfNeeded&) const = default;
    };
    struct LoadShowsNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadShowsNextPageIfNeeded&) const = default;
    };
#define VANTREL_CATALOG_ACTION_CASE(Name)                                                                              \
    struct Name {                                                                                                      \
        bool operator==(const Name&) const = default;                                                                  \
    };
    VANTREL_CATALOG_ACTION_CASE(Load)
    VANTREL_CATALOG_ACTION_CASE(Refresh)
    VANTREL_CATALOG_ACTION_CASE(RefreshMovies)
    VANTREL_CATALOG_ACTION_CASE(RefreshShows)
    VANTREL_CATALOG_ACTION_CASE(RetryMovies)
    VANTREL_CATALOG_ACTION_CASE(RetryShows)
#undef VANTREL_CATALOG_ACTION_CASE
    std::variant<LoadMoviesNextPageIfNeeded, LoadShowsNextPageIfNeeded, Load, Refresh, RefreshMovies, RefreshShows,
                 RetryMovies, RetryShows>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 8> caseNames{
        "loadMoviesNextPageIfNeeded", "loadShowsNextPageIfNeeded", "load",       "refresh",
        "refreshMovies",              "refreshShows",              "retryMovies", "retryShows"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsContentAction loadMoviesNextPageIfNeeded(boost::uuids::uuid id) { return {LoadMoviesNextPageIfNeeded{id}}; }
    static AdminAnalyticsContentAction loadShowsNextPageIfNeeded(boost::uuids::uuid id) { return {LoadShowsNextPageIfNeeded{id}}; }
    static AdminAnalyticsContentAction load() { return {Load{}}; }
    static AdminAnalyticsContentAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsContentAction refreshMovies() { return {RefreshMovies{}}; }
    static AdminAnalyticsContentAction refreshShows() { return {RefreshShows{}}; }
    static AdminAnalyticsContentAction retryMovies() { return {RetryMovies{}}; }
    static AdminAnalyticsContentAction retryShows() { return {RetryShows{}}; }

    bool operator==(const AdminAnalyticsContentAction&) const = default;
};

/// The screen model of the console's catalog insights: two independent paged lists of viewing
/// figures, movies and shows, each in audience order without repeated rows. Each list has its
/// own loading, loading-more and error state, page counter, more-pages flag, in-flight guard (a
/// load of a list while that list awaits a page is dropped) and last failed request for its
/// retry. `load` loads each list's first page until it has loaded once; `refresh` reloads
/// movies, then shows. A cancellation is shown like any other failure. With
/// "VANTREL2_UI_TEST_MODE" exactly "1" (read at every load) each list serves one built-in row.
///
/// A page is merged in time proportional to the page when it arrives in audience order (the
/// usual case: the server pages by audience): its rows are sorted, appended, and the list is
/// merged stably only when the first new row outranks the last one listed.
///
/// Its admin use case, logger and clock are read once, from the dependency values in force when
/// it is made. Main thread only; hold it through `std::shared_ptr`.
class AdminAnalyticsContentViewModel final
    : public Architecture::ViewModel<AdminAnalyticsContentViewModel, AdminAnalyticsContentAction> {
    // Before the lists, which take the logger as they are made.
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    EnvironmentLookup environment_;

public:
    static constexpr std::string_view typeName = "AdminAnalyticsContentViewModel";
    using MoviesList = AdminCatalogInsightsList<AdminContentMovieListPage>;
    using ShowsList = AdminCatalogInsightsList<AdminContentShowListPage>;
    /// Replaces the use case as the source of (page, per).
    using MoviesLoader = std::function<Architecture::Task<AdminContentMovieListPage>(std::int64_t, std::int64_t)>;
    using ShowsLoader = std::function<Architecture::Task<AdminContentShowListPage>(std::int64_t, std::int64_t)>;

    static constexpr std::string_view uiTestMovieID = "00000000-0000-0000-0000-00000000A002";
    static constexpr std::string_view uiTestShowID = "00000000-0000-0000-0000-00000000A003";

    explicit AdminAnalyticsContentViewModel(MoviesLoader moviesLoader = {}, ShowsLoader showsLoader = {},
                                            EnvironmentLookup environment = processEnvironment());

    /// `items`, `metadata`, `isLoading`, `isLoadingMore` and `errorMessage` of each list are what
    /// the page reads.
    MoviesList movies;
    ShowsList shows;

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsContentAction action) override;

private:
    template <class List>
    static void restoreAudienceOrder(List& list, std::optional<std::size_t>& appendedFrom);

    /// Where the rows of the page being merged begin, while the list tells of an append.
    std::optional<std::size_t> moviesAppendedFrom_;
    std::optional<std::size_t> showsAppendedFrom_;
    Architecture::Subscription moviesAppends_;
    Architecture::Subscription showsAppends_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AdminAnalyticsContentAction> {
    std::size_t operator()(const Vantrel::AdminAnalyticsContentAction& action) const noexcept
    {
        return action.value.index();
    }
};

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsContentViewModel, Vantrel::AdminAnalyticsContentAction>;
