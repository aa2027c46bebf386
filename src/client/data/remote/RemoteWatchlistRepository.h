#pragma once

#include "client/data/remote/PersonalStateRequests.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "client/domain/repositories/WatchlistRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

/// The signed-in user's watchlists as the server keeps them. Complete lists go straight to the
/// server, without the expected-user header. Pages are served from the shared response cache
/// while younger than `responseFreshnessTTL`, else revalidated with the cached revision (a 304
/// serves the cached page and leaves it stale); when the server has no page endpoint (404, 405)
/// the page is cut from the complete list and stored like any other. A successful add or remove
/// drops the owner's cached state of the title, its history and watchlist pages of that kind
/// and its home data (memory and files) before it returns; a failed one drops nothing.
///
/// Every operation runs on the main executor; it keeps no state of its own and logs nothing.
/// The owner provider and the clock are read once per call and must be callable from any thread.
class RemoteWatchlistRepository final : public WatchlistRepository, public RemoteWatchlistRepositoryRequests {
public:
    using UUID = boost::uuids::uuid;
    using OwnerUserIDProvider = std::function<std::optional<UUID>()>;
    using DateProvider = PersonalizationResponseCache::DateProvider;
    using Locale = WatchlistRepository::Locale;

    RemoteWatchlistRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                              VantrelNetwork::JSONDecoder decoder,
                              std::shared_ptr<PersonalizationResponseCache> responseCache,
                              OwnerUserIDProvider ownerUserIDProvider, double responseFreshnessTTL,
                              DateProvider now = PersonalizationResponseCache::systemNow);

    Architecture::Task<std::vector<WatchlistItem>> fetchWatchlist(Locale locale) override;
    Architecture::Task<UserCollectionPage<WatchlistItem>> fetchWatchlistPage(Locale locale, std::int64_t limit,
                                                                             std::optional<std::string> cursor) override;
    Architecture::Task<WatchlistItem> addToWatchlist(UUID movieID, Locale locale) override;
    Architecture::Task<void> removeFromWatchlist(UUID movieID) override;
    Architecture::Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale locale) override;
    Architecture::Task<UserCollectionPage<ShowWatchlistItem>> fetchShowWatchlistPage(
        Locale locale, std::int64_t limit, std::optional<std::string> cursor) override;
    Architecture::Task<ShowWatchlistItem> addToShowWatchlist(UUID showID, Locale locale) override;
    Architecture::Task<void> removeFromShowWatchlist(UUID showID) override;

private:
    using Cache = PersonalizationResponseCache;
    /// One page read of either kind: `Request` is the page request, `lookUp` and `store` the
    /// cache's operations for the kind, `fetchAll` the complete list of the fallback.
    template <class Item, class Request, class LookUp, class Store, class FetchAll>
    Architecture::Task<UserCollectionPage<Item>> fetchPage(Cache::CollectionKind kind, Locale locale,
                                                           std::int64_t limit, std::optional<std::string> cursor,
                                                           LookUp lookUp, Store store, FetchAll fetchAll);

    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONDecoder decoder_;
    std::shared_ptr<PersonalizationResponseCache> responseCache_;
    OwnerUserIDProvider ownerUserIDProvider_;
    double responseFreshnessTTL_;
    DateProvider now_;
};

} // namespace Vantrel
