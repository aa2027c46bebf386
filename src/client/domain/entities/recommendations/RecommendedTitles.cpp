/*
 * Gives recommended movies and recommended shows one shared implementation of JSON coding and of
 * their on-screen identity. The public methods of both items only pass their title type, JSON key
 * or prefix to three file-local templates, so a change in a template affects both lists.
 */
#include "client/domain/entities/recommendations/RecommendedTitles.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"

#include <functional>
#include <string_view>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

namespace {

/// The title's identifier text, or the fallback of the identity rule.
template <class Title>
std::string identity(std::string_view prefix, std::int64_t rank, const Title& title)
{
    // With an identifier, the prefix and rank are left out and the text is the identifier alone.
    if (title.id) {
        return AccountCoding::uuidText(*title.id);
    }
    // The prefix brings its own hyphen: "movie-" with rank 4 and no title gives "movie-4-0". Two
    // entries with equal rank and title and no identifier get the same text.
    return std::string(prefix) + std::to_string(rank) + "-" +
           (title.title ? TextPatterns::lowercasedHashText(*title.title) : "0");
}

/// Both items have the same six fields in the same order; only the title's type and key differ.
template <class Item, class Title>
Item decodeItem(const JsonReader& reader, std::string_view titleKey)
{
    const auto rank = reader.decode<std::int64_t>("rank");
    const auto score = reader.decode<double>("score");
    auto reasonHeadline = reader.decodeIfPresent<std::string>("reasonHeadline");
    auto reasonBullets = reader.decode<std::vector<std::string>>("reasonBullets");
    auto sourceSignals = reader.decodeIfPresent<RecommendationSourceSignals>("sourceSignals");
    auto title = reader.decode<Title>(titleKey);
    // Rank and score convert into each other implicitly, so swapping them would compile and cut
    // the score to a whole number.
    return Item(rank, score, std::move(reasonHeadline), std::move(reasonBullets), std::move(sourceSignals),
                std::move(title));
}

// The key passed here must be the one given to decodeItem for the same item, or a stored item
// could not be read back.
template <class Item, class Title>
void encodeItem(JsonWriter& writer, const Item& item, std::string_view titleKey, const Title& title)
{
    writer.encode("rank", item.rank);
    writer.encode("score", item.score);
    writer.encodeIfPresent("reasonHeadline", item.reasonHeadline);
    writer.encode("reasonBullets", item.reasonBullets);
    writer.encodeIfPresent("sourceSignals", item.sourceSignals);
    writer.encode(titleKey, title);
}

} // namespace

std::string MovieRecommendationItem::id() const { return identity("movie-", rank, movie); }

MovieRecommendationItem MovieRecommendationItem::decode(const JsonReader& reader)
{
    return decodeItem<MovieRecommendationItem, MovieListItem>(reader, "movie");
}

void MovieRecommendationItem::encode(JsonWriter& writer) const { encodeItem(writer, *this, "movie", movie); }

std::string ShowRecommendationItem::id() const { return identity("show-", rank, show); }

ShowRecommendationItem ShowRecommendationItem::decode(const JsonReader& reader)
{
    return decodeItem<ShowRecommendationItem, ShowListItem>(reader, "show");
}

void ShowRecommendationItem::encode(JsonWriter& writer) const { encodeItem(writer, *this, "show", show); }

} // namespace Vantrel
