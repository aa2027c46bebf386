#pragma once

// The two ranked lists of recommended library titles, movies and shows, as the server answers
// them and as the home snapshot stores them.

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/recommendations/RecommendationResponseMetadata.h"
#include "client/domain/entities/show/ShowListItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One recommended movie: the server's rank, score and reasons, and the movie as lists carry
/// it. Rank and score are kept as received (nothing sorts or checks them). "reasonHeadline"
/// and "sourceSignals" may be missing or null; "reasonBullets" is a required list.
struct MovieRecommendationItem {
    MovieRecommendationItem(std::int64_t rank, double score, std::optional<std::string> reasonHeadline,
                            std::vector<std::string> reasonBullets,
                            std::optional<RecommendationSourceSignals> sourceSignals, MovieListItem movie)
        : rank(rank), score(score), reasonHeadline(std::move(reasonHeadline)), reasonBullets(std::move(reasonBullets)),
          sourceSignals(std::move(sourceSignals)), movie(std::move(movie))
    {
    }

    std::int64_t rank;
    double score;
    std::optional<std::string> reasonHeadline;
    std::vector<std::string> reasonBullets;
    std::optional<RecommendationSourceSignals> sourceSignals;
    MovieListItem movie;

    /// The movie's identifier in upper-case text; without one, "movie-<rank>-<hash>", where the
    /// hash is this process's string hash of the lower-cased title as a signed number (0
    /// without a title). Tells entries apart on screen only: stable within one run, never
    /// stored or sent.
    std::string id() const;

    static MovieRecommendationItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieRecommendationItem&, const MovieRecommendationItem&) = default;
};

/// One recommended show; as `MovieRecommendationItem`, with the show under "show" and "show-"
/// in the fallback identifier.
struct ShowRecommendationItem {
    ShowRecommendationItem(std::int64_t rank, double score, std::optional<std::string> reasonHeadline,
                           std::vector<std::string> reasonBullets,
                           std::optional<RecommendationSourceSignals> sourceSignals, ShowListItem show)
        : rank(rank), score(score), reasonHeadline(std::move(reasonHeadline)), reasonBullets(std::move(reasonBullets)),
          sourceSignals(std::move(sourceSignals)), show(std::move(show))
    {
    }

    std::int64_t rank;
    double score;
    std::optional<std::string> reasonHeadline;
    std::vector<std::string> reasonBullets;
    std::optional<RecommendationSourceSignals> sourceSignals;
    ShowListItem show;

    std::string id() const;

    static ShowRecommendationItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowRecommendationItem&, const ShowRecommendationItem&) = default;
};

/// One answer of a recommended-titles list: "items" (in the order received) and "metadata",
/// both required. The first item that fails fails the whole answer.
template <class Item>
struct RecommendationResponse {
    RecommendationResponse(std::vector<Item> items, RecommendationResponseMetadata metadata)
        : items(std::move(items)), metadata(std::move(metadata))
    {
    }

    std::vector<Item> items;
    RecommendationResponseMetadata metadata;

    static RecommendationResponse decode(const VantrelNetwork::JsonReader& reader)
    {
        auto items = reader.decode<std::vector<Item>>("items");
        auto metadata = reader.decode<RecommendationResponseMetadata>("metadata");
        return RecommendationResponse(std::move(items), std::move(metadata));
    }
    void encode(VantrelNetwork::JsonWriter& writer) const
    {
        writer.encode("items", items);
        writer.encode("metadata", metadata);
    }
    friend bool operator==(const RecommendationResponse&, const RecommendationResponse&) = default;
};

using MovieRecommendationResponse = RecommendationResponse<MovieRecommendationItem>;
using ShowRecommendationResponse = RecommendationResponse<ShowRecommendationItem>;

} // namespace Vantrel
