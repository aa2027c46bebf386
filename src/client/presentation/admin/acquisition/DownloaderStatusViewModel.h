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
#include "client/domain/entities/admin/TorrentDownloadsPage.h"
#include "client/presentation/admin/acquisition/AcquisitionModelSources.h"
#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the acquisition job list page asks of its screen model.
struct DownloaderStatusAction {
    using Status = TorrentDownload::Status;
    using MediaType = TorrentDownload::MediaType;

    struct LoadNextPage {
        std::int64_t page;
        bool operator==(const LoadNextPage&) const = default;
    };
    struct SetStatusFilter {
        std::optional<Status> status;
        bool operator==(const SetStatusFilter&) const = default;
    };
    struct SetMediaTypeFilter {
        std::optional<MediaType> mediaType;
        bool operator==(const SetMediaTypeFilter&) const = default;
    };
    struct ApplyFilters {
        std::optional<Status> status;
        std::optional<MediaType> mediaType;
        bool operator==(const ApplyFilters&) const = default;
    };
    struct ApplyFilterSelections {
        std::set<Status> statuses;
        std::set<MediaType> mediaTypes;
        bool operator==(const ApplyFilterSelections&) const = default;
    };
    struct UpdateDownload {
        TorrentDownload download;
        bool operator==(const UpdateDownload&) const = default;
    };
    struct RemoveDownload {
        boost::uuids::uuid id;
        bool operator==(const RemoveDownload&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct RetryNextPage {
        bool operator==(const RetryNextPage&) const = default;
    };
    struct ToggleHistoricalFailures {
        bool operator==(const ToggleHistoricalFailures&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    using Disappear = Architecture::LifecycleDisappear;

    std::variant<LoadNextPage, SetStatusFilter, SetMediaTypeFilter, ApplyFilters, ApplyFilterSelections, UpdateDownload,
                 RemoveDownload, Load, Appear, Refresh, RetryNextPage, ToggleHistoricalFailures, Retry, Disappear>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 14> caseNames{
        "loadNextPage", "setStatusFilter", "setMediaTypeFilter", "applyFilters", "applyFilterSelections",
        "updateDownload", "removeDownload", "load", "appear", "refresh", "retryNextPage", "toggleHistoricalFailures",
        "retry", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static DownloaderStatusAction loadNextPage(std::int64_t page) { return {LoadNextPage{page}}; }
    static DownloaderStatusAction setStatusFilter(std::optional<Status> status) { return {SetStatusFilter{status}}; }
    static DownloaderStatusAction setMediaTypeFilter(std::optional<MediaType> mediaType)
    {
        return {SetMediaTypeFilter{mediaType}};
    }
    static DownloaderStatusAction applyFilters(std::optional<Status> status, std::optional<MediaType> mediaType)
    {
        return {ApplyFilters{status, mediaType}};
    }
    static DownloaderStatusAction applyFilterSelections(std::set<Status> statuses, std::set<MediaType> mediaTypes)
    {
        return {ApplyFilterSelections{std::move(statuses), std::move(mediaTypes)}};
    }
    static DownloaderStatusAction updateDownload(TorrentDownload download) { return {UpdateDownload{std::move(download)}}; }
    static DownloaderStatusAction removeDownload(boost::uuids::uuid id) { return {RemoveDownload{id}}; }
    static DownloaderStatusAction load() { return {Load{}}; }
    static DownloaderStatusAction appear() { return {Appear{}}; }
    static DownloaderStatusAction refresh() { return {Refresh{}}; }
    static DownloaderStatusAction retryNextPage() { return {RetryNextPage{}}; }
    static DownloaderStatusAction toggleHistoricalFailures() { return {ToggleHistoricalFailures{}}; }
    static DownloaderStatusAction retry() { return {Retry{}}; }
    static DownloaderStatusAction disappear() { return {Disappear{}}; }

    bool operator==(const DownloaderStatusAction&) const = default;
};

/// The screen model of the server's acquisition jobs: a filtered list paged twenty at a time,
/// newest first (by the latest of a job's progress, transfer, update and creation dates), kept
/// current while its page is visible.
///
/// - Paging: `load` reads the first page once; `loadNextPage(nextPageToLoad)` the next one. A
///   first-page request that arrives while another request runs makes that one's answer stale
///   and is carried out, once, when it has ended. The page number the server reports is taken
///   only up to the page asked for, so a server's number never drives the paging beyond what
///   was read.
/// - Polling: while the page is visible and some listed job still moves, the loaded pages are
///   re-read on the adaptive schedule (5 s, doubling while nothing changes, up to 60 s). Only
///   the jobs that were moving are applied: a job that leaves the filters is removed, a moving
///   job found on no page is looked up by id (at most eight per poll, on the pool).
/// - Replacement discovery: a failed or cancelled job removed from the default view is watched
///   for the replacement the server creates, by re-reading the first page up to 24 times.
///
/// The tasks hold the model only while they read, never across a wait; the destructor cancels
/// them. The use case, clock and logger are those in force when the model is made. Main thread
/// only; hold it through `std::shared_ptr`. Retired by shutting its runtime down and then
/// handing it `disappear`, which stops polling and discovery.
class DownloaderStatusViewModel final
    : public Architecture::ViewModel<DownloaderStatusViewModel, DownloaderStatusAction> {
public:
    using Status = TorrentDownload::Status;
    using MediaType = TorrentDownload::MediaType;
    using UUID = boost::uuids::uuid;
    using Texts = DownloaderStatusTexts;

    static constexpr std::string_view typeName = "DownloaderStatusViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdownThenDisappear;
    static constexpr std::int64_t per = 20;
    static constexpr std::int64_t replacementDiscoveryAttemptCount = 24;
    static constexpr std::size_t maximumMissingDownloadRecoveriesPerPoll = 8;
    /// "00000000-0000-0000-0000-00000000A004".
    static UUID uiTestDownloadID();

    /// `status`: the one status selected at first (a history page's).
    explicit DownloaderStatusViewModel(bool isUITestModeEnabled = false, std::optional<Status> status = std::nullopt,
                                       AcquisitionModelSources sources = {});
    ~DownloaderStatusViewModel() override;

    Architecture::Observable<std::vector<TorrentDownload>> downloads;
    Architecture::Observable<std::optional<TorrentDownloadsMetadata>> metadata;
    /// A first-page load without the refresh indicator runs.
    Architecture::Observable<bool> isLoading{false};
    /// A first-page reload of a list that has been shown runs.
    Architecture::Observable<bool> isRefreshing{false};
    Architecture::Observable<bool> isLoadingMore{false};
    /// The last failed first-page load or batch refresh.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    /// The last failed next-page load.
    Architecture::Observable<std::optional<std::string>> paginationErrorMessage;
    Architecture::Observable<std::set<Status>> selectedStatuses;
    Architecture::Observable<std::set<MediaType>> selectedMediaTypes;
    Architecture::Observable<std::optional<Architecture::Date>> lastUpdatedAt;

    /// The one selected status, when exactly one is selected.
    std::optional<Status> selectedStatus() const;
    bool hasActiveFilters() const { return !selectedStatuses->empty() || !selectedMediaTypes->empty(); }
    /// The page a page may offer next: none before the first page, at the end, while a request
    /// runs or while an error text is shown.
    std::optional<std::int64_t> nextPageToLoad() const;
    bool isShowingHistoricalFailures() const { return *selectedStatuses == std::set<Status>{Status::failed}; }

    /// Whether a further page exists after a page of `newItemsCount` jobs with `metadata`, with
    /// `totalLoaded` jobs listed: by the page count when it is at least 1, else by the total
    /// when it is at least 1, else when the page was full.
    static bool computeHasMore(const TorrentDownloadsMetadata& metadata, std::int64_t newItemsCount,
                               std::int64_t totalLoaded);
    /// Latest first, stable; jobs without any date last.
    static std::vector<TorrentDownload> sortDownloads(std::vector<TorrentDownload> downloads);
    /// The latest of the job's progress, transfer, update and creation dates; the distant past
    /// without any.
    static Architecture::Date sortDate(const TorrentDownload& download);
    /// The job belongs under the filters: in the selected statuses (by default neither failed
    /// nor cancelled) and, when media types are selected, of one of them.
    bool matchesCurrentFilters(const TorrentDownload& download) const;
    /// "movie:<id>" or "show:<id>" of the title a job acquires; none without one.
    static std::optional<std::string> replacementCatalogID(const TorrentDownload& download);
    /// The candidate acquires what the failed job acquired (the same title; for a show, the
    /// same season and at least its episodes).
    static bool replacementCandidate(const TorrentDownload& candidate, const TorrentDownload& source);
    /// The candidate was created at or after the failed job ended (completed, else progress,
    /// else update date).
    static bool replacementWasCreatedAfterFailure(const TorrentDownload& candidate, const TorrentDownload& source);

    // What tests and the console read of the machinery.
    std::int64_t currentPage() const noexcept { return currentPage_; }
    bool hasMorePages() const noexcept { return hasMorePages_; }
    bool hasLoadedOnce() const noexcept { return hasLoadedOnce_; }
    bool isPolling() const noexcept { return pollingTask_.has_value(); }
    const AdaptivePollingSchedule& pollingSchedule() const noexcept { return pollingSchedule_; }
    bool isDiscoveringReplacements() const noexcept { return replacementDiscoveryTask_.has_value(); }
    std::size_t replacementDiscoverySourceCount() const noexcept { return replacementDiscoverySources_.size(); }
    std::int64_t replacementDiscoveryAttemptsRemaining() const noexcept { return replacementDiscoveryAttemptsRemaining_; }

    Architecture::Task<SideEffect> handleAction(DownloaderStatusAction action) override;

private:
    /// What a poll pass read that differs from the list, held until the pass ends so the list
    /// is published once per pass rather than once per changed job. Any other change of the
    /// list publishes these first, so changes still land in the order they were read.
    struct PollChanges {
        static constexpr std::size_t unlisted = static_cast<std::size_t>(-1);
        std::uint64_t generation = 0;
        /// The list's revision when `listedAt` was taken.
        std::uint64_t listedRevision = 0;
        /// Fresh copies in the order read: those under the filters replace their rows, the
        /// others leave the list.
        std::vector<TorrentDownload> updates;
        /// Where each update's job stood in the list when it was read; `unlisted` if unknown.
        std::vector<std::size_t> listedAt{};
        /// Jobs the server no longer has.
        std::set<UUID> gone{};
    };

    struct ReplacementDiscoverySource {
        TorrentDownload download;
        std::set<UUID> baselineDownloadIDs;
    };

    // Paging and the list.
    Architecture::Task<void> load(std::int64_t page, bool reset, bool showRefreshIndicator);
    Architecture::Task<void> loadFirstPage(bool force);
    Architecture::Task<void> loadFirstPageIfNeeded();
    Architecture::Task<void> loadNextPageIfNeeded(std::int64_t page);
    Architecture::Task<void> applyFilters(std::set<Status> statuses, std::set<MediaType> mediaTypes);
    void applyPage(TorrentDownloadsPage page, std::int64_t requestedPage, bool reset);
    void endRequest();
    static Architecture::Task<void> runPendingFirstPageReload(std::weak_ptr<Architecture::ViewModelObject> weak);
    /// Stores the list; a list that differs counts as a change of `downloadsRevision_`.
    void storeDownloads(std::vector<TorrentDownload> value);
    void removeDownload(const UUID& id);
    void applyDownloadUpdate(const TorrentDownload& download);
    void replaceDownload(const TorrentDownload& download);
    /// Applies what the running poll pass has read so far, in one publication.
    void publishPollChanges();
    /// Publishes `changes` as replacements of their rows alone when that gives the list the
    /// whole merge would; false, having changed nothing, otherwise. `last`: each job's last
    /// update.
    bool replacePollChangesInPlace(const PollChanges& changes,
                                   const std::unordered_map<UUID, std::size_t, boost::hash<UUID>>& last);
    void loadUITestFixtures(bool reset, bool showRefreshIndicator);
    void stampUpdated() { lastUpdatedAt.set(sources_.now()); }

    // Polling.
    bool hasActiveDownloads() const;
    void updatePolling();
    void cancelAllPolling();
    static Architecture::Task<void> pollActiveDownloads(std::weak_ptr<Architecture::ViewModelObject> weak, UUID runID);
    Architecture::Task<void> refreshLoadedPagesForPolling();
    Architecture::Task<void> recoverMissingActiveDownloads(std::set<UUID> ids, std::uint64_t generation);

    // Replacement discovery.
    void scheduleReplacementDiscovery(const TorrentDownload& download);
    void startReplacementDiscoveryIfNeeded();
    void cancelReplacementDiscovery();
    static Architecture::Task<void> discoverReplacementDownloads(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                                 UUID generation);
    Architecture::Task<bool> refreshFirstPageForReplacementDiscovery(UUID generation);
    void resolveReplacementDiscoverySources(const std::vector<TorrentDownload>& jobs);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    AcquisitionModelSources sources_;
    bool isUITestModeEnabled_;

    bool hasLoadedOnce_ = false;
    std::int64_t currentPage_ = 0;
    bool hasMorePages_ = true;
    bool isRequestInFlight_ = false;
    std::set<std::int64_t> inFlightPages_;
    std::uint64_t requestGeneration_ = 0;
    bool hasPendingFirstPageReload_ = false;
    bool isViewVisible_ = false;
    /// Raised whenever `downloads` takes a different list: a poll changed something when it
    /// differs after the poll.
    std::uint64_t downloadsRevision_ = 0;
    std::optional<PollChanges> pollChanges_;

    std::optional<Architecture::TaskHandle<void>> pollingTask_;
    std::optional<UUID> pollingRunID_;
    AdaptivePollingSchedule pollingSchedule_ = AdaptivePollingSchedule::standard();

    std::optional<Architecture::TaskHandle<void>> replacementDiscoveryTask_;
    std::optional<UUID> replacementDiscoveryGeneration_;
    std::map<UUID, ReplacementDiscoverySource> replacementDiscoverySources_;
    std::int64_t replacementDiscoveryAttemptsRemaining_ = 0;
    bool isReplacementDiscoveryRequestInFlight_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::DownloaderStatusViewModel, Vantrel::DownloaderStatusAction>;
