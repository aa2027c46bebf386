#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/AdaptivePollingSchedule.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the console's requests pages ask of the request administration.
struct AdminRequestsAction {
    /// A row has come on screen.
    struct LoadNextPageIfNeeded {
        std::string currentItemID;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    /// Single-choice filters.
    struct ApplyFilters {
        std::string query;
        std::optional<MediaRequestStatus> status;
        std::optional<MediaRequestMediaType> mediaType;
        bool operator==(const ApplyFilters&) const = default;
    };
    /// Multiple-choice filters; `unknown` among the statuses is left out.
    struct ApplyFilterSelections {
        std::string query;
        std::set<MediaRequestStatus> statuses;
        std::set<MediaRequestMediaType> mediaTypes;
        bool operator==(const ApplyFilterSelections&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    using Disappear = Architecture::LifecycleDisappear;
    struct RetryPage {
        bool operator==(const RetryPage&) const = default;
    };
    struct RefreshVisible {
        bool operator==(const RefreshVisible&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, ApplyFilters, ApplyFilterSelections, Load, Appear, Refresh, Disappear,
                 RetryPage, RefreshVisible>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 9> caseNames{
        "loadNextPageIfNeeded", "applyFilters", "applyFilterSelections", "load",          "appear",
        "refresh",              "disappear",    "retryPage",             "refreshVisible"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminRequestsAction loadNextPageIfNeeded(std::string currentItemID)
    {
        return {LoadNextPageIfNeeded{std::move(currentItemID)}};
    }
    static AdminRequestsAction applyFilters(std::string query, std::optional<MediaRequestStatus> status,
                                            std::optional<MediaRequestMediaType> mediaType)
    {
        return {ApplyFilters{std::move(query), status, mediaType}};
    }
    static AdminRequestsAction applyFilterSelections(std::string query, std::set<MediaRequestStatus> statuses,
                                                     std::set<MediaRequestMediaType> mediaTypes)
    {
        return {ApplyFilterSelections{std::move(query), std::move(statuses), std::move(mediaTypes)}};
    }
    static AdminRequestsAction load() { return {Load{}}; }
    static AdminRequestsAction appear() { return {Appear{}}; }
    static AdminRequestsAction refresh() { return {Refresh{}}; }
    static AdminRequestsAction disappear() { return {Disappear{}}; }
    static AdminRequestsAction retryPage() { return {RetryPage{}}; }
    static AdminRequestsAction refreshVisible() { return {RefreshVisible{}}; }

    bool operator==(const AdminRequestsAction&) const = default;
};

/// The media requests of all users, 20 a page and newest first, filtered by status, media type
/// and a free-text query. A row among the last five coming on screen loads the next page. One
/// page request runs at a time (loads and refresh passes share it; one asked for meanwhile is
/// dropped); a filter change empties the list, makes every running answer stale and loads page 1.
///
/// While a requests page is visible and a listed request is still being acquired, every loaded
/// page is re-read on the standard adaptive schedule (5 s, doubling after each unchanged pass up
/// to 60 s, back to 5 s after a change, each delay scaled by its jitter); the pass replaces the
/// list whole. `refreshVisible` runs one such pass at once. In UI-test mode the loads serve two
/// built-in requests and nothing polls, but `refreshVisible` still asks the server.
///
/// A page number an answer reports is kept no higher than the page asked for, so a server that
/// reports an absurd page can make the model neither overflow nor re-read that many pages.
///
/// The use case, clock and logger are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`. Retired by shutting its runtime down and then handing it
/// `disappear`, which stops the polling.
class AdminRequestsViewModel final : public Architecture::ViewModel<AdminRequestsViewModel, AdminRequestsAction> {
public:
    static constexpr std::string_view typeName = "AdminRequestsViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdownThenDisappear;
    static constexpr std::int64_t per = 20;
    static constexpr std::int64_t loadAheadThreshold = 5;
    /// Draws a jitter unit in 0…1 for each polling delay.
    using JitterSource = std::function<double()>;

    /// `jitter`: uniform in 0…1 when not given.
    AdminRequestsViewModel(std::optional<std::string> locale, bool isUITestModeEnabled, JitterSource jitter = {});
    ~AdminRequestsViewModel() override;

    /// The loaded requests in display order.
    Architecture::Observable<std::vector<MediaRequestSummary>> requests;
    /// The paging numbers of the last accepted answer.
    Architecture::Observable<std::optional<AdminAnalyticsPageMetadata>> metadata;
    Architecture::Observable<bool> isLoadingInitial{false};
    Architecture::Observable<bool> isLoadingMore{false};
    /// The error of a failed first-page load or of a failed refresh pass.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::string> query{""};
    /// Empty: every status.
    Architecture::Observable<std::set<MediaRequestStatus>> statusFilters;
    /// Empty: both media types.
    Architecture::Observable<std::set<MediaRequestMediaType>> mediaTypeFilters;
    /// The error of a failed next-page load.
    Architecture::Observable<std::optional<std::string>> pageErrorMessage;

    /// Loaded, more pages on the server, nothing loading and no page error.
    bool canLoadMore() const;

    // What a row shows.
    /// "Show" or "Movie".
    static std::string mediaTypeText(const MediaRequestSummary& request);
    /// "Requested by <names>" (a blank display name falls back to the e-mail address), else
    /// "Requested by N users" from one requester on; none otherwise.
    static std::optional<std::string> requestersText(const MediaRequestSummary& request);
    static std::string statusText(const MediaRequestSummary& request);
    static std::optional<MediaRequestAcquisitionPresentation> acquisitionPresentation(const MediaRequestSummary& request);
    static std::optional<MediaRequestAvailabilityNoticePresentation> availabilityNoticePresentation(
        const MediaRequestSummary& request);

    /// Whether more pages follow an answer: its page count, else (total below 1) a full page,
    /// else fewer rows loaded than the total.
    static bool computeHasMore(const AdminAnalyticsPageMetadata& metadata, std::int64_t newItemsCount,
                               std::int64_t totalLoaded);
    /// The display order: latest first by `requestCreationTimestamp`, undated last, stable.
    static std::vector<MediaRequestSummary> requestsOrderedLatestFirst(std::vector<MediaRequestSummary> requests);
    /// `createdAt`, else the first requester's `requestedAt`, else the request's `requestedAt`.
    static std::optional<MediaRequestSummary::Date> requestCreationTimestamp(const MediaRequestSummary& request);
    /// The two built-in requests of the UI-test mode, movie first.
    static std::vector<MediaRequestSummary> uiTestRequests();

    // Paging and polling state, for the pages' diagnostics and the tests.
    bool hasLoadedOnce() const noexcept { return hasLoadedOnce_; }
    std::int64_t currentPage() const noexcept { return currentPage_; }
    bool hasMorePages() const noexcept { return hasMorePages_; }
    bool isPolling() const noexcept { return pollingTask_.has_value(); }
    const AdaptivePollingSchedule& pollingSchedule() const noexcept { return pollingSchedule_; }

    Architecture::Task<SideEffect> handleAction(AdminRequestsAction action) override;

private:
    Architecture::Task<void> load(std::int64_t page, bool reset);
    Architecture::Task<void> loadNextPageIfNeeded(const std::string& currentItemID);
    Architecture::Task<void> applyFilters(std::string query, std::set<MediaRequestStatus> statuses,
                                          std::set<MediaRequestMediaType> mediaTypes);
    Architecture::Task<AdminRequestsPage> fetchPage(std::int64_t page) const;
    void loadUITestFixtures(bool reset);
    bool needsPolling() const;
    void updatePolling();
    void cancelPolling();
    Architecture::Task<void> refreshLoadedPagesForPolling();
    /// Stores a refreshed list: one of the listed length replaces only the requests that
    /// differ, in place.
    void storeRefreshedRequests(std::vector<MediaRequestSummary> next);
    static Architecture::Task<void> pollActiveRequests(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                       std::uint64_t runID);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    bool isUITestModeEnabled_;
    JitterSource jitter_;
    bool hasLoadedOnce_ = false;
    std::int64_t currentPage_ = 0;
    bool hasMorePages_ = true;
    bool isRequestInFlight_ = false;
    std::uint64_t requestGeneration_ = 0;
    bool isViewVisible_ = false;
    std::optional<Architecture::TaskHandle<void>> pollingTask_;
    /// The current run's id (a counter, never reused); none while nothing polls.
    std::optional<std::uint64_t> pollingRunID_;
    std::uint64_t lastPollingRunID_ = 0;
    AdaptivePollingSchedule pollingSchedule_ = AdaptivePollingSchedule::standard();
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminRequestsViewModel, Vantrel::AdminRequestsAction>;
