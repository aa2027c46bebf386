#pragma once

// What the preparation's two source files share: the dependencies, the lease store and the
// server decoder, and the owner check. Included by the preparation's own files only.

#include "client/playback/MacLivePlaybackLeaseStore.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "network/coding/JSONCoder.h"

namespace Vantrel {

struct MacPlaybackPreparation::Context {
    Dependencies dependencies;
    std::shared_ptr<MacLivePlaybackLeaseStore> leases;
    /// Snake-case keys and the library's date rule, as every reply of the server.
    VantrelNetwork::JSONDecoder decoder;

    /// Throws `CancellationError` unless the owner is the signed-in user.
    void requireActiveOwner(const UUID& owner) const;
    /// Throws `CancellationError` unless the owner is the signed-in user and the calling task
    /// goes on.
    void requireCurrent(const UUID& owner) const;
};

namespace MacPlaybackPreparationLive {

/// The live-TV branch: a lease on the slot, the channel switch when this user may, reads until
/// the slot plays (30 s at most), then the slot's stream URL. The lease ends with any failure.
Architecture::Task<MacPlaybackPreparation::Prepared>
prepareSlot(std::shared_ptr<MacPlaybackPreparation::Context> context, MacPlaybackRequest::Media::LiveTV media,
            boost::uuids::uuid owner);

/// The lease store's join, heartbeat (a join again when the server no longer counts this user as
/// a viewer) and leave, each sent through the client for the owner.
MacLivePlaybackLeaseStore::Operations membershipOperations(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                           VantrelNetwork::JSONDecoder decoder);

} // namespace MacPlaybackPreparationLive

} // namespace Vantrel
