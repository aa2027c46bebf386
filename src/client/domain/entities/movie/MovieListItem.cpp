/*
 * Maps the compact movie record of lists to JSON and back. Two kinds of absence are kept apart: an
 * absent optional stays absent and its key is left out again, while a missing list becomes an
 * empty one and is written as such. A decoded and re-encoded item can therefore hold keys the
 * input lacked.
 */
#include "client/domain/entities/movie/MovieListItem.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/movie/LenientDecoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieListItem MovieListItem::decode(const JsonReader& reader)
{
    // The qualified name matters: `CatalogCoding`, imported above, has a function of the same
    // name, which the other entities here use without this leniency.
    auto id = LenientDecoding::decodeOptionalUUID(reader, {"id"});
    auto title = reader.decodeIfPresent<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto tagline = reader.decodeIfPresent<std::string>("tagline");
    auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    auto genres = decodeListOrEmpty<std::string>(reader, "genres");
    auto year = reader.decodeIfPresent<std::int64_t>("year");
    auto runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    auto adult = reader.decodeIfPresent<bool>("adult");
    auto images = reader.decodeIfPresent<ImageGroup>("images");
    auto videos = decodeListOrEmpty<VideoItem>(reader, "videos");
    return MovieListItem(id, std::move(title), std::move(overview), std::move(tagline), voteAverage, voteCount,
                         std::move(genres), year, runtime, adult, std::move(images), std::move(videos));
}

void MovieListItem::encode(JsonWriter& writer) const
{
    // An identifier that decode gave up on is absent here, so the malformed text does not reappear
    // in the output.
    encodeOptionalUUID(writer, "id", id);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("tagline", tagline);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encode("genres", genres);
    writer.encodeIfPresent("year", year);
    writer.encodeIfPresent("runtime", runtime);
    writer.encodeIfPresent("adult", adult);
    writer.encodeIfPresent("images", images);
    writer.encode("videos", videos);
}

} // namespace Vantrel
