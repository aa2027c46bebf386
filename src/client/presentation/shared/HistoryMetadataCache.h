#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/show/ShowListItem.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <optional>
#include <unordered_map>

namespace Vantrel {

/// The list items built for history entries that came without their title, kept by title id
/// for a lifetime given with each item, so a title seen again (on the next page, after a
/// reload, in another window) is not fetched again meanwhile. The key is the id alone, for
/// every locale, account and server; there is no size limit, and an expired item stays until
/// it is read.
///
/// An actor: every operation hops to its own serial executor. The process has one, `shared()`,
/// made on first use and never destroyed.
class HistoryMetadataCache {
public:
    static HistoryMetadataCache& shared();

    HistoryMetadataCache() = default;
    HistoryMetadataCache(const HistoryMetadataCache&) = delete;
    HistoryMetadataCache& operator=(const HistoryMetadataCache&) = delete;

    /// The item stored for `movieID` while it expires after `now`; an expired one is forgotten.
    Architecture::Task<std::optional<MovieListItem>> movieItem(boost::uuids::uuid movieID, Architecture::Date now);
    /// Stores `item` for `movieID` until `now` plus `ttlSeconds`, replacing an earlier one.
    Architecture::Task<void> storeMovieItem(MovieListItem item, boost::uuids::uuid movieID, double ttlSeconds,
                                            Architecture::Date now);
    Architecture::Task<std::optional<ShowListItem>> showItem(boost::uuids::uuid showID, Architecture::Date now);
    Architecture::Task<void> storeShowItem(ShowListItem item, boost::uuids::uuid showID, double ttlSeconds,
                                           Architecture::Date now);

private:
    template <class Value>
    struct Entry {
        Value value;
        Architecture::Date expiresAt;
    };
    template <class Value>
    using Entries = std::unordered_map<boost::uuids::uuid, Entry<Value>, boost::hash<boost::uuids::uuid>>;

    template <class Value>
    static std::optional<Value> freshValue(Entries<Value>& entries, const boost::uuids::uuid& id, Architecture::Date now);
    template <class Value>
    static void store(Entries<Value>& entries, Value value, const boost::uuids::uuid& id, double ttlSeconds,
                      Architecture::Date now);

    Architecture::SerialExecutor executor_;
    Entries<MovieListItem> movieItems_;
    Entries<ShowListItem> showItems_;
};

} // namespace Vantrel
