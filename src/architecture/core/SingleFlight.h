#pragma once

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Architecture {

/// What happens to a shared operation once every caller waiting on it has been cancelled.
enum class SingleFlightWaiterCancellationPolicy { leaveOperationRunning, cancelOperationWhenNoWaiters };

template <class Value>
struct SingleFlightResult {
    Value value;
    /// True for a caller that joined an operation another caller had started.
    bool wasCoalesced = false;
    bool operator==(const SingleFlightResult&) const = default;
};

/// Runs at most one operation per key at a time and hands its outcome to every caller that
/// asked for that key while it ran. Each caller can be cancelled on its own.
///
/// An actor: all its state lives on its own serial executor. Waiting callers are one-shot
/// continuations kept in a table there; whatever wakes a waiter (completion, `cancel`,
/// `cancelAll`, the caller's own cancellation) removes it first, so each is resumed exactly
/// once, and a completion is accepted only by the entry whose identity it carries.
/// Create it with `make`: running operations keep it alive until they end.
template <class Key, class Value, class Hash = std::hash<Key>>
class SingleFlight : public std::enable_shared_from_this<SingleFlight<Key, Value, Hash>> {
    struct Passkey {};

public:
    using Operation = std::function<Task<Value>()>;
    using Result = SingleFlightResult<Value>;

    static std::shared_ptr<SingleFlight> make(SingleFlightWaiterCancellationPolicy waiterCancellationPolicy)
    {
        return std::make_shared<SingleFlight>(Passkey{}, waiterCancellationPolicy);
    }

    SingleFlight(Passkey, SingleFlightWaiterCancellationPolicy waiterCancellationPolicy)
        : waiterCancellationPolicy_(waiterCancellationPolicy)
    {
    }
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    SingleFlightWaiterCancellationPolicy waiterCancellationPolicy() const { return waiterCancellationPolicy_; }

    /// Starts the key's operation, or joins the one running, and waits for its outcome.
    /// `operation` runs off this actor (on the global pool) and is called only when this
    /// caller starts the run.
    Task<Result> result(Key key, Operation operation)
    {
        checkCancellation();
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        const std::uint64_t waiterID = makeIdentity();
        Result result = co_await withTaskCancellationHandler(
            self->awaitOutcome(waiterID, key, std::move(operation)),
            [self, waiterID, key] {
                // Runs on the cancelling thread: only hand the work to the actor.
                self->executor_.enqueue([self, waiterID, key] { self->cancelWaiter(waiterID, key); });
            });
        // The outcome may have arrived just as the caller was cancelled.
        checkCancellation();
        co_return result;
    }

    Task<Value> value(Key key, Operation operation)
    {
        Result result = co_await this->result(std::move(key), std::move(operation));
        co_return std::move(result.value);
    }

    Task<bool> isRunning(Key key)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        co_return entries_.contains(key);
    }

    Task<std::size_t> operationCount()
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        co_return entries_.size();
    }

    Task<std::size_t> waiterCount(Key key)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        auto found = entries_.find(key);
        co_return found == entries_.end() ? 0 : found->second.waiters.size();
    }

    /// Cancels the key's operation and fails all its waiters with `CancellationError`.
    Task<void> cancel(Key key)
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            co_return;
        }
        Entry entry = std::move(found->second);
        entries_.erase(found);
        entry.task.cancel();
        resumeWaiters(entry, std::make_exception_ptr(CancellationError()));
    }

    Task<void> cancelAll()
    {
        auto self = this->shared_from_this();
        co_await hopTo(executor_);
        std::vector<Entry> taken;
        taken.reserve(entries_.size());
        for (auto& [key, entry] : entries_) {
            taken.push_back(std::move(entry));
        }
        entries_.clear();
        for (Entry& entry : taken) {
            entry.task.cancel();
            resumeWaiters(entry, std::make_exception_ptr(CancellationError()));
        }
    }

private:
    using Outcome = std::variant<Value, std::exception_ptr>;

    struct Waiter {
        Continuation<Result> continuation;
        bool wasCoalesced;
    };

    struct Entry {
        std::uint64_t operationID;
        std::uint64_t generation;
        TaskHandle<Value> task;
        // Ordered by identity, so waiters are resumed in the order they arrived.
        std::map<std::uint64_t, Waiter> waiters;
    };

    std::uint64_t makeIdentity() { return ++nextIdentity_; }
    std::uint64_t makeGeneration() { return ++nextGeneration_; }

    Task<Result> awaitOutcome(std::uint64_t waiterID, Key key, Operation operation)
    {
        co_return co_await withContinuation<Result>([&](Continuation<Result> continuation) {
            registerWaiter(waiterID, std::move(continuation), key, std::move(operation));
        });
    }

    // On the actor, before the caller suspends.
    void registerWaiter(std::uint64_t waiterID, Continuation<Result> continuation, const Key& key, Operation operation)
    {
        if (isCurrentTaskCancelled()) {
            continuation.resumeThrowing(CancellationError());
            return;
        }
        if (auto found = entries_.find(key); found != entries_.end()) {
            found->second.waiters.emplace(waiterID, Waiter{std::move(continuation), true});
            return;
        }
        // Everything below happens in one turn of the actor: nobody sees the key without its entry.
        const std::uint64_t operationID = makeIdentity();
        const std::uint64_t generation = makeGeneration();
        TaskHandle<Value> task = spawn(runOperation(std::move(operation)), &globalExecutor());
        Entry entry{operationID, generation, task, {}};
        entry.waiters.emplace(waiterID, Waiter{std::move(continuation), false});
        entries_.emplace(key, std::move(entry));
        spawn(completeWhenDone(this->shared_from_this(), std::move(task), key, operationID, generation), &executor_);
    }

    static Task<Value> runOperation(Operation operation) { co_return co_await operation(); }

    static Task<void> completeWhenDone(std::shared_ptr<SingleFlight> self, TaskHandle<Value> task, Key key,
                                       std::uint64_t operationID, std::uint64_t generation)
    {
        std::optional<Outcome> outcome;
        try {
            outcome.emplace(std::in_place_index<0>, co_await task.value());
        } catch (...) {
            outcome.emplace(std::in_place_index<1>, std::current_exception());
        }
        // Back on the actor's executor here.
        self->complete(std::move(*outcome), key, operationID, generation);
    }

    void complete(Outcome outcome, const Key& key, std::uint64_t operationID, std::uint64_t generation)
    {
        auto found = entries_.find(key);
        if (found == entries_.end() || found->second.operationID != operationID ||
            found->second.generation != generation) {
            return; // cancelled or replaced: nobody waits for this outcome any more
        }
        Entry entry = std::move(found->second);
        entries_.erase(found);
        if (outcome.index() == 1) {
            resumeWaiters(entry, std::get<1>(outcome));
            return;
        }
        const Value& value = std::get<0>(outcome);
        for (auto& [id, waiter] : entry.waiters) {
            waiter.continuation.resume(Result{value, waiter.wasCoalesced});
        }
    }

    void cancelWaiter(std::uint64_t waiterID, const Key& key)
    {
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            return;
        }
        auto waiter = found->second.waiters.find(waiterID);
        if (waiter == found->second.waiters.end()) {
            return; // already resumed
        }
        Continuation<Result> continuation = std::move(waiter->second.continuation);
        found->second.waiters.erase(waiter);
        continuation.resumeThrowing(CancellationError());
        if (found->second.waiters.empty() &&
            waiterCancellationPolicy_ == SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters) {
            TaskHandle<Value> task = std::move(found->second.task);
            entries_.erase(found);
            task.cancel();
        }
    }

    static void resumeWaiters(Entry& entry, const std::exception_ptr& error)
    {
        for (auto& [id, waiter] : entry.waiters) {
            waiter.continuation.resumeThrowing(error);
        }
    }

    const SingleFlightWaiterCancellationPolicy waiterCancellationPolicy_;
    SerialExecutor executor_;
    std::unordered_map<Key, Entry, Hash> entries_;
    std::uint64_t nextIdentity_ = 0;
    std::uint64_t nextGeneration_ = 0;
};

} // namespace Architecture
