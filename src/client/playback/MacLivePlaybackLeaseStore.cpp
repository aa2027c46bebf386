#include "client/playback/MacLivePlaybackLeaseStore.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/RandomUUID.h"

#include <chrono>
#include <exception>
#include <vector>

namespace Vantrel {

using Architecture::Task;

struct MacLivePlaybackLeaseStore::Entry {
    /// Each lease held, with the handler told of a membership lost for good.
    std::map<UUID, LostHandler> leases;
    /// The one join of this membership; never cancelled.
    Architecture::TaskHandle<void> join;
    /// Started by the first acquire that saw the join succeed.
    std::optional<Architecture::TaskHandle<void>> heartbeat;
};

namespace {

/// Runs one membership request; the operation is kept in the frame, so what it captured lives
/// as long as the request.
Task<void> runLeaseMembership(MacLivePlaybackLeaseStore::Membership operation, std::int64_t slot,
                              boost::uuids::uuid owner)
{
    co_await operation(slot, owner);
}

Task<void> sleepBetweenLeaseHeartbeats()
{
    co_await Architecture::sleepFor(std::chrono::seconds(10));
}

/// "<OWNER UUID>:<slot>"
std::string leaseKey(const boost::uuids::uuid& owner, std::int64_t slot)
{
    return AccountCoding::uuidText(owner) + ":" + std::to_string(slot);
}

} // namespace

std::shared_ptr<MacLivePlaybackLeaseStore> MacLivePlaybackLeaseStore::make(Operations operations)
{
    if (!operations.sleep) {
        operations.sleep = sleepBetweenLeaseHeartbeats;
    }
    return std::shared_ptr<MacLivePlaybackLeaseStore>(new MacLivePlaybackLeaseStore(std::move(operations)));
}

MacLivePlaybackLeaseStore::MacLivePlaybackLeaseStore(Operations operations) : operations_(std::move(operations)) {}

MacLivePlaybackLeaseStore::~MacLivePlaybackLeaseStore()
{
    for (const auto& [key, entry] : entries_) {
        if (entry->heartbeat) {
            entry->heartbeat->cancel();
        }
    }
}

bool MacLivePlaybackLeaseStore::ownerIsActive(const UUID& owner) const
{
    return operations_.activeOwner() == owner;
}

Task<MacLivePlaybackLeaseStore::Release> MacLivePlaybackLeaseStore::acquire(std::int64_t slot, UUID owner,
                                                                          LostHandler onLost)
{
    return acquireLease(shared_from_this(), slot, owner, std::move(onLost));
}

Task<MacLivePlaybackLeaseStore::Release> MacLivePlaybackLeaseStore::acquireLease(
    std::shared_ptr<MacLivePlaybackLeaseStore> self, std::int64_t slot, UUID owner, LostHandler onLost)
{
    const std::string key = leaseKey(owner, slot);
    // A membership of this key still being left: its leave goes out before a new join.
    for (auto found = self->retiring_.find(key); found != self->retiring_.end(); found = self->retiring_.find(key)) {
        const Architecture::TaskHandle<void> leaving = found->second.task;
        co_await leaving.value();
    }
    Architecture::checkCancellation();
    if (!self->ownerIsActive(owner)) {
        throw Architecture::CancellationError();
    }

    const UUID lease = randomUUID();
    std::shared_ptr<Entry>& slotEntry = self->entries_[key];
    if (!slotEntry) {
        slotEntry = std::make_shared<Entry>();
        slotEntry->join = Architecture::spawn(runLeaseMembership(self->operations_.join, slot, owner),
                                              &Architecture::mainExecutor());
    }
    const std::shared_ptr<Entry> entry = slotEntry;
    entry->leases.emplace(lease, std::move(onLost));

    std::exception_ptr failure;
    try {
        co_await entry->join.value();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && (Architecture::isCurrentTaskCancelled() || !self->ownerIsActive(owner))) {
        failure = std::make_exception_ptr(Architecture::CancellationError());
    }
    if (failure) {
        self->release(lease, key, slot, owner);
        std::rethrow_exception(failure);
    }

    if (!entry->heartbeat) {
        entry->heartbeat = Architecture::spawn(heartbeatLoop(self, entry, key, slot, owner), &Architecture::mainExecutor());
    }
    co_return [self, lease, key, slot, owner] { self->release(lease, key, slot, owner); };
}

std::shared_ptr<MacLivePlaybackLeaseStore::Entry> MacLivePlaybackLeaseStore::heldEntry(const std::string& key,
                                                                                     const std::weak_ptr<Entry>& entry) const
{
    const auto held = entry.lock();
    const auto found = entries_.find(key);
    if (!held || found == entries_.end() || found->second != held || held->leases.empty()) {
        return nullptr;
    }
    return held;
}

Task<void> MacLivePlaybackLeaseStore::heartbeatLoop(std::weak_ptr<MacLivePlaybackLeaseStore> store,
                                                    std::weak_ptr<Entry> entry, std::string key, std::int64_t slot,
                                                    UUID owner)
{
    std::function<Task<void>()> pause;
    Heartbeat heartbeat;
    Membership join;
    if (const auto self = store.lock()) {
        pause = self->operations_.sleep;
        heartbeat = self->operations_.heartbeat;
        join = self->operations_.join;
    } else {
        co_return;
    }
    // The store and this very entry are still there, with a lease, for the signed-in owner.
    const auto stillHeld = [&] {
        const auto self = store.lock();
        return self && self->heldEntry(key, entry) && self->ownerIsActive(owner);
    };
    while (!Architecture::isCurrentTaskCancelled()) {
        try {
            co_await pause();
        } catch (...) {
            co_return;
        }
        if (!stillHeld()) {
            co_return;
        }
        HeartbeatOutcome outcome = HeartbeatOutcome::renewed;
        try {
            outcome = co_await heartbeat(slot, owner);
        } catch (...) {
            // The next pause brings the next try.
            continue;
        }
        if (outcome == HeartbeatOutcome::renewed) {
            continue;
        }
        // The server dropped the membership: one join of the same slot, as the first one,
        // while the membership is still held.
        if (Architecture::isCurrentTaskCancelled() || !stillHeld()) {
            co_return;
        }
        std::exception_ptr failure;
        try {
            co_await join(slot, owner);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            continue;
        }
        // Nobody to tell once the leases ended (their release cancelled this loop), the
        // owner changed or the store is gone.
        const auto self = store.lock();
        const auto held = self ? self->heldEntry(key, entry) : nullptr;
        if (!held || Architecture::isCancellation(failure) || !self->ownerIsActive(owner)) {
            co_return;
        }
        // The membership is gone for good: its heartbeats end here, and each holder hears it
        // once. A handler may release its lease at once, so they are copied first.
        std::vector<LostHandler> handlers;
        for (const auto& [lease, handler] : held->leases) {
            if (handler) {
                handlers.push_back(handler);
            }
        }
        for (const LostHandler& handler : handlers) {
            handler(failure);
        }
        co_return;
    }
}

void MacLivePlaybackLeaseStore::release(const UUID& lease, const std::string& key, std::int64_t slot, const UUID& owner)
{
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second->leases.erase(lease) == 0) {
        return;
    }
    if (!found->second->leases.empty()) {
        return;
    }
    const std::shared_ptr<Entry> entry = found->second;
    entries_.erase(found);
    if (entry->heartbeat) {
        entry->heartbeat->cancel();
    }
    const UUID retirementID = randomUUID();
    Architecture::TaskHandle<void> leaving = Architecture::spawn(
        leaveAfterJoin(shared_from_this(), entry, retirementID, key, slot, owner), &Architecture::mainExecutor());
    retiring_.insert_or_assign(key, Retirement{retirementID, std::move(leaving)});
}

Task<void> MacLivePlaybackLeaseStore::leaveAfterJoin(std::shared_ptr<MacLivePlaybackLeaseStore> self,
                                                     std::shared_ptr<Entry> entry, UUID retirementID, std::string key,
                                                     std::int64_t slot, UUID owner)
{
    bool joined = true;
    try {
        co_await entry->join.value();
    } catch (...) {
        joined = false;
    }
    if (joined && self->ownerIsActive(owner)) {
        const Membership leave = self->operations_.leave;
        try {
            co_await leave(slot, owner);
        } catch (...) {
            // A failed leave ends like a sent one: the server drops members that stop beating.
        }
    }
    if (const auto found = self->retiring_.find(key); found != self->retiring_.end() && found->second.id == retirementID) {
        self->retiring_.erase(found);
    }
}

} // namespace Vantrel
