#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one movie-database image of a show. Identified by its optional
/// `id`; compares every field. "kind" and "filePath" are required. The language code travels
/// under "iso6391", which is also what the snake-case key rule makes of "iso_639_1".
struct ShowImage {
    using Date = VantrelNetwork::Date;

    ShowImage(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID, std::string kind,
              std::string filePath, std::optional<std::string> iso639_1, std::optional<std::int64_t> width,
              std::optional<std::int64_t> height, std::optional<double> voteAverage,
              std::optional<std::int64_t> voteCount, std::optional<double> aspectRatio, std::optional<Date> createdAt)
        : id(id), showID(showID), kind(std::move(kind)), filePath(std::move(filePath)), iso639_1(std::move(iso639_1)),
          width(width), height(height), voteAverage(voteAverage), voteCount(voteCount), aspectRatio(aspectRatio),
          createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    /// "poster", "backdrop", "logo", … in whatever letter case the server sends.
    std::string kind;
    /// Relative to the movie database's image base.
    std::string filePath;
    std::optional<std::string> iso639_1;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> aspectRatio;
    std::optional<Date> createdAt;

    static ShowImage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowImage&, const ShowImage&) = default;
};

/// One video of a show on a video site, as the server stores it. Identified by its optional
/// `id`; compares every field. "locale" is required. `publishedAt` is text, kept as sent and
/// never parsed here (a number there fails the record); the trailer selection reads the date
/// out of it.
struct ShowVideo {
    using Date = VantrelNetwork::Date;

    ShowVideo(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID, std::string locale,
              std::optional<std::string> site, std::optional<std::string> key, std::optional<std::string> type,
              std::optional<std::string> name, std::optional<bool> official, std::optional<std::string> publishedAt,
              std::optional<std::string> iso639_1, std::optional<std::string> iso3166_1,
              std::optional<std::int64_t> size, std::optional<Date> createdAt)
        : id(id), showID(showID), locale(std::move(locale)), site(std::move(site)), key(std::move(key)),
          type(std::move(type)), name(std::move(name)), official(official), publishedAt(std::move(publishedAt)),
          iso639_1(std::move(iso639_1)), iso3166_1(std::move(iso3166_1)), size(size), createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::string locale;
    std::optional<std::string> site;
    std::optional<std::string> key;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<bool> official;
    std::optional<std::string> publishedAt;
    std::optional<std::string> iso639_1;
    std::optional<std::string> iso3166_1;
    std::optional<std::int64_t> size;
    std::optional<Date> createdAt;

    static ShowVideo decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowVideo&, const ShowVideo&) = default;
};

/// A show's identifiers on other services. Identified by its optional `id`; compares every
/// field. Every field is optional: {} is a valid record and encodes to {}.
struct ShowExternalIDs {
    ShowExternalIDs(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID,
                    std::optional<std::string> imdbID, std::optional<std::string> wikidataID,
                    std::optional<std::string> facebookID, std::optional<std::string> instagramID,
                    std::optional<std::string> twitterID)
        : id(id), showID(showID), imdbID(std::move(imdbID)), wikidataID(std::move(wikidataID)),
          facebookID(std::move(facebookID)), instagramID(std::move(instagramID)), twitterID(std::move(twitterID))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<std::string> imdbID;
    std::optional<std::string> wikidataID;
    std::optional<std::string> facebookID;
    std::optional<std::string> instagramID;
    std::optional<std::string> twitterID;

    static ShowExternalIDs decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowExternalIDs&, const ShowExternalIDs&) = default;
};

} // namespace Vantrel
