/*
 * Reads and writes a single movie credit, and the pair of a credit with its person, as JSON
 * objects. The pair nests the credit whole under "credit" instead of merging its fields, so a
 * change to the credit's keys also changes the pair's JSON.
 */
#include "client/domain/entities/movie/MovieCredit.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieCredit MovieCredit::decode(const JsonReader& reader)
{
    auto id = decodeOptionalUUID(reader, "id");
    // Does not steer the reads below: a credit with `isCast` false that still carries "character"
    // keeps both values.
    const auto isCast = reader.decode<bool>("isCast");
    auto character = reader.decodeIfPresent<std::string>("character");
    auto order = reader.decodeIfPresent<std::int64_t>("order");
    auto department = reader.decodeIfPresent<std::string>("department");
    auto job = reader.decodeIfPresent<std::string>("job");
    auto creditID = reader.decode<std::string>("creditID");
    auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    return MovieCredit(id, isCast, std::move(character), order, std::move(department), std::move(job),
                       std::move(creditID), createdAt);
}

void MovieCredit::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    // Written even when false, since decode does not accept a credit without the key.
    writer.encode("isCast", isCast);
    writer.encodeIfPresent("character", character);
    writer.encodeIfPresent("order", order);
    writer.encodeIfPresent("department", department);
    writer.encodeIfPresent("job", job);
    writer.encode("creditID", creditID);
    writer.encodeIfPresent("createdAt", createdAt);
}

MoviePublicCredit MoviePublicCredit::decode(const JsonReader& reader)
{
    auto credit = reader.decode<MovieCredit>("credit");
    auto person = reader.decodeIfPresent<Person>("person");
    return MoviePublicCredit(std::move(credit), std::move(person));
}

void MoviePublicCredit::encode(JsonWriter& writer) const
{
    writer.encode("credit", credit);
    // With no person the key is left out, which decode reads back as none.
    writer.encodeIfPresent("person", person);
}

} // namespace Vantrel
