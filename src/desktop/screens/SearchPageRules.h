#pragma once

// What the search page decides about its cards, in plain values: which action a click sends,
// whether a card is enabled, and the lines of a recommendation card.

#include "client/presentation/search/SearchViewModel.h"
#include "shell/model/MacContentRoute.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::SearchPage {

/// A library result's card: the route it stands for, the action a click sends (none: the card
/// is disabled and sends nothing).
struct LibraryResultCard {
    std::optional<MacContentRoute> route;
    std::optional<SearchAction> action;
    bool isEnabled() const noexcept { return action.has_value(); }
    friend bool operator==(const LibraryResultCard&, const LibraryResultCard&) = default;
};
/// The person wins over the library id; a library id opens `movie` for movies and `show` for any
/// other type. Movie-database ids below 1 count as absent.
LibraryResultCard libraryResultCard(const SearchResult& result);

/// Which discovery rail a card sits in.
enum class DiscoveryRail { movies, shows };
/// A discovery card opens the movie-database page of its id; enabled only above 0.
LibraryResultCard discoveryCard(const MediaRequestSummary& summary, DiscoveryRail rail);

/// What a click on a recommendation card sends: the library title's page when the item is in
/// the library, nothing otherwise.
std::optional<SearchAction> recommendationOpenAction(const RecommendationQueryItem& item);
/// The feedback an item in the library sends; nothing for another item.
std::optional<SearchAction> recommendationFeedbackAction(const RecommendationQueryItem& item,
                                                         RecommendationFeedbackValue value);

/// `text` trimmed of white space and line breaks at both ends; none when nothing remains.
std::optional<std::string> nonempty(const std::optional<std::string>& text);

/// The lines of a recommendation card. Keys are English texts the page localizes.
struct RecommendationCardLines {
    bool isShow = false;
    /// "Show" or "Movie".
    std::string mediaTypeKey;
    /// "tv" or "film".
    std::string mediaTypeSymbol;
    /// The item's title; none: the key "Recommendations".
    std::optional<std::string> title;
    std::optional<std::string> reasonHeadline;
    /// The first two reasons, each "• " and the reason as it came.
    std::vector<std::string> reasonLines;
    std::optional<std::string> overview;
    std::optional<std::string> posterPath;
    bool isInLibrary = false;
    friend bool operator==(const RecommendationCardLines&, const RecommendationCardLines&) = default;
};
RecommendationCardLines recommendationCard(const RecommendationQueryItem& item);

} // namespace Vantrel::SearchPage
