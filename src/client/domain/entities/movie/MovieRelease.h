#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one release of a movie in one country. Identified by its
/// optional `id`; not comparable. Every field is optional; a present value of the wrong JSON
/// type fails the release ("type" is an integer, never text). `releaseDate` is a date by the
/// decoder's date rule; "descriptorsJSON" keeps any JSON value but null as it arrived.
struct MovieRelease {
    using Date = VantrelNetwork::Date;

    MovieRelease(std::optional<boost::uuids::uuid> id, std::optional<std::string> iso3166_1,
                 std::optional<std::string> certification, std::optional<Date> releaseDate,
                 std::optional<std::int64_t> type, std::optional<std::string> note,
                 std::optional<AnyCodable> descriptorsJSON)
        : id(id), iso3166_1(std::move(iso3166_1)), certification(std::move(certification)), releaseDate(releaseDate),
          type(type), note(std::move(note)), descriptorsJSON(std::move(descriptorsJSON))
    {
    }

    std::optional<boost::uuids::uuid> id;
    /// Under "iso31661".
    std::optional<std::string> iso3166_1;
    std::optional<std::string> certification;
    std::optional<Date> releaseDate;
    /// The movie database's number, carried without a meaning.
    std::optional<std::int64_t> type;
    std::optional<std::string> note;
    std::optional<AnyCodable> descriptorsJSON;

    static MovieRelease decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
