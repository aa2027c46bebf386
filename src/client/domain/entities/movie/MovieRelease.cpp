/*
 * Reads and writes one country's release of a movie. Since no key is required, an empty JSON
 * object decodes to a release with every field absent, and such a release encodes to an object
 * without keys.
 */
#include "client/domain/entities/movie/MovieRelease.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieRelease MovieRelease::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    auto certification = reader.decodeIfPresent<std::string>("certification");
    const auto releaseDate = reader.decodeIfPresent<Date>("releaseDate");
    // `MovieAltTitle` has a "type" key as well, but there it is text; the two cannot share a
    // reader call.
    const auto type = reader.decodeIfPresent<std::int64_t>("type");
    auto note = reader.decodeIfPresent<std::string>("note");
    auto descriptorsJSON = reader.decodeIfPresent<AnyCodable>("descriptorsJSON");
    return MovieRelease(id, std::move(iso3166_1), std::move(certification), releaseDate, type, std::move(note),
                        std::move(descriptorsJSON));
}

void MovieRelease::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encodeIfPresent("iso31661", iso3166_1);
    writer.encodeIfPresent("certification", certification);
    writer.encodeIfPresent("releaseDate", releaseDate);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("note", note);
    // Leaves the key out when absent, including when the input held null.
    writer.encodeIfPresent("descriptorsJSON", descriptorsJSON);
}

} // namespace Vantrel
