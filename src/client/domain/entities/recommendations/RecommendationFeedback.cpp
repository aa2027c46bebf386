/*
 * Converts a member's feedback and the server's answer to and from JSON. Enum values travel as
 * their raw texts, so notInterested is "not_interested" on the wire, and a feedback value goes
 * through the same text table in the request and the response.
 */
#include "client/domain/entities/recommendations/RecommendationFeedback.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

RecommendationFeedbackRequest RecommendationFeedbackRequest::decode(const JsonReader& reader)
{
    return RecommendationFeedbackRequest(reader.decode<RecommendationFeedbackValue>("feedback"));
}

void RecommendationFeedbackRequest::encode(JsonWriter& writer) const { writer.encode("feedback", feedback); }

RecommendationFeedbackResponse RecommendationFeedbackResponse::decode(const JsonReader& reader)
{
    const auto mediaType = reader.decode<RecommendationMediaType>("mediaType");
    // The ids are not checked against `mediaType` or each other, so a caller must be ready for a
    // response with both or neither.
    const auto movieID = CatalogCoding::decodeOptionalUUID(reader, "movieID");
    const auto showID = CatalogCoding::decodeOptionalUUID(reader, "showID");
    const auto feedback = reader.decode<RecommendationFeedbackValue>("feedback");
    const auto recordedAt = reader.decodeIfPresent<Date>("recordedAt");
    return RecommendationFeedbackResponse(mediaType, movieID, showID, feedback, recordedAt);
}

void RecommendationFeedbackResponse::encode(JsonWriter& writer) const
{
    writer.encode("mediaType", mediaType);
    CatalogCoding::encodeOptionalUUID(writer, "movieID", movieID);
    CatalogCoding::encodeOptionalUUID(writer, "showID", showID);
    writer.encode("feedback", feedback);
    // Leaves the key out when there is no date, which decodeIfPresent reads back as absent.
    writer.encodeIfPresent("recordedAt", recordedAt);
}

} // namespace Vantrel
