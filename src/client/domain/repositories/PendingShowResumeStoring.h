#pragma once

#include "client/domain/entities/progress/PendingPlaybackProgressUpdate.h"
#include "client/domain/entities/progress/PendingShowResumeMarker.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <vector>

namespace Vantrel {

/// The next-episode resume markers kept on this device, of every user; reads see only the
/// signed-in user's. Every operation is synchronous, reports no error and may be called from any
/// thread.
class PendingShowResumeStoring {
public:
    virtual ~PendingShowResumeStoring() = default;

    /// Records a marker for `item` (owner: the given one, else the signed-in user; none without
    /// either) with a new `generationID` and `createdAt` now at whole microseconds.
    virtual std::optional<PendingShowResumeMarker> save(ShowContinueWatchingItem item,
                                                        std::optional<boost::uuids::uuid> sourceEpisodeID,
                                                        std::optional<boost::uuids::uuid> ownerUserID) = 0;
    /// The signed-in user's markers in stored order; none when nobody is signed in.
    virtual std::vector<PendingShowResumeMarker> markersForActiveUser() = 0;
    /// Whether the marker's owner is signed in.
    virtual bool isOwnedByActiveUser(const PendingShowResumeMarker& marker) = 0;
    /// Owned by the signed-in user and still stored (by `generationID`).
    virtual bool isPendingForActiveUser(const PendingShowResumeMarker& marker) = 0;
    /// Removes every stored marker with its `generationID`, whoever owns it.
    virtual void remove(const PendingShowResumeMarker& marker) = 0;
    /// Removes the markers that positive episode progress supersedes: same owner, show and
    /// target episode, created at or before the update.
    virtual void removeMarkersSuperseded(const PendingPlaybackProgressUpdate& update) = 0;
};

/// Keeps nothing and never touches the defaults.
class NoopPendingShowResumeStore final : public PendingShowResumeStoring {
public:
    std::optional<PendingShowResumeMarker> save(ShowContinueWatchingItem, std::optional<boost::uuids::uuid>,
                                                std::optional<boost::uuids::uuid>) override
    {
        return std::nullopt;
    }
    std::vector<PendingShowResumeMarker> markersForActiveUser() override { return {}; }
    bool isOwnedByActiveUser(const PendingShowResumeMarker&) override { return false; }
    bool isPendingForActiveUser(const PendingShowResumeMarker&) override { return false; }
    void remove(const PendingShowResumeMarker&) override {}
    void removeMarkersSuperseded(const PendingPlaybackProgressUpdate&) override {}
};

} // namespace Vantrel
