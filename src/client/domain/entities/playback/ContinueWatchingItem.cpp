/*
 * Reads and writes continue-watching entries as JSON and decides their order in a list. A unified
 * entry wraps either a movie's item or a show's item; its accessors test for the movie first and
 * otherwise read the show, and the identity text, the ordering and the encoder build on those
 * accessors. On reading, the kind and both item fields are taken in before the entry is built, and
 * they have to agree.
 */
#include "client/domain/entities/playback/ContinueWatchingItem.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

ContinueWatchingItem ContinueWatchingItem::decode(const JsonReader& reader)
{
    const auto movieID = decodeUUID(reader, "movieID");
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    const auto lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
    const auto myRating = reader.decodeIfPresent<std::int64_t>("myRating");
    auto movie = reader.decode<MovieListItem>("movie");
    return ContinueWatchingItem(movieID, runtimeMinute, lastPlayedAt, myRating, std::move(movie));
}

void ContinueWatchingItem::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "movieID", movieID);
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
    writer.encodeIfPresent("myRating", myRating);
    writer.encode("movie", movie);
}

// The same text starts id() and is the coded form of the kind, so a change here alters both, and
// the comparisons in the JSON decoder of Kind have to change with it.
std::string_view rawValue(UnifiedContinueWatchingItem::Kind kind) noexcept
{
    return kind == UnifiedContinueWatchingItem::Kind::movie ? "movie" : "show";
}

UnifiedContinueWatchingItem UnifiedContinueWatchingItem::movie(ContinueWatchingItem item)
{
    return UnifiedContinueWatchingItem(Case(std::move(item)));
}

UnifiedContinueWatchingItem UnifiedContinueWatchingItem::show(ShowContinueWatchingItem item)
{
    return UnifiedContinueWatchingItem(Case(std::move(item)));
}

const boost::uuids::uuid& UnifiedContinueWatchingItem::resourceID() const noexcept
{
    if (const auto* item = asMovie()) {
        return item->movieID;
    }
    // The variant has just two alternatives, so whatever is not a movie is read as a show without
    // a null check. A third alternative would need its own branch here, in lastPlayedAt() and in
    // encode().
    return asShow()->episodeID;
}

const std::optional<VantrelNetwork::Date>& UnifiedContinueWatchingItem::lastPlayedAt() const noexcept
{
    if (const auto* item = asMovie()) {
        return item->lastPlayedAt;
    }
    return asShow()->lastPlayedAt;
}

std::string UnifiedContinueWatchingItem::id() const
{
    std::string text(rawValue(kind()));
    text += ':';
    text += AccountCoding::uuidText(resourceID());
    return text;
}

bool UnifiedContinueWatchingItem::isOrderedBefore(const UnifiedContinueWatchingItem& left,
                                                  const UnifiedContinueWatchingItem& right)
{
    // An entry without a date counts as played at the earliest instant there is.
    const Date leftDate = left.lastPlayedAt().value_or(Date::min());
    const Date rightDate = right.lastPlayedAt().value_or(Date::min());
    // The later date wins: with left played at 10:00 and right at 09:00, left goes first. An
    // undated entry and one dated exactly Date::min() tie here and go on to the kind.
    if (leftDate != rightDate) {
        return leftDate > rightDate;
    }
    if (left.kind() != right.kind()) {
        // For a movie and a show with equal dates this gives true one way round and false the
        // other, as a strict ordering needs.
        return left.kind() == Kind::movie;
    }
    // Descending by identifier text. Upper-case hexadecimal with hyphens at fixed places orders
    // exactly as the identifier's bytes do, so the bytes are compared.
    return right.resourceID() < left.resourceID();
}

UnifiedContinueWatchingItem UnifiedContinueWatchingItem::decode(const JsonReader& reader)
{
    const Kind kind = reader.decode<Kind>("kind");
    // Both items are read before the kind is compared, so a malformed item fails the entry even if
    // it belongs to the other kind. Null counts as absent, which lets the null that encode()
    // writes pass.
    auto movieItem = reader.decodeIfPresent<ContinueWatchingItem>("movieItem");
    auto showItem = reader.decodeIfPresent<ShowContinueWatchingItem>("showItem");
    if (kind == Kind::movie && movieItem && !showItem) {
        return movie(std::move(*movieItem));
    }
    if (kind == Kind::show && showItem && !movieItem) {
        return show(std::move(*showItem));
    }
    // Reached, for example, by kind "movie" with both items present, or with neither. The error is
    // placed at "kind", and since no return follows, this call must not come back.
    reader.nested("kind").failDataCorrupted("Continue-watching payload must contain exactly one item matching its kind.");
}

void UnifiedContinueWatchingItem::encode(JsonWriter& writer) const
{
    writer.encode("kind", kind());
    if (const auto* item = asMovie()) {
        writer.encode("movieItem", *item);
        // An explicit null keeps both item keys in the output, where encodeIfPresent would drop
        // the empty one.
        writer.encodeNil("showItem");
    } else {
        writer.encodeNil("movieItem");
        writer.encode("showItem", *asShow());
    }
}

} // namespace Vantrel

using Kind = Vantrel::UnifiedContinueWatchingItem::Kind;

Kind VantrelNetwork::JsonCoding<Kind>::decode(const JsonReader& reader)
{
    const std::string text = reader.readString();
    // The match is exact, so "Movie" fails like any unknown text.
    if (text == "movie") {
        return Kind::movie;
    }
    if (text == "show") {
        return Kind::show;
    }
    reader.failDataCorrupted("Cannot initialize Kind from invalid String value " + text);
}

void VantrelNetwork::JsonCoding<Kind>::encode(JsonWriter& writer, Kind kind)
{
    writer.writeString(Vantrel::rawValue(kind));
}
