/*
 * Reads and writes three independent, optional artwork paths under the same keys in both
 * directions, so an empty object decodes to a group with no paths.
 */
#include "client/domain/entities/movie/ImageGroup.h"

#include "network/coding/JsonCoding.h"

namespace Vantrel {

ImageGroup ImageGroup::decode(const VantrelNetwork::JsonReader& reader)
{
    auto poster = reader.decodeIfPresent<std::string>("primaryPosterPath");
    auto backdrop = reader.decodeIfPresent<std::string>("primaryBackdropPath");
    auto logo = reader.decodeIfPresent<std::string>("primaryLogoPath");
    // All three arguments share one type, so only their order keeps them apart.
    return ImageGroup(std::move(poster), std::move(backdrop), std::move(logo));
}

void ImageGroup::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encodeIfPresent("primaryPosterPath", primaryPosterPath);
    writer.encodeIfPresent("primaryBackdropPath", primaryBackdropPath);
    writer.encodeIfPresent("primaryLogoPath", primaryLogoPath);
}

} // namespace Vantrel
