/*
 * Reads a person from JSON that may use either camel-case or snake-case keys, and writes it back
 * under the camel-case ones only. A record from either source thus takes one form after its first
 * round trip.
 */
#include "client/domain/entities/movie/Person.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/movie/LenientDecoding.h"

namespace Vantrel {

using namespace LenientDecoding;

Person Person::decode(const JsonReader& reader)
{
    requireObject(reader);
    auto id = decodeOptionalUUID(reader, {"id"});
    // "id" comes last so that a dedicated key wins over it. For example, {"id": 287, "name": "A"}
    // gives `tmdbPersonID` 287 and no `id`, and is written back with 287 under "tmdbPersonID".
    const auto tmdbPersonID = decodeRequiredInt(reader, {"tmdbPersonID", "tmdbID", "id"}, "tmdbPersonID");
    auto name = decodeRequiredString(reader, {"name"}, "name");
    auto originalName = decodeString(reader, {"originalName", "original_name"});
    auto gender = decodeInt(reader, {"gender"});
    auto profilePath = decodeString(reader, {"profilePath", "profile_path"});
    auto createdAt = decodeDate(reader, {"createdAt", "created_at"});
    auto updatedAt = decodeDate(reader, {"updatedAt", "updated_at"});
    return Person(id, tmdbPersonID, std::move(name), std::move(originalName), gender, std::move(profilePath),
                  createdAt, updatedAt);
}

void Person::encode(VantrelNetwork::JsonWriter& writer) const
{
    // Qualified because only `LenientDecoding` is imported here.
    CatalogCoding::encodeOptionalUUID(writer, "id", id);
    writer.encode("tmdbPersonID", tmdbPersonID);
    writer.encode("name", name);
    writer.encodeIfPresent("originalName", originalName);
    writer.encodeIfPresent("gender", gender);
    writer.encodeIfPresent("profilePath", profilePath);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
