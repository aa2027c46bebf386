#pragma once

// The decisions of the home, movies, shows and collection pages, without Qt: the titles of the
// recommendation rails, the Continue Watching cards, the window routes of the screen models'
// routes, the paging footer, the trending carousel's moves and the library figures. Texts are
// the English keys of the string table; the pages localize them.

#include "shell/model/MacContentRoute.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
struct HomeNavigationRoute;
struct MoviesNavigationRoute;
struct ShowsNavigationRoute;
class UnifiedContinueWatchingItem;
struct LibraryStatus;
} // namespace Vantrel

namespace Vantrel::BrowsePages {

// Recommendation rails.

/// A rail title: the key ("Recommended Movies", or "Recommended Movies for %1" with `name`).
struct RecommendationTitle {
    std::string key;
    std::optional<std::string> name;
    /// The English text, the name filled in.
    std::string text() const;
    friend bool operator==(const RecommendationTitle&, const RecommendationTitle&) = default;
};

/// The rail's full title for the signed-in user: the display name trimmed, else the part of
/// the e-mail address before its first "@" (empty parts skipped), else none.
RecommendationTitle recommendationTitle(bool isMovie, const std::optional<std::string>& displayName,
                                        const std::optional<std::string>& email);
/// The title the rail shows: the full one for a name under 25 user-perceived characters, else
/// the name's first word when that has at most 24, else the title without a name.
RecommendationTitle compactRecommendationTitle(bool isMovie, const std::optional<std::string>& displayName,
                                               const std::optional<std::string>& email);

// Continue Watching.

/// One Continue Watching card. `title` is the title's name or, when it has none, the key
/// "Movie" or "Show" (`isTitleFallback`).
struct ContinueWatchingCard {
    std::string id;
    bool isMovie = true;
    /// The movie, or the show (not the episode): what a click opens.
    boost::uuids::uuid titleID{};
    std::string title;
    bool isTitleFallback = false;
    std::optional<std::string> backdropPath;
    std::optional<std::string> logoPath;
    /// A movie's runtime; an episode's "S01 · E05".
    std::string detail;
    /// An episode's runtime; empty for a movie.
    std::string secondaryDetail;
    friend bool operator==(const ContinueWatchingCard&, const ContinueWatchingCard&) = default;
};
ContinueWatchingCard continueWatchingCard(const UnifiedContinueWatchingItem& item);

// Window routes.

/// Every home route opens a detail page: a playback route opens the movie's page too; the
/// watchlist flag is not passed on.
MacContentRoute windowRoute(const HomeNavigationRoute& route);
/// None for a list card id that names no list.
std::optional<MacContentRoute> windowRoute(const MoviesNavigationRoute& route);

/// What a shows-tab route does: open a window route, switch to live TV, or nothing (a list
/// card id that names no list).
struct ShowsRouteEffect {
    std::optional<MacContentRoute> route;
    bool opensLiveTV = false;
    friend bool operator==(const ShowsRouteEffect&, const ShowsRouteEffect&) = default;
};
ShowsRouteEffect windowRoute(const ShowsNavigationRoute& route);

// Paging footer.

enum class FooterIndicator { none, progress, checkmark };

/// The footer under a paged list: hidden, or a row of an indicator and a message and/or the
/// count of titles listed out of the server's total.
struct CatalogPaginationRow {
    bool isShown = false;
    FooterIndicator indicator = FooterIndicator::none;
    /// "Loading more titles…", "All titles loaded", or empty.
    std::string messageKey;
    /// Titles listed and the total, when the count text shows.
    std::optional<std::pair<std::int64_t, std::int64_t>> count;
    /// The whole row in English, the separator "· " between message and count.
    std::string text() const;
    friend bool operator==(const CatalogPaginationRow&, const CatalogPaginationRow&) = default;
};
CatalogPaginationRow catalogPagination(bool isLoading, bool hasMore, std::int64_t itemCount, bool hasError,
                                       std::optional<std::int64_t> totalCount);

inline constexpr const char* loadingMoreTitlesKey = "Loading more titles\u2026";
inline constexpr const char* allTitlesLoadedKey = "All titles loaded";
inline constexpr const char* titlesLoadedCountKey = "%1 of %2 titles loaded";
inline constexpr const char* paginationSeparator = "\u00B7 ";

// Trending carousel.

/// 0 for fewer than two items; else the index within the list.
int clampedTrendingIndex(int index, int count);

struct TrendingArrows {
    bool left = false;
    bool right = false;
    friend bool operator==(const TrendingArrows&, const TrendingArrows&) = default;
};
/// None for fewer than two items; else each side that has an item beyond the clamped index.
TrendingArrows trendingArrowVisibility(int index, int count);

/// -1 for a move back, +1 otherwise.
double trendingTransitionDirection(int from, int to);

/// A move of the carousel: the index to store and the direction of the transition.
struct TrendingMove {
    int index = 0;
    double direction = 1;
    friend bool operator==(const TrendingMove&, const TrendingMove&) = default;
};
/// The move to `target` from the stored `current`: none on an empty list or when the clamped
/// target is the stored index (the direction stays).
std::optional<TrendingMove> moveTrendingTo(int current, int target, int count);
/// The move by a whole `step` (its fraction dropped), stopping at either end.
std::optional<TrendingMove> moveTrendingBy(int current, double step, int count);
/// The stored index once the list has `count` items: kept when it still fits, else the last.
int trendingIndexAfterCountChange(int current, int count);

// Library figures.

/// A tile: id, label key, count.
struct LibraryMetric {
    std::string id;
    std::string labelKey;
    std::int64_t value = 0;
    friend bool operator==(const LibraryMetric&, const LibraryMetric&) = default;
};
/// The five movie tiles, none while the status is absent.
std::vector<LibraryMetric> movieLibraryMetrics(const std::optional<LibraryStatus>& status);
/// The seven show, season and episode tiles, none while the status is absent.
std::vector<LibraryMetric> showLibraryMetrics(const std::optional<LibraryStatus>& status);

} // namespace Vantrel::BrowsePages
