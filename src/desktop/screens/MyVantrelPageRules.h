#pragma once

// What the personal hub decides in plain values: its tiles, when a rail shows its empty text,
// when a card asks for the next page, and the cards of the watchlists and histories.

#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "desktop/components/MacManagementTileStyle.h"
#include "shell/model/MacContentRoute.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::MyVantrelPage {

/// Profile, Requests and Downloads; Admin fourth and last for an administrator.
std::vector<MacManagementTileStyle> managementTiles(bool isAdministrator);
MacContentRoute tileRoute(MacManagementTileStyle style);

/// A rail's empty text shows for an empty list while its model neither loads nor failed.
bool showsEmptyText(bool isEmpty, bool isLoading, bool hasError) noexcept;

/// A card at `position` (from 0) coming into view asks for the next page when it is among the
/// last four of `count`.
bool wantsNextPage(std::size_t position, std::size_t count) noexcept;

/// A card's title: the name, or the key "Movie" or "Show" (`isFallback`).
struct CardTitle {
    std::string text;
    bool isFallback = false;
    friend bool operator==(const CardTitle&, const CardTitle&) = default;
};

/// A poster card of a watchlist.
struct WatchlistCard {
    CardTitle title;
    std::optional<std::string> posterPath;
    MacContentRoute route;
    friend bool operator==(const WatchlistCard&, const WatchlistCard&) = default;
};
WatchlistCard watchlistCard(const WatchlistItem& item);
WatchlistCard watchlistCard(const ShowWatchlistItem& item);

/// A playback card of a history: `episodeCode` only for an episode ("S01 · E05"); the watched
/// date is the views' to write.
struct HistoryCard {
    CardTitle title;
    std::optional<std::string> backdropPath;
    std::optional<std::string> logoPath;
    std::optional<std::string> episodeCode;
    MacContentRoute route;
    friend bool operator==(const HistoryCard&, const HistoryCard&) = default;
};
HistoryCard historyCard(const HistoryEntry& entry);
/// The show's title, else the episode's, else "Show"; the show's backdrop, else the episode's
/// still, else the show's poster.
HistoryCard historyCard(const ShowHistoryEntry& entry);

} // namespace Vantrel::MyVantrelPage
