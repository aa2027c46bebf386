/*
 * Reads and writes a resume marker as one JSON object, leaving the continue-watching entry to its
 * own coding under "item". Both directions use the same five keys in the same order.
 */
#include "client/domain/entities/progress/PendingShowResumeMarker.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

PendingShowResumeMarker PendingShowResumeMarker::decode(const VantrelNetwork::JsonReader& reader)
{
    const auto generationID = CatalogCoding::decodeUUID(reader, "generationID");
    const auto ownerUserID = CatalogCoding::decodeUUID(reader, "ownerUserID");
    // The one field that may be absent; the marker is still built without it.
    const auto sourceEpisodeID = CatalogCoding::decodeOptionalUUID(reader, "sourceEpisodeID");
    const auto createdAt = reader.decode<Date>("createdAt");
    // Read last, so a fault in the smaller fields is reported before one inside the entry.
    return PendingShowResumeMarker(generationID, ownerUserID, sourceEpisodeID, createdAt,
                                   reader.decode<ShowContinueWatchingItem>("item"));
}

void PendingShowResumeMarker::encode(VantrelNetwork::JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "generationID", generationID);
    CatalogCoding::encodeUUID(writer, "ownerUserID", ownerUserID);
    CatalogCoding::encodeOptionalUUID(writer, "sourceEpisodeID", sourceEpisodeID);
    writer.encode("createdAt", createdAt);
    writer.encode("item", item);
}

} // namespace Vantrel
