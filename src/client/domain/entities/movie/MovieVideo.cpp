/*
 * Converts one video record between JSON and `MovieVideo`, with a strict read of single, fixed key
 * spellings and a write under the same ones. Since every field is optional, an empty object
 * decodes to a video with nothing set.
 */
#include "client/domain/entities/movie/MovieVideo.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieVideo MovieVideo::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto site = reader.decodeIfPresent<std::string>("site");
    auto key = reader.decodeIfPresent<std::string>("key");
    auto type = reader.decodeIfPresent<std::string>("type");
    auto name = reader.decodeIfPresent<std::string>("name");
    const auto official = reader.decodeIfPresent<bool>("official");
    const auto publishedAt = reader.decodeIfPresent<Date>("publishedAt");
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    const auto size = reader.decodeIfPresent<std::int64_t>("size");
    // The four strings after `id` share a type, so their order here must follow the constructor's;
    // the compiler won't notice a swap.
    return MovieVideo(id, std::move(site), std::move(key), std::move(type), std::move(name), official, publishedAt,
                      std::move(iso639_1), std::move(iso3166_1), size);
}

void MovieVideo::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encodeIfPresent("site", site);
    writer.encodeIfPresent("key", key);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("official", official);
    writer.encodeIfPresent("publishedAt", publishedAt);
    // These two keys drop the underscore of the member names. Writing "iso639_1" instead would
    // raise no error on reading back: the field would just come out absent.
    writer.encodeIfPresent("iso6391", iso639_1);
    writer.encodeIfPresent("iso31661", iso3166_1);
    writer.encodeIfPresent("size", size);
}

} // namespace Vantrel
