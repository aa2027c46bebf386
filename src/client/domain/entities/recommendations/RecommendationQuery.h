#pragma once

// A free-text recommendation query: the request, the server's reading of it, and the ranked
// results.

#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/domain/entities/recommendations/RecommendationResponseMetadata.h"
#include "client/domain/entities/show/ShowListItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A locale as the recommendation calls send it: trimmed of white space and line breaks at
/// both ends; none when nothing is left.
std::optional<std::string> normalizedRecommendationLocale(const std::optional<std::string>& locale);

/// Movies, shows or both.
enum class RecommendationQueryMediaPreference { mixed, movie, show };

/// A query's runtime wish; not the taste profile's runtime buckets.
enum class RecommendationQueryRuntimePreference { under60, under120, over120 };

/// Who the titles are to be watched with.
enum class RecommendationQueryGroupContext { partner, kids, friends, background };

/// The server's reading of a query. Everything but the runtime wish and the viewing situation
/// is required (missing, null, wrong type or an unknown raw value fails); those two are left
/// out when absent. "confidence" is kept as received. Equality field by field, lists in order.
struct RecommendationInterpretedIntent {
    RecommendationInterpretedIntent(std::string summary, RecommendationQueryMediaPreference mediaPreference,
                                    std::vector<std::string> desiredGenres, std::vector<std::string> avoidedGenres,
                                    std::vector<std::string> desiredTopics, std::vector<std::string> avoidedTopics,
                                    std::vector<std::string> desiredTone, std::vector<std::string> avoidedTone,
                                    std::optional<RecommendationQueryRuntimePreference> runtimePreference,
                                    std::optional<RecommendationQueryGroupContext> groupContext, double confidence)
        : summary(std::move(summary)), mediaPreference(mediaPreference), desiredGenres(std::move(desiredGenres)),
          avoidedGenres(std::move(avoidedGenres)), desiredTopics(std::move(desiredTopics)),
          avoidedTopics(std::move(avoidedTopics)), desiredTone(std::move(desiredTone)),
          avoidedTone(std::move(avoidedTone)), runtimePreference(runtimePreference), groupContext(groupContext),
          confidence(confidence)
    {
    }

    std::string summary;
    RecommendationQueryMediaPreference mediaPreference;
    std::vector<std::string> desiredGenres;
    std::vector<std::string> avoidedGenres;
    std::vector<std::string> desiredTopics;
    std::vector<std::string> avoidedTopics;
    std::vector<std::string> desiredTone;
    std::vector<std::string> avoidedTone;
    std::optional<RecommendationQueryRuntimePreference> runtimePreference;
    std::optional<RecommendationQueryGroupContext> groupContext;
    double confidence;

    static RecommendationInterpretedIntent decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationInterpretedIntent&, const RecommendationInterpretedIntent&) = default;
};

/// The body of a query. Only "query" is always written; the options only when present (a
/// present false included). Checking and normalising them is the use case's.
struct RecommendationQueryRequest {
    RecommendationQueryRequest(std::string query, std::optional<std::int64_t> limit,
                               std::optional<std::string> locale,
                               std::optional<RecommendationQueryMediaPreference> mediaPreference,
                               std::optional<bool> includeReasons, std::optional<bool> allowRewatch,
                               std::optional<bool> includeWatchlist)
        : query(std::move(query)), limit(limit), locale(std::move(locale)), mediaPreference(mediaPreference),
          includeReasons(includeReasons), allowRewatch(allowRewatch), includeWatchlist(includeWatchlist)
    {
    }

    std::string query;
    std::optional<std::int64_t> limit;
    std::optional<std::string> locale;
    std::optional<RecommendationQueryMediaPreference> mediaPreference;
    /// Ask for reason texts.
    std::optional<bool> includeReasons;
    /// Titles already watched may be recommended.
    std::optional<bool> allowRewatch;
    /// Titles on the watchlist may be recommended.
    std::optional<bool> includeWatchlist;

    static RecommendationQueryRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationQueryRequest&, const RecommendationQueryRequest&) = default;
};

/// One result of a query: a movie or a show by `mediaType`. The entry that `mediaType` does not
/// name is never consulted; either, both or neither entry may be present.
struct RecommendationQueryItem {
    RecommendationQueryItem(std::int64_t rank, double score, RecommendationMediaType mediaType,
                            std::optional<std::string> reasonHeadline, std::vector<std::string> reasonBullets,
                            std::optional<RecommendationSourceSignals> sourceSignals,
                            std::optional<MovieListItem> movie, std::optional<ShowListItem> show)
        : rank(rank), score(score), mediaType(mediaType), reasonHeadline(std::move(reasonHeadline)),
          reasonBullets(std::move(reasonBullets)), sourceSignals(std::move(sourceSignals)), movie(std::move(movie)),
          show(std::move(show))
    {
    }

    std::int64_t rank;
    double score;
    RecommendationMediaType mediaType;
    std::optional<std::string> reasonHeadline;
    std::vector<std::string> reasonBullets;
    std::optional<RecommendationSourceSignals> sourceSignals;
    std::optional<MovieListItem> movie;
    std::optional<ShowListItem> show;

    /// The library id of the entry `mediaType` names, if it has one.
    std::optional<boost::uuids::uuid> resourceID() const;
    /// The title of that entry, if it has one.
    std::optional<std::string> title() const;
    /// The title can be opened and given feedback on: it has a library id.
    bool supportsLibraryActions() const { return resourceID().has_value(); }
    /// "movie-<UUID>" or "show-<UUID>" (upper case); without a library id "<type>-fallback-
    /// <rank>-<hash>", the hash as for recommended lists (0 without a title). Tells rows apart
    /// within one run only: never stored or sent.
    std::string id() const;

    static RecommendationQueryItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationQueryItem&, const RecommendationQueryItem&) = default;
};

/// A query's answer: the intent, the items and the metadata, all required; the first element
/// that fails fails the whole answer.
struct RecommendationQueryResponse {
    RecommendationQueryResponse(RecommendationInterpretedIntent interpretedIntent,
                                std::vector<RecommendationQueryItem> items, RecommendationResponseMetadata metadata)
        : interpretedIntent(std::move(interpretedIntent)), items(std::move(items)), metadata(std::move(metadata))
    {
    }

    RecommendationInterpretedIntent interpretedIntent;
    std::vector<RecommendationQueryItem> items;
    RecommendationResponseMetadata metadata;

    static RecommendationQueryResponse decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationQueryResponse&, const RecommendationQueryResponse&) = default;
};

} // namespace Vantrel

template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationQueryMediaPreference> {
    static constexpr std::array<std::string_view, 3> texts{"mixed", "movie", "show"};
    static constexpr std::string_view name = "RecommendationQueryMediaPreference";
};
template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationQueryRuntimePreference> {
    static constexpr std::array<std::string_view, 3> texts{"under_60", "under_120", "over_120"};
    static constexpr std::string_view name = "RecommendationQueryRuntimePreference";
};
template <>
struct Vantrel::RawValueCoding::Texts<Vantrel::RecommendationQueryGroupContext> {
    static constexpr std::array<std::string_view, 4> texts{"partner", "kids", "friends", "background"};
    static constexpr std::string_view name = "RecommendationQueryGroupContext";
};
