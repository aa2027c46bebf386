/*
 * Holds recent personal-state answers in hash maps and mirrors the merged home snapshot to files.
 * The asynchronous operations hop onto `executor_` before they touch a map, so the maps need no
 * lock; homeSnapshot may instead run in place while the executor is idle. Page and state calls
 * share two templates, one that looks up and one that stores. A stored wave is validated, kept,
 * merged into its scope's snapshot and written out. Invalidation works by account, across locales,
 * and drops memory and files within one hop.
 */
#include "client/data/remote/PersonalizationResponseCache.h"

#include "architecture/runtime/RunHereIfIdle.h"
#include "client/domain/entities/ValueHasher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

namespace Vantrel {

using Architecture::Task;
using Cache = PersonalizationResponseCache;

// MARK: Keys

Cache::HomeWaveKey::HomeWaveKey(Scope scope, const std::set<HomeBootstrapSectionID>& sections, std::int64_t limit)
    : scope(std::move(scope)), limit(limit)
{
    // The set iterates in the order of the enum, so the names are sorted as text to make the key
    // depend on the raw values alone. Sections named "b" and "a" give "a,b"; an empty set gives an
    // empty key.
    std::vector<std::string_view> names;
    for (const HomeBootstrapSectionID section : sections) {
        names.push_back(rawValue(section));
    }
    std::sort(names.begin(), names.end());
    for (const std::string_view name : names) {
        if (!sectionKey.empty()) {
            sectionKey += ',';
        }
        sectionKey += name;
    }
}

std::size_t Cache::Hash::operator()(const Scope& scope) const noexcept
{
    // Used directly for the snapshots, which are keyed by scope, and folded into the three hashes
    // below.
    return ValueHasher().add(scope.accountID).add(scope.locale).value();
}
std::size_t Cache::Hash::operator()(const CollectionKey& key) const noexcept
{
    // Covers the same four fields as the key's equality, so pages that differ only in cursor or
    // limit are separate entries.
    return ValueHasher()
        .add((*this)(key.scope))
        .add(static_cast<int>(key.kind))
        .add(key.limit)
        .add(key.cursor)
        .value();
}
std::size_t Cache::Hash::operator()(const ItemKey& key) const noexcept
{
    // Equality compares the episodes in order, so the same episodes in another order make another
    // key and miss the entry.
    return ValueHasher()
        .add((*this)(key.scope))
        .add(static_cast<int>(key.kind))
        .add(key.itemID)
        .add(key.episodeIDs)
        .value();
}
std::size_t Cache::Hash::operator()(const HomeWaveKey& key) const noexcept
{
    return ValueHasher().add((*this)(key.scope)).add(key.sectionKey).add(key.limit).value();
}

bool Cache::isFreshAge(Date::duration age, double ttl) noexcept
{
    // A negative age has to be refused here, since −5 seconds would pass the `<=` test below for a
    // time-to-live of 60.
    if (age < Date::duration::zero() || std::isnan(ttl)) {
        return false;
    }
    // The time-to-live is in seconds and its bound is inclusive: with 60, an age of exactly 60.0
    // is fresh and 60.5 is not.
    return std::chrono::duration<double>(age).count() <= ttl;
}

// MARK: Life

Cache::PersonalizationResponseCache(std::optional<std::filesystem::path> homeSnapshotDirectory,
                                    double homeSnapshotMaximumAge, DateProvider now)
    : now_(std::move(now)), homeSnapshotMaximumAge_(homeSnapshotMaximumAge),
      files_(std::move(homeSnapshotDirectory), homeSnapshotMaximumAge)
{
    // Runs on the constructing thread without a hop, because no operation can be queued on the
    // cache yet.
    files_.removeLegacy();
}

// Wall-clock time, because entries loaded from a snapshot file are stamped with the file's
// modification time and must be comparable with it.
Cache::Date Cache::systemNow() { return std::chrono::system_clock::now(); }

bool Cache::isValidHomeSnapshot(const HomeBootstrapResponse& response, const Scope& scope)
{
    // The qualification matters: an unqualified call would find this member first and recurse
    // without end.
    return Vantrel::isValidHomeSnapshot(response, scope);
}

// MARK: Home

Task<std::optional<Cache::Cached<HomeBootstrapResponse>>> Cache::homeWave(Scope scope,
                                                                          std::set<HomeBootstrapSectionID> sections,
                                                                          std::int64_t limit)
{
    // The arguments are taken by value, so they live in the coroutine's frame and are still valid
    // after the hop.
    co_await Architecture::hopTo(executor_);
    const auto found = homeWaves_.find(HomeWaveKey(std::move(scope), sections, limit));
    if (found == homeWaves_.end()) {
        co_return std::nullopt;
    }
    co_return found->second;
}

Task<void> Cache::storeHomeWave(HomeBootstrapResponse response, Scope scope,
                                std::set<HomeBootstrapSectionID> sections, std::int64_t limit)
{
    co_await Architecture::hopTo(executor_);
    // Checked before anything changes, so a refused response leaves the waves, the snapshot and
    // the file as they were.
    if (!isValidHomeSnapshot(response, scope)) {
        co_return;
    }
    // Copies the scope and the response, as both are needed again for the merge below.
    homeWaves_.insert_or_assign(HomeWaveKey(scope, sections, limit), Cached<HomeBootstrapResponse>{response, now_()});
    const auto existing = homeSnapshots_.find(scope);
    // Merging makes a new object instead of changing the old one, so a reader that still holds the
    // previous snapshot sees no change. With no snapshot in memory the wave itself becomes the
    // first one; the file is not read here.
    auto merged = std::make_shared<const HomeBootstrapResponse>(
        existing == homeSnapshots_.end() ? std::move(response) : existing->second.value->merging(response));
    // The merged value is judged on its own. If it fails, the wave just stored stays, and the
    // earlier snapshot and its file remain.
    if (!isValidHomeSnapshot(*merged, scope)) {
        co_return;
    }
    // Stamped with the current time, so every merged wave restarts the snapshot's maximum age.
    homeSnapshots_.insert_or_assign(scope, Cached<SharedHomeBootstrapResponse>{merged, now_()});
    files_.persist(*merged, scope);
}

Task<SharedHomeBootstrapResponse> Cache::homeSnapshot(Scope scope)
{
    // Made only while holding the cache (as its executor, or in its place). The caller and the
    // cache share the one decoded value.
    const auto read = [this, &scope]() -> SharedHomeBootstrapResponse {
        const Date now = now_();
        if (const auto found = homeSnapshots_.find(scope); found != homeSnapshots_.end()) {
            const double age = std::chrono::duration<double>(now - found->second.storedAt).count();
            if (age <= homeSnapshotMaximumAge_ && isValidHomeSnapshot(*found->second.value, scope)) {
                return found->second.value;
            }
            // Too old or no longer valid: the entry is dropped and the file gets its chance below.
            homeSnapshots_.erase(found);
        }
        std::optional<HomeSnapshotFiles::Loaded> loaded = files_.load(scope, now);
        if (!loaded) {
            return nullptr;
        }
        auto snapshot = std::make_shared<const HomeBootstrapResponse>(std::move(loaded->response));
        // Keeps the file's own time, so loading does not renew the age: with a maximum of 60
        // minutes, a file written 50 minutes ago serves for 10 more.
        homeSnapshots_.insert_or_assign(scope, Cached<SharedHomeBootstrapResponse>{snapshot, loaded->modifiedAt});
        return snapshot;
    };
    // Showing home at start waits for this read: while the cache is free it runs here at once,
    // holding the cache as its executor would, instead of waiting for a pool thread to take the
    // hop up and for the caller's executor to take the answer back.
    SharedHomeBootstrapResponse snapshot;
    // The result is handed out through the local variable; false means that the lambda did not run
    // and the read must queue like any other operation.
    if (Architecture::runHereIfIdle(executor_, [&] { snapshot = read(); })) {
        co_return snapshot;
    }
    co_await Architecture::hopTo(executor_);
    co_return read();
}

// MARK: Pages and states

template <class Map>
Task<std::optional<typename Map::mapped_type>> Cache::lookUpOnExecutor(const Map& map, typename Map::key_type key)
{
    // `map` is a reference to a member, so the cache must outlive the task. The entry is copied
    // out while on the executor, and later changes to the map do not reach the caller.
    co_await Architecture::hopTo(executor_);
    const auto found = map.find(key);
    if (found == map.end()) {
        co_return std::nullopt;
    }
    co_return found->second;
}

// The time is read after the hop, so an entry ages from when it is stored, not from when the store
// was requested. An existing entry is replaced along with its stamp.
template <class Map, class Value>
Task<void> Cache::storeOnExecutor(Map& map, typename Map::key_type key, Value value)
{
    co_await Architecture::hopTo(executor_);
    map.insert_or_assign(std::move(key), Cached<Value>{std::move(value), now_()});
}

using HistoryPage = UserCollectionPage<HistoryEntry>;
using ShowHistoryPage = UserCollectionPage<ShowHistoryEntry>;
using WatchlistPage = UserCollectionPage<WatchlistItem>;
using ShowWatchlistPage = UserCollectionPage<ShowWatchlistItem>;

// This and the wrappers below are plain functions that pass on the helper's task. The method picks
// the map; `key.kind` is not checked against it, so the caller must pass the matching kind.
Task<std::optional<Cache::Cached<HistoryPage>>> Cache::movieHistoryPage(CollectionKey key)
{
    return lookUpOnExecutor(movieHistoryPages_, std::move(key));
}
Task<void> Cache::storeMovieHistoryPage(HistoryPage page, CollectionKey key)
{
    return storeOnExecutor(movieHistoryPages_, std::move(key), std::move(page));
}
Task<std::optional<Cache::Cached<ShowHistoryPage>>> Cache::showHistoryPage(CollectionKey key)
{
    return lookUpOnExecutor(showHistoryPages_, std::move(key));
}
Task<void> Cache::storeShowHistoryPage(ShowHistoryPage page, CollectionKey key)
{
    return storeOnExecutor(showHistoryPages_, std::move(key), std::move(page));
}
Task<std::optional<Cache::Cached<WatchlistPage>>> Cache::movieWatchlistPage(CollectionKey key)
{
    return lookUpOnExecutor(movieWatchlistPages_, std::move(key));
}
Task<void> Cache::storeMovieWatchlistPage(WatchlistPage page, CollectionKey key)
{
    return storeOnExecutor(movieWatchlistPages_, std::move(key), std::move(page));
}
Task<std::optional<Cache::Cached<ShowWatchlistPage>>> Cache::showWatchlistPage(CollectionKey key)
{
    return lookUpOnExecutor(showWatchlistPages_, std::move(key));
}
Task<void> Cache::storeShowWatchlistPage(ShowWatchlistPage page, CollectionKey key)
{
    return storeOnExecutor(showWatchlistPages_, std::move(key), std::move(page));
}
Task<std::optional<Cache::Cached<MovieUserState>>> Cache::movieState(ItemKey key)
{
    return lookUpOnExecutor(movieStates_, std::move(key));
}
Task<void> Cache::storeMovieState(MovieUserState state, ItemKey key)
{
    return storeOnExecutor(movieStates_, std::move(key), std::move(state));
}
// The episode list is part of the key, so one show can have several entries, one for each list
// asked for.
Task<std::optional<Cache::Cached<ShowUserState>>> Cache::showState(ItemKey key)
{
    return lookUpOnExecutor(showStates_, std::move(key));
}
Task<void> Cache::storeShowState(ShowUserState state, ItemKey key)
{
    return storeOnExecutor(showStates_, std::move(key), std::move(state));
}

// MARK: Invalidation

template <class Map>
void Cache::eraseAccount(Map& map, const std::optional<UUID>& accountID)
{
    // Only the account is compared, so entries of every locale go. An empty account ID equals only
    // another empty one and therefore drops just the entries without an account.
    std::erase_if(map, [&](const auto& entry) {
        // The snapshots are keyed by the scope itself, the other maps by keys that contain one.
        if constexpr (requires { entry.first.scope; }) {
            return entry.first.scope.accountID == accountID;
        } else {
            return entry.first.accountID == accountID;
        }
    });
}

// Must already run on the executor. It does not hop, so callers can join it with other steps
// without another operation coming in between.
void Cache::invalidateCollectionsOnExecutor(const std::optional<UUID>& accountID, const std::set<CollectionKind>& kinds)
{
    if (kinds.contains(CollectionKind::movieHistory)) {
        eraseAccount(movieHistoryPages_, accountID);
    }
    if (kinds.contains(CollectionKind::showHistory)) {
        eraseAccount(showHistoryPages_, accountID);
    }
    if (kinds.contains(CollectionKind::movieWatchlist)) {
        eraseAccount(movieWatchlistPages_, accountID);
    }
    if (kinds.contains(CollectionKind::showWatchlist)) {
        eraseAccount(showWatchlistPages_, accountID);
    }
}

void Cache::invalidateHomeOnExecutor(const std::optional<UUID>& accountID)
{
    eraseAccount(homeSnapshots_, accountID);
    eraseAccount(homeWaves_, accountID);
    // Without this the next homeSnapshot would bring the dropped snapshot back from disk.
    files_.removeAccount(accountID);
}

Task<void> Cache::invalidateMovie(UUID movieID, std::optional<UUID> accountID)
{
    co_await Architecture::hopTo(executor_);
    std::erase_if(movieStates_, [&](const auto& entry) {
        return entry.first.scope.accountID == accountID && entry.first.itemID == movieID;
    });
    invalidateCollectionsOnExecutor(accountID, {CollectionKind::movieHistory, CollectionKind::movieWatchlist});
    invalidateHomeOnExecutor(accountID);
}

Task<void> Cache::invalidateShow(UUID showID, std::optional<UUID> accountID)
{
    co_await Architecture::hopTo(executor_);
    // Matches whatever the episode list, so all entries of the show for this account go.
    std::erase_if(showStates_, [&](const auto& entry) {
        return entry.first.scope.accountID == accountID && entry.first.itemID == showID;
    });
    invalidateCollectionsOnExecutor(accountID, {CollectionKind::showHistory, CollectionKind::showWatchlist});
    invalidateHomeOnExecutor(accountID);
}

Task<void> Cache::invalidateCollections(std::optional<UUID> accountID, std::set<CollectionKind> kinds)
{
    co_await Architecture::hopTo(executor_);
    invalidateCollectionsOnExecutor(accountID, kinds);
}

Task<void> Cache::invalidateHome(std::optional<UUID> accountID)
{
    co_await Architecture::hopTo(executor_);
    invalidateHomeOnExecutor(accountID);
}

Task<void> Cache::activeIdentityDidChange(std::optional<UUID> previous, std::optional<UUID> next)
{
    co_await Architecture::hopTo(executor_);
    // Also covers two empty identities, so staying signed out keeps the entries.
    if (previous == next) {
        co_return;
    }
    homeSnapshots_.clear();
    homeWaves_.clear();
    movieHistoryPages_.clear();
    showHistoryPages_.clear();
    movieWatchlistPages_.clear();
    showWatchlistPages_.clear();
    movieStates_.clear();
    showStates_.clear();
    // Going from account A to B leaves A's files for a later return; going from A to nobody
    // deletes them. The maps are already empty, so this call matters for the files.
    if (!next) {
        invalidateHomeOnExecutor(previous);
    }
}

} // namespace Vantrel
