/*
 * Converts movie collections, their per-locale texts and the bundle of both with images between
 * JSON and value structs. Each decode reads its keys into locals and then calls the constructor
 * once, so a read that throws leaves no half-built object behind. Each encode uses the same keys
 * as its decode, so a renamed key has to change on both sides. MoviePublicCollectionInfo sits on
 * top: it asks the reader and writer for whole Collection and CollectionLocale values.
 */
#include "client/domain/entities/movie/Collection.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

Collection Collection::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto tmdbID = reader.decode<std::int64_t>("tmdbID");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    // Arguments are matched by position: the two paths share a type, as do the two dates, so a
    // swap would compile unnoticed.
    return Collection(id, tmdbID, std::move(posterPath), std::move(backdropPath), createdAt, updatedAt);
}

void Collection::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("tmdbID", tmdbID);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

CollectionLocale CollectionLocale::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto locale = reader.decode<std::string>("locale");
    auto name = reader.decodeIfPresent<std::string>("name");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    auto translationJSON = reader.decodeIfPresent<Translation>("translationJSON");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return CollectionLocale(id, std::move(locale), std::move(name), std::move(overview), std::move(homepage),
                            std::move(translationJSON), createdAt, updatedAt);
}

void CollectionLocale::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("locale", locale);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("homepage", homepage);
    // std::map keeps its keys sorted, so members received in the order b, a are held as a, b.
    writer.encodeIfPresent("translationJSON", translationJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

MoviePublicCollectionInfo MoviePublicCollectionInfo::decode(const JsonReader& reader)
{
    auto collection = reader.decode<Collection>("collection");
    auto locales = reader.decode<std::vector<CollectionLocale>>("locales");
    auto images = reader.decode<std::vector<CollectionImage>>("images");
    return MoviePublicCollectionInfo(std::move(collection), std::move(locales), std::move(images));
}

void MoviePublicCollectionInfo::encode(JsonWriter& writer) const
{
    writer.encode("collection", collection);
    // Both lists go through encode, not a presence test, because decode requires their keys even
    // for empty lists.
    writer.encode("locales", locales);
    writer.encode("images", images);
}

} // namespace Vantrel
