#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/analytics/AdminActivity.h"

#include <boost/functional/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace Vantrel {

/// The entry types the activity page offers; `all` stands for the empty selection.
enum class AdminActivityFeedFilter { all, movies, episodes, liveTV, downloads, errors };

namespace AdminActivityFeedFilters {
inline constexpr std::array<AdminActivityFeedFilter, 6> allCases{
    AdminActivityFeedFilter::all,    AdminActivityFeedFilter::movies,    AdminActivityFeedFilter::episodes,
    AdminActivityFeedFilter::liveTV, AdminActivityFeedFilter::downloads, AdminActivityFeedFilter::errors};
/// "all", "movies", "episodes", "liveTV", "downloads", "errors".
std::string_view id(AdminActivityFeedFilter filter);
/// The English title looked up as the key ("All", "Movies", "Episodes", "Live TV", …).
std::string title(AdminActivityFeedFilter filter);
/// What the filter asks the server for; none for `all`.
std::optional<AdminAnalyticsActivityFilter> apiFilter(AdminActivityFeedFilter filter);
} // namespace AdminActivityFeedFilters

/// The feed's entries: newest first (undated last), no two with one id. An arrived page is
/// sorted stably and merged into the sorted list, the listed entries first among equal times; a
/// page not newer than the last listed entry (pages arrive newest first) is appended, which
/// costs the page, not the list. The listed ids are kept in a set across pages. Main thread
/// only, like the observable it fills.
class AdminActivityFeedEntries {
public:
    explicit AdminActivityFeedEntries(Architecture::Observable<std::vector<AdminActivityItem>>& items) : items_(items) {}
    AdminActivityFeedEntries(const AdminActivityFeedEntries&) = delete;
    AdminActivityFeedEntries& operator=(const AdminActivityFeedEntries&) = delete;

    /// `reset`: the page replaces the entries; else it joins them. Repeats, within the page or of
    /// listed entries, are dropped (the first stays).
    void apply(std::vector<AdminActivityItem> page, bool reset);
    void clear();

private:
    Architecture::Observable<std::vector<AdminActivityItem>>& items_;
    std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> ids_;
};

struct AdminAnalyticsActivityAction {
    using Filter = AdminActivityFeedFilter;
    struct SetFilter {
        Filter filter;
        bool operator==(const SetFilter&) const = default;
    };
    struct SetFilters {
        std::set<Filter> filters;
        bool operator==(const SetFilters&) const = default;
    };
    struct LoadNextPage {
        std::int64_t page;
        bool operator==(const LoadNextPage&) const = default;
    };
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<SetFilter, SetFilters, LoadNextPage, Load, Refresh> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"setFilter", "setFilters", "loadNextPage", "load",
                                                               "refresh"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsActivityAction setFilter(Filter filter) { return {SetFilter{filter}}; }
    static AdminAnalyticsActivityAction setFilters(std::set<Filter> filters) { return {SetFilters{std::move(filters)}}; }
    static AdminAnalyticsActivityAction loadNextPage(std::int64_t page) { return {LoadNextPage{page}}; }
    static AdminAnalyticsActivityAction load() { return {Load{}}; }
    static AdminAnalyticsActivityAction refresh() { return {Refresh{}}; }
    bool operator==(const AdminAnalyticsActivityAction&) const = default;
};

/// The screen model of the activity feed: what people did and the errors the server collected,
/// newest first, a hundred entries a page, narrowed by type filters, with the server's error
/// groups of the last applied page.
///
/// One page request runs at a time. Every first-page load (a filter change, `refresh`, the first
/// `load`) opens a new request generation, and only an answer of the current generation changes
/// the feed; a first-page load asked for while a request runs becomes one pending reload,
/// started when that request ends. The pending reload belongs to the model: retiring the model
/// (`shutdownActionRuntime`) cancels it, and a retired model sends no further request.
///
/// The use case and the logger are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`.
class AdminAnalyticsActivityViewModel final
    : public Architecture::ViewModel<AdminAnalyticsActivityViewModel, AdminAnalyticsActivityAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsActivityViewModel";
    using Filter = AdminActivityFeedFilter;
    /// The page size, and the last-resort test for more pages.
    static constexpr std::int64_t per = 100;

    AdminAnalyticsActivityViewModel();

    /// Newest first (undated entries last), no two with one id.
    Architecture::Observable<std::vector<AdminActivityItem>> items;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isLoadingMore{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    /// Empty means every type; never holds `all`.
    Architecture::Observable<std::set<Filter>> selectedFilters;
    Architecture::Observable<std::optional<AdminAnalyticsPageMetadata>> metadata;
    Architecture::Observable<std::vector<AdminActivityErrorGroup>> errorGroups;
    /// The page a "Load more" press asks for: the last applied page plus 1, while more exist, no
    /// request runs and no error is shown; none otherwise (and when that number cannot be formed).
    Architecture::Observable<std::optional<std::int64_t>> nextPageToLoad;

    bool hasLoadedOnce() const noexcept { return hasLoadedOnce_; }
    std::int64_t activityPage() const noexcept { return activityPage_; }
    bool hasMoreActivity() const noexcept { return hasMoreActivity_; }
    std::uint64_t activityRequestGeneration() const noexcept { return generation_; }
    /// Only for tests of the generation's wrap-around.
    void setActivityRequestGenerationForTesting(std::uint64_t generation) noexcept { generation_ = generation; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsActivityAction action) override;

    /// Whether more pages exist after a page with `metadata`, `newItemsCount` entries as
    /// received, and `totalLoaded` entries listed after it.
    static bool computeHasMore(const AdminAnalyticsPageMetadata& metadata, std::int64_t newItemsCount,
                               std::int64_t totalLoaded);

private:
    Architecture::Task<void> applyFilters(std::set<Filter> selection);
    Architecture::Task<void> loadFirstPage(bool force, bool discardingCurrentItems);
    Architecture::Task<void> loadActivity(std::int64_t page, bool reset, bool force, std::uint64_t generation);
    void applyPage(AdminActivityFeed feed, bool reset);
    void clearActivityFeed();
    void updateNextPageToLoad();
    void startPendingReload(bool discards);
    static Architecture::Task<void> runPendingReload(std::weak_ptr<Architecture::ViewModelObject> owner, bool discards,
                                                     std::uint64_t token);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    bool hasLoadedOnce_ = false;
    std::int64_t activityPage_ = 0;
    bool hasMoreActivity_ = true;
    bool isActivityRequestInFlight_ = false;
    std::set<std::int64_t> inFlightActivityPages_;
    std::uint64_t generation_ = 0;
    bool pendingFirstPageReload_ = false;
    bool pendingReloadDiscardsItems_ = false;
    AdminActivityFeedEntries entries_{items};
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsActivityViewModel, Vantrel::AdminAnalyticsActivityAction>;
