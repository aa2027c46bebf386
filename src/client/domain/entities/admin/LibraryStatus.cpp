/*
 * Converts the server's object of library counts to and from a LibraryStatus. Decoding gathers
 * each count into a local and builds the value in one step at the end, because the type has no
 * default constructor to fill in piecemeal. Encoding writes the same member names, so its output
 * can be read back by decode.
 */
#include "client/domain/entities/admin/LibraryStatus.h"

namespace Vantrel {

LibraryStatus LibraryStatus::decode(const VantrelNetwork::JsonReader& reader)
{
    // Members are read in field order, so the first bad one is the one reported.
    const auto movies = reader.decode<std::int64_t>("movies");
    const auto shows = reader.decode<std::int64_t>("shows");
    const auto seasons = reader.decode<std::int64_t>("seasons");
    const auto episodes = reader.decode<std::int64_t>("episodes");
    const auto moviesWithAtmos = reader.decode<std::int64_t>("moviesWithAtmos");
    const auto moviesWithDolbyVision = reader.decode<std::int64_t>("moviesWithDolbyVision");
    const auto moviesWithHDR = reader.decode<std::int64_t>("moviesWithHDR");
    const auto moviesWith4K = reader.decode<std::int64_t>("moviesWith4K");
    const auto episodesWithAtmos = reader.decode<std::int64_t>("episodesWithAtmos");
    const auto episodesWithDolbyVision = reader.decode<std::int64_t>("episodesWithDolbyVision");
    const auto episodesWithHDR = reader.decode<std::int64_t>("episodesWithHDR");
    const auto episodesWith4K = reader.decode<std::int64_t>("episodesWith4K");
    // All twelve arguments share one type, so the compiler accepts two swapped counts without a
    // word. Keep this order equal to the constructor's parameters: the totals, then the movie
    // counts, then the episode counts, both groups running Atmos, Dolby Vision, HDR, 4K.
    return LibraryStatus(movies, shows, seasons, episodes, moviesWithAtmos, moviesWithDolbyVision, moviesWithHDR,
                         moviesWith4K, episodesWithAtmos, episodesWithDolbyVision, episodesWithHDR, episodesWith4K);
}

void LibraryStatus::encode(VantrelNetwork::JsonWriter& writer) const
{
    // A name changed here must change in decode too, since decode rejects an object that lacks it.
    writer.encode("movies", movies);
    writer.encode("shows", shows);
    writer.encode("seasons", seasons);
    writer.encode("episodes", episodes);
    writer.encode("moviesWithAtmos", moviesWithAtmos);
    writer.encode("moviesWithDolbyVision", moviesWithDolbyVision);
    writer.encode("moviesWithHDR", moviesWithHDR);
    writer.encode("moviesWith4K", moviesWith4K);
    writer.encode("episodesWithAtmos", episodesWithAtmos);
    writer.encode("episodesWithDolbyVision", episodesWithDolbyVision);
    writer.encode("episodesWithHDR", episodesWithHDR);
    writer.encode("episodesWith4K", episodesWith4K);
}

} // namespace Vantrel
