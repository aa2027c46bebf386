#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the people page asks of its screen model.
struct AdminAnalyticsUsersAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct LoadNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    struct UserDeleted {
        boost::uuids::uuid userID;
        bool operator==(const UserDeleted&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct SubmitSearch {
        bool operator==(const SubmitSearch&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, UserDeleted, Load, Refresh, SubmitSearch, Retry, Appear, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 8> caseNames{
        "loadNextPageIfNeeded", "userDeleted", "load", "refresh", "submitSearch", "retry", "appear", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsUsersAction loadNextPageIfNeeded(boost::uuids::uuid id) { return {LoadNextPageIfNeeded{id}}; }
    static AdminAnalyticsUsersAction userDeleted(boost::uuids::uuid id) { return {UserDeleted{id}}; }
    static AdminAnalyticsUsersAction load() { return {Load{}}; }
    static AdminAnalyticsUsersAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsUsersAction submitSearch() { return {SubmitSearch{}}; }
    static AdminAnalyticsUsersAction retry() { return {Retry{}}; }
    static AdminAnalyticsUsersAction appear() { return {Appear{}}; }
    static AdminAnalyticsUsersAction disappear() { return {Disappear{}}; }

    bool operator==(const AdminAnalyticsUsersAction&) const = default;
};

/// The screen model of the admin console's people list: every account with its usage figures,
/// 20 a page, searchable by free text.
///
/// Paging is the analytics lists' rule (`AnalyticsPagedList`) with these departures: a failure
/// remembers only its page, and the retry reloads page 1 unless a later page failed; each applied
/// search starts a new generation, so whatever an older search still answers is dropped. A
/// search applies the trimmed `queryInput`; the text already applied reloads nothing, a blank
/// one lists everybody. `userDeleted` removes a person at once and rewrites the paging figures
/// (the model does not observe the deletion notice itself). In the UI-test mode the list holds
/// one fixture person whatever the search.
///
/// The use case, logger and clock are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`.
class AdminAnalyticsUsersViewModel final
    : public Architecture::ViewModel<AdminAnalyticsUsersViewModel, AdminAnalyticsUsersAction> {
public:
    using List = AnalyticsPagedList<AdminUserListPage>;
    static constexpr std::string_view typeName = "AdminAnalyticsUsersViewModel";
    /// Replaces the use case when given: (page, per, query).
    using PageLoader = std::function<Architecture::Task<AdminUserListPage>(std::int64_t page, std::int64_t per,
                                                                           std::optional<std::string> query)>;

private:
    // First, so the list can be made with them.
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    PageLoader pageLoader_;
    EnvironmentLookup environment_;

public:
    explicit AdminAnalyticsUsersViewModel(PageLoader pageLoader = {}, EnvironmentLookup environment = processEnvironment());

    /// The search text as typed.
    Architecture::Observable<std::string> queryInput{std::string()};
    /// The trimmed search text of the list shown.
    Architecture::Observable<std::string> appliedQuery{std::string()};

    /// The people, their paging and their loading state.
    List list;
    Architecture::Observable<std::vector<AdminUserListItem>>& users = list.items;
    Architecture::Observable<std::optional<AdminAnalyticsPageMetadata>>& metadata = list.metadata;
    Architecture::Observable<bool>& isLoading = list.isLoading;
    Architecture::Observable<bool>& isRefreshing = list.isRefreshing;
    Architecture::Observable<bool>& isLoadingMore = list.isLoadingMore;
    Architecture::Observable<std::optional<std::string>>& errorMessage = list.errorMessage;

    /// A page arrived, more exist and no request runs.
    bool canLoadMore() const noexcept
    {
        return list.hasLoadedOnce() && list.hasMorePages() && !list.isRequestInFlight();
    }

    static AnalyticsPagedListRules rules();

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsUsersAction action) override;

private:
    Architecture::Task<AdminUserListPage> fetchPage(std::int64_t page, std::int64_t per);
    Architecture::Task<std::vector<AdminUserListItem>> fixtureUsers();
    Architecture::Task<void> submitSearch();
    void removeUser(const boost::uuids::uuid& userID);

};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsUsersViewModel, Vantrel::AdminAnalyticsUsersAction>;
