#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/show/PersonalShowItems.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The signed-in user's watchlists of movies and of shows: read whole or page by page, and
/// changed one title at a time.
///
/// Every operation is entered on the main executor and suspends there while its work is in
/// flight; failures reach the caller unchanged. The two page reads have defaults that cut the
/// page from the complete list, so an implementation that only knows the complete lists is a
/// full watchlist repository.
class WatchlistRepository {
public:
    using Locale = std::optional<std::string>;
    using UUID = boost::uuids::uuid;

    virtual ~WatchlistRepository() = default;

    virtual Architecture::Task<std::vector<WatchlistItem>> fetchWatchlist(Locale locale) = 0;
    /// By default the page of `fetchWatchlist(locale)` that `cursor` points to, with at most
    /// `limit` entries (`UserCollectionPage::legacyPage`); the list's failure is passed on.
    virtual Architecture::Task<UserCollectionPage<WatchlistItem>> fetchWatchlistPage(Locale locale, std::int64_t limit,
                                                                                     std::optional<std::string> cursor);
    /// The entry as the server stored it.
    virtual Architecture::Task<WatchlistItem> addToWatchlist(UUID movieID, Locale locale) = 0;
    virtual Architecture::Task<void> removeFromWatchlist(UUID movieID) = 0;
    virtual Architecture::Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale locale) = 0;
    /// By default the page of `fetchShowWatchlist(locale)`, as for movies.
    virtual Architecture::Task<UserCollectionPage<ShowWatchlistItem>> fetchShowWatchlistPage(
        Locale locale, std::int64_t limit, std::optional<std::string> cursor);
    virtual Architecture::Task<ShowWatchlistItem> addToShowWatchlist(UUID showID, Locale locale) = 0;
    virtual Architecture::Task<void> removeFromShowWatchlist(UUID showID) = 0;
};

} // namespace Vantrel
