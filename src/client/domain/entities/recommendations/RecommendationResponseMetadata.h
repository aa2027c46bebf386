#pragma once

// What travels with every recommendation answer: why one title was recommended, and how the
// answer as a whole was produced.

#include "network/coding/JsonCoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Why one title was recommended. All four lists are required (an empty list is fine); a list
/// element that is not text fails the record.
struct RecommendationSourceSignals {
    RecommendationSourceSignals(std::vector<std::string> seedTitles, std::vector<std::string> matchedGenres,
                                std::vector<std::string> matchedTopics, std::vector<std::string> matchedPeople)
        : seedTitles(std::move(seedTitles)), matchedGenres(std::move(matchedGenres)),
          matchedTopics(std::move(matchedTopics)), matchedPeople(std::move(matchedPeople))
    {
    }

    /// Titles the recommendation was seeded from.
    std::vector<std::string> seedTitles;
    std::vector<std::string> matchedGenres;
    std::vector<std::string> matchedTopics;
    /// People the title matched, by name.
    std::vector<std::string> matchedPeople;

    static RecommendationSourceSignals decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationSourceSignals&, const RecommendationSourceSignals&) = default;
};

/// How one recommendation answer was produced. Carried, compared and stored with the answer;
/// the client decides nothing on it. "expiresAt", "promptVersion" and "model" may be missing or
/// null and are left out when absent; the other four are required ("cacheHit" true or false
/// only, "profileVersion" a whole number).
struct RecommendationResponseMetadata {
    using Date = VantrelNetwork::Date;

    RecommendationResponseMetadata(Date generatedAt, std::optional<Date> expiresAt, bool cacheHit, std::string strategy,
                                   std::optional<std::string> promptVersion, std::optional<std::string> model,
                                   std::int64_t profileVersion)
        : generatedAt(generatedAt), expiresAt(expiresAt), cacheHit(cacheHit), strategy(std::move(strategy)),
          promptVersion(std::move(promptVersion)), model(std::move(model)), profileVersion(profileVersion)
    {
    }

    Date generatedAt;
    std::optional<Date> expiresAt;
    bool cacheHit;
    std::string strategy;
    std::optional<std::string> promptVersion;
    std::optional<std::string> model;
    std::int64_t profileVersion;

    static RecommendationResponseMetadata decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const RecommendationResponseMetadata&, const RecommendationResponseMetadata&) = default;
};

} // namespace Vantrel
