/*
 * Reads and changes the movie and show watchlists through the network client and keeps the shared
 * response cache in step. Both page methods only choose their types and cache operations; the
 * template they share builds the key, looks it up and hands the cached page and two callbacks, one
 * for the page request and one for the fallback, to VersionedPersonalRead. Adds and removes follow
 * one order: hop to the main executor, read the owner, send, then invalidate.
 */
#include "client/data/remote/RemoteWatchlistRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/data/remote/VersionedPersonalRead.h"

namespace Vantrel {

using Architecture::Task;

namespace {

/// The fallback page: the complete list cut at the caller's limit and cursor, stored under the
/// page's key like a versioned page. (A coroutine of its own: it keeps what it uses by value.)
template <class Item, class FetchAll, class Store>
Task<UserCollectionPage<Item>> watchlistLegacyPage(FetchAll fetchAll, Store store, std::int64_t limit,
                                                   std::optional<std::string> cursor)
{
    // The complete list is fetched for each fallback page, because the limit and the cursor are
    // applied here and not by the server.
    UserCollectionPage<Item> page = UserCollectionPage<Item>::legacyPage(co_await fetchAll(), limit, cursor);
    co_await store(page);
    co_return page;
}

} // namespace

// The client, the cache and both functions are used later without a check, so the caller must pass
// non-null pointers and callable functions.
RemoteWatchlistRepository::RemoteWatchlistRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                     VantrelNetwork::JSONDecoder decoder,
                                                     std::shared_ptr<PersonalizationResponseCache> responseCache,
                                                     OwnerUserIDProvider ownerUserIDProvider,
                                                     double responseFreshnessTTL, DateProvider now)
    : client_(std::move(client)), decoder_(std::move(decoder)), responseCache_(std::move(responseCache)),
      ownerUserIDProvider_(std::move(ownerUserIDProvider)), responseFreshnessTTL_(responseFreshnessTTL),
      now_(std::move(now))
{
}

template <class Item, class Request, class LookUp, class Store, class FetchAll>
Task<UserCollectionPage<Item>> RemoteWatchlistRepository::fetchPage(Cache::CollectionKind kind, Locale locale,
                                                                    std::int64_t limit,
                                                                    std::optional<std::string> cursor, LookUp lookUp,
                                                                    Store store, FetchAll fetchAll)
{
    using Page = UserCollectionPage<Item>;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Read once, after the hop and before the first lookup: the key and the request then name the
    // same user even if the account changes while this coroutine is suspended.
    const std::optional<UUID> owner = ownerUserIDProvider_();
    // The limit is clamped for the key, so limits that clamp to the same value share one cache
    // entry.
    const Cache::CollectionKey key{Cache::Scope(owner, locale), kind, clampedPersonalPageLimit(limit), cursor};
    auto cached = co_await ((*responseCache_).*lookUp)(key);
    const bool fresh = cached && cached->isFresh(now_(), responseFreshnessTTL_);
    // Captures the cache, the key and the operation by value and not `this`, so copies of it can
    // be handed to the read and to the fallback.
    auto storeUnderKey = [cache = responseCache_, key, store](const Page& page) { return ((*cache).*store)(page, key); };
    // Both request lambdas hold `this`, so the repository must outlive the read.
    co_return co_await VersionedPersonalRead::read<Page>(
        std::move(cached), fresh,
        [this, locale, limit, cursor, owner](std::optional<std::string> revision) {
            return client_->send<Page>(Request(locale, limit, cursor, owner, std::move(revision)), decoder_);
        },
        storeUnderKey,
        [this, locale, limit, cursor, storeUnderKey, fetchAll] {
            return watchlistLegacyPage<Item>([this, locale, fetchAll] { return (this->*fetchAll)(locale); },
                                             storeUnderKey, limit, cursor);
        });
}

// MARK: Movies

Task<std::vector<WatchlistItem>> RemoteWatchlistRepository::fetchWatchlist(Locale locale)
{
    // Neither reads nor fills the cache. It also serves as the fallback's list, where storing the
    // cut page is left to watchlistLegacyPage.
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<WatchlistItem>>(GetWatchlistRequest(std::move(locale)), decoder_);
}

Task<UserCollectionPage<WatchlistItem>> RemoteWatchlistRepository::fetchWatchlistPage(Locale locale,
                                                                                       std::int64_t limit,
                                                                                       std::optional<std::string> cursor)
{
    // Not a coroutine: it returns fetchPage's task directly. The kind is a plain value that the
    // types don't tie to the other arguments, so it must be kept matching them by hand.
    return fetchPage<WatchlistItem, GetWatchlistPageRequest>(
        Cache::CollectionKind::movieWatchlist, std::move(locale), limit, std::move(cursor),
        &Cache::movieWatchlistPage, &Cache::storeMovieWatchlistPage, &RemoteWatchlistRepository::fetchWatchlist);
}

Task<WatchlistItem> RemoteWatchlistRepository::addToWatchlist(UUID movieID, Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // Taken before the send, so that the entries dropped afterwards belong to the user the request
    // was made for.
    const std::optional<UUID> owner = ownerUserIDProvider_();
    WatchlistItem item =
        co_await client_->send<WatchlistItem>(AddToWatchlistRequest(movieID, std::move(locale), owner), decoder_);
    // Reached only when the send did not throw.
    co_await responseCache_->invalidateMovie(movieID, owner);
    co_return item;
}

Task<void> RemoteWatchlistRepository::removeFromWatchlist(UUID movieID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    co_await client_->send<VantrelNetwork::EmptyResponse>(RemoveFromWatchlistRequest(movieID, owner), decoder_);
    // Awaited before completion, so a caller that reloads after the removal does not get the old
    // page from the cache.
    co_await responseCache_->invalidateMovie(movieID, owner);
}

// MARK: Shows

Task<std::vector<ShowWatchlistItem>> RemoteWatchlistRepository::fetchShowWatchlist(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    co_return co_await client_->send<std::vector<ShowWatchlistItem>>(GetShowWatchlistRequest(std::move(locale)),
                                                                     decoder_);
}

Task<UserCollectionPage<ShowWatchlistItem>> RemoteWatchlistRepository::fetchShowWatchlistPage(
    Locale locale, std::int64_t limit, std::optional<std::string> cursor)
{
    return fetchPage<ShowWatchlistItem, GetShowWatchlistPageRequest>(
        Cache::CollectionKind::showWatchlist, std::move(locale), limit, std::move(cursor), &Cache::showWatchlistPage,
        &Cache::storeShowWatchlistPage, &RemoteWatchlistRepository::fetchShowWatchlist);
}

Task<ShowWatchlistItem> RemoteWatchlistRepository::addToShowWatchlist(UUID showID, Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    ShowWatchlistItem item = co_await client_->send<ShowWatchlistItem>(
        AddToShowWatchlistRequest(showID, std::move(locale), owner), decoder_);
    // Movie and show IDs have the same type, so the compiler would not notice a call to the movie
    // invalidation here.
    co_await responseCache_->invalidateShow(showID, owner);
    co_return item;
}

Task<void> RemoteWatchlistRepository::removeFromShowWatchlist(UUID showID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<UUID> owner = ownerUserIDProvider_();
    co_await client_->send<VantrelNetwork::EmptyResponse>(RemoveFromShowWatchlistRequest(showID, owner), decoder_);
    co_await responseCache_->invalidateShow(showID, owner);
}

} // namespace Vantrel
