#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one alternative title of a movie. Identified by its optional
/// `id`; compares every field. "title" is required; the country code travels under "iso31661".
struct MovieAltTitle {
    MovieAltTitle(std::optional<boost::uuids::uuid> id, std::optional<std::string> iso3166_1, std::string title,
                  std::optional<std::string> type)
        : id(id), iso3166_1(std::move(iso3166_1)), title(std::move(title)), type(std::move(type))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> iso3166_1;
    std::string title;
    /// The movie database's label, carried as sent.
    std::optional<std::string> type;

    static MovieAltTitle decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieAltTitle&, const MovieAltTitle&) = default;
};

} // namespace Vantrel
