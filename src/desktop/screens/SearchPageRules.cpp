/*
 * Decides from plain values what a search card sends when clicked and what a recommendation card
 * shows. The functions keep no state, and SearchScreen uses the same rules both to fill a row's
 * roles and to answer its click, so a card's enabled look and its action agree. An empty optional
 * means "nothing to send" or "nothing to show".
 */
#include "desktop/screens/SearchPageRules.h"

#include "client/text/TextPatterns.h"

#include <algorithm>

namespace Vantrel::SearchPage {

namespace {

/// A movie-database id that can name a page: 1 and above (the window keeps no route below).
std::optional<std::int64_t> usableDatabaseID(const std::optional<std::int64_t>& id)
{
    // The presence test comes first, so an absent id is not dereferenced. 0 and negative ids
    // become none; 1 passes unchanged.
    return id && *id >= 1 ? id : std::nullopt;
}

/// The list item whose overview and poster a recommendation card shows: the show for a show,
/// the movie otherwise, whichever else is present.
template <class Read>
std::optional<std::string> fromShownItem(const RecommendationQueryItem& item, Read read)
{
    // A show reads only `show` and any other type only `movie`; when that one is missing the
    // result is none.
    if (item.mediaType == RecommendationMediaType::show) {
        return item.show ? read(*item.show) : std::nullopt;
    }
    return item.movie ? read(*item.movie) : std::nullopt;
}

} // namespace

LibraryResultCard libraryResultCard(const SearchResult& result)
{
    // A person id of 0 does not win: such a result with a library id falls through and opens its
    // movie or show page.
    if (const auto person = usableDatabaseID(result.tmdbPersonID)) {
        return {MacContentRoute::person(*person), SearchAction::personSelected(*person)};
    }
    if (result.resourceID) {
        if (result.mediaType == SearchMediaType::movie) {
            return {MacContentRoute::movie(*result.resourceID), SearchAction::movieSelected(*result.resourceID)};
        }
        return {MacContentRoute::show(*result.resourceID), SearchAction::showSelected(*result.resourceID)};
    }
    // With neither id usable both members stay empty, so isEnabled() is false.
    return {};
}

LibraryResultCard discoveryCard(const MediaRequestSummary& summary, DiscoveryRail rail)
{
    // The id is tested before the rail, so being enabled never depends on the rail;
    // searchDiscoveryRoles relies on this.
    if (summary.tmdbID < 1) {
        return {};
    }
    if (rail == DiscoveryRail::movies) {
        return {MacContentRoute::tmdbMovie(summary.tmdbID), SearchAction::tmdbMovieSelected(summary.tmdbID)};
    }
    return {MacContentRoute::tmdbShow(summary.tmdbID), SearchAction::tmdbShowSelected(summary.tmdbID)};
}

std::optional<SearchAction> recommendationOpenAction(const RecommendationQueryItem& item)
{
    const std::optional<boost::uuids::uuid> resource = item.resourceID();
    // Both tests must pass before `*resource` is read below.
    if (!item.supportsLibraryActions() || !resource) {
        return std::nullopt;
    }
    switch (item.mediaType) {
    case RecommendationMediaType::movie:
        return SearchAction::movieSelected(*resource);
    case RecommendationMediaType::show:
        return SearchAction::showSelected(*resource);
    }
    // Reached only by a media type outside the two cases above.
    return std::nullopt;
}

std::optional<SearchAction> recommendationFeedbackAction(const RecommendationQueryItem& item,
                                                         RecommendationFeedbackValue value)
{
    const std::optional<boost::uuids::uuid> resource = item.resourceID();
    if (!item.supportsLibraryActions() || !resource) {
        return std::nullopt;
    }
    return SearchAction::sendRecommendationFeedback(item.id(), item.mediaType, *resource, value);
}

std::optional<std::string> nonempty(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // Only a view of the text is trimmed; the return copies what remains into a new string. "  a b
    // " gives "a b", and a text of blanks alone gives none.
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

RecommendationCardLines recommendationCard(const RecommendationQueryItem& item)
{
    RecommendationCardLines lines;
    lines.isShow = item.mediaType == RecommendationMediaType::show;
    lines.mediaTypeKey = lines.isShow ? "Show" : "Movie";
    lines.mediaTypeSymbol = lines.isShow ? "tv" : "film";
    lines.title = item.title();
    lines.reasonHeadline = nonempty(item.reasonHeadline);
    // Caps the loop without reading past the end: 0 bullets give 0 lines, 1 gives 1, 5 give 2.
    const std::size_t reasons = std::min<std::size_t>(2, item.reasonBullets.size());
    for (std::size_t index = 0; index < reasons; ++index) {
        lines.reasonLines.push_back("\u2022 " + item.reasonBullets[index]);
    }
    lines.overview = nonempty(fromShownItem(item, [](const auto& listItem) { return listItem.overview; }));
    // Missing images and images without a primary poster both end as none.
    lines.posterPath = fromShownItem(item, [](const auto& listItem) -> std::optional<std::string> {
        return listItem.images ? listItem.images->primaryPosterPath : std::nullopt;
    });
    lines.isInLibrary = item.supportsLibraryActions();
    return lines;
}

} // namespace Vantrel::SearchPage
