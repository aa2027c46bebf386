/*
 * Turns the records of a free-text recommendation query to and from JSON, and derives from a
 * result item the values that identify it on screen. An answer is read from the outside in: the
 * response reads its intent, then its items, then its metadata, and each item in turn reads its
 * optional source signals and titles. Each decode gathers its keys into locals and hands them to
 * the constructor in one call, and the matching encode writes the same keys in the same order. The
 * item's derived values build on one another: its id text is made from the library id if there is
 * one, and otherwise from rank and title.
 */
#include "client/domain/entities/recommendations/RecommendationQuery.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

std::optional<std::string> normalizedRecommendationLocale(const std::optional<std::string>& locale)
{
    // An absent locale and a blank one both end as none, so a caller has one case to handle: "
    // en-US\n" becomes "en-US", while "   " becomes none.
    if (!locale) {
        return std::nullopt;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*locale);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // The view is copied into a string of its own, so the result does not depend on the lifetime
    // of the argument.
    return std::string(trimmed);
}

RecommendationInterpretedIntent RecommendationInterpretedIntent::decode(const JsonReader& reader)
{
    using Texts = std::vector<std::string>;
    // The keys are read into locals because C++ leaves the evaluation order of constructor
    // arguments open; this way the order of the reads, and so which bad key is met first, is
    // fixed. Locals that are moved from later are not const, since moving from a const value would
    // quietly copy it.
    auto summary = reader.decode<std::string>("summary");
    const auto mediaPreference = reader.decode<RecommendationQueryMediaPreference>("mediaPreference");
    auto desiredGenres = reader.decode<Texts>("desiredGenres");
    auto avoidedGenres = reader.decode<Texts>("avoidedGenres");
    auto desiredTopics = reader.decode<Texts>("desiredTopics");
    auto avoidedTopics = reader.decode<Texts>("avoidedTopics");
    auto desiredTone = reader.decode<Texts>("desiredTone");
    auto avoidedTone = reader.decode<Texts>("avoidedTone");
    const auto runtimePreference = reader.decodeIfPresent<RecommendationQueryRuntimePreference>("runtimePreference");
    const auto groupContext = reader.decodeIfPresent<RecommendationQueryGroupContext>("groupContext");
    const auto confidence = reader.decode<double>("confidence");
    // Six neighbouring arguments have the same type, so two swapped lists would still compile;
    // keep their order in step with the constructor.
    return RecommendationInterpretedIntent(std::move(summary), mediaPreference, std::move(desiredGenres),
                                           std::move(avoidedGenres), std::move(desiredTopics),
                                           std::move(avoidedTopics), std::move(desiredTone), std::move(avoidedTone),
                                           runtimePreference, groupContext, confidence);
}

void RecommendationInterpretedIntent::encode(JsonWriter& writer) const
{
    writer.encode("summary", summary);
    writer.encode("mediaPreference", mediaPreference);
    writer.encode("desiredGenres", desiredGenres);
    writer.encode("avoidedGenres", avoidedGenres);
    writer.encode("desiredTopics", desiredTopics);
    writer.encode("avoidedTopics", avoidedTopics);
    writer.encode("desiredTone", desiredTone);
    writer.encode("avoidedTone", avoidedTone);
    // An absent value leaves its key out, which decode reads back as absent, so the round trip
    // keeps the record equal.
    writer.encodeIfPresent("runtimePreference", runtimePreference);
    writer.encodeIfPresent("groupContext", groupContext);
    writer.encode("confidence", confidence);
}

RecommendationQueryRequest RecommendationQueryRequest::decode(const JsonReader& reader)
{
    auto query = reader.decode<std::string>("query");
    const auto limit = reader.decodeIfPresent<std::int64_t>("limit");
    auto locale = reader.decodeIfPresent<std::string>("locale");
    const auto mediaPreference = reader.decodeIfPresent<RecommendationQueryMediaPreference>("mediaPreference");
    const auto includeReasons = reader.decodeIfPresent<bool>("includeReasons");
    const auto allowRewatch = reader.decodeIfPresent<bool>("allowRewatch");
    const auto includeWatchlist = reader.decodeIfPresent<bool>("includeWatchlist");
    // The three flags at the end share one type, so the compiler would not notice if they changed
    // places.
    return RecommendationQueryRequest(std::move(query), limit, std::move(locale), mediaPreference, includeReasons,
                                      allowRewatch, includeWatchlist);
}

void RecommendationQueryRequest::encode(JsonWriter& writer) const
{
    writer.encode("query", query);
    writer.encodeIfPresent("limit", limit);
    writer.encodeIfPresent("locale", locale);
    writer.encodeIfPresent("mediaPreference", mediaPreference);
    writer.encodeIfPresent("includeReasons", includeReasons);
    writer.encodeIfPresent("allowRewatch", allowRewatch);
    writer.encodeIfPresent("includeWatchlist", includeWatchlist);
}

// None has two causes, a missing entry and an entry without an id, and callers cannot tell them
// apart. With `mediaType` show and only a movie present the result is none, even if that movie has
// an id.
std::optional<boost::uuids::uuid> RecommendationQueryItem::resourceID() const
{
    if (mediaType == RecommendationMediaType::show) {
        return show ? show->id : std::nullopt;
    }
    return movie ? movie->id : std::nullopt;
}

// Chooses the entry by the same rule as resourceID(), so the id and the title of an item always
// come from the same entry.
std::optional<std::string> RecommendationQueryItem::title() const
{
    if (mediaType == RecommendationMediaType::show) {
        return show ? show->title : std::nullopt;
    }
    return movie ? movie->title : std::nullopt;
}

std::string RecommendationQueryItem::id() const
{
    // The type leads the text because one answer can mix movies and shows.
    const std::string type(RawValueCoding::rawValue(mediaType));
    // Rank plays no part once there is a library id, so the same title listed twice in an answer
    // gets the same text twice.
    if (const std::optional<boost::uuids::uuid> resource = resourceID()) {
        return type + "-" + AccountCoding::uuidText(*resource);
    }
    const std::optional<std::string> heading = title();
    // A movie of rank 3 with neither library id nor title gives "movie-fallback-3-0". A title that
    // is present but empty still goes through the hash; only an absent one takes the literal "0".
    return type + "-fallback-" + std::to_string(rank) + "-" +
           (heading ? TextPatterns::lowercasedHashText(*heading) : "0");
}

RecommendationQueryItem RecommendationQueryItem::decode(const JsonReader& reader)
{
    // Nothing here compares `mediaType` with the entries that arrive: an item whose named entry is
    // absent is still built, and then has no library id, no title and no library actions.
    const auto rank = reader.decode<std::int64_t>("rank");
    const auto score = reader.decode<double>("score");
    const auto mediaType = reader.decode<RecommendationMediaType>("mediaType");
    auto reasonHeadline = reader.decodeIfPresent<std::string>("reasonHeadline");
    auto reasonBullets = reader.decode<std::vector<std::string>>("reasonBullets");
    auto sourceSignals = reader.decodeIfPresent<RecommendationSourceSignals>("sourceSignals");
    auto movie = reader.decodeIfPresent<MovieListItem>("movie");
    auto show = reader.decodeIfPresent<ShowListItem>("show");
    return RecommendationQueryItem(rank, score, mediaType, std::move(reasonHeadline), std::move(reasonBullets),
                                   std::move(sourceSignals), std::move(movie), std::move(show));
}

void RecommendationQueryItem::encode(JsonWriter& writer) const
{
    writer.encode("rank", rank);
    writer.encode("score", score);
    writer.encode("mediaType", mediaType);
    writer.encodeIfPresent("reasonHeadline", reasonHeadline);
    writer.encode("reasonBullets", reasonBullets);
    writer.encodeIfPresent("sourceSignals", sourceSignals);
    // Both entries are written when present, including the one `mediaType` does not name, so that
    // encoding loses nothing that equality compares.
    writer.encodeIfPresent("movie", movie);
    writer.encodeIfPresent("show", show);
}

RecommendationQueryResponse RecommendationQueryResponse::decode(const JsonReader& reader)
{
    // The intent is read before the items, so a bad intent is met before any item is looked at.
    auto interpretedIntent = reader.decode<RecommendationInterpretedIntent>("interpretedIntent");
    auto items = reader.decode<std::vector<RecommendationQueryItem>>("items");
    auto metadata = reader.decode<RecommendationResponseMetadata>("metadata");
    return RecommendationQueryResponse(std::move(interpretedIntent), std::move(items), std::move(metadata));
}

void RecommendationQueryResponse::encode(JsonWriter& writer) const
{
    writer.encode("interpretedIntent", interpretedIntent);
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

} // namespace Vantrel
