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
#include "client/domain/entities/admin/TorrentDownload.h"
#include "client/presentation/admin/acquisition/AcquisitionModelSources.h"
#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the job detail page asks of its screen model.
struct TorrentDownloadDetailAction {
    enum class Case {
        load,
        appear,
        disappear,
        refresh,
        retry,
        forceRetry,
        deleteDownload,
        requestForceRetry,
        requestCancellation,
        confirmPendingAction,
        dismissConfirmation,
        dismissToast,
    };
    Case value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 12> caseNames{
        "load",  "appear", "disappear", "refresh", "retry", "forceRetry", "delete", "requestForceRetry",
        "requestCancellation", "confirmPendingAction", "dismissConfirmation", "dismissToast"};
    Architecture::ActionCase actionCase() const
    {
        return Architecture::ActionCase{caseNames[static_cast<std::size_t>(value)], false};
    }

    static TorrentDownloadDetailAction load() { return {Case::load}; }
    static TorrentDownloadDetailAction appear() { return {Case::appear}; }
    static TorrentDownloadDetailAction disappear() { return {Case::disappear}; }
    static TorrentDownloadDetailAction refresh() { return {Case::refresh}; }
    static TorrentDownloadDetailAction retry() { return {Case::retry}; }
    static TorrentDownloadDetailAction forceRetry() { return {Case::forceRetry}; }
    static TorrentDownloadDetailAction deleteDownload() { return {Case::deleteDownload}; }
    static TorrentDownloadDetailAction requestForceRetry() { return {Case::requestForceRetry}; }
    static TorrentDownloadDetailAction requestCancellation() { return {Case::requestCancellation}; }
    static TorrentDownloadDetailAction confirmPendingAction() { return {Case::confirmPendingAction}; }
    static TorrentDownloadDetailAction dismissConfirmation() { return {Case::dismissConfirmation}; }
    static TorrentDownloadDetailAction dismissToast() { return {Case::dismissToast}; }

    bool operator==(const TorrentDownloadDetailAction&) const = default;
};

/// The screen model of one acquisition job's page. It keeps the job current while the page is
/// visible and the job still moves (adaptive polling, 5 s to 60 s), and runs retry, forced
/// retry and the cancellation of the job's pipeline; forced retry and cancellation wait for a
/// confirmation the model holds (`requestForceRetry` / `requestCancellation`, then
/// `confirmPendingAction`). Each operation checks its own guard when it runs, so a repeated or
/// stale request sends nothing. Every job the server answers is handed to `onDownloadUpdated`.
///
/// The polling task holds the model only while it reads, never across a wait; the destructor
/// cancels it. Main thread only; hold it through `std::shared_ptr`. Retired by shutting its
/// runtime down and then handing it `disappear`, which stops the polling.
class TorrentDownloadDetailViewModel final
    : public Architecture::ViewModel<TorrentDownloadDetailViewModel, TorrentDownloadDetailAction> {
public:
    using UUID = boost::uuids::uuid;
    using Status = TorrentDownload::Status;
    using TrackProgressMetric = DownloaderStatusTexts::TrackProgressMetric;
    enum class Confirmation { forceRetry, cancelPipeline };

    static constexpr std::string_view typeName = "TorrentDownloadDetailViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdownThenDisappear;

    /// `onDownloadRemoved` is kept for the creator's sake and never called: a cancelled job stays
    /// in the server's history and reaches the creator through `onDownloadUpdated`.
    TorrentDownloadDetailViewModel(TorrentDownload download, std::function<void(const TorrentDownload&)> onDownloadUpdated,
                                   std::function<void(const UUID&)> onDownloadRemoved = {},
                                   AcquisitionModelSources sources = {});
    ~TorrentDownloadDetailViewModel() override;

    Architecture::Observable<TorrentDownload> download;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isRefreshing{false};
    Architecture::Observable<bool> isRetrying{false};
    Architecture::Observable<bool> isForceRetrying{false};
    Architecture::Observable<bool> isDeleting{false};
    /// The server accepted a cancellation of this job; cleared only by a forced retry.
    Architecture::Observable<bool> isCancellationAccepted{false};
    Architecture::Observable<std::optional<Confirmation>> pendingConfirmation;
    Architecture::Observable<std::optional<Architecture::Date>> lastUpdatedAt;
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<std::string>> toastMessage;

    /// The title, else "Untitled Download".
    std::string titleText() const;
    /// None for a video-on-demand job; else the packaging output folder, else the job's path.
    std::optional<std::string> subtitleText() const;
    bool canRetry() const;
    bool isPerformingAction() const { return *isRetrying || *isForceRetrying || *isDeleting; }
    bool canForceRetry() const;
    bool canCancelPipeline() const;
    bool hasTorrentDetails() const;
    bool hasTransferDetails() const;
    std::optional<double> reportedTransferProgress() const;
    std::optional<std::string> reportedTransferByteSummary() const;
    bool hasHLSDetails() const { return download->hlsProgress.has_value() || download->hlsStatus.has_value(); }
    /// The pending confirmation's question, naming the job; empty when nothing is pending.
    std::string confirmationMessage() const;

    /// "Warning" for a warning, else the status's title.
    static std::string statusTitle(Status status, TorrentDownload::StatusSeverity severity);
    static std::vector<TrackProgressMetric> trackProgressMetrics(const TorrentDownload::Progress& progress)
    {
        return DownloaderStatusTexts::trackProgressMetrics(progress);
    }
    static std::string sourceTitle(const TorrentDownload& job) { return DownloaderStatusTexts::sourceTitle(job); }
    static std::optional<std::string> visibleProviderValue(const std::optional<std::string>& value)
    {
        return DownloaderStatusTexts::visibleProviderValue(value);
    }

    bool isPolling() const noexcept { return pollingTask_.has_value(); }
    const AdaptivePollingSchedule& pollingSchedule() const noexcept { return pollingSchedule_; }

    Architecture::Task<SideEffect> handleAction(TorrentDownloadDetailAction action) override;

private:
    Architecture::Task<void> loadDetail(bool force);
    Architecture::Task<void> retryDownload();
    Architecture::Task<void> forceRetryDownload();
    Architecture::Task<void> deleteDownload();
    void applyDownload(TorrentDownload job);
    void logFailure(const char* prefix, const std::string& description);
    bool wantsPolling() const;
    void updatePolling();
    void cancelPolling();
    static Architecture::Task<void> pollDownload(std::weak_ptr<Architecture::ViewModelObject> weak, UUID generation);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::function<void(const TorrentDownload&)> onDownloadUpdated_;
    std::function<void(const UUID&)> onDownloadRemoved_;
    AcquisitionModelSources sources_;
    bool hasLoadedOnce_ = false;
    bool isViewVisible_ = false;
    std::optional<Architecture::TaskHandle<void>> pollingTask_;
    std::optional<UUID> pollingGeneration_;
    AdaptivePollingSchedule pollingSchedule_ = AdaptivePollingSchedule::standard();
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::TorrentDownloadDetailViewModel, Vantrel::TorrentDownloadDetailAction>;
