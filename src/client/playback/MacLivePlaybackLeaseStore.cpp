#include "client/playback/MacLivePlaybackLeaseStore.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/RandomUUID.h"

#include <chrono>
#include <exception>

namespace Vantrel {

using Architecture::Task;

struct MacLivePlaybackLeaseStore::Entry {
    std::set<UUID> leases;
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

Task<MacLivePlaybackLeaseStore::Release> MacLivePlaybackLeaseStore::acquire(std::int64_t slot, UUID owner)
{
    return acquireLease(shared_from_this(), slot, owner);
}

Task<MacLivePlaybackLeaseStore::Release>
MacLivePlaybackLeaseStore::acquireLease(std::shared_ptr<MacLivePlaybackLeaseStore> self, std::int64_t slot, UUID owner)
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
    entry->leases.insert(lease);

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

Task<void> MacLivePlaybackLeaseStore::heartbeatLoop(std::weak_ptr<MacLivePlaybackLeaseStore> store,
                                                    std::weak_ptr<Entry> entry, std::string key, std::int64_t slot,
                                                    UUID owner)
{
    std::function<Task<void>()> pause;
    Membership heartbeat;
    if (const auto self = store.lock()) {
        pause = self->operations_.sleep;
        heartbeat = self->operations_.heartbeat;
    } else {
        co_return;
    }
    while (!Architecture::isCurrentTaskCancelled()) {
        try {
            co_await pause();
        } catch (...) {
            co_return;
        }
        {
            const auto self = store.lock();
            const auto held = entry.lock();
            if (!self || !held) {
                co_return;
            }
            const auto found = self->entries_.find(key);
            if (found == self->entries_.end() || found->second != held || !self->ownerIsActive(owner) ||
                held->leases.empty()) {
                co_return;
            }
        }
        try {
            co_await heartbeat(slot, owner);
        } catch (...) {
            // The next pause brings the next try.
        }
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
