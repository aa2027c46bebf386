/*
 * Turns an alternative title into a JSON object and back; both directions must spell a key the
 * same way, as with "iso31661" for `iso3166_1`.
 */
#include "client/domain/entities/movie/MovieAltTitle.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieAltTitle MovieAltTitle::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    auto title = reader.decode<std::string>("title");
    auto type = reader.decodeIfPresent<std::string>("type");
    return MovieAltTitle(id, std::move(iso3166_1), std::move(title), std::move(type));
}

void MovieAltTitle::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encodeIfPresent("iso31661", iso3166_1);
    // Written without a presence test, even when empty, because decode requires the key.
    writer.encode("title", title);
    writer.encodeIfPresent("type", type);
}

} // namespace Vantrel
