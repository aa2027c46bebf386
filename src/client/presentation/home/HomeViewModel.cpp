/*
 * Turns home screen actions into loads, feedback or navigation, and hashes the routes it navigates
 * to. Two derived flags follow the content lists through subscriptions set up in the constructor,
 * so code that changes a list need not update them. The watchlists have a second use: they supply
 * the flag carried by library routes.
 */
#include "client/presentation/home/HomeViewModel.h"

#include "architecture/presentation/MainThread.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace Vantrel {

using Architecture::Task;

std::size_t hashValue(const HomeNavigationRoute& route) noexcept
{
    // Starting from the alternative's index separates equal ids of different kinds: TMDBMovie with
    // id 7 starts at 3, TMDBShow with id 7 at 4.
    std::size_t seed = route.value.index();
    std::visit(
        [&seed](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            // These two payloads have no watchlist flag. A new payload type without one must be
            // added here, or the other branch won't compile.
            if constexpr (std::is_same_v<Case, HomeNavigationRoute::TMDBMovie> ||
                          std::is_same_v<Case, HomeNavigationRoute::TMDBShow>) {
                boost::hash_combine(seed, payload.id);
            } else {
                boost::hash_combine(seed, boost::uuids::hash_value(payload.id));
                boost::hash_combine(seed, payload.isInWatchlist);
            }
        },
        route.value);
    return seed;
}

HomeViewModel::HomeViewModel(Locale locale, std::optional<std::int64_t> recentPageSize)
    : locale_(std::move(locale)), recentPageSize_(recentPageSize.value_or(defaultRecentPageSize)),
      refreshFlight_(RefreshFlight::make(Architecture::SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters))
{
    // Each list tested in needsInitialLoad is observed below, along with isLoading. A list added
    // to one place has to be added to the other, or the flags go stale. The callback captures a
    // raw this, so the subscriptions must not outlive the model.
    auto update = [this](const auto&) { updateDerivedFlags(); };
    derivedFlagSubscriptions_.push_back(isLoading.observe(update));
    derivedFlagSubscriptions_.push_back(trendingMovies.observe(update));
    derivedFlagSubscriptions_.push_back(continueWatching.observe(update));
    derivedFlagSubscriptions_.push_back(recentMovies.observe(update));
    derivedFlagSubscriptions_.push_back(watchlist.observe(update));
    derivedFlagSubscriptions_.push_back(showWatchlist.observe(update));
    derivedFlagSubscriptions_.push_back(recommendedMovies.observe(update));
    derivedFlagSubscriptions_.push_back(recommendedShows.observe(update));
}

HomeViewModel::~HomeViewModel() = default;

bool HomeViewModel::needsInitialLoad() const
{
    return trendingMovies->empty() && continueWatching->empty() && recentMovies->empty() && watchlist->empty() &&
           showWatchlist->empty() && recommendedMovies->empty() && recommendedShows->empty();
}

void HomeViewModel::updateDerivedFlags()
{
    // Both flags come from the same test. During a first load both are true; as soon as one list
    // gets an item both turn false, even while isLoading is still true. A refresh over existing
    // content therefore never counts as an initial load.
    const bool empty = needsInitialLoad();
    hasNoContent.set(empty);
    isInitialLoading.set(*isLoading && empty);
}

bool HomeViewModel::isMovieOnWatchlist(const UUID& movieID) const
{
    // An empty watchlist gives false, so before its items arrive a movie is reported as not
    // listed.
    return std::any_of(watchlist->begin(), watchlist->end(),
                       [&](const WatchlistItem& item) { return item.movieID == movieID; });
}

bool HomeViewModel::isShowOnWatchlist(const UUID& showID) const
{
    return std::any_of(showWatchlist->begin(), showWatchlist->end(),
                       [&](const ShowWatchlistItem& item) { return item.showID == showID; });
}

// Answers whether the card at this index should trigger the next page, and remembers a yes. It is
// not a pure query: after returning true, it returns false for the same current page, so the
// caller should act on the answer.
bool HomeViewModel::shouldLoadNextRecentMoviePage(std::int64_t appearingIndex)
{
    Architecture::presentation::requireMainThread(typeName, "shouldLoadNextRecentMoviePage");
    if (recentMovies->empty() || *isLoadingRecentMovies || !recentMoviesHasMorePages_) {
        return false;
    }
    // With 20 movies the threshold is 16, so indexes 16 to 19 pass. With 3 movies it is -1 and any
    // valid index passes; the signed cast matters here, as an unsigned 3 - 4 would wrap to a huge
    // number.
    if (appearingIndex < static_cast<std::int64_t>(recentMovies->size()) - 4) {
        return false;
    }
    // Several of the last cards can appear in a row; only the first of them gets a yes for this
    // page.
    if (recentMoviesPrefetchPage_ == recentMoviesCurrentPage_) {
        return false;
    }
    recentMoviesPrefetchPage_ = recentMoviesCurrentPage_;
    return true;
}

Task<HomeViewModel::SideEffect> HomeViewModel::handleAction(HomeAction action)
{
    constexpr auto policy = Architecture::NavigationEventQueuePolicy::dropIfRouteMatchesTail;
    // The visitor is a coroutine that captures this and takes the payload by reference. Both stay
    // valid because the closure lives until the whole co_await expression ends and the action
    // belongs to this frame.
    co_await std::visit(
        [this](auto& value) -> Task<void> {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, HomeAction::Load> || std::is_same_v<Case, HomeAction::Refresh>) {
                co_await loadHomeData(true);
            } else if constexpr (std::is_same_v<Case, HomeAction::Appear>) {
                co_await loadHomeData(false);
            } else if constexpr (std::is_same_v<Case, HomeAction::LoadNextRecentMoviePage>) {
                co_await loadRecentMovies(false, true);
            } else if constexpr (std::is_same_v<Case, HomeAction::SendRecommendationFeedback>) {
                // The payload is not const, so the id can be moved out of it. The call is not
                // awaited, unlike the loads above.
                submitRecommendationFeedback(std::move(value.itemID), value.mediaType, value.resourceID,
                                             value.feedback);
            } else if constexpr (std::is_same_v<Case, HomeAction::MovieSelected>) {
                // The watchlist is consulted at the moment of selection, so the route carries the
                // state known then and does not follow later changes.
                navigate(HomeNavigationRoute::movie(value.id, isMovieOnWatchlist(value.id)), policy);
            } else if constexpr (std::is_same_v<Case, HomeAction::MoviePlaybackRequested>) {
                navigate(HomeNavigationRoute::playMovie(value.id, isMovieOnWatchlist(value.id)), policy);
            } else if constexpr (std::is_same_v<Case, HomeAction::ShowSelected>) {
                navigate(HomeNavigationRoute::show(value.id, isShowOnWatchlist(value.id)), policy);
            } else if constexpr (std::is_same_v<Case, HomeAction::TMDBMovieSelected>) {
                navigate(HomeNavigationRoute::tmdbMovie(value.id), policy);
            } else if constexpr (std::is_same_v<Case, HomeAction::TMDBShowSelected>) {
                navigate(HomeNavigationRoute::tmdbShow(value.id), policy);
            }
            // `disappear` changes nothing: running loads go on.
        },
        action.value);
    co_return SideEffect::none();
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::HomeViewModel, Vantrel::HomeAction>;
