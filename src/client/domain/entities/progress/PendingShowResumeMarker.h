#pragma once

// A next-episode resume marker kept on this device until the server confirms it.

#include "client/domain/entities/show/PersonalShowItems.h"

#include <boost/uuid/uuid.hpp>

#include <optional>

namespace Vantrel {

/// For one user and one show, the episode to resume from its beginning before the server knows
/// it, with the continue-watching entry the show shows meanwhile (`item.showID` and
/// `item.episodeID` name the show and the target episode). All five fields take part in
/// equality; stores compare only `generationID`.
struct PendingShowResumeMarker {
    using Date = VantrelNetwork::Date;

    PendingShowResumeMarker(boost::uuids::uuid generationID, boost::uuids::uuid ownerUserID,
                            std::optional<boost::uuids::uuid> sourceEpisodeID, Date createdAt,
                            ShowContinueWatchingItem item)
        : generationID(generationID), ownerUserID(ownerUserID), sourceEpisodeID(sourceEpisodeID),
          createdAt(createdAt), item(std::move(item))
    {
    }

    boost::uuids::uuid generationID;
    boost::uuids::uuid ownerUserID;
    /// The episode whose playback led here, when known.
    std::optional<boost::uuids::uuid> sourceEpisodeID;
    /// Server progress at or after this instant is newer than the marker.
    Date createdAt;
    ShowContinueWatchingItem item;

    /// Keys "generationID", "ownerUserID", "sourceEpisodeID" (left out when absent),
    /// "createdAt" and "item"; dates by the coder's date rule.
    static PendingShowResumeMarker decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PendingShowResumeMarker&, const PendingShowResumeMarker&) = default;
};

} // namespace Vantrel
