/*
 * Keeps resolved selections and learnt durations for a limited time, and tracks the selection
 * flights and duration probes in progress. One mutex guards all of this state: public methods take
 * it, and methods ending in `Locked` expect it to be held already. A caller asks for a selection,
 * then for a flight, and the flight stores its result before it is cleared. Durations are kept per
 * video and selections per selection key, so one learnt duration can complete several selections.
 */
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/Deadline.h"

#include <algorithm>
#include <vector>

namespace Vantrel {

namespace {

using Instant = TrailerPlaybackSelectionMemoryCache::Instant;

Instant selectionCacheExpiry(Instant now, double ttlSeconds) noexcept
{
    // The saturating sum keeps a very long lifetime at the end of the clock's range instead of
    // wrapping into the past.
    return Architecture::saturatingAdd(now, Architecture::durationFromSeconds(ttlSeconds));
}

/// The live entry under the key; an expired one is removed on the way.
template <class Map>
typename Map::mapped_type* liveSelectionCacheEntry(Map& entries, const std::string& key, Instant now)
{
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return nullptr;
    }
    // The end instant itself counts as expired: an entry stored at second 100 for 180 seconds is
    // found just before 280 and gone at 280. Pruning uses the same comparison.
    if (found->second.expiresAt <= now) {
        entries.erase(found);
        return nullptr;
    }
    // The pointer refers into the map, so it may be used only while the mutex is held and the
    // entry is not erased.
    return &found->second;
}

/// Drops the expired entries, then the soonest to expire beyond `capacity`.
template <class Map>
void pruneSelectionCacheMap(Map& entries, Instant now, std::size_t capacity)
{
    std::erase_if(entries, [now](const auto& entry) { return entry.second.expiresAt <= now; });
    if (entries.size() <= capacity) {
        return;
    }
    // Iterators are sorted rather than entries, since a map's own order cannot be changed. Erasing
    // one entry of a node-based map leaves the iterators to the others valid.
    std::vector<typename Map::iterator> byExpiry;
    byExpiry.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        byExpiry.push_back(it);
    }
    std::stable_sort(byExpiry.begin(), byExpiry.end(),
                     [](const auto& left, const auto& right) { return left->second.expiresAt < right->second.expiresAt; });
    // With 65 entries and a capacity of 64 the surplus is 1, and the entry closest to its expiry
    // goes.
    const std::size_t surplus = entries.size() - capacity;
    for (std::size_t index = 0; index < surplus; ++index) {
        entries.erase(byExpiry[index]);
    }
}

Architecture::Task<TrailerPlaybackSelection> awaitSelectionFlight(TrailerPlaybackSelectionMemoryCache::SelectionFlight flight)
{
    if (flight.storedSelection) {
        co_return *flight.storedSelection;
    }
    co_return co_await flight.task.value();
}

} // namespace

Architecture::Task<TrailerPlaybackSelection> TrailerPlaybackSelectionMemoryCache::SelectionFlight::value() const
{
    // The flight is passed by value, so the returned task owns its copy and does not depend on the
    // lifetime of this object.
    return awaitSelectionFlight(*this);
}

std::optional<TrailerPlaybackSelection> TrailerPlaybackSelectionMemoryCache::selection(const std::string& selectionKey,
                                                                                      Instant now)
{
    std::lock_guard lock(mutex_);
    return selectionLocked(selectionKey, now);
}

std::optional<TrailerPlaybackSelection> TrailerPlaybackSelectionMemoryCache::selectionLocked(
    const std::string& selectionKey, Instant now)
{
    auto* const timed = liveSelectionCacheEntry(selectionEntries_, selectionKey, now);
    if (!timed) {
        return std::nullopt;
    }
    SelectionEntry& entry = timed->value;
    // A duration learnt after the selection was stored is filled in on reading and written back to
    // the entry. A duration the selection already has stays, and the expiry does not change. The
    // lookup may erase from the duration map, which leaves `entry` valid.
    if (!entry.selection.expectedDurationSeconds) {
        if (const auto seconds = expectedDurationLocked(entry.youtubeKey, now)) {
            entry.selection = entry.selection.withExpectedDuration(seconds);
        }
    }
    return entry.selection;
}

void TrailerPlaybackSelectionMemoryCache::storeSelection(const TrailerPlaybackSelection& selection,
                                                         const std::string& youtubeKey,
                                                         const std::string& selectionKey, Instant now,
                                                         double ttlSeconds)
{
    std::lock_guard lock(mutex_);
    pruneLocked(now);
    // Storing under an existing key replaces the selection and restarts its lifetime.
    selectionEntries_.insert_or_assign(
        selectionKey, TimedValue<SelectionEntry>{SelectionEntry{youtubeKey, selection}, selectionCacheExpiry(now, ttlSeconds)});
    // The second pruning restores the capacity after the insertion. The new entry is itself a
    // candidate and is dropped if it expires before all the others in a full map.
    pruneLocked(now);
}

std::optional<double> TrailerPlaybackSelectionMemoryCache::expectedDuration(const std::string& youtubeKey, Instant now)
{
    std::lock_guard lock(mutex_);
    return expectedDurationLocked(youtubeKey, now);
}

std::optional<double> TrailerPlaybackSelectionMemoryCache::expectedDurationLocked(const std::string& youtubeKey,
                                                                                  Instant now)
{
    const auto* const timed = liveSelectionCacheEntry(expectedDurationEntries_, youtubeKey, now);
    return timed ? std::optional<double>(timed->value) : std::nullopt;
}

void TrailerPlaybackSelectionMemoryCache::storeExpectedDuration(double seconds, const std::string& youtubeKey,
                                                                Instant now, double ttlSeconds)
{
    std::lock_guard lock(mutex_);
    pruneLocked(now);
    expectedDurationEntries_.insert_or_assign(youtubeKey,
                                              TimedValue<double>{seconds, selectionCacheExpiry(now, ttlSeconds)});
    pruneLocked(now);
}

void TrailerPlaybackSelectionMemoryCache::applyExpectedDurationToSelections(double seconds,
                                                                            const std::string& youtubeKey)
{
    std::lock_guard lock(mutex_);
    // The map is keyed by selection key, so all entries are searched for the video; it may have
    // one for each resolution bucket. Unlike the filling-in on reading, this replaces a duration
    // already present.
    for (auto& [key, timed] : selectionEntries_) {
        if (timed.value.youtubeKey == youtubeKey) {
            timed.value.selection = timed.value.selection.withExpectedDuration(seconds);
        }
    }
}

void TrailerPlaybackSelectionMemoryCache::forgetSelections(const std::string& youtubeKey)
{
    std::lock_guard lock(mutex_);
    // Learnt durations and running flights stay, so a flight that ends later stores its selection
    // again.
    std::erase_if(selectionEntries_, [&](const auto& entry) { return entry.second.value.youtubeKey == youtubeKey; });
}

TrailerPlaybackSelectionMemoryCache::SelectionFlight TrailerPlaybackSelectionMemoryCache::selectionTask(
    const std::string& selectionKey, Instant now, const std::function<SelectionTask()>& create)
{
    // Adapts a creator that needs no flight id. Holding it by reference is enough, because it is
    // called before this returns.
    return selectionTask(selectionKey, now, [&create](std::uint64_t) { return create(); });
}

TrailerPlaybackSelectionMemoryCache::SelectionFlight TrailerPlaybackSelectionMemoryCache::selectionTask(
    const std::string& selectionKey, Instant now, const std::function<SelectionTask(std::uint64_t flightID)>& create)
{
    std::lock_guard lock(mutex_);
    // A running flight is joined, with its original id, even when a selection is also kept under
    // the key.
    if (const auto found = selectionTasks_.find(selectionKey); found != selectionTasks_.end()) {
        return found->second;
    }
    // Looks again under the lock, because a flight may have stored its selection and cleared
    // itself since the caller's own lookup. The new id is never registered, so clearing it later
    // removes nothing.
    if (auto stored = selectionLocked(selectionKey, now)) {
        return SelectionFlight{++lastFlightID_, SelectionTask{}, std::move(stored)};
    }
    const std::uint64_t flightID = ++lastFlightID_;
    // `create` runs with the mutex held, so it must not call back into this cache on the same
    // thread. A flight already running elsewhere has to wait for the mutex before it can clear
    // itself, so it cannot do so before the registration below. If `create` throws, nothing is
    // registered.
    SelectionFlight flight{flightID, create(flightID), std::nullopt};
    selectionTasks_.emplace(selectionKey, flight);
    return flight;
}

void TrailerPlaybackSelectionMemoryCache::clearSelectionTask(const std::string& selectionKey, std::uint64_t flightID)
{
    std::lock_guard lock(mutex_);
    // The id must match: when flight 3 has ended and flight 4 runs under the same key, a late
    // waiter of flight 3 leaves flight 4 in place.
    if (const auto found = selectionTasks_.find(selectionKey);
        found != selectionTasks_.end() && found->second.id == flightID) {
        selectionTasks_.erase(found);
    }
}

bool TrailerPlaybackSelectionMemoryCache::beginDurationProbeIfNeeded(const std::string& youtubeKey, Instant now)
{
    std::lock_guard lock(mutex_);
    if (expectedDurationLocked(youtubeKey, now)) {
        return false;
    }
    // True for the first caller alone. That caller must call `endDurationProbe` on every way out,
    // failure included, or later probes of the video are refused.
    return durationProbeKeys_.insert(youtubeKey).second;
}

void TrailerPlaybackSelectionMemoryCache::endDurationProbe(const std::string& youtubeKey)
{
    std::lock_guard lock(mutex_);
    durationProbeKeys_.erase(youtubeKey);
}

std::size_t TrailerPlaybackSelectionMemoryCache::selectionCount() const
{
    std::lock_guard lock(mutex_);
    // The count can include expired entries, which go at the next lookup of their key or the next
    // store.
    return selectionEntries_.size();
}

std::size_t TrailerPlaybackSelectionMemoryCache::expectedDurationCount() const
{
    std::lock_guard lock(mutex_);
    return expectedDurationEntries_.size();
}

std::size_t TrailerPlaybackSelectionMemoryCache::flightCount() const
{
    std::lock_guard lock(mutex_);
    return selectionTasks_.size();
}

void TrailerPlaybackSelectionMemoryCache::pruneLocked(Instant now)
{
    // The capacity holds for each of the two maps separately; flights and probe keys are not
    // limited by it.
    const auto capacity = static_cast<std::size_t>(capacity_);
    pruneSelectionCacheMap(selectionEntries_, now, capacity);
    pruneSelectionCacheMap(expectedDurationEntries_, now, capacity);
}

namespace TrailerPlaybackSelectionService {

// Every call returns the same cache, built on the first call; the language makes that
// initialization safe between threads. It keeps up to 64 selections and 64 durations.
TrailerPlaybackSelectionMemoryCache& selectionCache()
{
    // Never destroyed: exit cannot race a resolution that still touches it.
    static auto* const cache = new TrailerPlaybackSelectionMemoryCache(64);
    return *cache;
}

} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
