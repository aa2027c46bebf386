#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one movie-database video of a movie (hosted on a video site).
/// Identified by its optional `id`; compares every field. Every field is optional; a present
/// value of the wrong JSON type fails the video, and "publishedAt" is a date by the decoder's
/// date rule (unlike a `VideoItem`'s, which never fails).
struct MovieVideo {
    using Date = VantrelNetwork::Date;

    MovieVideo(std::optional<boost::uuids::uuid> id, std::optional<std::string> site, std::optional<std::string> key,
               std::optional<std::string> type, std::optional<std::string> name, std::optional<bool> official,
               std::optional<Date> publishedAt, std::optional<std::string> iso639_1,
               std::optional<std::string> iso3166_1, std::optional<std::int64_t> size)
        : id(id), site(std::move(site)), key(std::move(key)), type(std::move(type)), name(std::move(name)),
          official(official), publishedAt(publishedAt), iso639_1(std::move(iso639_1)),
          iso3166_1(std::move(iso3166_1)), size(size)
    {
    }

    std::optional<boost::uuids::uuid> id;
    /// The hosting site ("YouTube").
    std::optional<std::string> site;
    /// The video's identifier on that site.
    std::optional<std::string> key;
    /// "Trailer", "Teaser", … as the movie database names it.
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<bool> official;
    std::optional<Date> publishedAt;
    /// Under "iso6391".
    std::optional<std::string> iso639_1;
    /// Under "iso31661".
    std::optional<std::string> iso3166_1;
    std::optional<std::int64_t> size;

    static MovieVideo decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieVideo&, const MovieVideo&) = default;
};

} // namespace Vantrel
