#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "client/domain/entities/movie/MovieImage.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The server's stored copy of a movie-database collection (a group of related movies).
/// Identified by its optional `id`; compares every field. "tmdbID" is required.
struct Collection {
    using Date = VantrelNetwork::Date;

    Collection(std::optional<boost::uuids::uuid> id, std::int64_t tmdbID, std::optional<std::string> posterPath,
               std::optional<std::string> backdropPath, std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : id(id), tmdbID(tmdbID), posterPath(std::move(posterPath)), backdropPath(std::move(backdropPath)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t tmdbID;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static Collection decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const Collection&, const Collection&) = default;
};

/// A collection's texts in one locale. Identified by its optional `id`; not comparable.
/// "locale" is required; "translationJSON" is an object whose member values are kept as any
/// JSON (null included), its keys as written.
struct CollectionLocale {
    using Date = VantrelNetwork::Date;
    using Translation = std::map<std::string, AnyCodable>;

    CollectionLocale(std::optional<boost::uuids::uuid> id, std::string locale, std::optional<std::string> name,
                     std::optional<std::string> overview, std::optional<std::string> homepage,
                     std::optional<Translation> translationJSON, std::optional<Date> createdAt,
                     std::optional<Date> updatedAt)
        : id(id), locale(std::move(locale)), name(std::move(name)), overview(std::move(overview)),
          homepage(std::move(homepage)), translationJSON(std::move(translationJSON)), createdAt(createdAt),
          updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string locale;
    std::optional<std::string> name;
    std::optional<std::string> overview;
    /// Text, never followed by the client.
    std::optional<std::string> homepage;
    std::optional<Translation> translationJSON;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static CollectionLocale decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// An image of a collection: the same fields, keys and rules as a movie's.
using CollectionImage = MovieImage;

/// One collection of a movie with its texts and images; not comparable. All three keys are
/// required, the lists may be empty.
struct MoviePublicCollectionInfo {
    MoviePublicCollectionInfo(Collection collection, std::vector<CollectionLocale> locales,
                              std::vector<CollectionImage> images)
        : collection(std::move(collection)), locales(std::move(locales)), images(std::move(images))
    {
    }

    Collection collection;
    std::vector<CollectionLocale> locales;
    std::vector<CollectionImage> images;

    static MoviePublicCollectionInfo decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
