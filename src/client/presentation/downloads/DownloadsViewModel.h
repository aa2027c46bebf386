#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/config/AdaptivePollingSchedule.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/playback/statistics/StreamPlayerContentKind.h"
#include "network/core/URL.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the downloads screen asks of its screen model. Payloads are download or group ids.
struct DownloadsAction {
    struct ToggleEpisodeGroup {
        std::string id;
        bool operator==(const ToggleEpisodeGroup&) const = default;
    };
    struct DeleteEpisodeGroup {
        std::string id;
        bool operator==(const DeleteEpisodeGroup&) const = default;
    };
    struct PlayDownload {
        std::string id;
        bool operator==(const PlayDownload&) const = default;
    };
    struct RetryDownload {
        std::string id;
        bool operator==(const RetryDownload&) const = default;
    };
    struct DeleteDownload {
        std::string id;
        bool operator==(const DeleteDownload&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct AppBecameActive {
        bool operator==(const AppBecameActive&) const = default;
    };
    using Disappear = Architecture::LifecycleDisappear;
    struct RetryOnlineMode {
        bool operator==(const RetryOnlineMode&) const = default;
    };

    std::variant<ToggleEpisodeGroup, DeleteEpisodeGroup, PlayDownload, RetryDownload, DeleteDownload, Load, Appear,
                 Refresh, AppBecameActive, Disappear, RetryOnlineMode>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 11> caseNames{
        "toggleEpisodeGroup", "deleteEpisodeGroup", "playDownload", "retryDownload", "deleteDownload", "load",
        "appear",             "refresh",            "appBecameActive", "disappear",  "retryOnlineMode"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static DownloadsAction toggleEpisodeGroup(std::string id) { return {ToggleEpisodeGroup{std::move(id)}}; }
    static DownloadsAction deleteEpisodeGroup(std::string id) { return {DeleteEpisodeGroup{std::move(id)}}; }
    static DownloadsAction playDownload(std::string id) { return {PlayDownload{std::move(id)}}; }
    static DownloadsAction retryDownload(std::string id) { return {RetryDownload{std::move(id)}}; }
    static DownloadsAction deleteDownload(std::string id) { return {DeleteDownload{std::move(id)}}; }
    static DownloadsAction load() { return {Load{}}; }
    static DownloadsAction appear() { return {Appear{}}; }
    static DownloadsAction refresh() { return {Refresh{}}; }
    static DownloadsAction appBecameActive() { return {AppBecameActive{}}; }
    static DownloadsAction disappear() { return {Disappear{}}; }
    static DownloadsAction retryOnlineMode() { return {RetryOnlineMode{}}; }
    bool operator==(const DownloadsAction&) const = default;
};

/// The episodes of one show and season, as the downloads list groups them.
struct DownloadsEpisodeGroup {
    /// "episodes:<show id or lower-cased show title>:<season or unknown>".
    std::string id;
    /// "<show title> - Season N", or the show title alone when the season is unknown.
    std::string title;
    /// By episode number, equal numbers newest first, unnumbered ones last.
    std::vector<std::reference_wrapper<const MediaDownload>> downloads;
};

/// One entry of the downloads list: a single download (a movie or a whole-season record) or a
/// group of episodes. Sections refer to the records of the list they were built from and are
/// valid only while that list is alive and unchanged.
struct DownloadsDisplaySection {
    std::variant<std::reference_wrapper<const MediaDownload>, DownloadsEpisodeGroup> value;

    const MediaDownload* asDownload() const noexcept
    {
        const auto* download = std::get_if<std::reference_wrapper<const MediaDownload>>(&value);
        return download ? &download->get() : nullptr;
    }
    const DownloadsEpisodeGroup* asEpisodeGroup() const noexcept { return std::get_if<DownloadsEpisodeGroup>(&value); }
    /// "download:<download id>", or the group's id.
    std::string id() const;
};

/// The downloads screen's one-shot signal to play a downloaded file.
struct DownloadsPlaybackRequest {
    /// The download's id.
    std::string id;
    std::string title;
    /// "download:<download id>".
    std::string streamIdentifier;
    StreamPlayerContentKind kind = StreamPlayerContentKind::movie;
    VantrelNetwork::URL fileURL;
    friend bool operator==(const DownloadsPlaybackRequest&, const DownloadsPlaybackRequest&) = default;
};

/// The screen model of the downloads screen, in the library window and alone in an offline
/// window (`startsInOfflineMode`). It lists the signed-in account's downloads as the local
/// catalog holds them (one per asset, newest first), grouped by show and season; plays a
/// downloaded file, retries a failed file transfer, deletes one download or a season group and
/// remembers which groups are collapsed. It never asks the server about a job: while the screen
/// is visible and the list holds a queued or preparing job, a pending transfer or a downloaded
/// file, it re-reads the catalog on the adaptive schedule (5 s while the list changes, backing
/// off to about a minute). The offline screen may ask whether the server answers again.
///
/// Its use cases, clock and logger are read once, from the dependency values in force when it
/// is made. Every failure is shown through `errorMessage` or `reloadMessage` and logged; none is
/// thrown. Each context (from creation or the last `invalidateContext()`) drops the results of
/// the work of earlier ones. Fields announce only changes, except in-place changes of the list
/// and the collapsed set. Main thread only; hold it through `std::shared_ptr`.
class DownloadsViewModel final : public Architecture::ViewModel<DownloadsViewModel, DownloadsAction> {
public:
    using Action = DownloadsAction;
    using DisplaySection = DownloadsDisplaySection;
    using EpisodeDownloadGroup = DownloadsEpisodeGroup;
    using PlaybackRequest = DownloadsPlaybackRequest;
    /// Draws a jitter unit in 0…1 for each polling delay.
    using JitterSource = std::function<double()>;

    static constexpr std::string_view typeName = "DownloadsViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::invalidateContextThenShutdown;

    /// `jitter`: uniform in 0…1 when not given.
    explicit DownloadsViewModel(bool startsInOfflineMode, JitterSource jitter = {});
    ~DownloadsViewModel() override;

    /// The catalog's records, one per asset, newest first.
    Architecture::Observable<std::vector<MediaDownload>> downloads;
    /// A load that began with an empty list runs.
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    /// The outcome of the last online retry.
    Architecture::Observable<std::optional<std::string>> reloadMessage;
    Architecture::Observable<bool> isRetryingOnlineMode{false};
    Architecture::Observable<bool> didRestoreOnlineMode{false};
    /// Set by a play; the screen hands it on and sets it back to none.
    Architecture::Observable<std::optional<PlaybackRequest>> activePlaybackRequest;
    Architecture::Observable<std::set<std::string>> collapsedEpisodeGroupIDs;

    Architecture::Task<SideEffect> handleAction(DownloadsAction action) override;

    /// Whether the row offers play: a downloaded movie or episode with a local path (the file
    /// itself is checked when played).
    bool canPlay(const MediaDownload& download) const { return playbackRequest(download).has_value(); }
    /// Ends the current context: hidden, polling stopped, every field back to its initial value;
    /// work still running changes nothing any more.
    void invalidateContext();

    // The list's presentation, recomputed at each call.

    /// The sections of `downloads`, valid until the list next changes.
    std::vector<DisplaySection> displaySections() const { return displaySections(*downloads); }
    /// The sections of `downloads`, referring to its records: valid while they are.
    static std::vector<DisplaySection> displaySections(std::span<const MediaDownload> downloads);
    /// Sections of a temporary list would refer to destroyed records.
    static std::vector<DisplaySection> displaySections(const std::vector<MediaDownload>&& downloads) = delete;
    /// The metadata's title, else the file name, else "Download".
    static std::string title(const MediaDownload& download);
    /// "Episode 5 · Pilot" or "Episode 5" for a numbered episode, else the title.
    static std::string rowTitle(const MediaDownload& download);
    /// Year, "S01E02", video label and audio labels joined by " - ", else the state text.
    static std::string subtitle(const MediaDownload& download);
    /// Failed after the server's file was ready: only the local transfer is retried.
    static bool canRetry(const MediaDownload& download);
    /// "id=… state=… stage=… progress=… hasURL=… localPathSet=… localExists=… fileSize=…",
    /// "-" for what is missing. Asks the file system whether the local path exists.
    static std::string diagnosticSummary(const MediaDownload& download);
    /// The summaries of the first 8 downloads, joined by " | ".
    static std::string diagnosticSummaries(std::span<const MediaDownload> downloads);
    /// The play request of a downloaded movie or episode with a local path; none otherwise.
    static std::optional<PlaybackRequest> playbackRequest(const MediaDownload& download);

    bool startsInOfflineMode() const noexcept { return startsInOfflineMode_; }
    bool hasLoaded() const noexcept { return hasLoaded_; }
    bool isFetching() const noexcept { return isFetching_; }
    bool isViewVisible() const noexcept { return isViewVisible_; }
    bool isPolling() const noexcept { return pollingTask_.has_value(); }
    std::uint64_t contextGeneration() const noexcept { return contextGeneration_; }
    const AdaptivePollingSchedule& pollingSchedule() const noexcept { return pollingSchedule_; }

private:
    Architecture::Task<void> loadDownloads(bool force);
    /// Whether the catalog's rows differ from the list shown (and replaced it).
    Architecture::Task<bool> reloadDownloadsFromCatalog();
    void toggleEpisodeGroup(const std::string& id);
    Architecture::Task<void> deleteEpisodeGroup(std::string id);
    void playDownload(const std::string& id);
    Architecture::Task<void> retryDownload(std::string id);
    Architecture::Task<void> deleteDownload(std::string id);
    /// One in-place change of the list, announced even when no row had one of the ids.
    void removeListedDownloads(const std::vector<std::string>& ids);

    // Polling and the online retry.
    std::vector<std::string> activeJobIDs() const;
    bool hasLocalTransferDownloads() const;
    bool hasDownloadedLocalFiles() const;
    bool hasPollingReason() const;
    void updatePolling();
    void cancelPolling();
    /// Clears `pollingTask_` when it is still the handle of the loop started with `token`.
    void endPollingLoop(std::uint64_t token);
    static Architecture::Task<void> pollActiveDownloads(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                        std::uint64_t generation, std::uint64_t token);
    Architecture::Task<void> retryOnlineMode();

    Architecture::DependencySnapshot<DownloadsUseCaseKey> downloadsUseCase_;
    Architecture::DependencySnapshot<StatusUseCaseKey> statusUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    const bool startsInOfflineMode_;
    JitterSource jitter_;
    bool hasLoaded_ = false;
    bool isFetching_ = false;
    bool isViewVisible_ = false;
    std::optional<Architecture::TaskHandle<void>> pollingTask_;
    /// Which loop `pollingTask_` is: a loop that ends clears the handle only while it is its own.
    std::uint64_t pollingToken_ = 0;
    std::uint64_t contextGeneration_ = 0;
    AdaptivePollingSchedule pollingSchedule_ = AdaptivePollingSchedule::standard();
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::DownloadsViewModel, Vantrel::DownloadsAction>;
