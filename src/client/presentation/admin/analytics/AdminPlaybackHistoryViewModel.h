#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace Vantrel {

struct AdminPlaybackHistoryAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct LoadMore {
        bool operator==(const LoadMore&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    std::variant<Load, Appear, Disappear, Refresh, LoadMore, Retry> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"load", "appear", "disappear", "refresh", "loadMore",
                                                               "retry"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminPlaybackHistoryAction load() { return {Load{}}; }
    static AdminPlaybackHistoryAction appear() { return {Appear{}}; }
    static AdminPlaybackHistoryAction disappear() { return {Disappear{}}; }
    static AdminPlaybackHistoryAction refresh() { return {Refresh{}}; }
    static AdminPlaybackHistoryAction loadMore() { return {LoadMore{}}; }
    static AdminPlaybackHistoryAction retry() { return {Retry{}}; }
    bool operator==(const AdminPlaybackHistoryAction&) const = default;
};

/// The screen model of the playback history: the playback attempts the server recorded, in
/// its order, optionally for one person, one sign-in session and one app run, twenty a page
/// through "Load more". One flag, `isLoading`, covers every page; an attempt that arrives again
/// replaces the listed one in place; the first page's list snapshot is sent back with later
/// pages. Every failure shows one fixed text and is not logged here (the use case logs its own
/// lines). The use case is the one in force when the model is made. Main thread only; hold it
/// through `std::shared_ptr`.
class AdminPlaybackHistoryViewModel final
    : public Architecture::ViewModel<AdminPlaybackHistoryViewModel, AdminPlaybackHistoryAction> {
public:
    static constexpr std::string_view typeName = "AdminPlaybackHistoryViewModel";
    using UUID = boost::uuids::uuid;
    using PageLoader = std::function<Architecture::Task<AdminPlaybackHistoryPage>(std::int64_t page, std::int64_t per,
                                                                                  std::optional<double> snapshot)>;
    using PlaybackList = AnalyticsPagedList<AdminPlaybackHistoryPage>;

    AdminPlaybackHistoryViewModel(std::optional<UUID> userID, std::optional<UUID> sessionID,
                                  std::optional<UUID> appSessionID, PageLoader pageLoader = {});

    /// The attempts (`items`), `metadata`, `isLoading` and `errorMessage`.
    PlaybackList list;
    /// More pages exist after a page has arrived.
    Architecture::Observable<bool> hasMore{false};

    const std::optional<UUID>& userID() const noexcept { return userID_; }
    const std::optional<UUID>& sessionID() const noexcept { return sessionID_; }
    const std::optional<UUID>& appSessionID() const noexcept { return appSessionID_; }
    const std::optional<double>& snapshot() const noexcept { return snapshot_; }

    Architecture::Task<SideEffect> handleAction(AdminPlaybackHistoryAction action) override;

private:
    Architecture::Task<void> load(std::int64_t page, bool reset);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    std::optional<UUID> userID_;
    std::optional<UUID> sessionID_;
    std::optional<UUID> appSessionID_;
    std::optional<double> snapshot_;
    bool enteringReset_ = false;
    bool inFlightReset_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminPlaybackHistoryViewModel, Vantrel::AdminPlaybackHistoryAction>;
