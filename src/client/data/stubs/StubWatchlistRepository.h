#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/WatchlistRepository.h"

namespace Vantrel {

/// A watchlist repository that serves fixed data: for code that runs without a server. The
/// complete lists return copies of `watchlist` and `showWatchlist`, the adds return `addedItem`
/// and `addedShowItem`, whatever the arguments; the removes do nothing; the page reads are the
/// contract's defaults over the stored lists. Each operation hops to the main executor; nothing
/// is changed or recorded and nothing fails. The fields may be changed between calls, on the
/// main executor.
class StubWatchlistRepository final : public WatchlistRepository, public CannedRepository {
public:
    /// The default fixtures: empty lists; the adds answer "Placeholder" (a movie) and
    /// "Placeholder Show", each entry and its title with two new ids.
    StubWatchlistRepository();
    StubWatchlistRepository(std::vector<WatchlistItem> watchlist, WatchlistItem addedItem,
                            std::vector<ShowWatchlistItem> showWatchlist, ShowWatchlistItem addedShowItem);

    Architecture::Task<std::vector<WatchlistItem>> fetchWatchlist(Locale locale) override;
    Architecture::Task<WatchlistItem> addToWatchlist(UUID movieID, Locale locale) override;
    Architecture::Task<void> removeFromWatchlist(UUID movieID) override;
    Architecture::Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale locale) override;
    Architecture::Task<ShowWatchlistItem> addToShowWatchlist(UUID showID, Locale locale) override;
    Architecture::Task<void> removeFromShowWatchlist(UUID showID) override;

    std::vector<WatchlistItem> watchlist;
    WatchlistItem addedItem;
    std::vector<ShowWatchlistItem> showWatchlist;
    ShowWatchlistItem addedShowItem;
};

} // namespace Vantrel
