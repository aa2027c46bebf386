// The home model's refresh flight, its per-section fallback loads and the paging of recently
// added movies.

#include "client/presentation/home/HomeViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/TaskGroup.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

/// A started recent-movies page load: the page asked for, the request generation it belongs to,
/// and the answer or failure.
struct RecentMoviesFetch {
    std::int64_t page = 1;
    std::uint64_t generation = 0;
    std::optional<MovieListPage> response;
    std::exception_ptr failure;
};

/// One fallback section's result: its row index and its value or failure (the recent-movies
/// section carries its load, or nothing when no page was asked for, and handles its own failure).
struct HomeFallbackOutcome {
    using Value = std::variant<std::monostate, MovieListPage, std::vector<UnifiedContinueWatchingItem>,
                               RecentMoviesFetch,
                               std::vector<WatchlistItem>, std::vector<ShowWatchlistItem>, MovieRecommendationResponse,
                               ShowRecommendationResponse>;
    std::size_t index = 0;
    Value value;
    std::exception_ptr error;
};

namespace {

constexpr std::size_t homeFallbackSectionCount = 7;

/// Runs one fallback fetch off the main executor and keeps its outcome instead of throwing.
template <class Fetch>
Task<HomeFallbackOutcome> runHomeFallbackFetch(std::size_t index, Fetch fetch)
{
    HomeFallbackOutcome outcome;
    outcome.index = index;
    try {
        outcome.value = co_await fetch();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

Task<void> HomeViewModel::loadHomeData(bool force)
{
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    bool forceRevalidation = true;
    if (!force) {
        if (needsInitialLoad()) {
            forceRevalidation = homeBootstrapNeedsRetry_;
        } else if (!homeBootstrapNeedsRetry_) {
            co_return;
        }
    }
    // A run that ended before this call asks may still be in the flight when the call gets
    // there: its answers are older than the call, so joining it is no answer.
    const std::uint64_t endedBeforeAsking = lastEndedRefreshRun_;
    std::optional<RefreshFlight::Result> result;
    try {
        std::weak_ptr<Architecture::ViewModelObject> weakModel = weak_from_this();
        result = co_await refreshFlight_->result(RefreshOperation::home, [weakModel, forceRevalidation] {
            return runRefreshOperation(weakModel, forceRevalidation);
        });
    } catch (...) {
        // This caller was cancelled while it waited; the flight's own failures are ignored too.
    }
    if (!result || Architecture::isCurrentTaskCancelled() || !result->wasCoalesced) {
        co_return;
    }
    if (result->value.number != 0 && result->value.number <= endedBeforeAsking) {
        // The flight let go of that run before handing its outcome out, so asking again starts
        // a run or joins a later one.
        co_await loadHomeData(force);
        co_return;
    }
    // Joined a run another call started: a forced call runs once more, forced, unless that run
    // was forced already; an unforced one only while a bootstrap retry is pending.
    if (force) {
        if (!result->value.forced) {
            co_await loadHomeData(true);
        }
    } else if (homeBootstrapNeedsRetry_) {
        co_await loadHomeData(false);
    }
}

Task<HomeViewModel::RefreshRun> HomeViewModel::runRefreshOperation(std::weak_ptr<Architecture::ViewModelObject> weakModel,
                                                                   bool forceRevalidation)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    RefreshRun run{.forced = forceRevalidation};
    std::shared_ptr<Architecture::ViewModelObject> model = weakModel.lock();
    if (model) {
        run.number = co_await static_cast<HomeViewModel&>(*model).refresh(forceRevalidation);
        // Let go here, on the main executor: the last owner may be this run.
        model.reset();
    }
    co_return run;
}

Task<std::uint64_t> HomeViewModel::refresh(bool forceRevalidation)
{
    // A cancelled run may still be finishing here when the next one starts: numbers only grow.
    const std::uint64_t number = ++refreshRunsStarted_;
    const bool isInitialLoad = needsInitialLoad();
    if (isInitialLoad) {
        isLoading.set(true);
    }
    errorMessage.set(std::nullopt);
    recommendedMoviesErrorMessage.set(std::nullopt);
    recommendedShowsErrorMessage.set(std::nullopt);
    if (!co_await loadVersionedHomeData(forceRevalidation)) {
        co_await runFallback();
    }
    // The run counts as ended from here, before `isLoading` tells anyone: a call made from now
    // on (an observer's included) starts a run of its own.
    lastEndedRefreshRun_ = std::max(lastEndedRefreshRun_, number);
    if (isInitialLoad) {
        isLoading.set(false);
    }
    co_return number;
}

Task<void> HomeViewModel::runFallback()
{
    const std::vector<UnifiedContinueWatchingItem> preserving = *continueWatching;
    const Locale locale = locale_;
    Architecture::TaskGroup<HomeFallbackOutcome> group;
    // Started in row order; all but recent movies await their use case on the pool.
    group.addTask(runHomeFallbackFetch(0, [useCase = moviesUseCase_(), locale]() -> Task<MovieListPage> {
        co_return co_await useCase.fetchTrending(1, locale);
    }));
    group.addTask(runHomeFallbackFetch(
        1, [useCase = playbackUseCase_(), locale, preserving]() -> Task<std::vector<UnifiedContinueWatchingItem>> {
            co_return co_await useCase.fetchUnifiedContinueWatching(locale, preserving);
        }));
    group.addTask(loadFallbackRecentMovies(this), &Architecture::mainExecutor());
    group.addTask(runHomeFallbackFetch(3, [useCase = watchlistUseCase_(), locale]() -> Task<std::vector<WatchlistItem>> {
        co_return co_await useCase.fetch(locale);
    }));
    group.addTask(
        runHomeFallbackFetch(4, [useCase = watchlistUseCase_(), locale]() -> Task<std::vector<ShowWatchlistItem>> {
            co_return co_await useCase.fetchShows(locale);
        }));
    group.addTask(
        runHomeFallbackFetch(5, [useCase = recommendationsUseCase_(), locale]() -> Task<MovieRecommendationResponse> {
            co_return co_await useCase.fetchRecommendedMovies(10, locale, false, false);
        }));
    group.addTask(
        runHomeFallbackFetch(6, [useCase = recommendationsUseCase_(), locale]() -> Task<ShowRecommendationResponse> {
            co_return co_await useCase.fetchRecommendedShows(10, locale, false, false);
        }));

    // Applied strictly in row order, each as soon as every earlier one has been.
    std::array<std::optional<HomeFallbackOutcome>, homeFallbackSectionCount> arrived;
    std::size_t nextToApply = 0;
    std::exception_ptr stop;
    while (nextToApply < homeFallbackSectionCount && !stop) {
        std::optional<HomeFallbackOutcome> outcome = co_await group.next();
        if (!outcome) {
            break;
        }
        const std::size_t index = outcome->index;
        arrived[index] = std::move(outcome);
        while (nextToApply < homeFallbackSectionCount && arrived[nextToApply] && !stop) {
            try {
                applyHomeFallbackOutcome(*arrived[nextToApply]);
            } catch (...) {
                stop = std::current_exception();
            }
            ++nextToApply;
        }
    }
    if (!stop) {
        co_return;
    }
    // The rest is dropped; a recent-movies load it started still has to end.
    group.cancelAll();
    while (std::optional<HomeFallbackOutcome> outcome = co_await group.next()) {
        arrived[outcome->index] = std::move(outcome);
    }
    if (nextToApply <= 2 && arrived[2]) {
        if (const RecentMoviesFetch* fetch = std::get_if<RecentMoviesFetch>(&arrived[2]->value)) {
            abandonRecentMovies(*fetch);
        }
    }
    if (Architecture::isCancellation(stop)) {
        logger_()->info("Home data load cancelled");
        co_return;
    }
    const std::string description = AppError(stop).description();
    logger_()->error([&] { return "Home load failed: " + description; });
    errorMessage.set(description);
}

Task<HomeFallbackOutcome> HomeViewModel::loadFallbackRecentMovies(HomeViewModel* model)
{
    // The parent awaits every child before it returns, and holds the model meanwhile.
    HomeFallbackOutcome outcome;
    outcome.index = 2;
    if (std::optional<RecentMoviesFetch> fetch = model->beginRecentMovies(true)) {
        co_await model->fetchRecentMovies(*fetch);
        outcome.value = std::move(*fetch);
    }
    co_return outcome;
}

void HomeViewModel::applyHomeFallbackOutcome(HomeFallbackOutcome& outcome)
{
    static constexpr std::array<std::string_view, homeFallbackSectionCount> labels{
        "", "continue watching", "recent movies", "watchlist", "show watchlist", "recommended movies",
        "recommended shows"};
    if (outcome.error) {
        if (outcome.index == 0) {
            std::rethrow_exception(outcome.error);
        }
        ErrorText* errorText = outcome.index == 5   ? &recommendedMoviesErrorMessage
                               : outcome.index == 6 ? &recommendedShowsErrorMessage
                                                    : nullptr;
        if (!handleOptionalSectionFailure(labels[outcome.index], outcome.error, errorText)) {
            throw Architecture::CancellationError();
        }
        return;
    }
    switch (outcome.index) {
    case 0:
        trendingMovies.set(itemsWithID(std::get<MovieListPage>(outcome.value).items));
        break;
    case 1:
        continueWatching.set(std::move(std::get<std::vector<UnifiedContinueWatchingItem>>(outcome.value)));
        break;
    case 3:
        watchlist.set(std::move(std::get<std::vector<WatchlistItem>>(outcome.value)));
        break;
    case 4:
        showWatchlist.set(std::move(std::get<std::vector<ShowWatchlistItem>>(outcome.value)));
        break;
    case 5:
        recommendedMoviesErrorMessage.set(std::nullopt);
        recommendedMovies.set(filterRecommendedMovies(std::get<MovieRecommendationResponse>(outcome.value).items));
        break;
    case 6:
        recommendedShowsErrorMessage.set(std::nullopt);
        recommendedShows.set(filterRecommendedShows(std::get<ShowRecommendationResponse>(outcome.value).items));
        break;
    case 2:
        if (RecentMoviesFetch* fetch = std::get_if<RecentMoviesFetch>(&outcome.value)) {
            finishRecentMovies(*fetch, false);
        }
        break;
    default:
        break;
    }
}

std::vector<MovieListItem> HomeViewModel::itemsWithID(const std::vector<MovieListItem>& items)
{
    std::vector<MovieListItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [](const MovieListItem& item) { return item.id.has_value(); });
    return kept;
}

bool HomeViewModel::handleOptionalSectionFailure(std::string_view section, const std::exception_ptr& error,
                                                 ErrorText* errorText)
{
    if (Architecture::isCancellation(error)) {
        return false;
    }
    const std::string description = AppError(error).description();
    auto line = [&] { return "Home section '" + std::string(section) + "' unavailable: " + description; };
    if (errorText != nullptr) {
        errorText->set(description);
        logger_()->error(line);
    } else {
        logger_()->info(line);
    }
    return true;
}

std::vector<MovieRecommendationItem> HomeViewModel::filterRecommendedMovies(std::vector<MovieRecommendationItem> items) const
{
    std::erase_if(items, [this](const MovieRecommendationItem& item) {
        return item.movie.id && dismissedRecommendedMovieIDs_.contains(*item.movie.id);
    });
    return items;
}

std::vector<ShowRecommendationItem> HomeViewModel::filterRecommendedShows(std::vector<ShowRecommendationItem> items) const
{
    std::erase_if(items, [this](const ShowRecommendationItem& item) {
        return item.show.id && dismissedRecommendedShowIDs_.contains(*item.show.id);
    });
    return items;
}

Task<void> HomeViewModel::loadRecentMovies(bool forceFirstPage, bool surfaceErrors)
{
    if (std::optional<RecentMoviesFetch> fetch = beginRecentMovies(forceFirstPage)) {
        co_await fetchRecentMovies(*fetch);
        finishRecentMovies(*fetch, surfaceErrors);
    }
}

std::optional<RecentMoviesFetch> HomeViewModel::beginRecentMovies(bool forceFirstPage)
{
    if (forceFirstPage && *isLoadingRecentMovies) {
        // The running request is stale now; the first page follows once it ends.
        pendingRecentMoviesRefresh_ = true;
        ++recentMoviesRequestID_;
        return std::nullopt;
    }
    if ((!forceFirstPage && !recentMoviesHasMorePages_) || *isLoadingRecentMovies) {
        return std::nullopt;
    }
    if (forceFirstPage) {
        recentMoviesCurrentPage_ = 1;
        recentMoviesHasMorePages_ = true;
        recentMoviesPrefetchPage_.reset();
    }
    RecentMoviesFetch fetch;
    fetch.page = recentMoviesCurrentPage_;
    fetch.generation = recentMoviesRequestID_;
    isLoadingRecentMovies.set(true);
    return fetch;
}

Task<void> HomeViewModel::fetchRecentMovies(RecentMoviesFetch& fetch)
{
    try {
        fetch.response = co_await moviesUseCase_().fetchRecent(fetch.page, recentPageSize_, locale_);
    } catch (...) {
        fetch.failure = std::current_exception();
    }
}

void HomeViewModel::finishRecentMovies(RecentMoviesFetch& fetch, bool surfaceErrors)
{
    const std::int64_t page = fetch.page;
    const std::uint64_t generation = fetch.generation;
    if (fetch.response) {
        if (generation == recentMoviesRequestID_) {
            if (page == 1) {
                recentMovies.set(std::move(fetch.response->items));
            } else {
                std::vector<MovieListItem> grown = *recentMovies;
                grown.insert(grown.end(), std::make_move_iterator(fetch.response->items.begin()),
                             std::make_move_iterator(fetch.response->items.end()));
                recentMovies.assign(std::move(grown));
            }
            recentMoviesCurrentPage_ = page + 1;
            recentMoviesHasMorePages_ = fetch.response->metadata.pageCount >= page + 1;
            errorMessage.set(std::nullopt);
        }
    } else if (Architecture::isCancellation(fetch.failure)) {
        logger_()->info("Recent home movies request cancelled");
    } else if (generation != recentMoviesRequestID_) {
        // A superseded request's failure is dropped.
    } else if (surfaceErrors) {
        const std::string description = AppError(fetch.failure).description();
        logger_()->error([&] { return "Failed loading recent home movies: " + description; });
        errorMessage.set(description);
    } else {
        handleOptionalSectionFailure("recent movies", fetch.failure, nullptr);
    }
    abandonRecentMovies(fetch);
}

void HomeViewModel::abandonRecentMovies(const RecentMoviesFetch& fetch)
{
    isLoadingRecentMovies.set(false);
    if (fetch.generation == recentMoviesRequestID_) {
        recentMoviesPrefetchPage_.reset();
    }
    if (pendingRecentMoviesRefresh_) {
        pendingRecentMoviesRefresh_ = false;
        Architecture::spawn(reloadRecentMoviesLater(weak_from_this()), &Architecture::mainExecutor());
    }
}

Task<void> HomeViewModel::reloadRecentMoviesLater(std::weak_ptr<Architecture::ViewModelObject> weakModel)
{
    if (std::shared_ptr<Architecture::ViewModelObject> model = weakModel.lock()) {
        co_await static_cast<HomeViewModel&>(*model).loadRecentMovies(true, false);
    }
}

} // namespace Vantrel
