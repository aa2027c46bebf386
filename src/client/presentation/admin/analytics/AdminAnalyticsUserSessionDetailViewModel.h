#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "client/presentation/admin/shared/AnalyticsPagedList.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// A session detail as a page of its timeline.
struct AdminSessionTimelinePageTraits {
    using Item = AdminUserSessionTimelineEvent;
    using Metadata = AdminAnalyticsPageMetadata;
    using Key = boost::uuids::uuid;

    static std::vector<Item> takeItems(AdminUserSessionDetail& page) { return std::move(page.timeline.items); }
    static Metadata metadata(const AdminUserSessionDetail& page) { return page.timeline.metadata; }
    static AnalyticsPageNumbers numbers(const Metadata& metadata)
    {
        return {metadata.page, metadata.per, metadata.total, metadata.pageCount};
    }
    static std::optional<Key> key(const Item& item) { return item.id; }
    static Metadata fixtureMetadata(std::int64_t per, std::int64_t total) { return Metadata(1, per, total, 1, std::nullopt); }
};

struct AdminAnalyticsUserSessionDetailAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct LoadNextPage {
        bool operator==(const LoadNextPage&) const = default;
    };
    struct RetryFailedPage {
        bool operator==(const RetryFailedPage&) const = default;
    };
    std::variant<Load, Appear, Disappear, Refresh, LoadNextPage, RetryFailedPage> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"load",    "appear",       "disappear",
                                                               "refresh", "loadNextPage", "retryFailedPage"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAnalyticsUserSessionDetailAction load() { return {Load{}}; }
    static AdminAnalyticsUserSessionDetailAction appear() { return {Appear{}}; }
    static AdminAnalyticsUserSessionDetailAction disappear() { return {Disappear{}}; }
    static AdminAnalyticsUserSessionDetailAction refresh() { return {Refresh{}}; }
    static AdminAnalyticsUserSessionDetailAction loadNextPage() { return {LoadNextPage{}}; }
    static AdminAnalyticsUserSessionDetailAction retryFailedPage() { return {RetryFailedPage{}}; }
    bool operator==(const AdminAnalyticsUserSessionDetailAction&) const = default;
};

/// The screen model of one sign-in session: the session row, its app runs (latest opened
/// first), its counters and its telemetry timeline (most recent first), which pages in twenty
/// events at a time through "Load more" only. The first page's list snapshot is sent back with
/// every further page, so the server pages one fixed view while new events arrive; a refresh
/// sends none and takes the new one. A shown error blocks further pages. In the UI-test mode
/// ("VANTREL2_UI_TEST_MODE" exactly "1", read at every load) one fixed session stands for the
/// server. The use case and the logger are those in force when the model is made. Main thread
/// only; hold it through `std::shared_ptr`.
class AdminAnalyticsUserSessionDetailViewModel final
    : public Architecture::ViewModel<AdminAnalyticsUserSessionDetailViewModel, AdminAnalyticsUserSessionDetailAction> {
public:
    static constexpr std::string_view typeName = "AdminAnalyticsUserSessionDetailViewModel";
    using UUID = boost::uuids::uuid;
    using PageLoader = std::function<Architecture::Task<AdminUserSessionDetail>(
        UUID sessionID, std::int64_t page, std::int64_t per, std::optional<double> snapshot)>;
    using TimelineList = AnalyticsPagedList<AdminUserSessionDetail, AdminSessionTimelinePageTraits>;

    /// `environment` empty: the process environment.
    explicit AdminAnalyticsUserSessionDetailViewModel(UUID sessionID, PageLoader pageLoader = {},
                                                      EnvironmentLookup environment = {});

    Architecture::Observable<std::optional<AdminUserSessionActivity>> session;
    Architecture::Observable<std::vector<AdminClientAppSessionSummary>> appSessions;
    Architecture::Observable<std::optional<AdminUserSessionSummary>> summary;
    /// The timeline events (`items`), with the paging state; `metadata` describes the pages.
    TimelineList timeline;

    const UUID& sessionID() const noexcept { return sessionID_; }
    const std::optional<double>& timelineSnapshot() const noexcept { return timelineSnapshot_; }
    /// A page has arrived, more exist, none loads and no error is shown.
    bool canLoadMoreTimelineEvents() const;

    Architecture::Task<SideEffect> handleAction(AdminAnalyticsUserSessionDetailAction action) override;

    /// The UI-test session of `sessionID`, as one whole answer.
    static AdminUserSessionDetail uiTestDetail(UUID sessionID);

private:
    Architecture::Task<void> load(std::int64_t page, bool reset, bool showRefreshIndicator);
    void applyDetail(const AdminUserSessionDetail& detail);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    UUID sessionID_;
    EnvironmentLookup environment_;
    std::optional<double> timelineSnapshot_;
    /// Whether the load being entered, then the request in flight, is a first page.
    bool enteringReset_ = false;
    bool inFlightReset_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserSessionDetailViewModel, Vantrel::AdminAnalyticsUserSessionDetailAction>;
