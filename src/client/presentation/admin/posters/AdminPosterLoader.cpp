/*
 * Resolves poster requests through shared, limited and cached fetches. posterPath hands a caller's
 * continuation to enqueue on the serial executor, which answers from the cache, joins a flight or
 * queues a new one. startQueuedRequests moves queued flights into free slots, runFetch runs the
 * fetch outside the executor, and finish brings the result back, stores it and resumes the
 * waiters. cancel takes out a single waiter and drops the flight with the last one. Whenever a
 * flight goes, flightRemoved wakes the callers parked in nextVacancy.
 */
#include "client/presentation/admin/posters/AdminPosterLoader.h"

#include "architecture/runtime/Cancellation.h"
#include "client/text/TextPatterns.h"
#include "network/core/URLError.h"

#include <algorithm>
#include <chrono>

namespace Vantrel {

using Architecture::CancellationError;
using Architecture::Continuation;
using Architecture::Duration;
using Architecture::Task;

namespace {

// Rethrows the stored error to sort it by type; the pointer must not be null. Both the runtime's
// own cancellation and a network error with the cancelled code count, since a stopped fetch may
// end with either.
bool endedCancelled(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const VantrelNetwork::URLError& urlError) {
        return urlError.errorCode() == VantrelNetwork::URLError::Code::cancelled;
    } catch (...) {
        return false;
    }
}

AdminPosterLoader::Configuration withSteadyClock(AdminPosterLoader::Configuration configuration)
{
    // now() calls this function without a check, so an empty one has to be filled before the
    // configuration becomes const.
    if (!configuration.now) {
        configuration.now = [] { return Duration(std::chrono::steady_clock::now().time_since_epoch()); };
    }
    return configuration;
}

} // namespace

std::string AdminPosterLoadError::description() const
{
    return "Too many posters are waiting to load.";
}

std::shared_ptr<AdminPosterLoader> AdminPosterLoader::make(Configuration configuration)
{
    // The methods use shared_from_this and weak_from_this, which work only while a shared_ptr owns
    // the loader.
    return std::make_shared<AdminPosterLoader>(Passkey{}, std::move(configuration));
}

const std::shared_ptr<AdminPosterLoader>& AdminPosterLoader::shared()
{
    static const std::shared_ptr<AdminPosterLoader> instance = make();
    return instance;
}

AdminPosterLoader::AdminPosterLoader(Passkey, Configuration configuration)
    : configuration_(withSteadyClock(std::move(configuration)))
{
}

Task<AdminPosterLoader::Path> AdminPosterLoader::posterPath(AdminPosterRequest request, Fetch fetch)
{
    if (request.source.isTMDB() && request.source.tmdbID() < 1) {
        co_return std::nullopt;
    }
    // A caller that is cancelled already leaves here, before it takes an id or reaches the
    // executor.
    Architecture::checkCancellation();
    auto self = shared_from_this();
    const std::uint64_t waiterID = ++nextIdentity_;
    // Set by the cancellation handler before it hands the leaving to the actor: a wait whose
    // enqueueing runs after the cancellation sees it there, and the leaving then finds nothing.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    Architecture::CancellationHandlerScope handler([self, request, waiterID, cancelled] {
        cancelled->store(true, std::memory_order_release);
        // The handler only posts the leaving, because the flights may be touched on the executor
        // alone.
        self->executor_.enqueue([self, request, waiterID] { self->cancel(request, waiterID); });
    });
    co_return co_await Architecture::withContinuation<Path>([&](Continuation<Path> continuation) {
        executor_.enqueue([self, request, waiterID, cancelled, continuation = std::move(continuation),
                           fetch = std::move(fetch)]() mutable {
            // The two blocks can run in either order. If the leaving ran first, it found no waiter
            // and the flag read here ends the wait; if it comes later, it finds the waiter stored
            // below or nothing. Either way the continuation is resumed once.
            if (cancelled->load(std::memory_order_acquire)) {
                continuation.resumeThrowing(CancellationError());
                return;
            }
            self->enqueue(request, waiterID, std::move(continuation), std::move(fetch));
        });
    });
}

// The order of the checks matters: a live cache entry answers at once, then a pending flight is
// joined, and only a request that needs a new flight meets the limit.
void AdminPosterLoader::enqueue(const AdminPosterRequest& request, std::uint64_t waiterID,
                                Continuation<Path> continuation, Fetch fetch)
{
    if (auto hit = cache_.find(request); hit != cache_.end()) {
        // An entry whose expiry equals the present reading is already stale. It is erased and the
        // request goes on as if it had never been cached.
        if (hit->second.expiresAt > now()) {
            hit->second.access = ++access_;
            continuation.resume(hit->second.path);
            return;
        }
        cache_.erase(hit);
    }
    if (auto flight = flights_.find(request); flight != flights_.end()) {
        flight->second.waiters.emplace(waiterID, std::move(continuation));
        return;
    }
    // Queued and running flights both count. With the default of 64, a 65th distinct request is
    // refused.
    if (flights_.size() >= configuration_.maximumPendingRequests) {
        continuation.resumeThrowing(AdminPosterLoadError(AdminPosterLoadError::Code::queueFull));
        return;
    }
    Flight flight;
    // The id tells this flight from an earlier one for the same request whose task may still be
    // running.
    flight.id = ++nextIdentity_;
    flight.fetch = std::move(fetch);
    flight.waiters.emplace(waiterID, std::move(continuation));
    // The flight must be in the map before the queue is served, since startQueuedRequests looks it
    // up by its request.
    flights_.emplace(request, std::move(flight));
    queue_.push_back(request);
    startQueuedRequests();
}

void AdminPosterLoader::startQueuedRequests()
{
    while (running_.size() < configuration_.maximumConcurrentRequests && !queue_.empty()) {
        // Copied, because the erase on the next line destroys the queue's element.
        const AdminPosterRequest request = queue_.front();
        queue_.erase(queue_.begin());
        auto flight = flights_.find(request);
        // An entry without a flight that can start is used up without taking a slot, and the loop
        // tries the next one.
        if (flight == flights_.end() || flight->second.started || flight->second.waiters.empty()) {
            continue;
        }
        flight->second.started = true;
        // Keyed by flight id, not by request: a cancelled task and its replacement for the same
        // request can each hold a slot for a while.
        running_.emplace(flight->second.id,
                         Architecture::spawnDetached(runFetch(weak_from_this(), request, flight->second.id, flight->second.fetch),
                                                     nullptr, Architecture::TaskPriority::userInitiated));
    }
}

// Static and holding the loader weakly, so a slow fetch does not keep the loader alive. Every
// ending, errors included, becomes an outcome and is posted to finish; without that post the slot
// would stay taken.
Task<void> AdminPosterLoader::runFetch(std::weak_ptr<AdminPosterLoader> loader, AdminPosterRequest request,
                                       std::uint64_t flightID, Fetch fetch)
{
    Outcome outcome;
    if (Architecture::isCurrentTaskCancelled()) {
        outcome = std::make_exception_ptr(CancellationError());
    } else {
        try {
            Path path = co_await fetch(request);
            // A fetch may return a path although it was cancelled meanwhile; that path is dropped
            // and the outcome counts as cancelled.
            if (Architecture::isCurrentTaskCancelled()) {
                outcome = std::make_exception_ptr(CancellationError());
            } else {
                Path trimmed;
                if (path) {
                    if (const std::string_view text = TextPatterns::trimmingWhitespace(*path); !text.empty()) {
                        trimmed.emplace(text);
                    }
                }
                outcome = std::move(trimmed);
            }
        } catch (...) {
            outcome = std::current_exception();
        }
    }
    if (auto self = loader.lock()) {
        self->executor_.enqueue([self, request = std::move(request), flightID, outcome = std::move(outcome)] {
            self->finish(request, flightID, outcome);
        });
    }
}

void AdminPosterLoader::cancel(const AdminPosterRequest& request, std::uint64_t waiterID)
{
    auto flight = flights_.find(request);
    if (flight == flights_.end()) {
        return;
    }
    auto waiter = flight->second.waiters.find(waiterID);
    if (waiter == flight->second.waiters.end()) {
        return; // answered already
    }
    // Moved out first, as erasing the map entry would destroy the continuation still to be
    // resumed.
    const Continuation<Path> continuation = std::move(waiter->second);
    flight->second.waiters.erase(waiter);
    continuation.resumeThrowing(CancellationError());
    if (flight->second.waiters.empty()) {
        // Read before the erase, which invalidates the iterator; the id is needed afterwards to
        // find the running task.
        const std::uint64_t flightID = flight->second.id;
        flights_.erase(flight);
        std::erase(queue_, request);
        // The task keeps its slot until its `finish`, which then finds no flight of its id.
        if (auto task = running_.find(flightID); task != running_.end()) {
            task->second.cancel();
        }
        flightRemoved();
    }
    startQueuedRequests();
}

void AdminPosterLoader::finish(const AdminPosterRequest& request, std::uint64_t flightID, const Outcome& outcome)
{
    // The slot is freed before the flight is looked up, so a task whose flight is gone gives its
    // slot back too.
    running_.erase(flightID);
    auto found = flights_.find(request);
    // Suppose flight 5 lost its last caller and flight 9 now serves the same request. The late
    // result of 5 finds id 9 here and leaves that flight and the cache alone.
    if (found == flights_.end() || found->second.id != flightID) {
        startQueuedRequests();
        return;
    }
    Flight flight = std::move(found->second);
    flights_.erase(found);
    // The fetch ended cancelled while callers were still waiting. Nothing is cached, so the next
    // request starts a new fetch instead of reading "no poster" for a while.
    if (outcome.index() == 1 && endedCancelled(std::get<1>(outcome))) {
        for (const auto& [id, waiter] : flight.waiters) {
            waiter.resumeThrowing(CancellationError());
        }
        flightRemoved();
        startQueuedRequests();
        return;
    }
    const Path answer = outcome.index() == 0 ? std::get<0>(outcome) : Path();
    // With the defaults, an answer stored at 1000 s lives until 1300 s, and a failure, kept as "no
    // poster", until 1015 s.
    const double lifetime = outcome.index() == 0 ? configuration_.successTTL : configuration_.failureTTL;
    const std::uint64_t stamp = ++access_;
    const Duration current = now();
    // Expired entries go first, so they do not push live ones out through the capacity loop below.
    std::erase_if(cache_, [&](const auto& entry) { return !(entry.second.expiresAt > current); });
    cache_.insert_or_assign(request, CacheEntry{answer, current + Architecture::durationFromSeconds(lifetime), stamp});
    // The new entry carries the highest stamp and is therefore the last to be evicted. With a
    // capacity of 0 it goes as well, but the waiters still get the local answer.
    while (cache_.size() > configuration_.cacheCapacity) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const auto& a, const auto& b) { return a.second.access < b.second.access; });
        cache_.erase(oldest);
    }
    for (const auto& [id, waiter] : flight.waiters) {
        waiter.resume(answer);
    }
    flightRemoved();
    startQueuedRequests();
}

// Wakes all parked callers, not one per vacancy. Being woken reserves nothing, so a caller that
// asks again can be refused again.
void AdminPosterLoader::flightRemoved()
{
    // The map is emptied before anyone is resumed, so a caller that parks again lands in the fresh
    // map and not in the one being walked. The clear is needed because a moved-from map has no
    // guaranteed content.
    auto waiters = std::move(vacancyWaiters_);
    vacancyWaiters_.clear();
    for (const auto& [id, waiter] : waiters) {
        waiter.resume();
    }
}

// Uses the same pairing of flag and posted leaving as posterPath, so a cancellation that arrives
// before the wait is stored is not lost.
Task<void> AdminPosterLoader::nextVacancy()
{
    Architecture::checkCancellation();
    auto self = shared_from_this();
    const std::uint64_t waiterID = ++nextIdentity_;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    Architecture::CancellationHandlerScope handler([self, waiterID, cancelled] {
        cancelled->store(true, std::memory_order_release);
        self->executor_.enqueue([self, waiterID] {
            if (auto waiter = self->vacancyWaiters_.find(waiterID); waiter != self->vacancyWaiters_.end()) {
                const Continuation<void> continuation = std::move(waiter->second);
                self->vacancyWaiters_.erase(waiter);
                continuation.resumeThrowing(CancellationError());
            }
        });
    });
    co_await Architecture::withContinuation<void>([&](Continuation<void> continuation) {
        executor_.enqueue([self, waiterID, cancelled, continuation = std::move(continuation)]() mutable {
            if (cancelled->load(std::memory_order_acquire)) {
                continuation.resumeThrowing(CancellationError());
                return;
            }
            // Room already (the refusal's flights may all have gone meanwhile): no wait.
            if (self->flights_.size() < self->configuration_.maximumPendingRequests) {
                continuation.resume();
                return;
            }
            self->vacancyWaiters_.emplace(waiterID, std::move(continuation));
        });
    });
}

Task<AdminPosterLoader::Counts> AdminPosterLoader::counts()
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    std::size_t waiters = 0;
    for (const auto& [request, flight] : flights_) {
        waiters += flight.waiters.size();
    }
    // The cached figure includes entries that have expired but were not yet removed by a lookup or
    // by finish.
    co_return Counts{cache_.size(), flights_.size(), queue_.size(), running_.size(), waiters};
}

// Only looks: it neither renews the entry's access stamp nor removes an expired entry, so asking
// does not change the eviction order.
Task<bool> AdminPosterLoader::isCached(AdminPosterRequest request)
{
    auto self = shared_from_this();
    co_await Architecture::hopTo(executor_);
    const auto entry = cache_.find(request);
    co_return entry != cache_.end() && entry->second.expiresAt > now();
}

} // namespace Vantrel
