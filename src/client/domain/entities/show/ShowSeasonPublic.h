#pragma once

#include "client/domain/entities/playback/LocalTrailerPlayback.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A video the server keeps for a season. Identified by its optional `id`; compares every field.
/// "locale" is required. Unlike a show's movie-database video, `publishedAt` is a date by the
/// decoder's date rule: text it cannot read fails the video, and with it the season.
struct ShowSeasonVideo {
    using Date = VantrelNetwork::Date;

    ShowSeasonVideo(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> seasonID,
                    std::string locale, std::optional<std::string> site, std::optional<std::string> key,
                    std::optional<std::string> type, std::optional<std::string> name, std::optional<bool> official,
                    std::optional<Date> publishedAt, std::optional<std::string> iso639_1,
                    std::optional<std::string> iso3166_1, std::optional<std::int64_t> size,
                    std::optional<Date> createdAt)
        : id(id), seasonID(seasonID), locale(std::move(locale)), site(std::move(site)), key(std::move(key)),
          type(std::move(type)), name(std::move(name)), official(official), publishedAt(publishedAt),
          iso639_1(std::move(iso639_1)), iso3166_1(std::move(iso3166_1)), size(size), createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> seasonID;
    std::string locale;
    std::optional<std::string> site;
    std::optional<std::string> key;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<bool> official;
    std::optional<Date> publishedAt;
    std::optional<std::string> iso639_1;
    std::optional<std::string> iso3166_1;
    std::optional<std::int64_t> size;
    std::optional<Date> createdAt;

    static ShowSeasonVideo decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowSeasonVideo&, const ShowSeasonVideo&) = default;
};

/// A season of a library show. Identified by its optional `id`; compares every field.
///
/// Strict: only "seasonNumber" is required (an integer; "1" as text fails). `videos` and
/// `localTrailers` are optional lists: missing or null leaves them absent, which differs from
/// an empty list in comparison and in encoding (an empty list is written, an absent one is not).
/// `airDate` is text, never parsed.
struct ShowSeasonPublic {
    using Date = VantrelNetwork::Date;

    ShowSeasonPublic(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID,
                     std::optional<std::int64_t> tmdbSeasonID, std::int64_t seasonNumber,
                     std::optional<std::string> name, std::optional<std::string> overview,
                     std::optional<std::string> airDate, std::optional<std::string> posterPath,
                     std::optional<std::int64_t> episodeCount, std::optional<std::vector<ShowSeasonVideo>> videos,
                     std::optional<std::vector<LocalTrailerPlayback>> localTrailers, std::optional<Date> createdAt,
                     std::optional<Date> updatedAt)
        : id(id), showID(showID), tmdbSeasonID(tmdbSeasonID), seasonNumber(seasonNumber), name(std::move(name)),
          overview(std::move(overview)), airDate(std::move(airDate)), posterPath(std::move(posterPath)),
          episodeCount(episodeCount), videos(std::move(videos)), localTrailers(std::move(localTrailers)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<std::int64_t> tmdbSeasonID;
    std::int64_t seasonNumber;
    std::optional<std::string> name;
    std::optional<std::string> overview;
    std::optional<std::string> airDate;
    std::optional<std::string> posterPath;
    std::optional<std::int64_t> episodeCount;
    std::optional<std::vector<ShowSeasonVideo>> videos;
    std::optional<std::vector<LocalTrailerPlayback>> localTrailers;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static ShowSeasonPublic decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowSeasonPublic&, const ShowSeasonPublic&) = default;
};

} // namespace Vantrel
