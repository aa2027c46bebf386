#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/presentation/admin/analytics/AdminAnalyticsModelSupport.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

struct AdminAnalyticsErrorDetailAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    std::variant<Load, Appear, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 3> caseNames{"load", "appear", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsErrorDetailAction load() { return {Load{}}; }
    static AdminAnalyticsErrorDetailAction appear() { return {Appear{}}; }
    static AdminAnalyticsErrorDetailAction disappear() { return {Disappear{}}; }
    bool operator==(const AdminAnalyticsErrorDetailAction&) const = default;
};

/// The screen model of one reported client error: its detail, fetched again by every `load`
/// that does not meet a running one. A failed reload keeps the detail shown beside the error
/// text. The use case and the logger are those in force when the model is made. Main thread
/// only; hold it through `std::shared_ptr`.
class AdminAnalyticsErrorDetailViewModel final
    : public Architecture::ViewModel<AdminAnalyticsErrorDetailViewModel, AdminAnalyticsErrorDetailAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsErrorDetailViewModel";
    using UUID = boost::uuids::uuid;
    using DetailLoader = std::function<Architecture::Task<AdminErrorDetail>(UUID errorID)>;

    explicit AdminAnalyticsErrorDetailViewModel(UUID errorID, DetailLoader detailLoader = {});

    /// The last detail that loaded; every assignment notifies.
    Architecture::Observable<std::optional<AdminAnalyticsModelSupport::EveryAssignment<AdminErrorDetail>>> detail;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const UUID& errorID() const noexcept { return errorID_; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsErrorDetailAction action) override;

private:
    Architecture::Task<void> load();

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    UUID errorID_;
    DetailLoader detailLoader_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsErrorDetailViewModel, Vantrel::AdminAnalyticsErrorDetailAction>;
