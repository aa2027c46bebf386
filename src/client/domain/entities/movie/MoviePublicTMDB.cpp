/*
 * Assembles the movie-database mirror from its core record and its lists, and writes it back under
 * the same keys. Most lists go straight through the reader, which hands each element to its own
 * type; "collections" takes a helper of its own because it tolerates null entries.
 */
#include "client/domain/entities/movie/MoviePublicTMDB.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

namespace {

/// Missing or null gives none; null entries are dropped, every other entry must decode.
std::vector<MoviePublicCollectionInfo> decodeCollections(const JsonReader& reader)
{
    std::vector<MoviePublicCollectionInfo> collections;
    if (!reader.contains("collections")) {
        return collections;
    }
    const JsonReader list = reader.nested("collections");
    if (list.isNull()) {
        return collections;
    }
    // The count covers null entries too. For a list of [a, null, b] three elements are admitted
    // and reserved, and two end up in the result.
    const std::size_t count = list.count();
    // Comes before `reserve`, so the reader hears of the count and element size before memory is
    // set aside for a list whose length the input decides.
    list.admitDecodedElements(count, sizeof(MoviePublicCollectionInfo));
    collections.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const JsonReader element = list.element(index);
        // Tested before decoding, because a null handed on to the element type would fail the
        // whole mirror.
        if (!element.isNull()) {
            collections.push_back(element.decode<MoviePublicCollectionInfo>());
        }
    }
    return collections;
}

} // namespace

MoviePublicTMDB MoviePublicTMDB::decode(const JsonReader& reader)
{
    auto core = reader.decode<MovieTMDBCore>("core");
    auto locales = reader.decode<std::vector<MovieLocale>>("locales");
    auto images = reader.decode<std::vector<MovieImage>>("images");
    auto videos = reader.decode<std::vector<MovieVideo>>("videos");
    // Unlike its neighbours, this key may be missing; switching it to a plain `decode` would
    // reject a mirror sent without it.
    auto localTrailers = decodeListOrEmpty<LocalTrailerPlayback>(reader, "localTrailers");
    auto credits = reader.decode<std::vector<MoviePublicCredit>>("credits");
    auto altTitles = reader.decode<std::vector<MovieAltTitle>>("altTitles");
    auto releases = reader.decode<std::vector<MovieRelease>>("releases");
    auto keywords = reader.decode<std::vector<Keyword>>("keywords");
    auto related = reader.decode<std::vector<MovieRelated>>("related");
    auto collections = decodeCollections(reader);
    return MoviePublicTMDB(std::move(core), std::move(locales), std::move(images), std::move(videos),
                           std::move(localTrailers), std::move(credits), std::move(altTitles), std::move(releases),
                           std::move(keywords), std::move(related), std::move(collections));
}

void MoviePublicTMDB::encode(JsonWriter& writer) const
{
    writer.encode("core", core);
    writer.encode("locales", locales);
    writer.encode("images", images);
    writer.encode("videos", videos);
    writer.encode("localTrailers", localTrailers);
    writer.encode("credits", credits);
    writer.encode("altTitles", altTitles);
    writer.encode("releases", releases);
    writer.encode("keywords", keywords);
    writer.encode("related", related);
    // Holds no nulls by now, so the list can be shorter than the one that was received.
    writer.encode("collections", collections);
}

} // namespace Vantrel
