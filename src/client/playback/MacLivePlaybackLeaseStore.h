#pragma once

// One server membership per account and live slot, however many playbacks use the slot at
// once: the first lease joins, the membership is kept alive by a heartbeat after every pause
// (10 s by default) and left once the last lease has ended. A heartbeat that finds the
// membership gone on the server joins the slot again, once; when that join fails, the holders
// of the membership's leases are told, with its error. A new join of a slot that is still
// being left waits for that leave. Main executor only.

#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Vantrel {

class MacLivePlaybackLeaseStore final : public std::enable_shared_from_this<MacLivePlaybackLeaseStore> {
public:
    using UUID = boost::uuids::uuid;
    /// Joins, renews or leaves the slot as the owner.
    using Membership = std::function<Architecture::Task<void>(std::int64_t slot, UUID owner)>;
    /// Ends one lease; later calls do nothing.
    using Release = std::function<void()>;
    /// What a heartbeat found on the server.
    enum class HeartbeatOutcome {
        renewed,
        /// The server no longer counts the owner as a member (it refused the heartbeat as a
        /// stale membership, or answered that the owner is no viewer): a join is due.
        membershipLost,
    };
    using Heartbeat = std::function<Architecture::Task<HeartbeatOutcome>(std::int64_t slot, UUID owner)>;
    /// Told, with the join's error, that the membership of its lease was lost and could not be
    /// joined again; the lease still holds until it is released.
    using LostHandler = std::function<void(std::exception_ptr)>;

    struct Operations {
        /// Who is signed in now.
        std::function<std::optional<UUID>()> activeOwner;
        Membership join;
        /// A failure is tried again after the next pause.
        Heartbeat heartbeat;
        Membership leave;
        /// The pause between heartbeats; a throw ends the heartbeat loop. Empty: 10 s on the
        /// continuous clock, ended by cancellation.
        std::function<Architecture::Task<void>()> sleep;
    };

    static std::shared_ptr<MacLivePlaybackLeaseStore> make(Operations operations);
    /// Cancels the heartbeat loops still running (they would end at their next tick anyway).
    ~MacLivePlaybackLeaseStore();
    MacLivePlaybackLeaseStore(const MacLivePlaybackLeaseStore&) = delete;
    MacLivePlaybackLeaseStore& operator=(const MacLivePlaybackLeaseStore&) = delete;

    /// Takes a lease on the slot for the owner, joining it unless this owner already holds it,
    /// and returns its release. Fails with `CancellationError` when the calling task is
    /// cancelled or the owner is not the signed-in user (before anything is sent, or once the
    /// join has finished), and with the join's own error when the join failed; the lease is
    /// given back first. `onLost` hears, at most once, that the membership was lost while the
    /// lease held and the join that followed failed; the heartbeats of that membership end then.
    Architecture::Task<Release> acquire(std::int64_t slot, UUID owner, LostHandler onLost = {});

    /// Memberships held or being joined, and leaves in flight (for tests).
    std::size_t entryCount() const noexcept { return entries_.size(); }
    std::size_t retiringCount() const noexcept { return retiring_.size(); }

    struct Entry;

private:
    struct Retirement {
        UUID id;
        Architecture::TaskHandle<void> task;
    };

    explicit MacLivePlaybackLeaseStore(Operations operations);

    static Architecture::Task<Release> acquireLease(std::shared_ptr<MacLivePlaybackLeaseStore> self,
                                                    std::int64_t slot, UUID owner, LostHandler onLost);
    static Architecture::Task<void> heartbeatLoop(std::weak_ptr<MacLivePlaybackLeaseStore> store,
                                                  std::weak_ptr<Entry> entry, std::string key, std::int64_t slot,
                                                  UUID owner);
    static Architecture::Task<void> leaveAfterJoin(std::shared_ptr<MacLivePlaybackLeaseStore> self,
                                                   std::shared_ptr<Entry> entry, UUID retirementID, std::string key,
                                                   std::int64_t slot, UUID owner);
    void release(const UUID& lease, const std::string& key, std::int64_t slot, const UUID& owner);
    bool ownerIsActive(const UUID& owner) const;
    /// The entry still held under `key` with a lease, or null.
    std::shared_ptr<Entry> heldEntry(const std::string& key, const std::weak_ptr<Entry>& entry) const;

    Operations operations_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
    std::map<std::string, Retirement> retiring_;
};

} // namespace Vantrel
