#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/admin/RorAravItem.h"
#include "client/domain/entities/admin/TorrentDownload.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the release-feed pages ask of their screen model.
struct RorAravItemsAction {
    struct LoadNextPageIfNeeded {
        boost::uuids::uuid currentItemID;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    struct Download {
        boost::uuids::uuid itemID;
        bool operator==(const Download&) const = default;
    };
    struct LoadIfNeeded {
        bool operator==(const LoadIfNeeded&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct RetryNextPage {
        bool operator==(const RetryNextPage&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, Download, LoadIfNeeded, Refresh, RetryNextPage> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"loadNextPageIfNeeded", "download", "loadIfNeeded",
                                                               "refresh", "retryNextPage"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static RorAravItemsAction loadNextPageIfNeeded(boost::uuids::uuid id) { return {LoadNextPageIfNeeded{id}}; }
    static RorAravItemsAction download(boost::uuids::uuid id) { return {Download{id}}; }
    static RorAravItemsAction loadIfNeeded() { return {LoadIfNeeded{}}; }
    static RorAravItemsAction refresh() { return {Refresh{}}; }
    static RorAravItemsAction retryNextPage() { return {RetryNextPage{}}; }

    bool operator==(const RorAravItemsAction&) const = default;
};

/// The screen model of the release feed: its items twenty a page in the server's order, the
/// next page loaded when one of the last five rows is shown, no two items with one id; and per
/// item a trigger that asks the server for an acquisition job, sent once while it runs and never
/// again after it succeeded. One page load at a time; a load asked for while one runs is
/// dropped. With "VANTREL2_UI_TEST_MODE" exactly "1" (read at every load) it shows one built-in
/// item and asks nothing. Main thread only; hold it through `std::shared_ptr`. Retired by
/// shutting its runtime down.
class RorAravItemsViewModel final : public Architecture::ViewModel<RorAravItemsViewModel, RorAravItemsAction> {
public:
    struct DownloadState {
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        struct InProgress {
            bool operator==(const InProgress&) const = default;
        };
        struct Success {
            TorrentDownload download;
            bool operator==(const Success&) const = default;
        };
        struct Failure {
            std::string message;
            bool operator==(const Failure&) const = default;
        };
        std::variant<Idle, InProgress, Success, Failure> value;
        bool operator==(const DownloadState&) const = default;
    };

    static constexpr std::string_view typeName = "RorAravItemsViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;
    static constexpr std::int64_t per = 20;
    static constexpr std::int64_t loadAheadThreshold = 5;
    /// "00000000-0000-0000-0000-00000000A005".
    static boost::uuids::uuid uiTestItemID();

    /// `environment`: the process's when not given; `now`: the system clock's date.
    explicit RorAravItemsViewModel(EnvironmentLookup environment = {}, std::function<Architecture::Date()> now = {});

    Architecture::Observable<std::vector<RorAravItem>> items;
    Architecture::Observable<std::optional<RorAravItemsMetadata>> metadata;
    Architecture::Observable<bool> isLoadingInitial{false};
    Architecture::Observable<bool> isLoadingMore{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<std::string>> paginationErrorMessage;
    Architecture::Observable<std::optional<Architecture::Date>> lastUpdatedAt;
    Architecture::Observable<std::map<boost::uuids::uuid, DownloadState>> downloadStates;

    /// The item's trigger state; idle without an entry.
    DownloadState downloadState(const boost::uuids::uuid& itemID) const;
    std::int64_t currentPage() const noexcept { return currentPage_; }
    bool hasMorePages() const noexcept { return hasMorePages_; }

    Architecture::Task<SideEffect> handleAction(RorAravItemsAction action) override;

private:
    Architecture::Task<void> loadNextPageIfNeeded(const boost::uuids::uuid& currentItemID);
    Architecture::Task<void> load(std::int64_t page, bool reset);
    Architecture::Task<void> triggerDownload(boost::uuids::uuid itemID);
    void loadUITestFixtures(bool reset);
    void setDownloadState(const boost::uuids::uuid& itemID, DownloadState state);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    EnvironmentLookup environment_;
    std::function<Architecture::Date()> now_;
    bool hasLoadedOnce_ = false;
    std::int64_t currentPage_ = 0;
    bool hasMorePages_ = true;
    bool isRequestInFlight_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::RorAravItemsViewModel, Vantrel::RorAravItemsAction>;
