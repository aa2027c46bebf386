#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// A cast or crew member as credits name them. Identified by `id`, which is absent for persons
/// known only from the movie database.
///
/// Decoded leniently (see LenientDecoding.h): only `tmdbPersonID` (first) and `name` can fail
/// the record. An integer "id" fills `tmdbPersonID` when neither "tmdbPersonID" nor "tmdbID"
/// does; a UUID "id" fills `id`.
struct Person {
    using Date = VantrelNetwork::Date;

    Person(std::optional<boost::uuids::uuid> id, std::int64_t tmdbPersonID, std::string name,
           std::optional<std::string> originalName, std::optional<std::int64_t> gender,
           std::optional<std::string> profilePath, std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : id(id), tmdbPersonID(tmdbPersonID), name(std::move(name)), originalName(std::move(originalName)),
          gender(gender), profilePath(std::move(profilePath)), createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t tmdbPersonID;
    std::string name;
    std::optional<std::string> originalName;
    /// The source's code, unmapped.
    std::optional<std::int64_t> gender;
    /// Relative to the movie database's image base.
    std::optional<std::string> profilePath;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static Person decode(const VantrelNetwork::JsonReader& reader);
    /// The field names as keys; absent optionals are left out.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const Person&, const Person&) = default;
};

} // namespace Vantrel
