/*
 * Turns view-model state and navigation routes into plain values the browse pages can show or act
 * on. The functions keep no state: a caller passes in the current index, counts or names and
 * stores whatever comes back. Rail titles go from a chosen name to a key with an optional name,
 * and English text is assembled only when text() is called. Carousel steps are reduced to a target
 * index and then handled like direct moves, so both share the same clamping. Absent or
 * out-of-range input mostly yields an empty result or a clamped value.
 */
#include "desktop/screens/BrowsePageRules.h"

#include "client/domain/entities/admin/LibraryStatus.h"
#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/presentation/browse/GenreLibraryList.h"
#include "client/presentation/home/HomeNavigationRoute.h"
#include "client/presentation/movies/MoviesViewModel.h"
#include "client/presentation/shows/ShowsViewModel.h"
#include "client/text/TextPatterns.h"
#include "desktop/components/MacCardRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace Vantrel::BrowsePages {

namespace {

/// Whether the UTF-8 sequence at `text[position]` is a Unicode white-space character; its
/// length in `length`.
bool isWhiteSpaceAt(std::string_view text, std::size_t position, std::size_t& length)
{
    // The position must lie inside the text. The length starts at 1, so a caller advances even
    // over a malformed or cut-off sequence.
    const auto byte = static_cast<unsigned char>(text[position]);
    char32_t code = byte;
    length = 1;
    // A stray continuation byte is rejected here, since its bare value could otherwise equal 0x85
    // or 0xA0 and pass as white space below.
    if (byte >= 0x80 && byte < 0xC0) {
        return false;
    }
    // The bytes C2 A0 give 0x02 shifted left by 6, which is 0x80, combined with 0x20: 0xA0, the
    // no-break space. A sequence cut off by the end of the text keeps its lead byte as the code,
    // which matches nothing in the list below.
    if (byte >= 0xC0 && byte < 0xE0 && position + 1 < text.size()) {
        code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[position + 1]) & 0x3Fu);
        length = 2;
    } else if (byte >= 0xE0 && byte < 0xF0 && position + 2 < text.size()) {
        // The bytes E2 80 83 give 0x2000, 0 and 3, so the code is 0x2003, the em space.
        code = ((byte & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[position + 1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(text[position + 2]) & 0x3Fu);
        length = 3;
    } else if (byte >= 0xF0 && position + 3 < text.size()) {
        // No white-space character needs four bytes, so the code is not decoded, but the length
        // still lets firstWord step over the whole character.
        length = 4;
        return false;
    }
    return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
           code == 0x205F || code == 0x3000;
}

/// The first run of non-white-space characters; empty when there is none.
std::string firstWord(std::string_view text)
{
    std::size_t start = 0;
    std::size_t length = 0;
    while (start < text.size() && isWhiteSpaceAt(text, start, length)) {
        start += length;
    }
    std::size_t end = start;
    while (end < text.size() && !isWhiteSpaceAt(text, end, length)) {
        end += length;
    }
    // For text that is empty or all white space, start equals the size, and substr then gives an
    // empty string without throwing.
    return std::string(text.substr(start, end - start));
}

/// The name a recommendation title is made for: the trimmed display name, else the e-mail
/// address's first non-empty part before an "@".
std::string chosenName(const std::optional<std::string>& displayName, const std::optional<std::string>& email)
{
    // A display name made only of white space trims to nothing and counts as absent, so the e-mail
    // address gets its turn.
    std::string name = displayName ? std::string(TextPatterns::trimmingWhitespace(*displayName)) : std::string();
    if (!name.empty() || !email) {
        return name;
    }
    const std::string_view address = TextPatterns::trimmingWhitespace(*email);
    std::size_t start = 0;
    // For "@ann@x" the first part is empty, the search resumes at 1 and "ann" is returned. After a
    // trailing "@" start equals the size; that last pass finds nothing and leaves the loop. An
    // address without "@" is returned whole.
    while (start <= address.size()) {
        const std::size_t at = address.find('@', start);
        const std::size_t end = at == std::string_view::npos ? address.size() : at;
        if (end > start) {
            return std::string(address.substr(start, end - start));
        }
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    return {};
}

// An empty name selects the key without a placeholder and leaves the name unset, so the key and
// the name agree on whether there is something to fill in.
RecommendationTitle titleFor(bool isMovie, const std::string& name)
{
    if (name.empty()) {
        return {isMovie ? "Recommended Movies" : "Recommended Shows", std::nullopt};
    }
    return {isMovie ? "Recommended Movies for %1" : "Recommended Shows for %1", name};
}

// Replaces the first occurrence only and returns the text unchanged when the placeholder is not in
// it.
std::string replacedPlaceholder(std::string text, std::string_view placeholder, std::string_view value)
{
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// Clamping comes before the cast, so a value beyond the range of int becomes the nearest limit
// instead of a wrapped number.
int runtimeMinutes(std::int64_t minutes)
{
    return static_cast<int>(std::clamp<std::int64_t>(minutes, INT_MIN, INT_MAX));
}

} // namespace

std::string RecommendationTitle::text() const
{
    return name ? replacedPlaceholder(key, "%1", *name) : key;
}

RecommendationTitle recommendationTitle(bool isMovie, const std::optional<std::string>& displayName,
                                        const std::optional<std::string>& email)
{
    return titleFor(isMovie, chosenName(displayName, email));
}

RecommendationTitle compactRecommendationTitle(bool isMovie, const std::optional<std::string>& displayName,
                                               const std::optional<std::string>& email)
{
    const std::string chosen = chosenName(displayName, email);
    // Both checks set the same limit of 24 characters. A 29-character name made of an 11-letter
    // word, a space and a 17-letter word is cut to its first word. A single word of 25 or more is
    // its own first word, so it is cleared and the title carries no name.
    if (TextPatterns::characterCount(chosen) < 25) {
        return titleFor(isMovie, chosen);
    }
    std::string word = firstWord(chosen);
    if (TextPatterns::characterCount(word) > 24) {
        word.clear();
    }
    return titleFor(isMovie, word);
}

ContinueWatchingCard continueWatchingCard(const UnifiedContinueWatchingItem& item)
{
    ContinueWatchingCard card;
    card.id = item.id();
    // Generic because movie and show titles are separate types with the same members. Without
    // images both paths stay unset.
    auto fill = [&card](const auto& title, const char* fallback) {
        card.title = title.title.value_or(fallback);
        card.isTitleFallback = !title.title.has_value();
        if (title.images) {
            card.backdropPath = title.images->primaryBackdropPath;
            card.logoPath = title.images->primaryLogoPath;
        }
    };
    if (const ContinueWatchingItem* movie = item.asMovie()) {
        card.isMovie = true;
        card.titleID = movie->movieID;
        fill(movie->movie, "Movie");
        card.detail = MacCardRules::runtime(runtimeMinutes(movie->runtimeMinute));
    } else if (const ShowContinueWatchingItem* show = item.asShow()) {
        card.isMovie = false;
        card.titleID = show->showID;
        fill(show->show, "Show");
        // Negative season or episode numbers become 0, whereas runtimes keep their sign and are
        // limited only to the range of int.
        card.detail = MacCardRules::episode(static_cast<int>(std::clamp<std::int64_t>(show->episode.seasonNumber, 0, INT_MAX)),
                                            static_cast<int>(std::clamp<std::int64_t>(show->episode.episodeNumber, 0, INT_MAX)));
        card.secondaryDetail = MacCardRules::runtime(runtimeMinutes(show->runtimeMinute));
    }
    return card;
}

MacContentRoute windowRoute(const HomeNavigationRoute& route)
{
    return std::visit(
        [](const auto& payload) -> MacContentRoute {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Case, HomeNavigationRoute::Movie> ||
                          std::is_same_v<Case, HomeNavigationRoute::PlayMovie>) {
                return MacContentRoute::movie(payload.id);
            } else if constexpr (std::is_same_v<Case, HomeNavigationRoute::Show>) {
                return MacContentRoute::show(payload.id);
            } else if constexpr (std::is_same_v<Case, HomeNavigationRoute::TMDBMovie>) {
                return MacContentRoute::tmdbMovie(payload.id);
            } else {
                // The final branch takes whatever the cases above leave, so a new alternative with
                // a suitable id would also open a show page unless it gets its own case.
                return MacContentRoute::tmdbShow(payload.id);
            }
        },
        route.value);
}

std::optional<MacContentRoute> windowRoute(const MoviesNavigationRoute& route)
{
    return std::visit(
        [](const auto& payload) -> std::optional<MacContentRoute> {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Case, MoviesNavigationRoute::Movie>) {
                return MacContentRoute::movie(payload.id);
            } else if constexpr (std::is_same_v<Case, MoviesNavigationRoute::Genre>) {
                return MacContentRoute::movieGenre(payload.name);
            } else {
                // The card id comes from the library cards and may match no list, in which case
                // there is no route to open.
                if (const auto list = movieGenreLibraryList(payload.cardID)) {
                    return MacContentRoute::movieCollection(*list);
                }
                return std::nullopt;
            }
        },
        route.value);
}

ShowsRouteEffect windowRoute(const ShowsNavigationRoute& route)
{
    return std::visit(
        [](const auto& payload) -> ShowsRouteEffect {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Case, ShowsNavigationRoute::Show>) {
                return {MacContentRoute::show(payload.id), false};
            } else if constexpr (std::is_same_v<Case, ShowsNavigationRoute::Genre>) {
                return {MacContentRoute::showGenre(payload.name), false};
            } else if constexpr (std::is_same_v<Case, ShowsNavigationRoute::Library>) {
                if (const auto list = showGenreLibraryList(payload.cardID)) {
                    return {MacContentRoute::showCollection(*list), false};
                }
                return {};
            } else {
                // Reads nothing from the payload, so any alternative added to the variant compiles
                // here and switches to live TV until it gets its own case.
                return {std::nullopt, true};
            }
        },
        route.value);
}

std::string CatalogPaginationRow::text() const
{
    std::string result = messageKey;
    if (count) {
        // With the "All titles loaded" key and a count of 40 and 40, the row reads "All titles
        // loaded · 40 of 40 titles loaded". Without a message the count stands alone, with no
        // separator.
        std::string counted = replacedPlaceholder(replacedPlaceholder(titlesLoadedCountKey, "%1", std::to_string(count->first)),
                                                  "%2", std::to_string(count->second));
        result += result.empty() ? counted : " " + std::string(paginationSeparator) + counted;
    }
    return result;
}

CatalogPaginationRow catalogPagination(bool isLoading, bool hasMore, std::int64_t itemCount, bool hasError,
                                       std::optional<std::int64_t> totalCount)
{
    CatalogPaginationRow row;
    // An empty list or an error returns the default row, which is hidden, whatever the other
    // arguments say.
    if (itemCount < 1 || hasError) {
        return row;
    }
    // Loading wins over the end of the list. When idle with more to come, neither branch applies
    // and only a count can make the row visible.
    if (isLoading) {
        row.indicator = FooterIndicator::progress;
        row.messageKey = loadingMoreTitlesKey;
    } else if (!hasMore) {
        row.indicator = FooterIndicator::checkmark;
        row.messageKey = allTitlesLoadedKey;
    }
    // A total below the number already listed contradicts the list, so 40 titles with a total of
    // 35 show no count.
    if (totalCount && *totalCount >= itemCount) {
        row.count = std::pair(itemCount, *totalCount);
    }
    row.isShown = !row.messageKey.empty() || row.count.has_value();
    return row;
}

int clampedTrendingIndex(int index, int count)
{
    // The early return also keeps the clamp valid: for an empty list the upper bound would be -1,
    // below the lower bound of 0.
    if (count <= 1) {
        return 0;
    }
    return std::clamp(index, 0, count - 1);
}

TrendingArrows trendingArrowVisibility(int index, int count)
{
    if (count < 2) {
        return {};
    }
    // A stale index is clamped first: index 7 of 5 items counts as 4, so only the left arrow
    // shows.
    const int clamped = clampedTrendingIndex(index, count);
    return {clamped > 0, clamped < count - 1};
}

double trendingTransitionDirection(int from, int to)
{
    return to < from ? -1.0 : 1.0;
}

std::optional<TrendingMove> moveTrendingTo(int current, int target, int count)
{
    // Without this check an empty list would clamp to 0 and report a move to an item that does not
    // exist.
    if (count <= 0) {
        return std::nullopt;
    }
    const int clamped = clampedTrendingIndex(target, count);
    // Compares with the stored index as it is, not clamped. With 5 items, a stored 7 and a target
    // of 9, the result is a move to 4 with direction -1, which brings the stored index back into
    // range.
    if (clamped == current) {
        return std::nullopt;
    }
    return TrendingMove{clamped, trendingTransitionDirection(current, clamped)};
}

std::optional<TrendingMove> moveTrendingBy(int current, double step, int count)
{
    // A NaN or infinite step must stop here, since NaN would pass through the clamp and has no
    // defined conversion to int.
    if (count <= 0 || !std::isfinite(step)) {
        return std::nullopt;
    }
    const double whole = std::trunc(step);
    // The sum is done in double, so a huge step cannot overflow int. From index 3 of 5 a step of
    // -1.8 becomes -1 and leads to 2, while a step of 0.6 becomes 0 and makes no move.
    const double target = std::clamp(static_cast<double>(current) + whole, 0.0, static_cast<double>(count - 1));
    return moveTrendingTo(current, static_cast<int>(target), count);
}

int trendingIndexAfterCountChange(int current, int count)
{
    // A stored 4 becomes 2 when 3 items remain, and 0 when none do. A negative index also becomes
    // 0.
    return std::min(std::max(count - 1, 0), std::max(current, 0));
}

std::vector<LibraryMetric> movieLibraryMetrics(const std::optional<LibraryStatus>& status)
{
    if (!status) {
        return {};
    }
    // Entries are filled by position as id, label key and value. The first two are both strings,
    // so swapping them would still compile.
    return {{"movies", "Movies available", status->movies},
            {"movies-atmos", "Movies with Atmos", status->moviesWithAtmos},
            {"movies-dolby-vision", "Movies with Dolby Vision", status->moviesWithDolbyVision},
            {"movies-hdr", "Movies with HDR", status->moviesWithHDR},
            {"movies-4k", "Movies with 4K", status->moviesWith4K}};
}

std::vector<LibraryMetric> showLibraryMetrics(const std::optional<LibraryStatus>& status)
{
    if (!status) {
        return {};
    }
    // The quality counts refer to episodes, not to shows or seasons.
    return {{"shows", "Shows available", status->shows},
            {"seasons", "Seasons available", status->seasons},
            {"episodes", "Episodes available", status->episodes},
            {"episodes-atmos", "Episodes with Atmos", status->episodesWithAtmos},
            {"episodes-dolby-vision", "Episodes with Dolby Vision", status->episodesWithDolbyVision},
            {"episodes-hdr", "Episodes with HDR", status->episodesWithHDR},
            {"episodes-4k", "Episodes with 4K", status->episodesWith4K}};
}

} // namespace Vantrel::BrowsePages
