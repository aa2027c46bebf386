/*
 * Moves a reference to a related movie between JSON and the struct. The related movie is named by
 * number and described by a few copied fields, not nested as a full record. The three values that
 * decode insists on are written unconditionally by encode, so encoded output always has the keys
 * needed to read it again.
 */
#include "client/domain/entities/movie/MovieRelated.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieRelated MovieRelated::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    // An integer separate from the optional UUID above: the UUID identifies this stored entry, the
    // number the movie it points to.
    const auto relatedTmdbID = reader.decode<std::int64_t>("relatedTmdbID");
    auto relation = reader.decode<std::string>("relation");
    auto locale = reader.decode<std::string>("locale");
    auto title = reader.decodeIfPresent<std::string>("title");
    auto originalTitle = reader.decodeIfPresent<std::string>("originalTitle");
    // Read as a string, so a partial or odd date does not fail the entry; in `MovieRelease` the
    // same key is read as a `Date`.
    auto releaseDate = reader.decodeIfPresent<std::string>("releaseDate");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    const auto popularity = reader.decodeIfPresent<double>("popularity");
    return MovieRelated(id, relatedTmdbID, std::move(relation), std::move(locale), std::move(title),
                        std::move(originalTitle), std::move(releaseDate), std::move(posterPath), voteAverage,
                        voteCount, popularity);
}

void MovieRelated::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("relatedTmdbID", relatedTmdbID);
    writer.encode("relation", relation);
    writer.encode("locale", locale);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("originalTitle", originalTitle);
    writer.encodeIfPresent("releaseDate", releaseDate);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("popularity", popularity);
}

} // namespace Vantrel
