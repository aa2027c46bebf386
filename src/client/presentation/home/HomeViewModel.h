#pragma once

#include "architecture/core/SingleFlight.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"
#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/presentation/home/HomeNavigationRoute.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// One section of the home model's fallback load, as it comes back from its fetch.
struct HomeFallbackOutcome;
struct RecentMoviesFetch;

/// What the home screen asks of its screen model.
struct HomeAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    /// Feedback on a recommended title: `itemID` is the item's list identity, `resourceID` the
    /// title's identifier.
    struct SendRecommendationFeedback {
        std::string itemID;
        RecommendationMediaType mediaType;
        boost::uuids::uuid resourceID;
        RecommendationFeedbackValue feedback;
        bool operator==(const SendRecommendationFeedback&) const = default;
    };
    struct MovieSelected {
        boost::uuids::uuid id;
        bool operator==(const MovieSelected&) const = default;
    };
    struct MoviePlaybackRequested {
        boost::uuids::uuid id;
        bool operator==(const MoviePlaybackRequested&) const = default;
    };
    struct ShowSelected {
        boost::uuids::uuid id;
        bool operator==(const ShowSelected&) const = default;
    };
    struct TMDBMovieSelected {
        std::int64_t id;
        bool operator==(const TMDBMovieSelected&) const = default;
    };
    struct TMDBShowSelected {
        std::int64_t id;
        bool operator==(const TMDBShowSelected&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct LoadNextRecentMoviePage {
        bool operator==(const LoadNextRecentMoviePage&) const = default;
    };
    std::variant<SendRecommendationFeedback, MovieSelected, MoviePlaybackRequested, ShowSelected, TMDBMovieSelected,
                 TMDBShowSelected, Load, Appear, Refresh, LoadNextRecentMoviePage, Disappear>
        value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 11> caseNames{
        "sendRecommendationFeedback", "movieSelected", "moviePlaybackRequested", "showSelected",
        "tmdbMovieSelected",          "tmdbShowSelected", "load", "appear", "refresh", "loadNextRecentMoviePage",
        "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static HomeAction load() { return {Load{}}; }
    static HomeAction appear() { return {Appear{}}; }
    static HomeAction disappear() { return {Disappear{}}; }
    static HomeAction refresh() { return {Refresh{}}; }
    static HomeAction loadNextRecentMoviePage() { return {LoadNextRecentMoviePage{}}; }
    static HomeAction sendRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType,
                                                 boost::uuids::uuid resourceID, RecommendationFeedbackValue feedback)
    {
        return {SendRecommendationFeedback{std::move(itemID), mediaType, resourceID, feedback}};
    }
    static HomeAction movieSelected(boost::uuids::uuid id) { return {MovieSelected{id}}; }
    static HomeAction moviePlaybackRequested(boost::uuids::uuid id) { return {MoviePlaybackRequested{id}}; }
    static HomeAction showSelected(boost::uuids::uuid id) { return {ShowSelected{id}}; }
    static HomeAction tmdbMovieSelected(std::int64_t id) { return {TMDBMovieSelected{id}}; }
    static HomeAction tmdbShowSelected(std::int64_t id) { return {TMDBShowSelected{id}}; }

    bool operator==(const HomeAction&) const = default;
};

/// The screen model of a library window's home: seven rows (continue watching, recently added
/// movies, both watchlists, trending movies, recommended movies and shows) with their loading
/// and error state.
///
/// Loading: every refresh goes through one coalesced operation (a single flight on the pool
/// that hops to the main executor for each state change). A call joins a run only while that
/// run still waits for answers: once a run has applied its last one it counts as ended, even
/// though the flight hears of its end a pool hop later. It shows the durable home snapshot
/// at once, then asks the versioned home contract for the three primary sections and, in two
/// concurrent requests, for the watchlists and the recommendations, applying each section as
/// it arrives. Only when the server lacks that contract are the seven rows loaded one by one
/// from their use cases, applied in row order. Recently added movies page on from there; a
/// forced first page, or the bootstrap's own page, makes a running page request stale.
///
/// Recommendation feedback runs in a task of its own and returns at once; a negative answer
/// hides the title for the model's life and reloads its row.
///
/// Use cases, clock and logger are read once, from the dependency values in force when the
/// model is made. Main thread only; hold it through `std::shared_ptr`.
class HomeViewModel final : public Architecture::ViewModel<HomeViewModel, HomeAction>,
                            public Architecture::NavigationEventHandling<HomeViewModel, HomeNavigationRoute> {
public:
    static constexpr std::string_view typeName = "HomeViewModel";
    using UUID = boost::uuids::uuid;
    using Locale = std::optional<std::string>;
    using SectionStates = std::map<HomeBootstrapSectionID, HomeBootstrapSectionState>;

    /// The recent-movies page size when none is given.
    static constexpr std::int64_t defaultRecentPageSize = 20;

    explicit HomeViewModel(Locale locale = std::nullopt, std::optional<std::int64_t> recentPageSize = std::nullopt);
    ~HomeViewModel() override;

    // Rows.
    Architecture::Observable<std::vector<UnifiedContinueWatchingItem>> continueWatching;
    /// Grown page by page; an appended page always notifies.
    Architecture::Observable<std::vector<MovieListItem>> recentMovies;
    Architecture::Observable<std::vector<WatchlistItem>> watchlist;
    Architecture::Observable<std::vector<ShowWatchlistItem>> showWatchlist;
    Architecture::Observable<std::vector<MovieListItem>> trendingMovies;
    /// Without the titles dismissed by feedback.
    Architecture::Observable<std::vector<MovieRecommendationItem>> recommendedMovies;
    Architecture::Observable<std::vector<ShowRecommendationItem>> recommendedShows;
    // State.
    Architecture::Observable<std::optional<std::string>> recommendedMoviesErrorMessage;
    Architecture::Observable<std::optional<std::string>> recommendedShowsErrorMessage;
    /// List identities of the recommended items whose feedback is being sent.
    Architecture::Observable<std::set<std::string>> recommendationFeedbackInFlightIDs;
    /// Each section's state in the last versioned response that carried it.
    Architecture::Observable<SectionStates> homeSectionStates;
    /// A refresh that started with every row empty is running.
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isLoadingRecentMovies{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    // Derived, kept up to date with their inputs.
    /// `isLoading` and every row empty.
    Architecture::Observable<bool> isInitialLoading{false};
    /// Every row empty, whatever the loading state.
    Architecture::Observable<bool> hasNoContent{true};

    Architecture::Task<SideEffect> handleAction(HomeAction action) override;

    /// Asked by the screen as each card of the recent-movies row comes into view: true (and the
    /// page recorded as promised) when the screen should send `loadNextRecentMoviePage`.
    bool shouldLoadNextRecentMoviePage(std::int64_t appearingIndex);
    bool isMovieOnWatchlist(const UUID& movieID) const;
    bool isShowOnWatchlist(const UUID& showID) const;

    // Paging and retry state, read by tests and diagnostics.
    const Locale& locale() const noexcept { return locale_; }
    std::int64_t recentPageSize() const noexcept { return recentPageSize_; }
    bool homeBootstrapNeedsRetry() const noexcept { return homeBootstrapNeedsRetry_; }
    std::int64_t recentMoviesCurrentPage() const noexcept { return recentMoviesCurrentPage_; }
    bool recentMoviesHasMorePages() const noexcept { return recentMoviesHasMorePages_; }
    std::optional<std::int64_t> recentMoviesPrefetchPage() const noexcept { return recentMoviesPrefetchPage_; }
    std::uint64_t recentMoviesRequestID() const noexcept { return recentMoviesRequestID_; }
    const std::set<UUID>& dismissedRecommendedMovieIDs() const noexcept { return dismissedRecommendedMovieIDs_; }
    const std::set<UUID>& dismissedRecommendedShowIDs() const noexcept { return dismissedRecommendedShowIDs_; }

private:
    enum class RefreshOperation { home };
    /// What a run of the refresh flight hands its callers: whether it revalidated, and its
    /// number (0: the model was gone and nothing ran).
    struct RefreshRun {
        bool forced = false;
        std::uint64_t number = 0;
        bool operator==(const RefreshRun&) const = default;
    };
    using RefreshFlight = Architecture::SingleFlight<RefreshOperation, RefreshRun>;
    using ErrorText = Architecture::Observable<std::optional<std::string>>;

    bool needsInitialLoad() const;
    void updateDerivedFlags();

    // Refresh and fallback loads.
    Architecture::Task<void> loadHomeData(bool force);
    static Architecture::Task<RefreshRun> runRefreshOperation(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                              bool forceRevalidation);
    /// One run's loads; returns the run's number.
    Architecture::Task<std::uint64_t> refresh(bool forceRevalidation);
    Architecture::Task<void> runFallback();
    /// Applies one fallback section; fails with the error that stops the fallback.
    void applyHomeFallbackOutcome(HomeFallbackOutcome& outcome);
    static Architecture::Task<HomeFallbackOutcome> loadFallbackRecentMovies(HomeViewModel* model);
    Architecture::Task<void> loadRecentMovies(bool forceFirstPage, bool surfaceErrors);
    /// A recent-movies page load in three steps, so that the fallback can apply it in its row:
    /// `beginRecentMovies` decides whether a page is asked for (none: nothing started);
    /// `fetchRecentMovies` asks for it without touching the model; `finishRecentMovies` applies
    /// the answer, and `abandonRecentMovies` ends a started load whose answer is dropped.
    std::optional<RecentMoviesFetch> beginRecentMovies(bool forceFirstPage);
    Architecture::Task<void> fetchRecentMovies(RecentMoviesFetch& fetch);
    void finishRecentMovies(RecentMoviesFetch& fetch, bool surfaceErrors);
    void abandonRecentMovies(const RecentMoviesFetch& fetch);
    static Architecture::Task<void> reloadRecentMoviesLater(std::weak_ptr<Architecture::ViewModelObject> weakModel);
    /// Shows or logs a failed optional section; false (and nothing done) for a cancellation.
    bool handleOptionalSectionFailure(std::string_view section, const std::exception_ptr& error, ErrorText* errorText);
    /// Trending rows keep only the movies that have an identifier.
    static std::vector<MovieListItem> itemsWithID(const std::vector<MovieListItem>& items);
    std::vector<MovieRecommendationItem> filterRecommendedMovies(std::vector<MovieRecommendationItem> items) const;
    std::vector<ShowRecommendationItem> filterRecommendedShows(std::vector<ShowRecommendationItem> items) const;

    // Versioned bootstrap.
    Architecture::Task<bool> loadVersionedHomeData(bool forceRevalidation);
    Architecture::Task<void> applyHomeResponse(const HomeBootstrapResponse& response, bool isDurableSnapshot);
    template <class Value, class Install>
    void applySection(const std::optional<HomeBootstrapSection<Value>>& section, HomeBootstrapSectionID id,
                      bool isDurableSnapshot, Architecture::Date now, Install install);
    void installRecentMoviesPage(const MovieListPage& page);
    static bool homeResponseNeedsRetry(const HomeBootstrapResponse& response,
                                       const std::set<HomeBootstrapSectionID>& requestedSections);

    // Recommendation feedback.
    void submitRecommendationFeedback(std::string itemID, RecommendationMediaType mediaType, UUID resourceID,
                                      RecommendationFeedbackValue feedback);
    static Architecture::Task<void> sendRecommendationFeedback(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                               RecommendationsUseCase useCase,
                                                               std::shared_ptr<Architecture::Logger> logger,
                                                               std::string itemID, RecommendationMediaType mediaType,
                                                               UUID resourceID, RecommendationFeedbackValue feedback);
    void applyRecommendationFeedbackSuccess(const std::string& itemID, RecommendationMediaType mediaType,
                                            const UUID& resourceID, RecommendationFeedbackValue feedback);
    static Architecture::Task<void> reloadRecommendationsLater(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                               RecommendationMediaType mediaType);
    /// Reloads one recommendation row; the row keeps its items when the reload fails.
    template <class Response, class Item, class Filter>
    Architecture::Task<void> reloadRecommendationRow(Architecture::Task<Response> fetch,
                                                     Architecture::Observable<std::vector<Item>>& row,
                                                     ErrorText& errorText, Filter filter, const char* cancelledLine,
                                                     std::string_view label);
    Architecture::Task<void> reloadRecommendedMovies(bool refresh);
    Architecture::Task<void> reloadRecommendedShows(bool refresh);

    Architecture::DependencySnapshot<PlaybackUseCaseKey> playbackUseCase_;
    Architecture::DependencySnapshot<WatchlistUseCaseKey> watchlistUseCase_;
    Architecture::DependencySnapshot<MoviesUseCaseKey> moviesUseCase_;
    Architecture::DependencySnapshot<RecommendationsUseCaseKey> recommendationsUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;

    const Locale locale_;
    const std::int64_t recentPageSize_;
    const std::shared_ptr<RefreshFlight> refreshFlight_;
    /// Runs started, and the highest number of a run that has applied its last answer.
    std::uint64_t refreshRunsStarted_ = 0;
    std::uint64_t lastEndedRefreshRun_ = 0;
    bool homeBootstrapNeedsRetry_ = false;
    std::int64_t recentMoviesCurrentPage_ = 1;
    bool recentMoviesHasMorePages_ = true;
    std::optional<std::int64_t> recentMoviesPrefetchPage_;
    std::uint64_t recentMoviesRequestID_ = 0;
    bool pendingRecentMoviesRefresh_ = false;
    std::set<UUID> dismissedRecommendedMovieIDs_;
    std::set<UUID> dismissedRecommendedShowIDs_;
    /// Keep the derived flags current; declared last so they end first.
    std::vector<Architecture::Subscription> derivedFlagSubscriptions_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::HomeAction> {
    std::size_t operator()(const Vantrel::HomeAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::HomeViewModel, Vantrel::HomeAction>;
