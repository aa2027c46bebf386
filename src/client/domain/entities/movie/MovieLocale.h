#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The texts of a movie for one locale inside its movie-database aggregate. Identified by its
/// optional `id`; not comparable. The two raw JSON blobs are kept as they came.
struct MovieLocale {
    using Date = VantrelNetwork::Date;

    MovieLocale(std::optional<boost::uuids::uuid> id, std::string locale, std::optional<std::string> title,
                std::optional<std::string> overview, std::optional<std::string> tagline,
                std::optional<std::string> homepage, std::optional<AnyCodable> genresLocalizedJSON,
                std::optional<AnyCodable> translationJSON, std::optional<Date> createdAt,
                std::optional<Date> updatedAt)
        : id(id), locale(std::move(locale)), title(std::move(title)), overview(std::move(overview)),
          tagline(std::move(tagline)), homepage(std::move(homepage)),
          genresLocalizedJSON(std::move(genresLocalizedJSON)), translationJSON(std::move(translationJSON)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    /// The locale the entry is for ("en-US").
    std::string locale;
    std::optional<std::string> title;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    /// Any JSON value but null (which gives absent).
    std::optional<AnyCodable> genresLocalizedJSON;
    std::optional<AnyCodable> translationJSON;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static MovieLocale decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
