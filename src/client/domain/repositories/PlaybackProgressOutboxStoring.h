#pragma once

#include "client/domain/entities/progress/PendingPlaybackProgressUpdate.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace Vantrel {

/// The queue of progress checkpoints not yet accepted by the server: at most one per owner and
/// media, a newer checkpoint replacing the older. Every operation is synchronous, reports no
/// error and may be called from any thread.
class PlaybackProgressOutboxStoring {
public:
    using Media = PendingPlaybackProgressUpdate::Media;

    virtual ~PlaybackProgressOutboxStoring() = default;

    /// Queues a new checkpoint (new `generationID`, `createdAt` now at whole microseconds) in
    /// place of the owner's checkpoint of the same media, and returns it.
    virtual PendingPlaybackProgressUpdate enqueue(Media media, std::int64_t runtimeMinute,
                                                  boost::uuids::uuid ownerUserID) = 0;
    /// The owner's checkpoints, oldest `createdAt` first, equal dates by `generationID` text.
    virtual std::vector<PendingPlaybackProgressUpdate> pendingUpdates(boost::uuids::uuid ownerUserID) = 0;
    /// Whether this very checkpoint (its `generationID`) is still queued.
    virtual bool isCurrent(const PendingPlaybackProgressUpdate& update) = 0;
    /// Removes this very checkpoint; a newer one of the same media stays.
    virtual void remove(const PendingPlaybackProgressUpdate& update) = 0;
};

/// Keeps nothing: `enqueue` builds the checkpoint as the persistent store does, nothing is
/// pending and every checkpoint counts as current.
class NoopPlaybackProgressOutboxStore final : public PlaybackProgressOutboxStoring {
public:
    using DateProvider = std::function<VantrelNetwork::Date()>;

    explicit NoopPlaybackProgressOutboxStore(DateProvider now = {});

    PendingPlaybackProgressUpdate enqueue(Media media, std::int64_t runtimeMinute,
                                          boost::uuids::uuid ownerUserID) override;
    std::vector<PendingPlaybackProgressUpdate> pendingUpdates(boost::uuids::uuid) override { return {}; }
    bool isCurrent(const PendingPlaybackProgressUpdate&) override { return true; }
    void remove(const PendingPlaybackProgressUpdate&) override {}

private:
    DateProvider now_;
};

/// A new checkpoint: a random `generationID` and `now` truncated to whole microseconds.
PendingPlaybackProgressUpdate makePendingProgressUpdate(PendingProgressMedia media, std::int64_t runtimeMinute,
                                                        boost::uuids::uuid ownerUserID, VantrelNetwork::Date now);

} // namespace Vantrel
