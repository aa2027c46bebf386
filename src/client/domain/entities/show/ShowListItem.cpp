/*
 * Turns a JSON object into a show list item and back. Decoding reads each key into a local and
 * hands the locals by position to the constructor; encoding writes the fields under the same key
 * names. Those names are spelled out in both methods, so a renamed key must change in both or a
 * written item no longer reads back.
 */
#include "client/domain/entities/show/ShowListItem.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// The item is built only after the last key has been read, so a failing read leaves no half-filled
// item.
ShowListItem ShowListItem::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto title = reader.decodeIfPresent<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto status = reader.decodeIfPresent<std::string>("status");
    const auto inProduction = reader.decodeIfPresent<bool>("inProduction");
    const auto numberOfSeasons = reader.decodeIfPresent<std::int64_t>("numberOfSeasons");
    const auto numberOfEpisodes = reader.decodeIfPresent<std::int64_t>("numberOfEpisodes");
    auto firstAirDate = reader.decodeIfPresent<std::string>("firstAirDate");
    auto lastAirDate = reader.decodeIfPresent<std::string>("lastAirDate");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    auto genres = reader.decode<std::vector<std::string>>("genres");
    auto images = reader.decodeIfPresent<ImageGroup>("images");
    auto videos = reader.decode<std::vector<VideoItem>>("videos");
    // Arguments match by position and neighbours share types: swapping the two counts would still
    // compile and turn 3 seasons with 24 episodes into 24 seasons with 3.
    return ShowListItem(id, std::move(title), std::move(overview), std::move(status), inProduction, numberOfSeasons,
                        numberOfEpisodes, std::move(firstAirDate), std::move(lastAirDate), voteAverage, voteCount,
                        std::move(genres), std::move(images), std::move(videos));
}

void ShowListItem::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("status", status);
    writer.encodeIfPresent("inProduction", inProduction);
    writer.encodeIfPresent("numberOfSeasons", numberOfSeasons);
    writer.encodeIfPresent("numberOfEpisodes", numberOfEpisodes);
    writer.encodeIfPresent("firstAirDate", firstAirDate);
    writer.encodeIfPresent("lastAirDate", lastAirDate);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    // Written even when empty, because decode insists on the key.
    writer.encode("genres", genres);
    writer.encodeIfPresent("images", images);
    writer.encode("videos", videos);
}

} // namespace Vantrel
