/*
 * Reads and writes the whole detail record of a show as one JSON object. Decoding reads the nested
 * parts first and constructs the Show last, so a failure part-way leaves no half-filled object
 * behind.
 */
#include "client/domain/entities/show/Show.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

Show Show::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto title = reader.decode<std::string>("title");
    const auto tmdbID = reader.decodeIfPresent<std::int64_t>("tmdbID");
    auto hlsRoot = reader.decodeIfPresent<std::string>("hlsRoot");
    auto hlsDirectory = reader.decodeIfPresent<std::string>("hlsDirectory");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    auto tmdb = reader.decodeIfPresent<ShowPublicTMDB>("tmdb");
    // The two arrays are read independently, with no sorting, matching or removal of duplicates
    // here.
    auto seasons = reader.decode<std::vector<ShowSeasonPublic>>("seasons");
    auto episodes = reader.decode<std::vector<ShowEpisodePublic>>("episodes");
    // Arguments go by position: hlsRoot and hlsDirectory share a type, as do createdAt and
    // updatedAt, so a swapped pair would still compile.
    return Show(id, std::move(title), tmdbID, std::move(hlsRoot), std::move(hlsDirectory), createdAt, updatedAt,
                std::move(tmdb), std::move(seasons), std::move(episodes));
}

void Show::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("title", title);
    writer.encodeIfPresent("tmdbID", tmdbID);
    writer.encodeIfPresent("hlsRoot", hlsRoot);
    writer.encodeIfPresent("hlsDirectory", hlsDirectory);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
    writer.encodeIfPresent("tmdb", tmdb);
    // A show without seasons still gets this key, since decode requires it.
    writer.encode("seasons", seasons);
    writer.encode("episodes", episodes);
}

} // namespace Vantrel
