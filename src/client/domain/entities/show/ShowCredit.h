#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "client/domain/entities/movie/Person.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// One cast or crew credit of a show, as the server stores it. Identified by its optional `id`;
/// not comparable.
///
/// Strict: "isCast" and "creditID" are required, and "creditID" is reached only under that exact
/// key (the snake-case "credit_id" becomes "creditId"). A cast credit carries `character` and
/// `order`, a crew credit `department` and `job`; nothing checks that. `rolesJSON` and
/// `jobsJSON` keep any JSON value as sent; null leaves them absent.
struct ShowCredit {
    using Date = VantrelNetwork::Date;

    ShowCredit(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID,
               std::optional<boost::uuids::uuid> personID, bool isCast, std::optional<std::string> character,
               std::optional<AnyCodable> rolesJSON, std::optional<std::int64_t> order,
               std::optional<std::string> department, std::optional<std::string> job,
               std::optional<AnyCodable> jobsJSON, std::string creditID, std::optional<Date> createdAt)
        : id(id), showID(showID), personID(personID), isCast(isCast), character(std::move(character)),
          rolesJSON(std::move(rolesJSON)), order(order), department(std::move(department)), job(std::move(job)),
          jobsJSON(std::move(jobsJSON)), creditID(std::move(creditID)), createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> personID;
    bool isCast;
    std::optional<std::string> character;
    std::optional<AnyCodable> rolesJSON;
    /// Billing position among the cast; readers sort ascending, an absent position last.
    std::optional<std::int64_t> order;
    std::optional<std::string> department;
    std::optional<std::string> job;
    std::optional<AnyCodable> jobsJSON;
    /// The movie database's identifier of the credit.
    std::string creditID;
    std::optional<Date> createdAt;

    static ShowCredit decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// A show credit with the person it names, when known. No identity; not comparable.
struct ShowPublicCredit {
    ShowPublicCredit(ShowCredit credit, std::optional<Person> person)
        : credit(std::move(credit)), person(std::move(person))
    {
    }

    ShowCredit credit;
    std::optional<Person> person;

    /// "credit" is required; "person" missing or null gives none, and is read by the person's
    /// lenient key lists.
    static ShowPublicCredit decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// A show related to a library show, with what is needed to list it. Identified by its
/// optional `id`; compares every field. "relatedTmdbID" (an integer, never text), "relation"
/// and "locale" are required; `firstAirDate` is text, never parsed.
struct ShowRelated {
    ShowRelated(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID,
                std::int64_t relatedTmdbID, std::string relation, std::string locale,
                std::optional<std::string> title, std::optional<std::string> originalTitle,
                std::optional<std::string> firstAirDate, std::optional<std::string> posterPath,
                std::optional<std::string> backdropPath, std::optional<double> voteAverage,
                std::optional<std::int64_t> voteCount, std::optional<double> popularity)
        : id(id), showID(showID), relatedTmdbID(relatedTmdbID), relation(std::move(relation)),
          locale(std::move(locale)), title(std::move(title)), originalTitle(std::move(originalTitle)),
          firstAirDate(std::move(firstAirDate)), posterPath(std::move(posterPath)),
          backdropPath(std::move(backdropPath)), voteAverage(voteAverage), voteCount(voteCount),
          popularity(popularity)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::int64_t relatedTmdbID;
    /// "recommendation", "similar", … as the server words it.
    std::string relation;
    std::string locale;
    std::optional<std::string> title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> firstAirDate;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;

    static ShowRelated decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const ShowRelated&, const ShowRelated&) = default;
};

} // namespace Vantrel
