#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/domain/entities/movie/ImageGroup.h"
#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "client/domain/entities/show/Show.h"
#include "client/domain/entities/downloads/DownloadStates.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/detail/DetailInfoValues.h"
#include "client/presentation/detail/DetailDownloadPoller.h"
#include "client/presentation/detail/DetailNavigationRoute.h"
#include "client/presentation/detail/DownloadSelectionValues.h"
#include "client/presentation/detail/SeasonDownloadTrackChoice.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What a library show's page asks of its screen model.
struct ShowDetailAction {
    struct SetRating {
        std::int64_t value;
        bool operator==(const SetRating&) const = default;
    };
    struct DownloadEpisodeTapped {
        boost::uuids::uuid episodeID;
        bool operator==(const DownloadEpisodeTapped&) const = default;
    };
    struct DownloadSeasonTapped {
        std::int64_t seasonNumber;
        bool operator==(const DownloadSeasonTapped&) const = default;
    };
    struct DownloadSelectionSubmitted {
        DownloadSelectionSubmission submission;
        bool operator==(const DownloadSelectionSubmitted&) const = default;
    };
    struct DetailRouteSelected {
        DetailNavigationRoute route;
        bool operator==(const DetailRouteSelected&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct AddToWatchlist {
        bool operator==(const AddToWatchlist&) const = default;
    };
    struct RemoveFromWatchlist {
        bool operator==(const RemoveFromWatchlist&) const = default;
    };
    struct ClearRating {
        bool operator==(const ClearRating&) const = default;
    };
    struct ShareTapped {
        bool operator==(const ShareTapped&) const = default;
    };
    struct DownloadSelectionDismissed {
        bool operator==(const DownloadSelectionDismissed&) const = default;
    };
    std::variant<SetRating, DownloadEpisodeTapped, DownloadSeasonTapped, DownloadSelectionSubmitted,
                 DetailRouteSelected, Load, Appear, Disappear, AddToWatchlist, RemoveFromWatchlist, ClearRating,
                 ShareTapped, DownloadSelectionDismissed>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 13> caseNames{
        "setRating",      "downloadEpisodeTapped", "downloadSeasonTapped", "downloadSelectionSubmitted",
        "detailRouteSelected", "load",             "appear",               "disappear",
        "addToWatchlist", "removeFromWatchlist",   "clearRating",          "shareTapped",
        "downloadSelectionDismissed"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static ShowDetailAction setRating(std::int64_t value) { return {SetRating{value}}; }
    static ShowDetailAction downloadEpisodeTapped(boost::uuids::uuid episodeID)
    {
        return {DownloadEpisodeTapped{episodeID}};
    }
    static ShowDetailAction downloadSeasonTapped(std::int64_t seasonNumber) { return {DownloadSeasonTapped{seasonNumber}}; }
    static ShowDetailAction downloadSelectionSubmitted(DownloadSelectionSubmission submission)
    {
        return {DownloadSelectionSubmitted{std::move(submission)}};
    }
    static ShowDetailAction detailRouteSelected(DetailNavigationRoute route) { return {DetailRouteSelected{route}}; }
    static ShowDetailAction load() { return {Load{}}; }
    static ShowDetailAction appear() { return {Appear{}}; }
    static ShowDetailAction disappear() { return {Disappear{}}; }
    static ShowDetailAction addToWatchlist() { return {AddToWatchlist{}}; }
    static ShowDetailAction removeFromWatchlist() { return {RemoveFromWatchlist{}}; }
    static ShowDetailAction clearRating() { return {ClearRating{}}; }
    static ShowDetailAction shareTapped() { return {ShareTapped{}}; }
    static ShowDetailAction downloadSelectionDismissed() { return {DownloadSelectionDismissed{}}; }

    bool operator==(const ShowDetailAction&) const = default;
};

/// The screen model of a library show's page. It shows the show as soon as it arrives, then the
/// signed-in user's watchlist flag, rating and resume episode from the per-title state (with the
/// older continue-watching and rated-show lists where that state is missing or partial). Play
/// stays disabled while anything that may change the resume episode is loading: the two loading
/// flags rise before the show is awaited and fall only once the user's state and any
/// continue-watching read behind it are settled. The user adds and removes the show from the
/// watchlist, rates it (shown at once, put back when the server refuses) and shares it (with the
/// server's share page when it can be prepared).
///
/// Every call names the show by the route's id, never by the loaded show's own. Its use cases,
/// clock and logger are read once, from the dependency values in force when it is made (the
/// window's). Every failure it shows is shown with its text, a cancellation included
/// ("Operation cancelled: …"); the fall-back reads only log theirs. `show` and `shareIntent` tell
/// their observers on every write, every other field only on change; a download entry changed in
/// place always tells.
///
/// Downloads: the page shows the show's rows of the local downloads catalog per episode and
/// season, reuses a download that already stands, opens the track sheet for one episode or a
/// whole season (one choice turned into a matching choice per episode), creates the jobs, and
/// while visible re-reads the catalog (never the server) with a backing-off pause while a job or
/// a file transfer is active. Main thread only; hold it through `std::shared_ptr`.
class ShowDetailViewModel final
    : public Architecture::ViewModel<ShowDetailViewModel, ShowDetailAction>,
      public Architecture::NavigationEventHandling<ShowDetailViewModel, DetailNavigationRoute> {
public:
    using ShareIntent = ShareContentUseCase::ShareIntent;
    /// Draws a jitter unit in 0…1 for each download polling pause.
    using JitterSource = DetailDownloadPoller::JitterSource;

    static constexpr std::string_view typeName = "ShowDetailViewModel";

    /// One row of a show's information list.
    struct ShowInfoItem {
        std::string id;
        std::string label;
        std::string value;
        std::optional<VantrelNetwork::URL> url;
        std::optional<std::vector<std::string>> lines;
        std::optional<std::int64_t> lineLimit;
        friend bool operator==(const ShowInfoItem&, const ShowInfoItem&) = default;
    };

    /// The continue-watching entry with the episode of the shown show it points to.
    struct ResumeContext {
        ShowContinueWatchingItem entry;
        ShowEpisodePublic episode;
    };

    /// Where a downloads-catalog row goes in the page's download state: an episode without its
    /// season, a season job, or an episode of a known season.
    struct EpisodePollingTarget {
        boost::uuids::uuid episodeID;
        friend bool operator==(const EpisodePollingTarget&, const EpisodePollingTarget&) = default;
    };
    struct SeasonPollingTarget {
        std::int64_t seasonNumber;
        friend bool operator==(const SeasonPollingTarget&, const SeasonPollingTarget&) = default;
    };
    struct SeasonEpisodePollingTarget {
        std::int64_t seasonNumber;
        boost::uuids::uuid episodeID;
        friend bool operator==(const SeasonEpisodePollingTarget&, const SeasonEpisodePollingTarget&) = default;
    };
    using DownloadPollingContext = std::variant<EpisodePollingTarget, SeasonPollingTarget, SeasonEpisodePollingTarget>;

    /// The season choice kept while its sheet is open.
    struct PendingSeasonDownloadSelection {
        std::int64_t seasonNumber;
        std::vector<SeasonEpisodeDownloadOptions> episodeOptions;
        DownloadOptionSet preferenceOptionSet;
    };

    /// `isUITestModeEnabled` defaults to whether "VANTREL2_UI_TEST_MODE" is exactly "1";
    /// `jitter` to a uniform draw. Stores the values only; no work starts.
    ShowDetailViewModel(boost::uuids::uuid showID, bool isInWatchlist, std::optional<std::string> locale,
                        std::optional<bool> isUITestModeEnabled = std::nullopt, JitterSource jitter = {});
    /// A download poller still asleep is cancelled with it (the window sends `disappear` first,
    /// which already stops it).
    ~ShowDetailViewModel() override;

    /// The loaded show; a new value on every write, which tells every write. A reload keeps the
    /// previous one until the new one arrives.
    Architecture::Observable<std::shared_ptr<const Show>> show;
    Architecture::Observable<bool> isLoading{false};
    /// Some read of the user's playback state of the show is in flight.
    Architecture::Observable<bool> isPlaybackUserStateLoading{false};
    /// Always written together with `isPlaybackUserStateLoading`, to the same value.
    Architecture::Observable<bool> isContinueWatchingLoading{false};
    /// The last failed page load or watchlist change.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<bool> isInWatchlist;
    Architecture::Observable<std::optional<ShowContinueWatchingItem>> continueWatchingEntry;
    Architecture::Observable<std::optional<ShowRatingEntry>> currentRatingEntry;
    Architecture::Observable<bool> isRatingRequestInFlight{false};
    Architecture::Observable<std::optional<std::string>> ratingErrorMessage;
    /// Tells every write: a new share is a new intent even for the same content.
    Architecture::Observable<std::optional<ShareIntent>> shareIntent;
    Architecture::Observable<std::map<boost::uuids::uuid, MediaDownload>> episodeDownloads;
    Architecture::Observable<std::map<std::int64_t, MediaDownload>> seasonDownloads;
    Architecture::Observable<std::map<boost::uuids::uuid, MediaDownloadState>> episodeDownloadStates;
    Architecture::Observable<std::map<std::int64_t, MediaDownloadState>> seasonDownloadStates;
    Architecture::Observable<std::map<boost::uuids::uuid, VantrelNetwork::URL>> episodeDownloadedFileURLs;
    Architecture::Observable<std::optional<std::string>> downloadErrorMessage;
    /// While set, further download requests are ignored.
    Architecture::Observable<std::optional<std::string>> activeDownloadRequestID;
    Architecture::Observable<std::optional<DownloadSelectionPresentation>> downloadSelectionPresentation;

    Architecture::Task<SideEffect> handleAction(ShowDetailAction action) override;

    // Play: the page plays the resume context's episode, else the first playable one.

    /// None without an entry, for an entry of another show, or when the show lists no episode
    /// with the entry's episode id (the first such episode in stored order wins).
    std::optional<ResumeContext> resumeContext(const Show& show) const;
    /// The first episode in season and episode order that has an id.
    std::optional<ShowEpisodePublic> firstPlayableEpisode(const Show& show) const;
    /// By season, then episode number; equal pairs keep their stored order.
    std::vector<ShowEpisodePublic> orderedEpisodes(const Show& show) const;

    // Downloads.

    /// A season's state from its episodes' states (those that have one): downloaded when all
    /// are; ready when all are ready or downloaded; else failed, preparing (queued, preparing or
    /// selecting), cancelled, expired, downloading, in that order of precedence, when any is;
    /// else the season's stored state (not downloaded without one).
    static MediaDownloadState aggregateSeasonDownloadState(const std::vector<MediaDownloadState>& episodeStates,
                                                           std::optional<MediaDownloadState> stored);

    // Rating.

    std::optional<std::int64_t> currentRatingValue() const;
    /// A show is shown and not loading; a rating change in flight does not count.
    bool canEditRating() const;

    // Sharing, for the page's share sheet.

    /// Tells the observers even when there is no intent.
    void clearShareIntent();
    /// Logs the service the user shared through ("unknown" when none is named).
    void recordShareCompleted(const ShareIntent& payload, const std::optional<std::string>& activityType);

    // Artwork and the presenters' texts, in the page's locale.

    /// A logo in the page's language, else one without language, else the first.
    std::optional<std::string> logoPath(const Show& show) const;
    std::vector<DetailInfoSection> infoSections(const Show& show) const;
    std::vector<DetailMetadataItem> metadataItems(const Show& show) const;

    const boost::uuids::uuid& showID() const noexcept { return showID_; }
    const std::optional<std::string>& locale() const noexcept { return locale_; }
    bool isUITestModeEnabled() const noexcept { return isUITestModeEnabled_; }
    bool isViewVisible() const noexcept { return isViewVisible_; }
    /// Page loads whose user-state part is in flight.
    std::int64_t playbackUserStateLoadCount() const noexcept { return playbackUserStateLoadCount_; }
    /// Continue-watching reads in flight.
    std::int64_t continueWatchingLoadCount() const noexcept { return continueWatchingLoadCount_; }

private:
    // Loading and the user's state.
    Architecture::Task<void> loadDetail();
    void beginPlaybackUserStateLoad();
    void endPlaybackUserStateLoad();
    void updatePlaybackUserStateLoading();
    Architecture::Task<void> applyUserState(const ShowUserState& state);
    Architecture::Task<void> loadContinueWatchingEntry();
    Architecture::Task<void> loadRatingEntry();
    Architecture::Task<std::optional<ShowContinueWatchingItem>> makeLocalShowContinueEntry(
        boost::uuids::uuid episodeID, std::int64_t runtimeMinute);
    /// The season of the first episode of the shown show with this id.
    std::optional<std::int64_t> loadedSeasonNumber(const boost::uuids::uuid& episodeID) const;

    // Watchlist, rating and sharing.
    Architecture::Task<void> addToWatchlist();
    Architecture::Task<void> removeFromWatchlist();
    Architecture::Task<void> setRating(std::int64_t value);
    Architecture::Task<void> clearRating();
    Architecture::Task<void> shareShow();
    Architecture::Task<std::optional<VantrelNetwork::URL>> preparedShareURL(
        std::optional<std::int64_t> tmdbID, std::string title, std::optional<std::string> tagline,
        std::optional<std::string> overview, std::optional<std::string> posterPath,
        std::optional<std::string> backdropPath, std::optional<std::string> releaseLabel);
    ShareContentUseCase::Input shareInput(const Show& show, std::optional<VantrelNetwork::URL> webShareURL) const;
    std::optional<std::string> localizedHomepage(const Show& show) const;

    // Downloads: the catalog's rows of this show, one episode, polling.
    Architecture::Task<void> loadDownloadStates();
    Architecture::Task<std::optional<MediaDownload>> reusableDownload(MediaDownloadAsset asset);
    void applyDownload(const MediaDownload& download, const DownloadPollingContext& context);
    void trackDownload(const MediaDownload& download, const DownloadPollingContext& context);
    void removeActiveDownloadJob(const std::string& jobID);
    Architecture::Task<void> presentEpisodeDownloadSelection(boost::uuids::uuid episodeID);
    Architecture::Task<void> fetchEpisodeDownloadOptions(MediaDownloadAsset asset, boost::uuids::uuid episodeID);
    void handleEpisodeDownloadSelectionError(const std::exception_ptr& error, const boost::uuids::uuid& episodeID);
    std::string episodeDownloadTitle(const boost::uuids::uuid& episodeID) const;
    Architecture::Task<void> createDownload(DownloadSelectionSubmission submission);
    Architecture::Task<void> createEpisodeDownload(boost::uuids::uuid episodeID, DownloadSelection selection);
    void dismissDownloadSelection();
    bool isDownloadPollingWanted() const;
    void updateDownloadPolling();
    void cancelDownloadPolling();
    Architecture::Task<DetailDownloadPoller::Tick> pollDownloadJobs();
    /// Sets (a value) or removes (none) one key of a download map, telling the observers either
    /// way.
    template <class Key, class Value>
    static void setEntryInPlace(Architecture::Observable<std::map<Key, Value>>& field, const Key& key,
                                std::optional<Value> value)
    {
        std::map<Key, Value> changed = *field;
        if (value) {
            changed.insert_or_assign(key, std::move(*value));
        } else {
            changed.erase(key);
        }
        field.assign(std::move(changed));
    }

    // Downloads: whole seasons.
    std::vector<ShowEpisodePublic> loadedSeasonEpisodes(std::int64_t seasonNumber) const;
    std::vector<ShowEpisodePublic> seasonDownloadEpisodes(std::int64_t seasonNumber) const;
    MediaDownloadState aggregateSeasonDownloadState(std::int64_t seasonNumber) const;
    std::vector<ShowEpisodePublic> validatedSeasonDownloadEpisodes(std::int64_t seasonNumber) const;
    Architecture::Task<std::vector<SeasonEpisodeDownloadOptions>> seasonDownloadOptions(
        std::vector<ShowEpisodePublic> episodes);
    Architecture::Task<void> presentSeasonDownloadSelection(std::int64_t seasonNumber);
    Architecture::Task<void> createSeasonDownload(std::int64_t seasonNumber, DownloadSelection preferredSelection);
    Architecture::Task<void> refreshShowAfterSeasonEligibilityChange();
    /// The season and its episodes failed, but for episodes whose own download stands.
    void markSeasonDownloadFailed(std::int64_t seasonNumber, const std::vector<boost::uuids::uuid>& episodeIDs);

    // Artwork and the list item.
    std::optional<std::string> preferredImagePath(const Show& show, std::string_view kind, bool preferLocalized) const;
    std::optional<ImageGroup> showImageGroup(const Show& show) const;
    ShowListItem showListItem(const Show& show) const;

    Architecture::DependencySnapshot<ShowsUseCaseKey> showsUseCase_;
    Architecture::DependencySnapshot<WatchlistUseCaseKey> watchlistUseCase_;
    Architecture::DependencySnapshot<PlaybackUseCaseKey> playbackUseCase_;
    Architecture::DependencySnapshot<RatingsUseCaseKey> ratingsUseCase_;
    Architecture::DependencySnapshot<ShareContentUseCaseKey> shareContentUseCase_;
    Architecture::DependencySnapshot<ShareLinkUseCaseKey> shareLinkUseCase_;
    Architecture::DependencySnapshot<DownloadsUseCaseKey> downloadsUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    boost::uuids::uuid showID_;
    std::optional<std::string> locale_;
    bool isUITestModeEnabled_;
    bool isViewVisible_ = false;
    std::optional<PendingSeasonDownloadSelection> pendingSeasonDownloadSelection_;
    std::map<std::string, DownloadPollingContext> activeDownloadJobs_;
    std::map<std::string, DownloadPollingContext> activeLocalTransferDownloads_;
    std::int64_t continueWatchingLoadCount_ = 0;
    std::int64_t playbackUserStateLoadCount_ = 0;
    DetailDownloadPoller downloadPoller_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::ShowDetailAction> {
    std::size_t operator()(const Vantrel::ShowDetailAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::ShowDetailViewModel, Vantrel::ShowDetailAction>;
