#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "client/presentation/admin/analytics/AdminAnalyticsListAction.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct AdminSessionHistoryNames {
    static constexpr std::array<std::string_view, 6> caseNames{"loadNextPage", "load", "appear", "disappear",
                                                               "refresh", "retryFailedRequest"};
};
using AdminAnalyticsUserSessionsAction = AdminAnalyticsListAction<AdminSessionHistoryNames>;

/// The screen model of the access-session history: one person's sign-in sessions, or every
/// person's, twenty a page. A refresh keeps the rows and metadata shown until page 1 arrives; a
/// further page keeps an error text shown until it succeeds. In the UI-test mode
/// ("VANTREL2_UI_TEST_MODE" exactly "1", read at every load) two fixed sessions stand for the
/// server, their times relative to the clock's now. The use case, the logger and the clock are
/// those in force when the model is made. Main thread only; hold it through `std::shared_ptr`.
class AdminAnalyticsUserSessionsViewModel final
    : public Architecture::ViewModel<AdminAnalyticsUserSessionsViewModel, AdminAnalyticsUserSessionsAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsUserSessionsViewModel";
    using UUID = boost::uuids::uuid;
    using PageLoader = std::function<Architecture::Task<AdminUserSessionActivityPage>(std::int64_t page, std::int64_t per)>;

    /// `environment` empty: the process environment.
    explicit AdminAnalyticsUserSessionsViewModel(std::optional<UUID> userID = std::nullopt, PageLoader pageLoader = {},
                                                 EnvironmentLookup environment = {});

    /// The sessions, with the paging state.
    AnalyticsPagedList<AdminUserSessionActivityPage> list;

    const std::optional<UUID>& userID() const noexcept { return userID_; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsUserSessionsAction action) override;

    /// The duration text of the session pages (see `AdminSessionDurationText`).
    static std::string formattedDuration(std::int64_t seconds);
    /// The two UI-test sessions at `now`.
    static std::vector<AdminUserSessionActivity> uiTestSessions(VantrelNetwork::Date now);

private:
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    std::optional<UUID> userID_;
    EnvironmentLookup environment_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserSessionsViewModel, Vantrel::AdminAnalyticsUserSessionsAction>;
