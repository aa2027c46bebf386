#pragma once

#include "client/domain/entities/movie/Person.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// One credit of a movie: a cast role or a crew job. Identified by its optional `id`; compares
/// every field, `id` and `createdAt` included. Strict: "isCast" and "creditID" are required,
/// and "creditID" is reached only under that exact key (the snake-case "credit_id" becomes
/// "creditId").
struct MovieCredit {
    using Date = VantrelNetwork::Date;

    MovieCredit(std::optional<boost::uuids::uuid> id, bool isCast, std::optional<std::string> character,
                std::optional<std::int64_t> order, std::optional<std::string> department,
                std::optional<std::string> job, std::string creditID, std::optional<Date> createdAt)
        : id(id), isCast(isCast), character(std::move(character)), order(order), department(std::move(department)),
          job(std::move(job)), creditID(std::move(creditID)), createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    bool isCast;
    std::optional<std::string> character;
    std::optional<std::int64_t> order;
    std::optional<std::string> department;
    std::optional<std::string> job;
    std::string creditID;
    std::optional<Date> createdAt;

    static MovieCredit decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieCredit&, const MovieCredit&) = default;
};

/// A movie credit with the person it names, when known.
struct MoviePublicCredit {
    MoviePublicCredit(MovieCredit credit, std::optional<Person> person)
        : credit(std::move(credit)), person(std::move(person))
    {
    }

    MovieCredit credit;
    std::optional<Person> person;

    /// "credit" is required; "person" missing or null gives none.
    static MoviePublicCredit decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MoviePublicCredit&, const MoviePublicCredit&) = default;
};

} // namespace Vantrel
