#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

struct AdminAnalyticsErrorsAction {
    struct LoadNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    struct SelectError {
        boost::uuids::uuid id;
        bool operator==(const SelectError&) const = default;
    };
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct RefreshSummary {
        bool operator==(const RefreshSummary&) const = default;
    };
    struct RefreshRecent {
        bool operator==(const RefreshRecent&) const = default;
    };
    struct RetryRecent {
        bool operator==(const RetryRecent&) const = default;
    };
    struct ClearSelectedError {
        bool operator==(const ClearSelectedError&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, SelectError, Load, Refresh, RefreshSummary, RefreshRecent, RetryRecent,
                 ClearSelectedError>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 8> caseNames{"loadNextPageIfNeeded", "selectError", "load",
                                                               "refresh", "refreshSummary", "refreshRecent",
                                                               "retryRecent", "clearSelectedError"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsErrorsAction loadNextPageIfNeeded(boost::uuids::uuid id) { return {LoadNextPageIfNeeded{id}}; }
    static AdminAnalyticsErrorsAction selectError(boost::uuids::uuid id) { return {SelectError{id}}; }
    static AdminAnalyticsErrorsAction load() { return {Load{}}; }
    static AdminAnalyticsErrorsAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsErrorsAction refreshSummary() { return {RefreshSummary{}}; }
    static AdminAnalyticsErrorsAction refreshRecent() { return {RefreshRecent{}}; }
    static AdminAnalyticsErrorsAction retryRecent() { return {RetryRecent{}}; }
    static AdminAnalyticsErrorsAction clearSelectedError() { return {ClearSelectedError{}}; }
    bool operator==(const AdminAnalyticsErrorsAction&) const = default;
};

/// The screen model of the Issues page: the summary of the client errors the server collected
/// and the paged list of the most recent ones, each page shown newest first (undated last) and
/// appended after the pages before it, plus the error the page marks as selected. The summary
/// and the list load, fail and retry independently. In the UI-test mode ("VANTREL2_UI_TEST_MODE"
/// exactly "1", read at every load) fixtures stand for both. The use case, the logger and the
/// clock are those in force when the model is made. Main thread only; hold it through
/// `std::shared_ptr`.
class AdminAnalyticsErrorsViewModel final
    : public Architecture::ViewModel<AdminAnalyticsErrorsViewModel, AdminAnalyticsErrorsAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsErrorsViewModel";
    using UUID = boost::uuids::uuid;
    using SummaryLoader = std::function<Architecture::Task<AdminErrorSummary>()>;
    using RecentPageLoader = std::function<Architecture::Task<AdminErrorEventsPage>(std::int64_t page, std::int64_t per)>;

    /// `environment` empty: the process environment.
    explicit AdminAnalyticsErrorsViewModel(SummaryLoader summaryLoader = {}, RecentPageLoader recentPageLoader = {},
                                           EnvironmentLookup environment = {});

    Architecture::Observable<std::optional<AdminErrorSummary>> summary;
    Architecture::Observable<bool> isLoadingSummary{false};
    Architecture::Observable<std::optional<std::string>> summaryErrorMessage;
    /// The recent errors (`items`; `isLoading` for a first page, `isLoadingMore`, `errorMessage`).
    AnalyticsPagedList<AdminErrorEventsPage> recent;
    Architecture::Observable<std::optional<UUID>> selectedErrorID;

    bool hasLoadedSummary() const noexcept { return hasLoadedSummary_; }

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsErrorsAction action) override;

    /// The identifier of the UI-test event.
    static UUID uiTestErrorID();

private:
    Architecture::Task<void> loadSummary(bool force);
    bool isUITestMode() const;

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    SummaryLoader summaryLoader_;
    EnvironmentLookup environment_;
    bool hasLoadedSummary_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsErrorsViewModel, Vantrel::AdminAnalyticsErrorsAction>;
