#pragma once

// A member's reaction to a recommended title, and the server's record of it.

#include "client/domain/entities/recommendations/RecommendationPreferences.h"

#include <boost/uuid/uuid.hpp>

#include <optional>

namespace Vantrel {

enum class RecommendationFeedbackValue { interested, notInterested, alreadySeen, hideFranchise };

/// The body of a feedback post: {"feedback": "<raw value>"}.
struct RecommendationFeedbackRequest {
    explicit RecommendationFeedbackRequest(RecommendationFeedbackValue feedback) : feedback(feedback) {}

    RecommendationFeedbackValue feedback;

    static RecommendationFeedbackRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// The feedback as the server recorded it. "mediaType" and "feedback" are required; the ids
/// and the date may be missing or null and are left out when absent. The ids are read only as
/// "movieID" and "showID" ("movie_id" converts to another key), and any combination of them is
/// accepted.
struct RecommendationFeedbackResponse {
    using Date = VantrelNetwork::Date;

    RecommendationFeedbackResponse(RecommendationMediaType mediaType, std::optional<boost::uuids::uuid> movieID,
                                   std::optional<boost::uuids::uuid> showID, RecommendationFeedbackValue feedback,
                                   std::optional<Date> recordedAt)
        : mediaType(mediaType), movieID(movieID), showID(showID), feedback(feedback), recordedAt(recordedAt)
    {
    }

    RecommendationMediaType mediaType;
    std::optional<boost::uuids::uuid> movieID;
    std::optional<boost::uuids::uuid> showID;
    RecommendationFeedbackValue feedback;
    std::optional<Date> recordedAt;

    static RecommendationFeedbackResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationFeedbackResponse&, const RecommendationFeedbackResponse&) = default;
};

} // namespace Vantrel

template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationFeedbackValue> {
    static constexpr std::array<std::string_view, 4> texts{"interested", "not_interested", "already_seen",
                                                           "hide_franchise"};
    static constexpr std::string_view name = "RecommendationFeedbackValue";
};
