/*
 * Keeps list items for movies and shows in two separate maps, so a later history pass can reuse
 * them until they expire. Each public operation first hops to the cache's serial executor and only
 * then touches its map, which is what keeps the maps free of locks. The caller supplies the
 * current time, so expiry follows the caller's clock.
 */
#include "client/presentation/shared/HistoryMetadataCache.h"

#include "architecture/runtime/Deadline.h"

#include <boost/uuid/uuid_hash.hpp>

#include <utility>

namespace Vantrel {

using Architecture::Date;
using Architecture::Task;

HistoryMetadataCache& HistoryMetadataCache::shared()
{
    // Never destroyed: enrichers on any thread may still use it while the process exits.
    static HistoryMetadataCache* const instance = new HistoryMetadataCache();
    return *instance;
}

// A lookup may also erase, so it too must run on the executor. An item stored at second 100 for 60
// seconds is returned at 159; at 160 it is erased and none is returned.
template <class Value>
std::optional<Value> HistoryMetadataCache::freshValue(Entries<Value>& entries, const boost::uuids::uuid& id, Date now)
{
    const auto found = entries.find(id);
    if (found == entries.end()) {
        return std::nullopt;
    }
    if (found->second.expiresAt > now) {
        return found->second.value;
    }
    entries.erase(found); // expired: its instant counts as past
    return std::nullopt;
}

template <class Value>
void HistoryMetadataCache::store(Entries<Value>& entries, Value value, const boost::uuids::uuid& id, double ttlSeconds,
                                 Date now)
{
    // The saturating sum keeps a very long lifetime at the latest date instead of wrapping round
    // into the past.
    const Date expiresAt = Architecture::saturatingAdd(now, Architecture::durationFromSeconds(ttlSeconds));
    // Replaces the value and its expiry together, so a newer, shorter lifetime wins over a longer
    // one.
    entries.insert_or_assign(id, Entry<Value>{std::move(value), expiresAt});
}

Task<std::optional<MovieListItem>> HistoryMetadataCache::movieItem(boost::uuids::uuid movieID, Date now)
{
    co_await Architecture::hopTo(executor_);
    co_return freshValue(movieItems_, movieID, now);
}

Task<void> HistoryMetadataCache::storeMovieItem(MovieListItem item, boost::uuids::uuid movieID, double ttlSeconds, Date now)
{
    co_await Architecture::hopTo(executor_);
    store(movieItems_, std::move(item), movieID, ttlSeconds, now);
}

Task<std::optional<ShowListItem>> HistoryMetadataCache::showItem(boost::uuids::uuid showID, Date now)
{
    co_await Architecture::hopTo(executor_);
    co_return freshValue(showItems_, showID, now);
}

Task<void> HistoryMetadataCache::storeShowItem(ShowListItem item, boost::uuids::uuid showID, double ttlSeconds, Date now)
{
    co_await Architecture::hopTo(executor_);
    store(showItems_, std::move(item), showID, ttlSeconds, now);
}

} // namespace Vantrel
