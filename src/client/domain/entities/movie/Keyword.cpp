/*
 * Converts a keyword to and from JSON, with the number and the name required and the id optional.
 */
#include "client/domain/entities/movie/Keyword.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

Keyword Keyword::decode(const JsonReader& reader)
{
    // This is the CatalogCoding helper for a single key, not the LenientDecoding function of the
    // same name.
    const auto id = decodeOptionalUUID(reader, "id");
    const auto tmdbKeywordID = reader.decode<std::int64_t>("tmdbKeywordID");
    auto name = reader.decode<std::string>("name");
    return Keyword(id, tmdbKeywordID, std::move(name));
}

void Keyword::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("tmdbKeywordID", tmdbKeywordID);
    writer.encode("name", name);
}

} // namespace Vantrel
