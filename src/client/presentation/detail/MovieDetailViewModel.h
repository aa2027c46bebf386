#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/telemetry/TelemetryEvent.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/domain/entities/movie/ImageGroup.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/downloads/DownloadStates.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/detail/DetailInfoValues.h"
#include "client/presentation/detail/DetailDownloadPoller.h"
#include "client/presentation/detail/DetailNavigationRoute.h"
#include "client/presentation/detail/DownloadSelectionValues.h"
#include "client/presentation/detail/MovieDetailInfoPresenter.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// Why a trailer of the movie could not be played, as the page tells it.
enum class MovieTrailerPlaybackFailure { ageRestricted, privateVideo, membersOnly, regionBlocked, htmlParseError, unknown };

/// "age_restricted", "private_video", "members_only", "region_blocked", "html_parse_error", "unknown".
std::string_view rawValue(MovieTrailerPlaybackFailure failure) noexcept;
/// The failure of exactly one of the raw values (letter case counts); none for any other text.
std::optional<MovieTrailerPlaybackFailure> movieTrailerPlaybackFailure(std::string_view rawValue) noexcept;
/// The user text (a key of the string table, English by default).
std::string_view message(MovieTrailerPlaybackFailure failure) noexcept;
/// Whether the video site itself may still play it: every case but `unknown`.
bool shouldOfferOpenInYouTube(MovieTrailerPlaybackFailure failure) noexcept;

/// A one-shot request to the page to open a trailer on the video site. Every request has its
/// own id, so two requests for one key are told apart.
struct MovieOpenYouTubeIntent {
    boost::uuids::uuid id{};
    /// Trimmed, never empty.
    std::string youtubeKey;
    friend bool operator==(const MovieOpenYouTubeIntent&, const MovieOpenYouTubeIntent&) = default;
};

/// What a library movie's page asks of its screen model.
struct MovieDetailAction {
    struct SetRating {
        std::int64_t value;
        bool operator==(const SetRating&) const = default;
    };
    struct DownloadSelectionSubmitted {
        DownloadSelectionSubmission submission;
        bool operator==(const DownloadSelectionSubmitted&) const = default;
    };
    struct DetailRouteSelected {
        DetailNavigationRoute route;
        bool operator==(const DetailRouteSelected&) const = default;
    };
    struct TrailerPlaybackFailed {
        MovieTrailerPlaybackFailure failure;
        std::optional<std::string> youtubeKey;
        bool operator==(const TrailerPlaybackFailed&) const = default;
    };
    struct OpenTrailerInYouTubeTapped {
        std::string key;
        bool operator==(const OpenTrailerInYouTubeTapped&) const = default;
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
    struct DownloadTapped {
        bool operator==(const DownloadTapped&) const = default;
    };
    struct DownloadSelectionDismissed {
        bool operator==(const DownloadSelectionDismissed&) const = default;
    };
    struct TrailerPlaybackAlertDismissed {
        bool operator==(const TrailerPlaybackAlertDismissed&) const = default;
    };
    struct TrailerOpenInYouTubeIntentConsumed {
        bool operator==(const TrailerOpenInYouTubeIntentConsumed&) const = default;
    };
    std::variant<SetRating, DownloadSelectionSubmitted, DetailRouteSelected, TrailerPlaybackFailed,
                 OpenTrailerInYouTubeTapped, Load, Appear, Disappear, AddToWatchlist, RemoveFromWatchlist, ClearRating,
                 ShareTapped, DownloadTapped, DownloadSelectionDismissed, TrailerPlaybackAlertDismissed,
                 TrailerOpenInYouTubeIntentConsumed>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 16> caseNames{
        "setRating", "downloadSelectionSubmitted", "detailRouteSelected", "trailerPlaybackFailed",
        "openTrailerInYouTubeTapped", "load", "appear", "disappear", "addToWatchlist", "removeFromWatchlist",
        "clearRating", "shareTapped", "downloadTapped", "downloadSelectionDismissed", "trailerPlaybackAlertDismissed",
        "trailerOpenInYouTubeIntentConsumed"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
    /// Always present, with empty metadata; only a rating, a route and a trailer failure name a
    /// target (the rating, the route's kind, the failure's raw value).
    std::optional<Architecture::ActionTelemetryDescription> telemetryDescription() const;

    static MovieDetailAction setRating(std::int64_t value) { return {SetRating{value}}; }
    static MovieDetailAction downloadSelectionSubmitted(DownloadSelectionSubmission submission)
    {
        return {DownloadSelectionSubmitted{std::move(submission)}};
    }
    static MovieDetailAction detailRouteSelected(DetailNavigationRoute route) { return {DetailRouteSelected{route}}; }
    static MovieDetailAction trailerPlaybackFailed(MovieTrailerPlaybackFailure failure,
                                                   std::optional<std::string> youtubeKey)
    {
        return {TrailerPlaybackFailed{failure, std::move(youtubeKey)}};
    }
    static MovieDetailAction openTrailerInYouTubeTapped(std::string key)
    {
        return {OpenTrailerInYouTubeTapped{std::move(key)}};
    }
    static MovieDetailAction load() { return {Load{}}; }
    static MovieDetailAction appear() { return {Appear{}}; }
    static MovieDetailAction disappear() { return {Disappear{}}; }
    static MovieDetailAction addToWatchlist() { return {AddToWatchlist{}}; }
    static MovieDetailAction removeFromWatchlist() { return {RemoveFromWatchlist{}}; }
    static MovieDetailAction clearRating() { return {ClearRating{}}; }
    static MovieDetailAction shareTapped() { return {ShareTapped{}}; }
    static MovieDetailAction downloadTapped() { return {DownloadTapped{}}; }
    static MovieDetailAction downloadSelectionDismissed() { return {DownloadSelectionDismissed{}}; }
    static MovieDetailAction trailerPlaybackAlertDismissed() { return {TrailerPlaybackAlertDismissed{}}; }
    static MovieDetailAction trailerOpenInYouTubeIntentConsumed() { return {TrailerOpenInYouTubeIntentConsumed{}}; }

    bool operator==(const MovieDetailAction&) const = default;
};

/// "person", "movie", "show", "tmdb_movie" or "tmdb_show".
std::string_view detailRouteKind(const DetailNavigationRoute& route) noexcept;

/// The screen model of a library movie's page. It shows the movie as soon as it arrives, then
/// the signed-in user's watchlist flag, rating and resume point from the per-title state (with
/// the older continue-watching and rated-movie lists where that state is missing or partial);
/// Play waits until that state is settled. The user adds and removes the movie from the
/// watchlist, rates it (shown at once, put back when the server refuses), shares it (with the
/// server's share page when it can be prepared) and is told why a trailer could not play.
///
/// Its use cases, clock and logger are read once, from the dependency values in force when it
/// is made (the window's). Every failure it catches is shown with its text, a cancellation
/// included ("Operation cancelled: …"); the fall-back reads only log theirs. `movie` and
/// `shareIntent` tell their observers on every write, every other field only on change.
///
/// Downloads: the page shows the movie's row of the local downloads catalog, reuses a download
/// that already stands, opens the track sheet, creates the job, and while visible re-reads the
/// catalog (never the server) with a backing-off pause while the job or its file transfer is
/// active. Main thread only; hold it through `std::shared_ptr`.
class MovieDetailViewModel final
    : public Architecture::ViewModel<MovieDetailViewModel, MovieDetailAction>,
      public Architecture::NavigationEventHandling<MovieDetailViewModel, DetailNavigationRoute> {
public:
    using TrailerPlaybackFailure = MovieTrailerPlaybackFailure;
    using OpenYouTubeIntent = MovieOpenYouTubeIntent;
    using ShareIntent = ShareContentUseCase::ShareIntent;
    using Alert = Architecture::AlertState<MovieDetailAction>;
    /// Draws a jitter unit in 0…1 for each download polling pause.
    using JitterSource = DetailDownloadPoller::JitterSource;

    static constexpr std::string_view typeName = "MovieDetailViewModel";
    static constexpr std::string_view telemetryScreenIdentifier = "movie_detail";

    /// `isUITestModeEnabled` defaults to whether "VANTREL2_UI_TEST_MODE" is exactly "1";
    /// `jitter` to a uniform draw. Stores the values only; no work starts.
    MovieDetailViewModel(boost::uuids::uuid movieID, bool isInWatchlist, std::optional<std::string> locale,
                         std::optional<bool> isUITestModeEnabled = std::nullopt, JitterSource jitter = {});
    /// A download poller still asleep is cancelled with it (the window sends `disappear` first,
    /// which already stops it).
    ~MovieDetailViewModel() override;

    /// The loaded movie; a new value on every write, which tells every write. A reload keeps
    /// the previous one until the new one arrives.
    Architecture::Observable<std::shared_ptr<const Movie>> movie;
    Architecture::Observable<bool> isLoading{false};
    /// The state Play and resume depend on is still loading.
    Architecture::Observable<bool> isPlaybackUserStateLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<bool> isInWatchlist;
    Architecture::Observable<std::optional<ContinueWatchingItem>> continueWatchingEntry;
    Architecture::Observable<std::optional<MovieRatingEntry>> currentRatingEntry;
    Architecture::Observable<bool> isRatingRequestInFlight{false};
    Architecture::Observable<std::optional<std::string>> ratingErrorMessage;
    /// Tells every write: a new share is a new intent even for the same content.
    Architecture::Observable<std::optional<ShareIntent>> shareIntent;
    Architecture::Observable<std::optional<MediaDownload>> download;
    Architecture::Observable<std::optional<MediaDownloadState>> downloadState;
    Architecture::Observable<std::optional<VantrelNetwork::URL>> downloadedFileURL;
    Architecture::Observable<std::optional<std::string>> downloadErrorMessage;
    Architecture::Observable<bool> isDownloadRequestInFlight{false};
    Architecture::Observable<std::optional<DownloadSelectionPresentation>> downloadSelectionPresentation;
    Architecture::Observable<std::optional<Alert>> trailerPlaybackAlert;
    Architecture::Observable<std::optional<OpenYouTubeIntent>> trailerOpenInYouTubeIntent;

    Architecture::Task<SideEffect> handleAction(MovieDetailAction action) override;

    // Sharing, for the page's share sheet.

    void clearShareIntent();
    /// Logs the service the user shared through ("unknown" when none is named).
    void recordShareCompleted(const ShareIntent& payload, const std::optional<std::string>& activityType);

    // Rating and playback controls.

    std::optional<std::int64_t> currentRatingValue() const;
    /// A file URL of a finished download, else any video variant.
    static bool hasPlayableContent(const Movie* movie, const std::optional<VantrelNetwork::URL>& downloadedFileURL);
    bool hasPlayableContent() const;
    /// Playable, and neither the movie nor the user state Play depends on is loading.
    bool canStartPlayback() const;
    /// A movie is shown and not loading.
    bool canEditRating() const;

    /// "id=… state=… stage=… progress=… hasURL=… localPathSet=… localExists=… fileSize=…", "-"
    /// for what is missing; progress 1 reads "1.0".
    static std::string downloadDiagnosticSummary(const MediaDownload& download);

    // Artwork and cast.

    /// The movie database's backdrop when it names one, else a backdrop image without language.
    std::optional<std::string> backdropPath(const Movie& movie) const;
    /// A logo in the page's language, else one without language, else the first.
    std::optional<std::string> logoPath(const Movie& movie) const;
    /// At most `maxCount` credits: the cast in cast order, then the crew.
    std::vector<MoviePublicCredit> castMembers(
        const Movie& movie, std::int64_t maxCount = std::numeric_limits<std::int64_t>::max()) const;
    /// The trailers the page offers: the movie database's videos merged with the server's own
    /// trailers in the page's locale (both empty without movie-database data).
    std::vector<VideoItem> trailerVideos(const Movie& movie) const;

    // The presenters' texts, in the page's locale.

    std::vector<DetailMetadataItem> metadataItems(const Movie& movie) const;
    std::optional<std::string> taglineText(const Movie& movie) const;
    std::vector<DetailInfoSection> infoSections(const Movie& movie) const;
    std::optional<std::string> overviewText(const Movie& movie) const;

    const boost::uuids::uuid& movieID() const noexcept { return movieID_; }
    const std::optional<std::string>& locale() const noexcept { return locale_; }
    bool isUITestModeEnabled() const noexcept { return isUITestModeEnabled_; }
    bool isViewVisible() const noexcept { return isViewVisible_; }

private:
    // Loading and the user's state.
    Architecture::Task<void> loadDetail();
    Architecture::Task<void> applyUserState(const MovieUserState& state);
    Architecture::Task<void> loadContinueWatchingEntry();
    Architecture::Task<void> loadRatingEntry();
    Architecture::Task<std::optional<ContinueWatchingItem>> makeLocalContinueWatchingEntry(std::int64_t runtimeMinute);

    // Watchlist, rating and sharing.
    Architecture::Task<void> addToWatchlist();
    Architecture::Task<void> removeFromWatchlist();
    Architecture::Task<void> setRating(std::int64_t value);
    Architecture::Task<void> clearRating();
    Architecture::Task<void> shareMovie();
    Architecture::Task<std::optional<VantrelNetwork::URL>> preparedShareURL(
        std::optional<std::int64_t> tmdbID, std::string title, std::optional<std::string> tagline,
        std::optional<std::string> overview, std::optional<std::string> posterPath,
        std::optional<std::string> backdropPath, std::optional<std::string> releaseLabel);
    ShareContentUseCase::Input shareInput(const Movie& movie, std::optional<VantrelNetwork::URL> webShareURL) const;

    // The trailer failure alert.
    void presentTrailerPlaybackAlert(TrailerPlaybackFailure failure, const std::optional<std::string>& youtubeKey);
    void openTrailerInYouTube(const std::string& key);

    // Downloads: the movie's catalog row, the sheet, the job and the polling.
    /// The loaded movie's own id, else the route's.
    boost::uuids::uuid downloadMovieID() const;
    void applyDownload(const std::optional<MediaDownload>& record);
    Architecture::Task<std::optional<MediaDownload>> reusableDownload(MediaDownloadAsset asset);
    Architecture::Task<void> loadDownloadState();
    /// Whether the catalog could be read (a failure is logged with the prefix).
    Architecture::Task<bool> readDownloadStateFromCatalog(std::string failurePrefix);
    void handleDownloadFailure(const std::exception_ptr& error, const char* linePrefix);
    Architecture::Task<void> presentDownloadSelection();
    Architecture::Task<void> fetchDownloadOptions(MediaDownloadAsset asset);
    Architecture::Task<void> createDownload(DownloadSelectionSubmission submission);
    void dismissDownloadSelection();
    bool isDownloadPollingWanted() const;
    void updateDownloadPolling();
    void cancelDownloadPolling();
    Architecture::Task<DetailDownloadPoller::Tick> pollDownloadState();

    // Artwork.
    /// The first non-blank text of the movie-database locale rows, in their stored order,
    /// whatever the page's language.
    static std::optional<std::string> localizedValue(const Movie& movie, std::optional<std::string> MovieLocale::*text);
    std::optional<std::string> imagePath(std::string_view kind, const Movie& movie, bool preferLocalized) const;
    std::optional<ImageGroup> imageGroup(const Movie& movie) const;

    Architecture::DependencySnapshot<MoviesUseCaseKey> moviesUseCase_;
    Architecture::DependencySnapshot<WatchlistUseCaseKey> watchlistUseCase_;
    Architecture::DependencySnapshot<PlaybackUseCaseKey> playbackUseCase_;
    Architecture::DependencySnapshot<RatingsUseCaseKey> ratingsUseCase_;
    Architecture::DependencySnapshot<ShareContentUseCaseKey> shareContentUseCase_;
    Architecture::DependencySnapshot<ShareLinkUseCaseKey> shareLinkUseCase_;
    Architecture::DependencySnapshot<DownloadsUseCaseKey> downloadsUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    boost::uuids::uuid movieID_;
    std::optional<std::string> locale_;
    bool isUITestModeEnabled_;
    bool isViewVisible_ = false;
    std::optional<std::string> activeDownloadJobID_;
    std::optional<std::string> activeLocalTransferDownloadID_;
    MovieDetailInfoPresenter infoPresenter_;
    DetailDownloadPoller downloadPoller_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MovieDetailAction> {
    std::size_t operator()(const Vantrel::MovieDetailAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::MovieDetailViewModel, Vantrel::MovieDetailAction>;
