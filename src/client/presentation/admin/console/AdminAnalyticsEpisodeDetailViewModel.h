#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace Vantrel {

/// An episode's viewers are people: a viewer is identified by its `userID`, else its `id`.
struct AdminEpisodeViewerTraits : AnalyticsPageTraits<AdminContentEpisodeViewerPage> {
    static std::optional<Key> key(const AdminContentViewerItem& viewer) { return viewer.userID.value_or(viewer.id); }
};

/// What the episode insights page asks of its screen model.
struct AdminAnalyticsEpisodeDetailAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    struct LoadNextPage {
        bool operator==(const LoadNextPage&) const = default;
    };
    std::variant<Load, Appear, Disappear, Refresh, Retry, LoadNextPage> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"load",    "appear", "disappear",
                                                               "refresh", "retry",  "loadNextPage"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsEpisodeDetailAction load() { return {Load{}}; }
    static AdminAnalyticsEpisodeDetailAction appear() { return {Appear{}}; }
    static AdminAnalyticsEpisodeDetailAction disappear() { return {Disappear{}}; }
    static AdminAnalyticsEpisodeDetailAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsEpisodeDetailAction retry() { return {Retry{}}; }
    static AdminAnalyticsEpisodeDetailAction loadNextPage() { return {LoadNextPage{}}; }

    bool operator==(const AdminAnalyticsEpisodeDetailAction&) const = default;
};

/// The screen model of one episode's insights page: the episode's list row as the show's
/// episode list delivered it, and the people who watched it, 20 a page, each person once. Every
/// answer must be for the episode and the page asked for, or nothing of it is applied and the
/// failure is shown ("Validation error: The server returned a different episode." / "… page.").
/// A model whose row has no `episodeID` sends nothing and shows "Episode identity is
/// unavailable.". One request at a time: a load during one is dropped.
///
/// More viewers exist while the last page is below the page count; without a page count, while
/// fewer viewers are listed than the total, and until a next page brings no viewers at all
/// (when the total counts people twice, the listed viewers never reach it; the next first page
/// starts over).
///
/// Its admin use case and logger are read once, from the dependency values in force when it is
/// made. Main thread only; hold it through `std::shared_ptr`.
class AdminAnalyticsEpisodeDetailViewModel final
    : public Architecture::ViewModel<AdminAnalyticsEpisodeDetailViewModel, AdminAnalyticsEpisodeDetailAction> {
    // Before the list, which takes the logger as it is made.
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;

public:
    static constexpr std::string_view typeName = "AdminAnalyticsEpisodeDetailViewModel";
    using ViewersList = AnalyticsPagedList<AdminContentEpisodeViewerPage, AdminEpisodeViewerTraits>;
    /// Replaces the use case as the source of (page, per).
    using PageLoader = std::function<Architecture::Task<AdminContentEpisodeViewerPage>(std::int64_t, std::int64_t)>;

    explicit AdminAnalyticsEpisodeDetailViewModel(AdminContentEpisodeListItem episode, PageLoader pageLoader = {});

    /// The identity every request asks for and every answer must carry.
    const std::optional<boost::uuids::uuid> episodeID;
    /// Replaced by the answer's episode on every page applied.
    Architecture::Observable<AdminContentEpisodeListItem> episode;
    /// `items` (the viewers), `metadata`, `isLoading` (a first page), `isLoadingMore` and
    /// `errorMessage` are what the page reads.
    ViewersList viewers;
    /// True from the first page applied on.
    Architecture::Observable<bool> hasLoaded{false};

    bool canLoadMore() const;

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsEpisodeDetailAction action) override;

private:
    Architecture::Task<void> load(std::int64_t page, bool reset);
    Architecture::Task<AdminContentEpisodeViewerPage> fetchChecked(std::int64_t page, std::int64_t per);

    PageLoader pageLoader_;
    /// Without a page count, a page that brought no viewers ends paging until a first page
    /// brings some.
    bool emptyPageEndedPaging_ = false;
    bool pageApplied_ = false;
    std::size_t receivedViewerCount_ = 0;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AdminAnalyticsEpisodeDetailAction> {
    std::size_t operator()(const Vantrel::AdminAnalyticsEpisodeDetailAction& action) const noexcept
    {
        return action.value.index();
    }
};

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsEpisodeDetailViewModel, Vantrel::AdminAnalyticsEpisodeDetailAction>;
