#pragma once

// A member's taste profile, the one record the server ranks its recommendations by, and the
// small vocabularies it shares with the query and feedback records.

#include "client/domain/entities/RawValueCoding.h"
#include "network/coding/JsonCoding.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Whether a title is a movie or a show.
enum class RecommendationMediaType { movie, show };

/// Movie lengths a member wants.
enum class RecommendationMovieRuntimeBucket { under90, minutes90To120, minutes120To180, over180 };

/// Show lengths a member wants.
enum class RecommendationShowLengthPreference { limitedSeries, singleSeason, multiSeason, ongoing };

/// A person the member likes or wants to avoid. "tmdbPersonID" may be missing or null (no id;
/// read only under that spelling: "tmdb_person_id" converts to another key); "name" and "role"
/// are required texts, an empty one included.
struct RecommendationPersonPreference {
    RecommendationPersonPreference(std::optional<std::int64_t> tmdbPersonID, std::string name, std::string role)
        : tmdbPersonID(tmdbPersonID), name(std::move(name)), role(std::move(role))
    {
    }

    std::optional<std::int64_t> tmdbPersonID;
    std::string name;
    std::string role;

    static RecommendationPersonPreference decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationPersonPreference&, const RecommendationPersonPreference&) = default;
};

/// A library title the member liked or disliked; identified by `id`. The id is written in
/// upper case and read in either.
struct RecommendationExampleReference {
    RecommendationExampleReference(RecommendationMediaType type, boost::uuids::uuid id) : type(type), id(id) {}

    RecommendationMediaType type;
    boost::uuids::uuid id;

    static RecommendationExampleReference decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationExampleReference&, const RecommendationExampleReference&) = default;
};

/// The taste profile. All seventeen keys are required when read (null fails too), and all are
/// always written, under their field names; lists keep the order and the repeats they were
/// given, and nothing is trimmed or checked. Profiles are equal when every field is: lists in
/// order, texts byte for byte.
struct RecommendationPreferencesPayload {
    RecommendationPreferencesPayload(
        std::vector<std::string> favoriteGenres, std::vector<std::string> avoidGenres,
        std::vector<std::string> favoriteTopics, std::vector<std::string> avoidTopics,
        std::vector<RecommendationPersonPreference> favoritePeople,
        std::vector<RecommendationPersonPreference> avoidPeople, std::vector<std::string> preferredOriginalLanguages,
        std::vector<std::string> avoidOriginalLanguages, std::vector<std::int64_t> preferredDecades,
        std::vector<RecommendationMovieRuntimeBucket> movieRuntimeBuckets,
        std::vector<RecommendationShowLengthPreference> showLengthPreference, bool allowAdult,
        std::vector<std::string> moodPreferences, std::string freeformLikes, std::string freeformDislikes,
        std::vector<RecommendationExampleReference> likedExamples,
        std::vector<RecommendationExampleReference> dislikedExamples);

    /// Fourteen empty lists, adult titles not allowed, both free texts empty.
    static const RecommendationPreferencesPayload& empty();

    std::vector<std::string> favoriteGenres;
    std::vector<std::string> avoidGenres;
    std::vector<std::string> favoriteTopics;
    std::vector<std::string> avoidTopics;
    std::vector<RecommendationPersonPreference> favoritePeople;
    std::vector<RecommendationPersonPreference> avoidPeople;
    /// Language codes ("en").
    std::vector<std::string> preferredOriginalLanguages;
    std::vector<std::string> avoidOriginalLanguages;
    /// Each decade by its first year (1990 for the 1990s).
    std::vector<std::int64_t> preferredDecades;
    std::vector<RecommendationMovieRuntimeBucket> movieRuntimeBuckets;
    /// A list, although the name is singular.
    std::vector<RecommendationShowLengthPreference> showLengthPreference;
    bool allowAdult;
    std::vector<std::string> moodPreferences;
    std::string freeformLikes;
    std::string freeformDislikes;
    std::vector<RecommendationExampleReference> likedExamples;
    std::vector<RecommendationExampleReference> dislikedExamples;

    static RecommendationPreferencesPayload decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationPreferencesPayload&, const RecommendationPreferencesPayload&) = default;
};

} // namespace Vantrel

template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationMediaType> {
    static constexpr std::array<std::string_view, 2> texts{"movie", "show"};
    static constexpr std::string_view name = "RecommendationMediaType";
};
template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationMovieRuntimeBucket> {
    static constexpr std::array<std::string_view, 4> texts{"under_90", "90_120", "120_180", "180_plus"};
    static constexpr std::string_view name = "RecommendationMovieRuntimeBucket";
};
template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationShowLengthPreference> {
    static constexpr std::array<std::string_view, 4> texts{"limited_series", "single_season", "multi_season",
                                                           "ongoing"};
    static constexpr std::string_view name = "RecommendationShowLengthPreference";
};

template <>
struct std::hash<Vantrel::RecommendationPersonPreference> {
    std::size_t operator()(const Vantrel::RecommendationPersonPreference& person) const noexcept;
};
template <>
struct std::hash<Vantrel::RecommendationExampleReference> {
    std::size_t operator()(const Vantrel::RecommendationExampleReference& example) const noexcept;
};
