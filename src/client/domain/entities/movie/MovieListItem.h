#pragma once

#include "client/domain/entities/movie/ImageGroup.h"
#include "client/domain/entities/movie/VideoItem.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The compact form of a library movie that every movie list carries. Identified by its
/// optional `id`.
///
/// Decoding is strict except for `id`: a malformed or mistyped "id" leaves the item without an
/// identifier instead of failing it.
struct MovieListItem {
    MovieListItem(std::optional<boost::uuids::uuid> id, std::optional<std::string> title,
                  std::optional<std::string> overview, std::optional<std::string> tagline,
                  std::optional<double> voteAverage, std::optional<std::int64_t> voteCount,
                  std::vector<std::string> genres, std::optional<std::int64_t> year, std::optional<std::int64_t> runtime,
                  std::optional<bool> adult, std::optional<ImageGroup> images, std::vector<VideoItem> videos)
        : id(id), title(std::move(title)), overview(std::move(overview)), tagline(std::move(tagline)),
          voteAverage(voteAverage), voteCount(voteCount), genres(std::move(genres)), year(year), runtime(runtime),
          adult(adult), images(std::move(images)), videos(std::move(videos))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> title;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    /// In server order; empty when the key is missing or null.
    std::vector<std::string> genres;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> runtime;
    std::optional<bool> adult;
    std::optional<ImageGroup> images;
    /// In server order; empty when the key is missing or null.
    std::vector<VideoItem> videos;

    static MovieListItem decode(const VantrelNetwork::JsonReader& reader);
    /// Leaves absent optionals out; always writes "genres" and "videos".
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieListItem&, const MovieListItem&) = default;
};

} // namespace Vantrel
