#pragma once

#include "architecture/core/Clock.h"
#include "architecture/core/SingleFlight.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Architecture {

enum class AsyncResourceCacheReadPolicy {
    cachedOrLoad, ///< serve a stored, unexpired value, else load
    reload,       ///< always load (joining a load already running for the key)
};

enum class AsyncResourceCacheInvalidationPolicy {
    keepInFlight,   ///< a running load still serves its readers, but its result is not stored
    cancelInFlight, ///< the running load and its readers are cancelled
};

enum class AsyncResourceCacheDiagnosticEvent { hit, miss, coalescedWait, eviction, staleCompletion };

namespace detail {
/// Aborts the process: a cache was made with a negative capacity or time-to-live.
[[noreturn]] void invalidResourceCacheConfiguration(const char* what) noexcept;
} // namespace detail

/// Values produced by asynchronous loaders, kept per key for a time-to-live measured on a
/// `Clock` and up to a capacity (least recently used dropped first). Concurrent reads of a key
/// that is not stored share one run of the loader. Every load, insert and invalidation draws a
/// generation, so a load overtaken by an insert or an invalidation never stores its result;
/// its readers still receive what it loaded, or are cancelled, as the caller chose.
///
/// An actor: all state lives on its own serial executor. Create it with `make`.
template <class Key, class Value, class Hash = std::hash<Key>>
class AsyncResourceCache : public std::enable_shared_from_this<AsyncResourceCache<Key, Value, Hash>> {
    struct Passkey {};

public:
    using Loader = std::function<Task<Value>()>;
    using Diagnostics = std::function<void(AsyncResourceCacheDiagnosticEvent)>;
    using Hook = std::function<Task<void>()>;

    /// `capacity` must not be negative, nor `timeToLive` when given (zero is allowed); either
    /// violation stops the program. No time-to-live: values never expire.
    static std::shared_ptr<AsyncResourceCache> make(std::shared_ptr<Clock> clock,
                                                    std::optional<Duration> timeToLive,
                                                    std::ptrdiff_t capacity, Diagnostics diagnostics = {})
    {
        return std::make_shared<AsyncResourceCache>(Passkey{}, std::move(clock), timeToLive, capacity,
                                                    std::move(diagnostics));
    }

    AsyncResourceCache(Passkey, std::shared_ptr<Clock> clock, std::optional<Duration> timeToLive,
                       std::ptrdiff_t capacity, Diagnostics diagnostics)
        : clock_(std::move(clock)),
          timeToLive_(timeToLive),
          capacity_(capacity),
          diagnostics_(std::move(diagnostics)),
          loads_(Loads::make(SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters)),
          beforeBeginningLoad_([]() -> Task<void> { co_return; })
    {
        if (capacity_ < 0) {
            detail::invalidResourceCacheConfiguration("capacity must not be negative");
        }
        if (timeToLive_ && *timeToLive_ < Duration::zero()) {
            detail::invalidResourceCacheConfiguration("time-to-live must not be negative");
        }
    }
    AsyncResourceCache(const AsyncResourceCache&) = delete;
    AsyncResourceCache& operator=(const AsyncResourceCache&) = delete;

    Task<Value> value(Key key, AsyncResourceCacheReadPolicy policy, Loader loader)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        if (policy == AsyncResourceCacheReadPolicy::cachedOrLoad) {
            if (std::optional<Value> stored = co_await retainedValue(key)) {
                co_return std::move(*stored);
            }
        }
        emit(AsyncResourceCacheDiagnosticEvent::miss);

        // Under `reload` too, a flight already active for the key is joined, not replaced.
        std::uint64_t flightGeneration;
        if (auto active = activeGenerations_.find(key); active != activeGenerations_.end()) {
            flightGeneration = active->second;
        } else {
            flightGeneration = makeGeneration();
            activeGenerations_.emplace(key, flightGeneration);
        }
        FlightKey flight{key, flightGeneration};
        registerWaiter(flight);

        std::optional<SingleFlightResult<Value>> result;
        std::exception_ptr error;
        try {
            std::weak_ptr<AsyncResourceCache> weakSelf = self;
            result.emplace(co_await loads_->result(flight, [weakSelf, key, flightGeneration, loader]() {
                return runLoad(weakSelf, key, flightGeneration, loader);
            }));
        } catch (...) {
            error = std::current_exception();
        }
        unregisterWaiter(flight);
        if (error) {
            std::rethrow_exception(error);
        }
        if (result->wasCoalesced) {
            emit(AsyncResourceCacheDiagnosticEvent::coalescedWait);
        }
        co_return std::move(result->value);
    }

    /// The stored, unexpired value of the key, if any; never loads.
    Task<std::optional<Value>> valueIfPresent(Key key)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        co_return co_await retainedValue(key);
    }

    Task<void> insert(Value value, Key key, AsyncResourceCacheInvalidationPolicy invalidationPolicy)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        std::optional<FlightKey> detached = detachActiveLoad(key, invalidationPolicy);
        const std::uint64_t generation = makeGeneration();
        currentGenerations_[key] = generation;
        const Date now = co_await clock_->now();
        // Another insert, an invalidation or a newer load may have taken the key during the
        // wait; storing now would put older data over newer.
        if (auto current = currentGenerations_.find(key); current != currentGenerations_.end() &&
                                                           current->second == generation) {
            retain(std::move(value), key, generation, now);
        }
        if (invalidationPolicy == AsyncResourceCacheInvalidationPolicy::cancelInFlight && detached) {
            co_await loads_->cancel(*detached);
        }
    }

    Task<void> invalidate(Key key, AsyncResourceCacheInvalidationPolicy policy)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        std::optional<FlightKey> detached = detachActiveLoad(key, policy);
        entries_.erase(key);
        currentGenerations_.erase(key);
        if (policy == AsyncResourceCacheInvalidationPolicy::cancelInFlight && detached) {
            co_await loads_->cancel(*detached);
        }
    }

    Task<void> invalidateAll(AsyncResourceCacheInvalidationPolicy policy)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        if (policy == AsyncResourceCacheInvalidationPolicy::keepInFlight) {
            for (const auto& [key, generation] : activeGenerations_) {
                detachedFlightsAllowedToStart_.insert(FlightKey{key, generation});
            }
        }
        // The readers of each flight clean `flightWaiterCounts_` up as they leave.
        entries_.clear();
        activeGenerations_.clear();
        activeLoads_.clear();
        currentGenerations_.clear();
        if (policy == AsyncResourceCacheInvalidationPolicy::cancelInFlight) {
            detachedFlightsAllowedToStart_.clear();
            co_await loads_->cancelAll();
        }
    }

    /// Removes every entry whose expiration is at or before now; returns how many.
    Task<std::size_t> removeExpiredValues()
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        const Date now = co_await clock_->now();
        std::vector<Key> expired;
        for (const auto& [key, entry] : entries_) {
            if (entry.expiration && *entry.expiration <= now) {
                expired.push_back(key);
            }
        }
        for (const Key& key : expired) {
            removeRetainedValue(key);
        }
        co_return expired.size();
    }

    /// Entries held, expired ones included until they are removed.
    Task<std::size_t> count()
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        co_return entries_.size();
    }

    std::ptrdiff_t maximumCapacity() const { return capacity_; }

    /// Readers now waiting on the load of the key's active flight (those that have joined it,
    /// not those still on their way); 0 when the key has no active flight.
    Task<std::size_t> waiterCount(Key key)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        auto active = activeGenerations_.find(key);
        if (active == activeGenerations_.end()) {
            co_return 0;
        }
        co_return co_await loads_->waiterCount(FlightKey{key, active->second});
    }

    /// Awaited by every flight just before it begins its load (tests hold loads back with it).
    Task<void> installBeforeBeginningLoadHook(Hook hook)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        beforeBeginningLoad_ = std::move(hook);
    }

private:
    struct FlightKey {
        Key key;
        std::uint64_t generation;
        bool operator==(const FlightKey&) const = default;
    };
    struct FlightKeyHash {
        std::size_t operator()(const FlightKey& flight) const
        {
            std::size_t seed = Hash{}(flight.key);
            seed ^= std::hash<std::uint64_t>{}(flight.generation) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
            return seed;
        }
    };
    struct ActiveLoad {
        std::uint64_t flightGeneration;
        std::uint64_t operationGeneration;
        bool operator==(const ActiveLoad&) const = default;
    };
    struct CacheEntry {
        Value value;
        std::optional<Date> expiration;
        std::uint64_t generation;
        std::uint64_t lastAccess;
    };
    using Loads = SingleFlight<FlightKey, Value, FlightKeyHash>;

    std::uint64_t makeGeneration() { return ++nextGeneration_; }
    std::uint64_t makeAccessSequence() { return ++accessSequence_; }

    void emit(AsyncResourceCacheDiagnosticEvent event)
    {
        if (diagnostics_) {
            diagnostics_(event);
        }
    }

    // On the actor.
    Task<std::optional<Value>> retainedValue(Key key)
    {
        if (!entries_.contains(key)) {
            co_return std::nullopt;
        }
        const Date now = co_await clock_->now();
        // Decide on the entry stored now, not on a copy taken before the wait: an insert,
        // invalidation or eviction may have run meanwhile, and writing an old copy back
        // would resurrect or overwrite data.
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            co_return std::nullopt;
        }
        if (found->second.expiration && *found->second.expiration <= now) {
            removeRetainedValue(key);
            co_return std::nullopt;
        }
        found->second.lastAccess = makeAccessSequence();
        emit(AsyncResourceCacheDiagnosticEvent::hit);
        co_return found->second.value;
    }

    void registerWaiter(const FlightKey& flight) { ++flightWaiterCounts_[flight]; }

    void unregisterWaiter(const FlightKey& flight)
    {
        auto waiting = flightWaiterCounts_.find(flight);
        if (waiting == flightWaiterCounts_.end()) {
            return;
        }
        if (waiting->second >= 2) {
            --waiting->second;
            return;
        }
        flightWaiterCounts_.erase(waiting);

        const Key& key = flight.key;
        auto active = activeGenerations_.find(key);
        if (active == activeGenerations_.end() || active->second != flight.generation) {
            // A detached flight that never began will not begin any more.
            detachedFlightsAllowedToStart_.erase(flight);
            return;
        }
        if (auto load = activeLoads_.find(key);
            load != activeLoads_.end() && load->second.flightGeneration == flight.generation) {
            const std::uint64_t operationGeneration = load->second.operationGeneration;
            activeLoads_.erase(load);
            if (auto current = currentGenerations_.find(key);
                current != currentGenerations_.end() && current->second == operationGeneration) {
                restoreCurrentGeneration(key);
            }
        }
        activeGenerations_.erase(active);
        if (!entries_.contains(key) && !activeLoads_.contains(key)) {
            currentGenerations_.erase(key);
        }
    }

    // The generation of the stored value becomes current again (or none when nothing is stored).
    void restoreCurrentGeneration(const Key& key)
    {
        if (auto stored = entries_.find(key); stored != entries_.end()) {
            currentGenerations_[key] = stored->second.generation;
        } else {
            currentGenerations_.erase(key);
        }
    }

    // The load run by the single flight for one flight, off the cache's executor. It holds
    // the cache weakly until it begins, so a queued load does not keep the cache alive.
    static Task<Value> runLoad(std::weak_ptr<AsyncResourceCache> weakSelf, Key key, std::uint64_t flightGeneration,
                               Loader loader)
    {
        checkCancellation();
        std::shared_ptr<AsyncResourceCache> self = weakSelf.lock();
        if (!self) {
            throw CancellationError();
        }
        co_await self->waitBeforeBeginningLoad();
        checkCancellation();
        std::optional<std::uint64_t> operationGeneration = co_await self->beginLoad(key, flightGeneration);
        if (!operationGeneration) {
            throw CancellationError();
        }
        const ActiveLoad activeLoad{flightGeneration, *operationGeneration};
        if (isCurrentTaskCancelled()) {
            co_await self->finishFailedLoad(key, activeLoad);
            throw CancellationError();
        }
        std::optional<Value> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await loader());
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            co_await self->finishFailedLoad(key, activeLoad);
            std::rethrow_exception(error);
        }
        co_await self->finishLoad(*value, key, activeLoad);
        co_return std::move(*value);
    }

    Task<void> waitBeforeBeginningLoad()
    {
        co_await hopTo(executor_);
        Hook hook = beforeBeginningLoad_;
        co_await hook();
    }

    Task<std::optional<std::uint64_t>> beginLoad(Key key, std::uint64_t flightGeneration)
    {
        co_await hopTo(executor_);
        if (auto active = activeGenerations_.find(key);
            active != activeGenerations_.end() && active->second == flightGeneration) {
            const std::uint64_t operationGeneration = makeGeneration();
            activeLoads_[key] = ActiveLoad{flightGeneration, operationGeneration};
            currentGenerations_[key] = operationGeneration;
            co_return operationGeneration;
        }
        // Detached: it may begin only with the permission a `keepInFlight` detach left, which
        // this load uses up; its completion will be stale.
        if (detachedFlightsAllowedToStart_.erase(FlightKey{key, flightGeneration}) == 0) {
            co_return std::nullopt;
        }
        co_return makeGeneration();
    }

    bool isActiveLoad(const Key& key, const ActiveLoad& activeLoad) const
    {
        auto load = activeLoads_.find(key);
        return load != activeLoads_.end() && load->second == activeLoad;
    }

    bool isCurrentGeneration(const Key& key, std::uint64_t generation) const
    {
        auto current = currentGenerations_.find(key);
        return current != currentGenerations_.end() && current->second == generation;
    }

    Task<void> finishLoad(Value value, Key key, ActiveLoad activeLoad)
    {
        co_await hopTo(executor_);
        if (!isActiveLoad(key, activeLoad)) {
            emit(AsyncResourceCacheDiagnosticEvent::staleCompletion);
            co_return;
        }
        const Date now = co_await clock_->now();
        // Other operations may have run during the wait.
        if (!isActiveLoad(key, activeLoad) || !isCurrentGeneration(key, activeLoad.operationGeneration)) {
            emit(AsyncResourceCacheDiagnosticEvent::staleCompletion);
            co_return;
        }
        activeLoads_.erase(key);
        retain(std::move(value), key, activeLoad.operationGeneration, now);
    }

    Task<void> finishFailedLoad(Key key, ActiveLoad activeLoad)
    {
        co_await hopTo(executor_);
        if (!isActiveLoad(key, activeLoad)) {
            emit(AsyncResourceCacheDiagnosticEvent::staleCompletion);
            co_return;
        }
        activeLoads_.erase(key);
        if (!isCurrentGeneration(key, activeLoad.operationGeneration)) {
            emit(AsyncResourceCacheDiagnosticEvent::staleCompletion);
            co_return;
        }
        // A value stored before the failed load stays valid.
        restoreCurrentGeneration(key);
    }

    std::optional<FlightKey> detachActiveLoad(const Key& key, AsyncResourceCacheInvalidationPolicy policy)
    {
        auto active = activeGenerations_.find(key);
        if (active == activeGenerations_.end()) {
            return std::nullopt;
        }
        FlightKey flight{key, active->second};
        activeGenerations_.erase(active);
        if (policy == AsyncResourceCacheInvalidationPolicy::cancelInFlight) {
            detachedFlightsAllowedToStart_.erase(flight);
        } else {
            detachedFlightsAllowedToStart_.insert(flight);
        }
        activeLoads_.erase(key);
        return flight;
    }

    void retain(Value value, const Key& key, std::uint64_t generation, Date now)
    {
        if (capacity_ < 1) {
            if (!activeGenerations_.contains(key) && isCurrentGeneration(key, generation)) {
                currentGenerations_.erase(key);
            }
            entries_.erase(key);
            return;
        }
        // A time-to-live that reaches past the clock's last instant never runs out.
        std::optional<Date> expiration;
        if (timeToLive_) {
            if (const Date end = saturatingAdd(now, *timeToLive_); end != Date::max()) {
                expiration = end;
            }
        }
        entries_.insert_or_assign(key, CacheEntry{std::move(value), expiration, generation, makeAccessSequence()});
        evictLeastRecentlyUsedValuesIfNeeded();
    }

    void removeRetainedValue(const Key& key)
    {
        if (entries_.erase(key) > 0 && !activeGenerations_.contains(key)) {
            currentGenerations_.erase(key);
        }
    }

    void evictLeastRecentlyUsedValuesIfNeeded()
    {
        while (static_cast<std::ptrdiff_t>(entries_.size()) > capacity_) {
            auto oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (oldest == entries_.end() || it->second.lastAccess < oldest->second.lastAccess) {
                    oldest = it;
                }
            }
            if (oldest == entries_.end()) {
                return;
            }
            const Key key = oldest->first;
            removeRetainedValue(key);
            emit(AsyncResourceCacheDiagnosticEvent::eviction);
        }
    }

    const std::shared_ptr<Clock> clock_;
    const std::optional<Duration> timeToLive_;
    const std::ptrdiff_t capacity_;
    const Diagnostics diagnostics_;
    const std::shared_ptr<Loads> loads_;
    SerialExecutor executor_;

    std::unordered_map<Key, CacheEntry, Hash> entries_;
    std::unordered_map<Key, std::uint64_t, Hash> activeGenerations_;
    std::unordered_map<Key, ActiveLoad, Hash> activeLoads_;
    std::unordered_set<FlightKey, FlightKeyHash> detachedFlightsAllowedToStart_;
    std::unordered_map<FlightKey, std::size_t, FlightKeyHash> flightWaiterCounts_;
    std::unordered_map<Key, std::uint64_t, Hash> currentGenerations_;
    std::uint64_t nextGeneration_ = 0;
    std::uint64_t accessSequence_ = 0;
    Hook beforeBeginningLoad_;
};

} // namespace Architecture
