/*
 * Turns watchlist and history entries into plain card values and decides the hub's tiles, empty
 * texts and paging. The card functions share helpers that cope with a missing title or missing
 * artwork, so an entry without its movie or show still gives a card. The functions keep no state,
 * and their results depend on their arguments alone.
 */
#include "desktop/screens/MyVantrelPageRules.h"

#include "desktop/components/MacCardRules.h"

#include <climits>

namespace Vantrel::MyVantrelPage {

namespace {

template <class Item>
CardTitle hubCardTitle(const std::optional<Item>& item, const char* fallback)
{
    if (item && item->title) {
        return {*item->title, false};
    }
    return {fallback, true};
}

// `path` selects which image of the group to read, so one helper serves posters, backdrops and
// logos.
template <class Item>
std::optional<std::string> hubImagePath(const std::optional<Item>& item, std::optional<std::string> ImageGroup::*path)
{
    return item && item->images ? (*item->images).*path : std::nullopt;
}

// Caps large numbers before narrowing: 3000000000 becomes 2147483647 where `int` has 32 bits.
int clampedEpisodeNumber(std::int64_t number)
{
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

} // namespace

std::vector<MacManagementTileStyle> managementTiles(bool isAdministrator)
{
    std::vector<MacManagementTileStyle> tiles{MacManagementTileStyle::profile, MacManagementTileStyle::requests,
                                              MacManagementTileStyle::downloads};
    if (isAdministrator) {
        tiles.push_back(MacManagementTileStyle::admin);
    }
    return tiles;
}

MacContentRoute tileRoute(MacManagementTileStyle style)
{
    switch (style) {
    case MacManagementTileStyle::profile:
        return MacContentRoute::profile();
    case MacManagementTileStyle::requests:
        return MacContentRoute::requests();
    case MacManagementTileStyle::downloads:
        return MacContentRoute::downloads();
    case MacManagementTileStyle::admin:
        return MacContentRoute::admin();
    }
    // Reached only by a value outside the four cases above.
    return MacContentRoute::profile();
}

bool showsEmptyText(bool isEmpty, bool isLoading, bool hasError) noexcept { return isEmpty && !isLoading && !hasError; }

// Adding to `position` avoids `count - 4`, which would wrap around for short lists. With 20 cards,
// position 16 asks (20 >= 20) and 15 does not; with 3 cards, each one asks.
bool wantsNextPage(std::size_t position, std::size_t count) noexcept { return position + 4 >= count; }

// The route uses the entry's own id, so the card opens its page even when `movie` is absent.
WatchlistCard watchlistCard(const WatchlistItem& item)
{
    const std::optional<MovieListItem> movie = item.movie;
    return {hubCardTitle(movie, "Movie"), hubImagePath(movie, &ImageGroup::primaryPosterPath), MacContentRoute::movie(item.movieID)};
}

WatchlistCard watchlistCard(const ShowWatchlistItem& item)
{
    const std::optional<ShowListItem> show = item.show;
    return {hubCardTitle(show, "Show"), hubImagePath(show, &ImageGroup::primaryPosterPath), MacContentRoute::show(item.showID)};
}

HistoryCard historyCard(const HistoryEntry& entry)
{
    return {hubCardTitle(entry.movie, "Movie"), hubImagePath(entry.movie, &ImageGroup::primaryBackdropPath),
            hubImagePath(entry.movie, &ImageGroup::primaryLogoPath), std::nullopt, MacContentRoute::movie(entry.movieID)};
}

HistoryCard historyCard(const ShowHistoryEntry& entry)
{
    CardTitle title = hubCardTitle(entry.show, "Show");
    // An episode title replaces only the fallback key, and the flag is cleared because the text is
    // now a real name.
    if (title.isFallback && entry.episode.title) {
        title = {*entry.episode.title, false};
    }
    std::optional<std::string> backdrop = hubImagePath(entry.show, &ImageGroup::primaryBackdropPath);
    if (!backdrop) {
        backdrop = entry.episode.stillPath ? entry.episode.stillPath : hubImagePath(entry.show, &ImageGroup::primaryPosterPath);
    }
    // The card carries the episode's code, but its route opens the show.
    return {std::move(title), std::move(backdrop), hubImagePath(entry.show, &ImageGroup::primaryLogoPath),
            MacCardRules::episode(clampedEpisodeNumber(entry.episode.seasonNumber), clampedEpisodeNumber(entry.episode.episodeNumber)),
            MacContentRoute::show(entry.showID)};
}

} // namespace Vantrel::MyVantrelPage
