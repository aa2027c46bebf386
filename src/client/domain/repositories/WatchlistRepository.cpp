/*
 * Supplies the default page reads for movies and shows: each fetches the complete list anew, then
 * cuts out the page that the cursor asks for.
 */
#include "client/domain/repositories/WatchlistRepository.h"

#include "architecture/runtime/Executor.h"

namespace Vantrel {

using Architecture::Task;

Task<UserCollectionPage<WatchlistItem>> WatchlistRepository::fetchWatchlistPage(Locale locale, std::int64_t limit,
                                                                                 std::optional<std::string> cursor)
{
    // The list operations expect to be entered on the main executor, so the hop must come before
    // the call.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::vector<WatchlistItem> all = co_await fetchWatchlist(std::move(locale));
    // `all` lives in the coroutine's frame and stays valid while the page is cut; an earlier
    // failure of the list skips this step.
    co_return UserCollectionPage<WatchlistItem>::legacyPage(all, limit, cursor);
}

Task<UserCollectionPage<ShowWatchlistItem>> WatchlistRepository::fetchShowWatchlistPage(
    Locale locale, std::int64_t limit, std::optional<std::string> cursor)
{
    // Same order as for movies: hop first, then fetch the list.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::vector<ShowWatchlistItem> all = co_await fetchShowWatchlist(std::move(locale));
    co_return UserCollectionPage<ShowWatchlistItem>::legacyPage(all, limit, cursor);
}

} // namespace Vantrel
