/*
 * Converts the recently-added listing between JSON and its value types. An item is read as a show
 * plus an array whose elements are read as RecentEpisode, and encoding walks the same tree back.
 * Keys are spelled out separately in each direction, so a renamed key must change in both or the
 * output no longer reads back.
 */
#include "client/domain/entities/show/RecentEpisodes.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// Reading into locals fixes the order in which the keys are visited; C++ leaves the evaluation
// order of constructor arguments open.
RecentEpisode RecentEpisode::decode(const JsonReader& reader)
{
    const auto episodeID = decodeUUID(reader, "episodeID");
    const auto seasonNumber = reader.decode<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decode<std::int64_t>("episodeNumber");
    // Not const, so that the std::move below really moves; a const string would be copied without
    // a warning.
    auto title = reader.decode<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto airDate = reader.decodeIfPresent<std::string>("airDate");
    const auto runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    auto stillPath = reader.decodeIfPresent<std::string>("stillPath");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return RecentEpisode(episodeID, seasonNumber, episodeNumber, std::move(title), std::move(overview),
                         std::move(airDate), runtime, std::move(stillPath), createdAt, updatedAt);
}

void RecentEpisode::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "episodeID", episodeID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encode("episodeNumber", episodeNumber);
    writer.encode("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("airDate", airDate);
    writer.encodeIfPresent("runtime", runtime);
    writer.encodeIfPresent("stillPath", stillPath);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

RecentEpisodesItem RecentEpisodesItem::decode(const JsonReader& reader)
{
    auto show = reader.decode<ShowListItem>("show");
    auto episodes = reader.decode<std::vector<RecentEpisode>>("episodes");
    return RecentEpisodesItem(std::move(show), std::move(episodes));
}

void RecentEpisodesItem::encode(JsonWriter& writer) const
{
    writer.encode("show", show);
    // Written even when empty, because decode requires the key and would refuse an item without
    // it.
    writer.encode("episodes", episodes);
}

} // namespace Vantrel
