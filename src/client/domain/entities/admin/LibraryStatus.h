#pragma once

#include "network/coding/JsonCoding.h"

#include <cstdint>

namespace Vantrel {

/// The library's counts as the server reports them. Twelve required whole numbers, carried as
/// sent: nothing checks a subset count against its total or against zero. A missing, null or
/// non-integer member fails the whole value; there are no default counts.
struct LibraryStatus {
    LibraryStatus(std::int64_t movies, std::int64_t shows, std::int64_t seasons, std::int64_t episodes,
                  std::int64_t moviesWithAtmos, std::int64_t moviesWithDolbyVision, std::int64_t moviesWithHDR,
                  std::int64_t moviesWith4K, std::int64_t episodesWithAtmos, std::int64_t episodesWithDolbyVision,
                  std::int64_t episodesWithHDR, std::int64_t episodesWith4K)
        : movies(movies), shows(shows), seasons(seasons), episodes(episodes), moviesWithAtmos(moviesWithAtmos),
          moviesWithDolbyVision(moviesWithDolbyVision), moviesWithHDR(moviesWithHDR), moviesWith4K(moviesWith4K),
          episodesWithAtmos(episodesWithAtmos), episodesWithDolbyVision(episodesWithDolbyVision),
          episodesWithHDR(episodesWithHDR), episodesWith4K(episodesWith4K)
    {
    }

    std::int64_t movies;
    std::int64_t shows;
    std::int64_t seasons;
    std::int64_t episodes;
    std::int64_t moviesWithAtmos;
    std::int64_t moviesWithDolbyVision;
    std::int64_t moviesWithHDR;
    std::int64_t moviesWith4K;
    std::int64_t episodesWithAtmos;
    std::int64_t episodesWithDolbyVision;
    std::int64_t episodesWithHDR;
    std::int64_t episodesWith4K;

    static LibraryStatus decode(const VantrelNetwork::JsonReader& reader);
    /// Writes all twelve members.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LibraryStatus&, const LibraryStatus&) = default;
};

} // namespace Vantrel
