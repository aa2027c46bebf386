/*
 * Converts a stored image record between its JSON object and the struct. Decode gathers the values
 * into locals and builds the image in one go, so a failing read leaves no half-filled image
 * behind.
 */
#include "client/domain/entities/movie/MovieImage.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieImage MovieImage::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    // Reading into locals fixes the order of the reads; C++ leaves the order of constructor
    // arguments open, so reads placed there could report a different key first when several are
    // bad.
    auto kind = reader.decode<std::string>("kind");
    auto filePath = reader.decode<std::string>("filePath");
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    const auto width = reader.decodeIfPresent<std::int64_t>("width");
    const auto height = reader.decodeIfPresent<std::int64_t>("height");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    // Taken as sent and not worked out from width and height, so the three can disagree.
    const auto aspectRatio = reader.decodeIfPresent<double>("aspectRatio");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    return MovieImage(id, std::move(kind), std::move(filePath), std::move(iso639_1), width, height, voteAverage,
                      voteCount, aspectRatio, createdAt);
}

void MovieImage::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("kind", kind);
    writer.encode("filePath", filePath);
    writer.encodeIfPresent("iso6391", iso639_1);
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("aspectRatio", aspectRatio);
    writer.encodeIfPresent("createdAt", createdAt);
}

} // namespace Vantrel
