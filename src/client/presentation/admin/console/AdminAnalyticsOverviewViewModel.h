#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminActivity.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the usage overview page asks of its screen model.
struct AdminAnalyticsOverviewAction {
    /// First appearance: loads unless a load has succeeded.
    struct Load {
        bool operator==(const Load&) const = default;
    };
    /// Loads again, whatever the state.
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<Load, Refresh> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 2> caseNames{"load", "refresh"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsOverviewAction load() { return {Load{}}; }
    static AdminAnalyticsOverviewAction refresh() { return {Refresh{}}; }

    bool operator==(const AdminAnalyticsOverviewAction&) const = default;
};

/// The screen model of the console's usage overview: the server-wide counters, fetched in one
/// request. `load` sends nothing once a load has succeeded; after a failure, and for `refresh`,
/// it always sends. A failure keeps the counters of the last success beside the error text (a
/// cancellation is shown like any other failure). With "VANTREL2_UI_TEST_MODE" exactly "1"
/// (read at every load) it serves a built-in overview instead.
///
/// Its admin use case, logger and clock are read once, from the dependency values in force when
/// it is made (the console's). Main thread only; hold it through `std::shared_ptr`.
class AdminAnalyticsOverviewViewModel final
    : public Architecture::ViewModel<AdminAnalyticsOverviewViewModel, AdminAnalyticsOverviewAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsOverviewViewModel";

    explicit AdminAnalyticsOverviewViewModel(EnvironmentLookup environment = processEnvironment());

    Architecture::Observable<std::optional<AdminAnalyticsOverview>> overview;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;

    bool hasLoadedOnce() const noexcept { return hasLoadedOnce_; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsOverviewAction action) override;

private:
    Architecture::Task<void> load(bool force);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    EnvironmentLookup environment_;
    bool hasLoadedOnce_ = false;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::AdminAnalyticsOverviewAction> {
    std::size_t operator()(const Vantrel::AdminAnalyticsOverviewAction& action) const noexcept
    {
        return action.value.index();
    }
};

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsOverviewViewModel, Vantrel::AdminAnalyticsOverviewAction>;
