/*
 * Serves fixed movie and show watchlists through helpers that do the executor hop. The lists and
 * the added items are independent fields: an add answers its stored item without putting it in the
 * list, so a later fetch returns the same list as before. Removes likewise leave the lists alone.
 */
#include "client/data/stubs/StubWatchlistRepository.h"

#include "client/data/stubs/StubFixtures.h"

#include "client/data/stubs/StubCopies.h"

namespace Vantrel {

using Architecture::Task;

using StubCopies::copyOnMain;
using StubCopies::nothingOnMain;

// Delegates to the constructor below so that the fields are filled in one place. The ids are drawn
// once here, so repeated adds on one instance answer the same entry id until the field is
// replaced.
StubWatchlistRepository::StubWatchlistRepository()
    : StubWatchlistRepository(
          {},
          WatchlistItem(StubFixtures::newID(), std::nullopt, std::nullopt,
                        MovieListItem(StubFixtures::newID(), "Placeholder", std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {})),
          {},
          ShowWatchlistItem(StubFixtures::newID(), std::nullopt, std::nullopt,
                            ShowListItem(StubFixtures::newID(), "Placeholder Show", std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, {}, std::nullopt, {})))
{
}

// Takes the values as given, without checking that an added item is absent from its list.
StubWatchlistRepository::StubWatchlistRepository(std::vector<WatchlistItem> watchlist, WatchlistItem addedItem,
                                                 std::vector<ShowWatchlistItem> showWatchlist,
                                                 ShowWatchlistItem addedShowItem)
    : watchlist(std::move(watchlist)), addedItem(std::move(addedItem)), showWatchlist(std::move(showWatchlist)),
      addedShowItem(std::move(addedShowItem))
{
}

Task<std::vector<WatchlistItem>> StubWatchlistRepository::fetchWatchlist(Locale)
{
    return copyOnMain(watchlist);
}

Task<WatchlistItem> StubWatchlistRepository::addToWatchlist(UUID, Locale) { return copyOnMain(addedItem); }

Task<void> StubWatchlistRepository::removeFromWatchlist(UUID) { return nothingOnMain(); }

Task<std::vector<ShowWatchlistItem>> StubWatchlistRepository::fetchShowWatchlist(Locale)
{
    return copyOnMain(showWatchlist);
}

Task<ShowWatchlistItem> StubWatchlistRepository::addToShowWatchlist(UUID, Locale)
{
    return copyOnMain(addedShowItem);
}

Task<void> StubWatchlistRepository::removeFromShowWatchlist(UUID) { return nothingOnMain(); }

} // namespace Vantrel
