#pragma once

// The one store of recent personal-state answers shared by the personalization, ratings and
// watchlist repositories, with the merged home snapshot of each account and locale kept on disk.

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "client/data/remote/HomeSnapshotFiles.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"
#include "client/domain/entities/personal/ItemUserState.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/show/PersonalShowItems.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel {

/// An actor on its own serial executor: every operation hops onto it, runs alone, never fails
/// and never logs. It never fetches anything: a caller looks an entry up, judges its age with
/// `Cached::isFresh`, fetches when it must and stores the answer. Writes on the server drop the
/// entries they can have changed (`invalidate…`); a change of the active user empties it.
///
/// Home waves merge into one snapshot per scope, which is also kept in a file
/// (`HomeSnapshotFiles`) so that it survives a restart; the file work runs synchronously inside
/// the actor's operations.
class PersonalizationResponseCache {
public:
    using UUID = boost::uuids::uuid;
    using Date = VantrelNetwork::Date;
    using Scope = PersonalStateScope;
    /// Reads the current time; called on the cache's executor.
    using DateProvider = std::function<Date()>;

    enum class CollectionKind { movieHistory, showHistory, movieWatchlist, showWatchlist };

    /// One page of a personal list. The limit is used as given (the repositories clamp it).
    struct CollectionKey {
        Scope scope;
        CollectionKind kind;
        std::int64_t limit;
        std::optional<std::string> cursor;
        friend bool operator==(const CollectionKey&, const CollectionKey&) = default;
    };

    /// One title's user state. A show's episodes are compared as an ordered list (the
    /// repository passes them de-duplicated and sorted).
    struct ItemKey {
        enum class Kind { movie, show };
        Scope scope;
        Kind kind;
        UUID itemID;
        std::vector<UUID> episodeIDs;
        friend bool operator==(const ItemKey&, const ItemKey&) = default;
    };

    /// One home wave: a set of sections with one item limit.
    struct HomeWaveKey {
        HomeWaveKey(Scope scope, const std::set<HomeBootstrapSectionID>& sections, std::int64_t limit);
        Scope scope;
        /// The sections' raw values sorted and joined with ",".
        std::string sectionKey;
        std::int64_t limit;
        friend bool operator==(const HomeWaveKey&, const HomeWaveKey&) = default;
    };

    template <class Value>
    struct Cached {
        Value value;
        Date storedAt;

        /// True while 0 ≤ now − storedAt ≤ ttl. An entry stamped later than `now` (the clock
        /// was set back) is not fresh: it is revalidated once, and the answer is stamped anew.
        /// A NaN time-to-live is never fresh.
        bool isFresh(Date now, double ttl) const noexcept { return isFreshAge(now - storedAt, ttl); }
    };

    struct Hash {
        std::size_t operator()(const Scope& scope) const noexcept;
        std::size_t operator()(const CollectionKey& key) const noexcept;
        std::size_t operator()(const ItemKey& key) const noexcept;
        std::size_t operator()(const HomeWaveKey& key) const noexcept;
    };

    /// Without `homeSnapshotDirectory` there are no snapshot files. Removes the files of the
    /// earlier format ("home-v1-…") from the folder at once.
    PersonalizationResponseCache(std::optional<std::filesystem::path> homeSnapshotDirectory,
                                 double homeSnapshotMaximumAge, DateProvider now = systemNow);
    PersonalizationResponseCache(const PersonalizationResponseCache&) = delete;
    PersonalizationResponseCache& operator=(const PersonalizationResponseCache&) = delete;

    static Date systemNow();

    /// The wave stored under the key of the scope, the section set and the limit, whatever its age.
    Architecture::Task<std::optional<Cached<HomeBootstrapResponse>>> homeWave(Scope scope,
                                                                              std::set<HomeBootstrapSectionID> sections,
                                                                              std::int64_t limit);
    /// Stores the wave and merges it into the scope's snapshot, which is written to its file.
    /// A response that is not valid for the scope is not stored at all.
    Architecture::Task<void> storeHomeWave(HomeBootstrapResponse response, Scope scope,
                                           std::set<HomeBootstrapSectionID> sections, std::int64_t limit);
    /// The scope's merged snapshot from memory while it is young enough and valid, else from its
    /// file (which ages from the time it was written); null when there is none. The value is the
    /// one the cache keeps, shared and never changed: a later wave replaces it with a new one.
    Architecture::Task<SharedHomeBootstrapResponse> homeSnapshot(Scope scope);

    Architecture::Task<std::optional<Cached<UserCollectionPage<HistoryEntry>>>> movieHistoryPage(CollectionKey key);
    Architecture::Task<void> storeMovieHistoryPage(UserCollectionPage<HistoryEntry> page, CollectionKey key);
    Architecture::Task<std::optional<Cached<UserCollectionPage<ShowHistoryEntry>>>> showHistoryPage(CollectionKey key);
    Architecture::Task<void> storeShowHistoryPage(UserCollectionPage<ShowHistoryEntry> page, CollectionKey key);
    Architecture::Task<std::optional<Cached<UserCollectionPage<WatchlistItem>>>> movieWatchlistPage(CollectionKey key);
    Architecture::Task<void> storeMovieWatchlistPage(UserCollectionPage<WatchlistItem> page, CollectionKey key);
    Architecture::Task<std::optional<Cached<UserCollectionPage<ShowWatchlistItem>>>> showWatchlistPage(
        CollectionKey key);
    Architecture::Task<void> storeShowWatchlistPage(UserCollectionPage<ShowWatchlistItem> page, CollectionKey key);
    Architecture::Task<std::optional<Cached<MovieUserState>>> movieState(ItemKey key);
    Architecture::Task<void> storeMovieState(MovieUserState state, ItemKey key);
    Architecture::Task<std::optional<Cached<ShowUserState>>> showState(ItemKey key);
    Architecture::Task<void> storeShowState(ShowUserState state, ItemKey key);

    /// Drops the account's states of the movie (every locale), its movie history and movie
    /// watchlist pages, and its home waves, snapshots and snapshot files.
    Architecture::Task<void> invalidateMovie(UUID movieID, std::optional<UUID> accountID);
    /// The same for a show, with the show history and show watchlist pages.
    Architecture::Task<void> invalidateShow(UUID showID, std::optional<UUID> accountID);
    /// Drops every page of the account of the given kinds.
    Architecture::Task<void> invalidateCollections(std::optional<UUID> accountID, std::set<CollectionKind> kinds);
    /// Drops the account's home waves and snapshots, and its snapshot files of every locale.
    Architecture::Task<void> invalidateHome(std::optional<UUID> accountID);
    /// Another active user empties the memory; signing out (no new user) also deletes the
    /// previous account's snapshot files. The same user changes nothing.
    Architecture::Task<void> activeIdentityDidChange(std::optional<UUID> previous, std::optional<UUID> next);

    /// Version 1, the scope's locale (after normalising) and the account scope that matches
    /// whether the scope has an account.
    static bool isValidHomeSnapshot(const HomeBootstrapResponse& response, const Scope& scope);

private:
    static bool isFreshAge(Date::duration age, double ttl) noexcept;
    template <class Map>
    static void eraseAccount(Map& map, const std::optional<UUID>& accountID);
    template <class Map>
    Architecture::Task<std::optional<typename Map::mapped_type>> lookUpOnExecutor(const Map& map,
                                                                                  typename Map::key_type key);
    template <class Map, class Value>
    Architecture::Task<void> storeOnExecutor(Map& map, typename Map::key_type key, Value value);
    void invalidateHomeOnExecutor(const std::optional<UUID>& accountID);
    void invalidateCollectionsOnExecutor(const std::optional<UUID>& accountID, const std::set<CollectionKind>& kinds);

    Architecture::SerialExecutor executor_;
    DateProvider now_;
    double homeSnapshotMaximumAge_;
    HomeSnapshotFiles files_;

    // Confined to `executor_`.
    std::unordered_map<Scope, Cached<SharedHomeBootstrapResponse>, Hash> homeSnapshots_;
    std::unordered_map<HomeWaveKey, Cached<HomeBootstrapResponse>, Hash> homeWaves_;
    std::unordered_map<CollectionKey, Cached<UserCollectionPage<HistoryEntry>>, Hash> movieHistoryPages_;
    std::unordered_map<CollectionKey, Cached<UserCollectionPage<ShowHistoryEntry>>, Hash> showHistoryPages_;
    std::unordered_map<CollectionKey, Cached<UserCollectionPage<WatchlistItem>>, Hash> movieWatchlistPages_;
    std::unordered_map<CollectionKey, Cached<UserCollectionPage<ShowWatchlistItem>>, Hash> showWatchlistPages_;
    std::unordered_map<ItemKey, Cached<MovieUserState>, Hash> movieStates_;
    std::unordered_map<ItemKey, Cached<ShowUserState>, Hash> showStates_;
};

} // namespace Vantrel
