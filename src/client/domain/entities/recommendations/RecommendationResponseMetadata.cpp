/*
 * Reads and writes the two records that accompany recommendation answers: the signals behind one
 * title and the data on how an answer was made. Both work alike: decode collects the keys into
 * locals and builds the record in one constructor call, and encode writes the same keys back in
 * the same order. Neither keeps state between calls or checks a value beyond its type.
 */
#include "client/domain/entities/recommendations/RecommendationResponseMetadata.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

RecommendationSourceSignals RecommendationSourceSignals::decode(const JsonReader& reader)
{
    auto seedTitles = reader.decode<std::vector<std::string>>("seedTitles");
    auto matchedGenres = reader.decode<std::vector<std::string>>("matchedGenres");
    auto matchedTopics = reader.decode<std::vector<std::string>>("matchedTopics");
    auto matchedPeople = reader.decode<std::vector<std::string>>("matchedPeople");
    // All four lists have the same type, so a changed argument order would compile and silently
    // put, say, genres under topics.
    return RecommendationSourceSignals(std::move(seedTitles), std::move(matchedGenres), std::move(matchedTopics),
                                       std::move(matchedPeople));
}

void RecommendationSourceSignals::encode(JsonWriter& writer) const
{
    writer.encode("seedTitles", seedTitles);
    writer.encode("matchedGenres", matchedGenres);
    writer.encode("matchedTopics", matchedTopics);
    writer.encode("matchedPeople", matchedPeople);
}

RecommendationResponseMetadata RecommendationResponseMetadata::decode(const JsonReader& reader)
{
    // Date values pass through the reader and writer as a type of their own; their text form is
    // not decided here.
    const auto generatedAt = reader.decode<Date>("generatedAt");
    const auto expiresAt = reader.decodeIfPresent<Date>("expiresAt");
    const auto cacheHit = reader.decode<bool>("cacheHit");
    auto strategy = reader.decode<std::string>("strategy");
    auto promptVersion = reader.decodeIfPresent<std::string>("promptVersion");
    auto model = reader.decodeIfPresent<std::string>("model");
    const auto profileVersion = reader.decode<std::int64_t>("profileVersion");
    // `promptVersion` and `model` are neighbours of one type, so their order must follow the
    // constructor.
    return RecommendationResponseMetadata(generatedAt, expiresAt, cacheHit, std::move(strategy),
                                          std::move(promptVersion), std::move(model), profileVersion);
}

void RecommendationResponseMetadata::encode(JsonWriter& writer) const
{
    writer.encode("generatedAt", generatedAt);
    // Skipped when absent rather than written as null; the same holds for the other two optional
    // fields.
    writer.encodeIfPresent("expiresAt", expiresAt);
    writer.encode("cacheHit", cacheHit);
    writer.encode("strategy", strategy);
    writer.encodeIfPresent("promptVersion", promptVersion);
    writer.encodeIfPresent("model", model);
    writer.encode("profileVersion", profileVersion);
}

} // namespace Vantrel
