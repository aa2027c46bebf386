#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The facts of a person's page. Identified by `id`, absent for persons known only from the
/// movie database.
///
/// Decoded leniently (see LenientDecoding.h): only `tmdbPersonID` (first) and `name` can fail
/// the record. The four external identifiers are read at the top level first, then from the
/// movie database's external-ids object ("external_ids", "externalIDs" or "externalIds"); a
/// top-level value always wins. They are written at the top level only.
struct PersonDetail {
    using Date = VantrelNetwork::Date;

    PersonDetail(std::optional<boost::uuids::uuid> id, std::int64_t tmdbPersonID, std::string name,
                 std::optional<std::string> originalName, std::optional<std::string> biography,
                 std::optional<std::string> birthday, std::optional<std::string> deathday,
                 std::optional<std::string> placeOfBirth, std::optional<std::string> knownForDepartment,
                 std::optional<std::string> profilePath, std::optional<std::string> homepage,
                 std::optional<std::string> imdbID, std::optional<std::string> facebookID,
                 std::optional<std::string> instagramID, std::optional<std::string> twitterID,
                 std::optional<std::int64_t> gender, std::optional<double> popularity, std::vector<std::string> aliases,
                 std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : id(id), tmdbPersonID(tmdbPersonID), name(std::move(name)), originalName(std::move(originalName)),
          biography(std::move(biography)), birthday(std::move(birthday)), deathday(std::move(deathday)),
          placeOfBirth(std::move(placeOfBirth)), knownForDepartment(std::move(knownForDepartment)),
          profilePath(std::move(profilePath)), homepage(std::move(homepage)), imdbID(std::move(imdbID)),
          facebookID(std::move(facebookID)), instagramID(std::move(instagramID)), twitterID(std::move(twitterID)),
          gender(gender), popularity(popularity), aliases(std::move(aliases)), createdAt(createdAt),
          updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t tmdbPersonID;
    std::string name;
    std::optional<std::string> originalName;
    std::optional<std::string> biography;
    /// Date texts as sent, not parsed.
    std::optional<std::string> birthday;
    std::optional<std::string> deathday;
    std::optional<std::string> placeOfBirth;
    std::optional<std::string> knownForDepartment;
    std::optional<std::string> profilePath;
    std::optional<std::string> homepage;
    std::optional<std::string> imdbID;
    std::optional<std::string> facebookID;
    std::optional<std::string> instagramID;
    std::optional<std::string> twitterID;
    std::optional<std::int64_t> gender;
    std::optional<double> popularity;
    /// Other names of the person; empty when none is sent.
    std::vector<std::string> aliases;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static PersonDetail decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PersonDetail&, const PersonDetail&) = default;
};

} // namespace Vantrel
